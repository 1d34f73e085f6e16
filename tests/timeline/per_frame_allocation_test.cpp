// What runs every frame or every physics step allocates nothing: the clock
// update, the cue dispatch, the part schedule, the physics world and the
// camera sampling. Counted through this program's global operator new.
#include "demo/camera/camera_path.h"
#include "demo/camera/path.h"
#include "demo/demo_clock.h"
#include "demo/demo_part.h"
#include "demo/demo_part_manager.h"
#include "demo/physics_world.h"
#include "demo/sync_listener.h"
#include "demo/sync_script.h"
#include "manual_ticks.h"
#include "support/counting_allocator.h"
#include "test_tone.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Only marks itself enabled, so a switch costs nothing beyond the manager's own work.
struct IdlePart final : DemoPart {
    void activate(std::int32_t) override { enabled = true; }
    void deactivate() override {}
    void render() override {}
};

struct IgnoringListener final : SyncListener {
    void onSync(SyncEvent&) override { ++heard; }
    int heard = 0;
};

TEST(PerFrameAllocation, ClockScheduleAndPhysicsStepsAllocateNothing)
{
    ManualTicks ticks;
    DemoClock clock{ticks};
    DemoPartManager manager{clock};
    auto part = boost::make_shared<IdlePart>();
    manager.addPart(0, part, 0, 26000);
    manager.addPart(26000, part, 1, 40000);
    manager.activateCurrent(0);
    PhysicsWorld world{clock};
    // The manager is added as a physics object, so its schedule update runs inside world.step.
    world.add(&manager);
    world.restart(0);

    // Created after the setup, so the allocations made above are not counted.
    AllocationCount count;
    // 2000 frames of 16 ms run to 32000 ms, past the switch at 26000, so that switch falls inside
    // the counted loop; the clock is updated with false, true, false to pass through both values
    // of its first argument.
    for (int frame = 0; frame < 2000; ++frame) {
        ticks.advance(16);
        clock.update(false, 0, 0);
        clock.update(true, 0, 0);
        clock.update(false, 0, 0);
        world.step();
    }
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(manager.current, 1) << "the schedule switched on the way";
}

TEST(PerFrameAllocation, CueDispatchAllocatesNothing)
{
    const std::string directory = makeTemporaryDirectory();
    const std::string file = directory + "/brenvolt.xml";
    std::ofstream(file) << "<syncs><s><time>0:1:0</time><action>NEXT</action></s>"
                           "<s><time>0:2:0</time><action>END</action></s></syncs>";
    ManualTicks ticks;
    DemoClock clock{ticks};
    SyncScript script{clock};
    IgnoringListener listener;
    script.addListener(&listener);
    script.load(file.c_str());
    // The directory is removed right after load, so the script must already hold the cues before
    // the loop.
    std::filesystem::remove_all(directory);

    AllocationCount count;
    // Both cues must fall within these 3000 ms, as the count of two checks below.
    for (std::int64_t time = 0; time < 3000; time += 16) {
        clock.time = time;
        script.dispatch();
    }
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(listener.heard, 2);
}

TEST(PerFrameAllocation, CameraSamplingAllocatesNothing)
{
    CameraPath path;
    for (int i = 0; i < 9; ++i) {
        CameraWaypoint waypoint;
        waypoint.t = 1000.0 * i;
        waypoint.p = {float(i), 0.0f, float(i * i)};
        waypoint.color = 0xFF000000u | static_cast<D3DCOLOR>(i * 0x111111);
        path.addWaypoint(waypoint);
    }
    Path<Vector3> flight;
    flight.addKey(0, {0.0f, 4.0f, -45.0f});
    flight.addKey(30000, {0.0f, 4.0f, 20.0f});

    AllocationCount count;
    float sum = 0.0f;
    // Time starts 500 ms before the first waypoint and ends past the last one at 8000, so sampling
    // beyond both ends is counted as well.
    for (double time = -500.0; time < 10000.0; time += 16.6) {
        sum += path.sample(time).p.x;
        sum += flight.value(static_cast<std::int64_t>(time)).z;
    }
    EXPECT_EQ(count(), 0);
    // Checks that the samples gave values at all.
    EXPECT_NE(sum, 0.0f);
}

} // namespace
