/*
 * Holds metadata tables for render, texture-stage and sampler states, each indexed directly by its
 * D3D enum value, together with lookups and log formatters. The lookups bounds-check against the
 * *_COUNT_ enumerators and fall back to shared "?" entries. formatStateValue turns a raw DWORD
 * into text according to a ValueKind and always writes into the caller's buffer. The d3d*Name
 * functions give enum names for states, transforms and primitive types.
 */
#include "platform/d3d9_state_table.h"

#include <cstdio>
#include <cstring>

namespace {

// The tables store every default as a DWORD, so float defaults are kept as their bit patterns; the
// Float kind reinterprets those bits when formatting.
constexpr DWORD kOneFloat = 0x3F800000; // 1.0f

using K = ValueKind;
using S = StateSupport;
using G = StateGroup;

// Indexed by D3DRENDERSTATETYPE.
constexpr RenderStateInfo kRenderStates[] = {
    {"D3DRS_ZENABLE", D3DZB_TRUE, K::ZBuffer, S::Applied, G::Depth, 0},
    {"D3DRS_FILLMODE", D3DFILL_SOLID, K::Fill, S::Applied, G::Raster, 0},
    {"D3DRS_SHADEMODE", D3DSHADE_GOURAUD, K::Shade, S::OneValue, G::None, D3DSHADE_GOURAUD},
    {"D3DRS_ZWRITEENABLE", TRUE, K::Bool, S::Applied, G::Depth, 0},
    {"D3DRS_ALPHATESTENABLE", FALSE, K::Bool, S::Applied, G::FixedFunction, 0},
    {"D3DRS_LASTPIXEL", TRUE, K::Bool, S::NoEffect, G::None, 0},
    {"D3DRS_SRCBLEND", D3DBLEND_ONE, K::Blend, S::Applied, G::Blend, 0},
    {"D3DRS_DESTBLEND", D3DBLEND_ZERO, K::Blend, S::Applied, G::Blend, 0},
    {"D3DRS_CULLMODE", D3DCULL_CCW, K::Cull, S::Applied, G::Raster, 0},
    {"D3DRS_ZFUNC", D3DCMP_LESSEQUAL, K::Compare, S::Applied, G::Depth, 0},
    {"D3DRS_ALPHAREF", 0, K::Number, S::Applied, G::FixedFunction, 0},
    {"D3DRS_ALPHAFUNC", D3DCMP_ALWAYS, K::Compare, S::Applied, G::FixedFunction, 0},
    {"D3DRS_DITHERENABLE", FALSE, K::Bool, S::NoEffect, G::None, 0},
    {"D3DRS_ALPHABLENDENABLE", FALSE, K::Bool, S::Applied, G::Blend, 0},
    {"D3DRS_FOGENABLE", FALSE, K::Bool, S::OneValue, G::None, FALSE},
    {"D3DRS_SPECULARENABLE", FALSE, K::Bool, S::OneValue, G::None, FALSE},
    {"D3DRS_FOGCOLOR", 0, K::Hex, S::NoEffect, G::None, 0},
    {"D3DRS_FOGTABLEMODE", D3DFOG_NONE, K::Number, S::NoEffect, G::None, 0},
    {"D3DRS_RANGEFOGENABLE", FALSE, K::Bool, S::NoEffect, G::None, 0},
    {"D3DRS_STENCILENABLE", FALSE, K::Bool, S::Applied, G::Stencil, 0},
    {"D3DRS_STENCILFAIL", D3DSTENCILOP_KEEP, K::Number, S::Applied, G::Stencil, 0},
    {"D3DRS_STENCILZFAIL", D3DSTENCILOP_KEEP, K::Number, S::Applied, G::Stencil, 0},
    {"D3DRS_STENCILPASS", D3DSTENCILOP_KEEP, K::Number, S::Applied, G::Stencil, 0},
    {"D3DRS_STENCILFUNC", D3DCMP_ALWAYS, K::Compare, S::Applied, G::Stencil, 0},
    {"D3DRS_STENCILREF", 0, K::Number, S::Applied, G::Stencil, 0},
    {"D3DRS_STENCILMASK", 0xFFFFFFFF, K::Hex, S::Applied, G::Stencil, 0},
    {"D3DRS_STENCILWRITEMASK", 0xFFFFFFFF, K::Hex, S::Applied, G::Stencil, 0},
    {"D3DRS_TEXTUREFACTOR", 0xFFFFFFFF, K::Hex, S::Applied, G::FixedFunction, 0},
    {"D3DRS_WRAP0", 0, K::Hex, S::OneValue, G::None, 0},
    {"D3DRS_CLIPPING", TRUE, K::Bool, S::NoEffect, G::None, 0},
    {"D3DRS_LIGHTING", TRUE, K::Bool, S::OneValue, G::None, FALSE},
    {"D3DRS_AMBIENT", 0, K::Hex, S::NoEffect, G::None, 0},
    {"D3DRS_FOGVERTEXMODE", D3DFOG_NONE, K::Number, S::NoEffect, G::None, 0},
    {"D3DRS_COLORVERTEX", TRUE, K::Bool, S::NoEffect, G::None, 0},
    {"D3DRS_LOCALVIEWER", TRUE, K::Bool, S::NoEffect, G::None, 0},
    {"D3DRS_NORMALIZENORMALS", FALSE, K::Bool, S::NoEffect, G::None, 0},
    {"D3DRS_DIFFUSEMATERIALSOURCE", D3DMCS_COLOR1, K::Number, S::NoEffect, G::None, 0},
    {"D3DRS_SPECULARMATERIALSOURCE", D3DMCS_COLOR2, K::Number, S::NoEffect, G::None, 0},
    {"D3DRS_AMBIENTMATERIALSOURCE", D3DMCS_MATERIAL, K::Number, S::NoEffect, G::None, 0},
    {"D3DRS_EMISSIVEMATERIALSOURCE", D3DMCS_MATERIAL, K::Number, S::NoEffect, G::None, 0},
    {"D3DRS_VERTEXBLEND", 0, K::Number, S::OneValue, G::None, 0},
    {"D3DRS_CLIPPLANEENABLE", 0, K::Hex, S::OneValue, G::None, 0},
    {"D3DRS_POINTSIZE", kOneFloat, K::Float, S::NoEffect, G::None, 0},
    {"D3DRS_MULTISAMPLEANTIALIAS", TRUE, K::Bool, S::NoEffect, G::None, 0},
    {"D3DRS_COLORWRITEENABLE", 0xF, K::Hex, S::Applied, G::ColorMask, 0},
    {"D3DRS_BLENDOP", D3DBLENDOP_ADD, K::BlendOp, S::Applied, G::Blend, 0},
    {"D3DRS_SCISSORTESTENABLE", FALSE, K::Bool, S::Applied, G::Scissor, 0},
    {"D3DRS_SLOPESCALEDEPTHBIAS", 0, K::Float, S::Applied, G::Raster, 0},
    {"D3DRS_DEPTHBIAS", 0, K::Float, S::Applied, G::Raster, 0},
    {"D3DRS_SEPARATEALPHABLENDENABLE", FALSE, K::Bool, S::Applied, G::Blend, 0},
    {"D3DRS_SRCBLENDALPHA", D3DBLEND_ONE, K::Blend, S::Applied, G::Blend, 0},
    {"D3DRS_DESTBLENDALPHA", D3DBLEND_ZERO, K::Blend, S::Applied, G::Blend, 0},
    {"D3DRS_BLENDOPALPHA", D3DBLENDOP_ADD, K::BlendOp, S::Applied, G::Blend, 0},
    {"D3DRS_BLENDFACTOR", 0xFFFFFFFF, K::Hex, S::Applied, G::Blend, 0},
    {"D3DRS_SRGBWRITEENABLE", FALSE, K::Bool, S::OneValue, G::None, FALSE},
};
// renderStateInfo indexes by the enum value, so the rows must follow D3DRENDERSTATETYPE order
// exactly. This check catches a missing or extra row but not two swapped rows.
static_assert(sizeof kRenderStates / sizeof kRenderStates[0] == D3DRS_COUNT_);

// Indexed by D3DTEXTURESTAGESTATETYPE.
constexpr StageStateInfo kStageStates[] = {
    {"D3DTSS_COLOROP", D3DTOP_MODULATE, K::TextureOp, S::Applied, 0},
    {"D3DTSS_COLORARG1", D3DTA_TEXTURE, K::TextureArg, S::Applied, 0},
    {"D3DTSS_COLORARG2", D3DTA_CURRENT, K::TextureArg, S::Applied, 0},
    {"D3DTSS_ALPHAOP", D3DTOP_SELECTARG1, K::TextureOp, S::Applied, 0},
    {"D3DTSS_ALPHAARG1", D3DTA_TEXTURE, K::TextureArg, S::Applied, 0},
    {"D3DTSS_ALPHAARG2", D3DTA_CURRENT, K::TextureArg, S::Applied, 0},
    {"D3DTSS_BUMPENVMAT00", 0, K::Float, S::NoEffect, 0},
    {"D3DTSS_BUMPENVMAT01", 0, K::Float, S::NoEffect, 0},
    {"D3DTSS_BUMPENVMAT10", 0, K::Float, S::NoEffect, 0},
    {"D3DTSS_BUMPENVMAT11", 0, K::Float, S::NoEffect, 0},
    {"D3DTSS_TEXCOORDINDEX", 0, K::Number, S::Applied, 0},
    {"D3DTSS_BUMPENVLSCALE", 0, K::Float, S::NoEffect, 0},
    {"D3DTSS_BUMPENVLOFFSET", 0, K::Float, S::NoEffect, 0},
    {"D3DTSS_TEXTURETRANSFORMFLAGS", D3DTTFF_DISABLE, K::Number, S::OneValue, D3DTTFF_DISABLE},
    {"D3DTSS_COLORARG0", D3DTA_CURRENT, K::TextureArg, S::Applied, 0},
    {"D3DTSS_ALPHAARG0", D3DTA_CURRENT, K::TextureArg, S::Applied, 0},
    {"D3DTSS_RESULTARG", D3DTA_CURRENT, K::TextureArg, S::OneValue, D3DTA_CURRENT},
    {"D3DTSS_CONSTANT", 0, K::Hex, S::NoEffect, 0},
};
// This check catches a row-count mismatch with D3DTSS_COUNT_, but row order still has to follow
// the enum by hand.
static_assert(sizeof kStageStates / sizeof kStageStates[0] == D3DTSS_COUNT_);

// Indexed by D3DSAMPLERSTATETYPE.
constexpr SamplerStateInfo kSamplerStates[] = {
    {"D3DSAMP_ADDRESSU", D3DTADDRESS_WRAP, K::Address, S::Applied, 0},
    {"D3DSAMP_ADDRESSV", D3DTADDRESS_WRAP, K::Address, S::Applied, 0},
    {"D3DSAMP_ADDRESSW", D3DTADDRESS_WRAP, K::Address, S::NoEffect, 0},
    {"D3DSAMP_BORDERCOLOR", 0, K::Hex, S::Applied, 0},
    {"D3DSAMP_MAGFILTER", D3DTEXF_POINT, K::Filter, S::Applied, 0},
    {"D3DSAMP_MINFILTER", D3DTEXF_POINT, K::Filter, S::Applied, 0},
    {"D3DSAMP_MIPFILTER", D3DTEXF_NONE, K::Filter, S::Applied, 0},
    {"D3DSAMP_MIPMAPLODBIAS", 0, K::Float, S::Applied, 0},
    {"D3DSAMP_MAXMIPLEVEL", 0, K::Number, S::Applied, 0},
    {"D3DSAMP_MAXANISOTROPY", 1, K::Number, S::NoEffect, 0},
    {"D3DSAMP_SRGBTEXTURE", 0, K::Bool, S::OneValue, 0},
};
// Same count check for the sampler table, which samplerStateInfo also indexes by enum value.
static_assert(sizeof kSamplerStates / sizeof kSamplerStates[0] == D3DSAMP_COUNT_);

// Fallback entries for out-of-range states. Because the support is OneValue and onlyValue is 0,
// renderStateValueUnsupported reports any nonzero value set on an unknown render state, while 0
// passes silently.
constexpr RenderStateInfo kUnknownRenderState = {"?", 0, K::Number, S::OneValue, G::None, 0};
constexpr StageStateInfo kUnknownStageState = {"?", 0, K::Number, S::OneValue, 0};
constexpr SamplerStateInfo kUnknownSamplerState = {"?", 0, K::Number, S::OneValue, 0};

// Returns names[value - first] when value lies in [first, first + count), and null otherwise. For
// example, D3DCULL_CCW (3) with first = 1 gives index 2. The value < first test runs before the
// subtraction, so the unsigned difference cannot wrap.
const char* nameIn(const char* const* names, std::size_t count, DWORD value, DWORD first)
{
    if (value < first || value - first >= count)
        return nullptr;
    return names[value - first];
}

} // namespace

