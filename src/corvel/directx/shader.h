// The interface of one loaded effect, as the drawing code sees it: choose a
// technique by name, set matrices, run the begin / pass / end cycle.
#pragma once

#include "platform/d3dx9_effect.h"

namespace corvel::directx {

class Shader {
public:
    virtual ~Shader();
    virtual HRESULT applyPixelShader() = 0;
    virtual void setTechnique(D3DXHANDLE technique) = 0;
    virtual void setMatrix(D3DXHANDLE parameter, const D3DXMATRIX& matrix) = 0;
    // Number of passes, or -1.
    virtual int begin() = 0;
    virtual void beginPass(int pass) = 0;
    virtual void endPass() = 0;
    virtual void end() = 0;
};

} // namespace corvel::directx
