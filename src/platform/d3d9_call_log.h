// A recording of the calls made on a device and on the effects created on
// it, for tests and benchmarks. Recording works the same on a device that
// draws and on one created with D3DCREATE_RECORD_ONLY (no OpenGL at all).
//
//     D3DCallLog log(device);          // attaches; detaches when destroyed
//     setBlendMode(3);
//     EXPECT_EQ(log.count(D3DCallKind::SetRenderState), 3u);
//
// Every call is recorded as it is made, also when it changes nothing.
// Records are plain values; clearing the log keeps its storage, so a
// recording loop does not allocate once it has grown.
#pragma once

#include "platform/d3d9.h"

#include <cstddef>
#include <string>
#include <vector>

enum class D3DCallKind : std::uint8_t {
    SetRenderState,       // a state, b value
    SetTextureStageState, // a stage, b state, c value
    SetSamplerState,      // a sampler, b state, c value
    SetTexture,           // a stage, object texture
    SetTransform,         // a state
    SetStreamSource,      // a stream, b offset, c stride, object buffer
    SetFVF,               // a fvf
    SetIndices,           // object buffer
    DrawPrimitive,        // a type, b start vertex, c primitive count
    DrawIndexedPrimitive, // a type, b start index, c primitive count, d base vertex, e min index, f vertices
    DrawPrimitiveUP,      // a type, c primitive count, f stride
    Clear,                // a flags, b colour, c stencil, z depth
    BeginScene,
    EndScene,
    Present,
    SetRenderTarget,        // a index, object surface
    SetDepthStencilSurface, // object surface
    SetViewport,            // a X, b Y, c width, d height
    SetScissorRect,         // a left, b top, c right, d bottom
    StretchRect,            // object source, object2 destination, a filter
    SetPixelShader,         // object shader
    SetVertexShader,        // object shader
    LockVertexBuffer,       // object buffer, a offset, b size, c flags
    UnlockVertexBuffer,     // object buffer
    LockIndexBuffer,        // object buffer, a offset, b size, c flags
    UnlockIndexBuffer,      // object buffer
    LockRect,               // object texture or surface, a level, c flags
    UnlockRect,             // object texture or surface, a level
    EffectSetTechnique,     // object effect, name technique
    EffectSetParameter,     // object effect, name parameter
    EffectBegin,            // object effect, a flags, b passes
    EffectBeginPass,        // object effect, a pass
    EffectCommitChanges,    // object effect
    EffectEndPass,          // object effect
    EffectEnd,              // object effect
};

struct D3DCall {
    D3DCallKind kind = D3DCallKind::BeginScene;
    DWORD a = 0;
    DWORD b = 0;
    DWORD c = 0;
    DWORD d = 0;
    DWORD e = 0;
    DWORD f = 0;
    float z = 0.0f;
    const void* object = nullptr;
    const void* object2 = nullptr;
    // Technique or parameter name as the effect stores it (valid while the
    // effect lives).
    const char* name = nullptr;
};

const char* d3dCallKindName(D3DCallKind kind);

class D3DCallLog {
public:
    // Attaches to the device (replacing any log attached before).
    explicit D3DCallLog(IDirect3DDevice9* device);
    ~D3DCallLog();
    D3DCallLog(const D3DCallLog&) = delete;
    D3DCallLog& operator=(const D3DCallLog&) = delete;

    void record(const D3DCall& call) { calls_.push_back(call); }
    void clear() { calls_.clear(); }

    const std::vector<D3DCall>& calls() const { return calls_; }
    std::size_t size() const { return calls_.size(); }
    std::size_t count(D3DCallKind kind) const;
    // SetRenderState calls for that state.
    std::size_t countRenderState(D3DRENDERSTATETYPE state) const;
    std::vector<D3DCall> ofKind(D3DCallKind kind) const;

    // One readable line per call, e.g. "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE)",
    // "DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)".
    std::vector<std::string> lines() const;
    static std::string describe(const D3DCall& call);

private:
    IDirect3DDevice9* device_;
    std::vector<D3DCall> calls_;
};

// The log attached to a device, or null. Used by the device and effects.
D3DCallLog* attachedCallLog(IDirect3DDevice9* device);
// Whether the device was created with D3DCREATE_RECORD_ONLY.
bool isRecordOnlyDevice(IDirect3DDevice9* device);
