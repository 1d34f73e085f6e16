// The stroke pictures' layout file: what it reads, how the scene-0 camera
// is interpolated between keys, and the messages for bad lines.
#include "layout.h"
#include "screen_mapping.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Uses every keyword once. Indented lines continue the picture above them. "@1000" takes the
// camera at 1000 ms as the view, and "side" names the fixed view declared above.
const char* const kLayout = R"(# a comment
screen 2.0
projection 0.8
ground 2.0 0.05
dabscale 0.5
camerastep 500 8
camera     0  eye 0 5 -2  target 0 2 0   colour FF000000
camera  1000  eye 4 5 -2  target 4 2 0   colour FFFFFFFF
view side eye 0 5 -3 target 0 2 0
picture girl source own:girl.svg view @1000 box 0.1 0 1.2
         surface ground strokes 40 paint colour window 100 900 scale 1 1 1 0.5 scene 0
picture marks source procedural:drips view side box 0 0 1 surface facing 3
         strokes 20 paint ink window stored 0 5000 seed 7 scene 3
)";

Layout layoutFrom(const std::string& text)
{
    ScratchDir dir;
    dir.write("layout.txt", text);
    // The file is named layout.txt, so error messages start with "layout.txt:N".
    return readLayout(dir.path("layout.txt"));
}

TEST(StrokeLayout, ReadsSettingsCameraKeysViewsAndPictures)
{
    const Layout layout = layoutFrom(kLayout);
    EXPECT_DOUBLE_EQ(layout.screenAspect, 2.0);
    EXPECT_DOUBLE_EQ(layout.groundLift, 0.05);
    EXPECT_EQ(layout.cameraStepMs, 500);
    EXPECT_EQ(layout.cameraWaypoints, 8);
    ASSERT_EQ(layout.cameraKeys.size(), 2u);
    ASSERT_EQ(layout.pictures.size(), 2u);
    const PictureSpec& girl = layout.picture("girl");
    EXPECT_EQ(girl.source, "own:girl.svg");
    EXPECT_DOUBLE_EQ(girl.boxX, 0.1);
    EXPECT_EQ(girl.maxStrokes, 40);
    // girl's window has no "stored", so its times are not stored. marks has "window stored 0
    // 5000", which sets storedTimes and ends its window at 5000.
    EXPECT_FALSE(girl.storedTimes);
    EXPECT_EQ(girl.windowEnd, 900);
    // The fourth value after "scale" is the stroke size scale.
    EXPECT_DOUBLE_EQ(girl.scaleSize, 0.5);
    const PictureSpec& marks = layout.picture("marks");
    EXPECT_TRUE(marks.ink);
    EXPECT_TRUE(marks.storedTimes);
    EXPECT_EQ(marks.windowEnd, 5000);
    EXPECT_EQ(marks.surface, SurfaceKind::Facing);
    EXPECT_EQ(marks.seed, 7u);
    EXPECT_EQ(marks.scene, 3);
}

TEST(StrokeLayout, CameraIsLinearBetweenKeysAndHeldOutsideThem)
{
    const Layout layout = layoutFrom(kLayout);
    EXPECT_DOUBLE_EQ(layout.cameraAt(-100).eye.x, 0.0);
    // The keys are at 0 and 1000 ms with eye x of 0 and 4, so 250 ms gives 4 * 250 / 1000 = 1.
    // Times before the first key hold the first pose, and times after the last key hold the last.
    EXPECT_DOUBLE_EQ(layout.cameraAt(250).eye.x, 1.0);
    EXPECT_DOUBLE_EQ(layout.cameraAt(5000).eye.x, 4.0);
    // Colours blend per channel: half way from black to white.
    EXPECT_EQ(layout.cameraAt(500).colour, 0xFF808080u);
    // A picture's "@T" view is the camera at T; a name is a fixed view.
    EXPECT_DOUBLE_EQ(layout.viewOf(layout.picture("girl")).target.x, 4.0);
    EXPECT_DOUBLE_EQ(layout.viewOf(layout.picture("marks")).eye.z, -3.0);
}

