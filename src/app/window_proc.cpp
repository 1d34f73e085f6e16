/*
 * Routes the window's messages. Keys go through a table to the show and tool controls, mouse
 * messages go to the pointer registry, and painting only validates. Destroying the window posts a
 * quit. registerWindowClass must run before createWindow, which sizes the window from the
 * requested size and publishes the handle to g_hwnd and setMainWindow.
 */
#include "app/window_proc.h"

#include "app/colour_choice.h"
#include "app/main_window.h"
#include "app/pointer_position.h"
#include "app/pointer_registry.h"
#include "app/shell_state.h"
#include "demo/camera/free_camera.h"
#include "demo/demo_main.h"
#include "demo/parts/bombs_layer_switches.h"
#include "demo/timing_controls.h"
#include "paint/capture_controls.h"
#include "paint/color_gain.h"
#include "platform/message_queue.h"
#include "platform/virtual_keys.h"
#include "platform/window_system.h"

#include <algorithm>

namespace {

HINSTANCE g_instance = nullptr;
// One style both sizes and creates the window, so the client area matches the requested size;
// without a sizing border the user cannot resize it.
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU;

// Turns the free camera, then points it again (from the pointer only while
// space is held).
void turnFreeCamera(float& angle, float delta)
{
    angle += delta;
    steerFreeCamera(g_spaceHeld, g_pointerPosition);
}

void chooseWaypointColour()
{
    std::uint32_t chosen = 0;
    // When chooseColour returns false, the last colour and the camera stay untouched.
    if (!chooseColour(g_hwnd, g_lastChosenColour, &chosen))
        return;
    g_lastChosenColour = chosen;
    // editCamera may be null; the choice is still kept as the next dialog's starting colour.
    if (editCamera)
        editCamera->color = chosen;
}

void chooseCaptureColour()
{
    // The demo's pause flag is swapped with g_savedPaused while the dialog is open, then restored
    // from it; g_savedPaused is left false.
    if (g_demo)
        std::swap(g_demo->paused(), g_savedPaused);
    std::uint32_t chosen = 0;
    // A chosen colour gets its alpha byte forced to 0xFF, so it is stored opaque.
    if (chooseColour(g_hwnd, g_captureColor, &chosen))
        g_captureColor = chosen | 0xFF000000u;
    if (g_demo) {
        g_demo->paused() = g_savedPaused;
        g_savedPaused = false;
    }
}

} // namespace

void handleKeyDown(WPARAM key)
{
    switch (key) {
    case VK_ESCAPE: PostQuitMessage(0); break;
    case VK_SPACE: g_spaceHeld = true; break;
    case VK_CONTROL: togglePause(); break;
    case VK_RETURN: seek(1000); break;
    case VK_BACK: seekBack1000(); break;
    case VK_PRIOR: skipPart(-1); break;
    case VK_NEXT: skipPart(1); break;
    case VK_TAB:
        if (g_demo) {
            int& mode = g_demo->displayMode();
            // Cycles the display mode 0, 1, 2, 0: from 2, 3 exceeds 2 and the mode wraps to 0.
            mode = mode + 1 > 2 ? 0 : mode + 1;
        }
        break;
    case VK_F1:
        if (g_demo)
            g_demo->holdEnd() = !g_demo->holdEnd();
        break;
    case VK_F2: changePlaybackSpeed(-0.2); break;
    case VK_F3: changePlaybackSpeed(0.2); break;
    case VK_F4:
        if (g_demo)
            g_demo->overlayShown() = !g_demo->overlayShown();
        break;
    case VK_F5:
        recordWaypoint();
        seek(2000);
        break;
    case VK_F6: saveRecording(); break;
    case VK_F8:
        if (g_strokeCapturer)
            g_strokeCapturer->saveStrokes();
        break;
    case 'R':
        if (g_demo)
            g_demo->reloadAssets();
        break;
    case VK_LEFT: moveFreeCamera({-1.0f, 0.0f, 0.0f}); break;
    case VK_RIGHT: moveFreeCamera({1.0f, 0.0f, 0.0f}); break;
    case VK_UP: moveFreeCamera({0.0f, 0.0f, 1.0f}); break;
    case VK_DOWN: moveFreeCamera({0.0f, 0.0f, -1.0f}); break;
    case 'L': moveFreeCamera({0.0f, 1.0f, 0.0f}); break;
    case 'O': moveFreeCamera({0.0f, -1.0f, 0.0f}); break;
    case 'J': turnFreeCamera(g_freeCamera.yaw, -0.05f); break;
    case 'K': turnFreeCamera(g_freeCamera.yaw, 0.05f); break;
    case 'Z': turnFreeCamera(g_freeCamera.roll, -0.05f); break;
    case 'X': turnFreeCamera(g_freeCamera.roll, 0.05f); break;
    case VK_ADD: adjustColorGain(-0.01f); break;
    case VK_SUBTRACT: adjustColorGain(0.01f); break;
    case '0': g_showBombsGroundLayer = !g_showBombsGroundLayer; break;
    case '9': g_showBombsLayer = !g_showBombsLayer; break;
    case '1': chooseWaypointColour(); break;
    case 'C': chooseCaptureColour(); break;
    default: break;
    }
}

LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
    case WM_ACTIVATE: return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    // A resize is answered at once with the empty paint below.
    case WM_SIZE: SendMessage(window, WM_PAINT, 0, 0); return 0;
    case WM_PAINT: {
        // Drawing happens in the frame loop.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETCURSOR:
        // The cursor is hidden over the window.
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        SetCursor(nullptr);
        return 0;
    case WM_KEYDOWN: handleKeyDown(wParam); return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE)
            g_spaceHeld = false;
        // Every key release, not only space, ends in the WM_PAINT path, which validates the window
        // and returns 0.
        return windowProc(window, WM_PAINT, 0, 0);
    case WM_MOUSEMOVE: dispatchPointerMoved(); return 0;
    case WM_LBUTTONDOWN: dispatchPointerButton(true); return 0;
    case WM_LBUTTONUP: dispatchPointerButton(false); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool registerWindowClass(HINSTANCE instance)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = 0;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "TavlinClass";
    return RegisterClassExA(&windowClass) != 0;
}

bool createWindow(HINSTANCE instance)
{
    g_instance = instance;
    // AdjustWindowRect grows the rectangle by caption and border, often making left and top
    // negative; right - left and bottom - top then give an outer size whose client area is the
    // requested size.
    RECT rect = {0, 0, g_requestedWidth, g_requestedHeight};
    AdjustWindowRect(&rect, kWindowStyle, FALSE);
    g_hwnd = CreateWindowExA(WS_EX_TOPMOST, "TavlinClass", "Tavlin", kWindowStyle, CW_USEDEFAULT, 0,
                             rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
    // The handle is published even when creation failed; message boxes then have no owner.
    setMainWindow(g_hwnd);
    return g_hwnd != nullptr;
}
