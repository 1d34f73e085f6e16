// The sky and the plane sprite on an OpenGL device, read back: the sky's
// brightness and contrast, its drifting clouds, the opening frame covering
// the whole target, and planes darkening what is below them by g_blend.
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "demo/camera/camera_path.h"
#include "demo/demo_clock.h"
#include "demo/parts/demo_part_planes.h"
#include "demo/parts/plane_quad.h"
#include "demo/parts/sky_sphere.h"
#include "demo/timeline.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace corvel::directx;
using namespace tavlin::test;

namespace {

constexpr int kSize = 16;
constexpr std::uint32_t kMagenta = 0xFFFF00FFu;

int channel(std::uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

class SkyAndPlanesRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!gl.ok())
            GTEST_SKIP() << gl.reason();
    }

    // The camera at the origin looking along +z (tilted by `lookY`).
    static void lookFromOrigin(float lookY)
    {
        const D3DXVECTOR3 eye(0, 0, 0);
        const D3DXVECTOR3 at(0, lookY, 1);
        const D3DXVECTOR3 up(0, 1, 0);
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        setTransform(TransformKind::VIEW, &view);
        D3DXMATRIX projection;
        D3DXMatrixPerspectiveFovLH(&projection, 1.57f, 1.0f, 0.1f, 2500.0f);
        setTransform(TransformKind::PROJECTION, &projection);
    }

    std::vector<std::uint32_t> drawSky(SkySphere& sky)
    {
        beginFrame();
        clearTarget(kMagenta, 0);
        resetRenderStates();
        lookFromOrigin(0.0f);
        sky.draw();
        presentFrame();
        return readBackBuffer(gl.device());
    }

    HeadlessGlDevice gl{kSize, kSize};
};

TEST_F(SkyAndPlanesRender, SkyBrightnessAndContrastAreUsable)
{
    SkySphere sky;
    // Without contrast the sky is one grey, 0.5 + brightness.
    struct Case {
        float brightness;
        int grey;
    };
    for (const Case c : {Case{0.0f, 128}, Case{0.25f, 191}, Case{-0.25f, 64}}) {
        sky.contrast = 0.0f;
        sky.brightness = c.brightness;
        for (const std::uint32_t pixel : drawSky(sky))
            ASSERT_TRUE(colorsNear(pixel, 0xFF000000u | 0x010101u * static_cast<std::uint32_t>(c.grey), 2))
                << "brightness " << c.brightness << ": " << hexColor(pixel);
    }

    // Brightness lifts every channel of the ordinary sky by the same amount.
    sky.contrast = 1.0f;
    sky.brightness = 0.0f;
    const std::vector<std::uint32_t> plain = drawSky(sky);
    sky.brightness = 0.1f;
    const std::vector<std::uint32_t> lifted = drawSky(sky);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_NE(plain[i], kMagenta) << "the sky covers the whole view";
        for (const int shift : {0, 8, 16}) {
            if (channel(plain[i], shift) < 220) {
                ASSERT_NEAR(channel(lifted[i], shift) - channel(plain[i], shift), 26, 2) << i;
            }
        }
    }
}

TEST_F(SkyAndPlanesRender, CloudsDriftWithFrameTime)
{
    SkySphere sky;
    DemoClock clock;
    clock.smoothedDeltaSeconds = 0.5;
    g_demoClock = &clock;
    const std::vector<std::uint32_t> before = drawSky(sky);
    EXPECT_FLOAT_EQ(sky.noiseOffsetY, 0.125f);
    const std::vector<std::uint32_t> after = drawSky(sky);
    clock.smoothedDeltaSeconds = 0.0;
    const std::vector<std::uint32_t> still = drawSky(sky);
    g_demoClock = nullptr;
    EXPECT_NE(before, after) << "the clouds moved";
    EXPECT_EQ(after, still) << "no frame time, no drift";
}

