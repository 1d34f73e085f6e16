// One table per kind of device state: each state's name, default value,
// how its value reads in logs, and what the OpenGL side does with it.
#pragma once

#include "platform/d3d9_types.h"

#include <cstddef>

// How the device carries a state over to OpenGL.
enum class StateSupport : std::uint8_t {
    Applied,      // translated to OpenGL (or into the fixed-function shader)
    NoEffect,     // accepted; has no visible effect in this system
    OneValue,     // only `onlyValue` is supported; other values are logged once
};

// How a state's value is written in logs and recordings.
enum class ValueKind : std::uint8_t {
    Number,
    Bool,
    Hex,
    Float,
    Blend,
    BlendOp,
    Cull,
    Compare,
    Fill,
    Shade,
    ZBuffer,
    TextureOp,
    TextureArg,
    Filter,
    Address,
};

// Which part of the OpenGL state a render state feeds.
enum class StateGroup : std::uint8_t {
    None,
    Blend,
    Depth,
    Raster,
    Stencil,
    Scissor,
    ColorMask,
    FixedFunction,
};

struct RenderStateInfo {
    const char* name;
    DWORD defaultValue;
    ValueKind kind;
    StateSupport support;
    StateGroup group;
    DWORD onlyValue;
};

struct StageStateInfo {
    const char* name;
    DWORD defaultValue; // of stage 0; see stageStateDefault for the others
    ValueKind kind;
    StateSupport support;
    DWORD onlyValue;
};

struct SamplerStateInfo {
    const char* name;
    DWORD defaultValue;
    ValueKind kind;
    StateSupport support;
    DWORD onlyValue;
};

// Whether setting the state to the value needs a "not supported" log line.
bool renderStateValueUnsupported(D3DRENDERSTATETYPE state, DWORD value);

const RenderStateInfo& renderStateInfo(D3DRENDERSTATETYPE state);
const StageStateInfo& stageStateInfo(D3DTEXTURESTAGESTATETYPE state);
const SamplerStateInfo& samplerStateInfo(D3DSAMPLERSTATETYPE state);
// Default of a texture-stage state on the given stage.
DWORD stageStateDefault(DWORD stage, D3DTEXTURESTAGESTATETYPE state);

// "D3DBLEND_ONE", "TRUE", "0x3F800000", ... for a value of the given kind.
// The text lives in the caller's buffer.
const char* formatStateValue(ValueKind kind, DWORD value, char* buffer, std::size_t size);
