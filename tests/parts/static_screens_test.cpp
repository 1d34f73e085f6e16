// The static screens follow the counted and screen cues of the sync script,
// fade in over their stated time and show the captions of their file.
#include "demo/parts/static_screens.h"
#include "demo/sync_event.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SyncEvent cue(std::int32_t type, const std::string& action)
{
    SyncEvent event;
    event.type = type;
    event.action = action;
    return event;
}

// Each case starts from a fresh object named "old" with the given fade, so no case leaks state
// into the next. The table shows that a counted cue only raises the counter from its start value
// of 1 to 2. An unnamed screen cue steps the index at any fade. A named one is ignored below fade
// 1. At fade 1 a cue moves the index, sets the fade back to 0 and takes the cue's action as the
// name. Next, title and end cues leave everything as it was.
TEST(StaticScreens, CuesStepTheScreensAsTheFadeAllows)
{
    struct Case {
        const char* what;
        float fadeBefore;
        std::int32_t type;
        const char* action;
        std::int32_t counter;
        std::int32_t screenIndex;
        float fadeAfter;
        const char* screenName;
    };
    const Case cases[] = {
        {"a counted cue counts", 0.0f, SyncEvent::counted, "x", 2, 0, 0.0f, "old"},
        {"an unnamed screen cue steps on", 0.0f, SyncEvent::screenStep, "", 1, 1, 0.0f, "old"},
        {"a named one waits for the fade", 0.5f, SyncEvent::screenStep, "news", 1, 0, 0.5f, "old"},
        {"a named one after the fade", 1.0f, SyncEvent::screenStep, "news", 1, 1, 0.0f, "news"},
        {"an unnamed one after the fade", 1.0f, SyncEvent::screenStep, "", 1, 2, 0.0f, ""},
        {"a next cue", 1.0f, SyncEvent::next, "", 1, 0, 1.0f, "old"},
        {"a title cue", 1.0f, SyncEvent::title, "", 1, 0, 1.0f, "old"},
        {"an end cue", 1.0f, SyncEvent::end, "", 1, 0, 1.0f, "old"},
    };
    for (const Case& c : cases) {
        StaticScreens screens;
        screens.screenName = "old";
        screens.fade = c.fadeBefore;
        SyncEvent event = cue(c.type, c.action);
        screens.onSync(event);
        EXPECT_EQ(screens.counter, c.counter) << c.what;
        EXPECT_EQ(screens.screenIndex, c.screenIndex) << c.what;
        EXPECT_FLOAT_EQ(screens.fade, c.fadeAfter) << c.what;
        EXPECT_EQ(screens.screenName, c.screenName) << c.what;
    }
}

// Both cues arrive at the default fade, still below 1, and each adds one to the index. The counter
// keeps its start value because neither cue is a counted one.
TEST(StaticScreens, UnnamedScreenCuesAddUpWhileTheFadeStaysBelowOne)
{
    StaticScreens screens;
    for (int i = 0; i < 2; ++i) {
        SyncEvent event = cue(SyncEvent::screenStep, "");
        screens.onSync(event);
    }
    EXPECT_EQ(screens.screenIndex, 2);
    EXPECT_EQ(screens.counter, 1);
}

