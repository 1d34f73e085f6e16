/*
 * Implements the device, surfaces, textures and buffers on top of an optional OpenGL backend. Each
 * device method first records the call in the attached log, then validates, then updates the
 * state_ block and sets dirty bits, and the backend (given state_ at construction) draws from that
 * state. Without a backend (record-only) resources keep CPU copies of their data, and draws,
 * clears and copies are only validated. The device counts outside references and internal ones
 * taken by each buffer, texture and standalone surface; when the outside count reaches zero its
 * bindings are dropped, and it is deleted once both counts are zero. Texture level surfaces share
 * their texture's reference count.
 */
#include "platform/d3d9_device.h"

#include "platform/d3d9_state_table.h"
#include "platform/debug_output.h"
#include "platform/gl_backend.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// Used to reset the world, view and projection transforms.
D3DXMATRIX identityMatrix()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Adds the new reference before releasing the old one, so releasing the old object cannot destroy
// the new one first; setting the object already held leaves both counts unchanged.
template <class T>
void replaceReference(T*& slot, T* value)
{
    if (slot == value)
        return;
    if (value)
        value->AddRef();
    if (slot)
        slot->Release();
    slot = value;
}

// Maps a render state's group to the dirty bit the backend checks; StateGroup::None yields 0, so
// such a state changes without marking anything.
std::uint32_t dirtyBitsOf(StateGroup group)
{
    switch (group) {
    case StateGroup::Blend: return DirtyBits::Blend;
    case StateGroup::Depth: return DirtyBits::Depth;
    case StateGroup::Raster: return DirtyBits::Raster;
    case StateGroup::Stencil: return DirtyBits::Stencil;
    case StateGroup::Scissor: return DirtyBits::Scissor;
    case StateGroup::ColorMask: return DirtyBits::ColorMask;
    case StateGroup::FixedFunction: return DirtyBits::FixedFunction;
    case StateGroup::None: return 0;
    }
    return 0;
}

// Vertex count for a draw, e.g. 2 primitives give 6 vertices as a triangle list and 4 as a strip.
// An unknown type yields 0, which every draw treats as invalid.
UINT verticesOf(D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    switch (type) {
    case D3DPT_POINTLIST: return primitiveCount;
    case D3DPT_LINELIST: return primitiveCount * 2;
    case D3DPT_LINESTRIP: return primitiveCount + 1;
    case D3DPT_TRIANGLELIST: return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitiveCount + 2;
    }
    return 0;
}

// Null means the whole surface. Otherwise the rectangle is not shrunk: it must lie fully inside
// and be non-empty, so with width 64, {0, 0, 65, 10} and {10, 0, 10, 5} both fail.
bool clipRect(const RECT* rect, UINT width, UINT height, RECT& out)
{
    if (!rect) {
        out = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
        return true;
    }
    if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<LONG>(width) ||
        rect->bottom > static_cast<LONG>(height) || rect->left >= rect->right || rect->top >= rect->bottom)
        return false;
    out = *rect;
    return true;
}

} // namespace

// Prefixes "GFX: " and sends the text to debug output; the message part is cut at 1018 characters.
void gfxLog(const char* format, ...)
{
    char buffer[1024];
    std::memcpy(buffer, "GFX: ", 5);
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer + 5, sizeof buffer - 5, format, arguments);
    va_end(arguments);
    OutputDebugStringA(buffer);
}

void gfxLogOnce(const char* key, const char* format, ...)
{
    // One set for the process: each key is logged the first time only, and later calls with that
    // key are dropped even when their arguments differ.
    static std::set<std::string> logged;
    if (!logged.insert(key).second)
        return;
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    // Passed as an argument to "%s" so that a '%' in the formatted text is not read as a format
    // again.
    gfxLog("%s", buffer);
}

// ---------------------------------------------------------------- device

D3D9Device::D3D9Device(const D3DPRESENT_PARAMETERS& parameters, std::unique_ptr<GlBackend> backend)
    : parameters_(parameters), backend_(std::move(backend))
{
    // Zero back buffer sizes become 1 so the surfaces, viewport and scissor rectangle are never
    // empty; the corrected sizes are stored back into parameters_.
    const UINT width = std::max(1u, parameters.BackBufferWidth);
    const UINT height = std::max(1u, parameters.BackBufferHeight);
    parameters_.BackBufferWidth = width;
    parameters_.BackBufferHeight = height;
    // Each surface made here takes an internal reference on the device in its constructor.
    backBuffer_ = new D3D9Surface(this, width, height, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET);
    if (parameters.EnableAutoDepthStencil)
        depthBuffer_ = new D3D9Surface(this, width, height, D3DFMT_D24S8, D3DUSAGE_DEPTHSTENCIL);
    // Must follow the surface creation, because the reset binds the back and depth buffers as the
    // current target.
    resetStateToDefaults();
    // The backend receives the address of the state block it reads when drawing.
    if (backend_)
        backend_->attach(&state_);
}

D3D9Device::~D3D9Device()
{
    // The backend (and with it the OpenGL context) goes last.
    backend_.reset();
}

