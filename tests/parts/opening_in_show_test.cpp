// The opening as the demo object builds and runs it: scheduled first from
// 0 to 26 s, fading in and out on its camera, the sky it shares set from
// the parameter file, and the static screens told of screen steps.
#include "demo/demo_main.h"
#include "demo/demo_main_imp.h"
#include "demo/camera/camera_path.h"
#include "demo/parts/demo_part_planes.h"
#include "demo/parts/sky_sphere.h"
#include "frame/show_folder.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

using namespace tavlin::test;

namespace {

struct RecordedShow {
    RecordedShow() : device(64, 48), demo(1, true) {}

    ShowFolder folder;
    RecordOnlyDevice device;
    DemoMain demo;

    DemoMain::DemoMainImp& imp() { return demo.implementation(); }

    // Frames (40 ms each offline) until the clock reaches `time`.
    void runTo(std::int64_t time)
    {
        while (imp().clock.time < time)
            ASSERT_TRUE(demo.frame(true));
    }
};

TEST(OpeningInShow, PlaysFirstAndFadesInAndOutOnItsCamera)
{
    RecordedShow show;
    show.folder.writeCues("<s><time>0:1:0</time><action>NEXT</action></s>");
    show.folder.write("fx/parts.xml",
                      "<parts><intro><cont>1.25</cont><bri>0.125</bri>"
                      "<g_paintColorSaturation>1</g_paintColorSaturation><g_paintBrightness>1</g_paintBrightness>"
                      "<g_paintColorFactor>1.8</g_paintColorFactor><g_bumpColorFactor>0.3</g_bumpColorFactor>"
                      "<g_blurContrast>1.2</g_blurContrast><g_blurFactor>0.3</g_blurFactor></intro>"
                      "<top><g_paintColorSaturation>6</g_paintColorSaturation><g_paintBrightness>1</g_paintBrightness>"
                      "<g_paintColorFactor>2.1</g_paintColorFactor><g_bumpColorFactor>0.3</g_bumpColorFactor>"
                      "<g_blurContrast>1.2</g_blurContrast><g_blurFactor>0.3</g_blurFactor></top></parts>");
    show.demo.reloadAssets();

    const auto& first = show.imp().partManager.entries().front();
    auto* planes = dynamic_cast<DemoPartPlanes*>(first.part.get());
    ASSERT_NE(planes, nullptr) << "the opening is the first entry";
    EXPECT_EQ(first.start, 0);
    EXPECT_EQ(first.end, 26000);
    EXPECT_EQ(first.mode, 0);
    EXPECT_EQ(g_skySphere, &show.imp().skySphere);

    show.demo.start();
    EXPECT_TRUE(planes->active);
    EXPECT_FLOAT_EQ(show.imp().skySphere.contrast, 1.25f);
    EXPECT_FLOAT_EQ(show.imp().skySphere.brightness, 0.125f);

    ASSERT_TRUE(show.demo.frame(true));
    ASSERT_NE(currentWaypoint, nullptr);
    EXPECT_EQ(currentWaypoint->color & 0x00FFFFFFu, 0u) << "black at the start";

    show.runTo(1000);
    EXPECT_EQ(show.imp().staticScreens.screenIndex, 1) << "\"NEXT\" steps the screens";

    show.runTo(9000);
    ASSERT_NE(currentWaypoint, nullptr);
    EXPECT_EQ(currentWaypoint->color, 0xFFFFFFFFu) << "white-backed from 9 s";

    show.runTo(26100);
    EXPECT_FALSE(planes->active) << "off stage after 26 s";
    // The view from above follows, fading in from black.
    ASSERT_NE(currentWaypoint, nullptr);
    EXPECT_LT(currentWaypoint->color & 0xFFu, 0x10u) << "still nearly black";
}

} // namespace
