// The opening scene: its camera's tint over time, the sky's look and the
// paint parameters it takes from the "intro" block, reloads reaching it only
// while it is on stage, and its registration ending with it.
#include "app/parameter_file.h"
#include "corvel/directx/exception.h"
#include "corvel/directx/render_states.h"
#include "demo/camera/camera_path.h"
#include "demo/camera/free_camera.h"
#include "demo/paint_parameters.h"
#include "demo/parts/demo_part_planes.h"
#include "demo/parts/plane_quad.h"
#include "demo/parts/sky_sphere.h"
#include "support/graphics_device.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

using namespace tavlin::test;

namespace {

// The six paint globals gathered in one value, in the order the parameter blocks list their tags,
// so a whole set can be written, read back and compared at once.
struct PaintValues {
    float saturation;
    float brightness;
    float colorFactor;
    float bumpFactor;
    float blurContrast;
    float blurFactor;
};

PaintValues currentPaintValues()
{
    // The brace order must match the field order of PaintValues, since aggregate initialisation
    // assigns by position; swapping two globals here would pair each with the wrong expectation.
    return {g_paintColorSaturation, g_paintBrightness, g_paintColorFactor,
            g_bumpColorFactor,      g_blurContrast,      g_blurFactor};
}

void expectPaintValues(const PaintValues& expected)
{
    const PaintValues v = currentPaintValues();
    // Each field gets its own non-fatal EXPECT_FLOAT_EQ, so one wrong value does not hide the
    // others; the tight float comparison holds because every value used here is exact in binary.
    EXPECT_FLOAT_EQ(v.saturation, expected.saturation);
    EXPECT_FLOAT_EQ(v.brightness, expected.brightness);
    EXPECT_FLOAT_EQ(v.colorFactor, expected.colorFactor);
    EXPECT_FLOAT_EQ(v.bumpFactor, expected.bumpFactor);
    EXPECT_FLOAT_EQ(v.blurContrast, expected.blurContrast);
    EXPECT_FLOAT_EQ(v.blurFactor, expected.blurFactor);
}

std::string block(const std::string& name, float contrast, float brightness, const PaintValues& p)
{
    // Default stream formatting keeps six significant digits, enough for every constant here:
    // block("intro", 1.5f, 0.25f, kFirst) yields
    // "<intro><cont>1.5</cont><bri>0.25</bri><g_paintColorSaturation>1.25</g_paintColorSaturation>...",
    // with cont and bri first and then the six paint tags.
    std::ostringstream out;
    out << "<" << name << "><cont>" << contrast << "</cont><bri>" << brightness << "</bri>"
        << "<g_paintColorSaturation>" << p.saturation << "</g_paintColorSaturation>"
        << "<g_paintBrightness>" << p.brightness << "</g_paintBrightness>"
        << "<g_paintColorFactor>" << p.colorFactor << "</g_paintColorFactor>"
        << "<g_bumpColorFactor>" << p.bumpFactor << "</g_bumpColorFactor>"
        << "<g_blurContrast>" << p.blurContrast << "</g_blurContrast>"
        << "<g_blurFactor>" << p.blurFactor << "</g_blurFactor></" << name << ">";
    return out.str();
}

// kFirst and kSecond differ in every field, so a reload that skipped any one tag would show; all
// values are sums of powers of two and survive the round trip through text unchanged.
constexpr PaintValues kFirst = {1.25f, 0.75f, 1.5f, 0.5f, 1.125f, 0.25f};
constexpr PaintValues kSecond = {2.5f, 1.5f, 3.0f, 0.125f, 0.5f, 0.0625f};
// None of the parameter blocks here contains these values, so finding them after a reload proves
// that the reload did not touch the globals.
constexpr PaintValues kElsewhere = {9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f};

// A record-only device, the sky, a parameter file with an "intro" block
// and the part, wired as the demo object wires them.
class PlanesPart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file exists and is loaded before g_parameterFile is set and before the part is made,
        // so the part sees a loaded file from its constructor on; the part registers one listener
        // when it is constructed.
        writeParameters(block("intro", 1.5f, 0.25f, kFirst));
        parameters.setFileName(dir.path("parts.xml"));
        parameters.load();
        g_parameterFile = &parameters;
        sky = std::make_unique<SkySphere>();
        g_skySphere = sky.get();
        part = std::make_unique<DemoPartPlanes>();
    }

    void TearDown() override
    {
        // The part is destroyed first, while the globals still point at live objects, and only
        // then are the globals cleared, so the next test starts without dangling pointers.
        part.reset();
        g_skySphere = nullptr;
        g_parameterFile = nullptr;
    }

    // Writes the file only; each test must call parameters.load() afterwards for a change to take
    // effect.
    void writeParameters(const std::string& blocks) { dir.write("parts.xml", "<parts>" + blocks + "</parts>"); }

    // What the composition sees after a frame at `elapsed` ms into the part.
    const CameraWaypoint& renderAt(std::int64_t elapsed)
    {
        // Setting elapsed directly lets a test sample any time in any order without running a
        // clock; the returned reference is whatever waypoint render() published in
        // currentWaypoint.
        part->elapsed = elapsed;
        part->render();
        EXPECT_NE(currentWaypoint, nullptr);
        return *currentWaypoint;
    }

    RecordOnlyDevice device;
    ScratchDir dir;
    ParameterFile parameters;
    std::unique_ptr<SkySphere> sky;
    std::unique_ptr<DemoPartPlanes> part;
};

