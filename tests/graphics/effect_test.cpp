// Effects on a record-only device: state saving, parameters by name, the
// calls recorded, and the DxShader wrapper's loading and failures.
#include "corvel/directx/dx_shader.h"
#include "corvel/directx/exception.h"
#include "platform/d3dx9_effect.h"
#include "platform/debug_output.h"
#include "support/graphics_device.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using corvel::directx::DxShader;
using tavlin::test::RecordOnlyDevice;

namespace {

// Two techniques so that the first, Layers, is current by default and Plain can be chosen by name.
// Layers has two passes that both set SrcBlend, so the tests can tell which pass was applied and
// what End restores. Only g_amount has an initial value, 0.5.
const char* const kTwoPasses = R"(
uniform float g_amount = 0.5;
uniform int g_count;
uniform vec4 g_tint;
uniform mat4 g_matrix;
uniform sampler2D InputTexture;
technique Layers {
    pass Base { AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; }
    pass Glaze { SrcBlend = One; ZWriteEnable = false; }
}
technique Plain { pass { } }
)";

// Returns whatever the call left in effect, so nullptr when compilation fails. The HRESULT and the
// error buffer are dropped, and callers check the pointer.
ID3DXEffect* createEffect(IDirect3DDevice9* device, const char* text)
{
    ID3DXEffect* effect = nullptr;
    D3DXCreateEffectFromMemory(device, text, static_cast<UINT>(std::strlen(text)), "test.fx", nullptr, 0, &effect,
                               nullptr);
    return effect;
}

// Starts at 0 so that a state the device does not write back reads as zero.
DWORD renderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state)
{
    DWORD value = 0;
    device->GetRenderState(state, &value);
    return value;
}