TEST(StrokeLayout, BadLinesAreNamedWithFileAndLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text must be refused with a std::runtime_error whose message contains the expected
    // part. The two keys at time 10 show that equal times are refused too, not only decreasing
    // ones.
    const Case cases[] = {
        { "screen wide\n", "layout.txt:1: not a number for screen aspect: wide" },
        { "screen 1\nbogus 3\n", "layout.txt:2: unknown keyword bogus" },
        { "camera 10 eye 0 0 0 target 1 1 1 colour FF0\n", "colour must be eight hexadecimal digits" },
        { "camera 10 eye 0 0 0 target 1 1 1 colour FFFFFFFF\ncamera 10 eye 0 0 0 target 1 1 1 colour FFFFFFFF\n",
          "layout.txt:2: camera keys must be in increasing time order" },
        { "picture a source own:a.svg view nowhere\n", "names an unknown view nowhere" },
        { "picture a source own:a.svg view @0 window 500 400\n", "layout.txt:1: window must end after it starts" },
        { "picture a source own:a.svg view @0 surface sky\n", "unknown surface sky" },
        { "   strokes 3\n", "layout.txt:1: indented line outside a picture" },
    };
    for (const Case& c : cases) {
        try {
            layoutFrom(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // A file that cannot be opened is refused the same way.
    EXPECT_THROW(readLayout("/nonexistent/layout.txt"), std::runtime_error);
}

TEST(StrokeLayout, BoxCentreLandsOnTheViewsTargetAndBoxEdgesOnTheirScreenRows)
{
    Layout layout = layoutFrom(kLayout);
    PictureSpec picture = layout.picture("girl");
    // boxX is zeroed so that the box centre lies on the middle of the screen.
    picture.boxX = 0;
    // A square picture: on a screen twice as wide as tall its box is half
    // as wide as tall in screen units.
    const ScreenMapping mapping(layout, picture, 1.0);
    // With a box height of 1.2, a picture aspect of 1.0 and a screen aspect of 2.0, the width is
    // 1.2 * 1.0 / 2.0 = 0.6.
    EXPECT_DOUBLE_EQ(mapping.boxWidth(), 0.6);
    const WorldSpot centre = mapping.place(0.5, 0.5);
    EXPECT_NEAR(centre.position.x, 4.0, 1e-9);
    // The ground is at 2.0 and is lifted by 0.05, so points lie at y = 2.05.
    EXPECT_NEAR(centre.position.y, 2.05, 1e-9);
    // The ground point under the target (z = 0 lies 0.05 below, so a touch
    // nearer the camera).
    EXPECT_NEAR(centre.position.z, -0.05 * 2.0 / 3.0, 1e-6);
    // The top of the picture lies farther away than its bottom, on the ground.
    const WorldSpot top = mapping.place(0.5, 0.0), bottom = mapping.place(0.5, 1.0);
    EXPECT_GT(top.position.z, bottom.position.z);
    EXPECT_NEAR(top.position.y, 2.05, 1e-9);
    // Farther points cover more world units per box unit.
    EXPECT_GT(top.unitsPerBoxUnit, bottom.unitsPerBoxUnit);

    PictureSpec facing = layout.picture("marks");
    const ScreenMapping onPlane(layout, facing, 1.0);
    const WorldSpot middle = onPlane.place(0.5, 0.5);
    const Vec3f eye = layout.viewOf(facing).eye;
    // A facing surface lies on a plane 3 from the eye ("facing 3"), so the box middle is exactly 3
    // away.
    EXPECT_NEAR(std::sqrt(dot(middle.position - eye, middle.position - eye)), 3.0, 1e-9);

    PictureSpec rect = picture;
    rect.surface = SurfaceKind::Rect;
    rect.rectX0 = -1;
    rect.rectZ0 = 2;
    rect.rectX1 = 3;
    rect.rectZ1 = 4;
    const ScreenMapping onRect(layout, rect, 2.0);
    // Box corner (0, 0) lands on (rectX0, rectZ1) and corner (1, 1) on (rectX1, rectZ0), so the
    // top of the box takes the farther z.
    EXPECT_NEAR(onRect.place(0, 0).position.x, -1, 1e-9);
    EXPECT_NEAR(onRect.place(0, 0).position.z, 4, 1e-9);
    EXPECT_NEAR(onRect.place(1, 1).position.x, 3, 1e-9);
    EXPECT_NEAR(onRect.place(1, 1).position.z, 2, 1e-9);
}

TEST(StrokeLayout, PictureReachingAboveTheHorizonIsRefused)
{
    Layout layout = layoutFrom(kLayout);
    PictureSpec picture = layout.picture("girl");
    picture.boxY = 1.5; // far above the view's upper edge
    // Building the mapping does not throw. Only placing the box's top edge, which lies above the
    // horizon, does.
    const ScreenMapping mapping(layout, picture, 1.0);
    EXPECT_THROW(mapping.place(0.5, 0.0), std::runtime_error);
}

} // namespace
