/*
 * Tests the keyboard timing controls, free functions that act through global pointers to the
 * clock, the timing inputs, the part manager and the physics world. The fixture builds these
 * objects on manual ticks and sets up two entries, the second starting at 26000. SetUp points the
 * globals at the fixture's objects and TearDown clears them, so no test reaches another test's
 * objects. Each simulated frame advances the ticks and then calls updateClock, after which the
 * tests read the clock's time.
 */
#include "demo/demo_clock.h"
#include "demo/demo_part.h"
#include "demo/demo_part_manager.h"
#include "demo/physics_world.h"
#include "demo/timeline.h"
#include "demo/timing_controls.h"
#include "demo/timing_inputs.h"
#include "manual_ticks.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Only marks itself enabled on activation and draws nothing, so entries can switch without a
// device.
struct QuietPart final : DemoPart {
    void activate(std::int32_t) override { enabled = true; }
    void deactivate() override {}
    void render() override {}
};

class TimingControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The speed is a global that outlives each test, so every test starts it at full speed.
        g_playbackSpeed = 1.0;
        manager.addPart(0, part, 0, 26000);
        manager.addPart(26000, part, 0, 40000);
        // The manager starts on the entry for time 0, and the physics world restarts at 0.
        manager.activateCurrent(0);
        world.restart(0);
        g_demoClock = &clock;
        g_timingInputs = &inputs;
        g_partManager = &manager;
        g_physicsWorld = &world;
    }

    void TearDown() override
    {
        g_demoClock = nullptr;
        g_timingInputs = nullptr;
        g_partManager = nullptr;
        g_physicsWorld = nullptr;
        g_playbackSpeed = 1.0;
    }

    void frameAfter(std::int64_t milliseconds)
    {
        ticks.advance(milliseconds);
        updateClock();
    }

    ManualTicks ticks;
    DemoClock clock{ticks};
    TimingInputs inputs;
    // One part object serves both entries.
    boost::shared_ptr<QuietPart> part = boost::make_shared<QuietPart>();
    DemoPartManager manager{clock};
    PhysicsWorld world{clock};
};

TEST_F(TimingControlsTest, ControlsDoNothingUntilTheTimelineExists)
{
    // With the clock and the inputs unset, every control except the speed change is expected to
    // return without effect.
    g_demoClock = nullptr;
    g_timingInputs = nullptr;
    togglePause();
    seek(1000);
    seekBack1000();
    skipPart(1);
    updateClock();
    EXPECT_FALSE(inputs.paused);
    EXPECT_EQ(inputs.seekForward, 0u);
    EXPECT_EQ(manager.current, 0);
    changePlaybackSpeed(-0.2);
    // The speed key still changes the global value even without a clock.
    EXPECT_DOUBLE_EQ(g_playbackSpeed, 0.8);
}

TEST_F(TimingControlsTest, SeeksAccumulateAndTakeEffectAtOnce)
{
    frameAfter(100);
    seek(1000);
    // Seeks act at once: 100 ms elapsed plus 1000.
    EXPECT_EQ(clock.time, 1100);
    seek(2000);
    EXPECT_EQ(inputs.seekForward, 3000u);
    EXPECT_EQ(clock.time, 3100);
    seekBack1000();
    EXPECT_EQ(inputs.seekBack, 1000u);
    // The time is elapsed plus forward minus back: 100 + 3000 - 1000 = 2100.
    EXPECT_EQ(clock.time, 2100);
    frameAfter(10);
    EXPECT_EQ(clock.time, 2110);
}

TEST_F(TimingControlsTest, PauseHoldsTheClockAndResumeGoesOnFromThere)
{
    frameAfter(500);
    togglePause();
    EXPECT_TRUE(inputs.paused);
    frameAfter(3000);
    // While paused, the 3000 ms of ticks are not counted.
    EXPECT_EQ(clock.time, 500);
    seek(1000);
    EXPECT_EQ(clock.time, 1500) << "seeking while paused moves the held time";
    // Ticks pass while paused with no frame; resuming must not count them either.
    ticks.advance(2000);
    togglePause();
    EXPECT_FALSE(inputs.paused);
    EXPECT_EQ(clock.time, 1500);
    frameAfter(16);
    EXPECT_EQ(clock.time, 1516);
}

