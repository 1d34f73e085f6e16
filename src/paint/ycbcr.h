// Y'CbCr form of a packed colour, as the ground generator uses it to take
// chroma out of its field colours. Each component is truncated to an integer.
#pragma once

#include "platform/d3dx9_math.h"

#include <cstdint>

struct YCbCrColor {
    std::uint8_t luma = 0;
    std::int8_t cb = 0;
    std::int8_t cr = 0;
    std::uint8_t alpha = 0;
};

YCbCrColor toYCbCr(D3DCOLOR color);
D3DCOLOR fromYCbCr(const YCbCrColor& color);
