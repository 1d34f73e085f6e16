// Choosing a colour with the colour dialog, in the program's 0xAARRGGBB
// form, and the colours the keys 1 and C start it from.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// 0xAARRGGBB -> the dialog's 0x00BBGGRR: red and blue swap, alpha drops.
std::uint32_t toDialogColour(std::uint32_t argb);
// 0x00BBGGRR -> 0xFFRRGGBB: red and blue swap back, alpha opaque.
std::uint32_t fromDialogColour(std::uint32_t dialogColour);

// Opens the dialog over `owner` at `colour`; on OK stores the choice (alpha
// 0xFF) in `out` and returns true; on Cancel leaves `out` and returns false.
bool chooseColour(HWND owner, std::uint32_t colour, std::uint32_t* out);

// The colour key 1 starts from: the last one chosen with it.
inline std::uint32_t g_lastChosenColour = 0xFFFFFFFFu;
// The demo's pause flag is swapped with this around the dialog of key C.
inline bool g_savedPaused = false;
