// The formation seen from above: its heading from the camera's motion,
// shadows flat on the map, the fade in and out on the camera's tint, the
// camera tool's camera while paused, the "top" block, and one frame's
// draws (map, six planes, clouds).
#include "app/parameter_file.h"
#include "corvel/directx/exception.h"
#include "demo/camera/camera_path.h"
#include "demo/camera/free_camera.h"
#include "demo/paint_parameters.h"
#include "demo/parts/demo_part_planes_top.h"
#include "demo/parts/plane_quad.h"
#include "demo/timeline.h"
#include "demo/timing_inputs.h"
#include "support/graphics_device.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace tavlin::test;

namespace {

// Added to every heading after the wrap to [0, 360), so each expected value below is whole compass
// degrees plus this amount.
constexpr float kOffset = 0.39269909262657166f;

TEST(FormationHeading, IsTheCompassAngleOfTheMovePlusNinetyWrappedAndOffset)
{
    struct Case {
        Vector3 delta;
        float heading;
    };
    // Only x and z count: the angle is measured in the map plane, and a zero move gives 0 rather
    // than keeping the previous heading. For example, (1, 0, -1) lies halfway between +x (90) and
    // -z (0), giving 45.
    const Case cases[] = {
        {{0, 0, 0}, 0.0f},                // still: 0, not the last heading
        {{0, 7, 0}, 0.0f},                // height changes do not count
        {{1, 0, 0}, 90.0f + kOffset},     // along +x
        {{0, 0, 2}, 180.0f + kOffset},    // along +z
        {{-3, 0, 0}, 270.0f + kOffset},   // along -x
        {{0, 0, -1}, 0.0f + kOffset},     // along -z: 360 wraps to 0
        {{1, 0, -1}, 45.0f + kOffset},    // fourth quadrant
        {{-1, 0, -1}, 315.0f + kOffset},  // third quadrant: -45 wraps to 315
        {{-1, 0, 1}, 225.0f + kOffset},   // second quadrant
    };
    for (const Case& c : cases)
        EXPECT_NEAR(formationHeading(c.delta), c.heading, 1e-4f)
            << c.delta.x << ", " << c.delta.y << ", " << c.delta.z;
}

TEST(FormationHeading, PlanesAreScaledTurnedAndPlacedInTheirLanesShadowsFlatOnTheMap)
{
    // Positions at assorted heights, and lanes on both sides and in the middle, so the lane
    // offsets are checked with either sign and with none.
    const Vector3 positions[] = {{0, -18, 0}, {12.5f, -18, -40}, {-7, 3, 9}};
    for (const Vector3& p : positions) {
        for (float lane : {-1.5f, 0.0f, 1.5f}) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y << ", " << p.z << " lane " << lane);
            // With the fourth argument 0 the matrix is flattened onto y = 0. Lane offsets: x gains
            // lane x 6.3 and z gains |lane| x 4.8, so lane 1.5 sits 9.45 to one side and 7.2
            // further along z, and lane -1.5 is mirrored in x but not in z.
            const D3DXMATRIX shadow = formationPlaneWorld(p, 3.0f, 0.0f, 2.0f, lane);
            EXPECT_EQ(shadow.m[3][1], 0.0f) << "shadows lie on the map";
            EXPECT_FLOAT_EQ(shadow.m[3][0], lane * 6.3f + p.x);
            EXPECT_FLOAT_EQ(shadow.m[3][2], std::fabs(lane) * 4.8f + p.z);
            const D3DXMATRIX bomber = formationPlaneWorld(p, 4.0f, 1.0f, 2.0f, lane);
            // For lane 1.5 the height is 2 x sin(1.5), about 1.995 above p.y; the middle lane
            // stays at p.y.
            EXPECT_FLOAT_EQ(bomber.m[3][1], 2.0f * std::sin(lane) + p.y);
            // Scale x rotation about y by the heading, taken as it is.
            EXPECT_NEAR(bomber.m[0][0], 4.0f * std::cos(2.0f), 1e-5f);
            EXPECT_NEAR(bomber.m[0][2], -4.0f * std::sin(2.0f), 1e-5f);
            EXPECT_NEAR(bomber.m[2][0], 4.0f * std::sin(2.0f), 1e-5f);
            // Rotation about y leaves the y axis at the bare scale.
            EXPECT_NEAR(bomber.m[1][1], 4.0f, 1e-6f);
        }
    }
}

