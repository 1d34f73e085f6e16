// One pass through the whole stand-in, as a frame of the show uses it: the
// device and its states, a texture from a file, an effect with parameters
// set by name drawing an .X mesh into a render target with mips, a vertex
// buffer drawn with the fixed-function stages and a blend mode, the mip
// copies, and the composition onto the back buffer.
#include "corvel/directx/display_device.h"
#include "corvel/directx/dx_shader.h"
#include "corvel/directx/ortho_projection.h"
#include "corvel/directx/render_states.h"
#include "corvel/directx/render_target.h"
#include "corvel/directx/vertex_buffer.h"
#include "corvel/directx/vorn_texture.h"
#include "corvel/directx/x_mesh.h"
#include "support/graphics_device.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <string>

using namespace corvel::directx;
using namespace tavlin::test;

namespace {

const char* const kEffect = R"(
uniform mat4 g_mWorldViewProjection;
uniform vec4 g_tint = vec4(1, 1, 1, 1);
uniform sampler2D InputTexture { MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; };
vertex VS {
    out vec2 v_uv;
    void main()
    {
        v_uv = in_texcoord0;
        gl_Position = g_mWorldViewProjection * vec4(in_position, 1.0);
    }
}
fragment PS {
    in vec2 v_uv;
    void main() { fragColor = texture(InputTexture, v_uv) * g_tint; }
}
technique Mesh { pass { vertex = VS; fragment = PS; CullMode = None; ZEnable = false; } }
)";

TEST(WholePipeline, AFrameThroughTheStandInLandsOnTheScreen)
{
    HeadlessGlDevice gl(32, 32);
    if (!gl.ok())
        GTEST_SKIP() << gl.reason();
    ScratchDir dir;
    const std::string image = dir.path("pipeline.png");
    const std::string effectFile = dir.path("pipeline.fx");
    // 2 x 1 image: red on the left, blue on the right.
    const unsigned char rgba[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    stbi_write_png(image.c_str(), 2, 1, 4, rgba, 8);
    std::ofstream(effectFile) << kEffect;

    VornTexture picture(image.c_str());
    ASSERT_NE(picture.texture(), nullptr);
    DxShader shader;
    shader.load(effectFile.c_str());
    XMesh plane;
    ASSERT_EQ(plane.load((std::string(TAVLIN_FIXTURES_DIR) + "/graphics/plane.x").c_str()), D3D_OK);
    VertexBuffer sprite;
    sprite.init(4, VertexFormat::POSITION_DIFFUSE_TEX1, PrimitiveKind::TRIANGLE_STRIP, 24);
    const float corners[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, -1.0f}};
    for (int i = 0; i < 4; ++i) {
        sprite.setPosition(i, corners[i][0], corners[i][1], 0.0f);
        sprite.setColor(i, 0x80FFFFFF);
        sprite.setTexCoord(i, 0.75f, 0.5f); // the blue half of the picture
    }
    RenderTarget scene(32, 32, 6);

    // Into the render target: the mesh, textured by the effect, over the
    // left half; then the sprite, blended half over the right half.
    scene.beginRender();
    resetRenderStates();
    clearWithColor(0xFF000000, 1);
    D3DXMATRIX world;
    D3DXMATRIX scale;
    D3DXMATRIX move;
    D3DXMatrixScaling(&scale, 0.5f, 1.0f, 1.0f);
    D3DXMatrixTranslation(&move, -0.5f, 0.0f, 0.5f);
    D3DXMatrixMultiply(&world, &scale, &move);
    OrthoProjection projection(true);
    projection.apply(-1.0f, 1.0f, 1.0f, -1.0f);
    D3DXMATRIX onDevice;
    getDevice()->GetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX*>(&onDevice));
    shader.setTechnique("Mesh");
    shader.setMatrix("g_mWorldViewProjection", world * onDevice);
    shader.effect()->SetTexture("InputTexture", picture.texture());
    const D3DXVECTOR4 tint(1.0f, 1.0f, 1.0f, 1.0f);
    shader.effect()->SetVector("g_tint", &tint);
    const int passes = shader.begin();
    ASSERT_EQ(passes, 1);
    shader.beginPass(0);
    plane.draw();
    shader.endPass();
    shader.end();

    setTextureMode(TextureMode::MODULATE, 0);
    setTexture(&picture, 0);
    setBlendMode(BlendMode::ALPHA);
    sprite.draw(2, 4);
    setTexture(nullptr, 0);
    setBlendMode(BlendMode::DISABLED);
    scene.endRender();
    scene.updateMipTexture();

    // Onto the screen: the second mip level (16 x 16) stretched over it.
    beginFrame();
    resetRenderStates();
    clearWithColor(0xFFFFFFFF, 7);
    setTextureMode(TextureMode::TEXTURE_ONLY, 0);
    setTexture(&scene.mipTexture(), 0);
    IDirect3DDevice9* device = getDevice();
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 1);
    VertexBuffer screen;
    screen.init(4, VertexFormat::POSITION_DIFFUSE_TEX1, PrimitiveKind::TRIANGLE_STRIP, 24);
    const float quad[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        screen.setPosition(i, quad[i][0], quad[i][1], 0.0f);
        screen.setColor(i, 0xFFFFFFFF);
        screen.setTexCoord(i, quad[i][2], quad[i][3]);
    }
    screen.draw(2, 4);
    setTexture(nullptr, 0);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 0);
    presentFrame();

    const auto pixels = readBackBuffer(device);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)]; };
    // The mesh: the picture's red half on the left quarter, blue on the next.
    EXPECT_TRUE(colorsNear(at(4, 16), 0xFFFF0000, 4)) << hexColor(at(4, 16));
    EXPECT_TRUE(colorsNear(at(12, 16), 0xFF0000FF, 4)) << hexColor(at(12, 16));
    // The sprite: blue at half alpha over black.
    EXPECT_TRUE(colorsNear(at(24, 8), 0xFF000080, 4)) << hexColor(at(24, 8));
}

} // namespace
