// An effect file loaded through D3DX. Parameters are set by name directly on
// effect(); a shader whose load failed has no effect and its operations do
// nothing (begin() returns -1).
#pragma once

#include "corvel/directx/shader.h"

#include <memory>
#include <string>

namespace corvel::directx {

class DxShader : public Shader {
public:
    DxShader();
    ~DxShader() override;
    DxShader(const DxShader&) = delete;
    DxShader& operator=(const DxShader&) = delete;

    // Loads (or reloads) the effect file; throws corvel::Exception with the
    // compiler's error text when it cannot be read or compiled (the shader
    // is then left without effect).
    void load(const char* path);
    // Re-reads the same file; when it cannot be read or compiled the running
    // effect stays and corvel::Exception carries the compiler's error text.
    void reload();
    ID3DXEffect* effect() const;
    const std::string& path() const;

    HRESULT applyPixelShader() override;
    void setTechnique(D3DXHANDLE technique) override;
    void setMatrix(D3DXHANDLE parameter, const D3DXMATRIX& matrix) override;
    int begin() override;
    void beginPass(int pass) override;
    void endPass() override;
    void end() override;

private:
    struct Record;
    std::unique_ptr<Record> record_;
};

} // namespace corvel::directx
