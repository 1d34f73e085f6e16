// Plays a generated MP3 beside the demo clock through the timing controls
// (start, seek, pause, back-seek) and reads the markers back from the mixed
// output: each marker must leave the mixer when the clock shows its time.
//
// Time moves by hand: the demo clock, the sound system and the mixer read
// one manual clock, and the mixer makes exactly one block per step of it.
// The run is therefore the same however busy the machine is; what error is
// left comes from the clock's whole milliseconds and the decoded markers.
#include "demo/demo_clock.h"
#include "demo/music.h"
#include "demo/timeline.h"
#include "demo/timing_controls.h"
#include "demo/timing_inputs.h"
#include "manual_sound_time.h"
#include "platform/fmod_sound.h"
#include "test_tone.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

namespace {

using TimePoint = ManualSoundTime::TimePoint;

// One mixer block of 512 frames at 44.1 kHz, in whole nanoseconds.
constexpr std::chrono::nanoseconds kBlock {11'609'977};
constexpr auto kGateTimeout = std::chrono::seconds(5);

double millisecondsSince(TimePoint epoch, TimePoint at)
{
    return std::chrono::duration<double, std::milli>(at - epoch).count();
}

// Lets the mixer make one block at a time. The audio thread stops after
// each block it mixed until the test grants the next one; the test moves
// the clock in between, so every block is mixed at the time the test chose.
class BlockGate {
public:
    // Audio thread, after each block.
    void mixed()
    {
        std::unique_lock lock(mutex_);
        ++blocks_;
        changed_.notify_all();
        changed_.wait_for(lock, kGateTimeout, [this] { return open_ || granted_ > 0; });
        if (granted_ > 0)
            --granted_;
    }

    // From now on the mixer stops after each block; returns once it stands
    // still (false when it did not come within the timeout).
    bool close()
    {
        std::unique_lock lock(mutex_);
        open_ = false;
        granted_ = 0;
        const long target = blocks_ + 1;
        return changed_.wait_for(lock, kGateTimeout, [&] { return blocks_ >= target; });
    }

    // One more block; returns once it is mixed.
    bool step()
    {
        std::unique_lock lock(mutex_);
        const long target = blocks_ + 1;
        ++granted_;
        changed_.notify_all();
        return changed_.wait_for(lock, kGateTimeout, [&] { return blocks_ >= target; });
    }

    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    long blocks_ = 0;
    long granted_ = 0;
    bool open_ = true;
};

// Onsets of the markers in the mixed output, found on the audio thread.
// An onset is timed by the block it leaves the mixer in. With the device's
// own time, blocks follow each other without gaps from the first block
// after a control on, whenever the device asks for them.
class OnsetDetector {
public:
    OnsetDetector(TimePoint epoch, bool deviceTime) : epoch_(epoch), deviceTime_(deviceTime) {}

    // Called on the main thread after each control.
    void controlled() { ++controls_; }

    void scan(const std::int16_t* frames, int frameCount, TimePoint mixedAt)
    {
        const double blockStart = blockStartOf(frameCount, mixedAt);
        for (int i = 0; i < frameCount; ++i) {
            if (std::abs(frames[2 * i]) > kThreshold) {
                if (quietFrames_ >= kQuietBeforeOnset)
                    add(blockStart + i * 1000.0 / kSoundOutputRate);
                quietFrames_ = 0;
            } else {
                ++quietFrames_;
            }
        }
    }

    std::vector<double> onsets() const
    {
        return std::vector<double>(onsets_.begin(), onsets_.begin() + count_.load());
    }

private:
    static constexpr int kThreshold = 6000;
    static constexpr int kQuietBeforeOnset = kSoundOutputRate / 20;

    double blockStartOf(int frameCount, TimePoint mixedAt)
    {
        const double mixed = millisecondsSince(epoch_, mixedAt);
        const int controls = controls_.load();
        if (!deviceTime_ || controls != seenControls_) {
            seenControls_ = controls;
            streamStart_ = mixed;
            streamFrames_ = 0;
        }
        const double start = streamStart_ + streamFrames_ * 1000.0 / kSoundOutputRate;
        streamFrames_ += frameCount;
        return start;
    }

    void add(double onset)
    {
        const int n = count_.load();
        if (n < static_cast<int>(onsets_.size())) {
            onsets_[static_cast<std::size_t>(n)] = onset;
            count_.store(n + 1);
        }
    }

