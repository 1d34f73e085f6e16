// The fixed-function emulation, read back from a small A8R8G8B8 target:
// texture-stage operations and arguments, every blend mode of the
// render-state module, alpha testing, and that the cached GL state still
// matches OpenGL afterwards.
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "platform/d3d9_device.h"
#include "platform/gl_backend.h"
#include "support/graphics_device.h"
#include "support/quad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace corvel::directx;
using namespace tavlin::test;

namespace {

// Extracts one 8-bit channel as a value from 0 to 1. Shift 24 is alpha, 16 red, 8 green and 0 blue
// of an 0xAARRGGBB value.
float channel(std::uint32_t color, int shift)
{
    return static_cast<float>((color >> shift) & 0xFF) / 255.0f;
}

std::uint32_t pack(float a, float r, float g, float b)
{
    // Clamps each channel to 0..1 and rounds, so a sum above 1 saturates at 0xFF the way the blend
    // unit does; for example, 1.25 packs as 0xFF.
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

class FixedFunctionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a headless OpenGL context every test here is skipped and device_ stays null,
        // which TearDown checks.
        if (!gl_.ok())
            GTEST_SKIP() << gl_.reason();
        device_ = gl_.device();
        // Starts each test from the module's default states and a cache that matches them.
        resetRenderStates();
        // Draws go to this 4 x 4 render target texture and are read back from it. The back buffer
        // is kept so that TearDown can bind it again.
        ASSERT_EQ(device_->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target_,
                                         nullptr),
                  D3D_OK);
        target_->GetSurfaceLevel(0, &surface_);
        device_->GetRenderTarget(0, &backBuffer_);
        device_->SetRenderTarget(0, surface_);
    }

    void TearDown() override
    {
        // Nothing was created when SetUp skipped.
        if (!device_)
            return;
        device_->SetRenderTarget(0, backBuffer_);
        // Both stages are unbound before the textures from solid() are released, so no stage still
        // refers to a released texture.
        for (int stage = 0; stage < 2; ++stage)
            device_->SetTexture(static_cast<DWORD>(stage), nullptr);
        backBuffer_->Release();
        surface_->Release();
        target_->Release();
        for (IDirect3DTexture9* texture : textures_)
            texture->Release();
    }

    // A 2 x 2 texture of one colour. It is kept in textures_ and released in TearDown.
    IDirect3DTexture9* solid(std::uint32_t color)
    {
        IDirect3DTexture9* texture = nullptr;
        device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        fillTexture(texture, 0, color);
        textures_.push_back(texture);
        return texture;
    }

    // Clears the target to `below`, draws one full quad of `color` and reads
    // the middle pixel.
    std::uint32_t drawOver(std::uint32_t below, std::uint32_t color)
    {
        // Only the colour target is cleared; the depth and stencil arguments are unused with
        // D3DCLEAR_TARGET alone.
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, below, 1.0f, 0);
        drawClipQuad(-1.0f, -1.0f, 1.0f, 1.0f, color);
        return readPixels(target_).at(5);
    }

    void stage(DWORD s, D3DTEXTURESTAGESTATETYPE state, DWORD value) { device_->SetTextureStageState(s, state, value); }

    HeadlessGlDevice gl_{8, 8};
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DTexture9* target_ = nullptr;
    IDirect3DSurface9* surface_ = nullptr;
    IDirect3DSurface9* backBuffer_ = nullptr;
    std::vector<IDirect3DTexture9*> textures_;
};

