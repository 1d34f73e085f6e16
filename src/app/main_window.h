// The one top-level window's handle, the owner of message boxes.
#pragma once

#include "platform/win_types.h"

HWND mainWindow();
void setMainWindow(HWND window);
