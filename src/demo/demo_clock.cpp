#include "demo/demo_clock.h"

#include "demo/offline_step.h"

#include <algorithm>
#include <cmath>

namespace {

std::int64_t g_offlineCounter = 0;

// The smoothing keeps a single-precision 0.1 of the old value (widened to
// double) and takes the rest from the new frame.
constexpr double kKeepWeight = static_cast<double>(0.1f);
constexpr double kNewWeight = 1.0 - kKeepWeight;
constexpr std::int64_t kShortestFrame = 5;

} // namespace

std::int64_t offlineCounter()
{
    return g_offlineCounter;
}

DemoClock::DemoClock(TickSource& ticks) : ticks_(&ticks)
{
    reset(0);
}

void DemoClock::reset(std::int64_t startTime)
{
    speed = 1.0;
    startTick = ticks_->ticks() - startTime;
    // Offline time counts from the reset too, so a part skip lands on the
    // entry's start and a second show in one process starts at 0.
    offlineStart = g_offlineCounter - startTime;
    current = startTick;
    pausedTotal = 0;
    firstUpdate = true;
    time = startTime;
    previousTime = startTime;
    timeMs = static_cast<double>(startTime);
}

std::int64_t DemoClock::elapsedTicks(bool offline)
{
    std::int64_t now;
    if (pauseTick > 0) {
        now = offline ? g_offlineCounter : pauseTick;
    } else if (offline) {
        g_offlineCounter += static_cast<std::int64_t>(offlineStep());
        now = g_offlineCounter;
    } else {
        now = ticks_->ticks();
    }
    return now;
}

void DemoClock::update(bool offline, std::uint32_t seekForward, std::uint32_t seekBack)
{
    std::int64_t now = elapsedTicks(offline);
    now = now + static_cast<std::int64_t>(seekForward) - static_cast<std::int64_t>(seekBack) - pausedTotal;
    now = std::max<std::int64_t>(now, 0);
    current = now;

    // A back-seek past the start holds the time at 0 rather than running
    // the show at negative times.
    const std::int64_t elapsed = std::max<std::int64_t>(now - (offline ? offlineStart : startTick), 0);
    const auto percent = static_cast<std::int64_t>(std::trunc(speed * 100.0));
    const std::int64_t newTime = elapsed * percent / 100;

    previousTime = time;
    time = newTime;
    current = newTime;
    if (firstUpdate) {
        previousTime = newTime;
        firstUpdate = false;
    }

    frameDelta = time - previousTime;
    if (static_cast<std::uint64_t>(frameDelta) < static_cast<std::uint64_t>(kShortestFrame))
        frameDelta = kShortestFrame;
    smooth();
}

void DemoClock::smooth()
{
    // A back-seek gives a negative delta; animation takes the shortest frame
    // for it instead of a delta of about 2^64 ms.
    const std::int64_t delta = frameDelta < 0 ? kShortestFrame : frameDelta;
    const double d = static_cast<double>(static_cast<std::uint64_t>(delta));
    timeMs = static_cast<double>(time);
    smoothedFrameRatio = kKeepWeight * smoothedFrameRatio + kNewWeight * (d / frameMs);
    smoothedDeltaSeconds = kKeepWeight * smoothedDeltaSeconds + kNewWeight * (d / frameMs / targetFps);
}

void DemoClock::beginPause()
{
    pauseTick = ticks_->ticks();
}

void DemoClock::endPause(bool offline)
{
    if (!offline)
        pausedTotal += ticks_->ticks() - pauseTick;
    pauseTick = 0;
}
