// The draw stream of one brush-heavy frame, through the Direct3D stand-in
// and the same stream issued with raw OpenGL, in the same process and on
// the same context.
//
// A frame paints four canvases. Each canvas begins the paint effect (blend
// states, technique, pass, matrices), then draws its strokes: per stroke the
// brush is bound when it changes, the stroke's quads are written into one of
// eight rotating 50000-vertex buffers of 44-byte vertices, uploaded and drawn
// as one indexed list. Every 48 strokes the blend mode changes. The quads are
// a pixel or two wide on a 128 x 128 target, so the numbers measure the
// submission path rather than rasterisation.
//
// "Ratio" alternates raw and stand-in frames and reports stand-in / raw.
#include "corvel/directx/display_device.h"
#include "corvel/directx/dx_shader.h"
#include "corvel/directx/render_states.h"
#include "corvel/directx/render_target.h"
#include "corvel/directx/vertex_buffer.h"
#include "corvel/directx/vorn_texture.h"
#include "platform/d3d9_device.h"
#include "platform/d3dx9_effect.h"
#include "platform/gl_backend.h"
#include "platform/gl_programs.h"
#include "platform/window_record.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace corvel::directx;

namespace {

// Each frame issues kCanvases * kStrokesPerCanvas = 4000 indexed draws. kIndices covers 5000 quads
// at 6 indices each. A stroke has at most 64 quads, which is 256 vertices and 384 indices, so one
// stroke always fits a buffer and its index list.
constexpr int kCanvases = 4;
constexpr int kStrokesPerCanvas = 1000;
constexpr int kBuffers = 8;
constexpr int kBufferVertices = 50000;
constexpr int kIndices = 30000;
// The 44 bytes are laid out as corner at 0, center at 12, color at 24, uv at 28, and size and
// phase at 36 and 40. The raw attribute offsets in openRaw depend on this layout, and size and
// phase are read together as in_texcoord1.
constexpr int kStride = 44;
constexpr int kBrushes = 3;
constexpr int kTargetSize = 128;

// Both shaders rotate corner by phase (in_texcoord1.y), scale it by size (in_texcoord1.x) and add
// center. With size 0.008 and corner (1,-1), the offset is (0.008,-0.008) in clip space. At 64
// pixels per clip unit on the 128-pixel target, that makes a quad about one pixel wide.
struct PaintVertex {
    float corner[3];
    float center[3];
    std::uint32_t color;
    float uv[2];
    float size;
    float phase;
};
// The memcpy calls copy size() * kStride bytes, so the struct must have no padding for the copies
// and the attribute offsets to agree.
static_assert(sizeof(PaintVertex) == kStride);

// The effect text is written to a file and loaded by openStandIn. Its pass blend states equal the
// ones standInFrame sets by hand and the glBlendFunc(GL_SRC_COLOR, GL_SRC_ALPHA) rawFrame issues
// per canvas. Brush sits on stage 0, the stage setTexture fills.
const char* const kEffect = R"(
uniform mat4 g_mWorldViewProjection;
uniform float g_time;
uniform sampler2D Brush : stage(0);
vertex VS {
    out vec2 v_uv;
    out vec4 v_color;
    void main()
    {
        float angle = in_texcoord1.y;
        vec2 c = in_position.xy;
        vec2 turned = vec2(c.x * cos(angle) - c.y * sin(angle), c.x * sin(angle) + c.y * cos(angle));
        gl_Position = g_mWorldViewProjection * vec4(in_normal + vec3(turned * in_texcoord1.x, 0.0), 1.0);
        v_uv = in_texcoord0;
        v_color = in_diffuse;
    }
}
fragment PS {
    in vec2 v_uv;
    in vec4 v_color;
    void main() { fragColor = v_color * texture(Brush, v_uv) * (0.9 + 0.1 * sin(g_time)); }
}
technique Paint { pass { vertex = VS; fragment = PS; AlphaBlendEnable = true; SrcBlend = SrcColor; DestBlend = SrcAlpha; } }
)";

