// The static screens follow the counted and screen cues of the sync script.
#include "demo/parts/static_screens.h"
#include "demo/sync_event.h"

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

} // namespace
