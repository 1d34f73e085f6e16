// The user's controls over time, as the keys reach them: pause, seeks,
// part skips and playback speed. Each works on the process-wide timeline
// objects (demo/timeline.h), brings the clock up to date and positions the
// music to it; each does nothing while the objects it needs are missing.
#pragma once

#include <cstdint>

// The keyboard's copy of the playback speed; starts at 1.0 and is kept when
// a part skip sets the clock's own speed back to 1.0.
inline double g_playbackSpeed = 1.0;

// One clock update with the demo's timing inputs.
void updateClock();
// Control: pause or resume clock and music.
void togglePause();
// Enter (+1000), F5 (+2000): forward by `milliseconds`.
void seek(std::uint32_t milliseconds);
// Backspace: back by 1000 ms.
void seekBack1000();
// Page Up (-1) / Page Down (+1): to the previous / next schedule entry, at
// its start; the physics world restarts there.
void skipPart(int delta);
// F2 (-0.2) / F3 (+0.2): playback speed, kept within 0.0 ... 1.0.
void changePlaybackSpeed(double delta);
