// Quads drawn straight in clip space (with identity transforms), for tests
// that read pixels back.
#pragma once

#include "platform/d3d9.h"

#include <cstdint>

namespace tavlin::test {

// A 24-byte vertex of format 0x142 (position, diffuse, one u/v pair).
struct ClipVertex {
    float x;
    float y;
    float z;
    std::uint32_t color;
    float u;
    float v;
};
static_assert(sizeof(ClipVertex) == 24);

inline constexpr DWORD kClipVertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The rectangle [left, right] x [bottom, top] of clip space at depth z, as a
// clockwise triangle strip with u, v = 0, 0 at the top left and 1, 1 at the
// bottom right; drawn on the current device with its current states.
void drawClipQuad(float left, float bottom, float right, float top, std::uint32_t color, float z = 0.0f);

} // namespace tavlin::test
