// D3DX effects: files of techniques and passes (our ".fx" format with GLSL
// shaders inside, described in docs/effect-format.md), parameters set by
// name, and the Begin / BeginPass / EndPass / End cycle.
#pragma once

#include "platform/d3dx9_core.h"

// Handles are parameter and technique names; the program always passes
// names. A name the effect does not have is ignored (D3DERR_INVALIDCALL).
using D3DXHANDLE = LPCSTR;

struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

// Not supported: include handlers and effect pools must be null.
class ID3DXInclude;
class ID3DXEffectPool;
using LPD3DXINCLUDE = ID3DXInclude*;
using LPD3DXEFFECTPOOL = ID3DXEffectPool*;

// Compile and effect flags (accepted and ignored).
inline constexpr DWORD D3DXSHADER_DEBUG = 0x0001;
inline constexpr DWORD D3DXSHADER_SKIPOPTIMIZATION = 0x0004;
inline constexpr DWORD D3DXSHADER_NO_PRESHADER = 0x0100;
inline constexpr DWORD D3DXFX_NOT_CLONEABLE = 0x0800;

// Flags of ID3DXEffect::Begin. With 0 the effect saves the device states
// its passes change and End restores them.
inline constexpr DWORD D3DXFX_DONOTSAVESTATE = 0x0001;
inline constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 0x0002;
inline constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 0x0004;

class ID3DXEffect : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    // Null when the effect has no parameter (or technique) of that name;
    // otherwise a handle usable in place of the name.
    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) = 0;
    virtual D3DXHANDLE GetTechniqueByName(LPCSTR name) = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;

    virtual HRESULT SetFloat(D3DXHANDLE parameter, float value) = 0;
    virtual HRESULT SetInt(D3DXHANDLE parameter, INT value) = 0;
    virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL value) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* value) = 0;
    // Row-vector matrix as the program builds them (see the format notes).
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* value) = 0;
    virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, UINT count) = 0;
    virtual HRESULT SetValue(D3DXHANDLE parameter, const void* data, UINT bytes) = 0;
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetFloat(D3DXHANDLE parameter, float* value) = 0;
    virtual HRESULT GetInt(D3DXHANDLE parameter, INT* value) = 0;

    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    // Makes parameter changes made inside a pass take effect.
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;

    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};
using LPD3DXEFFECT = ID3DXEffect*;

// Reads and compiles an effect file. On failure, *errors (when given)
// receives a text naming the file and line of each error, e.g.
// "fx/paint.fx(12): error: unknown render state 'SrcBlnd'". On a device
// created with D3DCREATE_RECORD_ONLY the file is parsed but its shaders are
// not compiled.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR fileName, const D3DXMACRO* defines,
                                  LPD3DXINCLUDE include, DWORD flags, LPD3DXEFFECTPOOL pool,
                                  ID3DXEffect** effect, ID3DXBuffer** errors);

// The same from text in memory; sourceName names it in error texts.
HRESULT D3DXCreateEffectFromMemory(IDirect3DDevice9* device, LPCSTR sourceText, UINT sourceLength,
                                   LPCSTR sourceName, const D3DXMACRO* defines, DWORD flags,
                                   ID3DXEffect** effect, ID3DXBuffer** errors);
