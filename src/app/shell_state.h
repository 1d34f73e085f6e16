// The application shell's process-wide state: set at start-up and by the
// window procedure, read by the key handlers and the frame.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

class DemoMain;

// Display mode of the device; "windowed" set to "true" clears it.
inline bool g_fullscreen = true;
// Back-buffer and client size ("force_res_x" / "force_res_y").
inline std::int32_t g_requestedWidth = 0;
inline std::int32_t g_requestedHeight = 0;
// Set to end the main loop.
inline bool g_quit = false;
// True while the space bar is held: the frame then steers the free camera
// from the pointer instead of advancing.
inline bool g_spaceHeld = false;
// The running demo; null outside the main loop.
inline DemoMain* g_demo = nullptr;
// The one top-level window.
inline HWND g_hwnd = nullptr;