std::string topBlock(float saturation, const char* extra = "")
{
    // std::to_string prints six decimals ("3.000000"), which parse back exactly; extra is placed
    // inside the block, just before its closing tag.
    return "<top><g_paintColorSaturation>" + std::to_string(saturation)
        + "</g_paintColorSaturation><g_paintBrightness>0.5</g_paintBrightness>"
          "<g_paintColorFactor>1.5</g_paintColorFactor><g_bumpColorFactor>0.25</g_bumpColorFactor>"
          "<g_blurContrast>1.25</g_blurContrast><g_blurFactor>0.125</g_blurFactor>"
        + extra + "</top>";
}

class PlanesTopPart : public ::testing::Test {
protected:
    void SetUp() override
    {
        // planeOpacity appears only in this block; the frame test reads it back as 2.5.
        writeParameters(topBlock(3.0f, "<planeOpacity>2.5</planeOpacity>"));
        parameters.setFileName(dir.path("parts.xml"));
        parameters.load();
        g_parameterFile = &parameters;
        g_timingInputs = &timing;
        // The top part draws with the quad it finds through g_planeQuad, so the fixture supplies
        // one and inspects that quad's effect afterwards.
        g_planeQuad = &quad;
        part = std::make_unique<DemoPartPlanesTop>();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the part goes before the globals it uses are cleared.
        part.reset();
        g_planeQuad = nullptr;
        g_timingInputs = nullptr;
        g_parameterFile = nullptr;
    }

    void writeParameters(const std::string& blocks) { dir.write("parts.xml", "<parts>" + blocks + "</parts>"); }

    // remaining defaults to 14000, so a call with elapsed alone describes the start of a 14 s run;
    // every frame the part must publish its own edit camera as the current waypoint.
    const CameraWaypoint& renderAt(std::int64_t elapsed, std::int64_t remaining = 14000)
    {
        part->elapsed = elapsed;
        part->remaining = remaining;
        part->render();
        EXPECT_EQ(currentWaypoint, &part->editCamera());
        return part->editCamera();
    }

    RecordOnlyDevice device;
    ScratchDir dir;
    ParameterFile parameters;
    TimingInputs timing;
    PlaneQuad quad;
    std::unique_ptr<DemoPartPlanesTop> part;
};

TEST_F(PlanesTopPart, FadesInOverFourSecondsAndOutOverTheLastOne)
{
    part->activate(0);
    struct Case {
        std::int64_t elapsed;
        std::int64_t remaining;
        D3DCOLOR color;
    };
    // Only RGB fades; alpha stays at 0xFF. 1000 ms into the four-second fade in is 0.25, and 255 x
    // 0.25 = 63.75 gives 0x3F; 500 ms before the end of the last second is 0.5, giving 0x7F.
    const Case cases[] = {
        {0, 14000, 0xFF000000u},  // alpha is not faded: the tint's colour is
        {1000, 13000, 0xFF3F3F3Fu},
        {2000, 12000, 0xFF7F7F7Fu},
        {4000, 10000, 0xFFFFFFFFu},
        {13500, 500, 0xFF7F7F7Fu},
        {14000, 0, 0xFF000000u},
        {14100, -100, 0xFFFFFFFFu}, // a late frame: negative times count as done
    };
    for (const Case& c : cases)
        EXPECT_EQ(renderAt(c.elapsed, c.remaining).color, c.color) << "at " << c.elapsed << " ms";
}

TEST_F(PlanesTopPart, WhilePausedTheCameraToolsCameraIsUsedAndTheFadeCompounds)
{
    part->activate(0);
    const Vector3 scripted = renderAt(6000).p;
    // While paused, the path no longer moves the camera, and the fade multiplies the colour
    // already there: 255 x 0.5 gives 0x7F, then 127 x 0.5 gives 0x3F on the next frame at the same
    // times.
    timing.paused = true;
    CameraWaypoint& camera = part->editCamera();
    camera.p = {1.0f, -30.0f, 2.0f};
    camera.color = 0xFFFFFFFFu;
    renderAt(7000, 500);
    EXPECT_EQ(camera.p, (Vector3 {1.0f, -30.0f, 2.0f})) << "the path is not applied";
    EXPECT_NE(camera.p, scripted);
    EXPECT_EQ(camera.color, 0xFF7F7F7Fu);
    renderAt(7000, 500);
    EXPECT_EQ(camera.color, 0xFF3F3F3Fu) << "scaled again every frame";

    // Held still, the formation's heading is 0.
    EXPECT_EQ(part->heading(), 0.0f);
}

