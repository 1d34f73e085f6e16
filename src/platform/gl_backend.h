// The OpenGL side of the Direct3D stand-in: it owns the context, every GL
// object and the cached GL state, and turns the device's Direct3D state
// into GL state when the device draws, clears, copies or presents.
#pragma once

#include "platform/d3d9_device.h"
#include "platform/gl_objects.h"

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
};
