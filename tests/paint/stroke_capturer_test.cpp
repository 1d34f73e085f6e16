// Capturing strokes with the pointer: the motion test, the button, where
// points land, and saving every captured stroke.
#include "app/config.h"
#include "app/pointer_position.h"
#include "app/pointer_registry.h"
#include "paint/capture_controls.h"
#include "paint/paint_canvas.h"
#include "paint/stroke.h"
#include "paint/stroke_capturer.h"
#include "serializer/document_reader.h"
#include "serializer/element_reader.h"
#include "support/graphics_device.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An identity view adds no camera offset, so in the tests that use it the pointer position alone
// decides where points land.
D3DXMATRIX identityView()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// The pointer registry, the Config singleton, g_pointerPosition and g_captureColor are globals
// shared by all tests, so SetUp resets each one and TearDown empties the config and destroys the
// registry again.
class StrokeCapturerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        createPointerRegistry();
        useConfig("");
        g_pointerPosition = {0.0f, 0.0f, 0.0f};
        g_captureColor = 0xFFFFFFFFu;
    }
    void TearDown() override
    {
        useConfig("");
        destroyPointerRegistry();
    }

    // Writes config.xml into the scratch folder and loads it into the Config singleton. An empty
    // entries string loads a config with no entries, which is how SetUp and TearDown clear a
    // forced button left by an earlier test.
    void useConfig(const std::string& entries)
    {
        dir.write("config.xml", "<?xml version=\"1.0\" ?>\n<config>" + entries + "</config>\n");
        Serializer::DocumentFileReader reader(dir.path("config.xml"));
        Config::instance().read(&reader);
    }

    // Moves the pointer by (dx, dy) and updates, frames times; returns how
    // many updates reported a finished stroke.
    int move(StrokeCapturer& capturer, int frames, float dx, float dy = 0.0f)
    {
        int finished = 0;
        for (int i = 0; i < frames; ++i) {
            g_pointerPosition.x += dx;
            g_pointerPosition.y += dy;
            // The fixture clock advances by 40 before each update, so the first update in a test
            // sees time 40 and every later one sees a larger time.
            finished += capturer.update(time += 40, identityView(), 0.05f) ? 1 : 0;
        }
        return finished;
    }

    ScratchDir dir;
    tavlin::test::RecordOnlyDevice device; // the canvas's painters need one
    PaintCanvas canvas;
    // Kept across calls to move, so timestamps keep rising through a whole test.
    std::int64_t time = 0;
};

TEST_F(StrokeCapturerTest, MotionNeedsTenSamplesAndMoreThanThreeHundredthsNet)
{
    struct Case {
        float perFrame;
        bool moving;
    };
    // After ten samples the net motion is 10 × step. A step of 0.004 gives 0.04, which counts as
    // moving. A step of 0.003 gives exactly 0.03, which does not. A step of -0.004 shows the net
    // size counts whatever the direction, and 0 never moves.
    for (const Case c : {Case{0.004f, true}, Case{0.003f, false}, Case{-0.004f, true}, Case{0.0f, false}}) {
        StrokeCapturer capturer;
        capturer.setCanvas(&canvas);
        // Each case starts again from the origin, so the net motion counts only this case's
        // samples.
        g_pointerPosition = {0.0f, 0.0f, 0.0f};
        move(capturer, 9, c.perFrame);
        EXPECT_FALSE(capturer.moving()) << "nine samples are too few, step " << c.perFrame;
        move(capturer, 1, c.perFrame);
        EXPECT_EQ(capturer.moving(), c.moving) << "step " << c.perFrame;
    }
}

TEST_F(StrokeCapturerTest, WithoutTheButtonMotionCapturesNothing)
{
    StrokeCapturer capturer;
    capturer.setCanvas(&canvas);
    EXPECT_EQ(move(capturer, 30, 0.01f), 0);
    EXPECT_EQ(capturer.capturedCount(), 0);
    EXPECT_EQ(canvas.strokes().size(), 0);
}

TEST_F(StrokeCapturerTest, ADragIsOneStrokeEndedByReleaseOrRest)
{
    StrokeCapturer capturer;
    capturer.setCanvas(&canvas);
    dispatchPointerButton(true);
    EXPECT_EQ(move(capturer, 20, 0.01f), 0);
    // ASSERT rather than EXPECT, because the next line indexes the last stroke on the canvas.
    ASSERT_EQ(capturer.capturedCount(), 1);
    // Ten samples moving: updates 10 to 20 each add one point.
    EXPECT_EQ(canvas.strokes()[canvas.strokes().size() - 1]->pointCount(), 11);

    dispatchPointerButton(false);
    // The release is only seen on the next update, which reports the stroke as finished.
    EXPECT_EQ(move(capturer, 1, 0.01f), 1) << "release finishes the stroke";
    // With the button up, further motion starts no stroke and finishes nothing.
    EXPECT_EQ(move(capturer, 5, 0.01f), 0);

    dispatchPointerButton(true);
    move(capturer, 5, 0.01f);
    EXPECT_EQ(capturer.capturedCount(), 2) << "the next drag starts a new stroke";
    // Twelve updates at rest leave the last ten samples with no net motion. That ends the stroke,
    // and the count stays 2, so no new stroke is started.
    EXPECT_EQ(move(capturer, 12, 0.0f), 1) << "resting finishes it";
    EXPECT_EQ(capturer.capturedCount(), 2);
}