const RenderStateInfo& renderStateInfo(D3DRENDERSTATETYPE state)
{
    // An out-of-range state gets the static sentinel instead of a read past the array; the
    // returned reference is to static storage and stays valid.
    return state < D3DRS_COUNT_ ? kRenderStates[state] : kUnknownRenderState;
}

const StageStateInfo& stageStateInfo(D3DTEXTURESTAGESTATETYPE state)
{
    return state < D3DTSS_COUNT_ ? kStageStates[state] : kUnknownStageState;
}

const SamplerStateInfo& samplerStateInfo(D3DSAMPLERSTATETYPE state)
{
    return state < D3DSAMP_COUNT_ ? kSamplerStates[state] : kUnknownSamplerState;
}

DWORD stageStateDefault(DWORD stage, D3DTEXTURESTAGESTATETYPE state)
{
    // Stages after 0 default to D3DTOP_DISABLE for both ops, so only stage 0 modulates by default.
    // For example, stage 1 COLOROP returns D3DTOP_DISABLE instead of the table's D3DTOP_MODULATE.
    if (stage > 0 && (state == D3DTSS_COLOROP || state == D3DTSS_ALPHAOP))
        return D3DTOP_DISABLE;
    // Each stage defaults to its own coordinate set, so stage 2 gets 2 instead of the table's 0.
    if (state == D3DTSS_TEXCOORDINDEX)
        return stage;
    return stageStateInfo(state).defaultValue;
}

