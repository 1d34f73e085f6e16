/*
 * Owns the paint effect and publishes it through the global paintEffect while alive. setCamera
 * builds the left-handed look-at view and perspective projection from the paint constants, puts
 * the projection on the device and rebuilds the frustum the canvas culls against. beginPaint and
 * endPaint bracket drawing with blend states, the chosen technique and its first pass.
 */
#include "paint/paint_renderer.h"

#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"

corvel::directx::DxShader* paintEffect = nullptr;

PaintRenderer::PaintRenderer()
{
    D3DXMatrixIdentity(&frustum.viewProjection);
    D3DXMatrixIdentity(&view);
    D3DXMatrixIdentity(&projection);
    effect.load(kPaintEffectFile);
    paintEffect = &effect;
}

PaintRenderer::~PaintRenderer()
{
    // Clears the global only if it still points at this renderer's effect, so a newer renderer's
    // effect is not lost.
    if (paintEffect == &effect)
        paintEffect = nullptr;
}

void PaintRenderer::setCamera(const Vector3& eye, const Vector3& direction, const Vector3& up)
{
    using namespace corvel::directx;
    setTransform(TransformKind::WORLD, nullptr);
    setTransform(TransformKind::VIEW, nullptr);
    const D3DXVECTOR3 from(eye.x, eye.y, eye.z);
    const D3DXVECTOR3 at(eye.x + direction.x, eye.y + direction.y, eye.z + direction.z);
    const D3DXVECTOR3 upward(up.x, up.y, up.z);
    D3DXMatrixLookAtLH(&view, &from, &at, &upward);
    D3DXMatrixPerspectiveFovLH(&projection, kPaintFieldOfView, kPaintAspect, kPaintNear, kPaintFar);
    setTransform(TransformKind::PROJECTION, &projection);
    frustum.build(projection, view, kPaintNear, kPaintFar);
}

void PaintRenderer::beginPaint(const char* techniqueName)
{
    // The name is copied into technique so the pointer handed to setTechnique outlives the
    // caller's string; null becomes empty.
    technique = techniqueName ? techniqueName : "";
    if (IDirect3DDevice9* device = corvel::directx::getDevice()) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        // Blending multiplies the new pixel by its own colour and the frame by the source alpha.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_COLORARG0, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG0, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
    effect.setTechnique(technique.c_str());
    const int passes = effect.begin();
    // An effect reporting no passes gets -1 rather than pass 0.
    effect.beginPass(passes > 0 ? 0 : -1);
    if (ID3DXEffect* fx = effect.effect()) {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        fx->SetMatrix("g_mWorldViewProjection", &projection);
        fx->SetMatrix("g_mIdentity", &identity);
        fx->CommitChanges();
    }
    painting = true;
}

void PaintRenderer::endPaint()
{
    effect.endPass();
    effect.end();
    painting = false;
}
