// A texture the program paints into: X8R8G8B8, one level, rendered through a
// D3DX render-to-surface object; optionally with a mip-mapped copy filled
// by updateMipTexture().
#pragma once

#include "corvel/directx/vorn_texture.h"

#include <memory>

namespace corvel::directx {

class RenderTarget : public VornTexture {
public:
    // mipLevels above 1 create the mip texture; 0 counts as 1.
    RenderTarget(int width, int height, int mipLevels);
    ~RenderTarget() override;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Between beginRender and endRender the device renders into level 0:
    // the whole surface, or the given viewport of it. The device's render
    // target and viewport are restored by endRender.
    HRESULT beginRender();
    HRESULT beginRender(int x, int y, int width, int height);
    HRESULT endRender();

    // Copies level 0 into every level of the mip texture (linear filter).
    // Only for targets made with more than one mip level.
    void updateMipTexture();
    VornTexture& mipTexture();

private:
    struct Record;
    std::unique_ptr<Record> record_;
};

} // namespace corvel::directx
