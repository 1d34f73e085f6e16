// Inside the Direct3D stand-in: the device and its resources. The device
// keeps the Direct3D state exactly as set (so Get* calls and recordings see
// what callers asked for) and hands it to the OpenGL backend when it draws;
// a record-only device has no backend and draws nothing.
#pragma once

#include "platform/d3d9.h"
#include "platform/d3d9_call_log.h"

#include <cstdint>
#include <memory>
#include <vector>

class D3D9Device;
class D3D9Texture;
class D3D9Surface;
class D3D9VertexBuffer;
class D3D9IndexBuffer;
class GlBackend;
struct GlTextureObject;
struct GlBufferObject;
struct GlSurfaceObject;
struct GlProgram;

inline constexpr DWORD kMaxTextureStages = 8; // fixed-function stages / device samplers
inline constexpr DWORD kFixedFunctionStages = 2; // stages the fixed-function emulation computes

// Reference counting as the interfaces have it; the last Release deletes.
template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ULONG references_ = 1;
};

// Bits of DeviceState::dirty: which parts of the state changed since the
// backend last applied them.
namespace DirtyBits {
enum : std::uint32_t {
    Blend = 1u << 0,
    Depth = 1u << 1,
    Raster = 1u << 2,
    Stencil = 1u << 3,
    Scissor = 1u << 4,
    ColorMask = 1u << 5,
    FixedFunction = 1u << 6, // stage operations, alpha test, texture factor
    Transforms = 1u << 7,
    Target = 1u << 8,
    Viewport = 1u << 9,
    Stream = 1u << 10,
    Program = 1u << 11,
    All = 0xFFFFFFFFu,
};
} // namespace DirtyBits

struct DeviceState {
    DWORD renderStates[D3DRS_COUNT_] = {};
    DWORD stageStates[kMaxTextureStages][D3DTSS_COUNT_] = {};
    DWORD samplerStates[kMaxTextureStages][D3DSAMP_COUNT_] = {};
    D3D9Texture* textures[kMaxTextureStages] = {}; // each holds a reference
    D3DXMATRIX world;
    D3DXMATRIX view;
    D3DXMATRIX projection;
    D3D9VertexBuffer* stream = nullptr; // holds a reference
    UINT streamOffset = 0;
    UINT streamStride = 0;
    DWORD fvf = 0;
    D3D9IndexBuffer* indices = nullptr; // holds a reference
    D3D9Surface* renderTarget = nullptr; // holds a reference
    D3D9Surface* depthStencil = nullptr; // holds a reference
    D3DVIEWPORT9 viewport = {};
    RECT scissorRect = {};
    // The pass program of the effect pass in progress, or null for the
    // fixed-function emulation (set by effects).
    const GlProgram* program = nullptr;
    std::uint32_t dirty = DirtyBits::All;
    std::uint32_t dirtySamplers = 0xFFFFFFFFu; // one bit per stage
    std::uint32_t dirtyTextures = 0xFFFFFFFFu; // one bit per stage
};

class D3D9Device final : public IDirect3DDevice9 {
public:
    // backend null: record only.
    D3D9Device(const D3DPRESENT_PARAMETERS& parameters, std::unique_ptr<GlBackend> backend);

    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride) override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               void** sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, void** sharedHandle) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, void** sharedHandle) override;
    HRESULT TestCooperativeLevel() override;

    // For the resources, effects and D3DX helpers of the stand-in.
    bool recordOnly() const { return backend_ == nullptr; }
    GlBackend* backend() const { return backend_.get(); }
    DeviceState& state() { return state_; }
    const D3DPRESENT_PARAMETERS& presentParameters() const { return parameters_; }
    D3D9Surface* backBuffer() const { return backBuffer_; }

    D3DCallLog* callLog() const { return callLog_; }
    void setCallLog(D3DCallLog* log) { callLog_ = log; }
    void record(const D3DCall& call)
    {
        if (callLog_)
            callLog_->record(call);
    }

    // Objects that belong to the device (resources, effects, D3DX helpers)
    // keep it alive: the OpenGL context goes only when the last one does.
    void retainInternal() { ++internalReferences_; }
    void releaseInternal();

    // Effects set their pass program; null returns to fixed function.
    void setProgram(const GlProgram* program);
    // Forgets a resource that is being destroyed (drops it from bindings).
    void forgetSurface(D3D9Surface* surface);

private:
    ~D3D9Device() override;
    void resetStateToDefaults();
    void releaseBindings();
    bool drawable() const;

    D3DPRESENT_PARAMETERS parameters_;
    std::unique_ptr<GlBackend> backend_;
    DeviceState state_;
    D3D9Surface* backBuffer_ = nullptr;
    D3D9Surface* depthBuffer_ = nullptr;
    D3DCallLog* callLog_ = nullptr;
    ULONG references_ = 1;
    ULONG internalReferences_ = 0;
    bool inScene_ = false;
    bool released_ = false;
    std::vector<std::uint8_t> userVertices_; // DrawPrimitiveUP staging
};

