// The window procedure of the one window: keys of the show and of the
// authoring tools, the pointer, painting and the end of the run.
#pragma once

#include "platform/window_messages.h"

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The key table (WM_KEYDOWN by virtual key); keys not listed do nothing.
void handleKeyDown(WPARAM key);
// Registers the window class "TavlinClass" for windowProc; false on failure.
bool registerWindowClass(HINSTANCE instance);
// Creates the window "Tavlin" with a client area of g_requestedWidth x
// g_requestedHeight and stores it in g_hwnd; false when none was made.
bool createWindow(HINSTANCE instance);
