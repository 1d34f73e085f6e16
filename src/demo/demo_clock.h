// The one demo clock. Its `time` (milliseconds) decides what is drawn,
// which cues fire, which part is on stage and when the run ends; `timeMs`
// and `smoothedDeltaSeconds` feed animation. In real time it follows the
// tick source; in offline mode it advances by the offline step per update.
// The music is never the master: it is positioned to this clock.
#pragma once

#include "demo/tick_source.h"

#include <cstdint>

class DemoClock {
public:
    explicit DemoClock(TickSource& ticks = steadyTicks());

    // Starts the clock at `startTime` ms; the speed returns to 1.0.
    void reset(std::int64_t startTime);
    // Advances the clock; called at the start of every frame and after every
    // pause, seek and part skip. The seek totals only grow.
    void update(bool offline, std::uint32_t seekForward, std::uint32_t seekBack);

    // Time stands still from beginPause until endPause; after it, time goes
    // on from where it stood. In offline mode the offline counter stands
    // still instead, and no wall time is taken off.
    void beginPause();
    void endPause(bool offline);
    bool pausing() const { return pauseTick > 0; }

    std::int64_t ticks() const { return ticks_->ticks(); }

    std::int64_t startTick = 0;
    // Offline counter value that corresponds to demo time 0.
    std::int64_t offlineStart = 0;
    std::int64_t current = 0;
    std::int64_t pauseTick = 0;
    std::int64_t time = 0;
    std::int64_t previousTime = 0;
    std::int64_t frameDelta = 0;
    std::int64_t pausedTotal = 0;
    double targetFps = 60.0;
    double frameMs = 1000.0 / 60.0;
    double timeMs = 0.0;
    double smoothedDeltaSeconds = 0.0;
    double smoothedFrameRatio = 0.0;
    double speed = 1.0;
    bool firstUpdate = false;

private:
    std::int64_t elapsedTicks(bool offline);
    void smooth();

    TickSource* ticks_;
};

// The process-wide offline counter: the sum of all offline steps taken by
// any clock; never reset.
std::int64_t offlineCounter();
