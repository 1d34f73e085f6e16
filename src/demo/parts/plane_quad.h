// The bomber sprite: one textured quad in the XZ plane (x and z from -1 to
// 1, the nose towards -z at v = 0), drawn with "fx\\planes.fx". Between
// begin and end any number of planes are drawn, each with the device's
// current world transform and its own opacity.
#pragma once

#include "corvel/directx/dx_shader.h"
#include "corvel/directx/vertex_buffer.h"
#include "corvel/directx/vorn_texture.h"

class PlaneQuad {
public:
    // Loads "fx\\planes.fx" (throws corvel::Exception with the compiler's
    // text on failure) and "data\\plane_b52.tga" (throws naming the file).
    PlaneQuad();
    PlaneQuad(const PlaneQuad&) = delete;
    PlaneQuad& operator=(const PlaneQuad&) = delete;

    // No culling, clipping on, no depth test; binds the plane texture to
    // stage 0 and starts the effect's first pass.
    void begin();
    // One plane with the current world, view and projection; `blend` scales
    // its opacity.
    void draw(float blend);
    // Ends the pass and the effect.
    void end();

    bool drawing() const { return drawing_; }
    corvel::directx::DxShader& effect() { return effect_; }

private:
    corvel::directx::DxShader effect_;
    corvel::directx::VertexBuffer quad_;
    corvel::directx::VornTexture texture_;
    bool drawing_ = false;
};

// The opening's plane sprite, shared with the scene that shows the
// formation from above; set while the planes part lives.
inline PlaneQuad* g_planeQuad = nullptr;
