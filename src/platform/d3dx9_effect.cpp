#include "platform/d3dx9_effect.h"

#include <cstring>

// Provisional: effects arrive with the effect-file compiler.
HRESULT D3DXCreateEffectFromMemory(IDirect3DDevice9*, LPCSTR, UINT, LPCSTR sourceName, const D3DXMACRO*, DWORD,
                                   ID3DXEffect** effect, ID3DXBuffer** errors)
{
    if (effect)
        *effect = nullptr;
    if (errors) {
        const char* text = "effects are not available yet";
        (void)sourceName;
        D3DXCreateBuffer(static_cast<DWORD>(std::strlen(text) + 1), errors);
        std::memcpy((*errors)->GetBufferPointer(), text, std::strlen(text) + 1);
    }
    return E_FAIL;
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR fileName, const D3DXMACRO* defines,
                                  LPD3DXINCLUDE, DWORD flags, LPD3DXEFFECTPOOL, ID3DXEffect** effect,
                                  ID3DXBuffer** errors)
{
    return D3DXCreateEffectFromMemory(device, "", 0, fileName, defines, flags, effect, errors);
}
