// Pixels read back from small targets: the conventions every caller relies
// on (top of clip space is row 0, v = 0 is an image's first row, depth
// 0..1, clockwise culling), clears and viewports.
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "corvel/directx/render_target.h"
#include "support/graphics_device.h"
#include "support/quad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace corvel::directx;
using namespace tavlin::test;

namespace {

// Run with OpenGL's clip control, and with the vertex-shader mapping used
// where clip control is missing.
class ConventionsTest : public ::testing::TestWithParam<bool> {
protected:
    // With the parameter set, the variable is set only while the device is created, then removed
    // at once so that it reaches no other device.
    void SetUp() override
    {
        if (GetParam())
            setenv("TAVLIN_GL_NO_CLIP_CONTROL", "1", 1);
        // A 16 by 16 back buffer, so back-buffer readbacks hold 256 pixels indexed as row * 16 +
        // column.
        gl_.emplace(16, 16);
        unsetenv("TAVLIN_GL_NO_CLIP_CONTROL");
        // Without a GL context the test is skipped, not failed.
        if (!gl_->ok())
            GTEST_SKIP() << gl_->reason();
        device_ = gl_->device();
        // Resets render states after the device is made, before any test draws.
        resetRenderStates();
    }

    std::optional<HeadlessGlDevice> gl_;
    IDirect3DDevice9* device_ = nullptr;
};

// Names the instances by parameter: false gives "ClipControl" and true gives "ShaderMapping".
INSTANTIATE_TEST_SUITE_P(ClipSpace, ConventionsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ShaderMapping" : "ClipControl"; });

TEST_P(ConventionsTest, ClearFillsTheViewportOnly)
{
    beginFrame();
    clearTarget(0xFF0000FF, 0);
    // X 8, Y 0, width 8, height 4 covers columns 8 to 15 of rows 0 to 3. Pixels 8 and 3 * 16 + 15
    // = 63 turn red. Pixels 0 and 4 * 16 + 15 = 79 keep the blue from the first clear.
    D3DVIEWPORT9 corner = {8, 0, 8, 4, 0.0f, 1.0f};
    device_->SetViewport(&corner);
    // With no rectangles, Clear is bounded by the current viewport.
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    presentFrame();
    const auto pixels = readBackBuffer(device_);
    ASSERT_EQ(pixels.size(), 256u);
    EXPECT_EQ(hexColor(pixels[0]), hexColor(0xFF0000FF));
    EXPECT_EQ(hexColor(pixels[8]), hexColor(0xFFFF0000));
    EXPECT_EQ(hexColor(pixels[3 * 16 + 15]), hexColor(0xFFFF0000));
    EXPECT_EQ(hexColor(pixels[4 * 16 + 15]), hexColor(0xFF0000FF));
}

TEST_P(ConventionsTest, TopOfClipSpaceIsTheFirstRowOfARenderTarget)
{
    RenderTarget target(8, 8, 1);
    target.beginRender();
    clearTarget(0xFF000000, 0);
    setTextureMode(TextureMode::COLOR_ONLY, 0);
    // On 8 rows, clip y 0 to 1 must land on rows 0 to 3. Pixels 0 and 31 are red, and 32 and 63
    // stay black.
    drawClipQuad(-1.0f, 0.0f, 1.0f, 1.0f, 0xFFFF0000); // the upper half of clip space
    target.endRender();
    const auto pixels = readPixels(target.texture());
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(hexColor(pixels[0]), hexColor(0xFFFF0000));
    EXPECT_EQ(hexColor(pixels[3 * 8 + 7]), hexColor(0xFFFF0000));
    EXPECT_EQ(hexColor(pixels[4 * 8]), hexColor(0xFF000000));
    EXPECT_EQ(hexColor(pixels[7 * 8 + 7]), hexColor(0xFF000000));
}

TEST_P(ConventionsTest, TheFirstRowOfATextureIsSampledAtVZero)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    auto* rows = static_cast<std::uint32_t*>(locked.pBits);
    rows[0] = rows[1] = 0xFFFF0000;                 // first row red
    // Pitch is in bytes, so Pitch / 4 is the index of the second row's first 32-bit texel.
    rows[locked.Pitch / 4] = rows[locked.Pitch / 4 + 1] = 0xFF0000FF; // second row blue
    texture->UnlockRect(0);

    RenderTarget target(8, 8, 1);
    target.beginRender();
    setTextureMode(TextureMode::TEXTURE_ONLY, 0);
    device_->SetTexture(0, texture);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // Point sampling a 2-row texture over 8 rows puts texel row 0 on rows 0 to 3 and texel row 1
    // on rows 4 to 7. Rows 1 and 6 are checked.
    drawClipQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0xFFFFFFFF); // v = 0 at the top edge
    target.endRender();
    device_->SetTexture(0, nullptr);
    texture->Release();

    const auto pixels = readPixels(target.texture());
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(hexColor(pixels[1 * 8 + 2]), hexColor(0xFFFF0000));
    EXPECT_EQ(hexColor(pixels[6 * 8 + 2]), hexColor(0xFF0000FF));
}