void D3D9Device::resetStateToDefaults()
{
    // Every render state starts from its table default; ZENABLE then follows whether an automatic
    // depth buffer exists.
    for (DWORD s = 0; s < D3DRS_COUNT_; ++s)
        state_.renderStates[s] = renderStateInfo(static_cast<D3DRENDERSTATETYPE>(s)).defaultValue;
    state_.renderStates[D3DRS_ZENABLE] = parameters_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
        for (DWORD s = 0; s < D3DTSS_COUNT_; ++s)
            state_.stageStates[stage][s] = stageStateDefault(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(s));
        for (DWORD s = 0; s < D3DSAMP_COUNT_; ++s)
            state_.samplerStates[stage][s] = samplerStateInfo(static_cast<D3DSAMPLERSTATETYPE>(s)).defaultValue;
    }
    state_.world = state_.view = state_.projection = identityMatrix();
    // Binding takes a reference on the back buffer and on the depth buffer when there is one.
    replaceReference(state_.renderTarget, backBuffer_);
    replaceReference(state_.depthStencil, depthBuffer_);
    state_.viewport = {0, 0, parameters_.BackBufferWidth, parameters_.BackBufferHeight, 0.0f, 1.0f};
    state_.scissorRect = {0, 0, static_cast<LONG>(parameters_.BackBufferWidth),
                          static_cast<LONG>(parameters_.BackBufferHeight)};
    // Everything is marked dirty so the backend applies the whole state on its next use.
    state_.dirty = DirtyBits::All;
    // One bit per sampler and per texture stage, all set.
    state_.dirtySamplers = state_.dirtyTextures = 0xFFFFFFFFu;
}

ULONG D3D9Device::AddRef()
{
    return ++references_;
}

ULONG D3D9Device::Release()
{
    // At zero outside references the bindings are dropped; the device itself stays while buffers,
    // textures or surfaces still hold internal references, and the last releaseInternal then
    // deletes it.
    const ULONG left = --references_;
    if (left == 0) {
        releaseBindings();
        if (internalReferences_ == 0)
            delete this;
    }
    return left;
}

void D3D9Device::releaseInternal()
{
    // Deletes only when both counts are zero, whichever reaches zero last.
    if (--internalReferences_ == 0 && references_ == 0)
        delete this;
}

// Drops every reference the device's state holds, so that resources can
// go (and with the last of them, the device).
void D3D9Device::releaseBindings()
{
    // Runs once; later calls do nothing.
    if (released_)
        return;
    released_ = true;
    // The log pointer is simply dropped, so the D3DCallLog destructor later finds another value
    // and does not touch the device.
    callLog_ = nullptr;
    // Keep this device alive while its own surfaces go away.
    ++internalReferences_;
    for (auto& texture : state_.textures)
        replaceReference(texture, static_cast<D3D9Texture*>(nullptr));
    replaceReference(state_.stream, static_cast<D3D9VertexBuffer*>(nullptr));
    replaceReference(state_.indices, static_cast<D3D9IndexBuffer*>(nullptr));
    replaceReference(state_.renderTarget, static_cast<D3D9Surface*>(nullptr));
    replaceReference(state_.depthStencil, static_cast<D3D9Surface*>(nullptr));
    // The program is not reference-counted; the pointer is only cleared.
    state_.program = nullptr;
    if (backBuffer_) {
        backBuffer_->Release();
        backBuffer_ = nullptr;
    }
    if (depthBuffer_) {
        depthBuffer_->Release();
        depthBuffer_ = nullptr;
    }
    // Decremented directly rather than through releaseInternal, so the device is not deleted
    // inside this function; Release checks the count afterwards and deletes it there.
    --internalReferences_;
}

// Lets the backend drop what it keeps for a surface being destroyed; nothing happens without a
// backend.
void D3D9Device::forgetSurface(D3D9Surface* surface)
{
    if (backend_)
        backend_->forgetSurface(surface);
}

// Only a different program marks Program dirty.
void D3D9Device::setProgram(const GlProgram* program)
{
    if (state_.program != program) {
        state_.program = program;
        state_.dirty |= DirtyBits::Program;
    }
}

HRESULT D3D9Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Recorded before any check, so invalid calls also appear in the log.
    record({D3DCallKind::SetRenderState, state, value});
    if (state >= D3DRS_COUNT_)
        return D3DERR_INVALIDCALL;
    const RenderStateInfo& info = renderStateInfo(state);
    // A value other than the one supported is logged once per state name, yet still stored below.
    if (info.support == StateSupport::OneValue && value != info.onlyValue) {
        char key[96];
        std::snprintf(key, sizeof key, "rs:%s", info.name);
        gfxLogOnce(key, "%s = %u is not supported; ignored\n", info.name, static_cast<unsigned>(value));
    }
    // Setting the value already stored marks nothing dirty.
    if (state_.renderStates[state] != value) {
        state_.renderStates[state] = value;
        state_.dirty |= dirtyBitsOf(info.group);
    }
    return D3D_OK;
}

HRESULT D3D9Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (state >= D3DRS_COUNT_ || !value)
        return D3DERR_INVALIDCALL;
    *value = state_.renderStates[state];
    return D3D_OK;
}

