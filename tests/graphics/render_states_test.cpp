// The cached render-state setters, observed through the device call log.
#include "corvel/directx/render_states.h"
#include "corvel/directx/vorn_texture.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace corvel::directx;
using tavlin::test::RecordOnlyDevice;
using Lines = std::vector<std::string>;

namespace {

class RenderStatesTest : public ::testing::Test {
protected:
    // Clears the state cache so that no test starts with values cached by an earlier one.
    void SetUp() override { resetRenderStateCache(); }
    RecordOnlyDevice device_;
};

TEST_F(RenderStatesTest, EachBlendModeSetsItsFactorsInOrder)
{
    // The expected device calls per mode. Each of modes 0 to 7 first sets ALPHABLENDENABLE, and
    // modes 1 to 7 then set the source and destination factors in that order. Modes 8 and 42 issue
    // nothing.
    const struct {
        int mode;
        Lines lines;
    } cases[] = {
        {BlendMode::DISABLED, {"SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE)"}},
        {BlendMode::ALPHA, {"SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)", "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA)",
                            "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA)"}},
        {BlendMode::ALPHA2, {"SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)", "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR)",
                             "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_BOTHINVSRCALPHA)"}},
        {BlendMode::ADDITIVE, {"SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)", "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE)",
                               "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE)"}},
        {BlendMode::SUBTRACTIVE, {"SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)", "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO)",
                                  "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR)"}},
        {BlendMode::SCREEN, {"SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)", "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR)",
                             "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR)"}},
        {BlendMode::MULTIPLY, {"SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)", "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVSRCCOLOR)",
                               "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR)"}},
        {BlendMode::SPECIAL, {"SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)", "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVSRCCOLOR)",
                              "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_BOTHSRCALPHA)"}},
        {8, {}},
        {42, {}},
    };
    for (const auto& c : cases) {
        // The cache is reset for each case so that every mode is issued in full and not skipped as
        // already current.
        resetRenderStateCache();
        device_.log().clear();
        setBlendMode(c.mode);
        EXPECT_EQ(device_.log().lines(), c.lines) << "mode " << c.mode;
    }
}

TEST_F(RenderStatesTest, RepeatedBlendModeIsIssuedOnce)
{
    setBlendMode(BlendMode::ADDITIVE);
    setBlendMode(BlendMode::ADDITIVE);
    // Three calls come from the first ADDITIVE and none from the repeat.
    EXPECT_EQ(device_.log().count(D3DCallKind::SetRenderState), 3u);

    // A value above 7 becomes current without setting anything; the next
    // real mode applies again.
    device_.log().clear();
    setBlendMode(9);
    setBlendMode(9);
    setBlendMode(BlendMode::ADDITIVE);
    // Mode 9 twice issues nothing, but ADDITIVE after it issues its three calls again because 9
    // had replaced ADDITIVE as current.
    EXPECT_EQ(device_.log().count(D3DCallKind::SetRenderState), 3u);
}

TEST_F(RenderStatesTest, ResetIssuesDefaultsAndRefreshesTheCaches)
{
    // Makes DISABLED current beforehand, so the test shows that reset issues it again anyway.
    setBlendMode(BlendMode::DISABLED);
    device_.log().clear();
    resetRenderStates();
    // The defaults in issue order: blending off, stage 0 modulating texture with diffuse for both
    // colour and alpha, no texture on stage 0, then the world, view and projection transforms.
    const Lines expected = {
        "SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE)",
        "SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE)",
        "SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE)",
        "SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE)",
        "SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE)",
        "SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE)",
        "SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE)",
        "SetTexture(0, null)",
        "SetTransform(D3DTS_WORLD)",
        "SetTransform(D3DTS_VIEW)",
        "SetTransform(D3DTS_PROJECTION)",
    };
    EXPECT_EQ(device_.log().lines(), expected);

    device_.log().clear();
    // Both values match what reset just issued, so the cache skips them. MODULATE on stage 1 is
    // skipped too, because the texture mode cache is not per stage.
    setBlendMode(BlendMode::DISABLED);
    setTextureMode(TextureMode::MODULATE, 1);
    EXPECT_EQ(device_.log().size(), 0u);
}

TEST_F(RenderStatesTest, OneTextureModeServesAllStages)
{
    setTextureMode(TextureMode::TEXTURE_ONLY, 0);
    // Stage 1 issues nothing because TEXTURE_ONLY is already the current mode, even though it was
    // set for stage 0.
    setTextureMode(TextureMode::TEXTURE_ONLY, 1);
    const Lines expected = {
        "SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1)",
        "SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE)",
    };
    EXPECT_EQ(device_.log().lines(), expected);

    device_.log().clear();
    // A different mode issues its two calls for the given stage, here 2.
    setTextureMode(TextureMode::COLOR_ONLY, 2);
    const Lines colorOnly = {
        "SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_SELECTARG1)",
        "SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_DIFFUSE)",
    };
    EXPECT_EQ(device_.log().lines(), colorOnly);
}

TEST_F(RenderStatesTest, TexturesAreCachedPerStageAndForgottenWhenDestroyed)
{
    IDirect3DTexture9* created = nullptr;
    ASSERT_EQ(device_.device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &created, nullptr), D3D_OK);
    std::optional<VornTexture> texture;
    texture.emplace();
    texture->setTexture(created);

