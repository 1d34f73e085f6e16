/*
 * Stores a combined view-projection matrix and a far distance, and tests boxes against them by
 * transforming each corner to clip space.
 */
#include "paint/view_frustum.h"

void ViewFrustum::build(const D3DXMATRIX& projection, const D3DXMATRIX& view, float nearDistance, float farDistance)
{
    near = nearDistance;
    far = farDistance;
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
}

bool ViewFrustum::isBoxVisible(const Vector3 corners[8]) const
{
    const auto& m = viewProjection.m;
    int right = 0;
    int left = 0;
    int top = 0;
    int bottom = 0;
    int beyondFar = 0;
    for (int i = 0; i < 8; ++i) {
        const Vector3& c = corners[i];
        const float x = c.x * m[0][0] + c.y * m[1][0] + c.z * m[2][0] + m[3][0];
        const float y = c.x * m[0][1] + c.y * m[1][1] + c.z * m[2][1] + m[3][1];
        const float z = c.x * m[0][2] + c.y * m[1][2] + c.z * m[2][2] + m[3][2];
        const float w = c.x * m[0][3] + c.y * m[1][3] + c.z * m[2][3] + m[3][3];
        // A corner lies outside a side plane when its clip x or y passes ±w. The far test compares
        // clip z with the stored far distance rather than with w.
        right += x > w;
        left += x < -w;
        top += y > w;
        bottom += y < -w;
        beyondFar += z > far;
    }
    return right < 8 && left < 8 && top < 8 && bottom < 8 && beyondFar < 8;
}
