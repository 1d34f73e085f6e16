/*
 * Tests the Music wrapper around the FMOD sound system. It covers decoding and measuring a
 * generated marker MP3, the channel position under play, seek and pause, offline mode, running
 * without a sound device, and the warnings for unusable files, plus how init results are sorted
 * and how a fatal failure exits. Each MusicTest holds a ManualSoundTime, so the sound system reads
 * its time from the shared manual clock and positions move only as far as advanceMs moves it. The
 * MP3 is written once per suite into a temporary directory, and the device-less case is made by
 * pointing SDL_AUDIODRIVER at a driver name that does not exist.
 */
#include "demo/music.h"
#include "platform/file_path.h"
#include "platform/fmod_sound.h"
#include "manual_sound_time.h"
#include "support/occurrences.h"
#include "support/scratch_dir.h"
#include "test_tone.h"

#include <SDL2/SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using ::testing::HasSubstr;

// A failing getPosition is recorded as a test failure and yields 0, so the calling test goes on to
// its own checks.
unsigned int positionMs(FMOD::Channel* channel)
{
    unsigned int position = 0;
    EXPECT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_MS), FMOD_OK);
    return position;
}

// Moves the clock that ManualSoundTime installed in the sound system, so a playing channel's
// position follows by the same amount.
void advanceMs(int milliseconds)
{
    ManualSoundTime::advance(std::chrono::milliseconds(milliseconds));
}

// The result of getOutput is not checked; the starting value is returned if the call writes
// nothing.
FMOD_OUTPUTTYPE outputOf(FMOD::System* system)
{
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    system->getOutput(&output);
    return output;
}

class MusicTest : public ::testing::Test {
protected:
    // One MP3 serves every test in the suite; the tests below expect it to measure 4000 ms once
    // decoded.
    static void SetUpTestSuite()
    {
        directory = makeTemporaryDirectory();
        ASSERT_FALSE(directory.empty());
        mp3 = directory + "/tone.mp3";
        ASSERT_TRUE(writeMarkerMp3(mp3, 4));
    }
    // Removes the directory and everything in it after the suite's last test.
    static void TearDownTestSuite() { std::filesystem::remove_all(directory); }
    // Each test initialises the music itself; releasing it here also covers a test that stopped
    // early on a failed ASSERT.
    void TearDown() override { music.releaseMusic(); }

    static inline std::string directory;
    static inline std::string mp3;
    // Declared before music, so the manual clock is installed before the music exists and is
    // removed only after it is destroyed.
    ManualSoundTime time;
    ScratchDir dir;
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
    // The expected length is exact, so any leading delay or trailing padding left in the decoded
    // sound makes it fail.
    EXPECT_EQ(length, 4000u) << "the encoder's delay and padding are trimmed";

    // Without a real device the channel keeps time by the sound system's
    // clock, moved here by hand: where it was put plus the time since.
    music.playMusic(false);
    ASSERT_NE(music.channel(), nullptr);
    EXPECT_EQ(positionMs(music.channel()), 0u);
    advanceMs(200);
    EXPECT_EQ(positionMs(music.channel()), 200u);

    // A seek while playing moves the position at once, and time then counts from there: 2500 + 100
    // gives 2600.
    music.positionMusic(2500);
    EXPECT_EQ(positionMs(music.channel()), 2500u);
    advanceMs(100);
    EXPECT_EQ(positionMs(music.channel()), 2600u);

    music.pauseMusic(true);
    advanceMs(80);
    EXPECT_EQ(positionMs(music.channel()), 2600u) << "a paused channel stands still";
    // A seek while paused sets the position, and the 30 ms that pass before resuming do not count;
    // after resuming, 1000 + 100 gives 1100.
    music.positionMusic(1000);
    advanceMs(30);
    EXPECT_EQ(positionMs(music.channel()), 1000u) << "a paused channel keeps its new position";
    music.pauseMusic(false);
    advanceMs(100);
    EXPECT_EQ(positionMs(music.channel()), 1100u) << "resumed where it was put";

    bool playing = false;
    music.channel()->isPlaying(&playing);
    EXPECT_TRUE(playing);
    // A seek past the 4000 ms end leaves the position at the length and the channel no longer
    // playing.
    music.positionMusic(9000);
    EXPECT_EQ(positionMs(music.channel()), 4000u) << "beyond the end is the end";
    music.channel()->isPlaying(&playing);
    EXPECT_FALSE(playing);
}

// With offline mode no audio device is opened, yet the sound is still loaded; no channel is made,
// so the position and pause calls after it must do nothing harmful without one.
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

