#include "app/pointer_position.h"

#include "app/shell_state.h"
#include "platform/window_system.h"

Vector3 normalisedPointer(int clientX, int clientY, int clientWidth, int clientHeight)
{
    if (clientWidth <= 0 || clientHeight <= 0)
        return {};
    return {(static_cast<float>(clientX) / static_cast<float>(clientWidth) - 0.5f) * 2.0f,
            (static_cast<float>(clientY) / static_cast<float>(clientHeight) - 0.5f) * 2.0f, 0.0f};
}

void samplePointer()
{
    // The cursor is taken into client coordinates with ScreenToClient rather
    // than by subtracting the window rectangle's corner: the window frame
    // (border and caption) would otherwise shift the pointer, and the
    // client's top-left corner now reads exactly (-1, -1). The client area's
    // own size is the scale, which differs from the requested size when a
    // full-screen window takes the desktop's.
    POINT cursor;
    RECT client;
    if (!GetCursorPos(&cursor) || !ScreenToClient(g_hwnd, &cursor) || !GetClientRect(g_hwnd, &client))
        return;
    g_pointerPosition = normalisedPointer(cursor.x, cursor.y, client.right, client.bottom);
}

Vector3 sampledPointer()
{
    samplePointer();
    return g_pointerPosition;
}