TEST_F(FixedFunctionTest, TextureStagesCombineTheirArguments)
{
    // The stage 0 texel, the diffuse vertex colour and the stage 1 texel. The last is grey 0x80,
    // about half, so modulating with it roughly halves each colour channel.
    const std::uint32_t texel = 0xC020A060;
    const std::uint32_t diffuse = 0x80FF8040;
    const std::uint32_t second = 0xFF808080;
    // Channel-wise product, as D3DTOP_MODULATE computes it. For example, alpha 0xC0 * 0x80 gives
    // 0.753 * 0.502 = 0.378, which packs as 0x60.
    auto modulate = [](std::uint32_t a, std::uint32_t b) {
        return pack(channel(a, 24) * channel(b, 24), channel(a, 16) * channel(b, 16), channel(a, 8) * channel(b, 8),
                     channel(a, 0) * channel(b, 0));
    };
    // Each case sets stage states on top of the baseline made in the loop below and names the
    // pixel it expects.
    const struct {
        const char* name;
        std::function<void()> setUp;
        std::uint32_t expected;
    } cases[] = {
        {"colour only", [&] { setTextureMode(TextureMode::COLOR_ONLY, 0); }, 0xC0FF8040},
        {"texture only", [&] { setTextureMode(TextureMode::TEXTURE_ONLY, 0); }, texel},
        {"modulate", [&] { setTextureMode(TextureMode::MODULATE, 0); }, modulate(texel, diffuse)},
        {"stage 0 disabled passes the diffuse colour",
         [&] { stage(0, D3DTSS_COLOROP, D3DTOP_DISABLE); }, diffuse},
        {"alpha from the diffuse colour",
         [&] {
             setTextureMode(TextureMode::TEXTURE_ONLY, 0);
             stage(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
         },
         (diffuse & 0xFF000000) | (texel & 0x00FFFFFF)},
        {"complemented texture",
         [&] {
             setTextureMode(TextureMode::TEXTURE_ONLY, 0);
             // D3DTA_COMPLEMENT gives 1 - texel per channel, so 0x20A060 becomes 0xDF5F9F. Alpha
             // 0xC0 still comes from the texture.
             stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT);
         },
         0xC0DF5F9F},
        {"texture factor",
         [&] {
             // SELECTARG2 with TFACTOR takes the colour 0x336699 from the render state. Alpha
             // keeps the texture's 0xC0 from the baseline.
             device_->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF336699);
             stage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
             stage(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
         },
         0xC0336699},
        {"add", [&] {
             // Computes texel + diffuse per channel, saturated. 0x20 + 0xFF and 0xA0 + 0x80 clamp
             // to 0xFF, and 0x60 + 0x40 = 0xA0, giving 0xC0FFFFA0.
             stage(0, D3DTSS_COLOROP, D3DTOP_ADD);
             stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
         },
         0xC0FFFFA0},
        {"stage 1 modulates the current colour with its texture",
         [&] {
             setTextureMode(TextureMode::MODULATE, 0);
             stage(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
             stage(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
             stage(1, D3DTSS_COLORARG2, D3DTA_TEXTURE);
             // Stage 1 reads coordinate set 0 like stage 0. Its alpha op stays disabled from the
             // baseline, so alpha is stage 0's product while the colour is multiplied again by the
             // grey texel.
             stage(1, D3DTSS_TEXCOORDINDEX, 0);
         },
         (modulate(texel, diffuse) & 0xFF000000) | (modulate(modulate(texel, diffuse), second) & 0x00FFFFFF)},
        {"stage 1 selecting the current colour, its alpha disabled",
         [&] {
             setTextureMode(TextureMode::MODULATE, 0);
             stage(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
             stage(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
             // Stage 1 passes CURRENT through for colour and has alpha disabled, so the result
             // equals stage 0's modulate alone.
             stage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
         },
         modulate(texel, diffuse)},
    };
    for (const auto& c : cases) {
        resetRenderStates();
        // The baseline: stage 0 modulates texture and diffuse colour and takes alpha from the
        // texture, stage 1 is disabled, and each stage uses its own coordinate set.
        for (DWORD s = 0; s < 2; ++s) {
            stage(s, D3DTSS_COLOROP, s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE);
            stage(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            stage(s, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            stage(s, D3DTSS_ALPHAOP, s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE);
            stage(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            stage(s, D3DTSS_TEXCOORDINDEX, s);
        }
        resetRenderStateCache(); // the stages were set behind the cache's back
        device_->SetTexture(0, solid(texel));
        device_->SetTexture(1, solid(second));
        // The case runs after the baseline and the texture bindings, so it only overrides what it
        // needs.
        c.setUp();
        // The target is cleared to transparent black, so with blending off the pixel is simply the
        // stage output.
        const std::uint32_t pixel = drawOver(0x00000000, diffuse);
        EXPECT_TRUE(colorsNear(pixel, c.expected)) << c.name << ": " << hexColor(pixel) << " expected "
                                                   << hexColor(c.expected);
    }
}

TEST_F(FixedFunctionTest, EveryBlendModeOfTheTable)
{
    const std::uint32_t below = 0xFF4080C0;
    const std::uint32_t source = 0x80C08040;
    // The source alpha 0x80, about 0.502, which the modes whose factors involve source alpha use.
    const float sa = channel(source, 24);
    using Formula = std::function<float(float s, float d)>;
    // Each formula applies the source and destination factors that setBlendMode issues for the
    // mode to one channel. For example, ALPHA on red with 0xC0 over 0x40 gives 0.753 * 0.502 +
    // 0.251 * 0.498 = 0.503, which packs as 0x80.
    const struct {
        int mode;
        Formula blend;
    } cases[] = {
        {BlendMode::DISABLED, [](float s, float) { return s; }},
        {BlendMode::ALPHA, [&](float s, float d) { return s * sa + d * (1 - sa); }},
        {BlendMode::ALPHA2, [&](float s, float d) { return s * s + d * sa; }},
        {BlendMode::ADDITIVE, [](float s, float d) { return s + d; }},
        {BlendMode::SUBTRACTIVE, [](float s, float d) { return d * (1 - s); }},
        {BlendMode::SCREEN, [](float s, float d) { return s * s + d * (1 - s); }},
        {BlendMode::MULTIPLY, [](float s, float d) { return s * (1 - s) + d * s; }},
        {BlendMode::SPECIAL, [&](float s, float d) { return s * (1 - s) + d * (1 - sa); }},
    };
    for (const auto& c : cases) {
        resetRenderStates();
        // Colour and alpha both come from the diffuse vertex colour, so the source is exactly
        // 0x80C08040 and its alpha drives the blend.
        setTextureMode(TextureMode::COLOR_ONLY, 0);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        setBlendMode(c.mode);
        // Alpha is masked off because only the colour channels are compared. pack(0, ...) gives
        // the expected value the same zero alpha.
        const std::uint32_t pixel = drawOver(below, source) & 0x00FFFFFF;
        const std::uint32_t expected =
            pack(0, c.blend(channel(source, 16), channel(below, 16)), c.blend(channel(source, 8), channel(below, 8)),
                 c.blend(channel(source, 0), channel(below, 0)));
        EXPECT_TRUE(colorsNear(pixel, expected)) << "mode " << c.mode << ": " << hexColor(pixel) << " expected "
                                                 << hexColor(expected);
    }
}

TEST_F(FixedFunctionTest, AlphaTestDiscardsFailingPixels)
{
    setTextureMode(TextureMode::COLOR_ONLY, 0);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    // GREATER against 0x80 fails for alpha exactly 0x80, so that draw leaves the cleared black.
    // Alpha 0x81 passes and is written as drawn.
    device_->SetRenderState(D3DRS_ALPHAREF, 0x80);
    EXPECT_EQ(hexColor(drawOver(0xFF000000, 0x80FFFFFF)), hexColor(0xFF000000));
    EXPECT_EQ(hexColor(drawOver(0xFF000000, 0x81FFFFFF)), hexColor(0x81FFFFFF));
    // With the alpha test off, even alpha 0x10 is written.
    device_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    EXPECT_EQ(hexColor(drawOver(0xFF000000, 0x10FFFFFF)), hexColor(0x10FFFFFF));
}

TEST_F(FixedFunctionTest, TheStateCacheMatchesOpenGlAfterwards)
{
    // Changes blending, culling, scissor and a texture binding through the device, then mixes a
    // draw with a StretchRect copy from the back buffer into the target.
    setBlendMode(BlendMode::SPECIAL);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    device_->SetTexture(0, solid(0xFFFFFFFF));
    drawOver(0xFF000000, 0xFFFFFFFF);
    IDirect3DSurface9* other = nullptr;
    target_->GetSurfaceLevel(0, &other);
    device_->StretchRect(backBuffer_, nullptr, other, nullptr, D3DTEXF_LINEAR);
    other->Release();
    GlBackend* backend = deviceImpl(device_)->backend();
    ASSERT_NE(backend, nullptr);
    // verifyState compares the backend's cached state with OpenGL. The expected result is an empty
    // string, meaning they agree.
    EXPECT_EQ(backend->verifyState(), "");
}

} // namespace
