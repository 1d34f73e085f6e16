// Effects drawing: parameters set by name reach the shaders, changes inside
// a pass wait for CommitChanges, stage samplers read the device's textures,
// passes may leave either stage to the fixed-function emulation, and GLSL
// errors come back with the effect file's line numbers.
#include "corvel/directx/display_device.h"
#include "corvel/directx/render_states.h"
#include "platform/d3dx9_effect.h"
#include "support/graphics_device.h"
#include "support/quad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace corvel::directx;
using namespace tavlin::test;

namespace {

// Four techniques: Tint and Stage use both shaders, FixedVertices has only a fragment shader, and
// FixedFragments has only a vertex shader that feeds the ff_ outputs to the fixed-function stages.
const char* const kEffect = R"(
uniform vec4 g_color = vec4(1, 1, 1, 1);
uniform float g_scale = 1.0;
uniform mat4 g_mWorldViewProjection;
uniform sampler2D InputTexture { MinFilter = Point; MagFilter = Point; };
uniform sampler2D Brush : stage(0);

vertex VS {
    out vec2 v_uv;
    void main()
    {
        v_uv = in_texcoord0;
        gl_Position = g_mWorldViewProjection * vec4(in_position, 1.0);
    }
}

fragment Tinted {
    in vec2 v_uv;
    void main() { fragColor = g_color * g_scale * texture(InputTexture, v_uv); }
}

fragment FromStage {
    in vec2 v_uv;
    void main() { fragColor = texture(Brush, v_uv); }
}

fragment OnFixedVertices {
    void main() { fragColor = vec4(ff_diffuse.rgb * g_scale, 1.0); }
}

vertex ToFixedFragments {
    out vec4 ff_diffuse;
    out vec2 ff_texcoord0;
    out vec2 ff_texcoord1;
    void main()
    {
        ff_diffuse = g_color;
        ff_texcoord0 = in_texcoord0;
        ff_texcoord1 = in_texcoord0;
        gl_Position = vec4(in_position, 1.0);
    }
}

technique Tint { pass { vertex = VS; fragment = Tinted; ZEnable = false; } }
technique Stage { pass { vertex = VS; fragment = FromStage; } }
technique FixedVertices { pass { fragment = OnFixedVertices; } }
technique FixedFragments { pass { vertex = ToFixedFragments; } }
)";

class EffectRenderTest : public ::testing::Test {
protected:
    // Error text fails the test even when an effect was still created. The identity matrix lets
    // clip-space quads pass through VS unchanged.
    void SetUp() override
    {
        if (!gl_.ok())
            GTEST_SKIP() << gl_.reason();
        device_ = gl_.device();
        resetRenderStates();
        ID3DXBuffer* errors = nullptr;
        D3DXCreateEffectFromMemory(device_, kEffect, static_cast<UINT>(std::strlen(kEffect)), "render.fx", nullptr, 0,
                                   &effect_, &errors);
        if (errors) {
            ADD_FAILURE() << static_cast<const char*>(errors->GetBufferPointer());
            errors->Release();
        }
        ASSERT_NE(effect_, nullptr);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        effect_->SetMatrix("g_mWorldViewProjection", &identity);
    }

    // Releases the effect and every texture made by solidTexture.
    void TearDown() override
    {
        if (effect_)
            effect_->Release();
        for (IDirect3DTexture9* texture : textures_)
            texture->Release();
    }

    // A 4 by 4 texture of one colour, kept in textures_ until TearDown.
    IDirect3DTexture9* solidTexture(std::uint32_t color)
    {
        IDirect3DTexture9* texture = nullptr;
        device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
        fillTexture(texture, 0, color);
        textures_.push_back(texture);
        return texture;
    }

    // Reads the whole 16 by 16 back buffer on each call; at() throws if the position falls outside
    // it.
    std::uint32_t pixel(int x, int y)
    {
        const auto pixels = readBackBuffer(device_);
        return pixels.at(static_cast<std::size_t>(y) * 16 + static_cast<std::size_t>(x));
    }

