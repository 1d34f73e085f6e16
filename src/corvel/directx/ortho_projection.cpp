#include "corvel/directx/ortho_projection.h"

#include "corvel/directx/display_device.h"

namespace corvel::directx {

OrthoProjection::OrthoProjection(bool keepUnzoomed) : keepUnzoomed_(keepUnzoomed) {}

void OrthoProjection::clearApplied()
{
    applied_ = false;
}

void OrthoProjection::apply(float left, float top, float right, float bottom)
{
    D3DXMATRIX projection;
    // The D3DX call takes bottom before top. The zoom is applied after the projection, so it
    // scales around the rectangle's centre: with zoom 2, a point halfway from the centre to an
    // edge lands on that edge.
    D3DXMatrixOrthoOffCenterLH(&projection, left, right, bottom, top, -100.0f, 100.0f);
    if (!keepUnzoomed_) {
        D3DXMATRIX zoom;
        D3DXMatrixScaling(&zoom, zoom_, zoom_, 1.0f);
        projection = projection * zoom;
    }
    applied_ = true;
    if (IDirect3DDevice9* device = getDevice())
        device->SetTransform(D3DTS_PROJECTION, &projection);
}

} // namespace corvel::directx