TEST(StaticScreens, FadeRisesOverItsStatedTimeAndTheCaptionWashesOutLater)
{
    StaticScreens screens;
    // The fade rises linearly with time: half of kFadeSeconds gives 0.5.
    screens.advance(StaticScreens::kFadeSeconds * 0.5);
    EXPECT_NEAR(screens.fade, 0.5f, 1e-6f);
    // A named cue while the screen is still fading in changes nothing.
    SyncEvent named = cue(SyncEvent::screenStep, "news");
    screens.onSync(named);
    EXPECT_EQ(screens.screenIndex, 0);
    screens.advance(StaticScreens::kFadeSeconds * 0.5);
    EXPECT_FLOAT_EQ(screens.fade, 1.0f);
    // Once the fade reaches 1 it is clamped there, so further time changes nothing.
    screens.advance(1.0);
    EXPECT_FLOAT_EQ(screens.fade, 1.0f) << "the fade stops at 1";
    // The caption stays fully present until kCaptionSeconds have passed since the screen began.
    EXPECT_FLOAT_EQ(screens.captionPresence(), 1.0f);

    // Elapsed time so far is kFadeSeconds + 1. Adding kCaptionSeconds - kFadeSeconds - 1 reaches
    // kCaptionSeconds exactly. The extra half of kWashOutSeconds brings the caption halfway down,
    // to 0.5.
    screens.advance(StaticScreens::kCaptionSeconds - StaticScreens::kFadeSeconds - 1.0
                    + StaticScreens::kWashOutSeconds * 0.5);
    EXPECT_NEAR(screens.captionPresence(), 0.5f, 1e-5f);
    // A further full wash-out time goes past 0, and presence is clamped at 0.
    screens.advance(StaticScreens::kWashOutSeconds);
    EXPECT_FLOAT_EQ(screens.captionPresence(), 0.0f);

    // Now fully shown, a named cue takes effect; the next screen fades in
    // anew and its caption is there from the start.
    screens.onSync(named);
    EXPECT_EQ(screens.screenIndex, 1);
    EXPECT_EQ(screens.screenName, "news");
    // A frame of zero length after the named cue shows that the fade restarted at 0. It also shows
    // the caption presence restored to 1 for the new screen.
    screens.advance(0.0);
    EXPECT_FLOAT_EQ(screens.fade, 0.0f);
    EXPECT_FLOAT_EQ(screens.captionPresence(), 1.0f);
    // Paused (no frame time), nothing moves.
    screens.advance(0.0);
    EXPECT_FLOAT_EQ(screens.fade, 0.0f);
}

// load returns a problem description, or "" on success. Any problem leaves no captions, and the
// message names both the file and the fault.
TEST(ScreenCaptions, FileGivesOneCaptionPerIndexOrNoneAtAll)
{
    ScratchDir dir;
    struct Case {
        const char* what;
        const char* text;
        std::size_t captions;
        const char* problem;
    };
    const Case cases[] = {
        {"captions", "<screens><screen></screen><screen>ONE</screen><screen/><screen>TWO</screen></screens>", 4, ""},
        {"no entries", "<screens/>", 0, ""},
        {"not XML", "<screens><screen>", 0, "screens.xml"},
        {"another root", "<captions><screen>ONE</screen></captions>", 0, "no \"screens\" element"},
        {"another entry", "<screens><screen>ONE</screen><caption>TWO</caption></screens>", 0, "entry 1 is a \"caption\""},
        {"an element inside", "<screens><screen><b>ONE</b></screen></screens>", 0, "entry 0 holds an element"},
        {"too long", "<screens><screen>ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJK</screen></screens>", 0,
         "entry 0 is longer than 40 characters"},
    };
    for (const Case& c : cases) {
        // The same file name is rewritten for every case, so each load sees only that case's text.
        dir.write("screens.xml", c.text);
        ScreenCaptions captions;
        const std::string problem = captions.load(dir.path("screens.xml").c_str());
        EXPECT_EQ(captions.size(), c.captions) << c.what;
        // An empty expected problem marks a case that must load cleanly.
        if (std::string(c.problem).empty()) {
            EXPECT_EQ(problem, "") << c.what;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
            EXPECT_NE(problem.find("screens.xml"), std::string::npos) << c.what << ": " << problem;
        }
    }

    dir.write("screens.xml", cases[0].text);
    ScreenCaptions captions;
    ASSERT_EQ(captions.load(dir.path("screens.xml").c_str()), "");
    // The empty first and third entries read back as "". Indices outside 0 to 3, including
    // negative ones, also give "".
    EXPECT_EQ(captions.at(0), "");
    EXPECT_EQ(captions.at(1), "ONE");
    EXPECT_EQ(captions.at(2), "");
    EXPECT_EQ(captions.at(3), "TWO");
    EXPECT_EQ(captions.at(4), "") << "past the last entry";
    EXPECT_EQ(captions.at(-1), "");

    // Loading a missing file after a good load drops the four captions loaded before.
    const std::string missing = captions.load(dir.path("none.xml").c_str());
    EXPECT_NE(missing.find("none.xml"), std::string::npos) << missing;
    EXPECT_EQ(captions.size(), 0u) << "a file that cannot be read leaves no captions";
}

} // namespace
