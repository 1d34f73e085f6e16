/*
 * Emulates windows, window classes, the cursor and painting on top of SDL, keeping every record in
 * one process-wide WindowSystem. Registered classes are stored by name. CreateWindowExA looks a
 * class up, turns the outer size into a client size, starts video on first use, and creates a
 * hidden OpenGL-capable SDL window whose record carries the class's procedure. Messages are
 * delivered synchronously through SendMessageA, and only to live windows. Destroyed windows keep
 * their record with a flag set, so old handles can still be checked by isLive and are skipped by
 * the lookups that serve SDL events.
 */
#include "platform/window_system.h"

#include "platform/debug_output.h"
#include "platform/window_record.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Empty types: only their addresses are used, as the arrow cursor handle and the shared paint
// context.
struct CursorRecord {};
struct PaintContext {};

namespace {

// Frame of a captioned window as AdjustWindowRect reports it. The real frame
// is the window manager's; these only keep AdjustWindowRect and
// CreateWindowExA inverse to each other.
constexpr int kBorder = 3;
// With these values a captioned window's outer rectangle is 6 wider and 28 taller than its client
// area.
constexpr int kCaption = 22;

struct WindowSystem {
    std::map<std::string, WNDCLASSEXA> classes;
    // Records are only appended in this file, so each HWND handed out stays a valid pointer while
    // the system lives.
    std::vector<std::unique_ptr<WindowRecord>> windows;
    CursorRecord arrow;
    // A null current cursor means the pointer is hidden; see cursorHidden().
    HCURSOR currentCursor = &arrow;
    PaintContext paintContext;
    POINT cursor = {0, 0};

    ~WindowSystem()
    {
        // The process is ending: the display device is gone by now.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
            return;
        for (const auto& window : windows) {
            if (window->sdl)
                SDL_DestroyWindow(window->sdl);
        }
    }
};

WindowSystem& system()
{
    static WindowSystem instance;
    return instance;
}

bool hasCaption(DWORD style)
{
    return (style & WS_CAPTION) == WS_CAPTION;
}

// Compares against owned records before dereferencing, so a pointer that never was a window is
// rejected without being read.
bool isLive(HWND window)
{
    if (window == nullptr)
        return false;
    for (const auto& record : system().windows) {
        if (record.get() == window)
            return !record->destroyed;
    }
    return false;
}

bool driverIsHeadless(const char* name)
{
    // The two SDL drivers that are treated as having no real display.
    return name != nullptr && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

// SDL and the display may not be usable from the beginning: show hidden
// windows only on ShowWindow, keep the pointer where the events put it.
void applyCursorVisibility()
{
    // Before video starts, the choice is only stored in currentCursor.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(system().currentCursor ? SDL_ENABLE : SDL_DISABLE);
}

// The OpenGL library is loaded with video and kept: unloading it when the
// last window goes would leave its allocations in an unloaded module, where
// the leak checker can no longer tell whose they are.
bool startVideoDriver()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // Loads the default OpenGL library once, as video starts.
    SDL_GL_LoadLibrary(nullptr);
    const std::string note = std::string("Video driver: ") + SDL_GetCurrentVideoDriver() + "\n";
    OutputDebugStringA(note.c_str());
    return true;
}

} // namespace