// The same shaders as plain GLSL for the raw path.
const char* const kRawVertex = R"(#version 330 core
layout(location = 0) in vec3 in_position;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec4 in_diffuse;
layout(location = 3) in vec2 in_texcoord0;
layout(location = 4) in vec2 in_texcoord1;
uniform mat4 g_mWorldViewProjection;
out vec2 v_uv;
out vec4 v_color;
void main()
{
    float angle = in_texcoord1.y;
    vec2 c = in_position.xy;
    vec2 turned = vec2(c.x * cos(angle) - c.y * sin(angle), c.x * sin(angle) + c.y * cos(angle));
    gl_Position = g_mWorldViewProjection * vec4(in_normal + vec3(turned * in_texcoord1.x, 0.0), 1.0);
    v_uv = in_texcoord0;
    v_color = in_diffuse;
}
)";
// Brush is pointed at texture unit 0 once in openRaw, the unit rawFrame binds brushes and the
// sampler on.
const char* const kRawFragment = R"(#version 330 core
uniform float g_time;
uniform sampler2D Brush;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = v_color * texture(Brush, v_uv) * (0.9 + 0.1 * sin(g_time)); }
)";

// brush indexes both brushes_ and raw_.brushes, and vertices holds 4 entries per quad in the
// corner order quadIndices expects.
struct Stroke {
    int quads;
    int brush;
    std::vector<PaintVertex> vertices;
};

// The fixed start value makes every run generate the same strokes.
std::uint32_t g_seed = 1;
float random01()
{
    // Unsigned arithmetic, so the step wraps modulo 2^32.
    g_seed = g_seed * 22695477u + 1u;
    // Bits 16 to 30 give 0..32767, so the result lies in [0, 1] with 1.0 included.
    return static_cast<float>((g_seed >> 16) & 0x7FFF) / 32767.0f;
}

// The strokes of one frame, generated once.
std::vector<Stroke> makeStrokes()
{
    std::vector<Stroke> strokes(kCanvases * kStrokesPerCanvas);
    for (Stroke& stroke : strokes) {
        // This gives 4 to 63 quads, or 64 when random01 returns exactly 1.0.
        stroke.quads = 4 + static_cast<int>(random01() * 60.0f);
        // Multiplying by 2.99 rather than 3 keeps the index at 2 when random01 returns 1.0.
        // Without it the index would be 3, past the end of the brush arrays.
        stroke.brush = static_cast<int>(random01() * (kBrushes - 0.01f));
        stroke.vertices.resize(static_cast<std::size_t>(stroke.quads) * 4);
        const float x = random01() * 1.8f - 0.9f;
        const float y = random01() * 1.8f - 0.9f;
        for (int q = 0; q < stroke.quads; ++q) {
            const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
            for (int v = 0; v < 4; ++v) {
                PaintVertex& out = stroke.vertices[static_cast<std::size_t>(q) * 4 + static_cast<std::size_t>(v)];
                // Each quad moves 0.002 along x and turns 0.1 rad further. For example, q = 10
                // sits at x + 0.02 with phase 1.0.
                out = {{corners[v][0], corners[v][1], 0.0f},
                       {x + 0.002f * static_cast<float>(q), y, 0.5f},
                       0x80FFC080u,
                       {(corners[v][0] + 1) / 2, (corners[v][1] + 1) / 2},
                       0.008f,
                       0.1f * static_cast<float>(q)};
            }
        }
    }
    return strokes;
}

