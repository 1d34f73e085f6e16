/*
 * Tests DemoClock against ManualTicks, a tick source that moves only when the test advances it, so
 * every expected time is exact. The fixture's update() drives the real-time path. These tests
 * cover time following ticks from a reset point, speed scaling, seeks, pauses and delta smoothing.
 * OfflineClockTest drives the offline path, where each update adds the global g_offlineStep. It
 * saves and restores that global around each test because the value is shared by the whole
 * process.
 */
#include "demo/demo_clock.h"
#include "demo/offline_step.h"
#include "manual_ticks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class DemoClockTest : public ::testing::Test {
protected:
    void update(std::uint32_t seekForward = 0, std::uint32_t seekBack = 0)
    {
        clock.update(false, seekForward, seekBack);
    }

    ManualTicks ticks;
    // Declared after ticks so the tick source is constructed before the clock that reads it.
    DemoClock clock{ticks};
};

TEST_F(DemoClockTest, StartsAtZeroWithTheReferenceFrameRate)
{
    EXPECT_EQ(clock.time, 0);
    EXPECT_EQ(clock.previousTime, 0);
    EXPECT_EQ(clock.pauseTick, 0);
    EXPECT_EQ(clock.startTick, ticks.now);
    EXPECT_TRUE(clock.firstUpdate);
    EXPECT_EQ(clock.speed, 1.0);
    EXPECT_EQ(clock.targetFps, 60.0);
    // Exactly 1000.0 / 60 as a double.
    EXPECT_EQ(clock.frameMs, 16.666666666666668);
}

TEST_F(DemoClockTest, FollowsTheTicksFromTheResetTime)
{
    clock.reset(26000);
    EXPECT_EQ(clock.time, 26000);
    EXPECT_EQ(clock.timeMs, 26000.0);
    ticks.advance(120);
    update();
    EXPECT_EQ(clock.time, 26120);
    EXPECT_EQ(clock.current, 26120);
    EXPECT_EQ(clock.timeMs, 26120.0);
    ticks.advance(30);
    update();
    EXPECT_EQ(clock.previousTime, 26120);
    EXPECT_EQ(clock.frameDelta, 30);
}

// Deltas under 5 ms are reported as 5. The first update after a reset also reports 5, even though
// 100 ms passed. A 4 ms gap gives 5 and a 6 ms gap gives 6.
TEST_F(DemoClockTest, ShortFramesCountAsFiveMilliseconds)
{
    // The first update after a reset starts a fresh delta.
    ticks.advance(100);
    update();
    EXPECT_EQ(clock.frameDelta, 5);
    EXPECT_FALSE(clock.firstUpdate);
    // Two updates within the same millisecond.
    update();
    EXPECT_EQ(clock.frameDelta, 5);
    ticks.advance(4);
    update();
    EXPECT_EQ(clock.frameDelta, 5);
    ticks.advance(6);
    update();
    EXPECT_EQ(clock.frameDelta, 6);
}

// The speed is cut to whole percent before scaling. For example, 0.29 * 100 is 28.999..., which
// truncates to 28, giving 1000 * 28 / 100 = 280. Likewise 999 ms at 80 % gives 799.2, truncated to
// 799.
TEST_F(DemoClockTest, SpeedIsTruncatedToWholePercent)
{
    struct Case {
        double speed;
        std::int64_t elapsed;
        std::int64_t expected;
    };
    const Case cases[] = {
        {1.0, 1000, 1000},
        {0.0, 1000, 0},
        {0.8, 1000, 800},
        {0.8, 999, 799},       // 799.2 truncated
        {0.805, 1000, 800},    // 80.5 % counts as 80 %
        {0.29, 1000, 280},     // 0.29 * 100 is 28.999...
        {0.6000000000000001, 1000, 600},
    };
    for (const Case& c : cases) {
        // Each case resets to 0, so only the newly advanced ticks count, even though the tick
        // source keeps rising across cases.
        clock.reset(0);
        clock.speed = c.speed;
        ticks.advance(c.elapsed);
        update();
        EXPECT_EQ(clock.time, c.expected) << "speed " << c.speed << ", elapsed " << c.elapsed;
    }
}

TEST_F(DemoClockTest, SpeedZeroHoldsTheResetTimeAtZero)
{
    clock.speed = 0.0;
    for (int i = 0; i < 3; ++i) {
        ticks.advance(500);
        update();
        EXPECT_EQ(clock.time, 0);
    }
}

TEST_F(DemoClockTest, SeeksShiftTheTime)
{
    ticks.advance(500);
    // 500 elapsed + 2000 forward gives 2500. The next update has no tick advance, so +2000 − 1000
    // gives 1500.
    update(2000, 0);
    EXPECT_EQ(clock.time, 2500);
    update(2000, 1000);
    EXPECT_EQ(clock.time, 1500);
    EXPECT_EQ(clock.frameDelta, -1000) << "a back-seek's delta passes through";
}

TEST_F(DemoClockTest, BackSeekPastTheStartHoldsTheTimeAtZero)
{
    ticks.advance(400);
    update();
    update(0, 1000);
    EXPECT_EQ(clock.time, 0);
    ticks.advance(500);
    update(0, 1000);
    EXPECT_EQ(clock.time, 0);
    ticks.advance(200);
    update(0, 1000);
    EXPECT_EQ(clock.time, 100);
}

