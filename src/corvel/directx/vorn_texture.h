// A texture of the graphics layer: loaded from an image file or handed in,
// shared between copies through a ComHandle. Render targets derive from it.
#pragma once

#include "platform/d3dx9_core.h"

#include <memory>

namespace corvel::directx {

struct TextureSize {
    int width = 0;
    int height = 0;
};

class VornTexture {
public:
    // With a file name, loads it (see load).
    explicit VornTexture(const char* fileName = nullptr);
    // Shares the other's Direct3D texture.
    VornTexture(const VornTexture& other);
    VornTexture& operator=(const VornTexture& other);
    virtual ~VornTexture();

    // Full mip chain from the file. A file that cannot be loaded changes
    // nothing and shows nothing (the debug log names it). Always true.
    bool load(const char* fileName);
    // Shares the other's Direct3D texture (not its render-to-surface object).
    void assign(const VornTexture& other);
    // Takes over a freshly created texture (its reference).
    void setTexture(IDirect3DTexture9* texture);
    IDirect3DTexture9* texture() const;

    // Size of mip level 0; 0 x 0 without texture.
    virtual TextureSize size() const;
    // SetTexture on the device for the stage.
    virtual HRESULT bind(DWORD stage) const;

protected:
    ID3DXRenderToSurface* renderToSurface() const;
    void setRenderToSurface(ID3DXRenderToSurface* renderToSurface);

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

} // namespace corvel::directx
