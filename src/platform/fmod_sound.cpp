/*
 * Runs the FMOD-shaped sound system on SDL2_mixer. init opens the device and hooks mixCallback,
 * createSound decodes a file into a SoundSlot, and playSound binds a ChannelSlot to it. Sound and
 * Channel handles hold a SystemState pointer and a slot index, which calls check before touching
 * the slot vectors under the state's mutex, since the audio thread reads the same slots. A
 * channel's position comes from its anchor and the shared sound clock; when the device keeps time,
 * mixed blocks advance the cursor instead. g_deviceOwner lets only one system at a time hold the
 * device.
 */
#include "platform/fmod_sound.h"

#include "corvel/media/audio_decoder.h"
#include "corvel/media/media_error.h"
#include "platform/file_path.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kMaxChannels = 4093;
constexpr int kMixerBlockFrames = 512;
constexpr int kOutputChannels = 2;

// Converts elapsed time to output frames, rounding down; zero or negative time gives 0. For
// example, 20 ms is 20,000,000 ns × 44100 / 10^9 = 882 frames.
std::uint64_t framesIn(SteadyClock::duration elapsed)
{
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    if (nanoseconds <= 0)
        return 0;
    return static_cast<std::uint64_t>(nanoseconds) * kSoundOutputRate / 1'000'000'000u;
}

// Milliseconds become frames at the output rate, so 1500 ms gives 66150. PCM positions are already
// frames.
std::uint64_t framesFromUnit(unsigned int position, FMOD_TIMEUNIT unit)
{
    if (unit == FMOD_TIMEUNIT_MS)
        return static_cast<std::uint64_t>(position) * kSoundOutputRate / 1000u;
    return position;
}

// Converts frames back to the unit, rounding down (66150 frames give 1500 ms). The result is
// capped at the largest unsigned int so a long position cannot wrap.
unsigned int framesToUnit(std::uint64_t frames, FMOD_TIMEUNIT unit)
{
    if (unit == FMOD_TIMEUNIT_MS)
        frames = frames * 1000u / kSoundOutputRate;
    return static_cast<unsigned int>(std::min<std::uint64_t>(frames, 0xFFFFFFFFu));
}

// Frames of the file's audio at the output rate, decoded without being kept;
// 0 when the file holds no audio that decodes.
std::uint64_t decodedFrameCount(const std::string& path)
{
    // skip decodes up to 65536 frames per call without keeping them, and the loop ends when it
    // returns 0. A MediaError from opening or decoding yields 0, which createSound refuses as a
    // format error.
    try {
        corvel::media::AudioDecoder decoder(path, kSoundOutputRate, kOutputChannels);
        std::uint64_t frames = 0;
        while (const std::size_t decoded = decoder.skip(1u << 16))
            frames += decoded;
        return frames;
    } catch (const corvel::media::MediaError&) {
        return 0;
    }
}

bool validUnit(FMOD_TIMEUNIT unit)
{
    return unit == FMOD_TIMEUNIT_MS || unit == FMOD_TIMEUNIT_PCM;
}

// Clamps a summed sample to 16 bits, so loud channels clip instead of wrapping: 30000 + 10000
// gives 32767.
std::int16_t saturate(std::int32_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

// The tap is replaced on the caller's thread and called on the audio thread. Its own mutex keeps
// the two apart without holding a system's lock.
struct TapSlot {
    std::mutex lock;
    SoundOutputTap tap;
};

TapSlot& tapSlot()
{
    static TapSlot slot;
    return slot;
}

// Atomic because the audio thread loads it on every block while a test may set it.
std::atomic<SoundClock> g_soundClock {nullptr};

SteadyClock::time_point soundNow()
{
    const SoundClock clock = g_soundClock.load();
    return clock != nullptr ? clock() : SteadyClock::now();
}

// Set to the system that has the SDL audio device open. init refuses the device to any other
// system while this is set, and closeDevice clears it.
FMOD::SystemState* g_deviceOwner = nullptr;
SoundDevicePacing g_pacing = SoundDevicePacing::automatic;

// A forced pacing wins. automatic trusts the device's timing for every driver except SDL's dummy
// and disk; a null driver name counts as a real device.
bool paceByDevice(const char* driver)
{
    if (g_pacing != SoundDevicePacing::automatic)
        return g_pacing == SoundDevicePacing::device;
    const std::string name = driver != nullptr ? driver : "";
    return name != "dummy" && name != "disk";
}

} // namespace

