// JPEG images through libjpeg-turbo: encoding frames and screenshots,
// decoding image files. An encoder or decoder keeps its library handle and
// its buffers, so encoding frame after frame of one size allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Largest width or height, and pixel count, an image file may claim before
// any pixel memory is taken for it.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = std::int64_t{8192} * 8192;

// Whether the bytes start like a JPEG file (start-of-image marker).
bool looksLikeJpeg(const unsigned char* bytes, std::size_t size);

class JpegEncoder {
public:
    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // Encodes B, G, R, X pixels (4 bytes each, top row first, `pitch` bytes
    // from one row to the next; the fourth byte is ignored) at the quality
    // (1-100) with full-resolution colour. The result stays valid until the
    // next call. False with error() on failure.
    bool encode(const unsigned char* bgrx, int width, int height, int pitch, int quality);
    const unsigned char* data() const { return buffer_; }
    std::size_t size() const { return size_; }
    const std::string& error() const { return error_; }

private:
    void* handle_ = nullptr;
    unsigned char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::string error_;
};

class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Decodes a whole JPEG file's bytes into B, G, R, A pixels (alpha 255,
    // top row first, width * 4 bytes a row). Fails, with error() saying
    // why, on malformed or truncated data, on colour forms that do not
    // convert to RGB, and on sizes beyond the limits above (checked from
    // the header, before the pixels are allocated).
    bool decode(const unsigned char* bytes, std::size_t size, std::vector<unsigned char>& bgra, int& width,
                int& height);
    const std::string& error() const { return error_; }

private:
    bool failed();

    void* handle_ = nullptr;
    std::string error_;
};