bool renderStateValueUnsupported(D3DRENDERSTATETYPE state, DWORD value)
{
    const RenderStateInfo& info = renderStateInfo(state);
    // Applied and NoEffect states never report. OneValue states report any value other than
    // onlyValue: setting D3DRS_LIGHTING to TRUE returns true because its onlyValue is FALSE.
    return info.support == StateSupport::OneValue && value != info.onlyValue;
}

// Each name table lists its enum's names in value order, starting at the first value passed to
// nameIn. A value outside a table falls through to a decimal print. The result is always the
// caller's buffer, truncated by snprintf to fit size.
const char* formatStateValue(ValueKind kind, DWORD value, char* buffer, std::size_t size)
{
    // D3DBLEND values start at 1, so D3DBLEND_ZERO sits at index 0 and nameIn is given first = 1.
    static const char* const blends[] = {"D3DBLEND_ZERO", "D3DBLEND_ONE", "D3DBLEND_SRCCOLOR",
        "D3DBLEND_INVSRCCOLOR", "D3DBLEND_SRCALPHA", "D3DBLEND_INVSRCALPHA", "D3DBLEND_DESTALPHA",
        "D3DBLEND_INVDESTALPHA", "D3DBLEND_DESTCOLOR", "D3DBLEND_INVDESTCOLOR", "D3DBLEND_SRCALPHASAT",
        "D3DBLEND_BOTHSRCALPHA", "D3DBLEND_BOTHINVSRCALPHA", "D3DBLEND_BLENDFACTOR", "D3DBLEND_INVBLENDFACTOR"};
    static const char* const blendOps[] = {"D3DBLENDOP_ADD", "D3DBLENDOP_SUBTRACT", "D3DBLENDOP_REVSUBTRACT",
        "D3DBLENDOP_MIN", "D3DBLENDOP_MAX"};
    static const char* const culls[] = {"D3DCULL_NONE", "D3DCULL_CW", "D3DCULL_CCW"};
    static const char* const compares[] = {"D3DCMP_NEVER", "D3DCMP_LESS", "D3DCMP_EQUAL", "D3DCMP_LESSEQUAL",
        "D3DCMP_GREATER", "D3DCMP_NOTEQUAL", "D3DCMP_GREATEREQUAL", "D3DCMP_ALWAYS"};
    static const char* const fills[] = {"D3DFILL_POINT", "D3DFILL_WIREFRAME", "D3DFILL_SOLID"};
    static const char* const shades[] = {"D3DSHADE_FLAT", "D3DSHADE_GOURAUD"};
    // This table and filters are called with first = 0. A value past the end, such as 2 here,
    // prints as a number.
    static const char* const zbuffers[] = {"D3DZB_FALSE", "D3DZB_TRUE"};
    static const char* const ops[] = {"D3DTOP_DISABLE", "D3DTOP_SELECTARG1", "D3DTOP_SELECTARG2",
        "D3DTOP_MODULATE", "D3DTOP_MODULATE2X", "D3DTOP_MODULATE4X", "D3DTOP_ADD", "D3DTOP_ADDSIGNED",
        "D3DTOP_ADDSIGNED2X", "D3DTOP_SUBTRACT", "D3DTOP_ADDSMOOTH", "D3DTOP_BLENDDIFFUSEALPHA",
        "D3DTOP_BLENDTEXTUREALPHA", "D3DTOP_BLENDFACTORALPHA", "D3DTOP_BLENDTEXTUREALPHAPM",
        "D3DTOP_BLENDCURRENTALPHA", "D3DTOP_PREMODULATE", "D3DTOP_MODULATEALPHA_ADDCOLOR",
        "D3DTOP_MODULATECOLOR_ADDALPHA", "D3DTOP_MODULATEINVALPHA_ADDCOLOR", "D3DTOP_MODULATEINVCOLOR_ADDALPHA",
        "D3DTOP_BUMPENVMAP", "D3DTOP_BUMPENVMAPLUMINANCE", "D3DTOP_DOTPRODUCT3", "D3DTOP_MULTIPLYADD",
        "D3DTOP_LERP"};
    // Indexed only by the D3DTA_SELECTMASK bits; the modifier bits are handled in the TextureArg
    // case.
    static const char* const args[] = {"D3DTA_DIFFUSE", "D3DTA_CURRENT", "D3DTA_TEXTURE", "D3DTA_TFACTOR",
        "D3DTA_SPECULAR", "D3DTA_TEMP", "D3DTA_CONSTANT"};
    static const char* const filters[] = {"D3DTEXF_NONE", "D3DTEXF_POINT", "D3DTEXF_LINEAR",
        "D3DTEXF_ANISOTROPIC"};
    static const char* const addresses[] = {"D3DTADDRESS_WRAP", "D3DTADDRESS_MIRROR", "D3DTADDRESS_CLAMP",
        "D3DTADDRESS_BORDER", "D3DTADDRESS_MIRRORONCE"};
// Expands to the array followed by its element count, filling nameIn's first two parameters; it is
// undefined again after the switch.
#define TABLE(t) t, sizeof t / sizeof t[0]
    const char* name = nullptr;
    switch (kind) {
    case K::Bool:
        // Any value other than FALSE or TRUE stays unnamed and prints as a decimal number.
        name = value == FALSE ? "FALSE" : value == TRUE ? "TRUE" : nullptr;
        break;
    case K::Blend: name = nameIn(TABLE(blends), value, 1); break;
    case K::BlendOp: name = nameIn(TABLE(blendOps), value, 1); break;
    case K::Cull: name = nameIn(TABLE(culls), value, 1); break;
    case K::Compare: name = nameIn(TABLE(compares), value, 1); break;
    case K::Fill: name = nameIn(TABLE(fills), value, 1); break;
    case K::Shade: name = nameIn(TABLE(shades), value, 1); break;
    case K::ZBuffer: name = nameIn(TABLE(zbuffers), value, 0); break;
    case K::TextureOp: name = nameIn(TABLE(ops), value, 1); break;
    case K::Filter: name = nameIn(TABLE(filters), value, 0); break;
    case K::Address: name = nameIn(TABLE(addresses), value, 1); break;
    case K::TextureArg: {
        // D3DTA_TEXTURE | D3DTA_COMPLEMENT becomes "D3DTA_TEXTURE|D3DTA_COMPLEMENT". An
        // out-of-range source, or any bit set outside the select mask and the two modifiers,
        // breaks to the decimal fallback.
        const char* source = nameIn(TABLE(args), value & D3DTA_SELECTMASK, 0);
        if (source && (value & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) == 0) {
            std::snprintf(buffer, size, "%s%s%s", source, value & D3DTA_COMPLEMENT ? "|D3DTA_COMPLEMENT" : "",
                          value & D3DTA_ALPHAREPLICATE ? "|D3DTA_ALPHAREPLICATE" : "");
            return buffer;
        }
        break;
    }
    case K::Float: {
        float f;
        // memcpy reinterprets the stored bits as a float, so kOneFloat prints as 1 through %g.
        std::memcpy(&f, &value, sizeof f);
        std::snprintf(buffer, size, "%g", static_cast<double>(f));
        return buffer;
    }
    case K::Hex:
        // Always prints eight hex digits, so the colour write mask default 0xF prints as
        // 0x0000000F.
        std::snprintf(buffer, size, "0x%08X", static_cast<unsigned>(value));
        return buffer;
    // Number has no name table and goes straight to the decimal print.
    case K::Number:
        break;
    }
#undef TABLE
    if (name) {
        std::snprintf(buffer, size, "%s", name);
        return buffer;
    }
    // Reached for Number values, for values outside a name table and for TextureArg values with
    // unknown bits.
    std::snprintf(buffer, size, "%u", static_cast<unsigned>(value));
    return buffer;
}

