/*
 * Tests DemoPartManager's schedule of parts and PhysicsWorld's fixed-rate stepping against a
 * DemoClock whose time the tests set directly. ScriptedPart writes each activate and deactivate
 * into a shared log, so the order of switches can be compared as strings. The fixture builds a
 * four-entry schedule in which pictures appears twice with different modes, activates entry 0 and
 * clears the log, so each test sees only what follows. PhysicsWorldTest restarts the world at 1000
 * ms and counts CountingObject updates per step.
 */
#include "demo/demo_clock.h"
#include "demo/demo_part.h"
#include "demo/demo_part_manager.h"
#include "demo/physics_world.h"
#include "manual_ticks.h"
#include "platform/debug_output.h"

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// A part that writes what happens to it into a shared log.
struct ScriptedPart final : DemoPart {
    // Parts start disabled, so enabled shows whether activate has run.
    ScriptedPart(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log)
    {
        enabled = false;
    }
    void update() override { ++steps; }
    void activate(std::int32_t mode) override
    {
        enabled = true;
        log.push_back(name + " on " + std::to_string(mode));
    }
    void deactivate() override { log.push_back(name + " off"); }
    void render() override {}

    std::string name;
    std::vector<std::string>& log;
    int steps = 0;
};

struct CountingObject final : PhysicsObject {
    void update() override { ++steps; }
    int steps = 0;
};

class PartManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        planes = boost::make_shared<ScriptedPart>("planes", log);
        top = boost::make_shared<ScriptedPart>("top", log);
        pictures = boost::make_shared<ScriptedPart>("pictures", log);
        // Entry 2 runs from 40000 to 86000 with mode 2; its returned end starts entry 3, which
        // ends 26700 ms later at 112700.
        manager.addPart(0, planes, 0, 26000);
        manager.addPart(26000, top, 0, 40000);
        std::int64_t end = manager.addPart(40000, pictures, 2, 86000);
        end = manager.addPart(end, pictures, 0, end + 26700);
        EXPECT_EQ(end, 112700);
        manager.current = 0;
        // Activation at time 0 puts planes on stage; the log is cleared afterwards so this switch
        // does not show in the tests.
        manager.activateCurrent(0);
        log.clear();
    }

    // Writes the clock's time directly, bypassing the tick source, and runs one schedule update.
    void stepAt(std::int64_t time)
    {
        clock.time = time;
        manager.update();
    }

    ManualTicks ticks;
    DemoClock clock{ticks};
    DemoPartManager manager{clock};
    std::vector<std::string> log;
    boost::shared_ptr<ScriptedPart> planes, top, pictures;
};

TEST_F(PartManagerTest, AddPartChainsEntriesWithTheirDurations)
{
    const auto& entries = manager.entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].start, 86000);
    EXPECT_EQ(entries[3].end, 112700);
    EXPECT_EQ(entries[3].duration, 26700);
    EXPECT_EQ(entries[2].mode, 2);
}

TEST_F(PartManagerTest, ActivationPutsTheFirstPartOnStage)
{
    EXPECT_TRUE(planes->enabled);
    // Elapsed counts from the activation time and remaining from the entry's 26000 ms duration.
    EXPECT_EQ(planes->elapsed, 0);
    EXPECT_EQ(planes->remaining, 26000);
    EXPECT_EQ(manager.activationTime, 0);
}

TEST_F(PartManagerTest, SwitchesOnTheFirstStepStrictlyAfterTheEnd)
{
    // At exactly the entry's end the part is still on stage, with the whole duration elapsed and
    // none remaining.
    stepAt(26000);
    EXPECT_EQ(manager.current, 0);
    EXPECT_EQ(planes->elapsed, 26000);
    EXPECT_EQ(planes->remaining, 0);
    EXPECT_EQ(partElapsed, 26000);
    EXPECT_TRUE(log.empty());

    // One millisecond later the switch happens; activationTime is the step's time 26001, not the
    // entry start, so top begins with elapsed 0 and its full 14000 ms, and it is updated once in
    // the same step.
    stepAt(26001);
    EXPECT_EQ(manager.current, 1);
    EXPECT_THAT(log, ElementsAre("planes off", "top on 0"));
    EXPECT_FALSE(planes->enabled);
    EXPECT_TRUE(top->enabled);
    EXPECT_EQ(manager.activationTime, 26001);
    EXPECT_EQ(top->elapsed, 0);
    EXPECT_EQ(top->remaining, 14000);
    EXPECT_EQ(top->steps, 1);

    stepAt(26500);
    // Elapsed is measured from the activation at 26001: 26500 − 26001 gives 499.
    EXPECT_EQ(top->elapsed, 499);
    EXPECT_EQ(partElapsed, 499);
    EXPECT_EQ(top->remaining, 14000 - 499);
}

TEST_F(PartManagerTest, SwitchesOneEntryPerStepAfterAJump)
{
    // After a jump to 90000, inside entry 3, each update moves only one entry on, so three steps
    // are needed; every part goes off before the next goes on.
    stepAt(90000);
    EXPECT_EQ(manager.current, 1);
    stepAt(90000);
    EXPECT_EQ(manager.current, 2);
    stepAt(90000);
    EXPECT_EQ(manager.current, 3);
    EXPECT_THAT(log, ElementsAre("planes off", "top on 0", "top off", "pictures on 2", "pictures off", "pictures on 0"));
}

