// What a window handle stands for: the SDL window behind it. The window
// layer fills the record; the graphics device takes the SDL window from it
// to create its OpenGL context.
#pragma once

#include "platform/win_types.h"

struct SDL_Window;

struct WindowRecord {
    SDL_Window* sdl = nullptr;
};

inline SDL_Window* sdlWindowOf(HWND window) { return window ? window->sdl : nullptr; }