TEST_F(TimingControlsTest, SkipLandsOnTheEntryStartAndRestartsThePhysics)
{
    frameAfter(5000);
    seek(3000);
    seekBack1000();
    // Before the skip the time is 5000 + 3000 - 1000 = 7000, and the physics has run steps.
    world.stepCount = 700;
    skipPart(+1);
    EXPECT_EQ(manager.current, 1);
    EXPECT_EQ(clock.time, 26000);
    EXPECT_EQ(world.startTime, 26000);
    EXPECT_EQ(world.stepCount, 0);
    // The seek totals are cleared, so they are not added onto the new entry's start.
    EXPECT_EQ(inputs.seekForward, 0u);
    EXPECT_EQ(inputs.seekBack, 0u);
    frameAfter(40);
    EXPECT_EQ(clock.time, 26040);

    // The first step back leaves entry 1 for entry 0; the second stays on entry 0.
    skipPart(-1);
    skipPart(-1);
    EXPECT_EQ(manager.current, 0);
    EXPECT_EQ(clock.time, 0) << "Page Up on the first entry still goes back to its start";
}

TEST_F(TimingControlsTest, SkipWhilePausedHoldsTheEntryStartUntilResumed)
{
    frameAfter(5000);
    togglePause();
    ticks.advance(1000);
    skipPart(+1);
    EXPECT_EQ(clock.time, 26000);
    frameAfter(800);
    // Still paused, the 800 ms do not move the start the skip landed on.
    EXPECT_EQ(clock.time, 26000);
    togglePause();
    EXPECT_EQ(clock.time, 26000);
    frameAfter(20);
    EXPECT_EQ(clock.time, 26020);
}

TEST_F(TimingControlsTest, SpeedStepsStayWithinZeroAndOne)
{
    // Steps of 0.2 (F2 down, F3 up) from full speed; the clock takes the
    // keys' value every time. Five steps down leave a rounding rest that
    // the sixth clamps to exactly 0.
    struct Case {
        const char* name;
        std::vector<double> steps;
        double speed;
    };
    const std::vector<double> sixDown(6, -0.2);
    std::vector<double> downThenUp = sixDown;
    downThenUp.insert(downThenUp.end(), 7, +0.2);
    const Case cases[] = {
        {"one step down", {-0.2}, 0.8},
        {"six steps down reach 0", sixDown, 0.0},
        {"a seventh stays at 0", std::vector<double>(7, -0.2), 0.0},
        {"up from full speed stays at 1", {+0.2}, 1.0},
        {"down to 0, then seven up reach 1", downThenUp, 1.0},
        {"down two, up one", {-0.2, -0.2, +0.2}, 0.8},
    };
    for (const Case& c : cases) {
        // Both speeds are shared between cases, so each case starts from full speed.
        g_playbackSpeed = 1.0;
        clock.speed = 1.0;
        for (double step : c.steps)
            changePlaybackSpeed(step);
        // The ends are reached exactly; steps between keep a rounding rest.
        if (c.speed == 0.0 || c.speed == 1.0)
            EXPECT_EQ(g_playbackSpeed, c.speed) << c.name;
        else
            EXPECT_NEAR(g_playbackSpeed, c.speed, 1e-9) << c.name;
        EXPECT_GE(g_playbackSpeed, 0.0) << c.name;
        EXPECT_LE(g_playbackSpeed, 1.0) << c.name;
        EXPECT_EQ(clock.speed, g_playbackSpeed) << c.name;
    }
}

TEST_F(TimingControlsTest, ASkipResetsTheClockSpeedButTheKeysKeepTheirCopy)
{
    changePlaybackSpeed(-0.2);
    changePlaybackSpeed(-0.2);
    EXPECT_EQ(clock.speed, g_playbackSpeed);
    skipPart(+1);
    // The skip puts the clock back to 1.0, while the global keeps the 0.6 from the two steps.
    EXPECT_EQ(clock.speed, 1.0);
    changePlaybackSpeed(-0.2);
    // The next step starts from the kept 0.6, not from the clock's 1.0.
    EXPECT_NEAR(clock.speed, 0.4, 1e-12);
    // The speed scales the whole time since the clock's start.
    frameAfter(1000);
    // The 27000 ms since the start are scaled by 0.4, giving 10800 rather than 26000 + 400.
    EXPECT_EQ(clock.time, (26000 + 1000) * 40 / 100);
}

} // namespace