TEST_F(PartManagerTest, TheLastEntryStaysOnStage)
{
    // Three steps reach the last entry at 200000, past its end at 112700; later steps switch
    // nothing and elapsed counts from that activation, 200020 − 200000 = 20.
    for (int i = 0; i < 3; ++i)
        stepAt(200000);
    log.clear();
    stepAt(200010);
    stepAt(200020);
    EXPECT_EQ(manager.current, 3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pictures->elapsed, 20);
}

TEST_F(PartManagerTest, SkipClampsAtBothEndsAndStartsTheClockAtTheEntry)
{
    struct Case {
        std::int32_t delta;
        std::int32_t current;
        std::int64_t start;
        const char* logLine;
    };
    // The cases run in order from the current entry: −1 from 0 clamps to 0, +5 from 1 clamps to 3,
    // +1 at 3 stays, −2 from 3 gives 1.
    const Case cases[] = {
        {-1, 0, 0, "Skip to part: 0 at:0\n"},
        {+1, 1, 26000, "Skip to part: 1 at:26000\n"},
        {+5, 3, 86000, "Skip to part: 3 at:86000\n"},
        {+1, 3, 86000, "Skip to part: 3 at:86000\n"},
        {-2, 1, 26000, "Skip to part: 1 at:26000\n"},
    };
    for (const Case& c : cases) {
        // The clock is moved and slowed before each skip, so the checks show that skip itself sets
        // the time to the entry start and the speed back to 1.0.
        ticks.advance(777);
        clock.update(false, 0, 0);
        clock.speed = 0.4;
        std::string debugLog;
        // The previous sink is restored right after the skip, so debugLog holds only the skip's
        // line.
        const DebugOutputSink previous = setDebugOutputSink([&debugLog](const char* text) { debugLog += text; });
        manager.skip(c.delta);
        setDebugOutputSink(previous);
        EXPECT_EQ(manager.current, c.current) << c.delta;
        EXPECT_EQ(clock.time, c.start);
        EXPECT_EQ(clock.speed, 1.0);
        EXPECT_EQ(manager.activationTime, c.start);
        EXPECT_EQ(debugLog, c.logLine);
    }
}

TEST_F(PartManagerTest, SkipTakesTheOldPartOffStageFirst)
{
    manager.skip(+1);
    EXPECT_THAT(log, ElementsAre("planes off", "top on 0"));
    EXPECT_FALSE(planes->enabled);
    EXPECT_TRUE(top->enabled);
    // Remaining is the full 14000 ms because skip sets the clock to the entry's start.
    EXPECT_EQ(top->remaining, 14000);
    log.clear();
    manager.skip(-1);
    EXPECT_THAT(log, ElementsAre("top off", "planes on 0"));
}

// With no entries, activation, update and skip have nothing to act on and current stays 0.
TEST(PartManagerEmpty, AnEmptyScheduleDoesNothing)
{
    ManualTicks ticks;
    DemoClock clock{ticks};
    DemoPartManager manager{clock};
    manager.activateCurrent(0);
    manager.update();
    manager.skip(1);
    EXPECT_EQ(manager.current, 0);
}

class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.add(&first);
        world.add(&second);
        world.restart(1000);
    }

    // Returns how many updates the first object got in this one step.
    int stepAt(std::int64_t time)
    {
        const int before = first.steps;
        clock.time = time;
        world.step();
        return first.steps - before;
    }

    ManualTicks ticks;
    DemoClock clock{ticks};
    PhysicsWorld world{clock};
    CountingObject first;
    CountingObject second;
};

TEST_F(PhysicsWorldTest, StepsAHundredTimesASecondAndCatchesUp)
{
    EXPECT_EQ(world.rate, 100.0);
    // At 100 steps a second a step falls due every 10 ms from 1000: 1005 is early, 1016 waits for
    // 1020, and 1029 takes 1020 but not 1030.
    EXPECT_EQ(stepAt(1000), 1) << "the step of time 0 is due at once";
    EXPECT_EQ(stepAt(1005), 0);
    EXPECT_EQ(stepAt(1010), 1);
    EXPECT_EQ(stepAt(1016), 0);
    EXPECT_EQ(stepAt(1029), 1);
    EXPECT_EQ(world.stepCount, 3);
    // A stalled frame loop: every missed step at once.
    EXPECT_EQ(stepAt(3029), 200);
    EXPECT_EQ(world.stepCount, 203);
    EXPECT_EQ(second.steps, first.steps);
}

TEST_F(PhysicsWorldTest, DisabledObjectsAreSkipped)
{
    second.enabled = false;
    stepAt(1050);
    // Steps are due at 1000, 1010 and so on through 1050, six in all.
    EXPECT_EQ(first.steps, 6);
    EXPECT_EQ(second.steps, 0);
}

TEST_F(PhysicsWorldTest, RestartAvoidsABurstAfterASkipBack)
{
    stepAt(60000);
    world.restart(26000);
    EXPECT_EQ(world.startTime, 26000);
    EXPECT_EQ(world.lastTime, 26000);
    EXPECT_EQ(world.stepCount, 0);
    // After restart the count begins again at 26000, so only that one step is due rather than the
    // steps since 60000; at 26016 only the step of 26010 follows.
    EXPECT_EQ(stepAt(26000), 1);
    EXPECT_EQ(stepAt(26016), 1);
}

TEST_F(PhysicsWorldTest, ABackSeekBeforeTheStartWaitsInsteadOfRunningAway)
{
    stepAt(1500);
    // Steps through 1500 are already taken, so earlier times yield none, and the next comes only
    // once 1510 is reached.
    EXPECT_EQ(stepAt(500), 0);
    EXPECT_EQ(stepAt(1400), 0);
    EXPECT_EQ(stepAt(1510), 1);
}

} // namespace
