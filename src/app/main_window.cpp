/*
 * Holds the one window handle, null until setMainWindow is called.
 */
#include "app/main_window.h"

namespace {
HWND g_mainWindow = nullptr;
}

HWND mainWindow()
{
    return g_mainWindow;
}

void setMainWindow(HWND window)
{
    g_mainWindow = window;
}
