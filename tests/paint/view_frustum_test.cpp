#include "paint/view_frustum.h"

#include <gtest/gtest.h>

namespace {

// The paint camera: at the origin looking along +z, the paint projection.
ViewFrustum paintFrustum()
{
    D3DXMATRIX view;
    D3DXMATRIX projection;
    const D3DXVECTOR3 eye(0, 0, 0);
    const D3DXVECTOR3 at(0, 0, 1);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 1.57f, 0.8f, 0.1f, 25.0f);
    ViewFrustum frustum;
    frustum.build(projection, view, 0.1f, 25.0f);
    return frustum;
}

struct Box {
    Vector3 lo;
    Vector3 hi;
};

void corners(const Box& b, Vector3 out[8])
{
    int i = 0;
    for (float x : {b.lo.x, b.hi.x})
        for (float y : {b.lo.y, b.hi.y})
            for (float z : {b.lo.z, b.hi.z})
                out[i++] = {x, y, z};
}

} // namespace

TEST(ViewFrustum, KeepsNearAndFarAndMultipliesViewThenProjection)
{
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3DXMatrixTranslation(&view, 1, 2, 3);
    D3DXMatrixScaling(&projection, 2, 2, 2);
    ViewFrustum frustum;
    frustum.build(projection, view, 0.5f, 9.0f);
    EXPECT_EQ(frustum.near, 0.5f);
    EXPECT_EQ(frustum.far, 9.0f);
    // Row vectors: first the view's move by (1, 2, 3), then the scale by 2,
    // which scales the move as well. Worked out by hand.
    const D3DXMATRIX expected(2, 0, 0, 0, //
                              0, 2, 0, 0, //
                              0, 0, 2, 0, //
                              2, 4, 6, 1);
    EXPECT_EQ(frustum.viewProjection, expected);
}

TEST(ViewFrustum, CullsBoxesOutsideOneSidePlaneOrBeyondFar)
{
    struct Case {
        const char* name;
        Box box;
        bool visible;
    };
    const Case cases[] = {
        {"in front", {{-1, -1, 5}, {1, 1, 6}}, true},
        {"left of the view", {{-20, -1, 5}, {-15, 1, 6}}, false},
        {"straddling the left plane", {{-10, -1, 5}, {0, 1, 6}}, true},
        {"right of the view", {{15, -1, 5}, {20, 1, 6}}, false},
        {"above the view", {{-1, 15, 5}, {1, 20, 6}}, false},
        {"below the view", {{-1, -20, 5}, {1, -15, 6}}, false},
        {"partly beyond far", {{-1, -1, 20}, {1, 1, 30}}, true},
        {"entirely beyond far", {{-1, -1, 26}, {1, 1, 40}}, false},
        // A box beyond one plane is culled whatever else holds; one spread over
        // two opposite planes is kept.
        {"left and above", {{-20, 15, 5}, {-15, 20, 6}}, false},
        {"spanning left and right corners", {{-20, -1, 5}, {20, 1, 6}}, true},
        // There is no near-plane test.
        {"inside the near distance", {{-0.01f, -0.01f, 0.01f}, {0.01f, 0.01f, 0.05f}}, true},
    };
    const ViewFrustum frustum = paintFrustum();
    for (const Case& c : cases) {
        Vector3 box[8];
        corners(c.box, box);
        EXPECT_EQ(frustum.isBoxVisible(box), c.visible) << c.name;
    }
}
