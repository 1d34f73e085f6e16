// D3DX texture helpers: textures from image files (.jpg, .png, .tga, .bmp),
// texture creation with size and format checks, and saving surfaces and
// textures to image files (JPEG, PNG, BMP, TGA; DDS for textures).
#pragma once

#include "platform/d3dx9_core.h"

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

// A8R8G8B8 texture of the image's size with its full mip chain (each level
// a box-filtered half of the one above); the top row of the image is v = 0.
// Fails with D3DXERR_INVALIDDATA on a missing or unreadable file.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR fileName, IDirect3DTexture9** texture);

// Sizes of 0 or D3DX_DEFAULT become 256; mip levels 0 or D3DX_DEFAULT mean
// the full chain; formats other than A8R8G8B8 and X8R8G8B8 become A8R8G8B8.
HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture);

// Writes the surface (or the rectangle of it) to a file; the file is
// written whole or not at all (temporary file, then rename).
HRESULT D3DXSaveSurfaceToFileA(LPCSTR fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* sourceRect);

// Writes level 0 of the texture, or for D3DXIFF_DDS every level, as an
// uncompressed 32-bit B8G8R8A8 DDS file.
HRESULT D3DXSaveTextureToFileA(LPCSTR fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const PALETTEENTRY* palette);