HRESULT D3D9Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    record({D3DCallKind::SetTextureStageState, stage, state, value});
    // Both the stage and the state index are bounds-checked before the arrays are used.
    if (stage >= kMaxTextureStages || state >= D3DTSS_COUNT_)
        return D3DERR_INVALIDCALL;
    const StageStateInfo& info = stageStateInfo(state);
    if (info.support == StateSupport::OneValue && value != info.onlyValue) {
        char key[96];
        std::snprintf(key, sizeof key, "tss:%s", info.name);
        gfxLogOnce(key, "%s = %u is not supported; ignored\n", info.name, static_cast<unsigned>(value));
    }
    if (state_.stageStates[stage][state] != value) {
        state_.stageStates[stage][state] = value;
        // Any stage state change marks the whole fixed-function group.
        state_.dirty |= DirtyBits::FixedFunction;
    }
    return D3D_OK;
}

HRESULT D3D9Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value)
{
    if (stage >= kMaxTextureStages || state >= D3DTSS_COUNT_ || !value)
        return D3DERR_INVALIDCALL;
    *value = state_.stageStates[stage][state];
    return D3D_OK;
}

HRESULT D3D9Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value)
{
    record({D3DCallKind::SetSamplerState, sampler, state, value});
    if (sampler >= kMaxTextureStages || state >= D3DSAMP_COUNT_)
        return D3DERR_INVALIDCALL;
    if (state_.samplerStates[sampler][state] != value) {
        state_.samplerStates[sampler][state] = value;
        // One bit per sampler, e.g. sampler 2 sets 0x4.
        state_.dirtySamplers |= 1u << sampler;
    }
    return D3D_OK;
}

HRESULT D3D9Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* value)
{
    if (sampler >= kMaxTextureStages || state >= D3DSAMP_COUNT_ || !value)
        return D3DERR_INVALIDCALL;
    *value = state_.samplerStates[sampler][state];
    return D3D_OK;
}

HRESULT D3D9Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    D3DCall call{D3DCallKind::SetTexture, stage};
    call.object = texture;
    record(call);
    if (stage >= kMaxTextureStages) {
        gfxLogOnce("settexture-stage", "SetTexture on stage %u: only stages 0-%u exist; ignored\n",
                   static_cast<unsigned>(stage), static_cast<unsigned>(kMaxTextureStages - 1));
        return D3DERR_INVALIDCALL;
    }
    // textureImpl returns null for anything that is not a 2D texture, so such a texture is
    // rejected while null unbinds the stage.
    D3D9Texture* impl = texture ? textureImpl(texture) : nullptr;
    if (texture && !impl)
        return D3DERR_INVALIDCALL;
    // Rebinding the same texture neither touches counts nor marks the stage dirty.
    if (state_.textures[stage] != impl) {
        replaceReference(state_.textures[stage], impl);
        state_.dirtyTextures |= 1u << stage;
    }
    return D3D_OK;
}

HRESULT D3D9Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage >= kMaxTextureStages || !texture)
        return D3DERR_INVALIDCALL;
    *texture = state_.textures[stage];
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT D3D9Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    // Only world, view and projection are stored; other transforms are logged once and rejected.
    record({D3DCallKind::SetTransform, state});
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD: state_.world = *matrix; break;
    case D3DTS_VIEW: state_.view = *matrix; break;
    case D3DTS_PROJECTION: state_.projection = *matrix; break;
    default:
        gfxLogOnce("transform", "%s transforms are not supported; ignored\n", d3dTransformStateName(state));
        return D3DERR_INVALIDCALL;
    }
    // All three matrices share one dirty bit.
    state_.dirty |= DirtyBits::Transforms;
    return D3D_OK;
}

HRESULT D3D9Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    switch (state) {
    case D3DTS_WORLD: *matrix = state_.world; return D3D_OK;
    case D3DTS_VIEW: *matrix = state_.view; return D3D_OK;
    case D3DTS_PROJECTION: *matrix = state_.projection; return D3D_OK;
    default: return D3DERR_INVALIDCALL;
    }
}

HRESULT D3D9Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    D3DCall call{D3DCallKind::SetStreamSource, stream, offset, stride};
    call.object = buffer;
    record(call);
    // Any stream other than 0 is rejected after being logged once.
    if (stream != 0) {
        gfxLogOnce("stream", "only vertex stream 0 is supported\n");
        return D3DERR_INVALIDCALL;
    }
    auto* impl = static_cast<D3D9VertexBuffer*>(buffer);
    // A change of buffer, offset or stride alone is enough to mark Stream dirty.
    if (state_.stream != impl || state_.streamOffset != offset || state_.streamStride != stride) {
        replaceReference(state_.stream, impl);
        state_.streamOffset = offset;
        state_.streamStride = stride;
        state_.dirty |= DirtyBits::Stream;
    }
    return D3D_OK;
}

HRESULT D3D9Device::SetFVF(DWORD fvf)
{
    record({D3DCallKind::SetFVF, fvf});
    // The FVF is accepted as given; drawable checks its position type at draw time.
    if (state_.fvf != fvf) {
        state_.fvf = fvf;
        state_.dirty |= DirtyBits::Stream;
    }
    return D3D_OK;
}

