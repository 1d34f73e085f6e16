// Effect files: what the reader accepts and the errors it reports, with the
// file name and line, on a record-only device (no GLSL compiled).
#include "platform/d3dx9_effect.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <string>

using tavlin::test::RecordOnlyDevice;

namespace {

// Creates an effect from text; returns the error text ("" on success).
std::string load(IDirect3DDevice9* device, const std::string& text, ID3DXEffect** out = nullptr)
{
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    // The name given here is the prefix of every error message, as in "fx/test.fx(3): error: ...".
    const HRESULT result = D3DXCreateEffectFromMemory(device, text.c_str(), static_cast<UINT>(text.size()),
                                                      "fx/test.fx", nullptr, 0, &effect, &errors);
    std::string message;
    if (errors) {
        message = static_cast<const char*>(errors->GetBufferPointer());
        errors->Release();
    }
    // Success with no error text but no effect is still turned into a message, so an empty string
    // always means an effect was made.
    if (SUCCEEDED(result) && message.empty() && !effect)
        message = "no effect";
    // A failure must never come back as "", which would read as success.
    if (FAILED(result) && message.empty())
        message = "failed without text";
    // When out is given, the caller owns the effect and must release it; otherwise it is released
    // here.
    if (out)
        *out = effect;
    else if (effect)
        effect->Release();
    return message;
}

// Covers both comment styles, both default forms (vec4(...) and braces), sampler state blocks, a
// stage sampler, a shared glsl block, a "}" inside comments that must not close its block, an
// empty pass and a second technique.
const char* const kValid = R"(// comment
uniform float g_blurFactor = 0.1;
uniform vec4 g_bgColor = vec4(1, 0.5, 0.25, 1);
uniform vec3 g_axis = {0, 1, 0};
uniform int g_cells = 16;
uniform bool g_flag = true;
uniform mat4 g_mWorldViewProjection;
uniform sampler2D InputTexture { MinFilter = Point; MipFilter = Linear; AddressU = Clamp; };
uniform sampler2D Brush : stage(0);
/* a block
   comment */
glsl common { float twice(float x) { return 2.0 * x; } /* } inside a comment */ }
vertex VS { void main() { gl_Position = vec4(in_position, 1.0); } }
fragment PS { void main() { fragColor = vec4(twice(g_blurFactor)); } // }
}
technique Blur {
    pass P0 { vertex = VS; fragment = PS; AlphaBlendEnable = TRUE; SrcBlend = SrcAlpha; DestBlend = BothInvSrcAlpha; CullMode = none; ZFunc = LessEqual; AlphaRef = 0x80; }
    pass { }
}
technique Other { pass { fragment = PS; } }
)";

TEST(EffectFormat, AValidFileLoadsWithItsParametersAndTechniques)
{
    RecordOnlyDevice device;
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(load(device.device(), kValid, &effect), "");
    ASSERT_NE(effect, nullptr);
    float value = 0.0f;
    EXPECT_EQ(effect->GetFloat("g_blurFactor", &value), D3D_OK);
    EXPECT_FLOAT_EQ(value, 0.1f);
    INT cells = 0;
    EXPECT_EQ(effect->GetInt("g_cells", &cells), D3D_OK);
    EXPECT_EQ(cells, 16);
    EXPECT_NE(effect->GetParameterByName(nullptr, "InputTexture"), nullptr);
    // A sampler bound with stage(n) is not reachable by name.
    EXPECT_EQ(effect->GetParameterByName(nullptr, "Brush"), nullptr) << "a stage sampler is no parameter";
    EXPECT_NE(effect->GetTechniqueByName("Other"), nullptr);
    // With no technique set, the first one in the file is current.
    EXPECT_STREQ(effect->GetCurrentTechnique(), "Blur");
    UINT passes = 0;
    EXPECT_EQ(effect->Begin(&passes, 0), D3D_OK);
    // Blur has two passes, and the empty pass counts.
    EXPECT_EQ(passes, 2u);
    effect->End();
    effect->Release();
}