namespace FMOD {

// frames points into the chunk's buffer of interleaved 16-bit stereo samples. Without a device,
// both frames and chunk stay null and only frameCount is set. A freed slot is reset to defaults,
// clearing inUse, and createSound reuses it.
struct SoundSlot {
    Sound* handle = nullptr;
    Mix_Chunk* chunk = nullptr;
    const std::int16_t* frames = nullptr;
    std::uint64_t frameCount = 0;
    bool inUse = false;
};

// What a channel plays and where it is. The anchor, set by start, resume,
// pause and reposition, says which frame was at the output at which
// steady-clock time; from there the position advances at the output rate
// while the channel is not paused. Once blocks are mixed, a device that
// keeps its own time advances the channel block by block instead.
struct ChannelSlot {
    // Index into sounds, or -1 for a channel that is free, stopped or whose sound was released.
    int sound = -1;
    bool paused = false;
    std::uint64_t anchorFrame = 0;
    SteadyClock::time_point anchorTime{};
    // The next block is placed by the anchor rather than continuing.
    bool anchorPending = false;
    // Next frame to mix; the last mixed block began at blockFrame, blockTime.
    std::uint64_t cursor = 0;
    std::uint64_t blockFrame = 0;
    SteadyClock::time_point blockTime{};
};

struct SystemState {
    System* owner = nullptr;
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    bool initialized = false;
    bool deviceOpen = false;
    // SDL's dummy and disk drivers play nowhere and pace their blocks
    // loosely: their channels follow the steady clock block by block.
    bool deviceKeepsTime = false;
    std::string outputError;

    // Guards the sounds and channels against the audio thread.
    std::mutex lock;
    std::vector<SoundSlot> sounds;
    // Handles live apart from the slots and stay until the SystemState is deleted, so a Sound
    // pointer keeps its address while the vector grows or its slot is reused.
    std::vector<std::unique_ptr<Sound>> soundHandles;
    std::vector<ChannelSlot> channels;
    // One Channel handle per slot, made in init; the pointers playSound returns point into this
    // array.
    std::unique_ptr<Channel[]> channelHandles;

    static void mixCallback(void* self, Uint8* stream, int length);

    // Maps a handle back to its slot. Returns null for a null handle, a handle of another system,
    // or an index out of range.
    ChannelSlot* channelOf(const Channel* channel)
    {
        if (channel == nullptr || channel->system_ != this || channel->index_ < 0
            || channel->index_ >= static_cast<int>(channels.size()))
            return nullptr;
        return &channels[static_cast<std::size_t>(channel->index_)];
    }

    std::uint64_t lengthOf(const ChannelSlot& channel) const
    {
        // 0 for a channel with no sound; callers treat a length of 0 as "no end" and skip
        // clamping.
        return channel.sound >= 0 ? sounds[static_cast<std::size_t>(channel.sound)].frameCount : 0;
    }

    // Frame at the output at time `now`.
    std::uint64_t positionOf(const ChannelSlot& channel, SteadyClock::time_point now) const
    {
        // A paused channel sits at its anchor. Otherwise, anchored at frame 0 and read 0.5 s
        // later, the channel is at 22050. The result never passes the sound's length.
        std::uint64_t position = channel.anchorFrame;
        if (!channel.paused) {
            // With a device pacing the mix, once a block has been mixed since the last anchor, the
            // position advances from that block's start by the time since it was mixed. It is
            // bounded by the cursor, the end of what has been mixed.
            if (deviceOpen && deviceKeepsTime && !channel.anchorPending)
                position = std::min(channel.blockFrame + framesIn(now - channel.blockTime), channel.cursor);
            else
                position = channel.anchorFrame + framesIn(now - channel.anchorTime);
        }
        const std::uint64_t length = lengthOf(channel);
        return length > 0 ? std::min(position, length) : position;
    }

