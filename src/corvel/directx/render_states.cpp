/*
 * Keeps one file-wide cache, g_cache, of the last blend mode, texture mode, per-stage textures,
 * shader and transforms. Each request is compared against it, so a repeat makes no device call.
 * The cache is updated even when there is no device, so a request made without one still counts as
 * current later. resetRenderStates pushes known defaults through the same setters, while
 * resetRenderStateCache only rewrites the cache. setShader is not filtered.
 */
#include "corvel/directx/render_states.h"

#include "corvel/directx/display_device.h"
#include "corvel/directx/shader.h"
#include "corvel/directx/vorn_texture.h"

namespace corvel::directx {

namespace {

// Values that match no mode, so that the first request always applies.
constexpr int kNoBlendMode = 8;
constexpr int kNoTextureMode = 3;

struct BlendFactors {
    D3DBLEND source;
    D3DBLEND destination;
};

// Modes 1-7; mode 0 only switches blending off.
constexpr BlendFactors kBlendModes[8] = {
    {D3DBLEND_ONE, D3DBLEND_ZERO},
    {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DBLEND_SRCCOLOR, D3DBLEND_BOTHINVSRCALPHA},
    {D3DBLEND_ONE, D3DBLEND_ONE},
    {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
    {D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR},
    {D3DBLEND_INVSRCCOLOR, D3DBLEND_SRCCOLOR},
    {D3DBLEND_INVSRCCOLOR, D3DBLEND_BOTHSRCALPHA},
};

// Starts with sentinel modes, no textures, no shader and identity matrices; resetRenderStateCache
// assigns a fresh instance to return to this state.
struct RenderStateCache {
    int blendMode = kNoBlendMode;
    int textureMode = kNoTextureMode;
    const VornTexture* stageTextures[kTextureStageCount] = {};
    Shader* shader = nullptr;
    D3DXMATRIX world;
    D3DXMATRIX view;
    D3DXMATRIX projection;

    RenderStateCache()
    {
        D3DXMatrixIdentity(&world);
        D3DXMatrixIdentity(&view);
        D3DXMatrixIdentity(&projection);
    }
};

RenderStateCache g_cache;

// Maps a transform kind to its slot in g_cache. Any other kind gives null, which setTransform and
// getTransform treat as nothing to do.
D3DXMATRIX* keptTransform(int kind)
{
    switch (kind) {
    case TransformKind::WORLD: return &g_cache.world;
    case TransformKind::VIEW: return &g_cache.view;
    case TransformKind::PROJECTION: return &g_cache.projection;
    default: return nullptr;
    }
}

D3DTRANSFORMSTATETYPE transformState(int kind)
{
    switch (kind) {
    case TransformKind::VIEW: return D3DTS_VIEW;
    case TransformKind::PROJECTION: return D3DTS_PROJECTION;
    default: return D3DTS_WORLD;
    }
}

} // namespace

void setBlendMode(int mode)
{
    if (mode == g_cache.blendMode)
        return;
    IDirect3DDevice9* device = getDevice();
    // Negative modes and modes above 7 fall through both branches, as does any mode without a
    // device, yet they still become current. Mode 7, for example, takes source INVSRCCOLOR and
    // destination BOTHSRCALPHA from kBlendModes[7].
    if (device && mode == BlendMode::DISABLED) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    } else if (device && mode > BlendMode::DISABLED && mode <= BlendMode::SPECIAL) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, kBlendModes[mode].source);
        device->SetRenderState(D3DRS_DESTBLEND, kBlendModes[mode].destination);
    }
    g_cache.blendMode = mode;
}

