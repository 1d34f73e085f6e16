// Modal tools drawn by the window layer (the colour dialog) render into a
// CPU image; the graphics device, which owns the window's OpenGL context,
// registers this hook to show such an image over the whole window and swap.
// Without a registered presenter the image is simply not shown.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// pixels: width * height values 0xAARRGGBB, top row first.
using WindowImagePresenter = void (*)(HWND window, const std::uint32_t* pixels, int width, int height);

void setWindowImagePresenter(WindowImagePresenter presenter);
// Returns false when no presenter is registered.
bool presentWindowImage(HWND window, const std::uint32_t* pixels, int width, int height);
