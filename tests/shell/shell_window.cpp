/*
 * Builds the program's window once for the whole test run, at kWidth by kHeight, and gives each
 * test a clean start by resetting the shell's process-wide globals and emptying the message queue.
 * The push helpers make SDL keyboard and mouse events addressed to the window's SDL id;
 * dispatchWaiting then takes them through the message functions to the window procedure, where the
 * code under test sees them. window() reads g_hwnd, so SetUp must have run before any helper is
 * used. TearDown empties the queue again and destroys the pointer registry, so a test that needs
 * the registry creates it itself.
 */
#include "shell/shell_window.h"

#include "app/pointer_position.h"
#include "app/pointer_registry.h"
#include "app/shell_state.h"
#include "app/window_proc.h"
#include "platform/message_queue.h"
#include "platform/window_record.h"
#include "platform/window_system.h"

#include <SDL.h>

namespace {

// One window for the whole test program, like the one of the program.
HWND sharedWindow()
{
    // The static local is made on the first call only. A failure is kept as a null handle, so
    // every later SetUp fails its assertion rather than trying again. The requested size is set
    // before createWindow, so the window is made at the test size.
    static HWND window = [] {
        g_requestedWidth = ShellWindowTest::kWidth;
        g_requestedHeight = ShellWindowTest::kHeight;
        if (!registerWindowClass(nullptr) || !createWindow(nullptr))
            return HWND{nullptr};
        ShowWindow(g_hwnd, SW_SHOWNORMAL);
        return g_hwnd;
    }();
    return window;
}

} // namespace

void ShellWindowTest::SetUp()
{
    ASSERT_NE(sharedWindow(), nullptr) << "no window: " << SDL_GetError();
    // g_hwnd is set again from the cached handle each time, so window() returns the shared window
    // even if an earlier test changed the global.
    g_hwnd = sharedWindow();
    g_requestedWidth = kWidth;
    g_requestedHeight = kHeight;
    g_quit = false;
    g_spaceHeld = false;
    g_demo = nullptr;
    g_pointerPosition = {};
    // Events left over from an earlier test must not reach this one.
    clearMessageQueue();
}

void ShellWindowTest::TearDown()
{
    clearMessageQueue();
    // Destroyed here so that a registry one test made, and the listeners it holds, never reach the
    // next test.
    destroyPointerRegistry();
    g_spaceHeld = false;
}

HWND ShellWindowTest::window() const
{
    return g_hwnd;
}

void ShellWindowTest::pushKey(std::int32_t sdlKey, bool down, bool repeat)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = window()->sdlId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = sdlKey;
    // SDL_PushEvent returns 1 when the event was queued. An ASSERT in a helper returns only from
    // the helper, not from the test.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void ShellWindowTest::pressKey(std::int32_t sdlKey)
{
    pushKey(sdlKey, true);
    pushKey(sdlKey, false);
}

void ShellWindowTest::pushMouseMove(int clientX, int clientY)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window()->sdlId;
    event.motion.x = clientX;
    event.motion.y = clientY;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void ShellWindowTest::pushLeftButton(bool down, int clientX, int clientY)
{
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window()->sdlId;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = clientX;
    event.button.y = clientY;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// PM_NOREMOVE only looks at the next message. The loop then removes it with GetMessageA, but stops
// first at WM_QUIT, which stays queued for the code under test to find. A null window handle takes
// messages for every window of this thread.
int ShellWindowTest::dispatchWaiting()
{
    int dispatched = 0;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) && message.message != WM_QUIT) {
        GetMessageA(&message, nullptr, 0, 0);
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ++dispatched;
    }
    return dispatched;
}