void setTextureMode(int mode, int stage)
{
    if (mode == g_cache.textureMode)
        return;
    IDirect3DDevice9* device = getDevice();
    const DWORD s = static_cast<DWORD>(stage);
    if (device) {
        // Only MODULATE sets the alpha operations; the other two modes leave the stage's alpha
        // settings as they were. Unknown modes are cached without any device call.
        switch (mode) {
        case TextureMode::COLOR_ONLY:
            device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
            break;
        case TextureMode::TEXTURE_ONLY:
            device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
            device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            break;
        case TextureMode::MODULATE:
            device->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_MODULATE);
            device->SetTextureStageState(s, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(s, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
            device->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            device->SetTextureStageState(s, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            device->SetTextureStageState(s, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
            break;
        default:
            break;
        }
    }
    g_cache.textureMode = mode;
}

void setTexture(const VornTexture* texture, int stage)
{
    if (stage < 0 || stage >= kTextureStageCount || g_cache.stageTextures[stage] == texture)
        return;
    g_cache.stageTextures[stage] = texture;
    if (texture) {
        texture->bind(static_cast<DWORD>(stage));
    } else if (IDirect3DDevice9* device = getDevice()) {
        device->SetTexture(static_cast<DWORD>(stage), nullptr);
    }
}

void setShader(Shader* shader)
{
    // Not compared with the cached shader, so each call reaches the device again.
    g_cache.shader = shader;
    if (shader) {
        shader->applyPixelShader();
    } else if (IDirect3DDevice9* device = getDevice()) {
        device->SetPixelShader(nullptr);
    }
}

Shader* currentShader()
{
    return g_cache.shader;
}

void setTransform(int kind, const D3DXMATRIX* matrix)
{
    D3DXMATRIX* kept = keptTransform(kind);
    if (!kept)
        return;
    // The kept copy is what reaches the device and what getTransform later returns.
    if (matrix)
        *kept = *matrix;
    else
        D3DXMatrixIdentity(kept);
    if (IDirect3DDevice9* device = getDevice())
        device->SetTransform(transformState(kind), kept);
}

void getTransform(D3DXMATRIX* destination, int kind)
{
    const D3DXMATRIX* kept = keptTransform(kind);
    if (kept && destination)
        *destination = *kept;
}

void clearWithColor(D3DCOLOR color, int flags)
{
    // Translates bits 1, 2 and 4 into D3DCLEAR_* flags: flags 3 gives TARGET | ZBUFFER, and flags
    // 0 stays 0, which clearTarget reads as target only. Other bits are dropped, so -1 here
    // becomes the three D3DCLEAR_* bits rather than clearTarget's -1 case.
    int clearFlags = 0;
    if (flags & 1)
        clearFlags |= static_cast<int>(D3DCLEAR_TARGET);
    if (flags & 2)
        clearFlags |= static_cast<int>(D3DCLEAR_ZBUFFER);
    if (flags & 4)
        clearFlags |= static_cast<int>(D3DCLEAR_STENCIL);
    clearTarget(color, clearFlags);
}

void resetRenderStates()
{
    // The sentinels make the two setters below skip their cache test and actually write to the
    // device.
    g_cache.blendMode = kNoBlendMode;
    g_cache.textureMode = kNoTextureMode;
    setBlendMode(BlendMode::DISABLED);
    setTextureMode(TextureMode::MODULATE, 0);
    // Stage 0 is unbound directly on the device, and every stage slot is emptied at the end, so
    // the next setTexture on any stage binds again.
    if (IDirect3DDevice9* device = getDevice())
        device->SetTexture(0, nullptr);
    setTransform(TransformKind::WORLD, nullptr);
    setTransform(TransformKind::VIEW, nullptr);
    setTransform(TransformKind::PROJECTION, nullptr);
    for (const VornTexture*& texture : g_cache.stageTextures)
        texture = nullptr;
}

void forgetTexture(const VornTexture* texture)
{
    for (const VornTexture*& bound : g_cache.stageTextures)
        if (bound == texture)
            bound = nullptr;
}

void resetRenderStateCache()
{
    // Only the cache changes: there is no device call, so device state stays as it was.
    g_cache = RenderStateCache();
}

} // namespace corvel::directx
