// JPEG through libjpeg-turbo: what is encoded comes back (colours, channel
// order, rows, the row pitch), JPEG textures load top row first, and broken
// or oversized files are refused with a reason before pixels are allocated.
#include "platform/d3dx9_tex.h"
#include "platform/debug_output.h"
#include "platform/jpeg_codec.h"
#include "support/graphics_device.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tavlin::test;

namespace {

// A 32 x 16 image in four 16 x 8 quadrants: red, green / blue, white
// (0xAARRGGBB). Blocks of 8 keep JPEG's colour exact enough to compare.
std::uint32_t quadrantColor(int x, int y)
{
    // The index is 2 for the lower half plus 1 for the right half. For example, (18, 3) is index
    // 1, green, and (29, 14) is index 3, white.
    static const std::uint32_t colors[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    return colors[(y >= 8 ? 2 : 0) + (x >= 16 ? 1 : 0)];
}

// B, G, R, X rows `pitch` bytes apart; the padding and the fourth byte hold
// noise that must not reach the file.
std::vector<unsigned char> quadrantPixels(int width, int height, int pitch)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(pitch) * height);
    // A fixed seed keeps the noise, and with it the encoded bytes, the same on every run.
    std::uint32_t noise = 12345;
    for (unsigned char& byte : pixels) {
        // A linear congruential step; bits 16 to 23 of the state become each noise byte.
        noise = noise * 22695477u + 1u;
        byte = static_cast<unsigned char>(noise >> 16);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t color = quadrantColor(x, y);
            // Each pixel is 4 bytes from a row start at y * pitch. The colour's low byte is blue,
            // so p[0..2] hold B, G, R and p[3] keeps its noise.
            unsigned char* p = pixels.data() + static_cast<std::size_t>(y) * pitch + x * 4;
            p[0] = static_cast<unsigned char>(color);
            p[1] = static_cast<unsigned char>(color >> 8);
            p[2] = static_cast<unsigned char>(color >> 16);
        }
    return pixels;
}

std::vector<unsigned char> encodedQuadrants(int width = 32, int height = 16)
{
    // A tight pitch of width * 4.
    const std::vector<unsigned char> pixels = quadrantPixels(width, height, width * 4);
    JpegEncoder encoder;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions returning
    // void.
    EXPECT_TRUE(encoder.encode(pixels.data(), width, height, width * 4, 92)) << encoder.error();
    // Copies the bytes out so that the result outlives the local encoder.
    return {encoder.data(), encoder.data() + encoder.size()};
}

// Rewrites the frame size in the start-of-frame segment (walking the
// segments from the start-of-image marker).
std::vector<unsigned char> withFrameSize(std::vector<unsigned char> jpeg, int width, int height)
{
    // Skips the two-byte start-of-image marker FF D8.
    std::size_t at = 2;
    // Stops at the first byte that is not a marker, or when fewer than ten bytes remain, since the
    // writes reach at + 8.
    while (at + 9 < jpeg.size() && jpeg[at] == 0xFF) {
        const unsigned char marker = jpeg[at + 1];
        // Baseline, extended and progressive start-of-frame markers. After the marker and the
        // two-byte length comes one precision byte, then height and width, each big-endian.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            jpeg[at + 5] = static_cast<unsigned char>(height >> 8);
            jpeg[at + 6] = static_cast<unsigned char>(height);
            jpeg[at + 7] = static_cast<unsigned char>(width >> 8);
            jpeg[at + 8] = static_cast<unsigned char>(width);
            return jpeg;
        }
        // The segment length is big-endian and counts its own two bytes but not the marker, hence
        // 2 + length.
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    ADD_FAILURE() << "no start-of-frame segment";
    return jpeg;
}

std::uint32_t pixelAt(const std::vector<unsigned char>& bgra, int width, int x, int y)
{
    std::uint32_t color = 0;
    // The bytes are B, G, R, A in memory, which on a little-endian host read back as 0xAARRGGBB
    // like quadrantColor.
    std::memcpy(&color, bgra.data() + (static_cast<std::size_t>(y) * width + x) * 4, 4);
    return color;
}

TEST(JpegCodec, EncodedPixelsDecodeToTheSameColoursRowsAndChannelOrder)
{
    // A pitch wider than the row: only width * 4 bytes of each row count.
    const int width = 32;
    const int height = 16;
    // 152 bytes per row for 128 bytes of pixels.
    const int pitch = width * 4 + 24;
    const std::vector<unsigned char> pixels = quadrantPixels(width, height, pitch);
    JpegEncoder encoder;
    ASSERT_TRUE(encoder.encode(pixels.data(), width, height, pitch, 92)) << encoder.error();
    ASSERT_TRUE(looksLikeJpeg(encoder.data(), encoder.size()));

    JpegDecoder decoder;
    std::vector<unsigned char> bgra;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(decoder.decode(encoder.data(), encoder.size(), bgra, w, h)) << decoder.error();
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    // These points lie inside each quadrant, away from the borders at x = 16 and y = 8 where JPEG
    // blurs colours. The tolerance is 10 per channel.
    for (int y : {1, 6, 9, 14})
        for (int x : {2, 13, 18, 29})
            EXPECT_TRUE(colorsNear(pixelAt(bgra, w, x, y), quadrantColor(x, y), 10))
                << x << "," << y << ": " << hexColor(pixelAt(bgra, w, x, y));
}

