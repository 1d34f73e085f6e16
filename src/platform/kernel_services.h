// Small services of the operating system the program was written against:
// the millisecond tick count, sleeping, and COM start-up (nothing to do here).
#pragma once

#include "platform/win_types.h"

// Milliseconds since an arbitrary start, wrapping at 2^32.
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
