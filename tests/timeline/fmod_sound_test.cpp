/*
 * Exercises the sound system declared in platform/fmod_sound.h through its FMOD-style calls. The
 * tests cover argument and order checks in init, one system owning the output device, createSound
 * telling a missing file from an undecodable one, and channels being used up and invalidated.
 * Suite setup writes a marker MP3 and a text file named .mp3 into a temporary directory, and each
 * test creates and releases its own system.
 */
#include "platform/fmod_sound.h"
#include "test_tone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

class SoundSystemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The static members are filled once per suite and removed in TearDownTestSuite, so each
        // test shares the same files.
        directory = makeTemporaryDirectory();
        mp3 = directory + "/tone.mp3";
        ASSERT_TRUE(writeMarkerMp3(mp3, 1));
        garbage = directory + "/garbage.mp3";
        std::FILE* file = std::fopen(garbage.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("this is not an audio file", file);
        std::fclose(file);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(directory); }

    // An ASSERT in SetUp stops the test before its body runs. TearDown releases only a system that
    // was created.
    void SetUp() override { ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK); }
    void TearDown() override
    {
        if (system != nullptr)
            system->release();
    }

    static inline std::string directory;
    static inline std::string mp3;
    static inline std::string garbage;
    FMOD::System* system = nullptr;
};

TEST_F(SoundSystemTest, InitChecksItsArgumentsAndRunsOnce)
{
    // Zero channels is rejected. After one successful init, a second init and any later setOutput
    // both fail.
    EXPECT_EQ(system->init(0, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(system->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(system->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_ERR_INITIALIZED);
}

TEST_F(SoundSystemTest, ASecondSystemFindsTheDeviceBusy)
{
    ASSERT_EQ(system->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    FMOD::System* second = nullptr;
    ASSERT_EQ(FMOD_System_Create(&second), FMOD_OK);
    // The first system still holds the output, so the second cannot open it, and
    // describeOutputError returns some text.
    EXPECT_EQ(second->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_OUTPUT_INIT);
    EXPECT_STRNE(second->describeOutputError(), "");
    second->release();
}

TEST_F(SoundSystemTest, CreateSoundTellsMissingFromUndecodableFiles)
{
    FMOD::Sound* sound = nullptr;
    // Creating a sound before init fails. On each failure the output pointer stays null.
    EXPECT_EQ(system->createSound(mp3.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_ERR_UNINITIALIZED);
    ASSERT_EQ(system->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    const std::string missing = directory + "/missing.mp3";
    EXPECT_EQ(system->createSound(missing.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(system->createSound(garbage.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_ERR_FORMAT);
    EXPECT_EQ(sound, nullptr);
    // FMOD_ACCURATETIME is passed so getLength is expected to give the exact 44100 PCM frames of
    // the marker file.
    EXPECT_EQ(system->createSound(mp3.c_str(), FMOD_SOFTWARE | FMOD_ACCURATETIME, nullptr, &sound), FMOD_OK);
    ASSERT_NE(sound, nullptr);
    unsigned int frames = 0;
    sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(frames, 44100u);
}

TEST_F(SoundSystemTest, ChannelsRunOutAndEndWithTheirSound)
{
    // With a single channel, the paused first playback holds it, so a second playSound fails with
    // FMOD_ERR_CHANNEL_ALLOC.
    ASSERT_EQ(system->init(1, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(mp3.c_str(), FMOD_SOFTWARE, nullptr, &sound), FMOD_OK);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
    FMOD::Channel* another = nullptr;
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &another), FMOD_ERR_CHANNEL_ALLOC);

    bool paused = false;
    channel->getPaused(&paused);
    EXPECT_TRUE(paused);
    // 7 is passed as the time unit here, and the call must report it as an invalid parameter.
    EXPECT_EQ(channel->setPosition(0, 7), FMOD_ERR_INVALID_PARAM);

    // Releasing the sound ends its channel. The channel's handle then reports invalid, and the
    // released sound cannot be played again.
    sound->release();
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    unsigned int position = 0;
    EXPECT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_MS), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_ERR_INVALID_HANDLE);
}

} // namespace