// Scene holds the window, the device and the resources of both paths on one GL context. open must
// succeed before any frame is drawn, and close runs after the last frame.
class Scene {
public:
    bool open()
    {
        // An SDL_VIDEODRIVER already set in the environment is kept; otherwise the offscreen
        // driver is used.
        setenv("SDL_VIDEODRIVER", std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        window_.sdl = SDL_CreateWindow("bench", 0, 0, kTargetSize, kTargetSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_.sdl)
            return false;
        createDirect3D();
        if (FAILED(initDevice(&window_, {kTargetSize, kTargetSize, 60, D3DFMT_X8R8G8B8}, false)))
            return false;
        // The strokes are built once and shared, so both paths upload identical bytes. openRaw
        // runs last and unbinds what it bound.
        strokes_ = makeStrokes();
        openStandIn();
        openRaw();
        return true;
    }

    void close()
    {
        // The raw objects are deleted first, and the cache is then resynchronized so it no longer
        // refers to them before the device objects are released.
        closeRaw();
        afterRawFrame();
        // Buffers, textures, the target and the shader were all made on the device, so they are
        // destroyed before releaseDevice.
        buffers_.clear();
        brushes_.clear();
        target_.reset();
        shader_.reset();
        releaseDevice();
        if (window_.sdl)
            SDL_DestroyWindow(window_.sdl);
    }

    void standInFrame(float time)
    {
        ID3DXEffect* effect = shader_->effect();
        target_->beginRender();
        resetRenderStates();
        clearWithColor(0xFF000000, 1);
        int buffer = 0;
        for (int canvas = 0; canvas < kCanvases; ++canvas) {
            IDirect3DDevice9* device = getDevice();
            // These states are set again for each canvas, just as rawFrame re-issues its blend
            // setup per canvas, so the two paths do the same work.
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
            device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_SRCALPHA);
            shader_->setTechnique("Paint");
            const int passes = shader_->begin();
            shader_->beginPass(0);
            shader_->setMatrix("g_mWorldViewProjection", identity_);
            effect->SetFloat("g_time", time);
            // g_time is set on the effect directly after beginPass, and D3DX applies changes made
            // inside a pass only on CommitChanges.
            effect->CommitChanges();
            for (int s = 0; s < kStrokesPerCanvas; ++s) {
                const Stroke& stroke = strokes_[static_cast<std::size_t>(canvas * kStrokesPerCanvas + s)];
                // This runs for s = 0, 48, ..., 960, 21 times per canvas. s = 0, 96, ... choose
                // ALPHA and s = 48, 144, ... choose ADDITIVE, so the first stroke already replaces
                // the pass blend states.
                if (s % 48 == 0)
                    setBlendMode(s % 96 == 0 ? BlendMode::ALPHA : BlendMode::ADDITIVE);
                setTexture(brushes_[static_cast<std::size_t>(stroke.brush)].get(), 0);
                VertexBuffer& vb = *buffers_[static_cast<std::size_t>(buffer)];
                // Stroke n of the frame uses buffer n % 8. The counter carries across canvases and
                // restarts at 0 each frame.
                buffer = (buffer + 1) % kBuffers;
                // Only the stroke's own vertices are overwritten. The index list is fixed, so the
                // draw reads just the first quads * 4 vertices.
                std::memcpy(vb.vertexData(), stroke.vertices.data(), stroke.vertices.size() * kStride);
                vb.markVerticesDirty();
                // The arguments are triangles then vertices. For example, 10 quads give 20
                // triangles over 40 vertices, which is 60 indices.
                vb.draw(stroke.quads * 2, stroke.quads * 4);
            }
            shader_->endPass();
            shader_->end();
            (void)passes;
        }
        target_->endRender();
        // glFinish makes the timed frame include the GPU work, not just its submission.
        glFinish();
    }