TEST_F(PlanesPart, CameraTintFadesInFromBlackAndOutAgain)
{
    part->activate(0);
    struct Case {
        std::int64_t elapsed;
        D3DCOLOR color;
        D3DCOLOR extraColor;
    };
    // Colours are packed ARGB, and halfway values truncate: at 4500 of the 9000 ms fade in, 255 x
    // 0.5 = 127.5 gives 0x7F in every channel; 25100 ms is 1100 of the 2200 ms from 24000 to
    // 26200, so it is likewise 0x7F. The extra colour's alpha and RGB rise separately, reaching
    // 0x7F and 0x3F at 11 s.
    const Case cases[] = {
        {0, 0x00000000u, 0},              // black at the start
        {4500, 0x7F7F7F7Fu, 0},           // halfway through the fade in
        {9000, 0xFFFFFFFFu, 0},           // white-backed
        {11000, 0xFFFFFFFFu, 0x7F3F3F3Fu}, // grey flash building up
        {13000, 0xFFFFFFFFu, 0xFF7F7F7Fu}, // at its height
        {18000, 0xFFFFFFFFu, 0},
        {24000, 0xFFFFFFFFu, 0},          // the fade out begins
        {25100, 0x7F7F7F7Fu, 0},
        {26200, 0x00000000u, 0},          // black by 26.2 s
    };
    for (const Case& c : cases) {
        const CameraWaypoint& camera = renderAt(c.elapsed);
        EXPECT_EQ(camera.color, c.color) << "at " << c.elapsed << " ms";
        EXPECT_EQ(camera.extraColor, c.extraColor) << "at " << c.elapsed << " ms";
    }

    // From 24 s the picture only darkens.
    int previous = 256;
    // Twenty-three frames, one every 100 ms up to and including 26200. previous starts at 256,
    // above any channel value, so the first sample always passes, and the last sample must be 0 to
    // match the black end.
    for (std::int64_t t = 24000; t <= 26200; t += 100) {
        // Red is bits 16 to 23 of the ARGB word.
        const int red = static_cast<int>((renderAt(t).color >> 16) & 0xFF);
        EXPECT_LE(red, previous) << "at " << t << " ms";
        previous = red;
    }
    EXPECT_EQ(previous, 0);
}

TEST_F(PlanesPart, ActivationRewindsTheCameraAndPublishesTheEditCamera)
{
    part->activate(0);
    EXPECT_EQ(editCamera, &part->editCamera());
    // Activation leaves the edit camera's tint fully white, whatever the path's first waypoint
    // shows.
    EXPECT_EQ(part->editCamera().color, 0xFFFFFFFFu);
    // Twenty seconds moves the path to segment 4. Deactivating and activating again must put the
    // segment and time offset back to 0, and the black colour at 0 ms confirms this through an
    // actual render.
    renderAt(20000);
    EXPECT_EQ(part->cameraPath().segment, 4);
    part->deactivate();
    part->activate(0);
    EXPECT_EQ(part->cameraPath().segment, 0);
    EXPECT_EQ(part->cameraPath().timeOffset, 0.0);
    EXPECT_EQ(renderAt(0).color, 0x00000000u) << "a second activation starts from waypoint 1";
}

TEST_F(PlanesPart, ActivationSetsTheSkyAndThePaintParametersFromTheIntroBlock)
{
    // Preset to 1.0 so that the 1.1 seen afterwards can only have come from activation.
    sky->uFix = 1.0f;
    part->activate(0);
    EXPECT_FLOAT_EQ(sky->uFix, 1.1f);
    EXPECT_FLOAT_EQ(sky->contrast, 1.5f);
    EXPECT_FLOAT_EQ(sky->brightness, 0.25f);
    expectPaintValues(kFirst);
}

TEST_F(PlanesPart, ActivationWithoutAnIntroBlockSaysWhichNodeIsMissing)
{
    // The same content under another name, so only the missing "intro" node can cause the error;
    // the message is the file path, " : Node not found: " and the node name.
    writeParameters(block("bombs", 1.0f, 0.0f, kFirst));
    parameters.load();
    try {
        part->activate(0);
        ADD_FAILURE() << "no exception";
    } catch (const corvel::Exception& error) {
        EXPECT_EQ(std::string(error.what()), dir.path("parts.xml") + " : Node not found: intro");
    }
}

