// The bombing scene: the bomb painter switched on and off with it, the sky
// and paint parameters from the "bombs" block (and what a missing value
// says), the camera played 1.48 times faster or the camera tool's while the
// end is held, the drop point above and ahead of the camera actually used,
// and the two layers drawn as their switches say.
#include "app/parameter_file.h"
#include "corvel/directx/exception.h"
#include "demo/camera/camera_path.h"
#include "demo/camera/free_camera.h"
#include "demo/demo_clock.h"
#include "demo/demo_objects.h"
#include "demo/paint_parameters.h"
#include "demo/parts/bomb_painter.h"
#include "demo/parts/bombs_layer_switches.h"
#include "demo/parts/bombs_part.h"
#include "demo/parts/cluster_bomb.h"
#include "demo/parts/sky_sphere.h"
#include "demo/timeline.h"
#include "paint/paint_canvas.h"
#include "paint/stroke.h"
#include "support/graphics_device.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tavlin::test;

namespace {

// Builds a "bombs" block around the sky fields the caller passes in, so a case can leave out cont
// or bri; the paint values are fixed and three of them (0.75, 2.5, 0.25) are checked after
// activation.
std::string bombsBlock(const std::string& sky)
{
    return "<bombs>" + sky
        + "<g_paintColorSaturation>0.75</g_paintColorSaturation><g_paintBrightness>1.25</g_paintBrightness>"
          "<g_paintColorFactor>2.5</g_paintColorFactor><g_bumpColorFactor>0.5</g_bumpColorFactor>"
          "<g_blurContrast>1.5</g_blurContrast><g_blurFactor>0.25</g_blurFactor></bombs>";
}

// A short stroke across the view of the path's first pose (low over the
// ground, looking ahead along +z).
void addStrokeAhead(PaintCanvas& canvas)
{
    const boost::shared_ptr<Stroke> stroke = canvas.newStroke();
    for (int i = 0; i < 4; ++i) {
        StrokePoint point;
        // Points sit at x = -1, -0.5, 0 and 0.5, all at y 8 and z -4, giving a stroke 1.5 units
        // long with four points of size 0.5.
        point.x = -1.0f + 0.5f * static_cast<float>(i);
        point.y = 8.0f;
        point.z = -4.0f;
        point.size = 0.5f;
        point.color = 0xFF808080u;
        stroke->addPoint(point);
    }
}

// Points every global the part reads (parameter file, clock, sky, both canvases, painter, hold-end
// flag) at members of the fixture, so each test starts from fresh objects and its own parameter
// file.
class BombsScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sky values cont 1.5 and bri -0.25 written here are the ones the first test expects
        // after activation.
        writeParameters(bombsBlock("<cont>1.5</cont><bri>-0.25</bri>"));
        parameters.setFileName(dir.path("parts.xml"));
        parameters.load();
        g_parameterFile = &parameters;
        g_demoClock = &clock;
        g_skySphere = &sky;
        g_paintCanvas = &ground;
        g_bombsCanvas = &bombsCanvas;
        g_bombPainter = &painter;
        g_holdEnd = &holdEnd;
        // Starts with the painter off, so turning it on can only come from activate.
        painter.enabled = false;
        part = std::make_unique<BombsPart>();
    }

    void TearDown() override
    {
        // The part is destroyed while the globals still point at live members; the layer switches
        // go back to true so later tests draw both layers.
        part.reset();
        g_showBombsGroundLayer = true;
        g_showBombsLayer = true;
        g_holdEnd = nullptr;
        g_bombPainter = nullptr;
        g_bombsCanvas = nullptr;
        g_paintCanvas = nullptr;
        g_skySphere = nullptr;
        g_demoClock = nullptr;
        g_parameterFile = nullptr;
    }

    // Only writes the file; a test that changes it must call parameters.load() again before
    // activating.
    void writeParameters(const std::string& blocks) { dir.write("parts.xml", "<parts>" + blocks + "</parts>"); }

    // Sets the part's elapsed milliseconds directly, so a render can be placed at any scene time
    // without running the clock.
    void renderAt(std::int64_t elapsed)
    {
        part->elapsed = elapsed;
        part->render();
    }

    // Draws after each paint technique is set: ground, then bombs.
    std::pair<int, int> layerDraws()
    {
        int ground = 0;
        int bombs = 0;
        int* counting = nullptr;
        // Each named SetTechnique picks the counter that later draws add to: after
        // PaintStrokeGround, two DrawIndexedPrimitive calls, then another technique and a
        // DrawPrimitive, the result is ground 2, bombs 0, because an unknown technique stops
        // counting.
        for (const D3DCall& call : device.log().calls()) {
            // A SetTechnique without a name falls through to the draw check, is not a draw, and
            // leaves the current counter unchanged.
            if (call.kind == D3DCallKind::EffectSetTechnique && call.name != nullptr) {
                const std::string name = call.name;
                counting = name == "PaintStrokeGround" ? &ground : name == "PaintStrokeBombs" ? &bombs : nullptr;
            } else if (counting && (call.kind == D3DCallKind::DrawIndexedPrimitive
                                    || call.kind == D3DCallKind::DrawPrimitive)) {
                ++*counting;
            }
        }
        return {ground, bombs};
    }

    // Being the first member, the record-only device is built before and destroyed after all the
    // others.
    RecordOnlyDevice device;
    ScratchDir dir;
    ParameterFile parameters;
    DemoClock clock;
    SkySphere sky;
    PaintCanvas ground;
    PaintCanvas bombsCanvas;
    // The painter is given the bombs canvas, which is declared above it and so already
    // constructed.
    BombPainter painter {&bombsCanvas};
    bool holdEnd = false;
    std::unique_ptr<BombsPart> part;
};

