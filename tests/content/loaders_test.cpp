// Every staged medium loaded the way the program loads it: textures through
// VornTexture (D3DXCreateTextureFromFileA), the sky mesh through XMesh, the
// fonts through the stroke-font and raster-font loaders. Runs on the
// record-only device: no window, no OpenGL.
#include "stage_files.h"

#include "corvel/directx/vorn_texture.h"
#include "corvel/directx/x_mesh.h"
#include "demo/parts/screen_captions.h"
#include "demo/show_title.h"
#include "paint/raster_font.h"
#include "paint/stroke_font.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// The name keeps the program's backslashes for VornTexture; staged is the forward-slash path that
// decodeImage reads.
struct TextureCase {
    const char* name; // as the program names it
    const char* staged;
    int width, height;
};

const TextureCase kTextures[] = {
    { "data\\canvas3.jpg", "data/canvas3.jpg", 1024, 1024 },
    { "data\\paint_noise.jpg", "data/paint_noise.jpg", 512, 512 },
    { "data\\brush3b.tga", "data/brush3b.tga", 128, 128 },
    { "data\\brush4.tga", "data/brush4.tga", 128, 128 },
    { "data\\sky2.jpg", "data/sky2.jpg", 1024, 512 },
    { "data\\sky_noise.jpg", "data/sky_noise.jpg", 512, 512 },
    { "data\\blur_noise.jpg", "data/blur_noise.jpg", 256, 256 },
    { "data\\plane_b52.tga", "data/plane_b52.tga", 512, 512 },
    { "data\\map.jpg", "data/map.jpg", 1024, 1024 },
    { "data\\clouds2.tga", "data/clouds2.tga", 512, 512 },
    { "data\\ground1.jpg", "data/ground1.jpg", 512, 512 },
    { "data\\ground2.tga", "data/ground2.tga", 512, 512 },
};

class StagedMedia : public testing::Test {
protected:
    // The fixture member is constructed before each test body and destroyed after it, so every
    // texture and mesh below is created while the device exists.
    tavlin::test::RecordOnlyDevice device_;
};

TEST_F(StagedMedia, TexturesLoadAtTheirSizesTopRowFirst)
{
    for (const TextureCase& c : kTextures) {
        corvel::directx::VornTexture texture(c.name);
        ASSERT_NE(texture.texture(), nullptr) << c.name << " does not load";
        EXPECT_EQ(texture.size().width, c.width) << c.name;
        EXPECT_EQ(texture.size().height, c.height) << c.name;
        // The loaded texture's first row is the file's top row (v = 0).
        const DecodedImage file = decodeImage(c.staged);
        // The indexing y * width + x below treats these pixels as row-major, one 32-bit value per
        // pixel.
        const std::vector<std::uint32_t> pixels = tavlin::test::readPixels(texture.texture());
        ASSERT_EQ(pixels.size(), static_cast<size_t>(c.width) * c.height) << c.name;
        // Three probes: near the top-left, one fifth down at the centre column, and near the
        // bottom-right. For 1024x1024 these are (3,1), (512,204) and (1022,1021).
        for (const auto& [x, y] : { std::pair { 3, 1 }, std::pair { c.width / 2, c.height / 5 }, std::pair { c.width - 2, c.height - 3 } }) {
            const std::uint8_t* expected = file.pixel(x, y);
            // Builds ARGB with alpha in the top byte. For example, RGBA (0x10,0x20,0x30,0xFF)
            // becomes 0xFF102030.
            const std::uint32_t want = (std::uint32_t { expected[3] } << 24) | (std::uint32_t { expected[0] } << 16)
                | (std::uint32_t { expected[1] } << 8) | expected[2];
            // A sample taken from the file's top row is found in the texture's first row only if
            // the loader does not flip the image.
            EXPECT_TRUE(tavlin::test::colorsNear(pixels[static_cast<size_t>(y) * c.width + x], want, 3))
                << c.name << " at " << x << "," << y << ": " << tavlin::test::hexColor(pixels[static_cast<size_t>(y) * c.width + x])
                << " instead of " << tavlin::test::hexColor(want);
        }
    }
}