    // Stage 0 issues once for the repeated texture. Stage 1 issues once for the texture and once
    // for null, and the second null is skipped.
    setTexture(&*texture, 0);
    setTexture(&*texture, 0);
    setTexture(&*texture, 1);
    setTexture(nullptr, 1);
    setTexture(nullptr, 1);
    const Lines expected = {"SetTexture(0, texture)", "SetTexture(1, texture)", "SetTexture(1, null)"};
    EXPECT_EQ(device_.log().lines(), expected);

    // A new texture in the same storage is a different texture.
    texture.reset();
    texture.emplace();
    device_.log().clear();
    setTexture(&*texture, 0);
    // One SetTexture call, even though the new texture has no Direct3D texture set.
    EXPECT_EQ(device_.log().count(D3DCallKind::SetTexture), 1u);
}

TEST_F(RenderStatesTest, TransformsKeepACopyAndNullMeansIdentity)
{
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 2.0f, 3.0f, 4.0f);
    setTransform(TransformKind::VIEW, &scale);
    setTransform(TransformKind::PROJECTION, nullptr);
    // Kind 7 is out of range and sets nothing, so the device sees only two SetTransform calls.
    setTransform(7, &scale);

    D3DXMATRIX kept;
    getTransform(&kept, TransformKind::VIEW);
    EXPECT_EQ(kept, scale);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The null projection was kept as identity.
    getTransform(&kept, TransformKind::PROJECTION);
    EXPECT_EQ(kept, identity);

    D3DMATRIX onDevice;
    // The view matrix also reached the device.
    device_.device()->GetTransform(D3DTS_VIEW, &onDevice);
    EXPECT_EQ(onDevice, scale);
    EXPECT_EQ(device_.log().count(D3DCallKind::SetTransform), 2u);
}

TEST_F(RenderStatesTest, ClearFlagsTranslateToClearBits)
{
    // The flag bits, as these cases show: 1 clears colour, 2 depth and 4 stencil. A value of 0
    // still clears the colour target.
    const struct {
        int flags;
        DWORD clear;
    } cases[] = {
        {0, D3DCLEAR_TARGET},
        {1, D3DCLEAR_TARGET},
        {2, D3DCLEAR_ZBUFFER},
        {6, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL},
        {7, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL},
    };
    for (const auto& c : cases) {
        device_.log().clear();
        clearWithColor(0xFF102030, c.flags);
        const auto clears = device_.log().ofKind(D3DCallKind::Clear);
        ASSERT_EQ(clears.size(), 1u);
        // Field a of the logged Clear holds the clear flags and field b the colour.
        EXPECT_EQ(clears[0].a, c.clear) << "flags " << c.flags;
        EXPECT_EQ(clears[0].b, 0xFF102030u);
    }
}

} // namespace
