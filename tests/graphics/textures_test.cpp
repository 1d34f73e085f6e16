// Textures, render targets and image files: loading with the mip chain,
// shared textures, mip copies of a render target, screenshots as JPEG and
// textures as DDS, read back.
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "corvel/directx/render_target.h"
#include "platform/d3dx9_tex.h"
#include "platform/debug_output.h"
#include "platform/jpeg_codec.h"
#include "platform/message_queue.h"
#include "support/graphics_device.h"
#include "support/quad.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace corvel::directx;
using namespace tavlin::test;

namespace {

// Files of each test go to a folder of its own.
class TextureFiles : public ::testing::Test {
protected:
    std::string scratch(const std::string& name) const { return dir_.path(name); }

    // A 4 x 2 image: first row red, green, blue, white; second row black.
    std::string writeImage(const std::string& name) const
    {
        // Bytes are R, G, B, A per pixel, row after row: 4 pixels × 2 rows × 4 bytes = 32 bytes.
        const unsigned char rgba[4 * 2 * 4] = {
            255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
            0, 0, 0, 255,   0, 0, 0, 255,   0, 0, 0, 255,   0, 0, 0, 255,
        };
        const std::string path = scratch(name);
        // Width 4, height 2, 4 components per pixel, and a row stride of 16 bytes, which is 4
        // pixels × 4 bytes.
        stbi_write_png(path.c_str(), 4, 2, 4, rgba, 16);
        return path;
    }

private:
    ScratchDir dir_;
};

std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Copies four bytes starting at offset into a 32-bit value in host byte order, which matches the
// little-endian DDS fields on a little-endian host; the caller must keep offset + 4 within
// bytes.size().
std::uint32_t word(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

TEST_F(TextureFiles, LoadWithTheirFullMipChainAndTheFirstRowOnTop)
{
    RecordOnlyDevice device;
    const std::string path = writeImage("four_by_two.png");
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileA(device.device(), path.c_str(), &texture), D3D_OK);
    // A 4 × 2 image halves to 2 × 1 and then to 1 × 1, where the chain stops, so there are three
    // levels.
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(1, &desc);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);

    // Pixels come back row by row with 4 per row here, so index 4 is the first pixel of the second
    // row; black there shows that the file's first row became the top row of level 0.
    const auto top = readPixels(texture, 0);
    ASSERT_EQ(top.size(), 8u);
    EXPECT_EQ(hexColor(top[0]), hexColor(0xFFFF0000));
    EXPECT_EQ(hexColor(top[1]), hexColor(0xFF00FF00));
    EXPECT_EQ(hexColor(top[2]), hexColor(0xFF0000FF));
    EXPECT_EQ(hexColor(top[4]), hexColor(0xFF000000));
    // Each level is the box-filtered half of the one above.
    const auto half = readPixels(texture, 1);
    ASSERT_EQ(half.size(), 2u);
    // Worked: the left 2 × 2 block is red, green, black and black, so red is 255 / 4 = 63.75,
    // green is the same, and both round to 0x40; the right block is blue, white, black and black,
    // which gives 0x40, 0x40 and blue (255 + 255) / 4 = 127.5, rounding to 0x80.
    EXPECT_EQ(hexColor(half[0]), hexColor(0xFF404000));
    EXPECT_EQ(hexColor(half[1]), hexColor(0xFF404080));
    texture->Release();
    std::remove(path.c_str());
}

