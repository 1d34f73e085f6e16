/*
 * The constructor loads the effect, the quad and the texture once. A frame calls begin(), then
 * draw() for each plane, then end(). begin() sets device states and opens the effect's pass, and
 * draw() only updates parameters inside that open pass. drawing_ records whether a begin/end pair
 * is open.
 */
#include "demo/parts/plane_quad.h"

#include "corvel/directx/display_device.h"
#include "corvel/directx/exception.h"
#include "corvel/directx/render_states.h"
#include "demo/parts/part_resources.h"

#include <string>

using namespace corvel::directx;

namespace {

constexpr const char* kEffectFile = "fx\\planes.fx";
constexpr const char* kTextureFile = "data\\plane_b52.tga";
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFFu;

struct Corner {
    float x;
    float z;
    float u;
    float v;
};
// In triangle-strip order these corners give two triangles that cover the square from -1 to 1 with
// no gap.
constexpr Corner kCorners[4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {-1, 1, 0, 1}, {1, 1, 1, 1}};

} // namespace

PlaneQuad::PlaneQuad()
{
    effect_.load(kEffectFile);
    effect_.setTechnique("Plane");
    quad_.init(4, VertexFormat::POSITION_DIFFUSE_TEX1, PrimitiveKind::TRIANGLE_STRIP, 24);
    for (int i = 0; i < 4; ++i) {
        quad_.setPosition(i, kCorners[i].x, 0.0f, kCorners[i].z);
        quad_.setColor(i, kOpaqueWhite);
        quad_.setTexCoord(i, kCorners[i].u, kCorners[i].v);
    }
    loadPartTexture(texture_, kTextureFile, "PlaneQuad");
}

void PlaneQuad::begin()
{
    IDirect3DDevice9* device = getDevice();
    if (!device)
        return;
    // Culling is off, so the quad shows from either side; depth testing is off, so planes never
    // hide one another.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    setTexture(&texture_, 0);
    drawing_ = true;
    effect_.begin();
    effect_.beginPass(0);
}

// This relies on begin() having opened the pass. Each call reads the device's current transforms,
// so a plane is placed by setting the world transform before calling draw().
void PlaneQuad::draw(float blend)
{
    ID3DXEffect* effect = effect_.effect();
    if (!effect)
        return;
    D3DXMATRIX world;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    getTransform(&world, TransformKind::WORLD);
    getTransform(&view, TransformKind::VIEW);
    getTransform(&projection, TransformKind::PROJECTION);
    D3DXMATRIX worldView;
    D3DXMATRIX worldViewProjection;
    D3DXMatrixMultiply(&worldView, &world, &view);
    D3DXMatrixMultiply(&worldViewProjection, &worldView, &projection);
    effect->SetMatrix("g_worldViewProjection", &worldViewProjection);
    effect->SetTexture("g_inputPlaneTexture", texture_.texture());
    effect->SetFloat("g_blend", blend);
    // The parameters change while the pass is active, so they have to be committed before the draw
    // call sees them.
    effect->CommitChanges();
    // Four strip vertices make two triangles.
    quad_.draw(2, 4);
}

void PlaneQuad::end()
{
    drawing_ = false;
    // The pass and the effect are closed in the reverse of the order begin() opened them.
    effect_.endPass();
    effect_.end();
}
