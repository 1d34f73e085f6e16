// The OpenGL side of the Direct3D stand-in: it owns the context, every GL
// object and the cached GL state, and turns the device's Direct3D state
// into GL state when the device draws, clears, copies or presents.
#pragma once

#include "platform/d3d9_device.h"
#include "platform/fx_parser.h"
#include "platform/gl_objects.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

class GlBackend {
public:
    // Creates an OpenGL 3.3 core context on the window, the back buffer
    // (colour + D24S8) and the fixed-function programs. Null with a reason
    // when the context or anything it needs is not available.
    static std::unique_ptr<GlBackend> create(SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters,
                                             std::string& reason);
    virtual ~GlBackend();

    // The device state the backend marks dirty when it changes GL state
    // behind the device's back (clears, copies, presents).
    virtual void attach(DeviceState* state) = 0;

    virtual bool textureSizeSupported(UINT width, UINT height) const = 0;
    virtual std::unique_ptr<GlTextureObject> createTexture(UINT width, UINT height, UINT levels,
                                                           bool opaqueAlpha) = 0;
    virtual std::unique_ptr<GlSurfaceObject> createSurface(UINT width, UINT height, bool depth) = 0;
    virtual std::unique_ptr<GlBufferObject> createBuffer(UINT length, bool indices) = 0;
    virtual void forgetTexture(GlTextureObject& texture) = 0;
    virtual void forgetSurface(D3D9Surface* surface) = 0;
    virtual void forgetBuffer(GlBufferObject& buffer) = 0;

    virtual void writeBuffer(GlBufferObject& buffer, UINT offset, UINT size, const void* data, bool discard) = 0;
    // Pixels are B, G, R, A bytes, top row first.
    virtual void writeSurface(D3D9Surface& surface, const RECT& rect, const void* pixels, UINT pitch) = 0;
    virtual void readSurface(D3D9Surface& surface, void* pixels) = 0;
    virtual void generateMips(D3D9Texture& texture) = 0;

    virtual void drawArrays(DeviceState& state, D3DPRIMITIVETYPE type, UINT startVertex, UINT vertexCount) = 0;
    virtual void drawElements(DeviceState& state, D3DPRIMITIVETYPE type, INT baseVertex, UINT startIndex,
                              UINT indexCount) = 0;
    virtual void drawUserVertices(DeviceState& state, D3DPRIMITIVETYPE type, UINT vertexCount, const void* vertices,
                                  UINT stride) = 0;
    virtual void clear(DeviceState& state, DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                       float z, DWORD stencil) = 0;
    virtual void stretchRect(D3D9Surface& source, const RECT& sourceRect, D3D9Surface& dest, const RECT& destRect,
                             bool point) = 0;
    virtual void present(D3D9Surface& backBuffer) = 0;

    // Effects. A program is linked from a vertex and a fragment source; an
    // empty source stands for the fixed-function stage.
    // Whether vertex shaders must map Direct3D clip space themselves (no
    // clip control): effects then wrap their vertex main().
    virtual bool needsClipFixup() const = 0;
    virtual std::unique_ptr<GlProgram> createProgram(const std::string& vertexSource,
                                                     const std::string& fragmentSource, std::string& log) = 0;
    virtual void forgetProgram(GlProgram& program) = 0;
    virtual GLint uniformLocation(const GlProgram& program, const char* name) = 0;
    virtual void setUniform(const GlProgram& program, GLint location, FxType type, const float* values) = 0;
    virtual void setSamplerUnit(const GlProgram& program, GLint location, int unit) = 0;
    virtual std::unique_ptr<GlSamplerObject> createSampler(const DWORD states[D3DSAMP_COUNT_]) = 0;
    virtual void forgetSampler(GlSamplerObject& sampler) = 0;
    // Binds a texture parameter's texture (opaque white when null).
    virtual void bindEffectTexture(int unit, D3D9Texture* texture, const GlSamplerObject& sampler) = 0;

    // Shows a CPU image (0xAARRGGBB, top row first) over the whole window.
    virtual void presentImage(const std::uint32_t* pixels, int width, int height) = 0;
    // GL state was changed by code outside the stand-in (a raw GL
    // comparison): GL goes back to its defaults and the device's whole state
    // is applied again at the next draw.
    virtual void resynchronize() = 0;
    // Empty when the cached GL state matches GL (a debugging aid).
    virtual std::string verifyState() = 0;
};

// First texture unit of effect texture parameters; units below are the
// device's texture stages.
inline constexpr int kEffectTextureUnit = 8;