TEST_F(PlanesPart, ReloadsReachThePaintParametersOnlyWhileThePartIsOnStage)
{
    part->activate(0);
    // The paint globals take the kSecond values straight after load(), with no new activation, so
    // the part's listener applies reloads at once; the sky keeps the contrast and brightness it
    // got at activation.
    writeParameters(block("intro", 0.5f, 0.5f, kSecond));
    parameters.load();
    expectPaintValues(kSecond);
    EXPECT_FLOAT_EQ(sky->contrast, 1.5f) << "the sky is not re-read on reload";
    EXPECT_FLOAT_EQ(sky->brightness, 0.25f);

    part->deactivate();
    // Another part on stage has set its own values.
    g_paintColorSaturation = kElsewhere.saturation;
    g_paintBrightness = kElsewhere.brightness;
    g_paintColorFactor = kElsewhere.colorFactor;
    g_bumpColorFactor = kElsewhere.bumpFactor;
    g_blurContrast = kElsewhere.blurContrast;
    g_blurFactor = kElsewhere.blurFactor;
    writeParameters(block("intro", 0.5f, 0.5f, kFirst));
    parameters.load();
    expectPaintValues(kElsewhere);
}

TEST_F(PlanesPart, ADestroyedPartIsNoLongerReachable)
{
    // The part registers its listener and publishes its quad when it is constructed, before any
    // activation.
    EXPECT_EQ(parameters.listenerCount(), 1u);
    EXPECT_EQ(g_planeQuad, &part->planeQuad());
    part->activate(0);
    renderAt(1000);
    // Destroying the part must undo all four publications; the load() that follows would call into
    // freed memory if the listener were still registered.
    part.reset();
    EXPECT_EQ(parameters.listenerCount(), 0u);
    EXPECT_EQ(g_planeQuad, nullptr);
    EXPECT_EQ(editCamera, nullptr);
    EXPECT_EQ(currentWaypoint, nullptr);
    parameters.load(); // must not reach the destroyed part
}

// One frame on the recording device: the sky first with the mirrored view,
// then six planes darkening what is below them.
TEST_F(PlanesPart, AFrameDrawsTheSkyThenSixPlanesThatDarkenTheTarget)
{
    part->activate(0);
    // Cleared after activation, so only the calls of one frame are inspected.
    device.log().clear();
    renderAt(0);
    const auto& calls = device.log().calls();

    const void* planeEffect = part->planeQuad().effect().effect();
    const void* skyEffect = sky->effect().effect();
    std::vector<const void*> begun;
    int skyDraws = 0;
    int planeDraws = 0;
    bool darkening = false;
    bool inPlanes = false;
    // Starts non-zero, so a plane draw before any ZENABLE state is set fails the check below;
    // darkening and inPlanes likewise reflect only the most recent matching call.
    DWORD zEnable = 1;
    for (const D3DCall& call : calls) {
        switch (call.kind) {
        // Only the sky's effect may set a technique during the frame.
        case D3DCallKind::EffectSetTechnique:
            EXPECT_EQ(call.object, skyEffect);
            EXPECT_STREQ(call.name, "SkyWithClouds");
            break;
        case D3DCallKind::EffectBegin:
            begun.push_back(call.object);
            inPlanes = call.object == planeEffect;
            break;
        case D3DCallKind::SetRenderState:
            if (call.a == D3DRS_DESTBLEND)
                darkening = call.b == D3DBLEND_INVSRCALPHA;
            if (call.a == D3DRS_ZENABLE)
                zEnable = call.b;
            break;
        // Indexed draws belong to the sky's mesh; the planes draw plain triangle strips of two
        // triangles, one quad each.
        case D3DCallKind::DrawIndexedPrimitive:
            EXPECT_FALSE(inPlanes);
            ++skyDraws;
            break;
        case D3DCallKind::DrawPrimitive:
            EXPECT_TRUE(inPlanes);
            EXPECT_TRUE(darkening) << "planes draw with blend Zero / InvSrcAlpha";
            EXPECT_EQ(zEnable, 0u);
            EXPECT_EQ(call.a, static_cast<DWORD>(D3DPT_TRIANGLESTRIP));
            EXPECT_EQ(call.c, 2u);
            ++planeDraws;
            break;
        default:
            break;
        }
    }
    // Exactly two effects begin, sky first, so the planes blend over a finished sky.
    EXPECT_EQ(begun, (std::vector<const void*>{skyEffect, planeEffect}));
    EXPECT_GE(skyDraws, 1);
    EXPECT_EQ(planeDraws, 6);

    // The last plane is the right wing of the main formation: at 0 ms the
    // formation is at (0, 4, -45), so the wing sits at
    // 4 x ((0 + 1.5) x 1.3, -4 - 0.7 x 1.5, 0.8 x 1.5 + 45).
    D3DXMATRIX world;
    corvel::directx::getTransform(&world, corvel::directx::TransformKind::WORLD);
    // The world transform left behind by the last plane: 4 x 1.95 = 7.8, 4 x -5.05 = -20.2 and 4 x
    // 46.2 = 184.8; z has a looser tolerance because float spacing near 185 is coarser.
    EXPECT_NEAR(world.m[3][0], 7.8f, 1e-4f);
    EXPECT_NEAR(world.m[3][1], -20.2f, 1e-4f);
    EXPECT_NEAR(world.m[3][2], 184.8f, 1e-3f);
    EXPECT_FLOAT_EQ(world.m[0][0], 4.0f);
    // The quad must be out of its drawing state once the frame ends.
    EXPECT_FALSE(part->planeQuad().drawing());
}

} // namespace
