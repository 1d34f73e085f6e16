// Reader of our effect-file format (docs/effect-format.md): parameters,
// GLSL blocks, techniques and passes with their render states. It checks
// everything but the GLSL itself, which the OpenGL backend compiles.
#pragma once

#include "platform/d3d9_types.h"

#include <string>
#include <string_view>
#include <vector>

enum class FxType { Float, Int, Bool, Vec2, Vec3, Vec4, Mat4, Sampler };

// Number of float slots a parameter of the type holds.
int fxComponentCount(FxType type);
const char* fxGlslTypeName(FxType type);

struct FxParameter {
    std::string name;
    FxType type = FxType::Float;
    float defaults[16] = {};
    // Samplers: the device stage it reads (0-7), or -1 for a texture the
    // program sets by name; then the sampler states below apply.
    int stage = -1;
    DWORD samplerStates[D3DSAMP_COUNT_] = {};
    int line = 0;
};

enum class FxBlockKind { Common, Vertex, Fragment };

struct FxBlock {
    FxBlockKind kind = FxBlockKind::Common;
    std::string name;
    std::string code;
    int line = 0; // line of the opening brace; the code starts on it
};

struct FxRenderState {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

struct FxPass {
    std::string name;
    int vertexBlock = -1;   // index into FxFile::blocks, or -1: fixed function
    int fragmentBlock = -1; // likewise
    std::vector<FxRenderState> states;
    int line = 0;
};

struct FxTechnique {
    std::string name;
    std::vector<FxPass> passes;
    int line = 0;
};

struct FxFile {
    std::vector<FxParameter> parameters;
    std::vector<FxBlock> blocks;
    std::vector<FxTechnique> techniques;
};

// The largest effect file read.
inline constexpr std::size_t kMaxEffectFileBytes = std::size_t{1} << 20;

// Most texture parameters (not stage samplers) one effect may declare.
inline constexpr int kFxMaxTextureParameters = 8;

// Parses the text; on failure returns false and sets `errors` to lines of
// the form "<sourceName>(<line>): error: <what>".
bool parseEffectFile(std::string_view text, const std::string& sourceName, FxFile& out, std::string& errors);