TEST_F(BombsScene, OnStageItSetsTheSkyAndPaintFromItsBlockAndRunsTheBombPainter)
{
    // Set away from 1.0 so that the check after activate shows the part resets it.
    sky.uFix = 1.1f;
    part->activate(0);
    EXPECT_TRUE(part->active);
    EXPECT_TRUE(painter.enabled);
    EXPECT_EQ(editCamera, &part->editCamera());
    EXPECT_FLOAT_EQ(sky.uFix, 1.0f);
    EXPECT_FLOAT_EQ(sky.contrast, 1.5f);
    EXPECT_FLOAT_EQ(sky.brightness, -0.25f);
    EXPECT_FLOAT_EQ(g_paintColorSaturation, 0.75f);
    EXPECT_FLOAT_EQ(g_paintColorFactor, 2.5f);
    EXPECT_FLOAT_EQ(g_blurFactor, 0.25f);

    part->deactivate();
    EXPECT_FALSE(part->active);
    EXPECT_FALSE(painter.enabled) << "bombs in flight freeze";
}

// Each case removes the whole block or one sky value; activate must throw a corvel::Exception
// naming the file and the missing node, and ADD_FAILURE is reached only if nothing is thrown.
TEST_F(BombsScene, AMissingBlockOrSkyValueNamesTheFileAndTheNode)
{
    struct Case {
        std::string blocks;
        std::string node;
    };
    const Case cases[] = {
        {"<top/>", "bombs"},
        {bombsBlock("<bri>0</bri>"), "cont"},
        {bombsBlock("<cont>1</cont>"), "bri"},
    };
    for (const Case& c : cases) {
        writeParameters(c.blocks);
        parameters.load();
        try {
            part->activate(0);
            ADD_FAILURE() << "no exception for a missing " << c.node;
        } catch (const corvel::Exception& error) {
            EXPECT_EQ(std::string(error.what()), dir.path("parts.xml") + " : Node not found: " + c.node);
        }
        // A failed activation leaves the painter switched off.
        EXPECT_FALSE(painter.enabled);
    }
}

