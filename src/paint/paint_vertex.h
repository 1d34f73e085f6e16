// The vertex of a brush quad: the layout of the painters' buffers and of the
// paint effect's vertex input (position, normal, diffuse and two texture
// coordinate pairs of the 44-byte vertex format).
#pragma once

#include "platform/d3dx9_math.h"

#include <cstddef>

struct PaintVertex {
    // Quad corner (-1,-1,0), (1,-1,0), (-1,1,0), (1,1,0); font quads: the final position.
    float corner[3];
    // Sample position in view space; font quads: the quad's first vertex index, 0, 0.
    float center[3];
    D3DCOLOR color;
    float uv[2];
    // Half-size of the brush quad.
    float size;
    // Rotation and animation input of the effect.
    float phase;
};

static_assert(sizeof(PaintVertex) == 44);
static_assert(offsetof(PaintVertex, center) == 12);
static_assert(offsetof(PaintVertex, color) == 24);
static_assert(offsetof(PaintVertex, uv) == 28);
static_assert(offsetof(PaintVertex, size) == 36);
static_assert(offsetof(PaintVertex, phase) == 40);

inline constexpr float kQuadCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
inline constexpr float kQuadUvs[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