    void rawFrame(float time)
    {
        // rawFrame sets every state it relies on, since standInFrame and its cache may have left
        // the context in any state.
        glBindFramebuffer(GL_FRAMEBUFFER, raw_.framebuffer);
        glViewport(0, 0, kTargetSize, kTargetSize);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE0);
        // The sampler object overrides the brushes' own filtering on unit 0, giving trilinear
        // sampling like the linear mip filter openStandIn sets.
        glBindSampler(0, raw_.sampler);
        int buffer = 0;
        for (int canvas = 0; canvas < kCanvases; ++canvas) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_COLOR, GL_SRC_ALPHA);
            glUseProgram(raw_.program);
            glUniformMatrix4fv(raw_.matrixLocation, 1, GL_FALSE, identity_.data());
            glUniform1f(raw_.timeLocation, time);
            // Both trackers reset per canvas, so each canvas binds its first brush. blend = -1
            // forces the s = 0 stroke to set alpha blending (code 1); code 3 selects additive.
            GLuint boundBrush = 0;
            int blend = -1;
            for (int s = 0; s < kStrokesPerCanvas; ++s) {
                const Stroke& stroke = strokes_[static_cast<std::size_t>(canvas * kStrokesPerCanvas + s)];
                if (s % 48 == 0) {
                    const int wanted = s % 96 == 0 ? 1 : 3;
                    if (wanted != blend) {
                        blend = wanted;
                        glEnable(GL_BLEND);
                        if (wanted == 1)
                            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                        else
                            glBlendFunc(GL_ONE, GL_ONE);
                    }
                }
                const GLuint brush = raw_.brushes[stroke.brush];
                if (brush != boundBrush) {
                    glBindTexture(GL_TEXTURE_2D, brush);
                    boundBrush = brush;
                }
                const RawBuffer& vb = raw_.buffers[buffer];
                // Staging in a CPU copy before glBufferSubData mirrors the memcpy into vertexData
                // followed by an upload on the other path.
                std::vector<PaintVertex>& cpu = raw_.cpu[static_cast<std::size_t>(buffer)];
                buffer = (buffer + 1) % kBuffers;
                std::memcpy(cpu.data(), stroke.vertices.data(), stroke.vertices.size() * kStride);
                glBindBuffer(GL_ARRAY_BUFFER, vb.vertices);
                // Only the stroke's bytes go up. For example, 10 quads are 40 * 44 = 1760 bytes.
                glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(stroke.vertices.size() * kStride), cpu.data());
                // The vertex array holds both the attribute layout and the index buffer, so
                // binding it is enough for glDrawElements.
                glBindVertexArray(vb.vertexArray);
                glDrawElements(GL_TRIANGLES, stroke.quads * 6, GL_UNSIGNED_SHORT, nullptr);
            }
        }
        glFinish();
    }

    // The stand-in caches GL state; after a raw frame it starts afresh.
    void afterRawFrame() { deviceImpl(getDevice())->backend()->resynchronize(); }

    std::uint64_t quadsPerFrame() const
    {
        std::uint64_t quads = 0;
        for (const Stroke& stroke : strokes_)
            quads += static_cast<std::uint64_t>(stroke.quads);
        return quads;
    }