TEST_P(ConventionsTest, ViewportIntoAQuarterOfARenderTarget)
{
    RenderTarget target(16, 16, 1);
    target.beginRender();
    clearTarget(0xFF000000, 0);
    target.endRender();
    // The rectangle limits drawing to the top-left 8 by 8 quarter. A full clip-space quad fills
    // exactly those pixels, so (7,7) is green and (8,7) and (7,8) stay black.
    target.beginRender(0, 0, 8, 8);
    setTextureMode(TextureMode::COLOR_ONLY, 0);
    drawClipQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0xFF00FF00);
    target.endRender();

    const auto pixels = readPixels(target.texture());
    ASSERT_EQ(pixels.size(), 256u);
    EXPECT_EQ(hexColor(pixels[0]), hexColor(0xFF00FF00));
    EXPECT_EQ(hexColor(pixels[7 * 16 + 7]), hexColor(0xFF00FF00));
    EXPECT_EQ(hexColor(pixels[7 * 16 + 8]), hexColor(0xFF000000));
    EXPECT_EQ(hexColor(pixels[8 * 16 + 7]), hexColor(0xFF000000));
    // The device's viewport is the back buffer's again.
    D3DVIEWPORT9 viewport;
    device_->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 16u);
}

TEST_P(ConventionsTest, CullModesCullByOnScreenWinding)
{
    // (-1,1) (1,1) (-1,-1) runs clockwise on screen (y down); the second
    // triangle covers the other half counter-clockwise.
    const struct {
        // The cull mode under test, and whether each triangle should survive it.
        DWORD cull;
        bool clockwiseDrawn;
        bool counterClockwiseDrawn;
    } cases[] = {
        {D3DCULL_NONE, true, true},
        {D3DCULL_CW, false, true},
        {D3DCULL_CCW, true, false},
    };
    for (const auto& c : cases) {
        beginFrame();
        clearTarget(0xFF000000, 0);
        setTextureMode(TextureMode::COLOR_ONLY, 0);
        // D3DCULL_CW removes the clockwise triangle and D3DCULL_CCW the other one, judged by
        // winding on screen with y pointing down.
        device_->SetRenderState(D3DRS_CULLMODE, c.cull);
        const ClipVertex clockwise[3] = {{-1, 1, 0, 0xFFFFFFFF, 0, 0}, {1, 1, 0, 0xFFFFFFFF, 1, 0},
                                         {-1, -1, 0, 0xFFFFFFFF, 0, 1}};
        const ClipVertex counterClockwise[3] = {{1, 1, 0, 0xFFFF0000, 0, 0}, {-1, -1, 0, 0xFFFF0000, 0, 1},
                                                {1, -1, 0, 0xFFFF0000, 1, 1}};
        device_->SetFVF(kClipVertexFvf);
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(ClipVertex));
        device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counterClockwise, sizeof(ClipVertex));
        presentFrame();
        const auto pixels = readBackBuffer(device_);
        ASSERT_EQ(pixels.size(), 256u);
        // Pixel (1,1) lies only in the upper-left clockwise triangle, and pixel (14,14) only in
        // the lower-right counter-clockwise one.
        EXPECT_EQ(pixels[1 * 16 + 1] == 0xFFFFFFFF, c.clockwiseDrawn) << "cull " << c.cull;
        EXPECT_EQ(pixels[14 * 16 + 14] == 0xFFFF0000, c.counterClockwiseDrawn) << "cull " << c.cull;
    }
}

TEST_P(ConventionsTest, DepthRunsFromZeroAtTheNearPlane)
{
    beginFrame();
    // Flags -1 also clear depth, to 1.0 as clearTarget passes it, so a first draw at any depth
    // below 1 passes LESS.
    clearTarget(0xFF000000, -1);
    setTextureMode(TextureMode::COLOR_ONLY, 0);
    device_->SetRenderState(D3DRS_ZENABLE, TRUE);
    device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    // Green at depth 0.25 covers everything. The red left half at 0.75 fails LESS, and the blue
    // right half at 0.1 passes. So (2,8) is green and (13,8) is blue.
    drawClipQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0xFF00FF00, 0.25f);
    drawClipQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0xFFFF0000, 0.75f); // behind: hidden
    drawClipQuad(0.0f, -1.0f, 1.0f, 1.0f, 0xFF0000FF, 0.1f);   // in front: shown
    // Depth beyond 1 is clipped away.
    drawClipQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0xFFFFFFFF, 1.5f);
    presentFrame();
    const auto pixels = readBackBuffer(device_);
    ASSERT_EQ(pixels.size(), 256u);
    EXPECT_EQ(hexColor(pixels[8 * 16 + 2]), hexColor(0xFF00FF00));
    EXPECT_EQ(hexColor(pixels[8 * 16 + 13]), hexColor(0xFF0000FF));
}

} // namespace
