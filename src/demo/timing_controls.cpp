/*
 * Implements the time controls on the process-wide timeline pointers. Most check that the clock
 * and the timing inputs exist, then change the inputs, the pause or the current part. They then
 * run one clock update and position the music, if present, at the clock's new time.
 */
#include "demo/timing_controls.h"

#include "demo/demo_clock.h"
#include "demo/demo_part_manager.h"
#include "demo/music.h"
#include "demo/physics_world.h"
#include "demo/timeline.h"
#include "demo/timing_inputs.h"

#include <algorithm>

namespace {

bool clockReady()
{
    return g_demoClock != nullptr && g_timingInputs != nullptr;
}

void positionMusicToClock()
{
    if (g_music != nullptr)
        g_music->positionMusic(g_demoClock->time);
}

} // namespace

void updateClock()
{
    if (!clockReady())
        return;
    g_demoClock->update(g_timingInputs->offline, g_timingInputs->seekForward, g_timingInputs->seekBack);
}

void togglePause()
{
    if (!clockReady())
        return;
    TimingInputs& inputs = *g_timingInputs;
    inputs.paused = !inputs.paused;
    if (g_music != nullptr)
        g_music->pauseMusic(inputs.paused);
    // Pausing stops here; a resume first updates the clock, so the music is positioned at the time
    // the clock resumes to.
    if (inputs.paused) {
        g_demoClock->beginPause();
        return;
    }
    g_demoClock->endPause(inputs.offline);
    updateClock();
    positionMusicToClock();
}

void seek(std::uint32_t milliseconds)
{
    if (!clockReady())
        return;
    // Seeks add to the total rather than set it, so presses made before an update all count.
    g_timingInputs->seekForward += milliseconds;
    updateClock();
    positionMusicToClock();
}

void seekBack1000()
{
    if (!clockReady())
        return;
    g_timingInputs->seekBack += 1000;
    updateClock();
    positionMusicToClock();
}

void skipPart(int delta)
{
    if (!clockReady() || g_partManager == nullptr)
        return;
    // The skip lands on the entry's start: seeks made before do not carry
    // over, and a running pause restarts there.
    g_timingInputs->seekForward = 0;
    g_timingInputs->seekBack = 0;
    g_partManager->skip(delta);
    if (g_demoClock->pausing())
        g_demoClock->beginPause();
    // The physics restart follows the skip, so it starts from the entry's clock time.
    if (g_physicsWorld != nullptr)
        g_physicsWorld->restart(g_demoClock->time);
    updateClock();
    positionMusicToClock();
}

void changePlaybackSpeed(double delta)
{
    // The key copy is clamped even while no clock exists; for example, 0.9 + 0.2 becomes 1.0.
    g_playbackSpeed = std::clamp(g_playbackSpeed + delta, 0.0, 1.0);
    if (g_demoClock != nullptr)
        g_demoClock->speed = g_playbackSpeed;
}
