// Per-stroke painting attributes and the canvas's bookkeeping of a stroke.
#pragma once

#include "app/vector3.h"

namespace corvel::directx {
class VornTexture;
}

struct StrokeAttributes {
    // Result of the canvas's last view-frustum test.
    bool visible = false;
    // False marks a canvas stroke as free for reuse.
    bool inUse = true;
    // Set whenever a point is appended; cleared when the bounds are recomputed.
    bool boundsDirty = false;
    // Bound before the stroke's quads are drawn; not owned.
    corvel::directx::VornTexture* brushTexture = nullptr;
    // Sampling step along the stroke, in point-index units.
    float step = 0.05f;
    // Multiplies the canvas time to give the painter's base phase.
    float phaseSpeed = 1.0f;
    float phaseOffset = 0.0f;
    // Added to the phase for every sample painted.
    float phaseStep = 0.015f;
    // Cached axis-aligned bounding box.
    Vector3 corners[8] = {};
};