HRESULT D3D9Device::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = state_.fvf;
    return D3D_OK;
}

HRESULT D3D9Device::SetIndices(IDirect3DIndexBuffer9* indices)
{
    D3DCall call{D3DCallKind::SetIndices};
    call.object = indices;
    record(call);
    auto* impl = static_cast<D3D9IndexBuffer*>(indices);
    // Index buffer changes share the Stream dirty bit with vertex data.
    if (state_.indices != impl) {
        replaceReference(state_.indices, impl);
        state_.dirty |= DirtyBits::Stream;
    }
    return D3D_OK;
}

bool D3D9Device::drawable() const
{
    // Needs a bound vertex buffer with a nonzero stride, since the range checks divide and
    // multiply by it.
    if (!state_.stream || state_.streamStride == 0) {
        gfxLogOnce("draw-nostream", "draw without a vertex stream; skipped\n");
        return false;
    }
    // Only a plain XYZ position passes; any other position type, such as XYZRHW, makes the draw
    // skipped.
    if ((state_.fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ) {
        gfxLogOnce("draw-fvf", "vertex format 0x%X without a plain XYZ position is not supported; skipped\n",
                   static_cast<unsigned>(state_.fvf));
        return false;
    }
    return true;
}

HRESULT D3D9Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    record({D3DCallKind::DrawPrimitive, type, startVertex, primitiveCount});
    const UINT vertices = verticesOf(type, primitiveCount);
    // The primitiveCount check is needed because strips and fans give 2 vertices for 0 primitives.
    if (vertices == 0 || primitiveCount == 0)
        return D3DERR_INVALIDCALL;
    if (!drawable())
        return D3DERR_INVALIDCALL;
    // Computed in 64 bits so large values cannot wrap: offset 0, start vertex 4, a 2-triangle list
    // (6 vertices), stride 24 gives (4 + 6) * 24 = 240, which must not exceed the buffer length.
    const std::uint64_t end = state_.streamOffset + (std::uint64_t{startVertex} + vertices) * state_.streamStride;
    if (end > state_.stream->length()) {
        gfxLogOnce("draw-range", "draw reads past the end of its vertex buffer; skipped\n");
        return D3DERR_INVALIDCALL;
    }
    // Without a backend a valid draw only returns D3D_OK.
    if (backend_)
        backend_->drawArrays(state_, type, startVertex, vertices);
    return D3D_OK;
}

HRESULT D3D9Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                         UINT numVertices, UINT startIndex, UINT primitiveCount)
{
    // Fields follow the record layout: b start index, c primitive count, d base vertex (cast to
    // DWORD), e min index, f vertex count; min index and vertex count are not used for validation.
    D3DCall call{D3DCallKind::DrawIndexedPrimitive, type, startIndex, primitiveCount,
                 static_cast<DWORD>(baseVertexIndex), minVertexIndex, numVertices};
    record(call);
    const UINT count = verticesOf(type, primitiveCount);
    // A negative base vertex is rejected along with a missing index buffer.
    if (count == 0 || primitiveCount == 0 || !state_.indices || baseVertexIndex < 0)
        return D3DERR_INVALIDCALL;
    if (!drawable())
        return D3DERR_INVALIDCALL;
    // The index range must fit in the index buffer's index count.
    if (std::uint64_t{startIndex} + count > state_.indices->indexCount()) {
        gfxLogOnce("drawindexed-range", "indexed draw reads past the end of its index buffer; skipped\n");
        return D3DERR_INVALIDCALL;
    }
    // Whole vertices after the stream offset, e.g. 1000 bytes, offset 40, stride 24 give 40
    // vertices; an offset past the end gives 0.
    const std::uint64_t capacity = state_.stream->length() > state_.streamOffset
                                       ? (state_.stream->length() - state_.streamOffset) / state_.streamStride
                                       : 0;
    // Uses the largest index in the whole buffer, not only in the drawn range: with capacity 40,
    // base 10 and largest index 30, 40 >= 40 fails.
    if (std::uint64_t(baseVertexIndex) + state_.indices->maxIndex() >= capacity) {
        gfxLogOnce("drawindexed-vertices", "indexed draw refers to vertices past its vertex buffer; skipped\n");
        return D3DERR_INVALIDCALL;
    }
    if (backend_)
        backend_->drawElements(state_, type, baseVertexIndex, startIndex, count);
    return D3D_OK;
}

HRESULT D3D9Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    // Records the count in c and the stride in f; unlike the other draws, drawable is not
    // consulted here.
    D3DCall call{D3DCallKind::DrawPrimitiveUP, type, 0, primitiveCount};
    call.f = stride;
    record(call);
    const UINT count = verticesOf(type, primitiveCount);
    if (count == 0 || !vertices || stride == 0)
        return D3DERR_INVALIDCALL;
    if (backend_)
        backend_->drawUserVertices(state_, type, count, vertices, stride);
    // As with Direct3D, stream 0 is unset afterwards.
    replaceReference(state_.stream, static_cast<D3D9VertexBuffer*>(nullptr));
    // Marks Stream dirty so the next draw rebinds its vertex source.
    state_.dirty |= DirtyBits::Stream;
    return D3D_OK;
}

