// What a window handle stands for: the SDL window behind it and what the
// window layer keeps about it. The window layer fills the record; the
// graphics device takes the SDL window from it to create its OpenGL context.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct SDL_Window;

struct WindowRecord {
    SDL_Window* sdl = nullptr;
    // The class's window procedure (LRESULT (*)(HWND, UINT, WPARAM, LPARAM)).
    LRESULT (*procedure)(WindowRecord*, UINT, UINT_PTR, LONG_PTR) = nullptr;
    std::uint32_t sdlId = 0;
    DWORD style = 0;
    // Frame sizes added around the client area by the style.
    int frameLeft = 0;
    int frameTop = 0;
    bool destroyed = false;
};

inline SDL_Window* sdlWindowOf(HWND window) { return window ? window->sdl : nullptr; }
