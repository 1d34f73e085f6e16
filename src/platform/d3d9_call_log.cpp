/*
 * Keeps a list of the calls made on one device and turns it into counts, filtered copies and
 * readable text. The constructor registers the log with the device implementation, and each
 * recording method of the device then appends one D3DCall to calls_. The destructor unregisters
 * only if the device still points at this log, so a log that replaced it stays attached. describe
 * chooses, for each call kind, which of the generic fields a–f, z, object and name to print, and
 * looks up state names and values in the state tables. attachedCallLog and isRecordOnlyDevice let
 * other code query a device without knowing its implementation type.
 */
#include "platform/d3d9_call_log.h"

#include "platform/d3d9_device.h"
#include "platform/d3d9_state_table.h"

#include <cstdio>

D3DCallLog::D3DCallLog(IDirect3DDevice9* device) : device_(device)
{
    // The first 256 records are appended without reallocating.
    calls_.reserve(256);
    // With a null device the log exists but nothing ever feeds it.
    if (device_)
        deviceImpl(device_)->setCallLog(this);
}

D3DCallLog::~D3DCallLog()
{
    // Only detaches when this log is still the one attached; if a later D3DCallLog replaced it,
    // that log stays in place. The device's releaseBindings also clears the pointer, so this check
    // then fails and the device is left alone.
    if (device_ && deviceImpl(device_)->callLog() == this)
        deviceImpl(device_)->setCallLog(nullptr);
}

std::size_t D3DCallLog::count(D3DCallKind kind) const
{
    std::size_t n = 0;
    // The bool adds 1 for each record of that kind and 0 otherwise.
    for (const D3DCall& call : calls_)
        n += call.kind == kind;
    return n;
}

std::size_t D3DCallLog::countRenderState(D3DRENDERSTATETYPE state) const
{
    std::size_t n = 0;
    for (const D3DCall& call : calls_)
        n += call.kind == D3DCallKind::SetRenderState && call.a == state;
    return n;
}

std::vector<D3DCall> D3DCallLog::ofKind(D3DCallKind kind) const
{
    // Matching records are copied in call order, so the result can be indexed like the log itself.
    std::vector<D3DCall> result;
    for (const D3DCall& call : calls_)
        if (call.kind == kind)
            result.push_back(call);
    return result;
}

std::vector<std::string> D3DCallLog::lines() const
{
    std::vector<std::string> result;
    // There is exactly one line per record, so the reserve is exact.
    result.reserve(calls_.size());
    for (const D3DCall& call : calls_)
        result.push_back(describe(call));
    return result;
}

// Effect calls carry an "Effect." prefix so they are told apart from device calls of similar names
// in the text output.
const char* d3dCallKindName(D3DCallKind kind)
{
    switch (kind) {
    case D3DCallKind::SetRenderState: return "SetRenderState";
    case D3DCallKind::SetTextureStageState: return "SetTextureStageState";
    case D3DCallKind::SetSamplerState: return "SetSamplerState";
    case D3DCallKind::SetTexture: return "SetTexture";
    case D3DCallKind::SetTransform: return "SetTransform";
    case D3DCallKind::SetStreamSource: return "SetStreamSource";
    case D3DCallKind::SetFVF: return "SetFVF";
    case D3DCallKind::SetIndices: return "SetIndices";
    case D3DCallKind::DrawPrimitive: return "DrawPrimitive";
    case D3DCallKind::DrawIndexedPrimitive: return "DrawIndexedPrimitive";
    case D3DCallKind::DrawPrimitiveUP: return "DrawPrimitiveUP";
    case D3DCallKind::Clear: return "Clear";
    case D3DCallKind::BeginScene: return "BeginScene";
    case D3DCallKind::EndScene: return "EndScene";
    case D3DCallKind::Present: return "Present";
    case D3DCallKind::SetRenderTarget: return "SetRenderTarget";
    case D3DCallKind::SetDepthStencilSurface: return "SetDepthStencilSurface";
    case D3DCallKind::SetViewport: return "SetViewport";
    case D3DCallKind::SetScissorRect: return "SetScissorRect";
    case D3DCallKind::StretchRect: return "StretchRect";
    case D3DCallKind::SetPixelShader: return "SetPixelShader";
    case D3DCallKind::SetVertexShader: return "SetVertexShader";
    case D3DCallKind::LockVertexBuffer: return "LockVertexBuffer";
    case D3DCallKind::UnlockVertexBuffer: return "UnlockVertexBuffer";
    case D3DCallKind::LockIndexBuffer: return "LockIndexBuffer";
    case D3DCallKind::UnlockIndexBuffer: return "UnlockIndexBuffer";
    case D3DCallKind::LockRect: return "LockRect";
    case D3DCallKind::UnlockRect: return "UnlockRect";
    case D3DCallKind::EffectSetTechnique: return "Effect.SetTechnique";
    case D3DCallKind::EffectSetParameter: return "Effect.SetParameter";
    case D3DCallKind::EffectBegin: return "Effect.Begin";
    case D3DCallKind::EffectBeginPass: return "Effect.BeginPass";
    case D3DCallKind::EffectCommitChanges: return "Effect.CommitChanges";
    case D3DCallKind::EffectEndPass: return "Effect.EndPass";
    case D3DCallKind::EffectEnd: return "Effect.End";
    }
    // A value outside the listed enumerators prints as "?".
    return "?";
}