TEST_F(StagedMedia, SkySphereLoadsAsOneGroupWithNormalsAndTextureCoordinates)
{
    corvel::directx::XMesh mesh;
    ASSERT_EQ(mesh.load("x\\skysphere_4.X"), D3D_OK);
    ASSERT_TRUE(mesh.loaded());
    EXPECT_EQ(mesh.attributeGroupCount(), 1u);
    // Both counts are exact, so any change to the sphere's subdivision fails this test.
    EXPECT_EQ(mesh.mesh()->GetNumVertices(), 17u * 33u);
    EXPECT_EQ(mesh.mesh()->GetNumFaces(), 32u * 30u);
    const DWORD fvf = mesh.mesh()->GetFVF();
    // The vertex format must include normals and at least one texture coordinate set.
    EXPECT_EQ(fvf & D3DFVF_NORMAL, static_cast<DWORD>(D3DFVF_NORMAL));
    EXPECT_NE(fvf & D3DFVF_TEXCOUNT_MASK, 0u);
}

TEST_F(StagedMedia, StrokeFontLoadsEveryCharacterOfTheShow)
{
    StrokeFont font;
    ASSERT_TRUE(font.load(kStrokeFontFile));
    std::string wanted = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?-':;()/+";
    wanted += static_cast<char>(0xC4); // the Nordic letters of the show's texts
    wanted += static_cast<char>(0xD6);
    wanted += static_cast<char>(0xC5);
    for (const char c : wanted) {
        const StrokeCharacter& character = font.character(static_cast<unsigned char>(c));
        EXPECT_FALSE(character.strokes.empty()) << c;
        // Narrow marks ("!", ":") stand in column 0: width 0 is right for them.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            EXPECT_GT(character.width, 0.0f) << c;
        }
        // This width limit applies to every wanted character, including marks whose width is 0.
        EXPECT_LE(character.width, 0.15f) << c << " fits the 16-cell grid";
    }
    // 'W' must come out wider than 'I', so widths follow each glyph's extent rather than being
    // uniform.
    EXPECT_GT(font.character('W').width, font.character('I').width);

    // What the show writes: the title, the byline, the numbers' digits and
    // every caption.
    ScreenCaptions captions;
    // load returns an error text, and the empty string means success.
    ASSERT_EQ(captions.load(kScreenCaptionsFile), "");
    std::string written = std::string(ShowTitle::kTitle) + ShowTitle::kByline + "0123456789";
    for (std::size_t i = 0; i < captions.size(); ++i)
        written += captions.at(static_cast<int>(i));
    for (const char c : written)
        EXPECT_TRUE(c == ' ' || !font.character(static_cast<unsigned char>(c)).strokes.empty()) << c;
}

TEST_F(StagedMedia, RasterFontLoadsWithItsPages)
{
    RasterFont font;
    ASSERT_TRUE(font.load("font//kartika"));
    ASSERT_GE(font.definition.pageCount, 1);
    EXPECT_EQ(font.pages.size(), font.definition.pageCount);
    for (const RasterFontPage& page : font.pages) {
        ASSERT_NE(page.texture.texture(), nullptr);
        // The inverse width matches 512-pixel-wide pages.
        EXPECT_FLOAT_EQ(page.inverseWidth, 1.0f / 512.0f);
    }
    EXPECT_GT(font.definition.glyphCount, 90);
    // A glyph map whose size equals glyphCount means no glyph code was lost or repeated in
    // loading.
    EXPECT_EQ(font.definition.glyphs.size(), font.definition.glyphCount);
    EXPECT_EQ(font.definition.fallback.code(), '!');
    EXPECT_EQ(font.definition.glyphs.count('A'), 1u);
}

}