    // Records which frame is at the output at now and sets anchorPending. The next block mixed for
    // this channel then starts from the anchor plus the time passed, rather than continuing from
    // the cursor.
    void anchor(ChannelSlot& channel, std::uint64_t frame, SteadyClock::time_point now)
    {
        channel.anchorFrame = frame;
        channel.anchorTime = now;
        channel.anchorPending = true;
        channel.cursor = frame;
    }

    // Adds one block of the channel's sound into out, starting at the cursor. Without device
    // pacing, or right after an anchor, the cursor is recomputed from the anchor and the clock:
    // anchored at frame 1000 and mixed 0.1 s later, the block starts at 5410. With device pacing
    // it just continues from the last block.
    void mixChannel(ChannelSlot& channel, std::int16_t* out, int frameCount, SteadyClock::time_point now)
    {
        const SoundSlot& sound = sounds[static_cast<std::size_t>(channel.sound)];
        if (channel.anchorPending || !deviceKeepsTime) {
            channel.cursor = channel.anchorFrame + framesIn(now - channel.anchorTime);
            channel.anchorPending = false;
        }
        // Clamped so a cursor past the end mixes nothing and available cannot go below zero.
        channel.cursor = std::min(channel.cursor, sound.frameCount);
        channel.blockFrame = channel.cursor;
        channel.blockTime = now;
        const std::uint64_t available = sound.frameCount - channel.cursor;
        // Near the end fewer frames remain than the block holds; the rest of out keeps what other
        // channels added.
        const int count = static_cast<int>(std::min<std::uint64_t>(available, static_cast<std::uint64_t>(frameCount)));
        // Reached only from mixCallback, which is hooked only when a device is open. In that case
        // createSound has set frames for every sound.
        const std::int16_t* source = sound.frames + channel.cursor * kOutputChannels;
        for (int i = 0; i < count * kOutputChannels; ++i)
            out[i] = saturate(std::int32_t{out[i]} + source[i]);
        channel.cursor += static_cast<std::uint64_t>(count);
    }

    // Unhooks the mixer callback before closing the device and mixer, and releases the device for
    // another system. Does nothing when no device was opened.
    void closeDevice()
    {
        if (!deviceOpen)
            return;
        Mix_HookMusic(nullptr, nullptr);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceOpen = false;
        g_deviceOwner = nullptr;
    }

    // Detaches every channel still playing the sound before freeing its chunk, so the mixer never
    // reads freed samples. Sound::release calls it under the lock; System::release calls it after
    // closing the device.
    void freeSound(std::size_t index)
    {
        SoundSlot& sound = sounds[index];
        for (ChannelSlot& channel : channels)
            if (channel.sound == static_cast<int>(index))
                channel.sound = -1;
        if (sound.chunk != nullptr)
            Mix_FreeChunk(sound.chunk);
        sound = SoundSlot{};
    }
};

// SDL calls this on its audio thread for each block, through Mix_HookMusic. The buffer is zeroed,
// then each unpaused channel with a sound adds into it under the system lock, all using one clock
// reading. The tap sees the finished block after that lock is released.
void SystemState::mixCallback(void* self, Uint8* stream, int length)
{
    auto* state = static_cast<SystemState*>(self);
    const auto now = soundNow();
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    // Each stereo 16-bit frame takes 4 bytes, so 2048 bytes hold 512 frames.
    const int frameCount = length / static_cast<int>(kOutputChannels * sizeof(std::int16_t));
    std::fill(out, out + frameCount * kOutputChannels, std::int16_t{0});
    {
        std::lock_guard guard(state->lock);
        for (ChannelSlot& channel : state->channels)
            if (channel.sound >= 0 && !channel.paused)
                state->mixChannel(channel, out, frameCount, now);
    }
    TapSlot& slot = tapSlot();
    std::lock_guard guard(slot.lock);
    if (slot.tap)
        slot.tap(out, frameCount, now);
}

// ---- Sound

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT unit)
{
    // Only milliseconds and PCM frames are accepted as units.
    if (length == nullptr || !validUnit(unit))
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard guard(system_->lock);
    *length = framesToUnit(system_->sounds[static_cast<std::size_t>(index_)].frameCount, unit);
    return FMOD_OK;
}