HRESULT D3D9Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    D3DCall call{D3DCallKind::Clear, flags, color, stencil};
    call.z = z;
    record(call);
    // At least one of target, depth or stencil must be requested.
    if ((flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) == 0)
        return D3DERR_INVALIDCALL;
    // Without a bound depth-stencil surface the depth and stencil parts are dropped; if nothing is
    // left, the call still returns D3D_OK without clearing.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !state_.depthStencil)
        flags &= ~(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    // Depth is clamped to 0..1 before reaching the backend.
    if (backend_ && flags)
        backend_->clear(state_, count, rects, flags, color, std::clamp(z, 0.0f, 1.0f), stencil);
    return D3D_OK;
}

HRESULT D3D9Device::BeginScene()
{
    record({D3DCallKind::BeginScene});
    // Only nesting is checked; draws do not look at inScene_.
    if (inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT D3D9Device::EndScene()
{
    record({D3DCallKind::EndScene});
    if (!inScene_)
        return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT D3D9Device::Present(const RECT*, const RECT*, HWND, const void*)
{
    record({D3DCallKind::Present});
    // All parameters are ignored; the back buffer is always shown.
    if (backend_)
        backend_->present(*backBuffer_);
    return D3D_OK;
}

HRESULT D3D9Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
    // Only swap chain 0, back buffer 0 exists, and the caller receives its own reference.
    if (!surface || swapChain != 0 || backBuffer != 0 || !backBuffer_)
        return D3DERR_INVALIDCALL;
    backBuffer_->AddRef();
    *surface = backBuffer_;
    return D3D_OK;
}

HRESULT D3D9Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    D3DCall call{D3DCallKind::SetRenderTarget, index};
    call.object = surface;
    record(call);
    if (index != 0) {
        gfxLogOnce("mrt", "only render target 0 is supported\n");
        return D3DERR_INVALIDCALL;
    }
    // A null surface is rejected, so render target 0 cannot be unbound, and a depth surface cannot
    // be a colour target.
    auto* impl = surfaceImpl(surface);
    if (!impl || impl->isDepth())
        return D3DERR_INVALIDCALL;
    replaceReference(state_.renderTarget, impl);
    // The viewport follows the new target's size; the scissor rectangle is left as it was.
    state_.viewport = {0, 0, impl->width(), impl->height(), 0.0f, 1.0f};
    state_.dirty |= DirtyBits::Target | DirtyBits::Viewport;
    return D3D_OK;
}

HRESULT D3D9Device::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    if (index != 0 || !surface || !state_.renderTarget)
        return D3DERR_INVALIDCALL;
    state_.renderTarget->AddRef();
    *surface = state_.renderTarget;
    return D3D_OK;
}

HRESULT D3D9Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    D3DCall call{D3DCallKind::SetDepthStencilSurface};
    call.object = surface;
    record(call);
    auto* impl = surfaceImpl(surface);
    // Null is accepted and unbinds the depth-stencil surface; a colour surface is rejected.
    if (impl && !impl->isDepth())
        return D3DERR_INVALIDCALL;
    replaceReference(state_.depthStencil, impl);
    state_.dirty |= DirtyBits::Target;
    return D3D_OK;
}

HRESULT D3D9Device::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = state_.depthStencil;
    // With nothing bound the caller gets null and D3DERR_NOTFOUND.
    if (!*surface)
        return D3DERR_NOTFOUND;
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT D3D9Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    // Recorded only after the null check, so a null viewport is not logged.
    record({D3DCallKind::SetViewport, viewport->X, viewport->Y, viewport->Width, viewport->Height});
    const D3D9Surface* target = state_.renderTarget;
    // Checked in 64 bits against the current target; MinZ and MaxZ are stored unchecked.
    if (target && (std::uint64_t{viewport->X} + viewport->Width > target->width() ||
                   std::uint64_t{viewport->Y} + viewport->Height > target->height()))
        return D3DERR_INVALIDCALL;
    state_.viewport = *viewport;
    state_.dirty |= DirtyBits::Viewport;
    return D3D_OK;
}

HRESULT D3D9Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = state_.viewport;
    return D3D_OK;
}

HRESULT D3D9Device::SetScissorRect(const RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    record({D3DCallKind::SetScissorRect, static_cast<DWORD>(rect->left), static_cast<DWORD>(rect->top),
            static_cast<DWORD>(rect->right), static_cast<DWORD>(rect->bottom)});
    // Stored as given, without checks against the target size.
    state_.scissorRect = *rect;
    state_.dirty |= DirtyBits::Scissor;
    return D3D_OK;
}