TEST_F(TextureFiles, VornTexturesShareAndAFailedLoadKeepsThePreviousTexture)
{
    RecordOnlyDevice device;
    std::string log;
    // The sink appends every debug line to log, and setDebugOutputSink returns the sink it
    // replaces, which the end of the test puts back.
    const DebugOutputSink previous = setDebugOutputSink([&](const char* text) { log += text; });
    const std::string path = writeImage("shared.png");
    {
        auto first = std::make_unique<VornTexture>(path.c_str());
        IDirect3DTexture9* shared = first->texture();
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(first->size().width, 4);
        VornTexture copy(*first);
        EXPECT_EQ(copy.texture(), shared);
        // The failed load returns true; the failure shows as the file name in the debug log, while
        // the object keeps the texture it already had.
        EXPECT_TRUE(first->load("data\\no_such_image.jpg"));
        EXPECT_EQ(first->texture(), shared);
        EXPECT_NE(log.find("data\\no_such_image.jpg"), std::string::npos) << log;
        first.reset();
        // The copy holds the only reference now.
        EXPECT_EQ(copy.texture()->AddRef(), 2u);
        EXPECT_EQ(copy.texture()->Release(), 1u);
        EXPECT_EQ(copy.size().height, 2);
    }
    VornTexture empty("data\\missing.tga");
    EXPECT_EQ(empty.texture(), nullptr);
    EXPECT_EQ(empty.size().width, 0);
    setDebugOutputSink(previous);
    std::remove(path.c_str());
}

class RenderTargetTest : public ::testing::Test {
protected:
    // Without a headless GL context the test is skipped; otherwise the render states and the
    // texture mode of stage 0 are reset, so each test starts from the same device state.
    void SetUp() override
    {
        if (!gl_.ok())
            GTEST_SKIP() << gl_.reason();
        resetRenderStates();
        setTextureMode(TextureMode::COLOR_ONLY, 0);
    }

    std::string scratch(const std::string& name) const { return dir_.path(name); }

    HeadlessGlDevice gl_{16, 16};
    ScratchDir dir_;
};

TEST_F(RenderTargetTest, MipCopiesFillEveryLevel)
{
    // Five levels of 16, 8, 4, 2 and 1 pixels square; the red quad covers clip x −1 to 0 and the
    // blue one covers 0 to 1, which are the left and right halves.
    RenderTarget target(16, 16, 5);
    IDirect3DTexture9* mips = target.mipTexture().texture();
    ASSERT_NE(mips, nullptr);
    EXPECT_EQ(mips->GetLevelCount(), 5u);
    target.beginRender();
    drawClipQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0xFFFF0000);
    drawClipQuad(0.0f, -1.0f, 1.0f, 1.0f, 0xFF0000FF);
    target.endRender();
    target.updateMipTexture();

    const auto level0 = readPixels(mips, 0);
    // In row 0 of the 16-wide level, pixel 3 lies in the red left half and pixel 12 lies in the
    // blue right half.
    EXPECT_EQ(hexColor(level0.at(3)), hexColor(0xFFFF0000));
    EXPECT_EQ(hexColor(level0.at(12)), hexColor(0xFF0000FF));
    const auto level2 = readPixels(mips, 2);
    ASSERT_EQ(level2.size(), 16u);
    EXPECT_EQ(hexColor(level2[0]), hexColor(0xFFFF0000));
    EXPECT_EQ(hexColor(level2[3]), hexColor(0xFF0000FF));
    const auto level4 = readPixels(mips, 4);
    ASSERT_EQ(level4.size(), 1u);
    // The 1 × 1 level averages half red and half blue, giving (255 + 0) / 2 = 127.5, about 0x80,
    // in both red and blue; a tolerance of 3 allows for rounding in the filter.
    EXPECT_TRUE(colorsNear(level4[0], 0xFF800080, 3)) << hexColor(level4[0]);
}

TEST_F(RenderTargetTest, OneLevelTargetsHaveNoMipTexture)
{
    for (int levels : {0, 1}) {
        RenderTarget target(8, 8, levels);
        EXPECT_NE(target.texture(), nullptr);
        EXPECT_EQ(target.mipTexture().texture(), nullptr);
        target.updateMipTexture(); // nothing to copy into
        EXPECT_EQ(target.size().width, 8);
    }
}

