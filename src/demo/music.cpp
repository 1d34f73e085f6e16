/*
 * Wraps a single process-wide FMOD system, created by the first initMusic and exposed through
 * soundSystem(), plus one sound and one channel per Music. Calls run initMusic, loadMusic and
 * playMusic, then pauseMusic and positionMusic while playing, and releaseMusic last. Each later
 * call checks for a null system, sound or channel, so a failed load or a silent run turns them
 * into no-ops. soundInitOutcome sorts init results: an output failure retries with no-sound
 * output, and any other result that is not ready ends the process.
 */
#include "demo/music.h"

#include "app/messages.h"
#include "platform/file_path.h"
#include "platform/fmod_sound.h"

#include <cstdio>
#include <cstdlib>

namespace {

FMOD::System* g_soundSystem = nullptr;

constexpr int kChannelCount = 100;

void warnNoSoundDevice(const char* reason)
{
    // An empty reason is replaced by "unknown reason" so the warning never ends in empty
    // parentheses.
    std::fprintf(stderr, "Warning: no usable sound device (%s); the show runs without sound.\n",
        reason[0] != '\0' ? reason : "unknown reason");
}

} // namespace

void soundSystemFailure(const char* text)
{
    fatalError("FMOD error!", text);
    std::exit(-1);
}

FMOD::System* soundSystem()
{
    return g_soundSystem;
}

SoundInitOutcome soundInitOutcome(int fmodResult)
{
    switch (static_cast<FMOD_RESULT>(fmodResult)) {
    case FMOD_OK:
    // An already-initialised system counts as ready, so a second initMusic on the existing system
    // passes.
    case FMOD_ERR_INITIALIZED:
        return SoundInitOutcome::ready;
    case FMOD_ERR_OUTPUT_INIT:
        return SoundInitOutcome::silent;
    default:
        return SoundInitOutcome::fatal;
    }
}

void Music::initMusic(bool offline)
{
    sound_ = nullptr;
    channel_ = nullptr;
    // The system is only created when none exists; on a failed creation it is nulled before the
    // fatal exit.
    if (g_soundSystem == nullptr && FMOD_System_Create(&g_soundSystem) != FMOD_OK) {
        g_soundSystem = nullptr;
        soundSystemFailure("Can not create system.");
    }
    // Choosing no-sound output before init means offline mode never opens a device.
    if (offline)
        g_soundSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND);

    FMOD_RESULT result = g_soundSystem->init(kChannelCount, FMOD_INIT_NORMAL, nullptr);
    if (soundInitOutcome(result) == SoundInitOutcome::silent) {
        warnNoSoundDevice(g_soundSystem->describeOutputError());
        g_soundSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
        // There is exactly one retry, with no-sound output; its result goes through the same check
        // below, and anything not ready is fatal.
        result = g_soundSystem->init(kChannelCount, FMOD_INIT_NORMAL, nullptr);
    }
    if (soundInitOutcome(result) != SoundInitOutcome::ready)
        soundSystemFailure("Can not init.");
}

void Music::loadMusic(const char* fileName)
{
    // Clearing first means a missing system or a failed load both leave sound_ null, which makes
    // playMusic do nothing.
    sound_ = nullptr;
    if (g_soundSystem == nullptr)
        return;
    const FMOD_RESULT result = g_soundSystem->createSound(fileName, FMOD_SOFTWARE | FMOD_ACCURATETIME, nullptr, &sound_);
    if (result != FMOD_OK) {
        sound_ = nullptr;
        std::fprintf(stderr, "Warning: the music \"%s\" cannot be played (%s); the show runs without sound.\n",
            nativePath(fileName).c_str(), FMOD_ErrorString(result));
    }
}

void Music::playMusic(bool offline)
{
    // Offline mode never plays, even when a sound was loaded.
    if (offline || g_soundSystem == nullptr || sound_ == nullptr)
        return;
    // The system picks a free channel and the sound starts unpaused from position 0; on failure
    // channel_ stays null so pause and position become no-ops.
    if (g_soundSystem->playSound(FMOD_CHANNEL_FREE, sound_, false, &channel_) != FMOD_OK)
        channel_ = nullptr;
}

void Music::pauseMusic(bool paused)
{
    if (channel_ != nullptr)
        channel_->setPaused(paused);
}

void Music::positionMusic(std::int64_t time)
{
    // Only the low 32 bits are passed as milliseconds; a time such as 175000 passes through
    // unchanged.
    if (channel_ != nullptr)
        channel_->setPosition(static_cast<unsigned int>(static_cast<std::uint64_t>(time) & 0xFFFFFFFFu),
            FMOD_TIMEUNIT_MS);
}

void Music::releaseMusic()
{
    // Releasing the system makes the sound and channel unusable, so all three pointers are nulled
    // and the next initMusic creates a new system.
    if (g_soundSystem != nullptr)
        g_soundSystem->release();
    g_soundSystem = nullptr;
    sound_ = nullptr;
    channel_ = nullptr;
}
