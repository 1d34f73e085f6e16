// A float RGBA image (values 0..1, rows top first) and its encoders. The
// encoders are deterministic: the same pixels give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

Rgba mix(const Rgba& a, const Rgba& b, float t);
Rgba rgb(float r, float g, float b, float a = 1.0f);
// From 0xRRGGBB.
Rgba hexColor(std::uint32_t rrggbb, float a = 1.0f);

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Rgba& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    // Wraps coordinates around the edges (for tileable work).
    Rgba& wrapped(int x, int y);
    // Bilinear sample at pixel coordinates, wrapping.
    Rgba sampleWrapped(float x, float y) const;
    // Bilinear sample at pixel coordinates, clamping at the edges.
    Rgba sampleClamped(float x, float y) const;

    // "Over" blend of colour c with coverage a (premultiplied by c.a).
    void blend(int x, int y, const Rgba& c, float coverage);
    // Resized copy by box filtering (area average); used for previews.
    Image resized(int width, int height) const;

    std::vector<std::uint8_t> bytes(int channels) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Rgba> pixels_;
};

// Encoders write atomically (temporary file, then rename).
void saveJpg(const std::string& path, const Image& image, int quality = 92);
void saveTga(const std::string& path, const Image& image); // 32-bit with alpha, uncompressed
void savePng(const std::string& path, const Image& image, bool withAlpha);

float clamp01(float v);
float smoothstep(float edge0, float edge1, float x);
float mixValue(float a, float b, float t);
