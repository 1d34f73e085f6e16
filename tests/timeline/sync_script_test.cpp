/*
 * Checks the sync script: how cue times in minutes, seconds and frames become milliseconds, how a
 * syncs XML file becomes a list of events with kinds and indices, and how dispatch hands due cues
 * to listeners as the clock moves. The fixture writes each script to a file in a fresh temporary
 * directory and loads it. It then sets the clock's time by hand and calls dispatch once per
 * simulated frame. Two recording listeners share one log, so the order of cues and the order of
 * listeners both show in it. Debug output is captured by swapping the sink and restoring the
 * previous one.
 */
#include "demo/demo_clock.h"
#include "demo/sync_listener.h"
#include "demo/sync_script.h"
#include "manual_ticks.h"
#include "platform/debug_output.h"
#include "serializer/exception.h"
#include "test_tone.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One onSync call as a listener saw it: the listener's name and a copy of the event's time, index,
// type and action.
struct Heard {
    std::string who;
    std::int64_t time;
    std::int32_t index;
    std::int32_t type;
    std::string action;
};

// Appends every event it hears to a log shared with other listeners; the log is held by reference,
// so it must outlive the listener.
struct RecordingListener final : SyncListener {
    RecordingListener(std::string name, std::vector<Heard>& log) : name(std::move(name)), log(log) {}
    void onSync(SyncEvent& event) override
    {
        log.push_back({name, event.time, event.index, event.type, event.action});
    }
    std::string name;
    std::vector<Heard>& log;
};

// Wraps cue elements in an XML declaration and a syncs root, the root name the loader is expected
// to require.
std::string syncsOf(const std::string& cues)
{
    return "<?xml version=\"1.0\" ?>\n<syncs>\n" + cues + "</syncs>\n";
}

// One s element with a time and an action child; the time text goes in unchanged, so malformed
// values can be tested.
std::string cue(const std::string& time, const std::string& action)
{
    return "  <s><time>" + time + "</time><action>" + action + "</action></s>\n";
}

class SyncScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = makeTemporaryDirectory();
        // First is added before second, so for each fired cue the log holds first's entry and then
        // second's.
        script.addListener(&first);
        script.addListener(&second);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string write(const std::string& text)
    {
        // Every call writes the same file name, so each load replaces the previous script.
        const std::string path = directory + "/brenvolt.xml";
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete before its path is returned.
        std::ofstream(path) << text;
        return path;
    }

    // The string returned by write lives until the end of this full expression, so the pointer
    // stays valid for the whole load call.
    void load(const std::string& text) { script.load(write(text).c_str()); }

    // Runs frames at `time` and returns the actions heard by the first listener.
    std::vector<std::string> framesAt(std::int64_t time, int frames)
    {
        clock.time = time;
        std::vector<std::string> actions;
        for (int i = 0; i < frames; ++i) {
            // Dispatch is expected to fire at most one cue per call, so the first new entry, if
            // any, is the first listener's copy of it; a frame that fires nothing yields a dash.
            const std::size_t before = heard.size();
            script.dispatch();
            if (heard.size() > before)
                actions.push_back(heard[before].action);
            else
                actions.push_back("-");
        }
        return actions;
    }

    std::string directory;
    // Members are built in declaration order: ticks before the clock that reads them, the clock
    // before the script, and the log before the listeners that bind to it.
    ManualTicks ticks;
    DemoClock clock{ticks};
    SyncScript script{clock};
    std::vector<Heard> heard;
    RecordingListener first{"first", heard};
    RecordingListener second{"second", heard};
};

