#include "demo/music.h"
#include "platform/debug_output.h"
#include "platform/fmod_sound.h"
#include "test_tone.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using ::testing::HasSubstr;

unsigned int positionMs(FMOD::Channel* channel)
{
    unsigned int position = 0;
    EXPECT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_MS), FMOD_OK);
    return position;
}

void sleepMs(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

FMOD_OUTPUTTYPE outputOf(FMOD::System* system)
{
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    system->getOutput(&output);
    return output;
}

class MusicTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        directory = makeTemporaryDirectory();
        ASSERT_FALSE(directory.empty());
        mp3 = directory + "/tone.mp3";
        ASSERT_TRUE(writeMarkerMp3(mp3, 4));
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(directory); }
    void TearDown() override { music.releaseMusic(); }

    static inline std::string directory;
    static inline std::string mp3;
    Music music;
};

TEST_F(MusicTest, PlaysFromZeroAndFollowsPositionAndPause)
{
    music.initMusic(false);
    ASSERT_NE(soundSystem(), nullptr);
    EXPECT_EQ(outputOf(soundSystem()), FMOD_OUTPUTTYPE_AUTODETECT);
    music.loadMusic(mp3.c_str());
    ASSERT_NE(music.sound(), nullptr);
    unsigned int length = 0;
    music.sound()->getLength(&length, FMOD_TIMEUNIT_MS);
    EXPECT_EQ(length, 4000u) << "the encoder's delay and padding are trimmed";

    // Without a real device the channel keeps time by the steady clock: its
    // position is where it was put plus the time since, bracketed by clock
    // readings around the call that put it there and around the query.
    using SteadyClock = std::chrono::steady_clock;
    struct Anchor {
        SteadyClock::time_point before, after;
        double base;
    };
    auto anchored = [](double base, const auto& call) {
        Anchor anchor{SteadyClock::now(), {}, base};
        call();
        anchor.after = SteadyClock::now();
        return anchor;
    };
    auto expectOnTime = [&](const Anchor& anchor) {
        const auto queried = SteadyClock::now();
        const double position = positionMs(music.channel());
        const auto answered = SteadyClock::now();
        const double earliest = std::chrono::duration<double, std::milli>(queried - anchor.after).count();
        const double latest = std::chrono::duration<double, std::milli>(answered - anchor.before).count();
        EXPECT_GE(position, anchor.base + earliest - 2.0);
        EXPECT_LE(position, anchor.base + latest + 1.0);
    };

    Anchor anchor = anchored(0.0, [&] { music.playMusic(false); });
    ASSERT_NE(music.channel(), nullptr);
    sleepMs(200);
    expectOnTime(anchor);

    anchor = anchored(2500.0, [&] { music.positionMusic(2500); });
    expectOnTime(anchor);
    sleepMs(100);
    expectOnTime(anchor);

    music.pauseMusic(true);
    const unsigned int pausedAt = positionMs(music.channel());
    sleepMs(80);
    EXPECT_EQ(positionMs(music.channel()), pausedAt);
    music.positionMusic(1000);
    EXPECT_EQ(positionMs(music.channel()), 1000u) << "a paused channel keeps its new position";
    anchor = anchored(1000.0, [&] { music.pauseMusic(false); });
    sleepMs(100);
    expectOnTime(anchor);

    music.positionMusic(9000);
    EXPECT_EQ(positionMs(music.channel()), 4000u) << "beyond the end is the end";
    bool playing = true;
    music.channel()->isPlaying(&playing);
    EXPECT_FALSE(playing);
}

TEST_F(MusicTest, OfflineModeOpensNoSoundDeviceAndPlaysNothing)
{
    music.initMusic(true);
    ASSERT_NE(soundSystem(), nullptr);
    EXPECT_EQ(outputOf(soundSystem()), FMOD_OUTPUTTYPE_NOSOUND);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    music.loadMusic(mp3.c_str());
    EXPECT_NE(music.sound(), nullptr);
    music.playMusic(true);
    EXPECT_EQ(music.channel(), nullptr);
    music.positionMusic(1000);
    music.pauseMusic(true);
}

TEST_F(MusicTest, AMissingFileLeavesTheShowSilentAndTheLogNamesIt)
{
    std::string log;
    const DebugOutputSink previous = setDebugOutputSink([&log](const char* text) { log += text; });
    music.initMusic(false);
    music.loadMusic("sound//no-such-music.mp3");
    setDebugOutputSink(previous);

    EXPECT_EQ(music.sound(), nullptr);
    EXPECT_THAT(log, HasSubstr("\"sound/no-such-music.mp3\""));
    music.playMusic(false);
    EXPECT_EQ(music.channel(), nullptr);
    music.positionMusic(1000);
    music.pauseMusic(true);
}

TEST_F(MusicTest, WithoutASoundDeviceTheShowRunsSilentlyWithOneWarning)
{
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string savedDriver = saved != nullptr ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    music.initMusic(false);
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    if (savedDriver.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);

    ASSERT_NE(soundSystem(), nullptr);
    EXPECT_EQ(outputOf(soundSystem()), FMOD_OUTPUTTYPE_NOSOUND);
    EXPECT_THAT(warnings, HasSubstr("no usable sound device"));
    EXPECT_EQ(warnings.find("no usable sound device"), warnings.rfind("no usable sound device"));
    music.loadMusic(mp3.c_str());
    music.playMusic(false);
    ASSERT_NE(music.channel(), nullptr) << "a silent channel still keeps time";
    music.positionMusic(3000);
    const unsigned int position = positionMs(music.channel());
    EXPECT_GE(position, 3000u);
    EXPECT_LT(position, 3100u);
}

TEST(SoundInitOutcome, OnlyAMissingDeviceIsSilentOtherFailuresAreFatal)
{
    struct Case {
        FMOD_RESULT result;
        SoundInitOutcome outcome;
    };
    const Case cases[] = {
        {FMOD_OK, SoundInitOutcome::ready},
        {FMOD_ERR_INITIALIZED, SoundInitOutcome::ready},
        {FMOD_ERR_OUTPUT_INIT, SoundInitOutcome::silent},
        {FMOD_ERR_MEMORY, SoundInitOutcome::fatal},
        {FMOD_ERR_INVALID_PARAM, SoundInitOutcome::fatal},
        {FMOD_ERR_INTERNAL, SoundInitOutcome::fatal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(soundInitOutcome(c.result), c.outcome) << FMOD_ErrorString(c.result);
}

TEST(SoundSystemFailureDeathTest, ShowsTheFmodErrorAndExitsWithMinusOne)
{
    EXPECT_EXIT(soundSystemFailure("Can not init."), ::testing::ExitedWithCode(255), "FMOD error!.*Can not init\\.");
}

} // namespace