// Initialises the sound system as on a machine without a sound device;
// returns what it wrote to standard error.
std::string initWithoutDevice(Music& music)
{
    // The variable is saved so it can be put back; an empty value is treated like an absent one
    // and is unset afterwards.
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
    return warnings;
}

// Without a device the output falls back to no sound with exactly one warning, and the silent
// channel still runs on the manual clock: 3000 + 500 gives 3500, and a further 1000 ms stops it at
// the 4000 ms length instead of 4500.
TEST_F(MusicTest, WithoutASoundDeviceTheMusicIsStillMeasuredAndKeepsTime)
{
    const std::string warnings = initWithoutDevice(music);
    ASSERT_NE(soundSystem(), nullptr);
    EXPECT_EQ(outputOf(soundSystem()), FMOD_OUTPUTTYPE_NOSOUND);
    EXPECT_EQ(occurrences(warnings, "no usable sound device"), 1) << warnings;

    music.loadMusic(mp3.c_str());
    ASSERT_NE(music.sound(), nullptr);
    unsigned int length = 0;
    music.sound()->getLength(&length, FMOD_TIMEUNIT_MS);
    EXPECT_EQ(length, 4000u) << "decoded and measured without a device as well";
    music.playMusic(false);
    ASSERT_NE(music.channel(), nullptr) << "a silent channel still keeps time";
    music.positionMusic(3000);
    EXPECT_EQ(positionMs(music.channel()), 3000u);
    advanceMs(500);
    EXPECT_EQ(positionMs(music.channel()), 3500u);
    bool playing = false;
    music.channel()->isPlaying(&playing);
    EXPECT_TRUE(playing);
    advanceMs(1000);
    EXPECT_EQ(positionMs(music.channel()), 4000u) << "the music ends at its length";
    music.channel()->isPlaying(&playing);
    EXPECT_FALSE(playing);
}

// A music file that is missing or cannot be decoded leaves the show silent
// (its length still comes from the clock) and the user is told once which
// file it is, with or without a sound device.
TEST_F(MusicTest, ABrokenOrMissingMusicFileGetsOneWarningNamingIt)
{
    // Four unusable inputs: a path that does not exist, 4096 bytes of one letter, an empty file,
    // and the first 200 bytes of the real MP3.
    dir.write("garbage.mp3", std::string(4096, 'x'));
    dir.write("empty.mp3", "");
    std::string truncated;
    {
        std::ifstream file(mp3, std::ios::binary);
        truncated.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    dir.write("header-only.mp3", truncated.substr(0, 200));
    const struct {
        std::string name;
        const char* reason;
    } files[] = {
        {"sound//no-such-music.mp3", "File not found."},
        {dir.path("garbage.mp3"), "Unsupported file or audio format."},
        {dir.path("empty.mp3"), "Unsupported file or audio format."},
        {dir.path("header-only.mp3"), "Unsupported file or audio format."},
    };
    // Each file is tried with and without a device; every round initialises afresh and releases at
    // its end, so the captured text holds the warnings of one load only.
    for (const bool device : {true, false}) {
        for (const auto& file : files) {
            if (device)
                music.initMusic(false);
            else
                initWithoutDevice(music);
            ::testing::internal::CaptureStderr();
            music.loadMusic(file.name.c_str());
            const std::string warnings = ::testing::internal::GetCapturedStderr();
            const std::string context = file.name + (device ? " with a device" : " without a device");

            EXPECT_EQ(music.sound(), nullptr) << context;
            EXPECT_EQ(occurrences(warnings, "Warning"), 1) << context << ": " << warnings;
            // The warning must quote the path in its native form, not as it was passed in.
            EXPECT_THAT(warnings, HasSubstr("\"" + nativePath(file.name) + "\"")) << context;
            EXPECT_THAT(warnings, HasSubstr(file.reason)) << context;
            music.playMusic(false);
            EXPECT_EQ(music.channel(), nullptr) << context;
            music.positionMusic(1000);
            music.pauseMusic(true);
            music.releaseMusic();
        }
    }
}

// Only a failure to open the output counts as silent; OK and already-initialised both count as
// ready, and the other listed errors are fatal.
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

// The death test runs in a child process; exiting with -1 shows to the parent as 255, and the
// message must hold the FMOD prefix and the given text.
TEST(SoundSystemFailureDeathTest, ShowsTheFmodErrorAndExitsWithMinusOne)
{
    EXPECT_EXIT(soundSystemFailure("Can not init."), ::testing::ExitedWithCode(255), "FMOD error!.*Can not init\\.");
}

} // namespace
