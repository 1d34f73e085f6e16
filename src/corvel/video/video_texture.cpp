/*
 * Keeps two device textures per video texture: a one-level dynamic staging texture that frame rows
 * are written into, and a displayed render-target texture of kLevels levels handed to setTexture.
 * Without a device, or after a failed creation, the handles stay empty and copyRows returns at
 * once. Each delivered frame is locked into the staging surface, then stretched with linear
 * filtering into every displayed level.
 */
#include "corvel/video/video_texture.h"

#include "corvel/directx/com_handle.h"
#include "corvel/directx/display_device.h"
#include "platform/d3dx9_tex.h"

#include <algorithm>
#include <cstring>

namespace corvel::video {

struct VideoTexture::Staging {
    directx::ComHandle<IDirect3DTexture9> texture;
};

VideoTexture::VideoTexture() : staging_(std::make_unique<Staging>()) {}

VideoTexture::~VideoTexture()
{
    // Releases the staging texture in the destructor body, before the base classes that hold the
    // displayed texture are destroyed.
    staging_->texture.reset();
}

void VideoTexture::create()
{
    IDirect3DDevice9* device = directx::getDevice();
    if (!device)
        return;
    IDirect3DTexture9* staging = nullptr;
    // D3DUSAGE_DYNAMIC in the default pool is what lets copyRows lock this texture with
    // D3DLOCK_DISCARD every frame.
    if (SUCCEEDED(D3DXCreateTexture(device, kSize, kSize, 1, D3DUSAGE_DYNAMIC, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                    &staging)))
        staging_->texture = directx::ComHandle<IDirect3DTexture9>(staging);
    IDirect3DTexture9* displayed = nullptr;
    if (SUCCEEDED(D3DXCreateTexture(device, kSize, kSize, kLevels, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                    D3DPOOL_DEFAULT, &displayed)))
        setTexture(displayed);
    // Black until the first frame arrives: new textures hold no defined
    // content.
    copyRows(nullptr, 0, 0);
}

IDirect3DTexture9* VideoTexture::stagingTexture() const
{
    return staging_->texture.get();
}

void VideoTexture::deliver(const unsigned char* pixels, int width, int height, const cv::Mat&)
{
    // Empty or null frames are dropped, so the texture keeps its last picture; passing null on
    // would clear it to black.
    if (pixels && width > 0 && height > 0)
        copyRows(pixels, width, height);
}

void VideoTexture::copyRows(const unsigned char* pixels, int width, int height)
{
    IDirect3DTexture9* staging = staging_->texture.get();
    IDirect3DTexture9* displayed = texture();
    IDirect3DDevice9* device = directx::getDevice();
    if (!staging || !displayed || !device)
        return;

    IDirect3DSurface9* source = nullptr;
    if (FAILED(staging->GetSurfaceLevel(0, &source)))
        return;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(source->GetDesc(&desc)) && SUCCEEDED(source->LockRect(&locked, nullptr, D3DLOCK_DISCARD))) {
        auto* bits = static_cast<unsigned char*>(locked.pBits);
        if (pixels) {
            // Rows and columns beyond the staging surface are cut off.
            const int rows = std::min(height, static_cast<int>(desc.Height));
            const int columns = std::min(width, static_cast<int>(desc.Width));
            // The source pitch is the frame's full width, not the clipped width: a 320-pixel frame
            // advances 1280 bytes per row while only 1024 are copied.
            const std::size_t sourcePitch = static_cast<std::size_t>(width) * 4;
            const std::size_t rowBytes = static_cast<std::size_t>(columns) * 4;
            for (int r = 0; r < rows; ++r)
                std::memcpy(bits + static_cast<std::size_t>(r) * locked.Pitch, pixels + r * sourcePitch, rowBytes);
        } else {
            for (UINT r = 0; r < desc.Height; ++r)
                std::memset(bits + static_cast<std::size_t>(r) * locked.Pitch, 0, std::size_t(desc.Width) * 4);
        }
        source->UnlockRect();
    }
    // Each level is filled straight from the 256 x 256 staging surface; StretchRect scales it to
    // 256, 128, 64 and 32 pixels for levels 0 to 3.
    for (UINT level = 0; level < displayed->GetLevelCount(); ++level) {
        IDirect3DSurface9* destination = nullptr;
        if (FAILED(displayed->GetSurfaceLevel(level, &destination)))
            continue;
        device->StretchRect(source, nullptr, destination, nullptr, D3DTEXF_LINEAR);
        destination->Release();
    }
    source->Release();
}

} // namespace corvel::video