TEST(Effect, BeginSavesTheStatesItsPassesSetAndEndRestoresThem)
{
    RecordOnlyDevice device;
    IDirect3DDevice9* d = device.device();
    ID3DXEffect* effect = createEffect(d, kTwoPasses);
    ASSERT_NE(effect, nullptr);
    // These values differ from what the Base pass sets, so a restore by End is visible. SrcBlend
    // goes from Zero to SrcAlpha in pass 0, then to One in pass 1, and must be Zero again after
    // End.
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);

    UINT passes = 0;
    // Flags 0 asks the effect to save the states its passes touch. Layers has 2 passes.
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(passes, 2u);
    effect->BeginPass(0);
    EXPECT_EQ(renderState(d, D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    effect->EndPass();
    effect->BeginPass(1);
    EXPECT_EQ(renderState(d, D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(renderState(d, D3DRS_ZWRITEENABLE), static_cast<DWORD>(FALSE));
    effect->EndPass();
    effect->End();
    EXPECT_EQ(renderState(d, D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
    EXPECT_EQ(renderState(d, D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
    // ZWriteEnable was never set before Begin, so End must bring back the device default TRUE and
    // not pass Glaze's false.
    EXPECT_EQ(renderState(d, D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(renderState(d, D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE)) << "the device default of this system";

    // Without saving, the passes' states stay.
    effect->Begin(&passes, D3DXFX_DONOTSAVESTATE);
    effect->BeginPass(1);
    effect->EndPass();
    effect->End();
    // SrcBlend stays One from pass Glaze because nothing was saved to restore.
    EXPECT_EQ(renderState(d, D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    effect->Release();
}

TEST(Effect, UnknownOrMismatchedParametersAreIgnored)
{
    RecordOnlyDevice device;
    ID3DXEffect* effect = createEffect(device.device(), kTwoPasses);
    ASSERT_NE(effect, nullptr);
    const D3DXVECTOR4 vector(1, 2, 3, 4);
    D3DXMATRIX matrix;
    D3DXMatrixIdentity(&matrix);
    // Each of these is refused with D3DERR_INVALIDCALL: an unknown name, a matrix or a texture
    // passed to a float, a null name, and an unknown technique.
    EXPECT_EQ(effect->SetFloat("g_missing", 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetMatrix("g_amount", &matrix), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetTexture("g_amount", nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetFloat(nullptr, 1.0f), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetTechnique("NoSuchTechnique"), D3DERR_INVALIDCALL);
    // The refused SetTechnique leaves the first technique of the source current.
    EXPECT_STREQ(effect->GetCurrentTechnique(), "Layers");

    float amount = 0.0f;
    effect->GetFloat("g_amount", &amount);
    EXPECT_FLOAT_EQ(amount, 0.5f);
    // Conversions between the scalar kinds.
    EXPECT_EQ(effect->SetFloat("g_count", 3.9f), D3D_OK);
    INT count = 0;
    effect->GetInt("g_count", &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(effect->SetInt("g_amount", 2), D3D_OK);
    effect->GetFloat("g_amount", &amount);
    EXPECT_FLOAT_EQ(amount, 2.0f);
    EXPECT_EQ(effect->SetVector("g_tint", &vector), D3D_OK);
    // A vector passed to a scalar is accepted and stores its first component, x = 1, as the
    // following GetFloat shows.
    EXPECT_EQ(effect->SetVector("g_amount", &vector), D3D_OK);
    effect->GetFloat("g_amount", &amount);
    EXPECT_FLOAT_EQ(amount, 1.0f);
    effect->Release();
}

TEST(Effect, CallsAreRecordedWithTheirNames)
{
    RecordOnlyDevice device;
    ID3DXEffect* effect = createEffect(device.device(), kTwoPasses);
    ASSERT_NE(effect, nullptr);
    // Clears what creation logged, so the expected list starts with SetTechnique.
    device.log().clear();
    effect->SetTechnique("Plain");
    effect->SetFloat("g_amount", 1.0f);
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    // An unknown parameter name is still logged as SetParameter.
    effect->SetFloat("g_nothing", 1.0f);
    effect->CommitChanges();
    effect->EndPass();
    effect->End();
    // Begin logs its flags, 0 here. Plain has one pass, index 0.
    const std::vector<std::string> expected = {
        "Effect.SetTechnique(Plain)", "Effect.SetParameter(g_amount)", "Effect.Begin(0)", "Effect.BeginPass(0)",
        "Effect.SetParameter(g_nothing)", "Effect.CommitChanges()", "Effect.EndPass()", "Effect.End()",
    };
    EXPECT_EQ(device.log().lines(), expected);
    effect->Release();
}

class DxShaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Routes debug output into log_ for the test and keeps the previous sink so that TearDown
        // can put it back.
        previousSink_ = setDebugOutputSink([this](const char* text) { log_ += text; });
    }
    void TearDown() override { setDebugOutputSink(previousSink_); }

    // Returns the full path of the written file, which is the path DxShader names in its messages.
    std::string writeFile(const std::string& name, const std::string& text)
    {
        dir_.write(name, text);
        return dir_.path(name);
    }

    RecordOnlyDevice device_;
    std::string log_;
    DebugOutputSink previousSink_;
    ScratchDir dir_;
};

TEST_F(DxShaderTest, AFailedLoadThrowsTheErrorTextAndLeavesNoEffect)
{
    const std::string good = writeFile("good.fx", kTwoPasses);
    const std::string bad = writeFile("bad.fx", "technique T {\n pass { Lighting = maybe; }\n}\n");
    DxShader shader;
    shader.load(good.c_str());
    ASSERT_NE(shader.effect(), nullptr);
    EXPECT_NE(log_.find("FX file: \"" + good + "\" loaded succesfully.\n"), std::string::npos) << log_;

    log_.clear();
    try {
        shader.load(bad.c_str());
        FAIL() << "no exception";
    } catch (const corvel::Exception& e) {
        // The exception text is the compiler's message, prefixed with the path and line number and
        // ending in a newline.
        EXPECT_EQ(std::string(e.what()), bad + "(2): error: unknown value 'maybe'\n");
    }
    EXPECT_NE(log_.find(bad + "(2): error: unknown value 'maybe'"), std::string::npos) << log_;
    // A failed load leaves no effect, not even the earlier good one, while path() already names
    // the failed file.
    EXPECT_EQ(shader.effect(), nullptr);
    EXPECT_EQ(shader.path(), bad);

    // Without an effect every operation is a quiet no-op.
    device_.log().clear();
    shader.setTechnique("Layers");
    // begin reports -1 when there is no effect. With an effect it returns the pass count, such as
    // 1 for Only in the next test.
    EXPECT_EQ(shader.begin(), -1);
    shader.beginPass(-1);
    shader.endPass();
    shader.end();
    // Nothing reaches the device while there is no effect.
    EXPECT_EQ(device_.log().size(), 0u);
}

TEST_F(DxShaderTest, ReloadingReplacesTheEffect)
{
    const std::string first = writeFile("first.fx", kTwoPasses);
    const std::string second = writeFile("second.fx", "technique Only { pass { } }\n");
    DxShader shader;
    shader.load(first.c_str());
    shader.load(second.c_str());
    // The log line names the second file, showing that its load ran and succeeded.
    EXPECT_NE(log_.find("\"" + second + "\" loaded"), std::string::npos);
    shader.setTechnique("Only");
    EXPECT_EQ(shader.begin(), 1);
    shader.beginPass(0);
    shader.endPass();
    shader.end();
    // Layers existed only in the first file, so its absence shows that the first effect was
    // replaced, not merged.
    EXPECT_EQ(shader.effect()->GetTechniqueByName("Layers"), nullptr);
}

} // namespace