private:
    // RawBuffer holds one of the eight rotating buffers with its own index buffer and vertex
    // array.
    struct RawBuffer {
        GLuint vertices = 0;
        GLuint indices = 0;
        GLuint vertexArray = 0;
    };

    // cpu holds one 50000-vertex staging array per buffer, filled in openRaw.
    struct Raw {
        GLuint program = 0;
        GLint matrixLocation = -1;
        GLint timeLocation = -1;
        GLuint brushes[kBrushes] = {};
        GLuint sampler = 0;
        GLuint target = 0;
        GLuint framebuffer = 0;
        RawBuffer buffers[kBuffers];
        std::vector<std::vector<PaintVertex>> cpu;
    };

    // The pattern 0,1,2,1,3,2 splits each quad into two triangles over the corner order (-1,-1),
    // (1,-1), (-1,1), (1,1), shifted by 4 per quad. For example, indices 6..11 are 4,5,6,5,7,6.
    // The highest index, 19999, fits a WORD.
    static std::vector<WORD> quadIndices()
    {
        std::vector<WORD> indices(kIndices);
        const WORD pattern[6] = {0, 1, 2, 1, 3, 2};
        for (int i = 0; i < kIndices; ++i)
            indices[static_cast<std::size_t>(i)] = static_cast<WORD>(pattern[i % 6] + 4 * (i / 6));
        return indices;
    }

    static std::vector<std::uint32_t> brushPixels(int brush)
    {
        std::vector<std::uint32_t> pixels(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // d is the distance from the texel grid's centre divided by 16. At (15,15), d ≈
                // 0.044 and alpha ≈ 243, falling to 0 from d = 1 outward.
                const float d = std::hypot(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f) / 16.0f;
                const auto a = static_cast<std::uint32_t>(std::fmax(0.0f, 1.0f - d) * 255.0f);
                // The colour bits shift right by 4 per brush, giving 0xFFFFFF, 0x0FFFFF and
                // 0x00FFFF, so the three brushes differ.
                pixels[static_cast<std::size_t>(y * 32 + x)] = a << 24 | 0x00FFFFFFu >> (brush * 4);
            }
        return pixels;
    }

    void openStandIn()
    {
        D3DXMatrixIdentity(&identity_);
        // DxShader::load takes a path, so the text goes to a file that is removed once loaded.
        const std::string path = "/tmp/tavlin_bench_paint.fx";
        if (std::FILE* file = std::fopen(path.c_str(), "w")) {
            std::fputs(kEffect, file);
            std::fclose(file);
        }
        shader_ = std::make_unique<DxShader>();
        shader_->load(path.c_str());
        std::remove(path.c_str());
        target_ = std::make_unique<RenderTarget>(kTargetSize, kTargetSize, 1);
        const std::vector<WORD> indices = quadIndices();
        for (int b = 0; b < kBuffers; ++b) {
            auto vb = std::make_unique<VertexBuffer>();
            // All eight buffers receive the same fixed index list once. Only vertices change per
            // stroke.
            vb->init(kBufferVertices, VertexFormat::POSITION_NORMAL_DIFFUSE_TEX2, PrimitiveKind::TRIANGLE_LIST, kStride);
            vb->createIndices(kIndices);
            for (int i = 0; i < kIndices; ++i)
                vb->setIndex(i, indices[static_cast<std::size_t>(i)]);
            vb->uploadAll();
            buffers_.push_back(std::move(vb));
        }
        for (int brush = 0; brush < kBrushes; ++brush) {
            IDirect3DTexture9* texture = nullptr;
            // A level count of 0 asks Direct3D 9 for the full mip chain, which
            // GenerateMipSubLevels then fills from level 0.
            getDevice()->CreateTexture(32, 32, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
            D3DLOCKED_RECT locked;
            texture->LockRect(0, &locked, nullptr, 0);
            const std::vector<std::uint32_t> pixels = brushPixels(brush);
            std::memcpy(locked.pBits, pixels.data(), pixels.size() * 4);
            texture->UnlockRect(0);
            texture->GenerateMipSubLevels();
            auto wrapper = std::make_unique<VornTexture>();
            wrapper->setTexture(texture);
            brushes_.push_back(std::move(wrapper));
        }
        IDirect3DDevice9* device = getDevice();
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    }

    void openRaw()
    {
        std::string log;
        raw_.program = linkProgram(kRawVertex, kRawFragment, log);
        glUseProgram(raw_.program);
        glUniform1i(glGetUniformLocation(raw_.program, "Brush"), 0);
        raw_.matrixLocation = glGetUniformLocation(raw_.program, "g_mWorldViewProjection");
        raw_.timeLocation = glGetUniformLocation(raw_.program, "g_time");
        glGenSamplers(1, &raw_.sampler);
        glSamplerParameteri(raw_.sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(raw_.sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glActiveTexture(GL_TEXTURE0);
        for (int brush = 0; brush < kBrushes; ++brush) {
            glGenTextures(1, &raw_.brushes[brush]);
            glBindTexture(GL_TEXTURE_2D, raw_.brushes[brush]);
            const std::vector<std::uint32_t> pixels = brushPixels(brush);
            // GL_BGRA with unsigned bytes reads the little-endian A8R8G8B8 words in the same
            // channel order as the Direct3D textures.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        glGenTextures(1, &raw_.target);
        glBindTexture(GL_TEXTURE_2D, raw_.target);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTargetSize, kTargetSize, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &raw_.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, raw_.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, raw_.target, 0);
        const std::vector<WORD> indices = quadIndices();
        raw_.cpu.assign(kBuffers, std::vector<PaintVertex>(kBufferVertices));
        for (RawBuffer& b : raw_.buffers) {
            glGenVertexArrays(1, &b.vertexArray);
            // The vertex array is bound before the index buffer, so the index binding is recorded
            // in it.
            glBindVertexArray(b.vertexArray);
            glGenBuffers(1, &b.vertices);
            glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
            // Storage is allocated empty and refilled per stroke with glBufferSubData.
            glBufferData(GL_ARRAY_BUFFER, kBufferVertices * kStride, nullptr, GL_DYNAMIC_DRAW);
            glGenBuffers(1, &b.indices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, kIndices * 2, indices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(12));
            glEnableVertexAttribArray(2);
            // Size GL_BGRA reads the packed colour in Direct3D's diffuse byte order, normalized to
            // 0..1.
            glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, kStride, reinterpret_cast<void*>(24));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(28));
            glEnableVertexAttribArray(4);
            glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(36));
        }
        // These unbinds leave neutral bindings. The index buffer stays attached to its vertex
        // array.
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glUseProgram(0);
    }

    void closeRaw()
    {
        // Deletes exactly the objects openRaw created.
        glDeleteProgram(raw_.program);
        glDeleteTextures(kBrushes, raw_.brushes);
        glDeleteSamplers(1, &raw_.sampler);
        glDeleteFramebuffers(1, &raw_.framebuffer);
        glDeleteTextures(1, &raw_.target);
        for (RawBuffer& b : raw_.buffers) {
            glDeleteVertexArrays(1, &b.vertexArray);
            glDeleteBuffers(1, &b.vertices);
            glDeleteBuffers(1, &b.indices);
        }
    }

    WindowRecord window_;
    std::vector<Stroke> strokes_;
    D3DXMATRIX identity_;
    std::unique_ptr<DxShader> shader_;
    std::unique_ptr<RenderTarget> target_;
    std::vector<std::unique_ptr<VertexBuffer>> buffers_;
    std::vector<std::unique_ptr<VornTexture>> brushes_;
    Raw raw_;
};