TEST_F(RenderTargetTest, ScreenshotsAreJpegFilesOfTheBackBuffer)
{
    IDirect3DDevice9* device = getDevice();
    beginFrame();
    clearTarget(0xFF000000, 0);
    drawClipQuad(-1.0f, 0.0f, 1.0f, 1.0f, 0xFF20C040); // top half green
    presentFrame();
    const std::string path = scratch("frame0001.jpg");
    saveScreenshot(path.c_str());
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bgra;
    const std::vector<unsigned char> jpeg = fileBytes(path);
    JpegDecoder decoder;
    ASSERT_TRUE(decoder.decode(jpeg.data(), jpeg.size(), bgra, width, height)) << path << ": " << decoder.error();
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    auto at = [&](int x, int y) {
        std::uint32_t color = 0;
        // Rows hold width pixels of 4 BGRA bytes each, so pixel (8, 2) starts at byte (2 × 16 + 8)
        // × 4 = 160.
        std::memcpy(&color, bgra.data() + (y * width + x) * 4, 4);
        return color;
    };
    EXPECT_TRUE(colorsNear(at(8, 2), 0xFF20C040, 12)) << hexColor(at(8, 2));
    EXPECT_TRUE(colorsNear(at(8, 13), 0xFF000000, 12)) << hexColor(at(8, 13));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::remove(path.c_str());
    (void)device;

    // A folder that does not exist: the user is told, the run is asked to end.
    testing::internal::CaptureStderr();
    // The folder was never created, so the save has to fail; stderr is captured around the call so
    // the message can be read.
    saveScreenshot((scratch("no_such_folder") + "/frame.jpg").c_str());
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("DX problem.: Could not save front buffer to file."), std::string::npos) << message;
    EXPECT_TRUE(quitMessagePosted());
}

TEST_F(RenderTargetTest, TexturesAreSavedAsUncompressedDdsWithEveryLevel)
{
    RenderTarget target(8, 4, 4);
    target.beginRender();
    drawClipQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0xFF336699);
    target.endRender();
    target.updateMipTexture();
    const std::string path = scratch("test.dds");
    ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_DDS, target.mipTexture().texture(), nullptr), D3D_OK);

    const std::vector<unsigned char> bytes = fileBytes(path);
    const std::size_t levels = 8 * 4 + 4 * 2 + 2 * 1 + 1 * 1;
    // There are 43 pixels in all: 128 header bytes (the 4-byte magic plus the 124-byte header) and
    // 43 × 4 = 172 bytes of pixels make 300 bytes, which leaves no room for compression or
    // padding.
    ASSERT_EQ(bytes.size(), 128 + levels * 4);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "DDS ");
    EXPECT_EQ(word(bytes, 4), 124u);         // header size
    EXPECT_EQ(word(bytes, 12), 4u);          // height
    EXPECT_EQ(word(bytes, 16), 8u);          // width
    EXPECT_EQ(word(bytes, 20), 32u);         // pitch
    EXPECT_EQ(word(bytes, 28), 4u);          // mip levels
    EXPECT_EQ(word(bytes, 76), 32u);         // pixel format size
    EXPECT_EQ(word(bytes, 80), 0x40u);       // RGB, no alpha (X8R8G8B8)
    EXPECT_EQ(word(bytes, 88), 32u);         // bits per pixel
    EXPECT_EQ(word(bytes, 92), 0x00FF0000u); // red mask
    EXPECT_EQ(word(bytes, 100), 0x000000FFu);
    EXPECT_EQ(word(bytes, 108) & 0x1000u, 0x1000u);
    EXPECT_EQ(hexColor(word(bytes, 128)), hexColor(0xFF336699));
    // The file ends with the single pixel of the last level, so its last four bytes must be that
    // pixel.
    EXPECT_EQ(hexColor(word(bytes, bytes.size() - 4)), hexColor(0xFF336699)) << "the 1 x 1 level";
    std::remove(path.c_str());
}

} // namespace