    HeadlessGlDevice gl_{16, 16};
    IDirect3DDevice9* device_ = nullptr;
    ID3DXEffect* effect_ = nullptr;
    std::vector<IDirect3DTexture9*> textures_;
};

TEST_F(EffectRenderTest, ParametersSetByNameReachTheShader)
{
    effect_->SetTechnique("Tint");
    // Colour (1, 0.5, 0.25, 1) times scale 0.5 times a white texture gives (0.5, 0.25, 0.125),
    // about 7F, 3F, 1F. colorsNear allows for rounding.
    const D3DXVECTOR4 color(1.0f, 0.5f, 0.25f, 1.0f);
    effect_->SetVector("g_color", &color);
    effect_->SetFloat("g_scale", 0.5f);
    effect_->SetTexture("InputTexture", solidTexture(0xFFFFFFFF));
    // A translation by half the clip space to the right: row-vector matrix.
    D3DXMATRIX shift;
    // The translation moves the quad's x range from -1..0 to 0..1, so column 12 is lit and column
    // 3 stays black.
    D3DXMatrixTranslation(&shift, 1.0f, 0.0f, 0.0f);
    effect_->SetMatrix("g_mWorldViewProjection", &shift);

    beginFrame();
    clearTarget(0xFF000000, 0);
    UINT passes = 0;
    effect_->Begin(&passes, 0);
    effect_->BeginPass(0);
    drawClipQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0xFFFFFFFF); // the left half, moved to the right half
    effect_->EndPass();
    effect_->End();
    presentFrame();

    EXPECT_TRUE(colorsNear(pixel(12, 8), 0xFF7F3F1F)) << "the back buffer has no alpha" << hexColor(pixel(12, 8));
    EXPECT_EQ(hexColor(pixel(3, 8)), hexColor(0xFF000000));
}

TEST_F(EffectRenderTest, ChangesInsideAPassWaitForCommitChanges)
{
    effect_->SetTechnique("Tint");
    effect_->SetTexture("InputTexture", solidTexture(0xFFFFFFFF));
    const D3DXVECTOR4 red(1, 0, 0, 1);
    const D3DXVECTOR4 green(0, 1, 0, 1);
    const D3DXVECTOR4 blue(0, 0, 1, 1);
    effect_->SetVector("g_color", &red);

    beginFrame();
    clearTarget(0xFF000000, 0);
    UINT passes = 0;
    effect_->Begin(&passes, 0);
    effect_->BeginPass(0);
    drawClipQuad(-1.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFF);   // upper left: red
    // A value set inside a pass is not applied until CommitChanges, so the next quad still draws
    // red.
    effect_->SetVector("g_color", &green);
    drawClipQuad(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFF);    // upper right: still red
    effect_->CommitChanges();
    drawClipQuad(-1.0f, -1.0f, 0.0f, 0.0f, 0xFFFFFFFF);  // lower left: green
    effect_->EndPass();
    effect_->SetVector("g_color", &blue);
    effect_->BeginPass(0);
    // A value set between passes is applied by the next BeginPass, without a commit.
    drawClipQuad(0.0f, -1.0f, 1.0f, 0.0f, 0xFFFFFFFF);   // lower right: blue, applied by BeginPass
    effect_->EndPass();
    effect_->End();
    presentFrame();

    EXPECT_EQ(hexColor(pixel(4, 4)), hexColor(0xFFFF0000));
    EXPECT_EQ(hexColor(pixel(12, 4)), hexColor(0xFFFF0000));
    EXPECT_EQ(hexColor(pixel(4, 12)), hexColor(0xFF00FF00));
    EXPECT_EQ(hexColor(pixel(12, 12)), hexColor(0xFF0000FF));
}

