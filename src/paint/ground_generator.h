// The ground under the bombing scenes, grown procedurally: a wavy centre line
// along z from -300 to 300 at height 10, flanked on each side by ten field
// strokes whose distance, height, size and green tint vary with their rank,
// all cut into strokes of at most seven points so that the canvas can cull
// them. A fixed seed makes the landscape the same on every run.
#pragma once

#include "app/lcg_random.h"
#include "paint/stroke_ring.h"
#include "platform/d3dx9_math.h"

namespace corvel::directx {
class VornTexture;
}

inline constexpr int kGroundColumnsPerBlock = 6;
inline constexpr int kGroundFieldRanks = 10;

// Grows the ground into the ring: field strokes through newStroke as they
// are made, the centre-line strokes pushed at the end in creation order.
// Every stroke gets the brush texture. Draws advance the given generator.
void growGround(StrokeRing& ring, corvel::directx::VornTexture* brushTexture, LcgRandom& random);

// Four draws giving alpha, blue, green and red in that order.
D3DCOLOR randomGroundColor(LcgRandom& random);
// The field strokes' chroma damping: Y'CbCr with Cb halved.
D3DCOLOR halveBlueChroma(D3DCOLOR color);
