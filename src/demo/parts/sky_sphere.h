// The sky: a large textured sphere around the camera with cloud noise
// drifting over it. The demo object owns the one sky; the parts that show
// it set its look when they become active and draw it with their own view
// and projection.
#pragma once

#include "corvel/directx/dx_shader.h"
#include "corvel/directx/vorn_texture.h"
#include "corvel/directx/x_mesh.h"

class SkySphere {
public:
    // Loads "x\\skysphere_4.X", the sky, cloud and noise images and
    // "fx\\sky.fx". Throws corvel::Exception naming the file when one of
    // them cannot be loaded.
    SkySphere();
    SkySphere(const SkySphere&) = delete;
    SkySphere& operator=(const SkySphere&) = delete;

    // Drifts the clouds by the frame's time, then draws the sphere at scale
    // 80 centred on the camera with the device's current view and
    // projection. The world transform stays at that scale afterwards.
    void draw();

    // How far the sky texture wraps around the horizon ("g_skyUFix").
    float uFix = 1.1f;
    float brightness = 0.0f;
    float contrast = 1.0f;
    // Cloud noise offsets; y grows with frame time for the whole run.
    float noiseOffsetX = 0.0f;
    float noiseOffsetY = 0.0f;

    corvel::directx::DxShader& effect() { return effect_; }

private:
    corvel::directx::DxShader effect_;
    corvel::directx::VornTexture skyTexture_;
    corvel::directx::VornTexture cloudsTexture_;
    corvel::directx::VornTexture noiseTexture_;
    corvel::directx::XMesh mesh_;
};

// The demo's sky; set by its owner, null otherwise.
inline SkySphere* g_skySphere = nullptr;