TEST(EffectFormat, ErrorsNameTheFileAndLine)
{
    RecordOnlyDevice device;
    // Each case expects "file(line): error: message", where the line is the one holding the
    // offending token, or the opening line for an unclosed block or comment.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"technique T {\n  pass {\n    SrcBlnd = One;\n  }\n}\n", "fx/test.fx(3): error: unknown render state 'SrcBlnd'"},
        {"technique T {\n  pass { CullMode = Sideways; }\n}\n", "fx/test.fx(2): error: unknown value 'Sideways'"},
        {"technique T {\n\n  pass { vertex = Missing; }\n}\n", "fx/test.fx(3): error: no vertex block named 'Missing'"},
        {"fragment F { }\ntechnique T { pass { vertex = F; } }\n", "fx/test.fx(2): error: 'F' is not a vertex block"},
        {"\n\nvertex V {\n void main() {\n", "fx/test.fx(3): error: block 'V' has no closing '}'"},
        {"uniform float a;\n", "fx/test.fx(1): error: the file has no technique"},
        {"uniform float a;\nuniform int a;\n", "fx/test.fx(2): error: 'a' is already declared"},
        {"\nuniform double d;\n", "fx/test.fx(2): error: unknown parameter type 'double'"},
        {"uniform vec4 c = vec4(1, 2);\n", "fx/test.fx(1): error: a vec4 default needs 4 values"},
        {"uniform float f = 1\ntechnique T { pass {} }\n", "fx/test.fx(2): error: expected ';', found 't'"},
        {"uniform sampler2D s : stage(9);\n", "fx/test.fx(1): error: stage must be 0 to 7"},
        // Numbers are range-checked before they become integers or floats.
        {"uniform sampler2D s : stage(nan);\n", "fx/test.fx(1): error: the number 'nan' is out of range"},
        {"uniform sampler2D s : stage(1e300);\n", "fx/test.fx(1): error: the number '1e300' is out of range"},
        {"uniform sampler2D s : stage(4e9);\n", "fx/test.fx(1): error: stage must be 0 to 7"},
        {"uniform float f = 1e39;\n", "fx/test.fx(1): error: the number '1e39' is out of range"},
        {"uniform vec2 v = vec2(1, -1e40);\n", "fx/test.fx(1): error: the number '-1e40' is out of range"},
        {"technique T { pass { AlphaRef = 0x100000000; } }\n",
         "fx/test.fx(1): error: value '0x100000000' is out of range (0 to 0xFFFFFFFF)"},
        {"technique T { pass { AlphaRef = -1; } }\n", "fx/test.fx(1): error: value '-1' is out of range (0 to 0xFFFFFFFF)"},
        {"uniform sampler2D s { Filter = Linear; };\n", "fx/test.fx(1): error: unknown sampler state 'Filter'"},
        {"technique T { }\n", "fx/test.fx(1): error: technique 'T' has no pass"},
        {"/* open\n\n", "fx/test.fx(1): error: unterminated comment"},
        {"shader S { }\n", "fx/test.fx(1): error: expected 'uniform', 'glsl', 'vertex', 'fragment' or 'technique', found 'shader'"},
        {"uniform sampler2D t0; uniform sampler2D t1; uniform sampler2D t2; uniform sampler2D t3;\n"
         "uniform sampler2D t4; uniform sampler2D t5; uniform sampler2D t6; uniform sampler2D t7;\n"
         "uniform sampler2D t8;\n",
         "fx/test.fx(3): error: too many texture parameters (at most 8)"},
    };
    // The error buffer ends each message with a newline, so one is appended to the expectation.
    for (const auto& c : cases)
        EXPECT_EQ(load(device.device(), c.text), std::string(c.error) + "\n") << c.text;
}

TEST(EffectFormat, MissingFilesAndUnsupportedOptionsAreReported)
{
    RecordOnlyDevice device;
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    // The file name appears in the message exactly as passed, backslash included, followed by the
    // system's reason in parentheses.
    EXPECT_LT(D3DXCreateEffectFromFileA(device.device(), "fx\\no_such_effect.fx", nullptr, nullptr, 0, nullptr,
                                        &effect, &errors),
              0);
    EXPECT_EQ(effect, nullptr);
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(errors->GetBufferPointer())),
              "fx\\no_such_effect.fx: error: cannot open the file (No such file or directory)\n");
    errors->Release();
    // Without an error buffer the failure is still a failure.
    EXPECT_LT(D3DXCreateEffectFromFileA(device.device(), "missing.fx", nullptr, nullptr, 0, nullptr, &effect, nullptr),
              0);
}

} // namespace
