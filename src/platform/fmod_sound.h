// The sound system the demo plays its music through: a small FMOD-shaped
// subset (system, sound, channel) over SDL2_mixer. A sound is decoded whole
// into memory when it is created, so positions are sample-exact; the
// channels are mixed by our own callback on SDL's audio thread.
//
// Positions are mixer positions: the sample being handed to the device now,
// interpolated between mixer blocks with the steady clock. A channel that is
// started, resumed or repositioned is aligned to the steady clock at the
// moment of the call: the first block mixed afterwards starts as far into
// the sound as the time that passed since the call. A device that plays
// nowhere (SDL's dummy driver, used headless) keeps no time of its own: its
// channels follow the steady clock block by block.
//
// With the output type FMOD_OUTPUTTYPE_NOSOUND no device is opened; a sound
// is still decoded once when it is created, to refuse a broken file and to
// know its length (nothing is kept). Channels keep time by the steady clock
// and end with their sound.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

enum FMOD_RESULT {
    FMOD_OK = 0,
    FMOD_ERR_CHANNEL_ALLOC,
    FMOD_ERR_FILE_BAD,
    FMOD_ERR_FILE_NOTFOUND,
    FMOD_ERR_FORMAT,
    FMOD_ERR_INITIALIZED,
    FMOD_ERR_INTERNAL,
    FMOD_ERR_INVALID_HANDLE,
    FMOD_ERR_INVALID_PARAM,
    FMOD_ERR_MEMORY,
    FMOD_ERR_OUTPUT_INIT,
    FMOD_ERR_UNINITIALIZED,
};

using FMOD_MODE = unsigned int;
inline constexpr FMOD_MODE FMOD_DEFAULT = 0x00000000;
inline constexpr FMOD_MODE FMOD_SOFTWARE = 0x00000040;
inline constexpr FMOD_MODE FMOD_ACCURATETIME = 0x00004000;

using FMOD_INITFLAGS = unsigned int;
inline constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0x00000000;

using FMOD_TIMEUNIT = unsigned int;
inline constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 0x00000001;
inline constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCM = 0x00000002;

enum FMOD_CHANNELINDEX {
    FMOD_CHANNEL_FREE = -1,
};

enum FMOD_OUTPUTTYPE {
    FMOD_OUTPUTTYPE_AUTODETECT,
    FMOD_OUTPUTTYPE_NOSOUND,
};

// Accepted for the shape of createSound; no field is used.
struct FMOD_CREATESOUNDEXINFO {
    int cbsize = sizeof(FMOD_CREATESOUNDEXINFO);
};

namespace FMOD {
class System;
}

FMOD_RESULT FMOD_System_Create(FMOD::System** system);
const char* FMOD_ErrorString(FMOD_RESULT result);

namespace FMOD {

struct SystemState;

class Sound {
public:
    // Length of the decoded sound.
    FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT unit);
    FMOD_RESULT release();

    ~Sound() = default;

private:
    friend class System;
    friend struct SystemState;
    Sound() = default;
    SystemState* system_ = nullptr;
    int index_ = 0;
};

class Channel {
public:
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT setPosition(unsigned int position, FMOD_TIMEUNIT unit);
    FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT unit);
    // False once the channel has played to the end of its sound, or stopped.
    FMOD_RESULT isPlaying(bool* playing);
    FMOD_RESULT stop();

private:
    friend class System;
    friend struct SystemState;
    Channel() = default;
    SystemState* system_ = nullptr;
    int index_ = 0;
};

class System {
public:
    // Must come before init; FMOD_OUTPUTTYPE_NOSOUND opens no device.
    FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
    FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
    // Opens the sound device. FMOD_ERR_OUTPUT_INIT: there is no usable
    // device (none present, or busy); describeOutputError says why.
    FMOD_RESULT init(int maxChannels, FMOD_INITFLAGS flags, void* extraDriverData);
    // The name goes through nativePath. FMOD_ERR_FILE_NOTFOUND: the file
    // cannot be opened; FMOD_ERR_FORMAT: it holds no audio that decodes.
    FMOD_RESULT createSound(const char* name, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info, Sound** sound);
    FMOD_RESULT playSound(FMOD_CHANNELINDEX index, Sound* sound, bool paused, Channel** channel);
    // Nothing to do: mixing runs on the audio thread.
    FMOD_RESULT update();
    // Closes the device, frees every sound and the system itself.
    FMOD_RESULT release();

    // The reason given by the audio layer for the last failure to open the
    // output (empty when there was none).
    const char* describeOutputError() const;

private:
    friend FMOD_RESULT(::FMOD_System_Create)(System** system);
    System();
    ~System();
    SystemState* state_;
};

} // namespace FMOD

// Every mixed block, as it leaves the mixer: interleaved 16-bit stereo
// frames and the steady-clock time at which the block was mixed. Called on
// the audio thread; for measuring and tests. Pass an empty function to
// remove the tap.
using SoundOutputTap
    = std::function<void(const std::int16_t* frames, int frameCount, std::chrono::steady_clock::time_point mixedAt)>;
void setSoundOutputTap(SoundOutputTap tap);

// What paces the channels once blocks are mixed: a real device's own
// consumption, or the steady clock (SDL's dummy and disk drivers, which play
// nowhere). `automatic` decides by driver when a system is initialised;
// tests force either.
enum class SoundDevicePacing { automatic, device, steadyClock };
void setSoundDevicePacing(SoundDevicePacing pacing);

// Where the sound system takes its time from: the steady clock, unless a
// clock is set here (tests move time by hand). Read on the audio thread as
// well: every anchor, position and mixed block uses it. Pass nullptr to go
// back to the steady clock.
using SoundClock = std::chrono::steady_clock::time_point (*)();
void setSoundClock(SoundClock clock);

// The mixer's output rate in frames per second.
inline constexpr int kSoundOutputRate = 44100;