TEST_F(PlanesTopPart, ActivationRewindsTakesTheTopBlockAndTurnsFromTheStartPoint)
{
    // Preset so that 3.0 can only have come from the top block read at activation.
    g_paintColorSaturation = 99.0f;
    part->activate(0);
    EXPECT_EQ(editCamera, &part->editCamera());
    EXPECT_EQ(part->formationPosition(), (Vector3 {0, 3, 0}));
    EXPECT_FLOAT_EQ(g_paintColorSaturation, 3.0f);
    EXPECT_FLOAT_EQ(g_paintBrightness, 0.5f);
    EXPECT_FLOAT_EQ(g_blurFactor, 0.125f);

    const CameraWaypoint& camera = renderAt(0);
    // The first target is the camera's x and z scaled by 1.3, at height -18. The formation reaches
    // it exactly after one frame, and its heading is taken from the move out of (0, 3, 0).
    const Vector3 target {camera.p.x * 1.3f, -18.0f, camera.p.z * 1.3f};
    EXPECT_EQ(part->formationPosition(), target);
    EXPECT_FLOAT_EQ(part->heading(), formationHeading(target - Vector3 {0, 3, 0}))
        << "the first frame turns from (0, 3, 0) towards the first target";

    renderAt(9000);
    EXPECT_GT(part->cameraPath().segment, 0);
    part->deactivate();
    part->activate(0);
    EXPECT_EQ(part->cameraPath().segment, 0);
    EXPECT_EQ(part->formationPosition(), (Vector3 {0, 3, 0}));
}

TEST_F(PlanesTopPart, ReloadsReachItOnlyOnStageAndAMissingBlockNamesFileAndNode)
{
    // While the part is inactive, a reload leaves the saturation as it was; activation reads the
    // file again.
    writeParameters(topBlock(4.0f));
    parameters.load();
    EXPECT_NE(g_paintColorSaturation, 4.0f) << "off stage";
    part->activate(0);
    EXPECT_FLOAT_EQ(g_paintColorSaturation, 4.0f);

    part->deactivate();
    // A file without a top block makes activation throw, naming the file path and the missing
    // node.
    writeParameters("<bombs/>");
    parameters.load();
    try {
        part->activate(0);
        ADD_FAILURE() << "no exception";
    } catch (const corvel::Exception& error) {
        EXPECT_EQ(std::string(error.what()), dir.path("parts.xml") + " : Node not found: top");
    }
}

TEST_F(PlanesTopPart, AFrameDrawsTheMapSixPlanesAndTheClouds)
{
    part->activate(0);
    device.log().clear();
    renderAt(5000);
    std::string order;
    for (const D3DCall& call : device.log().calls()) {
        // Each indexed draw is a 4 x 4 grid with two triangles per cell, 32 in all; 'o' marks each
        // setting of g_opacityScale. The expected order is map, scale set, six planes, scale
        // reset, clouds.
        if (call.kind == D3DCallKind::DrawIndexedPrimitive) {
            order += 'G';
            EXPECT_EQ(call.c, 32u) << "a grid of 4 x 4 cells";
        } else if (call.kind == D3DCallKind::DrawPrimitive) {
            order += 'P';
        } else if (call.kind == D3DCallKind::EffectSetParameter && call.name != nullptr
                   && std::string(call.name) == "g_opacityScale") {
            order += 'o';
        }
    }
    EXPECT_EQ(order, "GoPPPPPPoG") << "the opacity scale set for the planes only";
    EXPECT_FLOAT_EQ(part->planeOpacity(), 2.5f);
    float scale = 0.0f;
    // Read back from the shared quad's effect after the frame: it must be 1.0, so the next user of
    // the quad draws unscaled.
    quad.effect().effect()->GetFloat("g_opacityScale", &scale);
    EXPECT_EQ(scale, 1.0f) << "put back for the opening";
    // The shared quad must be out of its drawing state once the frame ends.
    EXPECT_FALSE(quad.drawing());
}

} // namespace