    TimePoint epoch_;
    bool deviceTime_;
    std::atomic<int> controls_ {0};
    int seenControls_ = 0;
    double streamStart_ = 0.0;
    std::int64_t streamFrames_ = 0;
    std::array<double, 1024> onsets_ {};
    std::atomic<int> count_ {0};
    int quietFrames_ = kQuietBeforeOnset;
};

// What the clock showed from a time on (ms since the epoch).
struct ClockSample {
    double at;
    std::int64_t time;
    bool paused;
};

class MusicSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        directory = makeTemporaryDirectory();
        mp3 = directory + "/markers.mp3";
        ASSERT_TRUE(writeMarkerMp3(mp3, 6));
        g_demoClock = &clock;
        g_music = &music;
        g_timingInputs = &inputs;
    }

    void TearDown() override
    {
        gate.open();
        setSoundOutputTap({});
        music.releaseMusic();
        g_demoClock = nullptr;
        g_music = nullptr;
        g_timingInputs = nullptr;
        std::filesystem::remove_all(directory);
    }

    double now() const { return millisecondsSince(epoch, ManualSoundTime::now()); }
    void record() { samples.push_back({now(), clock.time, inputs.paused}); }

    // The frame loop for `milliseconds`: the clock moves one mixer block,
    // the mixer makes that block, the frame updates the clock.
    void run(int milliseconds)
    {
        const auto until = ManualSoundTime::now() + std::chrono::milliseconds(milliseconds);
        while (ManualSoundTime::now() < until) {
            ManualSoundTime::advance(kBlock);
            ASSERT_TRUE(gate.step()) << "the mixer stopped making blocks";
            updateClock();
            record();
        }
    }

    // A control as the keys use it, between two blocks. Right after it the
    // channel must be where the clock is.
    void act(const std::function<void()>& control)
    {
        control();
        // The next frame's update; a pause itself leaves the clock as it was.
        updateClock();
        if (detector != nullptr)
            detector->controlled();
        record();
        actions.push_back(now());
        unsigned int position = 0;
        if (music.channel() == nullptr || music.channel()->getPosition(&position, FMOD_TIMEUNIT_MS) != FMOD_OK)
            return;
        worstPositionError = std::max(worstPositionError, std::abs(double(position) - double(clock.time)));
    }

    // The clock's time at a moment, from the last sample before it.
    double clockAt(double at) const
    {
        const ClockSample* last = nullptr;
        for (const ClockSample& sample : samples)
            if (sample.at <= at)
                last = &sample;
        if (last == nullptr)
            return 0.0;
        return double(last->time) + (last->paused ? 0.0 : at - last->at);
    }

    ManualSoundTime time;
    std::string directory;
    std::string mp3;
    ManualSoundTime::Ticks ticks;
    DemoClock clock {ticks};
    Music music;
    TimingInputs inputs;
    TimePoint epoch = ManualSoundTime::now();
    BlockGate gate;
    std::vector<ClockSample> samples;
    std::vector<double> actions;
    double worstPositionError = 0.0;
    OnsetDetector* detector = nullptr;

    // The start of the show, then the keys: Enter, Control twice,
    // Backspace, F5's seek. Returns the onsets found in the mixed output.
    std::vector<double> playScenario(bool deviceTime)
    {
        OnsetDetector onsets(epoch, deviceTime);
        detector = &onsets;
        setSoundOutputTap([this, &onsets](const std::int16_t* frames, int count, TimePoint mixedAt) {
            onsets.scan(frames, count, mixedAt);
            gate.mixed();
        });
        music.initMusic(false);
        music.loadMusic(mp3.c_str());
        EXPECT_NE(music.sound(), nullptr);
        EXPECT_TRUE(gate.close()) << "the mixer makes no blocks";
        act([&] {
            music.playMusic(false);
            clock.reset(0);
            updateClock();
            updateClock();
        });
        run(600);
        act([] { seek(1000); });
        run(500);
        act([] { togglePause(); });
        run(300);
        act([] { togglePause(); });
        run(500);
        act([] { seekBack1000(); });
        run(500);
        act([] { seek(2000); });
        run(400);
        gate.open();
        setSoundOutputTap({});
        detector = nullptr;
        return onsets.onsets();
    }

    // The worst distance between a marker and the clock over the onsets;
    // `judged` counts them.
    double worstMarkerError(const std::vector<double>& onsets, int* judged) const
    {
        double worst = 0.0;
        *judged = 0;
        for (double onset : onsets) {
            const double clockTime = clockAt(onset);
            const double marker = std::round(clockTime / kMarkerSpacingMs) * kMarkerSpacingMs;
            worst = std::max(worst, std::abs(clockTime - marker));
            ++*judged;
        }
        return worst;
    }
};

// The clock counts whole milliseconds (up to 1 ms behind), and a marker's
// first loud sample comes a few samples into its burst after decoding.
constexpr double kMarkerToleranceMs = 2.0;

TEST_F(MusicSyncTest, MarkersLeaveTheMixerWhenTheClockShowsTheirTime)
{
    const std::vector<double> onsets = playScenario(false);
    int judged = 0;
    const double worst = worstMarkerError(onsets, &judged);
    std::printf("music vs clock: %d markers, worst %.3f ms; channel position after controls within %.3f ms\n", judged,
        worst, worstPositionError);
    // 2.8 s of music played in all, a marker every 250 ms.
    EXPECT_GE(judged, 10);
    EXPECT_LE(worst, kMarkerToleranceMs);
    EXPECT_LE(worstPositionError, 1.0);

    // No marker leaves the mixer while paused.
    const double pausedFrom = actions[2];
    const double pausedUntil = actions[3];
    for (double onset : onsets)
        EXPECT_FALSE(onset > pausedFrom && onset < pausedUntil) << "onset at " << onset << " ms";
}

// A real device runs on its own clock once started: each block follows the
// one before, whenever the device asks for it. Onsets are timed on the
// device's own timeline from the first block after each control, so every
// control must place the music on the clock and the blocks after it must
// continue without a gap or a jump.
TEST_F(MusicSyncTest, ADevicePacedChannelStartsOnTheClockAfterEveryControl)
{
    setSoundDevicePacing(SoundDevicePacing::device);
    const std::vector<double> onsets = playScenario(true);
    setSoundDevicePacing(SoundDevicePacing::automatic);
    int judged = 0;
    const double worst = worstMarkerError(onsets, &judged);
    std::printf("device-paced: %d markers on the device's timeline, worst %.3f ms\n", judged, worst);
    EXPECT_GE(judged, 10);
    EXPECT_LE(worst, kMarkerToleranceMs);
}

} // namespace
