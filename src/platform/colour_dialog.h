// The colour dialog: a small modal picker drawn inside the owner window
// (red, green and blue sliders, a preview, 16 custom colours, OK, Cancel
// and Add). Keys: Up/Down or Tab pick a slider, Left/Right change it by 1,
// Page Up/Down by 16, Home/End to 0/255, A adds the colour to the custom
// colours, Enter is OK, Escape is Cancel. The mouse drags sliders, picks a
// custom colour and presses the buttons.
//
// When nobody can see it (headless display, or the window's image cannot be
// shown) it does not wait: it acts on the input already queued (which is how
// tests drive it) and cancels when that input does not close it.
#pragma once

#include "platform/win_types.h"

#include <cstdint>
#include <vector>

// Colours of the dialog: 0x00BBGGRR (red in the low byte).
using COLORREF = DWORD;

inline constexpr DWORD CC_RGBINIT = 0x0001;
inline constexpr DWORD CC_FULLOPEN = 0x0002;

struct CHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
};

// Returns TRUE when closed with OK (rgbResult holds the colour); FALSE on
// Cancel, or for a record of the wrong size or without custom colours.
BOOL ChooseColorA(CHOOSECOLORA* choice);

// The dialog's picture for a client area of the given size (0xAARRGGBB,
// top row first), for the colour, the 16 custom colours and the slider in
// focus (0 red, 1 green, 2 blue).
std::vector<std::uint32_t> drawColourDialog(int width, int height, COLORREF colour, const COLORREF* customColours,
                                            int focusedSlider);
