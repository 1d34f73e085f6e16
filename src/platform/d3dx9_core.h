// Core D3DX utility objects: memory buffers (error texts, mesh data) and the
// render-to-surface helper that points the device at a texture surface for
// the span of one scene.
#pragma once

#include "platform/d3d9.h"

inline constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;

// Image filters (mip filters of ID3DXRenderToSurface::EndScene).
inline constexpr DWORD D3DX_FILTER_NONE = 1;
inline constexpr DWORD D3DX_FILTER_POINT = 2;
inline constexpr DWORD D3DX_FILTER_LINEAR = 3;
inline constexpr DWORD D3DX_FILTER_BOX = 5;

class ID3DXBuffer : public IUnknown {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};
using LPD3DXBUFFER = ID3DXBuffer*;

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);

struct D3DXRTS_DESC {
    UINT Width;
    UINT Height;
    D3DFORMAT Format;
    BOOL DepthStencil;
    D3DFORMAT DepthStencilFormat;
};

class ID3DXRenderToSurface : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetDesc(D3DXRTS_DESC* desc) = 0;
    // Saves the device's render target, depth-stencil surface and viewport,
    // then renders into the surface: the whole surface, or the viewport
    // when one is given. Without depth-stencil no depth buffer is bound.
    virtual HRESULT BeginScene(IDirect3DSurface9* surface, const D3DVIEWPORT9* viewport) = 0;
    // Restores what BeginScene saved. When the surface's texture has more
    // levels, they are regenerated from level 0 (unless D3DX_FILTER_NONE).
    virtual HRESULT EndScene(DWORD mipFilter) = 0;
};

HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* device, UINT width, UINT height, D3DFORMAT format,
                                  BOOL depthStencil, D3DFORMAT depthStencilFormat,
                                  ID3DXRenderToSurface** renderToSurface);
