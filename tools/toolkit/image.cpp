/*
 * Stores a float RGBA image with blending, sampling and resizing, plus encoders that quantise
 * pixels to bytes. The encoders write JPG, TGA or PNG through stb_image_write into memory, and
 * writeFileAtomically then puts the result on disk. Pixels live in one row-major vector indexed
 * y*width+x, and at() does no bounds check, so wrapped, the samplers and blend each bring
 * coordinates into range themselves. Colour is stored straight, not premultiplied, and blend keeps
 * it that way.
 */
#include "image.h"

#include "output_file.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

float smoothstep(float edge0, float edge1, float x)
{
    // Hermite ease 3t²−2t³ of the clamped position; for example, with edges 0..1, x 0.25 gives
    // 0.15625.
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float mixValue(float a, float b, float t) { return a + (b - a) * t; }

Rgba mix(const Rgba& a, const Rgba& b, float t)
{
    return { mixValue(a.r, b.r, t), mixValue(a.g, b.g, t), mixValue(a.b, b.b, t), mixValue(a.a, b.a, t) };
}

Rgba rgb(float r, float g, float b, float a) { return { r, g, b, a }; }

Rgba hexColor(std::uint32_t rrggbb, float a)
{
    return { ((rrggbb >> 16) & 0xFF) / 255.0f, ((rrggbb >> 8) & 0xFF) / 255.0f, (rrggbb & 0xFF) / 255.0f, a };
}

Image::Image(int width, int height, Rgba fill)
    : width_(width)
    , height_(height)
    , pixels_(static_cast<size_t>(width) * height, fill)
{
}

Rgba& Image::wrapped(int x, int y)
{
    // C++ % keeps the sign of the dividend, so negative results need one period added; for
    // example, x -1 on width 256 becomes -1 and then 255.
    x %= width_;
    y %= height_;
    if (x < 0)
        x += width_;
    if (y < 0)
        y += height_;
    return at(x, y);
}

Rgba Image::sampleWrapped(float x, float y) const
{
    // floor is used instead of truncation so negative coordinates pick the cell to their left; the
    // right or bottom neighbour wraps to column or row 0 at the edge.
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    const int x0 = wrap(static_cast<int>(fx), width_), y0 = wrap(static_cast<int>(fy), height_);
    const int x1 = (x0 + 1) % width_, y1 = (y0 + 1) % height_;
    return mix(mix(at(x0, y0), at(x1, y0), tx), mix(at(x0, y1), at(x1, y1), tx), ty);
}

Rgba Image::sampleClamped(float x, float y) const
{
    // Clamping first means the integer cast truncates a non-negative value; at the last column x1
    // equals x0, so the sample is that pixel alone.
    x = std::min(std::max(x, 0.0f), static_cast<float>(width_ - 1));
    y = std::min(std::max(y, 0.0f), static_cast<float>(height_ - 1));
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
    const float tx = x - x0, ty = y - y0;
    return mix(mix(at(x0, y0), at(x1, y0), tx), mix(at(x0, y1), at(x1, y1), tx), ty);
}

void Image::blend(int x, int y, const Rgba& c, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    // Coverage scales the colour's own alpha; for example, c.a 0.8 at coverage 0.5 gives a = 0.4.
    const float a = clamp01(coverage * c.a);
    if (a <= 0.0f)
        return;
    Rgba& d = at(x, y);
    // Straight-alpha "over": the result alpha is a + d.a(1−a), and the colour is the
    // alpha-weighted sum divided by that alpha; for example, opaque red at a = 0.5 over opaque
    // white gives alpha 1 and colour (1,0.5,0.5).
    const float outA = a + d.a * (1.0f - a);
    if (outA <= 0.0f) {
        d = { 0, 0, 0, 0 };
        return;
    }
    d.r = (c.r * a + d.r * d.a * (1.0f - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1.0f - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1.0f - a)) / outA;
    d.a = outA;
}

Image Image::resized(int width, int height) const
{
    Image out(width, height);
    for (int y = 0; y < height; ++y) {
        // Each output pixel averages the source rectangle [sx0,sx1)×[sy0,sy1), and the max keeps
        // at least one source pixel when enlarging; for example, going from 256 to 100 columns,
        // output column 0 averages source columns 0 and 1.
        const int sy0 = y * height_ / height, sy1 = std::max(sy0 + 1, (y + 1) * height_ / height);
        for (int x = 0; x < width; ++x) {
            const int sx0 = x * width_ / width, sx1 = std::max(sx0 + 1, (x + 1) * width_ / width);
            Rgba sum { 0, 0, 0, 0 };
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const Rgba& p = at(sx, sy);
                    sum.r += p.r;
                    sum.g += p.g;
                    sum.b += p.b;
                    sum.a += p.a;
                }
            const float n = static_cast<float>((sy1 - sy0) * (sx1 - sx0));
            out.at(x, y) = { sum.r / n, sum.g / n, sum.b / n, sum.a / n };
        }
    }
    return out;
}

std::vector<std::uint8_t> Image::bytes(int channels) const
{
    // Three channels drop alpha and four keep it; values are interleaved in pixel order, top row
    // first. Quantising clamps and rounds, so 0.5 becomes lround(127.5) = 128.
    std::vector<std::uint8_t> out(pixels_.size() * channels);
    auto quantise = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    for (size_t i = 0; i < pixels_.size(); ++i) {
        const Rgba& p = pixels_[i];
        const float values[4] = { p.r, p.g, p.b, p.a };
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = quantise(values[c]);
    }
    return out;
}

namespace {

// This stb callback appends each encoded chunk to the std::string passed as context.
void appendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// The stb write functions return 0 on failure.
void check(int ok, const std::string& path)
{
    if (!ok)
        throw std::runtime_error("cannot encode " + path);
}

}

void saveJpg(const std::string& path, const Image& image, int quality)
{
    std::string encoded;
    const auto pixels = image.bytes(3);
    check(stbi_write_jpg_to_func(appendBytes, &encoded, image.width(), image.height(), 3, pixels.data(), quality), path);
    writeFileAtomically(path, encoded);
}

void saveTga(const std::string& path, const Image& image)
{
    std::string encoded;
    const auto pixels = image.bytes(4);
    // stbi_write_tga_with_rle is a global setting in stb; clearing it before each write makes the
    // TGA uncompressed.
    stbi_write_tga_with_rle = 0;
    check(stbi_write_tga_to_func(appendBytes, &encoded, image.width(), image.height(), 4, pixels.data()), path);
    writeFileAtomically(path, encoded);
}

void savePng(const std::string& path, const Image& image, bool withAlpha)
{
    std::string encoded;
    const int channels = withAlpha ? 4 : 3;
    const auto pixels = image.bytes(channels);
    // The row stride is width*channels because bytes() packs rows with no padding.
    check(stbi_write_png_to_func(appendBytes, &encoded, image.width(), image.height(), channels, pixels.data(),
              image.width() * channels),
        path);
    writeFileAtomically(path, encoded);
}