TEST_F(EffectRenderTest, StageSamplersReadTheDeviceTexture)
{
    effect_->SetTechnique("Stage");
    beginFrame();
    clearTarget(0xFF000000, 0);
    // Brush is bound with stage(0), so it samples whatever texture is on stage 0 at draw time.
    device_->SetTexture(0, solidTexture(0xFF00FF00));
    UINT passes = 0;
    effect_->Begin(&passes, 0);
    effect_->BeginPass(0);
    drawClipQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0xFFFFFFFF);
    // A rebind inside the pass takes effect on the next draw, with no CommitChanges.
    device_->SetTexture(0, solidTexture(0xFF0000FF)); // rebinding between draws, as the canvas does
    drawClipQuad(0.0f, -1.0f, 1.0f, 1.0f, 0xFFFFFFFF);
    effect_->EndPass();
    effect_->End();
    device_->SetTexture(0, nullptr);
    presentFrame();
    EXPECT_EQ(hexColor(pixel(3, 8)), hexColor(0xFF00FF00));
    EXPECT_EQ(hexColor(pixel(12, 8)), hexColor(0xFF0000FF));
}

TEST_F(EffectRenderTest, PassesMayLeaveAStageToTheFixedFunction)
{
    // Fragment shader on fixed-function vertices: the device transforms apply.
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, 1.0f, 0.0f, 0.0f);
    // Only the fixed-function vertex path applies this world transform, which moves the left-half
    // quad to the right half.
    device_->SetTransform(D3DTS_WORLD, &shift);
    effect_->SetTechnique("FixedVertices");
    effect_->SetFloat("g_scale", 0.5f);
    beginFrame();
    clearTarget(0xFF000000, 0);
    UINT passes = 0;
    effect_->Begin(&passes, 0);
    effect_->BeginPass(0);
    drawClipQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0xFFFFFFFF);
    effect_->EndPass();
    effect_->End();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Restores the world transform so later fixed-function draws are not shifted.
    device_->SetTransform(D3DTS_WORLD, &identity);
    presentFrame();
    // White diffuse times g_scale 0.5 gives about 7F in each channel.
    EXPECT_TRUE(colorsNear(pixel(12, 8), 0xFF7F7F7F)) << hexColor(pixel(12, 8));
    EXPECT_EQ(hexColor(pixel(3, 8)), hexColor(0xFF000000));

    // Vertex shader feeding the fixed-function stages: modulate with stage 0.
    effect_->SetTechnique("FixedFragments");
    const D3DXVECTOR4 yellow(1, 1, 0, 1);
    effect_->SetVector("g_color", &yellow);
    // Yellow (1,1,0) from the vertex shader, modulated by the cyan texture (0,1,1), gives green
    // (0,1,0).
    setTextureMode(TextureMode::MODULATE, 0);
    device_->SetTexture(0, solidTexture(0xFF00FFFF));
    beginFrame();
    clearTarget(0xFF000000, 0);
    effect_->Begin(&passes, 0);
    effect_->BeginPass(0);
    drawClipQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0xFFFFFFFF);
    effect_->EndPass();
    effect_->End();
    device_->SetTexture(0, nullptr);
    presentFrame();
    EXPECT_EQ(hexColor(pixel(8, 8)), hexColor(0xFF00FF00));
}

TEST_F(EffectRenderTest, GlslErrorsCarryTheFileAndLine)
{
    const char* const broken = "uniform float g_x;\n"
                               "fragment PS {\n"
                               "    void main()\n"
                               "    {\n"
                               "        fragColor = vec4(g_y);\n"
                               "    }\n"
                               "}\n"
                               "technique T { pass { fragment = PS; } }\n";
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    // A GLSL compile failure fails creation and returns no effect.
    EXPECT_LT(D3DXCreateEffectFromMemory(device_, broken, static_cast<UINT>(std::strlen(broken)), "fx/broken.fx",
                                         nullptr, 0, &effect, &errors),
              0);
    EXPECT_EQ(effect, nullptr);
    ASSERT_NE(errors, nullptr);
    const std::string text = static_cast<const char*>(errors->GetBufferPointer());
    errors->Release();
    EXPECT_EQ(text.rfind("fx/broken.fx(5): ", 0), 0u) << text;
    EXPECT_NE(text.find("g_y"), std::string::npos) << text;
}

} // namespace
