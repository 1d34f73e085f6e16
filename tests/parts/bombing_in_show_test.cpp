// The bombing as the demo object builds and runs it: the ground grown into
// the paint canvas, the bomb painter registered and off, the view from
// above and the bombing in their entries, and an offline run from 26 to
// 74 s (coarse frames, record-only device): each scene on stage in its
// time, the painter running only with the bombing, a salvo every 5.6 s,
// and never a black tint but the view from above's faded last frame.
#include "demo/demo_main.h"
#include "demo/demo_main_imp.h"
#include "demo/camera/camera_path.h"
#include "demo/demo_objects.h"
#include "demo/offline_step.h"
#include "demo/parts/bomb_painter.h"
#include "demo/parts/bombs_part.h"
#include "demo/parts/demo_part_planes_top.h"
#include "demo/timing_controls.h"
#include "frame/show_folder.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

using namespace tavlin::test;

namespace {

D3DCOLOR tint()
{
    return currentWaypoint != nullptr ? currentWaypoint->color : 0u;
}

TEST(BombingInShow, TheDemoGrowsTheGroundAndSchedulesBothScenesWithThePainterOff)
{
    ShowFolder folder;
    RecordOnlyDevice device(64, 48);
    DemoMain demo(1, true);
    DemoMain::DemoMainImp& imp = demo.implementation();

    EXPECT_EQ(imp.paintCanvas.strokes().size(), 567) << "27 centre and 540 field strokes";
    EXPECT_EQ(g_paintCanvas, &imp.paintCanvas);
    EXPECT_EQ(g_bombsCanvas, &imp.bombsCanvas);
    EXPECT_EQ(g_bombPainter, &imp.bombPainter);
    EXPECT_EQ(imp.bombPainter.canvas, &imp.bombsCanvas);
    EXPECT_FALSE(imp.bombPainter.enabled);

    const auto& entries = imp.partManager.entries();
    ASSERT_GE(entries.size(), 3u);
    EXPECT_NE(dynamic_cast<DemoPartPlanesTop*>(entries[1].part.get()), nullptr);
    EXPECT_EQ(entries[1].start, 26000);
    EXPECT_EQ(entries[1].end, 40000);
    EXPECT_EQ(entries[1].mode, 0);
    EXPECT_NE(dynamic_cast<BombsPart*>(entries[2].part.get()), nullptr);
    EXPECT_EQ(entries[2].start, 40000);
    EXPECT_EQ(entries[2].end, 74000);
    EXPECT_EQ(entries[2].mode, 0);
}

TEST(BombingInShow, AnOfflineRunFromTwentySixToSeventyFourSeconds)
{
    ShowFolder folder;
    RecordOnlyDevice device(64, 48);
    const std::int32_t step = g_offlineStep;
    g_offlineStep = 250;
    {
        DemoMain demo(1, true);
        DemoMain::DemoMainImp& imp = demo.implementation();
        const auto& entries = imp.partManager.entries();
        auto* top = dynamic_cast<DemoPartPlanesTop*>(entries[1].part.get());
        auto* bombs = dynamic_cast<BombsPart*>(entries[2].part.get());
        ASSERT_NE(top, nullptr);
        ASSERT_NE(bombs, nullptr);
        demo.start();
        skipPart(1);
        ASSERT_GE(imp.clock.time, 26000);
        ASSERT_LE(imp.clock.time, 26250);

        int blackFrames = 0;
        while (imp.clock.time < 74000) {
            ASSERT_TRUE(demo.frame(true));
            const std::int64_t t = imp.clock.time;
            if (t <= 40000) {
                EXPECT_TRUE(top->active) << t;
                EXPECT_FALSE(imp.bombPainter.enabled) << t;
            } else {
                EXPECT_TRUE(bombs->active) << t;
                EXPECT_TRUE(imp.bombPainter.enabled) << t;
            }
            if (t >= 27000 && t <= 73500 && (tint() & 0x00FFFFFFu) == 0u) {
                ++blackFrames;
                EXPECT_EQ(t, 40000) << "only the view from above's last frame has faded to black";
            }
        }
        EXPECT_LE(blackFrames, 1);
        // Salvos at about 40, 45.6, 51.2, 56.8, 62.4 and 68 s.
        EXPECT_EQ(imp.bombPainter.bombsReleased(), 6 * 25);
        EXPECT_GT(imp.bombPainter.explosions.explosions.size(), 0u);
        EXPECT_GT(imp.bombsCanvas.strokes().size(), 100) << "bursts left their paint";
    }
    g_offlineStep = step;
}

} // namespace