HRESULT D3D9Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    D3DCall call{D3DCallKind::StretchRect, filter};
    call.object = source;
    call.object2 = dest;
    record(call);
    auto* from = surfaceImpl(source);
    auto* to = surfaceImpl(dest);
    // Both surfaces must be distinct colour surfaces.
    if (!from || !to || from == to || from->isDepth() || to->isDepth())
        return D3DERR_INVALIDCALL;
    RECT fromRect;
    RECT toRect;
    // Rectangles outside their surface or empty fail instead of being clipped.
    if (!clipRect(sourceRect, from->width(), from->height(), fromRect) ||
        !clipRect(destRect, to->width(), to->height(), toRect))
        return D3DERR_INVALIDCALL;
    if (backend_)
        backend_->stretchRect(*from, fromRect, *to, toRect, filter == D3DTEXF_POINT || filter == D3DTEXF_NONE);
    return D3D_OK;
}

HRESULT D3D9Device::SetPixelShader(IDirect3DPixelShader9* shader)
{
    D3DCall call{D3DCallKind::SetPixelShader};
    call.object = shader;
    record(call);
    // Shader objects are never created here; effects carry their own.
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT D3D9Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    D3DCall call{D3DCallKind::SetVertexShader};
    call.object = shader;
    record(call);
    // Only unbinding the vertex shader succeeds.
    return shader ? D3DERR_INVALIDCALL : D3D_OK;
}

HRESULT D3D9Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, void**)
{
    // A zero length fails; usage, FVF and pool are kept only for GetDesc.
    if (!buffer || length == 0)
        return D3DERR_INVALIDCALL;
    *buffer = new D3D9VertexBuffer(this, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT D3D9Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, void**)
{
    // Only 16- and 32-bit index formats are accepted.
    if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *buffer = new D3D9IndexBuffer(this, length, usage, format, pool);
    return D3D_OK;
}

HRESULT D3D9Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DTexture9** texture, void**)
{
    // Each side must be between 1 and 16384.
    if (!texture || width == 0 || height == 0 || width > 16384 || height > 16384)
        return D3DERR_INVALIDCALL;
    if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8)
        return D3DERR_INVALIDCALL;
    // Counts the halvings of the larger side down to 1, e.g. 256x64: 256, 128, 64, 32, 16, 8, 4,
    // 2, 1 gives 9 levels.
    UINT fullChain = 1;
    for (UINT size = std::max(width, height); size > 1; size /= 2)
        ++fullChain;
    // Both 0 and a count larger than possible become the full chain.
    if (levels == 0 || levels > fullChain)
        levels = fullChain;
    // The backend's size limit is checked before anything is created.
    if (backend_ && !backend_->textureSizeSupported(width, height))
        return D3DERR_OUTOFVIDEOMEMORY;
    *texture = new D3D9Texture(this, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT D3D9Device::TestCooperativeLevel()
{
    // The device is never reported lost; this always returns D3D_OK.
    return D3D_OK;
}

// ---------------------------------------------------------------- surfaces

D3D9Surface::D3D9Surface(D3D9Texture* owner, UINT level)
    : device_(owner->device()), owner_(owner), level_(level), format_(owner->format()), usage_(owner->usage())
{
}

// A standalone surface takes an internal device reference; level surfaces do not, their texture
// holds one.
D3D9Surface::D3D9Surface(D3D9Device* device, UINT width, UINT height, D3DFORMAT format, DWORD usage)
    : device_(device), width_(width), height_(height), format_(format), usage_(usage)
{
    device_->retainInternal();
    if (device_->backend())
        glSurface_ = device_->backend()->createSurface(width, height, isDepth());
}

D3D9Surface::~D3D9Surface()
{
    // The backend forgets the surface before its OpenGL surface is destroyed, and only standalone
    // surfaces return their internal reference.
    device_->forgetSurface(this);
    glSurface_.reset();
    if (!owner_)
        device_->releaseInternal();
}

ULONG D3D9Surface::AddRef()
{
    // Level surfaces forward to their texture, so a surface from GetSurfaceLevel keeps the whole
    // texture alive.
    return owner_ ? owner_->AddRef() : ++references_;
}

ULONG D3D9Surface::Release()
{
    if (owner_)
        return owner_->Release();
    const ULONG left = --references_;
    // Only standalone surfaces delete themselves.
    if (left == 0)
        delete this;
    return left;
}

HRESULT D3D9Surface::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

HRESULT D3D9Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_SURFACE, usage_, D3DPOOL_DEFAULT, D3DMULTISAMPLE_NONE, 0, width_, height_};
    return D3D_OK;
}

std::vector<BYTE>& D3D9Surface::cpuPixels()
{
    // The CPU copy is created on demand as width * height * 4 zeroed bytes, e.g. 64x32 gives 8192;
    // once freed by UnlockRect it comes back zeroed.
    const std::size_t size = std::size_t{width_} * height_ * 4;
    if (cpuPixels_.size() != size)
        cpuPixels_.assign(size, 0);
    return cpuPixels_;
}

void D3D9Surface::readPixels(std::vector<BYTE>& out)
{
    out.resize(std::size_t{width_} * height_ * 4);
    // Pixels come from the backend when there is one, otherwise from the CPU copy.
    if (device_->backend()) {
        device_->backend()->readSurface(*this, out.data());
        return;
    }
    const std::vector<BYTE>& pixels = cpuPixels();
    std::copy(pixels.begin(), pixels.end(), out.begin());
}

