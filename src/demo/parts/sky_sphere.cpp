/*
 * The constructor loads the mesh, the three images and the effect. If any of them fails, it throws
 * before the sky is usable. Each draw() first advances noiseOffsetY, then writes the scale matrix
 * into the device's world transform. It combines that matrix with the current view, stripped of
 * its translation, and with the projection. It then hands the public look fields and the textures
 * to the effect and renders the mesh in one pass.
 */
#include "demo/parts/sky_sphere.h"

#include "corvel/directx/exception.h"
#include "corvel/directx/render_states.h"
#include "demo/demo_clock.h"
#include "demo/parts/part_resources.h"
#include "demo/timeline.h"

#include <string>

using namespace corvel::directx;

namespace {

constexpr const char* kMeshFile = "x\\skysphere_4.X";
constexpr const char* kSkyFile = "data\\sky2.jpg";
constexpr const char* kCloudsFile = "data\\sky_noise.jpg";
constexpr const char* kNoiseFile = "data\\blur_noise.jpg";
constexpr const char* kEffectFile = "fx\\sky.fx";
constexpr float kScale = 80.0f;
// Cloud drift per second of frame time, in texture widths.
constexpr float kDriftPerSecond = 0.25f;

} // namespace

SkySphere::SkySphere()
{
    // A failed HRESULT and a load that reports success but leaves no mesh are both treated as
    // errors.
    if (FAILED(mesh_.load(kMeshFile)) || !mesh_.loaded())
        throw corvel::Exception(std::string("Could not load mesh \"") + kMeshFile + "\".", "SkySphere");
    loadPartTexture(skyTexture_, kSkyFile, "SkySphere");
    loadPartTexture(cloudsTexture_, kCloudsFile, "SkySphere");
    loadPartTexture(noiseTexture_, kNoiseFile, "SkySphere");
    effect_.load(kEffectFile);
}

void SkySphere::draw()
{
    // Without a clock the clouds stay where they are. At 0.016 s of smoothed frame time the offset
    // grows by 0.004 texture widths.
    if (g_demoClock)
        noiseOffsetY += static_cast<float>(g_demoClock->smoothedDeltaSeconds) * kDriftPerSecond;

    D3DXMATRIX world;
    D3DXMatrixScaling(&world, kScale, kScale, kScale);
    // The scale is set on the device, so it is still there for anything drawn after the sky.
    setTransform(TransformKind::WORLD, &world);

    D3DXMATRIX view;
    D3DXMATRIX projection;
    // The world matrix is read back from the device, which now holds the scale just set.
    getTransform(&world, TransformKind::WORLD);
    getTransform(&view, TransformKind::VIEW);
    getTransform(&projection, TransformKind::PROJECTION);
    // Without its translation the view keeps the sphere centred on the camera.
    view.m[3][0] = 0.0f;
    view.m[3][1] = 0.0f;
    view.m[3][2] = 0.0f;
    D3DXMATRIX worldView;
    D3DXMATRIX worldViewProjection;
    D3DXMatrixMultiply(&worldView, &world, &view);
    D3DXMatrixMultiply(&worldViewProjection, &worldView, &projection);

    ID3DXEffect* effect = effect_.effect();
    // Without an effect nothing is drawn, but the cloud drift and the world transform have already
    // been applied.
    if (!effect)
        return;
    effect->SetMatrix("g_worldViewProjection", &worldViewProjection);
    effect->SetFloat("g_noiseOffsetX", noiseOffsetX);
    effect->SetFloat("g_noiseOffsetY", noiseOffsetY);
    effect->SetFloat("g_skyUFix", uFix);
    effect->SetFloat("g_brightness", brightness);
    effect->SetFloat("g_contrast", contrast);
    effect->SetTexture("g_inputSkyTexture", skyTexture_.texture());
    effect->SetTexture("g_inputCloudsTexture", cloudsTexture_.texture());
    effect->SetTexture("g_inputNoiseTexture", noiseTexture_.texture());
    effect->CommitChanges();

    // The technique is chosen on every draw. The begin, pass, draw, end order keeps the pass open
    // only around the mesh.
    effect_.setTechnique("SkyWithClouds");
    effect_.begin();
    effect_.beginPass(0);
    mesh_.draw();
    effect_.endPass();
    effect_.end();
}
