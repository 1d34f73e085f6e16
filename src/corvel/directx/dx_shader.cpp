/*
 * Wraps a D3DX effect compiled from a file behind the Shader interface. load() and reload() both
 * go through createEffect, which either returns an owning handle or throws with the compiler's
 * error text, so record_->effect either holds a compiled effect or is empty. Every drawing call
 * checks for the effect first and does nothing without one. The drawing code calls begin(), then
 * beginPass and endPass for each pass, then end().
 */
#include "corvel/directx/dx_shader.h"

#include "app/debug_log.h"
#include "corvel/directx/com_handle.h"
#include "corvel/directx/display_device.h"
#include "corvel/directx/exception.h"

namespace corvel::directx {

namespace {

constexpr DWORD kEffectFlags = D3DXSHADER_NO_PRESHADER | D3DXFX_NOT_CLONEABLE;

// The compiled effect of the file; throws corvel::Exception with the
// compiler's error text when it cannot be read or compiled.
ComHandle<ID3DXEffect> createEffect(const char* path)
{
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT result = D3DXCreateEffectFromFileA(getDevice(), path, nullptr, nullptr, kEffectFlags, nullptr,
                                                     &effect, &errors);
    // A success code with a null effect is treated as a failure too. Both COM objects are released
    // before the throw; when there is no error buffer, the exception text is empty.
    if (FAILED(result) || !effect) {
        std::string text;
        if (errors && errors->GetBufferPointer())
            text = static_cast<const char*>(errors->GetBufferPointer());
        if (errors)
            errors->Release();
        if (effect)
            effect->Release();
        debugLog("%s", text.c_str());
        throw corvel::Exception(text);
    }
    if (errors)
        errors->Release();
    debugLog("FX file: \"%s\" loaded succesfully.\n", path);
    return ComHandle<ID3DXEffect>(effect);
}

} // namespace

struct DxShader::Record {
    std::string path;
    ComHandle<IDirect3DPixelShader9> pixelShader;
    ComHandle<ID3DXEffect> effect;
};

DxShader::DxShader() : record_(std::make_unique<Record>()) {}

DxShader::~DxShader() = default;

void DxShader::load(const char* path)
{
    record_->path = path ? path : "";
    // Dropped before compiling, so a failed load leaves no effect behind rather than the previous
    // file's effect.
    record_->effect.reset();
    record_->effect = createEffect(record_->path.c_str());
}

void DxShader::reload()
{
    // Assigned only after createEffect returns, so when it throws, the running effect stays.
    record_->effect = createEffect(record_->path.c_str());
}

ID3DXEffect* DxShader::effect() const
{
    return record_->effect.get();
}

const std::string& DxShader::path() const
{
    return record_->path;
}

HRESULT DxShader::applyPixelShader()
{
    IDirect3DDevice9* device = getDevice();
    return device ? device->SetPixelShader(record_->pixelShader.get()) : D3DERR_INVALIDCALL;
}

void DxShader::setTechnique(D3DXHANDLE technique)
{
    if (ID3DXEffect* effect = record_->effect.get())
        effect->SetTechnique(technique);
}

void DxShader::setMatrix(D3DXHANDLE parameter, const D3DXMATRIX& matrix)
{
    if (ID3DXEffect* effect = record_->effect.get()) {
        const D3DXMATRIX copy = matrix;
        effect->SetMatrix(parameter, &copy);
    }
}

int DxShader::begin()
{
    ID3DXEffect* effect = record_->effect.get();
    UINT passes = 0;
    // Returns -1 when there is no effect or Begin fails. beginPass ignores negative passes, so a
    // loop up to the returned count draws nothing.
    if (!effect || FAILED(effect->Begin(&passes, 0)))
        return -1;
    return static_cast<int>(passes);
}

void DxShader::beginPass(int pass)
{
    if (ID3DXEffect* effect = record_->effect.get(); effect && pass >= 0)
        effect->BeginPass(static_cast<UINT>(pass));
}

void DxShader::endPass()
{
    if (ID3DXEffect* effect = record_->effect.get())
        effect->EndPass();
}

void DxShader::end()
{
    if (ID3DXEffect* effect = record_->effect.get())
        effect->End();
}

} // namespace corvel::directx