TEST(JpegCodec, OneEncoderServesFrameAfterFrameAndNewSizes)
{
    JpegEncoder encoder;
    const std::vector<unsigned char> small = quadrantPixels(32, 16, 128);
    const std::vector<unsigned char> large = quadrantPixels(64, 48, 256);
    // Encoding a larger frame in between must not change what the small frame encodes to.
    ASSERT_TRUE(encoder.encode(small.data(), 32, 16, 128, 92));
    const std::vector<unsigned char> first(encoder.data(), encoder.data() + encoder.size());
    ASSERT_TRUE(encoder.encode(large.data(), 64, 48, 256, 92));
    ASSERT_TRUE(encoder.encode(small.data(), 32, 16, 128, 92));
    EXPECT_EQ(std::vector<unsigned char>(encoder.data(), encoder.data() + encoder.size()), first)
        << "the same pixels give the same bytes";
    // A zero width and a pitch of 64, below 32 * 4 = 128, are both refused.
    EXPECT_FALSE(encoder.encode(small.data(), 0, 16, 128, 92));
    EXPECT_FALSE(encoder.encode(small.data(), 32, 16, 64, 92)) << "a pitch shorter than the row";
    EXPECT_FALSE(encoder.error().empty());
}

TEST(JpegCodec, BrokenAndOversizedFilesAreRefusedWithAReason)
{
    const std::vector<unsigned char> valid = encodedQuadrants();
    std::vector<unsigned char> corrupt = valid;
    // Flips bits in every seventh byte from the middle on, stopping two bytes short of the end so
    // the final marker is kept.
    for (std::size_t i = corrupt.size() / 2; i < corrupt.size() - 2; i += 7)
        corrupt[i] = static_cast<unsigned char>(corrupt[i] ^ 0x5A);
    // The eight-byte PNG signature, which must be refused as not a JPEG.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason; // a word of the message, or null for any
    };
    const Case cases[] = {
        {"empty", {}, "not a JPEG"},
        {"a PNG signature", {png, png + sizeof png}, "not a JPEG"},
        {"only the start-of-image marker", {0xFF, 0xD8, 0xFF}, nullptr},
        {"cut after the header", {valid.begin(), valid.begin() + static_cast<long>(valid.size() * 2 / 3)}, nullptr},
        {"corrupt entropy data", corrupt, nullptr},
        {"20000 x 16 in the header (too wide)", withFrameSize(valid, 20000, 16), "larger"},
        {"10000 x 10000 in the header (too many pixels)", withFrameSize(valid, 10000, 10000), "larger"},
        {"zero height in the header", withFrameSize(valid, 32, 0), nullptr},
    };
    JpegDecoder decoder;
    for (const Case& c : cases) {
        // The output starts as 16 bytes of 7 and the size as -1, so the test sees that a failed
        // decode resets width and height to 0.
        std::vector<unsigned char> bgra(16, 7);
        int width = -1;
        int height = -1;
        EXPECT_FALSE(decoder.decode(c.bytes.data(), c.bytes.size(), bgra, width, height)) << c.name;
        EXPECT_FALSE(decoder.error().empty()) << c.name;
        // A null reason accepts any non-empty message.
        if (c.reason != nullptr) {
            EXPECT_NE(decoder.error().find(c.reason), std::string::npos) << c.name << ": " << decoder.error();
        }
        EXPECT_EQ(width, 0) << c.name;
        EXPECT_EQ(height, 0) << c.name;
    }
    // The decoder is still good for a valid file afterwards.
    std::vector<unsigned char> bgra;
    int width = 0;
    int height = 0;
    // A valid decode after eight failures must still succeed.
    EXPECT_TRUE(decoder.decode(valid.data(), valid.size(), bgra, width, height)) << decoder.error();
}

TEST(JpegCodec, TexturesLoadFromJpegFilesAndABrokenFileIsNamedInTheLog)
{
    RecordOnlyDevice device;
    ScratchDir dir;
    const std::vector<unsigned char> jpeg = encodedQuadrants();
    dir.write("quadrants.jpg", std::string(jpeg.begin(), jpeg.end()));
    // The first half of a valid file, which ends partway through the data.
    dir.write("broken.jpg", std::string(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)));

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device.device(), dir.path("quadrants.jpg").c_str(), &texture), D3D_OK);
    // A row-major 32 x 16 readback. Index 2 * 32 + 4 is x 4 on row 2, in the red top-left
    // quadrant, and 13 * 32 + 28 is in the white bottom-right, so the red reading shows the top
    // row was loaded first.
    const std::vector<std::uint32_t> pixels = readPixels(texture, 0);
    ASSERT_EQ(pixels.size(), 32u * 16u);
    EXPECT_TRUE(colorsNear(pixels[2 * 32 + 4], 0xFFFF0000u, 10)) << hexColor(pixels[2 * 32 + 4]);
    EXPECT_TRUE(colorsNear(pixels[13 * 32 + 28], 0xFFFFFFFFu, 10)) << hexColor(pixels[13 * 32 + 28]);
    texture->Release();

    std::string log;
    // Captures debug output only for the broken load and restores the previous sink before
    // checking the log.
    const DebugOutputSink previous = setDebugOutputSink([&](const char* text) { log += text; });
    texture = nullptr;
    EXPECT_EQ(D3DXCreateTextureFromFileA(device.device(), dir.path("broken.jpg").c_str(), &texture),
              D3DXERR_INVALIDDATA);
    // A failed load leaves the out pointer null.
    EXPECT_EQ(texture, nullptr);
    setDebugOutputSink(previous);
    EXPECT_NE(log.find("broken.jpg"), std::string::npos) << log;
}

} // namespace
