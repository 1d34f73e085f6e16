// One sample of a brush stroke, and what sampling a stroke between its
// points gives back.
#pragma once

#include "app/vector3.h"
#include "platform/d3dx9_math.h"

struct StrokePoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    D3DCOLOR color = 0xFF000000u;
    // The colour the point was appended with; effects fade points from it.
    D3DCOLOR baseColor = 0xFF000000u;
    float size = 0.0f;
    // Demo time in milliseconds at which a player reveals the point.
    double time = 0.0;
};

struct StrokeSample {
    Vector3 position;
    D3DCOLOR color = 0;
    float size = 0.0f;
};