// Unknown states yield the sentinel's "?" name.
const char* d3dRenderStateName(D3DRENDERSTATETYPE state) { return renderStateInfo(state).name; }
const char* d3dTextureStageStateName(D3DTEXTURESTAGESTATETYPE state) { return stageStateInfo(state).name; }
const char* d3dSamplerStateName(D3DSAMPLERSTATETYPE state) { return samplerStateInfo(state).name; }

// Only the five cases listed have names; every other value gives "?".
const char* d3dTransformStateName(D3DTRANSFORMSTATETYPE state)
{
    switch (state) {
    case D3DTS_VIEW: return "D3DTS_VIEW";
    case D3DTS_PROJECTION: return "D3DTS_PROJECTION";
    case D3DTS_TEXTURE0: return "D3DTS_TEXTURE0";
    case D3DTS_TEXTURE1: return "D3DTS_TEXTURE1";
    case D3DTS_WORLD: return "D3DTS_WORLD";
    }
    return "?";
}

// Only the six primitive types listed have names; every other value gives "?".
const char* d3dPrimitiveTypeName(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return "D3DPT_POINTLIST";
    case D3DPT_LINELIST: return "D3DPT_LINELIST";
    case D3DPT_LINESTRIP: return "D3DPT_LINESTRIP";
    case D3DPT_TRIANGLELIST: return "D3DPT_TRIANGLELIST";
    case D3DPT_TRIANGLESTRIP: return "D3DPT_TRIANGLESTRIP";
    case D3DPT_TRIANGLEFAN: return "D3DPT_TRIANGLEFAN";
    }
    return "?";
}