TEST_F(SkyAndPlanesRender, TheOpeningFrameIsSkyAllOver)
{
    // Without contrast the sky is one grey, 0.5 + brightness (191 here):
    // the sky must be that grey wherever no bomber is, and the bombers only
    // darken it.
    SkySphere sky;
    sky.contrast = 0.0f;
    sky.brightness = 0.25f;
    g_skySphere = &sky;
    {
        DemoPartPlanes part;
        for (const std::int64_t elapsed : {0, 13000, 20000, 23000}) {
            beginFrame();
            clearTarget(kMagenta, 0);
            part.elapsed = elapsed;
            part.render();
            presentFrame();
            int skyPixels = 0;
            for (const std::uint32_t pixel : readBackBuffer(gl.device())) {
                ASSERT_NE(pixel, kMagenta) << "at " << elapsed << " ms";
                const int grey = channel(pixel, 16);
                ASSERT_NEAR(channel(pixel, 8), grey, 2) << "at " << elapsed << " ms: " << hexColor(pixel);
                ASSERT_NEAR(channel(pixel, 0), grey, 2) << "at " << elapsed << " ms: " << hexColor(pixel);
                ASSERT_LE(grey, 193) << "at " << elapsed << " ms: " << hexColor(pixel);
                if (grey >= 189)
                    ++skyPixels;
            }
            // The bombers cover at most a sixth of the view (about 46 of 256
            // pixels at 20 s).
            EXPECT_GE(skyPixels, kSize * kSize * 3 / 4) << "at " << elapsed << " ms";
        }
    }
    g_skySphere = nullptr;
}

// The opening draws the sky with world y negated: its picture is the plain
// sky, seen by a camera tilted up as far as the opening's looks down,
// turned upside down.
TEST_F(SkyAndPlanesRender, TheOpeningShowsTheSkyMirroredInY)
{
    SkySphere sky;
    g_skySphere = &sky;
    std::vector<std::uint32_t> opening;
    {
        DemoPartPlanes part;
        beginFrame();
        clearTarget(kMagenta, 0);
        part.elapsed = 0;
        part.render();
        presentFrame();
        opening = readBackBuffer(gl.device());
    }
    g_skySphere = nullptr;

    beginFrame();
    clearTarget(kMagenta, 0);
    resetRenderStates();
    gl.device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const D3DXVECTOR3 eye(0, 0, 0);
    const D3DXVECTOR3 at(0, 0.2f, 1);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    setTransform(TransformKind::VIEW, &view);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, 1.57f, 0.8f, 0.1f, 2500.0f);
    setTransform(TransformKind::PROJECTION, &projection);
    sky.draw();
    presentFrame();
    const std::vector<std::uint32_t> plain = readBackBuffer(gl.device());

    int differing = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (!colorsNear(opening[y * kSize + x], plain[(kSize - 1 - y) * kSize + x], 6))
                ++differing;
    // The far bombers may darken a pixel or two.
    EXPECT_LE(differing, 4);
    EXPECT_NE(opening, plain) << "the sky is not symmetric about the horizon";
}

TEST_F(SkyAndPlanesRender, PlanesDarkenWhatIsBelowThemByTheirBlend)
{
    PlaneQuad planes;
    // The quad's x to clip x, its z to clip -y (nose up), so the sprite
    // fills the target with its image upright.
    D3DXMATRIX world(1, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0.5f, 1);
    auto drawWithBlend = [&](float blend) {
        beginFrame();
        clearTarget(0xFFFFFFFFu, 0);
        resetRenderStates();
        setTransform(TransformKind::WORLD, &world);
        planes.begin();
        gl.device()->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        gl.device()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        gl.device()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        planes.draw(blend);
        planes.end();
        presentFrame();
        return readBackBuffer(gl.device());
    };
    const std::vector<std::uint32_t> none = drawWithBlend(0.0f);
    const std::vector<std::uint32_t> half = drawWithBlend(0.5f);
    const std::vector<std::uint32_t> full = drawWithBlend(1.0f);

    for (const std::uint32_t pixel : none)
        ASSERT_EQ(pixel, 0xFFFFFFFFu) << "blend 0 leaves the target as it was";
    int darkest = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const int fullDark = 255 - channel(full[i], 16);
        const int halfDark = 255 - channel(half[i], 16);
        ASSERT_NEAR(halfDark * 2, fullDark, 4) << "pixel " << i;
        EXPECT_EQ(channel(full[i], 16), channel(full[i], 0)) << "darkening keeps the colour below";
        darkest = std::max(darkest, fullDark);
    }
    EXPECT_GT(darkest, 150) << "the bomber's body is nearly opaque";
    EXPECT_EQ(full[0], 0xFFFFFFFFu) << "around the bomber nothing changes";
}

} // namespace
