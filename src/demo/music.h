// The music of the show: one sound on one channel of the process-wide sound
// system. It starts at 0 together with the clock and is positioned to the
// clock after every pause, seek and part skip.
//
// Without a usable sound device the show runs silently (one warning on
// standard error); in offline mode no device is opened at all. The music
// file is decoded either way: one that is missing or broken leaves the show
// silent with one warning naming it, and the show still runs for its full
// length by the clock. Any other failure of the sound system ends the
// process with exit code -1 after the message "FMOD error!".
#pragma once

#include <cstdint>

namespace FMOD {
class Channel;
class Sound;
class System;
} // namespace FMOD

inline constexpr const char* kMusicFileName = "sound//trelmassa.mp3";

class Music {
public:
    Music() = default;
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Creates and initialises the process-wide sound system if there is none.
    void initMusic(bool offline);
    // A file that cannot be loaded leaves the show silent; a warning on
    // standard error says which file and why.
    void loadMusic(const char* fileName = kMusicFileName);
    // Starts the sound at position 0; not in offline mode.
    void playMusic(bool offline);
    void pauseMusic(bool paused);
    // Moves the music to the low 32 bits of `time` (ms).
    void positionMusic(std::int64_t time);
    // Releases the process-wide sound system.
    void releaseMusic();

    FMOD::Sound* sound() const { return sound_; }
    FMOD::Channel* channel() const { return channel_; }

private:
    FMOD::Sound* sound_ = nullptr;
    FMOD::Channel* channel_ = nullptr;
};

// The process-wide sound system; null until the first initMusic and after
// releaseMusic.
FMOD::System* soundSystem();

// "FMOD error!" with `text`, the quit request, and exit code -1.
[[noreturn]] void soundSystemFailure(const char* text);

// How initMusic treats the result of the sound system's init.
enum class SoundInitOutcome { ready, silent, fatal };
SoundInitOutcome soundInitOutcome(int fmodResult);
