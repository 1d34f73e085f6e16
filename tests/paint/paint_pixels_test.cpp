// Strokes painted through "fx\\paint.fx" on OpenGL, read back from a small
// render target. With TAVLIN_SAVE_IMAGES set to a folder, the ground render
// is also written there as ground.png to look at.
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "corvel/directx/render_target.h"
#include "corvel/directx/vorn_texture.h"
#include "paint/brush_set.h"
#include "paint/paint_canvas.h"
#include "paint/paint_renderer.h"
#include "platform/d3dx9_tex.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace corvel::directx;

constexpr int kSize = 128;

int luminance(std::uint32_t argb)
{
    return static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF)) / 3;
}

// Mean luminance of the pixels in [x0, x1) x [y0, y1).
double meanLuminance(const std::vector<std::uint32_t>& pixels, int width, int x0, int y0, int x1, int y1)
{
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += luminance(pixels[static_cast<std::size_t>(y * width + x)]);
    return sum / ((x1 - x0) * (y1 - y0));
}

// A soft round brush made in the test: opaque white in the middle, fading out.
void makeBrush(VornTexture& brush)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_GE(D3DXCreateTexture(getDevice(), 32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), 0);
    D3DLOCKED_RECT locked {};
    ASSERT_GE(texture->LockRect(0, &locked, nullptr, 0), 0);
    for (int y = 0; y < 32; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 32; ++x) {
            const float dx = (static_cast<float>(x) - 15.5f) / 16.0f;
            const float dy = (static_cast<float>(y) - 15.5f) / 16.0f;
            const float r = dx * dx + dy * dy;
            const auto alpha = static_cast<std::uint32_t>(r < 1.0f ? 255.0f * (1.0f - r) : 0.0f);
            row[x] = alpha << 24 | 0xFFFFFFu;
        }
    }
    texture->UnlockRect(0);
    brush.setTexture(texture);
}

boost::shared_ptr<Stroke> paintLine(PaintCanvas& canvas, VornTexture* brush, float y, D3DCOLOR color)
{
    boost::shared_ptr<Stroke> stroke = canvas.newStroke();
    stroke->attributes->brushTexture = brush;
    for (int i = 0; i < 12; ++i) {
        StrokePoint p;
        p.x = -0.8f + 0.15f * static_cast<float>(i);
        p.y = y;
        p.z = 2.0f;
        p.color = color;
        p.size = 0.25f;
        stroke->addPoint(p);
    }
    return stroke;
}

class PaintPixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!device_.ok())
            GTEST_SKIP() << "no OpenGL 3.3: " << device_.reason();
    }

    tavlin::test::HeadlessGlDevice device_ {kSize, kSize};
};

} // namespace

TEST_F(PaintPixelsTest, StrokesLeaveBrushMarksWhereTheyAre)
{
    VornTexture brush;
    makeBrush(brush);
    PaintCanvas canvas;
    // Dark paint high on the view; nothing painted in the lower half.
    paintLine(canvas, &brush, 0.6f, 0xFF201810u);
    PaintRenderer renderer;
    RenderTarget target(kSize, kSize, 1);

    target.beginRender();
    clearWithColor(0xFFFFFFFFu, 1);
    renderer.setCamera({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    renderer.beginPaint("PaintStrokePics");
    setTexture(nullptr, 0);
    setBlendMode(BlendMode::ALPHA);
    canvas.draw(renderer, renderer.view);
    renderer.endPaint();
    target.endRender();

    const std::vector<std::uint32_t> pixels = tavlin::test::readPixels(target.texture());
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize * kSize));
    if (const char* folder = std::getenv("TAVLIN_SAVE_IMAGES"))
        D3DXSaveTextureToFileA((std::string(folder) + "/strokes.png").c_str(), D3DXIFF_PNG, target.texture(), nullptr);

    // y = 0.6 at depth 2 projects to row 45, x from -0.8 to 0.85 to columns
    // 32 to 98.
    const double band = meanLuminance(pixels, kSize, 36, 38, 94, 52);
    const double below = meanLuminance(pixels, kSize, 0, 80, kSize, kSize);
    EXPECT_LT(band, 200.0) << "the stroke left no paint";
    EXPECT_GT(below, 250.0) << "paint where no stroke is";
    // Brush marks, not a flat bar: the band holds both paint and gaps.
    int dark = 0;
    int light = 0;
    for (int y = 34; y < 56; ++y)
        for (int x = 36; x < 94; ++x) {
            const int l = luminance(pixels[static_cast<std::size_t>(y * kSize + x)]);
            dark += l < 128;
            light += l > 200;
        }
    EXPECT_GT(dark, 50);
    EXPECT_GT(light, 50);
}

TEST_F(PaintPixelsTest, GeneratedGroundPaintsTheLowerView)
{
    PaintCanvas canvas;
    const auto brushes = generateGround(&canvas);
    PaintRenderer renderer;
    RenderTarget target(256, 256, 1);

    target.beginRender();
    clearWithColor(0xFFB8C4D0u, 1);
    // Low over the start of the ground (y grows downwards), looking ahead.
    renderer.setCamera({0.0f, 6.0f, -296.0f}, {0.0f, 0.5f, 1.0f}, {0.0f, -1.0f, 0.0f});
    canvas.setTime(3.0f);
    renderer.beginPaint("PaintStrokeGround");
    canvas.draw(renderer, renderer.view);
    renderer.endPaint();
    target.endRender();

    if (const char* folder = std::getenv("TAVLIN_SAVE_IMAGES"))
        D3DXSaveTextureToFileA((std::string(folder) + "/ground.png").c_str(), D3DXIFF_PNG, target.texture(), nullptr);

    const std::vector<std::uint32_t> pixels = tavlin::test::readPixels(target.texture());
    int changed = 0;
    for (std::uint32_t p : pixels)
        changed += !tavlin::test::colorsNear(p, 0xFFB8C4D0u, 6);
    EXPECT_GT(canvas.visibleCount(), 20);
    EXPECT_GT(changed, 256 * 256 / 5) << "too little ground painted";
}