HRESULT D3D9Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    // Records level in a and flags in c; level surfaces log their texture as the object.
    D3DCall call{D3DCallKind::LockRect, level_, 0, flags};
    call.object = owner_ ? static_cast<const void*>(owner_) : this;
    device_->record(call);
    // A surface cannot be locked twice, and depth surfaces cannot be locked.
    if (!locked || locked_ || isDepth())
        return D3DERR_INVALIDCALL;
    RECT area;
    if (!clipRect(rect, width_, height_, area))
        return D3DERR_INVALIDCALL;
    std::vector<BYTE>& pixels = cpuPixels();
    // The pixels may have been changed by rendering; fetch them unless the
    // caller replaces them anyway.
    if (device_->backend() && !(flags & D3DLOCK_DISCARD))
        device_->backend()->readSurface(*this, pixels.data());
    // The pitch spans a full row even for a sub-rectangle, and pBits points at its top-left pixel:
    // width 64, left 8, top 2 give pitch 256 and offset 2 * 256 + 8 * 4 = 544.
    const INT pitch = static_cast<INT>(width_ * 4);
    locked->Pitch = pitch;
    locked->pBits = pixels.data() + std::size_t(area.top) * pitch + std::size_t(area.left) * 4;
    locked_ = true;
    lockedRect_ = area;
    lockFlags_ = flags;
    return D3D_OK;
}

HRESULT D3D9Surface::UnlockRect()
{
    D3DCall call{D3DCallKind::UnlockRect, level_};
    call.object = owner_ ? static_cast<const void*>(owner_) : this;
    device_->record(call);
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    // Only the locked rectangle is written back, and not for read-only locks.
    if (!(lockFlags_ & D3DLOCK_READONLY) && device_->backend())
        device_->backend()->writeSurface(*this, lockedRect_, cpuPixels_.data(), width_ * 4);
    // Only dynamic textures keep their CPU copy between locks.
    if (owner_ && !(usage_ & D3DUSAGE_DYNAMIC) && device_->backend())
        std::vector<BYTE>().swap(cpuPixels_);
    return D3D_OK;
}

// ---------------------------------------------------------------- textures

D3D9Texture* textureImpl(IDirect3DBaseTexture9* texture)
{
    // Checks the resource type before the cast, so other resource types give null.
    return texture && texture->GetType() == D3DRTYPE_TEXTURE ? static_cast<D3D9Texture*>(texture) : nullptr;
}

D3D9Texture::D3D9Texture(D3D9Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool)
    : device_(device), usage_(usage), format_(format), pool_(pool)
{
    // Each texture holds one internal device reference for itself and all its levels.
    device_->retainInternal();
    for (UINT level = 0; level < levels; ++level) {
        auto* surface = new D3D9Surface(this, level);
        // Each level halves the sizes with a floor of 1, e.g. 256x64 at level 7 is 2x1.
        surface->width_ = std::max(1u, width >> level);
        surface->height_ = std::max(1u, height >> level);
        levels_.push_back(surface);
    }
    if (device_->backend())
        glTexture_ = device_->backend()->createTexture(width, height, levels, format == D3DFMT_X8R8G8B8);
}

D3D9Texture::~D3D9Texture()
{
    // Levels are deleted directly; since they have an owner, their destructors return no device
    // reference.
    for (D3D9Surface* surface : levels_)
        delete surface;
    if (device_->backend() && glTexture_)
        device_->backend()->forgetTexture(*glTexture_);
    glTexture_.reset();
    // Last step, because it may delete the device.
    device_->releaseInternal();
}

HRESULT D3D9Texture::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

void D3D9Texture::GenerateMipSubLevels()
{
    // Only textures with more than one level and a backend generate mipmaps.
    if (device_->backend() && levels_.size() > 1)
        device_->backend()->generateMips(*this);
}

HRESULT D3D9Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= levels_.size() || !desc)
        return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_SURFACE, usage_, pool_, D3DMULTISAMPLE_NONE, 0, levels_[level]->width(),
             levels_[level]->height()};
    return D3D_OK;
}

HRESULT D3D9Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (level >= levels_.size() || !surface)
        return D3DERR_INVALIDCALL;
    // The reference is taken on the texture, which the level surface shares.
    AddRef();
    *surface = levels_[level];
    return D3D_OK;
}

HRESULT D3D9Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->LockRect(locked, rect, flags);
}

HRESULT D3D9Texture::UnlockRect(UINT level)
{
    if (level >= levels_.size())
        return D3DERR_INVALIDCALL;
    return levels_[level]->UnlockRect();
}

void D3D9Texture::writeLevel(UINT level, const BYTE* pixels, UINT pitch)
{
    // Writes a whole level: to the backend when there is one, otherwise row by row into the CPU
    // copy, so a source pitch wider than width * 4 is allowed.
    D3D9Surface* surface = levels_[level];
    const RECT whole = {0, 0, static_cast<LONG>(surface->width()), static_cast<LONG>(surface->height())};
    if (device_->backend()) {
        device_->backend()->writeSurface(*surface, whole, pixels, pitch);
        return;
    }
    std::vector<BYTE>& cpu = surface->cpuPixels();
    for (UINT row = 0; row < surface->height(); ++row)
        std::memcpy(cpu.data() + std::size_t(row) * surface->width() * 4, pixels + std::size_t(row) * pitch,
                    std::size_t(surface->width()) * 4);
}

