// Window classes, top-level windows, the cursor and painting, over SDL.
// A window is an SDL window (OpenGL-capable, so the display device can draw
// into it) whose client area has the size asked for; the frame belongs to
// the window manager. Without a display SDL's "offscreen" video driver is
// used, so everything works headless.
#pragma once

#include "platform/window_messages.h"

struct IconRecord;
struct CursorRecord;
struct BrushRecord;
struct MenuRecord;
struct PaintContext;
using HICON = IconRecord*;
using HCURSOR = CursorRecord*;
using HBRUSH = BrushRecord*;
using HMENU = MenuRecord*;
using HDC = PaintContext*;
using ATOM = WORD;

inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWDEFAULT = 10;

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// Returns 0 when the record is incomplete (size, procedure or name missing).
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
// The window starts hidden (ShowWindow shows it) and receives WM_CREATE
// before this returns. With WS_CAPTION the size is the outer size made by
// AdjustWindowRect; the client area is what remains. Null on failure (no
// such class, no video, a non-positive client size).
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
// Sends WM_DESTROY and hides the window. The SDL window itself lives on
// until the process ends, since the display device may still hold it.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// Grows a client rectangle to the outer rectangle of a window of the style.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT to the window's procedure.
BOOL UpdateWindow(HWND window);
BOOL SetForegroundWindow(HWND window);
// Outer rectangle in screen coordinates (client area plus the frame).
BOOL GetWindowRect(HWND window, RECT* rect);
// Client rectangle: 0, 0, width, height.
BOOL GetClientRect(HWND window, RECT* rect);
BOOL ScreenToClient(HWND window, POINT* point);

// The cursor position in screen coordinates: the last position the pointer
// was seen at over one of our windows, or the one set by SetCursorPos.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// The arrow is the only cursor; a null instance asks for a system cursor.
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(32512);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
// A null cursor hides the cursor over our windows; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
bool cursorHidden();

HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Calls the window procedure at once.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(window, message, wParam, lParam);
}
// Default handling: WM_CLOSE destroys the window; all else gives 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The live window of an SDL window id; null for windows not made here.
HWND windowOfSdlId(std::uint32_t sdlWindowId);
// The first live window (the one the quit event of the system closes).
HWND firstWindow();
// Whether windows are on SDL's "offscreen" or "dummy" driver (or video is
// not up): nobody can see or answer anything shown.
bool headlessDisplay();
// Starts SDL video, falling back to the "offscreen" driver when no other
// driver starts. Video stays up until the process ends.
bool startVideo();
// Records where the pointer is over a window (client coordinates); the
// queue calls it for every pointer event it translates.
void notePointerInWindow(HWND window, int clientX, int clientY);
