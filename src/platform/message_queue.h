// The thread's message queue. Messages posted by the program and SDL's
// events (keys, pointer, window events of our windows, translated into
// window messages) wait here in arrival order; the quit request is handed
// out once nothing else waits. Tests feed it through SDL_PushEvent (the
// same translation the real input takes) or PostMessageA.
#pragma once

#include "platform/window_messages.h"

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// Whether a message waits (for `window`, or any when null; the range
// filter is not used: 0, 0 takes every message). With PM_REMOVE it is
// taken. Never waits.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Takes the next message, waiting for one; returns 0 for WM_QUIT.
BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax);
// Key messages need no translation here (no character messages are made).
BOOL TranslateMessage(const MSG* message);
// Calls the window procedure of the message's window; 0 when it has none.
LRESULT DispatchMessageA(const MSG* message);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Requests the end of the message loop: WM_QUIT is handed out once the
// messages already waiting have been taken.
void PostQuitMessage(int exitCode);

// Whether a quit request is pending (posted and not yet taken).
bool quitMessagePosted();
// The exit code of the last quit request.
int quitExitCode();
// Drops every waiting message and the quit request (tests).
void clearMessageQueue();