// ---------------------------------------------------------------- buffers

namespace {

// Checks a lock range; size 0 with offset 0 means the whole buffer.
bool lockRange(UINT length, UINT& offset, UINT& size)
{
    // Size 0 locks from the offset to the end: length 100, offset 40 gives size 60; offset 40 with
    // size 70 fails.
    if (size == 0) {
        if (offset > length)
            return false;
        size = length - offset;
    }
    return std::uint64_t{offset} + size <= length;
}

} // namespace

D3D9BufferStorage::D3D9BufferStorage(D3D9Device* device, UINT length, bool indices)
    : device_(device), data_(length, 0)
{
    device_->retainInternal();
    if (device_->backend())
        glBuffer_ = device_->backend()->createBuffer(length, indices);
}

D3D9BufferStorage::~D3D9BufferStorage()
{
    if (device_->backend() && glBuffer_)
        device_->backend()->forgetBuffer(*glBuffer_);
    glBuffer_.reset();
    device_->releaseInternal();
}

HRESULT D3D9BufferStorage::getDevice(IDirect3DDevice9** device) const
{
    if (!device)
        return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

HRESULT D3D9BufferStorage::lock(UINT offset, UINT size, void** data, DWORD flags)
{
    // Fails when already locked or when the range does not fit.
    if (!data || locked_ || !lockRange(length(), offset, size))
        return D3DERR_INVALIDCALL;
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    lockFlags_ = flags;
    *data = data_.data() + offset;
    return D3D_OK;
}

HRESULT D3D9BufferStorage::unlock(bool* written)
{
    *written = false;
    if (!locked_)
        return D3DERR_INVALIDCALL;
    // Every lock except a read-only one counts as written.
    locked_ = false;
    *written = !(lockFlags_ & D3DLOCK_READONLY);
    return D3D_OK;
}

void D3D9BufferStorage::uploadLockedRange()
{
    // Only the range of the last lock is uploaded; the discard flag is passed on to the backend.
    if (device_->backend() && glBuffer_ && lockSize_ > 0)
        device_->backend()->writeBuffer(*glBuffer_, lockOffset_, lockSize_, data_.data() + lockOffset_,
                                        (lockFlags_ & D3DLOCK_DISCARD) != 0);
}

D3D9VertexBuffer::D3D9VertexBuffer(D3D9Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : storage_(device, length, false), usage_(usage), fvf_(fvf), pool_(pool)
{
}

HRESULT D3D9VertexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    // Recorded before the lock is checked, so failed locks are logged too.
    D3DCall call{D3DCallKind::LockVertexBuffer, offset, size, flags};
    call.object = this;
    storage_.device()->record(call);
    return storage_.lock(offset, size, data, flags);
}

HRESULT D3D9VertexBuffer::Unlock()
{
    D3DCall call{D3DCallKind::UnlockVertexBuffer};
    call.object = this;
    storage_.device()->record(call);
    bool written = false;
    const HRESULT result = storage_.unlock(&written);
    // Read-only and failed unlocks upload nothing.
    if (written)
        storage_.uploadLockedRange();
    return result;
}

HRESULT D3D9VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage_, pool_, length(), fvf_};
    return D3D_OK;
}

D3D9IndexBuffer::D3D9IndexBuffer(D3D9Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : storage_(device, length, true), usage_(usage), format_(format), pool_(pool)
{
}

HRESULT D3D9IndexBuffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    D3DCall call{D3DCallKind::LockIndexBuffer, offset, size, flags};
    call.object = this;
    storage_.device()->record(call);
    return storage_.lock(offset, size, data, flags);
}

void D3D9IndexBuffer::updateMaxIndex()
{
    const std::vector<BYTE>& data = storage_.bytes();
    UINT largest = 0;
    if (format_ == D3DFMT_INDEX32) {
        for (std::size_t i = 0; i + 4 <= data.size(); i += 4) {
            std::uint32_t value;
            std::memcpy(&value, data.data() + i, 4);
            largest = std::max<UINT>(largest, value);
        }
    } else {
        for (std::size_t i = 0; i + 2 <= data.size(); i += 2) {
            std::uint16_t value;
            std::memcpy(&value, data.data() + i, 2);
            largest = std::max<UINT>(largest, value);
        }
    }
    maxIndex_ = largest;
}

HRESULT D3D9IndexBuffer::Unlock()
{
    D3DCall call{D3DCallKind::UnlockIndexBuffer};
    call.object = this;
    storage_.device()->record(call);
    bool written = false;
    const HRESULT result = storage_.unlock(&written);
    if (written) {
        // The largest index is updated before upload so the next DrawIndexedPrimitive checks
        // against the new data.
        updateMaxIndex();
        storage_.uploadLockedRange();
    }
    return result;
}

HRESULT D3D9IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, length()};
    return D3D_OK;
}
