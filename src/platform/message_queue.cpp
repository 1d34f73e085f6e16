/*
 * Keeps one process-wide queue of posted messages, plus a separate pending quit request with its
 * exit code. Each look at the queue first drains SDL's event queue, turning key, pointer, window
 * and quit events of known windows into posted messages. SDL input and PostMessageA therefore
 * share one arrival order. next() hands out the first message matching the window filter, and only
 * when none matches does it hand out WM_QUIT. GetMessageA loops over next() with short waits, and
 * DispatchMessageA passes a taken message to the window's procedure through SendMessageA.
 */
#include "platform/message_queue.h"

#include "platform/kernel_services.h"
#include "platform/virtual_keys.h"
#include "platform/window_record.h"
#include "platform/window_system.h"

#include <SDL.h>

#include <deque>

namespace {

// The quit request lives outside the deque, so it never overtakes messages that were already
// waiting.
struct Queue {
    std::deque<MSG> waiting;
    bool quitPosted = false;
    int quitCode = 0;
};

Queue& queue()
{
    // Function-local static: created on first use and shared by every caller in the process.
    static Queue instance;
    return instance;
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG entry;
    entry.hwnd = window;
    entry.message = message;
    entry.wParam = wParam;
    entry.lParam = lParam;
    // Time and pointer position are stamped when the message is posted, not when it is taken.
    entry.time = GetTickCount();
    GetCursorPos(&entry.pt);
    queue().waiting.push_back(entry);
}

void translateWindowEvent(const SDL_WindowEvent& event)
{
    // Events for unknown or already destroyed windows are dropped.
    HWND window = windowOfSdlId(event.windowID);
    if (window == nullptr)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: post(window, WM_CLOSE, 0, 0); break;
    // data1 and data2 are the new width and height; MAKELPARAM keeps the low 16 bits of each.
    case SDL_WINDOWEVENT_SIZE_CHANGED: post(window, WM_SIZE, 0, MAKELPARAM(event.data1, event.data2)); break;
    case SDL_WINDOWEVENT_EXPOSED: post(window, WM_PAINT, 0, 0); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: post(window, WM_ACTIVATE, 1, 0); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: post(window, WM_ACTIVATE, 0, 0); break;
    case SDL_WINDOWEVENT_ENTER: post(window, WM_SETCURSOR, 0, 0); break;
    default: break;
    }
}

void translate(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        HWND window = windowOfSdlId(event.key.windowID);
        // Keys without a virtual key (virtualKeyOf gives 0) post nothing.
        const UINT key = virtualKeyOf(event.key.keysym.sym);
        if (window == nullptr || key == 0)
            return;
        // A held key repeats as further key-downs marked as already down.
        const bool down = event.type == SDL_KEYDOWN;
        // Repeat count 1 in the low bits, plus bit 30 for key-ups and repeated key-downs: a first
        // press gives 1, a held repeat 0x40000001.
        const LPARAM flags = 1 | (down && event.key.repeat == 0 ? 0 : kKeyWasDown);
        post(window, down ? WM_KEYDOWN : WM_KEYUP, key, flags);
        return;
    }
    case SDL_MOUSEMOTION: {
        HWND window = windowOfSdlId(event.motion.windowID);
        if (window == nullptr)
            return;
        // Noted before posting, so the position post() stamps through GetCursorPos is already
        // current.
        notePointerInWindow(window, event.motion.x, event.motion.y);
        // As on every move over a window, the window chooses the cursor.
        post(window, WM_SETCURSOR, 0, 0);
        post(window, WM_MOUSEMOVE, 0, MAKELPARAM(event.motion.x, event.motion.y));
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        HWND window = windowOfSdlId(event.button.windowID);
        // Only the left button is translated; other buttons are dropped.
        if (window == nullptr || event.button.button != SDL_BUTTON_LEFT)
            return;
        notePointerInWindow(window, event.button.x, event.button.y);
        post(window, event.type == SDL_MOUSEBUTTONDOWN ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0,
             MAKELPARAM(event.button.x, event.button.y));
        return;
    }
    case SDL_WINDOWEVENT: translateWindowEvent(event.window); return;
    case SDL_QUIT: {
        // The system asks the program to end (last window closed, or a
        // termination signal): close the window, which ends the run.
        if (HWND window = firstWindow())
            post(window, WM_CLOSE, 0, 0);
        else
            PostQuitMessage(0);
        return;
    }
    default: return;
    }
}

void takeSdlEvents()
{
    // Without SDL's event subsystem there is nothing to take, and only posted messages are seen.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return;
    // Peeking takes every queued event; polling would stop at SDL's poll
    // sentinel and leave later events for the next look.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        translate(event);
}

bool matches(const MSG& message, HWND window)
{
    return window == nullptr || message.hwnd == window;
}

// The next message for the window, or the quit request once no other
// message waits. Returns false when there is none.
bool next(MSG* out, HWND window, bool remove)
{
    // SDL events are drained on every look, even for PeekMessageA without PM_REMOVE.
    takeSdlEvents();
    auto& waiting = queue().waiting;
    for (auto it = waiting.begin(); it != waiting.end(); ++it) {
        if (!matches(*it, window))
            continue;
        if (out)
            *out = *it;
        // Returning right after erase keeps the invalidated iterator from being used again.
        if (remove)
            waiting.erase(it);
        return true;
    }
    // Reached only when no waiting message matches the filter; messages for other windows do not
    // hold the quit request back.
    if (queue().quitPosted) {
        if (out) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(queue().quitCode);
            out->time = GetTickCount();
        }
        if (remove)
            queue().quitPosted = false;
        return true;
    }
    return false;
}

} // namespace

BOOL PeekMessageA(MSG* message, HWND window, UINT, UINT, UINT removeFlags)
{
    return next(message, window, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT, UINT)
{
    MSG taken;
    // Each round waits at most 10 ms for an SDL event, or sleeps 1 ms without SDL, then looks
    // again; it returns only once next() finds something.
    while (!next(&taken, window, true)) {
        if (SDL_WasInit(SDL_INIT_EVENTS) != 0)
            SDL_WaitEventTimeout(nullptr, 10);
        else
            Sleep(1);
    }
    if (message)
        *message = taken;
    // FALSE for WM_QUIT ends the usual while (GetMessageA(...)) loop.
    return taken.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* message)
{
    // Only reports whether this is a key message; nothing is translated or posted.
    return message != nullptr && (message->message == WM_KEYDOWN || message->message == WM_KEYUP) ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (message == nullptr || message->hwnd == nullptr)
        return 0;
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_QUIT is never queued: it becomes the pending quit request, with wParam as the exit code.
    if (message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(wParam));
        return TRUE;
    }
    post(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    // A second request before the first is taken only replaces the exit code; one WM_QUIT is
    // handed out.
    queue().quitPosted = true;
    queue().quitCode = exitCode;
}

bool quitMessagePosted()
{
    return queue().quitPosted;
}

int quitExitCode()
{
    return queue().quitCode;
}

void clearMessageQueue()
{
    // SDL events are taken first, so events already waiting in SDL are dropped too and do not turn
    // up after the clear; quitCode keeps its value.
    takeSdlEvents();
    queue().waiting.clear();
    queue().quitPosted = false;
}
