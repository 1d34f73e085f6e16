// The authored text data read through the program's own readers: the
// start-up configuration, the parameter file and the sync script.
#include "stage_files.h"

#include "app/config.h"
#include "app/parameter_file.h"
#include "demo/demo_clock.h"
#include "demo/sync_script.h"
#include "serializer/document_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The file is read into the object Config::instance returns, not into a local configuration.
TEST(StartUpConfiguration, OpensAWindowedShowInRealTime)
{
    Serializer::DocumentFileReader document("bv_config.xml");
    Config& config = Config::instance();
    config.read(&document);
    EXPECT_TRUE(config.isTrue("windowed"));
    EXPECT_EQ(config.getInt("force_res_x"), 1280);
    EXPECT_EQ(config.getInt("force_res_y"), 720);
    EXPECT_EQ(config.getInt("resScale"), 1);
    EXPECT_FALSE(config.isTrue("offline"));
    EXPECT_EQ(config.getInt("offlineStep"), 40);
    EXPECT_FALSE(config.isTrue("force_mouse_button"));
}

TEST(PartParameters, EveryPartHasItsSkyAndPaintValues)
{
    ParameterFile parameters("fx\\parts.xml");
    parameters.load();
    ASSERT_NE(parameters.root(), nullptr);
    // Four parts times eight keys gives 32 looked-up values, and each one must lie in 0 to 10.
    for (const char* part : { "intro", "top", "bombs", "pics" })
        for (const char* key : { "cont", "bri", "g_paintColorSaturation", "g_paintBrightness", "g_paintColorFactor",
                 "g_bumpColorFactor", "g_blurContrast", "g_blurFactor" }) {
            const std::string path = std::string(part) + "." + key;
            // getFloat takes the root and a dotted path such as "intro.cont", built from the part
            // name and the key.
            const float value = ParameterFile::getFloat(parameters.root(), path);
            EXPECT_GE(value, 0.0f) << path;
            EXPECT_LE(value, 10.0f) << path;
        }
    // The sky keeps its look unless a part asks otherwise.
    EXPECT_FLOAT_EQ(ParameterFile::getFloat(parameters.root(), "intro.cont"), 1.0f);
    EXPECT_FLOAT_EQ(ParameterFile::getFloat(parameters.root(), "intro.bri"), 0.0f);
}

TEST(SyncScript, CuesFollowTheMusicAndCloseTheShowBy175Seconds)
{
    DemoClock clock;
    SyncScript script(clock);
    script.load("brenvolt.xml");
    const std::vector<SyncEvent>& cues = script.events();
    ASSERT_FALSE(cues.empty());
    // Cues are compared with less-or-equal, so two cues may share a time but none may come before
    // an earlier one.
    for (size_t i = 1; i < cues.size(); ++i)
        EXPECT_LE(cues[i - 1].time, cues[i].time) << "cue " << i << " (" << cues[i].action << ") is out of order";
    // The first cue with that action gives the time; -1 means no such cue, which fails the later
    // checks against 0 and against other times.
    auto timeOf = [&](const std::string& action) {
        for (const SyncEvent& cue : cues)
            if (cue.action == action)
                return static_cast<long long>(cue.time);
        return -1LL;
    };
    const long long title = timeOf("TITLE"), titleOut = timeOf("TITLE_OUT");
    EXPECT_GE(title, 0);
    EXPECT_GT(titleOut, title);
    // 26000 is also the first section change listed below, where the first step falls.
    EXPECT_LT(titleOut, 26000) << "the title belongs to the opening";
    EXPECT_GE(timeOf("start_numbers"), 0);
    // The veil takes 2.5 s: started about 172.5 s, it closes by 175 s.
    const long long fade = timeOf("FADE_OUT");
    // Together with the next line this puts the fade start between 172000 and 172500 ms.
    EXPECT_GE(fade, 172000);
    EXPECT_LE(fade + 2500, 175000);
    EXPECT_EQ(cues.back().type, SyncEvent::end);
    EXPECT_LE(cues.back().time, 175000);
    EXPECT_EQ(cues.front().type, SyncEvent::title);
    // The steps fall on the music's section changes (within 20 ms).
    std::vector<long long> steps;
    for (const SyncEvent& cue : cues)
        if (cue.type == SyncEvent::next)
            steps.push_back(cue.time);
    // These are the same times as the part starts after the first in the schedule checked by
    // frame_calls_test.
    const long long sections[] = { 26000, 40000, 74000, 86000, 112700, 126700, 161700 };
    // The count must match exactly, so a missing or extra next cue fails here before any time is
    // compared.
    ASSERT_EQ(steps.size(), std::size(sections));
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(static_cast<double>(steps[i]), static_cast<double>(sections[i]), 20.0);
}

}
