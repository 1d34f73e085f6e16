// Colour scaling: blue, green and red multiplied by a factor, each clamped to
// 0..255 and truncated; alpha passes through unchanged.
#pragma once

#include "platform/d3dx9_math.h"

D3DCOLOR scaleColor(D3DCOLOR color, float factor);