// Ten 16 ms frames settle the smoothing. A back-seek then gives a negative raw delta, yet the
// smoothed values stay positive and do not grow.
TEST_F(DemoClockTest, BackSeekKeepsAnimationTimingSane)
{
    for (int i = 0; i < 10; ++i) {
        ticks.advance(16);
        update();
    }
    const double before = clock.smoothedDeltaSeconds;
    update(0, 1000);
    EXPECT_LT(clock.frameDelta, 0);
    EXPECT_GT(clock.smoothedDeltaSeconds, 0.0);
    EXPECT_LE(clock.smoothedDeltaSeconds, before);
    EXPECT_GT(clock.smoothedFrameRatio, 0.0);
    EXPECT_LT(clock.smoothedFrameRatio, 2.0);
}

TEST_F(DemoClockTest, SmoothingUsesSinglePrecisionWeights)
{
    // These are 0.1f and 0.9f widened to double, so the expected values repeat the clock's float
    // weights exactly.
    const double keep = 0.10000000149011612;
    const double take = 0.8999999985098839;
    ticks.advance(100);
    update();
    ticks.advance(50);
    update();
    // The first smoothed value starts from 0 with the 5 ms first-update delta. The second blends
    // in the 50 ms frame.
    const double first = take * (5.0 / clock.frameMs);
    const double second = keep * first + take * (50.0 / clock.frameMs);
    EXPECT_DOUBLE_EQ(clock.smoothedFrameRatio, second);
    const double firstSeconds = take * (5.0 / clock.frameMs / 60.0);
    EXPECT_DOUBLE_EQ(clock.smoothedDeltaSeconds, keep * firstSeconds + take * (50.0 / clock.frameMs / 60.0));
}

TEST_F(DemoClockTest, PauseFreezesTheTimeAndResumesWithoutAJump)
{
    ticks.advance(300);
    update();
    clock.beginPause();
    EXPECT_TRUE(clock.pausing());
    ticks.advance(5000);
    update();
    EXPECT_EQ(clock.time, 300);
    ticks.advance(700);
    clock.endPause(false);
    EXPECT_FALSE(clock.pausing());
    // 5000 ms before the update plus 700 ms after it adds up to 5700 ms paused. That is taken off,
    // so time resumes at 300 and then reaches 310.
    EXPECT_EQ(clock.pausedTotal, 5700);
    update();
    EXPECT_EQ(clock.time, 300);
    ticks.advance(10);
    update();
    EXPECT_EQ(clock.time, 310);
}

TEST_F(DemoClockTest, ResetLeavesARunningPauseAndClearsThePausedTotal)
{
    ticks.advance(100);
    clock.beginPause();
    ticks.advance(100);
    clock.endPause(false);
    // Reset clears the 100 ms paused earlier, so the time is exactly 40000 + 20.
    clock.reset(40000);
    EXPECT_EQ(clock.pausedTotal, 0);
    ticks.advance(20);
    update();
    EXPECT_EQ(clock.time, 40020);
}

class OfflineClockTest : public DemoClockTest {
protected:
    void SetUp() override { savedStep = g_offlineStep; }
    void TearDown() override { g_offlineStep = savedStep; }
    // The initialiser is only a default; SetUp overwrites it with the live global.
    std::int32_t savedStep = 40;
};

TEST_F(OfflineClockTest, EachUpdateAddsTheOfflineStepWhateverTheWallClock)
{
    g_offlineStep = 40;
    // Passing true selects the offline path, where 12345 wall ticks change nothing.
    clock.update(true, 0, 0);
    const std::int64_t first = clock.time;
    EXPECT_EQ(first, 40) << "offline time counts from the clock's reset";
    ticks.advance(12345);
    clock.update(true, 0, 0);
    EXPECT_EQ(clock.time, first + 40);
    EXPECT_EQ(clock.frameDelta, 40);
    clock.update(true, 0, 0);
    EXPECT_EQ(clock.time, first + 80);
}

TEST_F(OfflineClockTest, StepZeroStandsStill)
{
    g_offlineStep = 0;
    clock.update(true, 0, 0);
    const std::int64_t first = clock.time;
    clock.update(true, 0, 0);
    EXPECT_EQ(clock.time, first);
    // A zero step still reports the 5 ms minimum delta.
    EXPECT_EQ(clock.frameDelta, 5);
}

TEST_F(OfflineClockTest, PauseHoldsTheCounterAndTakesNoWallTimeOff)
{
    g_offlineStep = 40;
    clock.update(true, 0, 0);
    const std::int64_t first = clock.time;
    clock.beginPause();
    ticks.advance(3000);
    clock.update(true, 0, 0);
    EXPECT_EQ(clock.time, first);
    // The offline counter holds during the pause, and endPause(true) adds nothing to pausedTotal.
    EXPECT_EQ(offlineCounter(), first);
    clock.endPause(true);
    EXPECT_EQ(clock.pausedTotal, 0);
    clock.update(true, 0, 0);
    EXPECT_EQ(clock.time, first + 40);
}

TEST_F(OfflineClockTest, AResetStartsOfflineTimeThereWhateverTheCounterHolds)
{
    g_offlineStep = 40;
    for (int i = 0; i < 10; ++i)
        clock.update(true, 0, 0);
    // A part skip resets the clock to the entry's start.
    clock.reset(26000);
    clock.update(true, 0, 0);
    // 26000 + one step of 40, whatever the ten earlier updates counted.
    EXPECT_EQ(clock.time, 26040);
    // A show started later in the same process starts at 0.
    DemoClock later(ticks);
    later.update(true, 0, 0);
    EXPECT_EQ(later.time, 40);
    // Seeks still move it, and a back-seek past the start holds it at 0.
    later.update(true, 1000, 0);
    // 40 + 40 + 1000 forward = 1080. The next update would be 1080 + 40 + 1000 − 5000, which is
    // negative, so it is held at 0.
    EXPECT_EQ(later.time, 1080);
    later.update(true, 1000, 5000);
    EXPECT_EQ(later.time, 0);
}

} // namespace