TEST(SyncTimeText, MinutesSecondsAndFramesAtTwentyFivePerSecond)
{
    struct Case {
        const char* text;
        std::int64_t ms;
    };
    // Each field of m:s:f is read as an integer and the result is m * 60000 + s * 1000 + f * 40,
    // summed in 32 bits; for example 1:2:10 gives 60000 + 2000 + 400 = 62400.
    const Case cases[] = {
        {"0:0:25", 1000},
        {"2:55:0", 175000},
        {"1:2:10", 62400},
        {"0:26:0", 26000},
        {"", 0},
        {"garbage", 0},
        {"3", 180000},               // later fields missing
        {"1:x:5", 60000},            // a field that does not parse stops the rest
        {"0:-1:0", -1000},
        {"0x1:0:0", 60000},          // "%i" takes hexadecimal
        {"0:010:0", 8000},           // ... and octal
        {"40000:0:0", -1894967296},  // 2.4e9 wraps in 32 bits
        {" 1 : 2:0", 60000},         // white space before a number only
        // Numbers beyond the int range are clamped before the 32-bit sum.
        {"99999999999999999999:0:0", static_cast<std::int32_t>(2147483647u * 60000u)},
        {"0:-99999999999:0", static_cast<std::int32_t>(static_cast<std::uint32_t>(INT_MIN) * 1000u)},
    };
    // Streaming the text names the failing case in the report.
    for (const Case& c : cases)
        EXPECT_EQ(syncTimeOf(c.text), c.ms) << '"' << c.text << '"';
}

TEST_F(SyncScriptTest, ReadsCuesInFileOrderWithTheirKinds)
{
    std::string log;
    // The sink captures what load prints, including one line per parsed time.
    const DebugOutputSink previous = setDebugOutputSink([&log](const char* text) { log += text; });
    load(syncsOf(cue("0:1:0", "TITLE") + cue("0:5:0", "TITLE_OUT") + cue("0:6:0", "NEXT")
        + "  <other><time>0:0:1</time></other>\n" + cue("1:2:10", "FADE_OUT") + cue("2:55:0", "END")
        + "  <s><time>0:7:0</time><d>ignored</d></s>\n"
        + "  <s><time>0:1:0</time><time>0:9:0</time><action>a</action><action>start_numbers</action></s>\n"));
    // The sink must be restored here because the lambda refers to a local string that dies with
    // the test.
    setDebugOutputSink(previous);

    const std::vector<SyncEvent>& events = script.events();
    // Eight elements go in, but the other element is skipped, leaving seven events from the s
    // elements in file order.
    ASSERT_EQ(events.size(), 7u);
    struct Expected {
        std::int64_t time;
        std::int32_t type;
        const char* action;
    };
    const Expected expected[] = {
        {1000, SyncEvent::title, "TITLE"},
        {5000, SyncEvent::titleOut, "TITLE_OUT"},
        {6000, SyncEvent::next, "NEXT"},
        {62400, SyncEvent::other, "FADE_OUT"},
        {175000, SyncEvent::end, "END"},
        {7000, SyncEvent::other, ""},               // no action
        {9000, SyncEvent::other, "start_numbers"},  // the last of a doubled child wins
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].time, expected[i].time) << i;
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_EQ(events[i].action, expected[i].action) << i;
        // Each event's index is its position among the s elements.
        EXPECT_EQ(events[i].index, static_cast<std::int32_t>(i));
    }
    EXPECT_THAT(log, HasSubstr("1:2:10 -> t:62400\n"));
    EXPECT_THAT(log, HasSubstr("2:55:0 -> t:175000\n"));
}

TEST_F(SyncScriptTest, FiresAtMostOneDueCuePerFrameToEveryListenerInOrder)
{
    // Three cues share one time so that the per-frame limit shows; d is due only from 2000.
    load(syncsOf(cue("0:1:0", "a") + cue("0:1:0", "b") + cue("0:1:0", "c") + cue("0:2:0", "d")));
    EXPECT_THAT(framesAt(999, 2), ElementsAre("-", "-"));
    // At 1000 the three equal cues go out one per frame; d is still in the future.
    EXPECT_THAT(framesAt(1000, 4), ElementsAre("a", "b", "c", "-"));
    EXPECT_THAT(framesAt(5000, 2), ElementsAre("d", "-"));
    // Four cues times two listeners give eight entries.
    ASSERT_EQ(heard.size(), 8u);
    EXPECT_EQ(heard[0].who, "first");
    EXPECT_EQ(heard[1].who, "second");
    EXPECT_EQ(heard[1].action, "a");
    // The second listener gets the same event, with index 0 for a.
    EXPECT_EQ(heard[1].index, 0);
}