bool startVideo()
{
    // The static initialiser runs once per process, so a failed start is not retried on later
    // calls.
    static const bool started = [] {
        if (startVideoDriver())
            return true;
        const std::string firstError = SDL_GetError();
        const char* requested = std::getenv("SDL_VIDEODRIVER");
        // If a headless driver was explicitly requested and still failed, no fallback is tried.
        if (driverIsHeadless(requested))
            return false;
        // No display (or no usable driver): draw offscreen instead.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        // Set in the environment too, so later getenv reads of SDL_VIDEODRIVER, as in
        // headlessDisplay(), see the same choice.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (startVideoDriver()) {
            const std::string note = "Video: " + firstError + "; drawing offscreen.\n";
            OutputDebugStringA(note.c_str());
            return true;
        }
        return false;
    }();
    // Also checks that video is still initialised, since the cached result stays true even if
    // video has since been shut down.
    return started && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool headlessDisplay()
{
    // Before video starts, the answer comes from the environment: a headless driver request, or no
    // X11 or Wayland display set, e.g. both variables empty gives true.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        const char* requested = std::getenv("SDL_VIDEODRIVER");
        if (driverIsHeadless(requested))
            return true;
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        return (x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0');
    }
    return driverIsHeadless(SDL_GetCurrentVideoDriver());
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass)
{
    // cbSize must match this struct exactly; a class without a procedure or a name is refused with
    // 0.
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || windowClass->lpszClassName[0] == '\0')
        return 0;
    auto& classes = system().classes;
    // Registering a name again replaces the earlier class.
    classes[windowClass->lpszClassName] = *windowClass;
    // The atom is the number of registered classes, not an identifier of this class;
    // re-registering an existing name returns the unchanged count.
    return static_cast<ATOM>(classes.size());
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL)
{
    if (rect == nullptr)
        return FALSE;
    // Only the full caption style grows the rectangle: a client 0,0,800,600 becomes
    // -3,-25,803,603.
    if (hasCaption(style)) {
        rect->left -= kBorder;
        rect->right += kBorder;
        rect->top -= kBorder + kCaption;
        rect->bottom += kBorder;
    }
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, LPVOID)
{
    const auto found = className ? system().classes.find(className) : system().classes.end();
    if (found == system().classes.end()) {
        OutputDebugStringA("CreateWindowExA: unknown window class.\n");
        return nullptr;
    }
    auto record = std::make_unique<WindowRecord>();
    record->style = style;
    // Reverses AdjustWindowRect: the given size is the outer one, so 806 x 628 gives an 800 x 600
    // client area.
    if (hasCaption(style)) {
        record->frameLeft = kBorder;
        record->frameTop = kBorder + kCaption;
        width -= 2 * kBorder;
        height -= 2 * kBorder + kCaption;
    }
    if (width <= 0 || height <= 0) {
        OutputDebugStringA("CreateWindowExA: the client area would be empty.\n");
        return nullptr;
    }
    // Video is started only after the class and a non-empty size have been checked.
    if (!startVideo()) {
        const std::string note = std::string("CreateWindowExA: no video: ") + SDL_GetError() + "\n";
        OutputDebugStringA(note.c_str());
        return nullptr;
    }
    // Created hidden; ShowWindow shows it and sends WM_SIZE.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (exStyle & WS_EX_TOPMOST)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (!hasCaption(style))
        flags |= SDL_WINDOW_BORDERLESS;
    // x and y give the outer corner; the SDL window is placed at the client corner, shifted by the
    // frame.
    const int left = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : x + record->frameLeft;
    const int top = y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : y + record->frameTop;
    record->sdl = SDL_CreateWindow(title ? title : "", left, top, width, height, flags);
    if (record->sdl == nullptr) {
        const std::string note = std::string("CreateWindowExA: ") + SDL_GetError() + "\n";
        OutputDebugStringA(note.c_str());
        return nullptr;
    }
    record->sdlId = SDL_GetWindowID(record->sdl);
    // The procedure is copied from the class at creation, so re-registering the class later leaves
    // existing windows unchanged.
    record->procedure = found->second.lpfnWndProc;
    HWND window = record.get();
    system().windows.push_back(std::move(record));
    // Sent after the record is stored, so isLive accepts the handle inside the procedure.
    SendMessageA(window, WM_CREATE, 0, 0);
    return window;
}