FMOD_RESULT Sound::release()
{
    std::lock_guard guard(system_->lock);
    // The handle itself stays owned by the system and is handed out again by a later createSound
    // that reuses the slot.
    system_->freeSound(static_cast<std::size_t>(index_));
    return FMOD_OK;
}

// ---- Channel

FMOD_RESULT Channel::setPaused(bool paused)
{
    std::lock_guard guard(system_->lock);
    ChannelSlot* channel = system_->channelOf(this);
    if (channel == nullptr || channel->sound < 0)
        return FMOD_ERR_INVALID_HANDLE;
    // Repeating the current state leaves the anchor where it is.
    if (paused == channel->paused)
        return FMOD_OK;
    const auto now = soundNow();
    if (paused) {
        // The position must be taken before paused is set, because positionOf returns the bare
        // anchor for a paused channel.
        const std::uint64_t position = system_->positionOf(*channel, now);
        system_->anchor(*channel, position, now);
        channel->paused = true;
    } else {
        channel->paused = false;
        // Resuming re-anchors at the frozen frame with the current time, so the paused span is not
        // counted: paused at 22050 and resumed 2 s later, the channel goes on from 22050.
        system_->anchor(*channel, channel->anchorFrame, now);
    }
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    if (paused == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard guard(system_->lock);
    ChannelSlot* channel = system_->channelOf(this);
    if (channel == nullptr || channel->sound < 0)
        return FMOD_ERR_INVALID_HANDLE;
    *paused = channel->paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT unit)
{
    if (!validUnit(unit))
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard guard(system_->lock);
    ChannelSlot* channel = system_->channelOf(this);
    if (channel == nullptr || channel->sound < 0)
        return FMOD_ERR_INVALID_HANDLE;
    std::uint64_t frame = framesFromUnit(position, unit);
    const std::uint64_t length = system_->lengthOf(*channel);
    // A position past the end is clamped to the length, so the channel then reads as finished. For
    // example, 5000 ms on a 3 s sound anchors at frame 132300.
    if (length > 0)
        frame = std::min(frame, length);
    system_->anchor(*channel, frame, soundNow());
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT unit)
{
    if (position == nullptr || !validUnit(unit))
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard guard(system_->lock);
    ChannelSlot* channel = system_->channelOf(this);
    if (channel == nullptr || channel->sound < 0)
        return FMOD_ERR_INVALID_HANDLE;
    *position = framesToUnit(system_->positionOf(*channel, soundNow()), unit);
    return FMOD_OK;
}

FMOD_RESULT Channel::isPlaying(bool* playing)
{
    if (playing == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard guard(system_->lock);
    ChannelSlot* channel = system_->channelOf(this);
    if (channel == nullptr || channel->sound < 0) {
        *playing = false;
        return FMOD_OK;
    }
    const std::uint64_t length = system_->lengthOf(*channel);
    *playing = length == 0 || system_->positionOf(*channel, soundNow()) < length;
    return FMOD_OK;
}

FMOD_RESULT Channel::stop()
{
    std::lock_guard guard(system_->lock);
    ChannelSlot* channel = system_->channelOf(this);
    if (channel == nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    // Clearing the sound is enough: the mixer skips the slot, FMOD_CHANNEL_FREE may hand it out
    // again, and other calls on this handle then report FMOD_ERR_INVALID_HANDLE.
    channel->sound = -1;
    return FMOD_OK;
}

// ---- System

System::System() : state_(new SystemState)
{
    state_->owner = this;
}

System::~System()
{
    delete state_;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    if (state_->initialized)
        return FMOD_ERR_INITIALIZED;
    state_->output = output;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    if (output == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *output = state_->output;
    return FMOD_OK;
}

// Checks the count, opens the device unless the output is NOSOUND, and builds the channel slots
// and handles. The mixer is hooked only after that, so the callback never runs over an empty
// channel table.
FMOD_RESULT System::init(int maxChannels, FMOD_INITFLAGS, void*)
{
    SystemState& state = *state_;
    if (state.initialized)
        return FMOD_ERR_INITIALIZED;
    if (maxChannels < 1 || maxChannels > kMaxChannels)
        return FMOD_ERR_INVALID_PARAM;
    // Cleared so describeOutputError reports only this attempt.
    state.outputError.clear();

    if (state.output != FMOD_OUTPUTTYPE_NOSOUND) {
        // The SDL audio device is process-wide, so a second system wanting it fails here rather
        // than closing the first one's device.
        if (g_deviceOwner != nullptr) {
            state.outputError = "the sound device is held by another sound system";
            return FMOD_ERR_OUTPUT_INIT;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            state.outputError = SDL_GetError();
            return FMOD_ERR_OUTPUT_INIT;
        }
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudioDevice(kSoundOutputRate, AUDIO_S16SYS, kOutputChannels, kMixerBlockFrames, nullptr, 0)
            != 0) {
            // The audio layers opened above are shut down again, so a failed init leaves no device
            // state behind.
            state.outputError = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return FMOD_ERR_OUTPUT_INIT;
        }
        state.deviceOpen = true;
        // The pacing is decided here, from the driver SDL reports, so setSoundDevicePacing affects
        // only systems initialised after it.
        state.deviceKeepsTime = paceByDevice(SDL_GetCurrentAudioDriver());
        g_deviceOwner = &state;
    }

    state.channels.assign(static_cast<std::size_t>(maxChannels), ChannelSlot{});
    state.channelHandles.reset(new Channel[static_cast<std::size_t>(maxChannels)]);
    for (int i = 0; i < maxChannels; ++i) {
        state.channelHandles[static_cast<std::size_t>(i)].system_ = &state;
        state.channelHandles[static_cast<std::size_t>(i)].index_ = i;
    }
    if (state.deviceOpen)
        Mix_HookMusic(&SystemState::mixCallback, &state);
    state.initialized = true;
    return FMOD_OK;
}

FMOD_RESULT System::createSound(const char* name, FMOD_MODE, FMOD_CREATESOUNDEXINFO*, Sound** sound)
{
    SystemState& state = *state_;
    if (sound == nullptr || name == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    if (!state.initialized)
        return FMOD_ERR_UNINITIALIZED;

    const std::string path = nativePath(name);
    // The file is opened first so that a missing file is told apart from one that does not decode.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return FMOD_ERR_FILE_NOTFOUND;
    std::fclose(file);

    SoundSlot slot;
    slot.inUse = true;
    if (state.deviceOpen) {
        // With a device open, the mixer decodes the whole file into the opened device's format,
        // and the chunk's buffer becomes the sound's frames.
        slot.chunk = Mix_LoadWAV(path.c_str());
        if (slot.chunk == nullptr)
            return FMOD_ERR_FORMAT;
        slot.frames = reinterpret_cast<const std::int16_t*>(slot.chunk->abuf);
        // alen is in bytes at 4 bytes per frame, so 176400 bytes make one second.
        slot.frameCount = slot.chunk->alen / (kOutputChannels * sizeof(std::int16_t));
    } else {
        // Nothing is mixed without a device, but the file is decoded all the
        // same: a broken file is refused, and channels end with the sound.
        slot.frameCount = decodedFrameCount(path);
    }
    // An empty sound is refused as a format error, so every sound in use has a nonzero length.
    if (slot.frameCount == 0) {
        if (slot.chunk != nullptr)
            Mix_FreeChunk(slot.chunk);
        return FMOD_ERR_FORMAT;
    }

    // Decoding above runs without the lock; the lock is taken only for the table, which the audio
    // thread reads.
    std::lock_guard guard(state.lock);
    auto free = std::find_if(state.sounds.begin(), state.sounds.end(), [](const SoundSlot& s) { return !s.inUse; });
    const auto index = static_cast<std::size_t>(free - state.sounds.begin());
    // When no slot was free, index equals the old size, which is the position push_back fills.
    if (free == state.sounds.end()) {
        state.sounds.push_back(slot);
        state.soundHandles.emplace_back(new Sound);
    } else {
        *free = slot;
    }
    Sound* handle = state.soundHandles[index].get();
    handle->system_ = &state;
    handle->index_ = static_cast<int>(index);
    *sound = handle;
    return FMOD_OK;
}

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX index, Sound* sound, bool paused, Channel** channel)
{
    SystemState& state = *state_;
    if (channel != nullptr)
        *channel = nullptr;
    if (!state.initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (sound == nullptr || sound->system_ != &state || !state.sounds[static_cast<std::size_t>(sound->index_)].inUse)
        return FMOD_ERR_INVALID_HANDLE;

    std::lock_guard guard(state.lock);
    int chosen = static_cast<int>(index);
    // FMOD_CHANNEL_FREE takes the lowest channel with no sound. Otherwise the index names a
    // channel, replacing whatever it was playing.
    if (index == FMOD_CHANNEL_FREE) {
        auto free = std::find_if(
            state.channels.begin(), state.channels.end(), [](const ChannelSlot& c) { return c.sound < 0; });
        if (free == state.channels.end())
            return FMOD_ERR_CHANNEL_ALLOC;
        chosen = static_cast<int>(free - state.channels.begin());
    } else if (chosen < 0 || chosen >= static_cast<int>(state.channels.size())) {
        return FMOD_ERR_INVALID_PARAM;
    }
    ChannelSlot& slot = state.channels[static_cast<std::size_t>(chosen)];
    // Reset so no cursor, pause state or block timing from the channel's previous use carries
    // over.
    slot = ChannelSlot{};
    slot.sound = sound->index_;
    slot.paused = paused;
    // Starts at frame 0, aligned to now; a channel started paused stays at frame 0 until it is
    // resumed.
    state.anchor(slot, 0, soundNow());
    if (channel != nullptr)
        *channel = &state.channelHandles[static_cast<std::size_t>(chosen)];
    return FMOD_OK;
}

FMOD_RESULT System::update()
{
    return state_->initialized ? FMOD_OK : FMOD_ERR_UNINITIALIZED;
}

FMOD_RESULT System::release()
{
    SystemState& state = *state_;
    // The device is closed first, so the audio thread is unhooked before the sounds are freed.
    // After that the system deletes itself, and the caller's pointer must not be used again.
    state.closeDevice();
    for (std::size_t i = 0; i < state.sounds.size(); ++i)
        if (state.sounds[i].inUse)
            state.freeSound(i);
    delete this;
    return FMOD_OK;
}

const char* System::describeOutputError() const
{
    return state_->outputError.c_str();
}

} // namespace FMOD

FMOD_RESULT FMOD_System_Create(FMOD::System** system)
{
    if (system == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *system = new (std::nothrow) FMOD::System;
    return *system != nullptr ? FMOD_OK : FMOD_ERR_MEMORY;
}

const char* FMOD_ErrorString(FMOD_RESULT result)
{
    switch (result) {
    case FMOD_OK: return "No errors.";
    case FMOD_ERR_CHANNEL_ALLOC: return "Error trying to allocate a channel.";
    case FMOD_ERR_FILE_BAD: return "Error loading file.";
    case FMOD_ERR_FILE_NOTFOUND: return "File not found.";
    case FMOD_ERR_FORMAT: return "Unsupported file or audio format.";
    case FMOD_ERR_INITIALIZED: return "Cannot call this command after System::init.";
    case FMOD_ERR_INTERNAL: return "An error occurred that wasn't supposed to.";
    case FMOD_ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case FMOD_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case FMOD_ERR_MEMORY: return "Not enough memory or resources.";
    case FMOD_ERR_OUTPUT_INIT: return "Error initializing output device.";
    case FMOD_ERR_UNINITIALIZED: return "This command failed because System::init was not called.";
    }
    // Any value outside the listed codes falls through to here.
    return "Unknown error.";
}

void setSoundClock(SoundClock clock)
{
    g_soundClock.store(clock);
}

void setSoundDevicePacing(SoundDevicePacing pacing)
{
    // Not atomic. It is read only in init, through paceByDevice, so it must be set before init.
    g_pacing = pacing;
}

void setSoundOutputTap(SoundOutputTap tap)
{
    TapSlot& slot = tapSlot();
    // Takes the tap's own lock, so the swap waits while the audio thread is handing a block to the
    // old tap.
    std::lock_guard guard(slot.lock);
    slot.tap = std::move(tap);
}