// The camera is sampled 1.48 times further along its path, e.g. 20000 ms of scene time reads the
// path at 29600 ms; the drop point is the camera position moved 3 down in y and 1 ahead in z.
TEST_F(BombsScene, TheCameraPlaysFasterAndTheDropPointIsAboveAndAheadOfIt)
{
    part->activate(0);
    CameraPath path;
    path.load("cam/camBombs.xml");
    ASSERT_GE(path.waypoints.size(), 2u);
    for (std::int64_t t : {0, 5000, 20000, 33000}) {
        SCOPED_TRACE(testing::Message() << "at " << t << " ms");
        renderAt(t);
        const CameraWaypoint& expected = path.sample(static_cast<double>(t) * 1.48);
        const CameraWaypoint& camera = part->editCamera();
        EXPECT_EQ(camera.p, expected.p);
        EXPECT_EQ(camera.d, expected.d);
        EXPECT_EQ(camera.color, expected.color);
        EXPECT_EQ(currentWaypoint, &camera);
        EXPECT_EQ(painter.dropPoint, (Vector3 {camera.p.x, camera.p.y - 3.0f, camera.p.z + 1.0f}));
    }
    const double last = path.waypoints.back().t;
    // The scene runs from 40 to 74 s, 34000 ms, so the sped-up path must finish inside it.
    EXPECT_LE(last / 1.48, 34000.0) << "the path ends within the scene";
}

TEST_F(BombsScene, WithTheEndHeldTheCameraToolsCameraIsUsedAndSalvosFollowIt)
{
    part->activate(0);
    renderAt(1000);
    // Holding the end from here on, the camera moved by hand to (7, 2, 30) must survive a render
    // at 20000 ms, and the drop point follows it to (7, -1, 31).
    holdEnd = true;
    CameraWaypoint& camera = part->editCamera();
    camera.p = {7.0f, 2.0f, 30.0f};
    renderAt(20000);
    EXPECT_EQ(camera.p, (Vector3 {7.0f, 2.0f, 30.0f}));
    EXPECT_EQ(painter.dropPoint, (Vector3 {7.0f, -1.0f, 31.0f}));

    clock.timeMs = 60000.0;
    painter.update();
    ASSERT_FALSE(painter.bombs.empty());
    // A salvo has 25 bombs, so index 12 is the middle one, released at the drop point's x and z.
    EXPECT_NEAR(painter.bombs[12]->position.x, 7.0f, 0.01f) << "the middle bomb of the salvo";
    EXPECT_NEAR(painter.bombs[12]->position.z, 31.0f, 0.05f);
}

TEST_F(BombsScene, TheLayerSwitchesChooseWhatIsDrawnAndTheSimulationGoesOn)
{
    addStrokeAhead(ground);
    addStrokeAhead(bombsCanvas);
    part->activate(0);
    // Four renders at 0.04 s each give the 0.16 s both canvases must reach, whichever layers were
    // drawn.
    clock.smoothedDeltaSeconds = 0.04;
    struct Case {
        bool groundOn;
        bool bombsOn;
    };
    for (const Case c : {Case {true, true}, Case {false, true}, Case {true, false}, Case {false, false}}) {
        SCOPED_TRACE(testing::Message() << "ground " << c.groundOn << ", bombs " << c.bombsOn);
        g_showBombsGroundLayer = c.groundOn;
        g_showBombsLayer = c.bombsOn;
        device.log().clear();
        renderAt(0);
        const auto [groundDraws, bombDraws] = layerDraws();
        EXPECT_EQ(groundDraws > 0, c.groundOn);
        EXPECT_EQ(bombDraws > 0, c.bombsOn);
    }
    EXPECT_FLOAT_EQ(ground.time(), 0.16f) << "both canvases' time runs on";
    EXPECT_FLOAT_EQ(bombsCanvas.time(), 0.16f);

    clock.timeMs = 41000.0;
    painter.update();
    // At 41000 ms one update releases the 25 bombs of a salvo even though neither layer is drawn.
    EXPECT_EQ(painter.bombsReleased(), 25) << "with both layers off the bombs still fall";
}

} // namespace