// A mip level of a texture, or a standalone surface (back buffer, depth).
class D3D9Surface final : public IDirect3DSurface9 {
public:
    // Level of a texture: reference counting goes to the texture.
    D3D9Surface(D3D9Texture* owner, UINT level);
    // Standalone surface owned by its references.
    D3D9Surface(D3D9Device* device, UINT width, UINT height, D3DFORMAT format, DWORD usage);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    D3D9Device* device() const { return device_; }
    D3D9Texture* owner() const { return owner_; }
    UINT level() const { return level_; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    bool isDepth() const { return format_ == D3DFMT_D24S8 || format_ == D3DFMT_D16 || format_ == D3DFMT_D24X8 || format_ == D3DFMT_D32; }
    // OpenGL storage of a standalone surface (null in record-only mode).
    GlSurfaceObject* glSurface() const { return glSurface_.get(); }

    // CPU copy of the pixels (B, G, R, A bytes, top row first, pitch
    // width * 4), allocated on first use.
    std::vector<BYTE>& cpuPixels();
    // Reads the surface's current pixels into `out` (width * height * 4).
    void readPixels(std::vector<BYTE>& out);

private:
    friend class D3D9Texture;
    ~D3D9Surface();

    D3D9Device* device_ = nullptr;
    D3D9Texture* owner_ = nullptr;
    UINT level_ = 0;
    UINT width_ = 0;
    UINT height_ = 0;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    DWORD usage_ = 0;
    ULONG references_ = 1; // standalone surfaces only
    std::vector<BYTE> cpuPixels_; // standalone surfaces only
    std::unique_ptr<GlSurfaceObject> glSurface_;
    bool locked_ = false;
    RECT lockedRect_ = {};
    DWORD lockFlags_ = 0;
};

class D3D9Texture final : public RefCounted<IDirect3DTexture9> {
public:
    D3D9Texture(D3D9Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    D3D9Device* device() const { return device_; }
    UINT width(UINT level = 0) const { return levels_[level]->width(); }
    UINT height(UINT level = 0) const { return levels_[level]->height(); }
    UINT levelCount() const { return static_cast<UINT>(levels_.size()); }
    D3DFORMAT format() const { return format_; }
    DWORD usage() const { return usage_; }
    D3D9Surface* surface(UINT level) const { return levels_[level]; }
    GlTextureObject* glTexture() const { return glTexture_.get(); }
    // Level data upload (B, G, R, A rows, top row first).
    void writeLevel(UINT level, const BYTE* pixels, UINT pitch);

private:
    ~D3D9Texture() override;

    D3D9Device* device_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    std::vector<D3D9Surface*> levels_; // owned
    std::unique_ptr<GlTextureObject> glTexture_;
};

// What vertex and index buffers share: their bytes on the CPU, the OpenGL
// copy, the device they keep alive and the lock in progress.
class D3D9BufferStorage {
public:
    D3D9BufferStorage(D3D9Device* device, UINT length, bool indices);
    ~D3D9BufferStorage();
    D3D9BufferStorage(const D3D9BufferStorage&) = delete;
    D3D9BufferStorage& operator=(const D3D9BufferStorage&) = delete;

    HRESULT getDevice(IDirect3DDevice9** device) const;
    HRESULT lock(UINT offset, UINT size, void** data, DWORD flags);
    // Ends the lock; *written tells whether the locked bytes may have
    // changed (not a read-only lock).
    HRESULT unlock(bool* written);
    // Copies the range of the last lock to the OpenGL buffer.
    void uploadLockedRange();

    D3D9Device* device() const { return device_; }
    UINT length() const { return static_cast<UINT>(data_.size()); }
    const std::vector<BYTE>& bytes() const { return data_; }
    GlBufferObject* glBuffer() const { return glBuffer_.get(); }

private:
    D3D9Device* device_;
    std::vector<BYTE> data_;
    std::unique_ptr<GlBufferObject> glBuffer_;
    bool locked_ = false;
    UINT lockOffset_ = 0;
    UINT lockSize_ = 0;
    DWORD lockFlags_ = 0;
};

class D3D9VertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
public:
    D3D9VertexBuffer(D3D9Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override { return storage_.getDevice(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    UINT length() const { return storage_.length(); }
    GlBufferObject* glBuffer() const { return storage_.glBuffer(); }

private:
    ~D3D9VertexBuffer() override = default;

    D3D9BufferStorage storage_;
    DWORD usage_;
    DWORD fvf_;
    D3DPOOL pool_;
};

class D3D9IndexBuffer final : public RefCounted<IDirect3DIndexBuffer9> {
public:
    D3D9IndexBuffer(D3D9Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    HRESULT GetDevice(IDirect3DDevice9** device) override { return storage_.getDevice(device); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    UINT length() const { return storage_.length(); }
    D3DFORMAT format() const { return format_; }
    UINT indexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }
    UINT indexCount() const { return length() / indexSize(); }
    // Largest index value stored (kept up to date by Unlock), so draws can
    // be checked against the vertex buffer without reading the indices.
    UINT maxIndex() const { return maxIndex_; }
    GlBufferObject* glBuffer() const { return storage_.glBuffer(); }

private:
    ~D3D9IndexBuffer() override = default;
    void updateMaxIndex();

    D3D9BufferStorage storage_;
    DWORD usage_;
    D3DFORMAT format_;
    D3DPOOL pool_;
    UINT maxIndex_ = 0;
};

// The stand-in's device behind an interface pointer (every device is one).
inline D3D9Device* deviceImpl(IDirect3DDevice9* device) { return static_cast<D3D9Device*>(device); }
// Null when the texture is not a 2-D texture of the stand-in.
D3D9Texture* textureImpl(IDirect3DBaseTexture9* texture);
inline D3D9Surface* surfaceImpl(IDirect3DSurface9* surface) { return static_cast<D3D9Surface*>(surface); }

// Debug log line of the stand-in ("GFX: ..."), and the same only once per
// distinct key (unsupported states and values).
void gfxLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void gfxLogOnce(const char* key, const char* format, ...) __attribute__((format(printf, 2, 3)));