TEST_F(SyncScriptTest, CuesAreNotSortedAndNeverRepeat)
{
    // The file lists the later cue first.
    load(syncsOf(cue("0:5:0", "late") + cue("0:1:0", "early")));
    EXPECT_THAT(framesAt(2000, 2), ElementsAre("-", "-")) << "the earlier cue waits for the later one";
    // Once 5000 passes the late cue, both fire on consecutive frames.
    EXPECT_THAT(framesAt(5000, 3), ElementsAre("late", "early", "-"));
    EXPECT_THAT(framesAt(0, 2), ElementsAre("-", "-")) << "a back-seek repeats nothing";
}

TEST_F(SyncScriptTest, ComparesTheLow32BitsAsSigned)
{
    load(syncsOf(cue("0:1:0", "a")));
    // 2^32 + 500: its low half is 500, before the cue.
    EXPECT_THAT(framesAt((std::int64_t{1} << 32) + 500, 1), ElementsAre("-"));
    // 2^31 + 5: its low half is negative.
    EXPECT_THAT(framesAt((std::int64_t{1} << 31) + 5, 1), ElementsAre("-"));
    // The two frames above did not consume the cue, so a plain 1000 still fires it.
    EXPECT_THAT(framesAt(1000, 1), ElementsAre("a"));
}

TEST_F(SyncScriptTest, LogsEachFiredCue)
{
    // The script is loaded before the sink is swapped, so load's own log lines stay out of the
    // expected text.
    load(syncsOf(cue("0:1:0", "a")));
    std::string log;
    const DebugOutputSink previous = setDebugOutputSink([&log](const char* text) { log += text; });
    framesAt(1234, 1);
    setDebugOutputSink(previous);
    // One line names the cue's time and the clock's time at the frame that fired it.
    EXPECT_EQ(log, "syncTime: 1000 time:1234\n");
}

TEST_F(SyncScriptTest, NotifyReachesListenersAddedOnTheWay)
{
    struct Adding final : SyncListener {
        SyncScript* script = nullptr;
        SyncListener* late = nullptr;
        // Registers another listener from inside the callback.
        void onSync(SyncEvent&) override { script->addListener(late); }
    };
    RecordingListener late{"late", heard};
    Adding adding;
    adding.script = &script;
    adding.late = &late;
    script.addListener(&adding);
    SyncEvent made;
    made.type = SyncEvent::screenStep;
    // Notify is expected to reach the listener added during the call: first, second and then late
    // record the event, while adding itself records nothing.
    script.notify(made);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].who, "late");
    EXPECT_EQ(heard[2].type, SyncEvent::screenStep);
    // The event was built by hand, not read from a file, and the test expects index -1 for it.
    EXPECT_EQ(heard[2].index, -1);
}

TEST_F(SyncScriptTest, BadFilesAreReportedWithTheirName)
{
    const std::string missing = directory + "/none.xml";
    try {
        // A missing file is expected to throw a Serializer::Exception carrying the path.
        script.load(missing.c_str());
        FAIL() << "a missing file loads";
    } catch (const Serializer::Exception& error) {
        EXPECT_EQ(error.fileName(), missing);
    }
    // The root is cues, not syncs, so the load must fail with a message that names syncs.
    const std::string wrongRoot = write("<cues><s><time>0:1:0</time></s></cues>");
    try {
        script.load(wrongRoot.c_str());
        FAIL() << "a file without syncs loads";
    } catch (const Serializer::Exception& error) {
        EXPECT_EQ(error.fileName(), wrongRoot);
        EXPECT_THAT(error.message(), HasSubstr("syncs"));
    }
    // Failed loads leave no events behind.
    EXPECT_TRUE(script.events().empty());
}

} // namespace
