/*
 * Wraps libjpeg-turbo handles for the encoder and decoder declared in the header. The encoder
 * keeps one worst-case output buffer and grows it only when a larger image arrives, so repeated
 * encodes of one size reuse it; data() and size() describe the last successful encode. The decoder
 * checks the start-of-image marker, reads the header, and rejects sizes beyond kMaxImageSide and
 * kMaxImagePixels before allocating. It then decodes into the caller's vector. Every library
 * failure in the decoder goes through failed(), which records the message and replaces the handle.
 */
#include "platform/jpeg_codec.h"

#include <turbojpeg.h>

#include <limits>

namespace {

// Reads the handle's last error text, or uses a fixed phrase when the library gives none.
std::string libraryError(void* handle)
{
    const char* text = tjGetErrorStr2(handle);
    return text != nullptr ? text : "unknown error";
}

} // namespace

bool looksLikeJpeg(const unsigned char* bytes, std::size_t size)
{
    // Only the first three bytes are checked (FF D8 FF); input shorter than three bytes never
    // matches, so the indexing stays in range.
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// handle_ stays null if no compressor can be created; encode() then fails with a message instead
// of calling the library.
JpegEncoder::JpegEncoder() : handle_(tjInitCompress()) {}

JpegEncoder::~JpegEncoder()
{
    tjFree(buffer_);
    if (handle_ != nullptr)
        tjDestroy(handle_);
}

bool JpegEncoder::encode(const unsigned char* bgrx, int width, int height, int pitch, int quality)
{
    // Reset first so size() reads 0 after any failed call.
    size_ = 0;
    if (handle_ == nullptr) {
        error_ = "the JPEG encoder could not be created";
        return false;
    }
    // pitch must cover at least width * 4 bytes a row, e.g. 640 wide needs a pitch of at least
    // 2560; kMaxImageSide also keeps width * 4 well within int.
    if (bgrx == nullptr || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        pitch < width * 4) {
        error_ = "bad image for the JPEG encoder";
        return false;
    }
    // The worst case for this size, allocated once per size: encoding then
    // never reallocates.
    const unsigned long needed = tjBufSize(width, height, TJSAMP_444);
    // The buffer only grows: a smaller image after a larger one reuses the larger buffer.
    if (needed > capacity_) {
        tjFree(buffer_);
        buffer_ = tjAlloc(static_cast<int>(needed));
        // capacity_ drops to 0 on failure, so the next call retries the allocation instead of
        // trusting a freed size.
        capacity_ = buffer_ != nullptr ? needed : 0;
        if (buffer_ == nullptr) {
            error_ = "out of memory for the JPEG encoder";
            return false;
        }
    }
    // length goes in as the buffer's capacity and comes back as the bytes written;
    // TJFLAG_NOREALLOC holds the library to that buffer.
    unsigned long length = capacity_;
    if (tjCompress2(handle_, bgrx, width, pitch, height, TJPF_BGRX, &buffer_, &length, TJSAMP_444, quality,
                    TJFLAG_NOREALLOC | TJFLAG_ACCURATEDCT) != 0) {
        error_ = libraryError(handle_);
        return false;
    }
    size_ = length;
    return true;
}

JpegDecoder::JpegDecoder() : handle_(tjInitDecompress()) {}

JpegDecoder::~JpegDecoder()
{
    if (handle_ != nullptr)
        tjDestroy(handle_);
}

// Always returns false, so a failing step can end with return failed();
bool JpegDecoder::failed()
{
    error_ = libraryError(handle_);
    // A decompressor stopped half-way keeps state that spoils the next
    // file: start afresh.
    tjDestroy(handle_);
    handle_ = tjInitDecompress();
    return false;
}

bool JpegDecoder::decode(const unsigned char* bytes, std::size_t size, std::vector<unsigned char>& bgra, int& width,
                         int& height)
{
    width = 0;
    height = 0;
    if (handle_ == nullptr) {
        error_ = "the JPEG decoder could not be created";
        return false;
    }
    // The size bound makes the casts to unsigned long below lossless where that type is narrower
    // than size_t.
    if (!looksLikeJpeg(bytes, size) || size > std::numeric_limits<unsigned long>::max()) {
        error_ = "not a JPEG file";
        return false;
    }
    int w = 0;
    int h = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle_, bytes, static_cast<unsigned long>(size), &w, &h, &subsampling, &colorspace) !=
        0)
        return failed();
    // The 64-bit product avoids int overflow: 16384 x 16384 passes the side check but is 268435456
    // pixels, above kMaxImagePixels (67108864).
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide ||
        std::int64_t{w} * std::int64_t{h} > kMaxImagePixels) {
        error_ = "image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than " +
                 std::to_string(kMaxImageSide) + " a side or " + std::to_string(kMaxImagePixels) + " pixels";
        return false;
    }
    // Sized to exactly w * 4 bytes a row, the pitch passed to tjDecompress2 below.
    bgra.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Warnings (a truncated file, corrupt data) count as failures: a broken
    // file is reported rather than shown half grey.
    if (tjDecompress2(handle_, bytes, static_cast<unsigned long>(size), bgra.data(), w, w * 4, h, TJPF_BGRA,
                      TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING) != 0) {
        // Dropped on failure, so the caller never keeps a partly decoded image.
        bgra.clear();
        return failed();
    }
    // The outputs are set only on success; on every failure path they keep the 0 written at the
    // start.
    width = w;
    height = h;
    return true;
}