BOOL DestroyWindow(HWND window)
{
    if (!isLive(window))
        return FALSE;
    // WM_DESTROY is sent while the window is still live, so it reaches the procedure; afterwards
    // isLive rejects the handle.
    SendMessageA(window, WM_DESTROY, 0, 0);
    window->destroyed = true;
    // The SDL window is only hidden here; it is destroyed with the window system.
    SDL_HideWindow(window->sdl);
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    return isLive(window) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command)
{
    if (!isLive(window))
        return FALSE;
    // The result is whether the window was visible before this call.
    const bool wasVisible = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) != 0;
    if (command == SW_HIDE) {
        SDL_HideWindow(window->sdl);
    } else if (!wasVisible) {
        SDL_ShowWindow(window->sdl);
        // A hidden window being shown gets WM_SIZE with lParam 0, not its size.
        SendMessageA(window, WM_SIZE, 0, 0);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    if (!isLive(window))
        return FALSE;
    SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL SetForegroundWindow(HWND window)
{
    if (!isLive(window))
        return FALSE;
    SDL_RaiseWindow(window->sdl);
    SendMessageA(window, WM_ACTIVATE, 1, 0);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    if (!isLive(window) || rect == nullptr)
        return FALSE;
    int width = 0;
    int height = 0;
    // The SDL window's size is the client area; the frame is added only by GetWindowRect.
    SDL_GetWindowSize(window->sdl, &width, &height);
    *rect = {0, 0, width, height};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (!isLive(window) || rect == nullptr)
        return FALSE;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &width, &height);
    *rect = {x, y, x + width, y + height};
    // The frame around the client area: the window manager's when it tells,
    // else the style's.
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    // A nonzero result means the window manager cannot say; then the style's frame is used, with
    // the left width also used for the right and bottom.
    if (SDL_GetWindowBordersSize(window->sdl, &top, &left, &bottom, &right) != 0) {
        top = window->frameTop;
        left = right = bottom = window->frameLeft;
    }
    rect->left -= left;
    rect->top -= top;
    rect->right += right;
    rect->bottom += bottom;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    if (!isLive(window) || point == nullptr)
        return FALSE;
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    // The SDL window position is the client area's top-left corner in screen coordinates.
    point->x -= x;
    point->y -= y;
    return TRUE;
}

void notePointerInWindow(HWND window, int clientX, int clientY)
{
    if (!isLive(window))
        return;
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    // Stored in screen coordinates: the window position plus the client point.
    system().cursor = {x + clientX, y + clientY};
}

BOOL GetCursorPos(POINT* point)
{
    if (point == nullptr)
        return FALSE;
    // Over one of our windows SDL knows where the pointer is even before it
    // has moved (at start-up); elsewhere the last position seen stands.
    if (!headlessDisplay()) {
        SDL_Window* focus = SDL_GetMouseFocus();
        if (HWND window = focus ? windowOfSdlId(SDL_GetWindowID(focus)) : nullptr) {
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            notePointerInWindow(window, x, y);
        }
    }
    *point = system().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    system().cursor = {x, y};
    for (const auto& window : system().windows) {
        // Only live, shown windows are candidates; the first that contains the point gets the
        // pointer warped into it.
        if (window->destroyed || (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN) == 0)
            continue;
        POINT client = {x, y};
        ScreenToClient(window.get(), &client);
        RECT area;
        GetClientRect(window.get(), &area);
        // The stored position changes even when no window contains the point or the display is
        // headless; then nothing is warped.
        if (client.x >= 0 && client.y >= 0 && client.x < area.right && client.y < area.bottom && !headlessDisplay()) {
            SDL_WarpMouseInWindow(window->sdl, client.x, client.y);
            break;
        }
    }
    return TRUE;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    // Only the arrow is known: IDC_ARROW is matched by pointer with a null instance, and anything
    // else gives null.
    if (instance == nullptr && name == IDC_ARROW)
        return &system().arrow;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    const HCURSOR previous = system().currentCursor;
    // Null hides the pointer, and any non-null handle shows it.
    system().currentCursor = cursor;
    applyCursorVisibility();
    return previous;
}

bool cursorHidden()
{
    return system().currentCursor == nullptr;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (!isLive(window) || paint == nullptr)
        return nullptr;
    // Every window gets the same paint context address; the paint area is always the whole client
    // area.
    paint->hdc = &system().paintContext;
    paint->fErase = FALSE;
    GetClientRect(window, &paint->rcPaint);
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    return isLive(window) && paint != nullptr ? TRUE : FALSE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages to destroyed, unknown or procedure-less windows return 0 without any call.
    if (!isLive(window) || window->procedure == nullptr)
        return 0;
    return window->procedure(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM)
{
    // Closing destroys the window; every other message is ignored with 0.
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}

HWND windowOfSdlId(std::uint32_t sdlWindowId)
{
    for (const auto& window : system().windows) {
        // Destroyed windows are skipped, so the message queue drops SDL events that arrive for
        // them later.
        if (!window->destroyed && window->sdlId == sdlWindowId)
            return window.get();
    }
    return nullptr;
}

HWND firstWindow()
{
    // Records are kept in creation order, so this is the oldest live window.
    for (const auto& window : system().windows) {
        if (!window->destroyed)
            return window.get();
    }
    return nullptr;
}
