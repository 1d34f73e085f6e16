/*
 * Provides the D3DX buffer and render-to-surface objects on top of D3D9Device. Buffer is a
 * zero-filled byte block of fixed size. RenderToSurface sends the device's rendering into a
 * caller's surface between BeginScene and EndScene, with BeginScene saving the device's target,
 * depth surface and viewport. EndScene puts that state back and can regenerate mip levels. The
 * calls must come in pairs, because a second BeginScene without an EndScene is refused.
 */
#include "platform/d3dx9_core.h"

#include "platform/d3d9_device.h"

#include <vector>

namespace {

class Buffer final : public RefCounted<ID3DXBuffer> {
public:
    // Bytes start zeroed. With size 0, GetBufferPointer returns null.
    explicit Buffer(DWORD size) : data_(size, 0) {}
    void* GetBufferPointer() override { return data_.empty() ? nullptr : data_.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(data_.size()); }

private:
    std::vector<BYTE> data_;
};

class RenderToSurface final : public RefCounted<ID3DXRenderToSurface> {
public:
    // retainInternal keeps the device alive for this object's lifetime and is balanced by
    // releaseInternal in the destructor. The depth surface is always D24S8 at Width by Height.
    RenderToSurface(D3D9Device* device, const D3DXRTS_DESC& desc) : device_(device), desc_(desc)
    {
        device_->retainInternal();
        if (desc_.DepthStencil)
            depth_ = new D3D9Surface(device_, desc_.Width, desc_.Height, D3DFMT_D24S8, D3DUSAGE_DEPTHSTENCIL);
    }

    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        device_->AddRef();
        *device = device_;
        return D3D_OK;
    }

    HRESULT GetDesc(D3DXRTS_DESC* desc) override
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = desc_;
        return D3D_OK;
    }

    HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) override
    {
        if (!surface || inScene_)
            return D3DERR_INVALIDCALL;
        // restore() later puts back the saved target and depth and then releases them; the
        // viewport is saved by value.
        device_->GetRenderTarget(0, &savedTarget_);
        device_->GetDepthStencilSurface(&savedDepth_);
        device_->GetViewport(&savedViewport_);
        HRESULT result = device_->SetRenderTarget(0, surface);
        // A refused target puts the saved target, depth and viewport back before the error is
        // returned.
        if (FAILED(result)) {
            restore();
            return result;
        }
        // This runs even when depth_ is null, so without a requested depth buffer no depth surface
        // is bound.
        device_->SetDepthStencilSurface(depth_);
        if (viewport)
            device_->SetViewport(viewport);
        // The added reference keeps the surface alive until EndScene releases it.
        surface->AddRef();
        surface_ = surface;
        inScene_ = true;
        device_->BeginScene();
        return D3D_OK;
    }

    HRESULT EndScene(DWORD mipFilter) override
    {
        if (!inScene_)
            return D3DERR_INVALIDCALL;
        inScene_ = false;
        device_->EndScene();
        restore();
        D3D9Surface* target = surfaceImpl(surface_);
        // Mips are regenerated only when a filter is asked for and the surface is level 0 of a
        // texture with more than one level.
        if (mipFilter != D3DX_FILTER_NONE && target->owner() && target->level() == 0 &&
            target->owner()->levelCount() > 1)
            target->owner()->GenerateMipSubLevels();
        surface_->Release();
        surface_ = nullptr;
        return D3D_OK;
    }

private:
    // An open scene is ended first, so the device gets its saved state back before the device
    // reference is dropped.
    ~RenderToSurface() override
    {
        if (inScene_)
            EndScene(D3DX_FILTER_NONE);
        if (depth_)
            depth_->Release();
        device_->releaseInternal();
    }

    void restore()
    {
        if (savedTarget_) {
            device_->SetRenderTarget(0, savedTarget_);
            savedTarget_->Release();
            savedTarget_ = nullptr;
        }
        // This runs with a null savedDepth_ too, so a device that had no depth surface gets none
        // back.
        device_->SetDepthStencilSurface(savedDepth_);
        if (savedDepth_) {
            savedDepth_->Release();
            savedDepth_ = nullptr;
        }
        device_->SetViewport(&savedViewport_);
    }

    D3D9Device* device_;
    D3DXRTS_DESC desc_;
    D3D9Surface* depth_ = nullptr;
    IDirect3DSurface9* surface_ = nullptr;
    IDirect3DSurface9* savedTarget_ = nullptr;
    IDirect3DSurface9* savedDepth_ = nullptr;
    D3DVIEWPORT9 savedViewport_ = {};
    bool inScene_ = false;
};

} // namespace

// Size 0 succeeds and yields an empty buffer.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = new Buffer(size);
    return D3D_OK;
}

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** renderToSurface)
{
    // A width or height of 0 is refused; format only goes into the descriptor that GetDesc
    // returns.
    if (!device || !renderToSurface || width == 0 || height == 0)
        return D3DERR_INVALIDCALL;
    *renderToSurface = new RenderToSurface(deviceImpl(device),
                                           {width, height, format, depthStencil, depthStencilFormat});
    return D3D_OK;
}