// Set in main after open succeeds and before any benchmark runs.
Scene* g_scene = nullptr;

void StandIn(benchmark::State& state)
{
    // time advances 0.01 per frame, so g_time changes every frame.
    float time = 0.0f;
    for (auto _ : state)
        g_scene->standInFrame(time += 0.01f);
    state.counters["draws"] = kCanvases * kStrokesPerCanvas;
    state.counters["quads"] = static_cast<double>(g_scene->quadsPerFrame());
}

void RawOpenGl(benchmark::State& state)
{
    float time = 0.0f;
    for (auto _ : state)
        g_scene->rawFrame(time += 0.01f);
    state.counters["draws"] = kCanvases * kStrokesPerCanvas;
    // Resynchronizes the cache so a following benchmark that runs standInFrame starts consistent.
    g_scene->afterRawFrame();
}

// Alternating frames of both kinds; the ratio of their total times.
void Ratio(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration raw{};
    Clock::duration standIn{};
    float time = 0.0f;
    for (auto _ : state) {
        const auto a = Clock::now();
        g_scene->rawFrame(time += 0.01f);
        const auto b = Clock::now();
        // The resynchronization between b and c is counted in neither total.
        g_scene->afterRawFrame();
        const auto c = Clock::now();
        // Both frames of an iteration get the same time value.
        g_scene->standInFrame(time);
        const auto d = Clock::now();
        raw += b - a;
        standIn += d - c;
    }
    // Dividing by the iteration count gives mean milliseconds per frame for each kind, and ratio
    // is their quotient.
    const double rawMs = std::chrono::duration<double, std::milli>(raw).count() / static_cast<double>(state.iterations());
    const double standInMs =
        std::chrono::duration<double, std::milli>(standIn).count() / static_cast<double>(state.iterations());
    state.counters["raw_ms"] = rawMs;
    state.counters["standin_ms"] = standInMs;
    state.counters["ratio"] = standInMs / rawMs;
}

BENCHMARK(StandIn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RawOpenGl)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Ratio runs two frames per iteration, so it gets a longer minimum time.
BENCHMARK(Ratio)->Unit(benchmark::kMillisecond)->MinTime(6.0);

} // namespace

int main(int argc, char** argv)
{
    // Initialize runs first so the benchmark flags are removed from argv.
    benchmark::Initialize(&argc, argv);
    Scene scene;
    if (!scene.open()) {
        std::fprintf(stderr, "draw_stream: no OpenGL 3.3 device\n");
        return 1;
    }
    g_scene = &scene;
    // Three warm-up pairs touch the shaders, textures and buffers before any timing.
    for (int warm = 0; warm < 3; ++warm) {
        scene.rawFrame(0.0f);
        scene.afterRawFrame();
        scene.standInFrame(0.0f);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The scene closes only after benchmark::Shutdown, once no benchmark can draw.
    scene.close();
    return 0;
}
