/*
 * Builds a texture the program can paint into. The constructor creates a one-level X8R8G8B8
 * render-target texture and passes it to the VornTexture base with setTexture. It optionally
 * creates a mip-mapped twin, then stores a D3DX render-to-surface object of the same size through
 * setRenderToSurface. beginRender and endRender bracket drawing into level 0 through that object,
 * and updateMipTexture copies the result down into the twin.
 */
#include "corvel/directx/render_target.h"

#include "app/messages.h"
#include "corvel/directx/display_device.h"
#include "platform/d3dx9_tex.h"

namespace corvel::directx {

namespace {
constexpr const char* kCaption = "..\\..\\DirectX\\RenderTarget";
}

struct RenderTarget::Record {
    IDirect3DSurface9* systemSurface = nullptr;
    int reserved = 0;
    VornTexture mipTexture;
    void* auxiliary = nullptr;
    IDirect3DSurface9* surfaces[32] = {};
};

RenderTarget::RenderTarget(int width, int height, int mipLevels) : record_(std::make_unique<Record>())
{
    IDirect3DDevice9* device = getDevice();
    // Non-positive sizes become 0 and end in the fatal error below. After fatalError the
    // constructor returns with no render-to-surface object stored, so beginRender and endRender
    // then return D3DERR_INVALIDCALL.
    const UINT w = width > 0 ? static_cast<UINT>(width) : 0;
    const UINT h = height > 0 ? static_cast<UINT>(height) : 0;
    IDirect3DTexture9* texture = nullptr;
    if (!device || w == 0 || h == 0 ||
        FAILED(D3DXCreateTexture(device, w, h, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                 &texture))) {
        fatalError(kCaption, "Could not create render target.");
        return;
    }
    setTexture(texture);
    if (mipLevels > 1) {
        for (IDirect3DSurface9*& surface : record_->surfaces)
            surface = nullptr;
        IDirect3DTexture9* mipTexture = nullptr;
        // A failed mip creation is silent: mipTexture stays without a texture, and
        // updateMipTexture then returns at once.
        if (SUCCEEDED(D3DXCreateTexture(device, w, h, static_cast<UINT>(mipLevels), D3DUSAGE_RENDERTARGET,
                                        D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &mipTexture)))
            record_->mipTexture.setTexture(mipTexture);
    }
    ID3DXRenderToSurface* renderToSurface = nullptr;
    // FALSE asks for no depth-stencil surface for scenes drawn through this object.
    if (FAILED(D3DXCreateRenderToSurface(device, w, h, D3DFMT_X8R8G8B8, FALSE, D3DFMT_D16, &renderToSurface))) {
        fatalError(kCaption, "Could not create render to surface object.");
        return;
    }
    setRenderToSurface(renderToSurface);
}

RenderTarget::~RenderTarget() = default;

HRESULT RenderTarget::beginRender()
{
    ID3DXRenderToSurface* renderToSurface = this->renderToSurface();
    IDirect3DSurface9* surface = nullptr;
    if (!renderToSurface || !texture() || FAILED(texture()->GetSurfaceLevel(0, &surface)))
        return D3DERR_INVALIDCALL;
    const HRESULT result = renderToSurface->BeginScene(surface, nullptr);
    // The reference from GetSurfaceLevel is released once BeginScene has been given the surface.
    surface->Release();
    return result;
}

HRESULT RenderTarget::beginRender(int x, int y, int width, int height)
{
    ID3DXRenderToSurface* renderToSurface = this->renderToSurface();
    IDirect3DSurface9* surface = nullptr;
    if (!renderToSurface || !texture() || x < 0 || y < 0 || width < 0 || height < 0 ||
        FAILED(texture()->GetSurfaceLevel(0, &surface)))
        return D3DERR_INVALIDCALL;
    // MinZ is 0 and MaxZ is 1. For example, beginRender(0, 0, 128, 64) draws into the top-left 128
    // by 64 area of level 0.
    const D3DVIEWPORT9 viewport = {static_cast<DWORD>(x), static_cast<DWORD>(y), static_cast<DWORD>(width),
                                   static_cast<DWORD>(height), 0.0f, 1.0f};
    const HRESULT result = renderToSurface->BeginScene(surface, &viewport);
    surface->Release();
    return result;
}

HRESULT RenderTarget::endRender()
{
    ID3DXRenderToSurface* renderToSurface = this->renderToSurface();
    return renderToSurface ? renderToSurface->EndScene(D3DX_DEFAULT) : D3DERR_INVALIDCALL;
}

void RenderTarget::updateMipTexture()
{
    IDirect3DTexture9* mips = record_->mipTexture.texture();
    IDirect3DDevice9* device = getDevice();
    IDirect3DSurface9* source = nullptr;
    if (!mips || !device || !texture() || FAILED(texture()->GetSurfaceLevel(0, &source)))
        return;
    // Each level gets the whole of level 0 stretched into it: a 256 by 256 target with 3 levels
    // fills squares of 256, 128 and 64 pixels. A level whose surface cannot be fetched is skipped.
    for (DWORD level = 0; level < mips->GetLevelCount(); ++level) {
        IDirect3DSurface9* destination = nullptr;
        if (FAILED(mips->GetSurfaceLevel(level, &destination)))
            continue;
        device->StretchRect(source, nullptr, destination, nullptr, D3DTEXF_LINEAR);
        destination->Release();
    }
    source->Release();
}

VornTexture& RenderTarget::mipTexture()
{
    return record_->mipTexture;
}

} // namespace corvel::directx
