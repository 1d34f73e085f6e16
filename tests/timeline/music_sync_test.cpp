// Plays a generated MP3 beside the demo clock through the timing controls
// (start, seek, pause, back-seek) and reads the markers back from the mixed
// output: each marker must leave the mixer when the clock shows its time.
#include "demo/demo_clock.h"
#include "demo/music.h"
#include "demo/timeline.h"
#include "demo/timing_controls.h"
#include "demo/timing_inputs.h"
#include "platform/fmod_sound.h"
#include "test_tone.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

double millisecondsSince(SteadyClock::time_point epoch, SteadyClock::time_point at)
{
    return std::chrono::duration<double, std::milli>(at - epoch).count();
}

// Onsets of the markers in the mixed output, found on the audio thread.
// An onset is timed by the block it leaves the mixer in. With the device's
// own time, blocks follow each other without gaps from the first block
// after a control on, whenever the device asks for them.
class OnsetDetector {
public:
    OnsetDetector(SteadyClock::time_point epoch, bool deviceTime) : epoch_(epoch), deviceTime_(deviceTime) {}

    // Called on the main thread after each control.
    void controlled() { ++controls_; }

    void scan(const std::int16_t* frames, int frameCount, SteadyClock::time_point mixedAt)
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

    double blockStartOf(int frameCount, SteadyClock::time_point mixedAt)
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

    SteadyClock::time_point epoch_;
    bool deviceTime_;
    std::atomic<int> controls_{0};
    int seenControls_ = 0;
    double streamStart_ = 0.0;
    std::int64_t streamFrames_ = 0;
    std::array<double, 1024> onsets_{};
    std::atomic<int> count_{0};
    int quietFrames_ = kQuietBeforeOnset;
};

// The steady clock's milliseconds, remembering when they were last read:
// the clock's time belongs to that moment, however late the test thread
// gets to look at it.
struct RecordingTicks final : TickSource {
    std::int64_t ticks() override
    {
        lastRead = SteadyClock::now();
        return std::chrono::duration_cast<std::chrono::milliseconds>(lastRead.time_since_epoch()).count() + 1;
    }
    SteadyClock::time_point lastRead = SteadyClock::now();
};

// What the clock showed from a wall time on (ms since the epoch).
struct ClockSample {
    double wall;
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
        setSoundOutputTap({});
        music.releaseMusic();
        g_demoClock = nullptr;
        g_music = nullptr;
        g_timingInputs = nullptr;
        std::filesystem::remove_all(directory);
    }

    void record() { samples.push_back({millisecondsSince(epoch, ticks.lastRead), clock.time, inputs.paused}); }

    // Runs the frame loop's clock updates for `milliseconds`.
    void run(int milliseconds)
    {
        const auto until = SteadyClock::now() + std::chrono::milliseconds(milliseconds);
        while (SteadyClock::now() < until) {
            updateClock();
            record();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // A control as the keys use it. Right after it the channel must be where the clock is, give or take
    // the time the control and the query took.
    void act(const std::function<void()>& control)
    {
        const auto before = SteadyClock::now();
        const double wall = millisecondsSince(epoch, before);
        control();
        // The next frame's update; a pause itself leaves the clock as it was.
        updateClock();
        if (detector != nullptr)
            detector->controlled();
        record();
        actions.push_back(wall);
        unsigned int position = 0;
        if (music.channel() == nullptr || music.channel()->getPosition(&position, FMOD_TIMEUNIT_MS) != FMOD_OK)
            return;
        const double took = millisecondsSince(before, SteadyClock::now());
        const double error = std::abs(double(position) - double(clock.time)) - took;
        worstPositionError = std::max(worstPositionError, error);
    }

    // The clock's time at a wall time, from the last sample before it.
    double clockAt(double wall) const
    {
        const ClockSample* last = nullptr;
        for (const ClockSample& sample : samples)
            if (sample.wall <= wall)
                last = &sample;
        if (last == nullptr)
            return 0.0;
        return double(last->time) + (last->paused ? 0.0 : wall - last->wall);
    }

    bool nearAction(double wall) const
    {
        for (double action : actions)
            if (std::abs(wall - action) < 1.0)
                return true;
        return false;
    }

    std::string directory;
    std::string mp3;
    RecordingTicks ticks;
    DemoClock clock{ticks};
    Music music;
    TimingInputs inputs;
    SteadyClock::time_point epoch = SteadyClock::now();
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
        setSoundOutputTap([&onsets](const std::int16_t* frames, int count, SteadyClock::time_point mixedAt) {
            onsets.scan(frames, count, mixedAt);
        });
        music.initMusic(false);
        music.loadMusic(mp3.c_str());
        EXPECT_NE(music.sound(), nullptr);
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
        setSoundOutputTap({});
        detector = nullptr;
        return onsets.onsets();
    }

    // The worst distance between a marker and the clock, over the onsets
    // that come at most `window` ms after a control.
    double worstMarkerError(const std::vector<double>& onsets, double window, int* judged) const
    {
        double worst = 0.0;
        *judged = 0;
        for (double onset : onsets) {
            if (nearAction(onset) || !withinAfterAction(onset, window))
                continue;
            const double clockTime = clockAt(onset);
            const double marker = std::round(clockTime / kMarkerSpacingMs) * kMarkerSpacingMs;
            std::printf("onset at %.2f ms: clock %.2f, marker %.0f\n", onset, clockTime, marker);
            worst = std::max(worst, std::abs(clockTime - marker));
            ++*judged;
        }
        return worst;
    }

    bool withinAfterAction(double wall, double window) const
    {
        double last = -1e300;
        for (double action : actions)
            if (action <= wall)
                last = action;
        return wall - last <= window;
    }
};

TEST_F(MusicSyncTest, MarkersLeaveTheMixerWhenTheClockShowsTheirTime)
{
    const std::vector<double> onsets = playScenario(false);
    ASSERT_GE(onsets.size(), 8u);
    int judged = 0;
    const double worst = worstMarkerError(onsets, 1e9, &judged);
    std::printf("music vs clock: %d markers, worst %.2f ms; channel position after controls within %.2f ms\n", judged,
        worst, worstPositionError);
    RecordProperty("worstMarkerErrorMs", std::to_string(worst));
    EXPECT_GE(judged, 8);
    EXPECT_LE(worst, 30.0);
    EXPECT_LE(worstPositionError, 5.0);

    // No marker leaves the mixer while paused.
    const double pausedFrom = actions[2];
    const double pausedUntil = actions[3];
    for (double onset : onsets)
        EXPECT_FALSE(onset > pausedFrom + 1.0 && onset < pausedUntil - 1.0) << "onset at " << onset << " ms";
}

// A real device runs on its own clock once started: each block follows the
// one before, whenever the device asks for it. The dummy device stands in
// for one; onsets are timed on the device's own timeline from the first
// block after each control, so every control must place the music on the
// clock and the blocks after it must continue without a gap or a jump.
TEST_F(MusicSyncTest, ADevicePacedChannelStartsOnTheClockAfterEveryControl)
{
    setSoundDevicePacing(SoundDevicePacing::device);
    const std::vector<double> onsets = playScenario(true);
    setSoundDevicePacing(SoundDevicePacing::automatic);
    int judged = 0;
    const double worst = worstMarkerError(onsets, 1e9, &judged);
    std::printf("device-paced: %d markers on the device's timeline, worst %.2f ms\n", judged, worst);
    EXPECT_GE(judged, 8);
    EXPECT_LE(worst, 30.0);
}

} // namespace
