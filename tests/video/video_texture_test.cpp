// Video textures: frames copied into the staging texture without scaling,
// cut at 256 pixels, and filtered into the four displayed levels.
#include "corvel/video/video_texture.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using corvel::video::VideoTexture;
using namespace tavlin::test;

namespace {

// Pixel (x, y) of a test frame, as 0xAARRGGBB.
std::uint32_t patternAt(int x, int y)
{
    // Red is x and green is y, each mod 256; blue adds 64 per 256 columns and 128 per 256 rows, so
    // a pixel past 255 differs from its wrapped twin. For example (300, 10) gives red 44, green
    // 10, blue 64, while (44, 10) has blue 0.
    return 0xFF000000u | (static_cast<std::uint32_t>(x & 0xFF) << 16) | (static_cast<std::uint32_t>(y & 0xFF) << 8) |
           static_cast<std::uint32_t>((x >> 8) * 64 + (y >> 8) * 128);
}

// Four bytes per pixel, B, G, R, A, as the video source delivers them.
std::vector<unsigned char> patternFrame(int width, int height)
{
    // Sizes are multiplied as size_t so that large frames do not overflow int.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = patternAt(x, y);
            unsigned char* p = &bytes[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
            p[3] = 0xFF;
        }
    return bytes;
}

TEST(VideoTexture, FramesOfAnySizeFillTheUpperLeftOfTheStagingTexture)
{
    // The device is created before the texture and lives for the whole test.
    RecordOnlyDevice device;
    VideoTexture texture;
    texture.create();
    ASSERT_NE(texture.stagingTexture(), nullptr);
    ASSERT_EQ(texture.texture()->GetLevelCount(), 4u);
    // The staging texture is expected to be 256 wide, the width at which frames are cut.
    EXPECT_EQ(texture.size().width, 256);

    struct Case {
        int width;
        int height;
    };
    // Wider and taller than the staging texture, exactly its size, smaller.
    for (const Case c : {Case{300, 270}, Case{256, 256}, Case{40, 20}}) {
        const std::vector<unsigned char> frame = patternFrame(c.width, c.height);
        texture.deliver(frame.data(), c.width, c.height, cv::Mat());
        const std::vector<std::uint32_t> staged = readPixels(texture.stagingTexture());
        ASSERT_EQ(staged.size(), 256u * 256u);
        // Only the copied region, at most 256 by 256 from the top left, is checked; alpha is
        // forced to FF so the staged alpha byte does not matter.
        for (int y = 0; y < std::min(c.height, 256); ++y)
            for (int x = 0; x < std::min(c.width, 256); ++x)
                ASSERT_EQ(staged[y * 256 + x] | 0xFF000000u, patternAt(x, y))
                    << c.width << " x " << c.height << " at " << x << ", " << y;
    }
}

TEST(VideoTexture, EveryDeliveryRefreshesAllFourLevelsWithLinearFiltering)
{
    RecordOnlyDevice device;
    VideoTexture texture;
    texture.create();
    const std::vector<unsigned char> frame = patternFrame(256, 256);
    // Clearing after create leaves only the calls made by the delivery.
    device.log().clear();
    texture.deliver(frame.data(), 256, 256, cv::Mat());

    const std::vector<D3DCall> locks = device.log().ofKind(D3DCallKind::LockRect);
    ASSERT_EQ(locks.size(), 1u);
    // The single lock is expected to use the discard flag.
    EXPECT_EQ(locks[0].c & D3DLOCK_DISCARD, static_cast<DWORD>(D3DLOCK_DISCARD));
    const std::vector<D3DCall> copies = device.log().ofKind(D3DCallKind::StretchRect);
    ASSERT_EQ(copies.size(), 4u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // Each copy is expected to carry D3DTEXF_LINEAR and to target level i, in order.
        EXPECT_EQ(copies[i].a, static_cast<DWORD>(D3DTEXF_LINEAR));
        IDirect3DSurface9* level = nullptr;
        ASSERT_EQ(texture.texture()->GetSurfaceLevel(static_cast<UINT>(i), &level), D3D_OK);
        EXPECT_EQ(copies[i].object2, level) << "level " << i;
        // GetSurfaceLevel adds a reference, which is released here.
        level->Release();
    }
}

TEST(VideoTexture, TheSmallestLevelShowsTheFrameOnTheDevice)
{
    HeadlessGlDevice gl(16, 16);
    // Without a headless GL device the test is skipped, and the reason is reported.
    if (!gl.ok())
        GTEST_SKIP() << gl.reason();
    VideoTexture texture;
    texture.create();
    // Left half red, right half blue.
    std::vector<unsigned char> frame(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Green is never set and stays 0 from the zero-filled vector.
            unsigned char* p = &frame[(y * 256 + x) * 4];
            p[0] = x < 128 ? 0 : 255;
            p[2] = x < 128 ? 255 : 0;
            p[3] = 255;
        }
    texture.deliver(frame.data(), 256, 256, cv::Mat());
    const std::vector<std::uint32_t> level3 = readPixels(texture.texture(), 3);
    // Level 3 of a 256-pixel texture is 256 / 8 = 32 pixels on a side.
    ASSERT_EQ(level3.size(), 32u * 32u);
    // Columns 4 and 28 lie well inside each half, away from the blended middle; the tolerance of 4
    // allows for filtering.
    EXPECT_TRUE(colorsNear(level3[10 * 32 + 4], 0xFFFF0000u, 4)) << hexColor(level3[10 * 32 + 4]);
    EXPECT_TRUE(colorsNear(level3[10 * 32 + 28], 0xFF0000FFu, 4)) << hexColor(level3[10 * 32 + 28]);
}

} // namespace
