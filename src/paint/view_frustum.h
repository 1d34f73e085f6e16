// The view volume the canvas culls strokes against: the four side planes
// and the far distance of a view x projection; there is no near-plane test.
#pragma once

#include "app/vector3.h"
#include "platform/d3dx9_math.h"

struct ViewFrustum {
    float near = 0.0f;
    float far = 0.0f;
    D3DXMATRIX viewProjection;

    void build(const D3DXMATRIX& projection, const D3DXMATRIX& view, float nearDistance, float farDistance);

    // False only when all eight corners lie beyond the same side plane, or
    // all lie beyond the far distance.
    bool isBoxVisible(const Vector3 corners[8]) const;
};
