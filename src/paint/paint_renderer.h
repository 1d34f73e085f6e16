// The camera, projection, view frustum and paint effect of one painting
// scene. A part places the camera every frame, begins a painting pass with
// one of the techniques of "fx\\paint.fx", asks its canvases to draw, and
// ends the pass (endPaint).
#pragma once

#include "app/vector3.h"
#include "corvel/directx/dx_shader.h"
#include "paint/view_frustum.h"

#include <string>

inline constexpr const char* kPaintEffectFile = "fx\\paint.fx";
inline constexpr float kPaintFieldOfView = 1.57f;
inline constexpr float kPaintAspect = 0.8f;
inline constexpr float kPaintNear = 0.1f;
inline constexpr float kPaintFar = 25.0f;

class PaintRenderer {
public:
    // Loads the effect (throws corvel::Exception when it cannot be compiled)
    // and publishes it as paintEffect for the reload key.
    PaintRenderer();
    ~PaintRenderer();
    PaintRenderer(const PaintRenderer&) = delete;
    PaintRenderer& operator=(const PaintRenderer&) = delete;

    // Resets the device's world and view transforms, builds the view from
    // eye, direction and up, sets the paint projection on the device and
    // rebuilds the frustum.
    void setCamera(const Vector3& eye, const Vector3& direction, const Vector3& up);
    // Blend and texture-stage states of painting, then the technique's pass
    // 0 with "g_mWorldViewProjection" = projection (painter vertices are
    // already in view space) and "g_mIdentity".
    void beginPaint(const char* techniqueName);
    // The effect's end-pass and end; painting is over.
    void endPaint();

    ViewFrustum frustum;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    corvel::directx::DxShader effect;
    std::string technique;
    bool painting = false;
};

// The effect of the most recently created paint renderer (reloaded with the
// other effects); null when there is none.
extern corvel::directx::DxShader* paintEffect;