std::string D3DCallLog::describe(const D3DCall& call)
{
    // Output longer than 255 characters is cut off by snprintf rather than overflowing.
    char text[256];
    // Scratch space handed to formatStateValue for the formatted state value.
    char value[64];
    const char* name = d3dCallKindName(call.kind);
    // Converts DWORD to unsigned so that each %u gets an argument of the matching type.
    auto u = [](DWORD v) { return static_cast<unsigned>(v); };
    switch (call.kind) {
    case D3DCallKind::SetRenderState: {
        // The table entry gives both the printed state name and how to format its value, e.g.
        // "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE)".
        const RenderStateInfo& info = renderStateInfo(static_cast<D3DRENDERSTATETYPE>(call.a));
        std::snprintf(text, sizeof text, "%s(%s, %s)", name, info.name,
                      formatStateValue(info.kind, call.b, value, sizeof value));
        break;
    }
    case D3DCallKind::SetTextureStageState: {
        // Stage and sampler records put the stage in a, the state in b and the value in c, unlike
        // SetRenderState.
        const StageStateInfo& info = stageStateInfo(static_cast<D3DTEXTURESTAGESTATETYPE>(call.b));
        std::snprintf(text, sizeof text, "%s(%u, %s, %s)", name, u(call.a), info.name,
                      formatStateValue(info.kind, call.c, value, sizeof value));
        break;
    }
    case D3DCallKind::SetSamplerState: {
        const SamplerStateInfo& info = samplerStateInfo(static_cast<D3DSAMPLERSTATETYPE>(call.b));
        std::snprintf(text, sizeof text, "%s(%u, %s, %s)", name, u(call.a), info.name,
                      formatStateValue(info.kind, call.c, value, sizeof value));
        break;
    }
    case D3DCallKind::SetTexture:
        // Objects print only as present or null, not as addresses, so the lines from two runs can
        // be compared.
        std::snprintf(text, sizeof text, "%s(%u, %s)", name, u(call.a), call.object ? "texture" : "null");
        break;
    case D3DCallKind::SetTransform:
        std::snprintf(text, sizeof text, "%s(%s)", name,
                      d3dTransformStateName(static_cast<D3DTRANSFORMSTATETYPE>(call.a)));
        break;
    case D3DCallKind::SetStreamSource:
        std::snprintf(text, sizeof text, "%s(%u, %s, %u, %u)", name, u(call.a), call.object ? "buffer" : "null",
                      u(call.b), u(call.c));
        break;
    case D3DCallKind::SetFVF:
        std::snprintf(text, sizeof text, "%s(0x%X)", name, u(call.a));
        break;
    case D3DCallKind::DrawPrimitive:
        std::snprintf(text, sizeof text, "%s(%s, %u, %u)", name,
                      d3dPrimitiveTypeName(static_cast<D3DPRIMITIVETYPE>(call.a)), u(call.b), u(call.c));
        break;
    case D3DCallKind::DrawIndexedPrimitive:
        // Fields are printed in the order of the DrawIndexedPrimitive parameters: type, base
        // vertex from d (signed), min index from e, vertices from f, start index from b, primitive
        // count from c.
        std::snprintf(text, sizeof text, "%s(%s, %d, %u, %u, %u, %u)", name,
                      d3dPrimitiveTypeName(static_cast<D3DPRIMITIVETYPE>(call.a)), static_cast<int>(call.d),
                      u(call.e), u(call.f), u(call.b), u(call.c));
        break;
    case D3DCallKind::Clear:
        // Prints flags, the colour as eight hex digits, the depth with %g, then the stencil value.
        std::snprintf(text, sizeof text, "%s(0x%X, 0x%08X, %g, %u)", name, u(call.a), u(call.b),
                      static_cast<double>(call.z), u(call.c));
        break;
    case D3DCallKind::SetViewport:
    case D3DCallKind::SetScissorRect:
        // Both kinds print four unsigned numbers; scissor edges were cast from LONG when recorded,
        // so a negative edge prints as a large value.
        std::snprintf(text, sizeof text, "%s(%u, %u, %u, %u)", name, u(call.a), u(call.b), u(call.c), u(call.d));
        break;
    case D3DCallKind::SetPixelShader:
    case D3DCallKind::SetVertexShader:
    case D3DCallKind::SetRenderTarget:
    case D3DCallKind::SetIndices:
        // Only presence of the object is printed; the render target index in a is not shown.
        std::snprintf(text, sizeof text, "%s(%s)", name, call.object ? "object" : "null");
        break;
    case D3DCallKind::LockVertexBuffer:
    case D3DCallKind::LockIndexBuffer:
        std::snprintf(text, sizeof text, "%s(%u, %u, 0x%X)", name, u(call.a), u(call.b), u(call.c));
        break;
    case D3DCallKind::EffectSetTechnique:
    case D3DCallKind::EffectSetParameter:
        // A record without a name prints "?".
        std::snprintf(text, sizeof text, "%s(%s)", name, call.name ? call.name : "?");
        break;
    case D3DCallKind::EffectBegin:
    case D3DCallKind::EffectBeginPass:
        std::snprintf(text, sizeof text, "%s(%u)", name, u(call.a));
        break;
    // The remaining kinds (scenes, Present, unlocks, StretchRect, DrawPrimitiveUP, LockRect and
    // others) print only their name with empty parentheses.
    default:
        std::snprintf(text, sizeof text, "%s()", name);
        break;
    }
    // The buffer is copied into the returned std::string.
    return text;
}

D3DCallLog* attachedCallLog(IDirect3DDevice9* device)
{
    // A null device yields null without reaching deviceImpl.
    return device ? deviceImpl(device)->callLog() : nullptr;
}

bool isRecordOnlyDevice(IDirect3DDevice9* device)
{
    // False for a null device.
    return device && deviceImpl(device)->recordOnly();
}
