// Modal message boxes owned by a window. Without a display (tests, CI), or
// when no box can be shown, the caption and text are printed to standard
// error and nothing waits.
#pragma once

#include "platform/win_types.h"

inline constexpr UINT MB_OK = 0x0000;
inline constexpr int IDOK = 1;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