TEST_F(StrokeCapturerTest, ForcedButtonCapturesOnMotionAlone)
{
    // Forces the button through config. SetUp for the next test loads an empty config again.
    useConfig("<force_mouse_button>true</force_mouse_button>");
    StrokeCapturer capturer;
    capturer.setCanvas(&canvas);
    move(capturer, 12, 0.01f);
    EXPECT_EQ(capturer.capturedCount(), 1);
}

TEST_F(StrokeCapturerTest, PointsLieInFrontOfTheCameraUnderThePointer)
{
    useConfig("<force_mouse_button>true</force_mouse_button>");
    StrokeCapturer capturer;
    capturer.setCanvas(&canvas);
    g_captureColor = 0xFF204080u;
    // A camera moved to (10, 0, 0): the view shifts the world by -10.
    D3DXMATRIX view;
    D3DXMatrixTranslation(&view, -10.0f, 0.0f, 0.0f);
    // The first nine updates only fill the motion window. The tenth, at time 1009 with the pointer
    // at (0.59, -0.5), adds the single point.
    for (int i = 0; i < 10; ++i) {
        g_pointerPosition = {0.5f + 0.01f * static_cast<float>(i), -0.5f, 0.0f};
        capturer.update(1000 + i, view, 0.05f);
    }
    const Stroke& stroke = *canvas.strokes()[canvas.strokes().size() - 1];
    ASSERT_EQ(stroke.pointCount(), 1);
    const StrokePoint& p = stroke.point(0);
    // Traced: pointer x 0.59 × 1.1 = 0.649, moved back by the view's -10 shift to world x 10.649.
    // y is -0.5 × 1.35 = -0.675, and the depth is fixed at 1.4.
    EXPECT_NEAR(p.x, 10.0f + 0.59f * 1.1f, 1e-5f);
    EXPECT_NEAR(p.y, -0.5f * 1.35f, 1e-5f);
    EXPECT_NEAR(p.z, 1.4f, 1e-5f);
    EXPECT_EQ(p.color, 0xFF204080u);
    EXPECT_FLOAT_EQ(p.size, 0.01f);
    EXPECT_DOUBLE_EQ(p.time, 1009.0);
}

TEST_F(StrokeCapturerTest, SavesEveryCapturedStrokeAndSavingAgainWritesTheSame)
{
    // Makes the scratch folder the working directory, so saveStrokes writes strokes.xml into it.
    WorkingDirectory inside(dir.root());
    StrokeCapturer capturer;
    capturer.setCanvas(&canvas);
    // Two drags of fourteen updates each, both ended by one update after the release.
    for (int s = 0; s < 2; ++s) {
        dispatchPointerButton(true);
        move(capturer, 14, 0.01f);
        dispatchPointerButton(false);
        move(capturer, 1, 0.01f);
    }
    ASSERT_EQ(capturer.capturedCount(), 2);

    capturer.saveStrokes();
    const std::string first = dir.read("strokes.xml");
    // Saving a second time must give byte-identical text, so a save rewrites the file rather than
    // adding to it.
    capturer.saveStrokes();
    EXPECT_EQ(dir.read("strokes.xml"), first);

    Serializer::DocumentFileReader reader(dir.path("strokes.xml"));
    Serializer::ElementReader* strokes = reader.child("strokes");
    ASSERT_NE(strokes, nullptr);
    int count = 0;
    // Reads the stroke elements back in order and compares each with the canvas stroke of the same
    // index. The ASSERT on count keeps the index inside the two canvas strokes.
    while (Serializer::ElementReader* stroke = strokes->nextChild()) {
        ASSERT_EQ(stroke->name(), "stroke");
        ASSERT_LT(count, 2);
        Stroke loaded(64);
        loaded.read(stroke);
        EXPECT_EQ(loaded.pointCount(), canvas.strokes()[count]->pointCount());
        EXPECT_NEAR(loaded.point(0).x, canvas.strokes()[count]->point(0).x, 1e-4);
        ++count;
    }
    EXPECT_EQ(count, 2);
    // Lists the scratch folder, which must hold only config.xml and strokes.xml.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"config.xml", "strokes.xml"})) << "no temporary file is left";
}

TEST_F(StrokeCapturerTest, TheKeysReachTheCapturerOnlyWhileItLives)
{
    {
        StrokeCapturer capturer;
        // A capturer sets g_strokeCapturer to itself while it exists and clears it when destroyed.
        EXPECT_EQ(g_strokeCapturer, &capturer);
    }
    EXPECT_EQ(g_strokeCapturer, nullptr);
    // A button press after destruction must find no capturer to reach.
    dispatchPointerButton(true);
}

} // namespace
