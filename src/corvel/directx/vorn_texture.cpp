/*
 * Holds a Direct3D texture and an optional render-to-surface object in one Handles record per
 * object. Copies get their own record but share the texture through ComHandle. A texture comes
 * from load, from setTexture, or from another VornTexture by copy or assign. size and bind read it
 * back through texture(). The render-to-surface object is set and read only through the protected
 * pair, and copies never take it.
 */
#include "corvel/directx/vorn_texture.h"

#include "app/debug_log.h"
#include "corvel/directx/com_handle.h"
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "platform/d3dx9_tex.h"

namespace corvel::directx {

struct VornTexture::Handles {
    ComHandle<IDirect3DTexture9> texture;
    ComHandle<ID3DXRenderToSurface> renderToSurface;
};

VornTexture::VornTexture(const char* fileName) : handles_(std::make_unique<Handles>())
{
    // A null name skips loading and leaves the texture empty.
    if (fileName)
        load(fileName);
}

VornTexture::VornTexture(const VornTexture& other) : handles_(std::make_unique<Handles>())
{
    handles_->texture = other.handles_->texture;
}

VornTexture& VornTexture::operator=(const VornTexture& other)
{
    assign(other);
    return *this;
}

VornTexture::~VornTexture()
{
    // forgetTexture runs while both handles still hold their objects; the render-to-surface object
    // is then released before the texture.
    forgetTexture(this);
    handles_->renderToSurface.reset();
    handles_->texture.reset();
}

bool VornTexture::load(const char* fileName)
{
    IDirect3DDevice9* device = getDevice();
    IDirect3DTexture9* texture = nullptr;
    // On failure the previous texture stays in place, and a null name is logged as "(null)".
    if (device && fileName && SUCCEEDED(D3DXCreateTextureFromFileA(device, fileName, &texture)))
        handles_->texture = ComHandle<IDirect3DTexture9>(texture);
    else
        debugLog("Texture \"%s\" could not be loaded.\n", fileName ? fileName : "(null)");
    return true;
}

void VornTexture::assign(const VornTexture& other)
{
    if (this != &other)
        handles_->texture = other.handles_->texture;
}

void VornTexture::setTexture(IDirect3DTexture9* texture)
{
    handles_->texture = ComHandle<IDirect3DTexture9>(texture);
}

IDirect3DTexture9* VornTexture::texture() const
{
    return handles_->texture.get();
}

TextureSize VornTexture::size() const
{
    D3DSURFACE_DESC desc;
    // A missing texture and a failed level query both give 0 x 0.
    if (!texture() || FAILED(texture()->GetLevelDesc(0, &desc)))
        return {};
    return {static_cast<int>(desc.Width), static_cast<int>(desc.Height)};
}

HRESULT VornTexture::bind(DWORD stage) const
{
    IDirect3DDevice9* device = getDevice();
    return device ? device->SetTexture(stage, texture()) : D3DERR_INVALIDCALL;
}

ID3DXRenderToSurface* VornTexture::renderToSurface() const
{
    return handles_->renderToSurface.get();
}

void VornTexture::setRenderToSurface(ID3DXRenderToSurface* renderToSurface)
{
    handles_->renderToSurface = ComHandle<ID3DXRenderToSurface>(renderToSurface);
}

} // namespace corvel::directx
