/*
 * Implements GlBackend on an OpenGL 3.3 core context made through SDL, with libepoxy for entry
 * points, turning Direct3D 9 device state into GL calls. Resource methods create and update
 * textures, surfaces, buffers, samplers and programs. Draws and clears first run applyState or
 * applyTarget, which read the DeviceState dirty bits and push only changed groups through the
 * GlStateCache. Framebuffers are made lazily per colour and depth surface pair and kept until
 * forgetSurface. init must succeed before other calls, and attach supplies the state that
 * markDirty and resynchronize update.
 */
#include "platform/gl_backend.h"

#include "platform/d3d9_state_table.h"
#include "platform/gl_programs.h"
#include "platform/gl_state_cache.h"
#include "platform/window_image_presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

GlBackend::~GlBackend() = default;

namespace {

// Unknown primitive types draw as triangles.
GLenum primitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// `asDestination`: BOTHSRCALPHA and BOTHINVSRCALPHA stand for the
// destination half of their pair (see docs/effect-format.md).
GLenum blendFactor(DWORD factor, bool asDestination)
{
    // Values outside the table fall back to ONE for the source and ZERO for the destination, which
    // overwrites the target when both are unknown.
    switch (factor) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BOTHSRCALPHA: return asDestination ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    case D3DBLEND_BOTHINVSRCALPHA: return asDestination ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return asDestination ? GL_ZERO : GL_ONE;
}

// A source factor BOTH* sets both factors.
void blendPair(DWORD source, DWORD destination, GLenum& glSource, GLenum& glDestination)
{
    // With a BOTH* source the destination argument is ignored: SRCBLEND = BOTHSRCALPHA with
    // DESTBLEND = ONE still gives SRC_ALPHA and ONE_MINUS_SRC_ALPHA.
    if (source == D3DBLEND_BOTHSRCALPHA) {
        glSource = GL_SRC_ALPHA;
        glDestination = GL_ONE_MINUS_SRC_ALPHA;
    } else if (source == D3DBLEND_BOTHINVSRCALPHA) {
        glSource = GL_ONE_MINUS_SRC_ALPHA;
        glDestination = GL_SRC_ALPHA;
    } else {
        glSource = blendFactor(source, false);
        glDestination = blendFactor(destination, true);
    }
}

GLenum blendEquation(DWORD op)
{
    // Unknown operations, and ADD itself, fall to GL_FUNC_ADD.
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum compareFunction(DWORD function)
{
    // Anything unlisted, ALWAYS included, maps to GL_ALWAYS.
    switch (function) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum stencilOperation(DWORD op)
{
    // The saturating D3D operations map to GL's clamping INCR and DECR, the plain D3D INCR and
    // DECR to GL's wrapping ones, and anything else keeps the value.
    switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLenum addressMode(DWORD mode)
{
    // MIRRORONCE gets the same mirrored repeat as MIRROR; WRAP and unknown modes repeat.
    switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

// Reinterprets a float state stored as raw bits, the reverse of the memcpy in the effect parser's
// stateValue.
float floatOf(DWORD bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// D3DCOLOR packs alpha, red, green and blue from the high byte down; e.g. 0x80FF0000 gives red 1,
// green 0, blue 0 and alpha 128/255, about 0.502.
void colorToFloats(D3DCOLOR color, float out[4])
{
    out[0] = static_cast<float>((color >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((color >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(color & 0xFF) / 255.0f;
    out[3] = static_cast<float>((color >> 24) & 0xFF) / 255.0f;
}

void applySamplerStates(GLuint sampler, const DWORD* states)
{
    // POINT and NONE both mean nearest filtering. The mip filter then picks the GL variant: POINT
    // mips give *_MIPMAP_NEAREST, LINEAR or ANISOTROPIC give *_MIPMAP_LINEAR, and any other value,
    // such as NONE, leaves mipmapping off.
    const bool pointMin = states[D3DSAMP_MINFILTER] == D3DTEXF_POINT || states[D3DSAMP_MINFILTER] == D3DTEXF_NONE;
    GLenum minFilter = pointMin ? GL_NEAREST : GL_LINEAR;
    if (states[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
        minFilter = pointMin ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    else if (states[D3DSAMP_MIPFILTER] == D3DTEXF_LINEAR || states[D3DSAMP_MIPFILTER] == D3DTEXF_ANISOTROPIC)
        minFilter = pointMin ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    const bool pointMag = states[D3DSAMP_MAGFILTER] == D3DTEXF_POINT || states[D3DSAMP_MAGFILTER] == D3DTEXF_NONE;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, pointMag ? GL_NEAREST : GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(addressMode(states[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(addressMode(states[D3DSAMP_ADDRESSV])));
    float border[4];
    colorToFloats(states[D3DSAMP_BORDERCOLOR], border);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    // The LOD bias is a float state kept as bits; MAXMIPLEVEL becomes the minimum LOD, so a value
    // of 2 keeps sampling away from levels 0 and 1.
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, floatOf(states[D3DSAMP_MIPMAPLODBIAS]));
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(states[D3DSAMP_MAXMIPLEVEL]));
}

// One vertex attribute in the form glVertexAttribPointer takes; offset is in bytes from the start
// of a vertex.
struct FvfElement {
    GLuint attribute;
    GLint size;
    GLenum type;
    GLboolean normalized;
    int offset;
};

// The attributes of a flexible vertex format; returns their count.
int fvfElements(DWORD fvf, FvfElement out[5])
{
    int count = 0;
    int offset = 0;
    // Only untransformed XYZ positions become an attribute; XYZRHW and the blended forms just move
    // the offset past their floats, e.g. XYZB2 skips 20 bytes, three position floats and two
    // weights.
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: out[count++] = {kAttributePosition, 3, GL_FLOAT, GL_FALSE, 0}; offset = 12; break;
    case D3DFVF_XYZRHW: offset = 16; break;
    case D3DFVF_XYZB1: offset = 16; break;
    case D3DFVF_XYZB2: offset = 20; break;
    case D3DFVF_XYZB3: offset = 24; break;
    case D3DFVF_XYZB4: offset = 28; break;
    case D3DFVF_XYZB5: offset = 32; break;
    default: break;
    }
    if (fvf & D3DFVF_NORMAL) {
        out[count++] = {kAttributeNormal, 3, GL_FLOAT, GL_FALSE, offset};
        offset += 12;
    }
    // Point size and specular take no attribute, but their bytes still count toward later offsets.
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        // GL_BGRA as the size reads the four bytes of a D3DCOLOR as normalised unsigned bytes in
        // BGRA order, so the shader sees red, green, blue, alpha.
        out[count++] = {kAttributeDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset};
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
        offset += 4;
    // Each texture set's float count comes from two bits at 16 + 2 * set, mapped 0 to 2, 1 to 3, 2
    // to 4 and 3 to 1 floats. Only sets 0 and 1 get attributes, which with position, normal and
    // diffuse keeps count at most 5; e.g. XYZ | DIFFUSE with one 2-float set puts position at 0,
    // diffuse at 12 and coordinates at 16, a 24-byte vertex.
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (DWORD set = 0; set < sets; ++set) {
        static constexpr GLint kFloats[4] = {2, 3, 4, 1};
        const GLint floats = kFloats[(fvf >> (16 + set * 2)) & 3];
        if (set < 2)
            out[count++] = {set == 0 ? kAttributeTexCoord0 : kAttributeTexCoord1, floats, GL_FLOAT, GL_FALSE, offset};
        offset += floats * 4;
    }
    return count;
}

class OpenGlBackend;
// The backend the window image presenter draws through; set at the end of a successful init and
// cleared by that backend's destructor.
OpenGlBackend* g_imageBackend = nullptr;

void presentImageInWindow(HWND, const std::uint32_t* pixels, int width, int height);

#ifndef NDEBUG
// Debug builds drain every pending GL error and log each place and code pair once, keyed by both;
// release builds compile the checks away.
void checkGlErrors(const char* where)
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        char key[64];
        std::snprintf(key, sizeof key, "glerror:%s:%x", where, error);
        gfxLogOnce(key, "OpenGL error 0x%X in %s\n", error, where);
    }
}
#else
inline void checkGlErrors(const char*) {}
#endif

class OpenGlBackend final : public GlBackend {
public:
    bool init(SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters, std::string& reason)
    {
        window_ = window;
        // Asks for a 3.3 core, double-buffered context; each failure below returns false with
        // reason set and leaves cleanup to the destructor.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        context_ = SDL_GL_CreateContext(window);
        if (!context_) {
            reason = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
            return false;
        }
        if (SDL_GL_MakeCurrent(window, context_) != 0) {
            reason = std::string("cannot use the OpenGL context: ") + SDL_GetError();
            return false;
        }
        // libepoxy reports the version as major * 10 + minor, so 3.3 is 33 and 4.5 is 45.
        const int version = epoxy_gl_version();
        if (version < 33) {
            reason = "OpenGL " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                     " context (3.3 core is needed)";
            return false;
        }
        // Clip control is used with GL 4.5 or the ARB extension, unless the environment variable
        // is set to a non-empty value not starting with '0'.
        const char* noClipControl = std::getenv("TAVLIN_GL_NO_CLIP_CONTROL");
        clipControl_ = (version >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control")) &&
                       !(noClipControl && *noClipControl && *noClipControl != '0');
        // An upper-left origin with a 0 to 1 depth range matches Direct3D's clip space, so vertex
        // shaders need no y flip or depth remap; without it needsClipFixup reports true.
        if (clipControl_)
            glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        // Row 0 of every surface is its top row, so the rasteriser sees y
        // growing downwards; the winding that looks clockwise on screen is
        // then GL's clockwise under clip control (which reverses the facing
        // sign for its upper-left origin) and GL's counter-clockwise when
        // the vertex shaders flip y themselves.
        screenClockwise_ = clipControl_ ? GL_CW : GL_CCW;
        // Only D3DPRESENT_INTERVAL_ONE turns vsync on; every other interval presents without
        // waiting.
        SDL_GL_SetSwapInterval(parameters.PresentationInterval == D3DPRESENT_INTERVAL_ONE ? 1 : 0);
        if (!parameters.Windowed)
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        // Read once here for textureSizeSupported.
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);

        // A 1x1 opaque white texture stands in wherever a stage or effect texture is null, so a
        // colour multiplied by it stays the same.
        const std::uint32_t white = 0xFFFFFFFFu;
        glGenTextures(1, &whiteTexture_);
        cache_.bindTexture(GlStateCache::kScratchUnit, whiteTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // One sampler object per texture stage, reprogrammed in applyState from that stage's
        // sampler states.
        glGenSamplers(static_cast<GLsizei>(kMaxTextureStages), stageSamplers_);
        glGenBuffers(1, &userVertices_.buffer);
        // With no diffuse array enabled GL uses this constant attribute, so vertices without a
        // colour draw white.
        glVertexAttrib4f(kAttributeDiffuse, 1.0f, 1.0f, 1.0f, 1.0f);

        std::string log;
        // Empty sources make createProgram use the built-in fixed-function shaders; this program
        // is used whenever the device has no effect program.
        fixedFunction_ = createProgram("", "", log);
        if (!fixedFunction_) {
            reason = "the fixed-function shaders do not compile: " + log;
            return false;
        }
        setWindowImagePresenter(&presentImageInWindow);
        g_imageBackend = this;
        checkGlErrors("device creation");
        return true;
    }

    ~OpenGlBackend() override
    {
        // Unregisters only if this backend is the registered one.
        if (g_imageBackend == this) {
            g_imageBackend = nullptr;
            setWindowImagePresenter(nullptr);
        }
        // Without a context nothing GL was made; otherwise the context is made current first,
        // since GL names are deleted in whatever context is current.
        if (!context_)
            return;
        SDL_GL_MakeCurrent(window_, context_);
        for (const auto& entry : framebuffers_)
            glDeleteFramebuffers(1, &entry.second);
        fixedFunction_.reset();
        glDeleteSamplers(static_cast<GLsizei>(kMaxTextureStages), stageSamplers_);
        if (whiteTexture_)
            glDeleteTextures(1, &whiteTexture_);
        if (imageTexture_)
            glDeleteTextures(1, &imageTexture_);
        if (imageFramebuffer_)
            glDeleteFramebuffers(1, &imageFramebuffer_);
        if (userVertices_.vertexArray) {
            glDeleteVertexArrays(1, &userVertices_.vertexArray);
            userVertices_.vertexArray = 0;
        }
        if (userVertices_.buffer) {
            glDeleteBuffers(1, &userVertices_.buffer);
            userVertices_.buffer = 0;
        }
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
    }

    void attach(DeviceState* state) override { state_ = state; }

    // Both sides are checked against GL_MAX_TEXTURE_SIZE as read in init.
    bool textureSizeSupported(UINT width, UINT height) const override
    {
        return width <= static_cast<UINT>(maxTextureSize_) && height <= static_cast<UINT>(maxTextureSize_);
    }

    std::unique_ptr<GlTextureObject> createTexture(UINT width, UINT height, UINT levels, bool opaqueAlpha) override
    {
        auto texture = std::make_unique<GlTextureObject>();
        texture->width = static_cast<GLsizei>(width);
        texture->height = static_cast<GLsizei>(height);
        texture->levels = static_cast<GLint>(levels);
        glGenTextures(1, &texture->texture);
        // Bound on the scratch unit, so the units used by draws keep their bindings in the cache.
        cache_.bindTexture(GlStateCache::kScratchUnit, texture->texture);
        // Each level is allocated empty at halved sizes floored at 1: 100x40 with three levels
        // gives 100x40, 50x20 and 25x10. MAX_LEVEL is then levels - 1, so the texture is complete
        // without any further levels.
        for (UINT level = 0; level < levels; ++level)
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8,
                         static_cast<GLsizei>(std::max(1u, width >> level)),
                         static_cast<GLsizei>(std::max(1u, height >> level)), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels) - 1);
        // Formats without alpha read alpha as 1 through the swizzle, whatever bytes were uploaded.
        if (opaqueAlpha)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        checkGlErrors("CreateTexture");
        return texture;
    }

    std::unique_ptr<GlSurfaceObject> createSurface(UINT width, UINT height, bool depth) override
    {
        auto surface = std::make_unique<GlSurfaceObject>();
        // Depth surfaces are 24-bit depth, 8-bit stencil renderbuffers used only as attachments;
        // colour surfaces are single-level textures, so they can serve both as render targets and
        // as blit sources.
        if (depth) {
            glGenRenderbuffers(1, &surface->renderbuffer);
            glBindRenderbuffer(GL_RENDERBUFFER, surface->renderbuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width),
                                  static_cast<GLsizei>(height));
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
        } else {
            glGenTextures(1, &surface->texture);
            cache_.bindTexture(GlStateCache::kScratchUnit, surface->texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                         GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            // Every colour surface reads alpha as 1 when sampled, whatever its format.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        }
        checkGlErrors("CreateSurface");
        return surface;
    }

    std::unique_ptr<GlBufferObject> createBuffer(UINT length, bool indices) override
    {
        auto buffer = std::make_unique<GlBufferObject>();
        buffer->size = static_cast<GLsizeiptr>(length);
        buffer->indices = indices;
        glGenBuffers(1, &buffer->buffer);
        // Index buffers are also created through the array target; the indices flag is stored, and
        // bindLayout later attaches the buffer as the element array.
        cache_.bindArrayBuffer(buffer->buffer);
        glBufferData(GL_ARRAY_BUFFER, buffer->size, nullptr, GL_DYNAMIC_DRAW);
        checkGlErrors("CreateBuffer");
        return buffer;
    }

    // Drops only the cache's record of the texture name; the GL object is not deleted here.
    void forgetTexture(GlTextureObject& texture) override { cache_.forgetTexture(texture.texture); }

    void forgetSurface(D3D9Surface* surface) override
    {
        // Every cached framebuffer that uses the surface as colour or depth is deleted, and the
        // current target is cleared if it was one of them.
        for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
            if (it->first.first == surface || it->first.second == surface) {
                cache_.forgetFramebuffer(it->second);
                glDeleteFramebuffers(1, &it->second);
                if (targetFramebuffer_ == it->second)
                    targetFramebuffer_ = 0;
                it = framebuffers_.erase(it);
            } else {
                ++it;
            }
        }
        // A surface with its own texture also has that texture dropped from the cache.
        if (GlSurfaceObject* storage = surface->glSurface(); storage && storage->texture)
            cache_.forgetTexture(storage->texture);
    }

    void forgetBuffer(GlBufferObject& buffer) override
    {
        cache_.forgetBuffer(buffer.buffer);
        if (buffer.vertexArray)
            cache_.forgetVertexArray(buffer.vertexArray);
    }

    void writeBuffer(GlBufferObject& buffer, UINT offset, UINT size, const void* data, bool discard) override
    {
        cache_.bindArrayBuffer(buffer.buffer);
        // A whole-buffer write with discard reallocates the storage through glBufferData, so the
        // driver need not wait on draws still reading the old contents; any other write updates in
        // place.
        if (discard && offset == 0 && static_cast<GLsizeiptr>(size) == buffer.size)
            glBufferData(GL_ARRAY_BUFFER, buffer.size, data, GL_DYNAMIC_DRAW);
        else
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
    }

    void writeSurface(D3D9Surface& surface, const RECT& rect, const void* pixels, UINT pitch) override
    {
        const Image image = imageOf(surface);
        cache_.bindTexture(GlStateCache::kScratchUnit, image.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Source rows are pitch bytes apart, so the row length is pitch / 4 pixels, and start
        // points at the rect's first pixel within the full image: left 8, top 2 and pitch 1024
        // give byte 2 * 1024 + 8 * 4 = 2080.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / 4));
        const auto* start = static_cast<const BYTE*>(pixels) + std::size_t(rect.top) * pitch + std::size_t(rect.left) * 4;
        glTexSubImage2D(GL_TEXTURE_2D, image.level, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, GL_BGRA, GL_UNSIGNED_BYTE, start);
        // Row length is global unpack state and is reset so later uploads read tightly packed
        // rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        checkGlErrors("texture upload");
    }

    void readSurface(D3D9Surface& surface, void* pixels) override
    {
        const Image image = imageOf(surface);
        cache_.bindTexture(GlStateCache::kScratchUnit, image.texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // The whole level is read as tightly packed BGRA, so pixels must hold width * height * 4
        // bytes.
        glGetTexImage(GL_TEXTURE_2D, image.level, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        // The alpha swizzle applies only to sampling, not to read-back, so for X8R8G8B8 images the
        // alpha bytes are set to 0xFF here.
        if (image.opaque) {
            auto* bytes = static_cast<BYTE*>(pixels);
            for (std::size_t i = 3, n = std::size_t{surface.width()} * surface.height() * 4; i < n; i += 4)
                bytes[i] = 0xFF;
        }
        checkGlErrors("texture read-back");
    }

    void generateMips(D3D9Texture& texture) override
    {
        cache_.bindTexture(GlStateCache::kScratchUnit, texture.glTexture()->texture);
        // Levels above 0 are rebuilt from level 0.
        glGenerateMipmap(GL_TEXTURE_2D);
    }

    void drawArrays(DeviceState& state, D3DPRIMITIVETYPE type, UINT startVertex, UINT vertexCount) override
    {
        // State is applied before the layout so the framebuffer, program and textures are in
        // place; this layout binds no index buffer.
        applyState(state);
        bindLayout(*state.stream->glBuffer(), state.fvf, state.streamStride, state.streamOffset, 0);
        glDrawArrays(primitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount));
        checkGlErrors("DrawPrimitive");
    }

    void drawElements(DeviceState& state, D3DPRIMITIVETYPE type, INT baseVertex, UINT startIndex,
                      UINT indexCount) override
    {
        applyState(state);
        D3D9IndexBuffer& indices = *state.indices;
        bindLayout(*state.stream->glBuffer(), state.fvf, state.streamStride, state.streamOffset,
                   indices.glBuffer()->buffer);
        // The index offset is in bytes: start index 6 with 2-byte indices begins at byte 12.
        // baseVertex is added to every index read.
        const std::uintptr_t offset = std::uintptr_t{startIndex} * indices.indexSize();
        glDrawElementsBaseVertex(primitiveMode(type), static_cast<GLsizei>(indexCount),
                                 indices.indexSize() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                 reinterpret_cast<const void*>(offset), baseVertex);
        checkGlErrors("DrawIndexedPrimitive");
    }

    void drawUserVertices(DeviceState& state, D3DPRIMITIVETYPE type, UINT vertexCount, const void* vertices,
                          UINT stride) override
    {
        applyState(state);
        // Client vertices are copied into one shared stream buffer on each call, sized vertexCount
        // * stride bytes and laid out from offset 0.
        cache_.bindArrayBuffer(userVertices_.buffer);
        userVertices_.size = static_cast<GLsizeiptr>(vertexCount) * stride;
        glBufferData(GL_ARRAY_BUFFER, userVertices_.size, vertices, GL_STREAM_DRAW);
        bindLayout(userVertices_, state.fvf, stride, 0, 0);
        glDrawArrays(primitiveMode(type), 0, static_cast<GLsizei>(vertexCount));
        checkGlErrors("DrawPrimitiveUP");
    }

    void clear(DeviceState& state, DWORD rectCount, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
               DWORD stencil) override
    {
        // Only the target and viewport are applied, since the other draw state does not take part
        // in glClear.
        applyTarget(state);
        GLbitfield bits = 0;
        if (flags & D3DCLEAR_TARGET) {
            float rgba[4];
            colorToFloats(color, rgba);
            // Clears obey the write masks, so each requested buffer's mask is opened first.
            cache_.setColorMask(true, true, true, true);
            glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        // Depth and stencil are cleared only when the framebuffer has a depth attachment.
        if ((flags & D3DCLEAR_ZBUFFER) && targetHasDepth_) {
            cache_.setDepthMask(true);
            glClearDepth(z);
            bits |= GL_DEPTH_BUFFER_BIT;
        }
        if ((flags & D3DCLEAR_STENCIL) && targetHasDepth_) {
            cache_.setStencilMask(0xFFFFFFFFu);
            glClearStencil(static_cast<GLint>(stencil));
            bits |= GL_STENCIL_BUFFER_BIT;
        }
        // The clear changes scissor, masks and depth and stencil writes outside the device state,
        // so those groups are marked for the next draw to restore.
        state.dirty |= DirtyBits::Scissor | DirtyBits::ColorMask | DirtyBits::Depth | DirtyBits::Stencil;
        if (!bits)
            return;
        // Clearing is held to the viewport through the scissor box. With rects, each is cut to the
        // viewport and empty results are skipped: a 0,0,640,480 viewport and a rect from 600,400
        // to 700,500 clear from 600,400 with size 40 by 80.
        const D3DVIEWPORT9& v = state.viewport;
        const LONG left = static_cast<LONG>(v.X);
        const LONG top = static_cast<LONG>(v.Y);
        const LONG right = static_cast<LONG>(v.X + v.Width);
        const LONG bottom = static_cast<LONG>(v.Y + v.Height);
        cache_.setScissorTest(true);
        if (rectCount == 0 || !rects) {
            cache_.setScissor(left, top, right - left, bottom - top);
            glClear(bits);
        } else {
            for (DWORD i = 0; i < rectCount; ++i) {
                const LONG x1 = std::max(left, rects[i].x1);
                const LONG y1 = std::max(top, rects[i].y1);
                const LONG x2 = std::min(right, rects[i].x2);
                const LONG y2 = std::min(bottom, rects[i].y2);
                if (x1 >= x2 || y1 >= y2)
                    continue;
                cache_.setScissor(x1, y1, x2 - x1, y2 - y1);
                glClear(bits);
            }
        }
        checkGlErrors("Clear");
    }

    void stretchRect(D3D9Surface& source, const RECT& sourceRect, D3D9Surface& dest, const RECT& destRect,
                     bool point) override
    {
        // Each surface gets a colour-only framebuffer, bound through the cache so its record stays
        // in step.
        cache_.bindReadFramebuffer(framebufferFor(&source, nullptr));
        cache_.bindDrawFramebuffer(framebufferFor(&dest, nullptr));
        // Blits obey the scissor test, so it is turned off and marked dirty for the next draw.
        cache_.setScissorTest(false);
        markDirty(DirtyBits::Scissor);
        glBlitFramebuffer(sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom, destRect.left,
                          destRect.top, destRect.right, destRect.bottom, GL_COLOR_BUFFER_BIT,
                          point ? GL_NEAREST : GL_LINEAR);
        checkGlErrors("StretchRect");
    }

    void present(D3D9Surface& backBuffer) override
    {
        // The back buffer is read from its colour-only framebuffer, scaled into the window and
        // then swapped.
        cache_.bindReadFramebuffer(framebufferFor(&backBuffer, nullptr));
        blitToWindow(static_cast<int>(backBuffer.width()), static_cast<int>(backBuffer.height()));
        SDL_GL_SwapWindow(window_);
        checkGlErrors("Present");
    }

    // True when the shaders must do the y flip and depth remap themselves, which clip control
    // would otherwise cover.
    bool needsClipFixup() const override { return !clipControl_; }

    std::unique_ptr<GlProgram> createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                             std::string& log) override
    {
        // An empty source selects the built-in fixed-function stage, whose vertex part is built
        // with the fixup only when clip control is off. A failed link returns null with log
        // filled.
        const GLuint id = linkProgram(vertexSource.empty() ? fixedFunctionVertexSource(!clipControl_) : vertexSource,
                                      fragmentSource.empty() ? fixedFunctionFragmentSource() : fragmentSource, log);
        if (!id)
            return nullptr;
        auto program = std::make_unique<GlProgram>();
        program->program = id;
        bindFixedFunctionUniforms(*program);
        return program;
    }

    void forgetProgram(GlProgram& program) override { cache_.forgetProgram(program.program); }

    GLint uniformLocation(const GlProgram& program, const char* name) override
    {
        return glGetUniformLocation(program.program, name);
    }

    void setUniform(const GlProgram& program, GLint location, FxType type, const float* values) override
    {
        // glUniform acts on the current program, so the program is made current first.
        cache_.useProgram(program.program);
        switch (type) {
        case FxType::Float: glUniform1f(location, values[0]); break;
        case FxType::Int:
        // Int and bool values arrive as floats and are truncated toward zero.
        case FxType::Bool: glUniform1i(location, static_cast<GLint>(values[0])); break;
        case FxType::Vec2: glUniform2fv(location, 1, values); break;
        case FxType::Vec3: glUniform3fv(location, 1, values); break;
        case FxType::Vec4: glUniform4fv(location, 1, values); break;
        // Sixteen floats taken column by column, untransposed.
        case FxType::Mat4: glUniformMatrix4fv(location, 1, GL_FALSE, values); break;
        // Sampler units are set through setSamplerUnit instead.
        case FxType::Sampler: break;
        }
    }

    void setSamplerUnit(const GlProgram& program, GLint location, int unit) override
    {
        cache_.useProgram(program.program);
        glUniform1i(location, unit);
    }

    std::unique_ptr<GlSamplerObject> createSampler(const DWORD states[D3DSAMP_COUNT_]) override
    {
        auto sampler = std::make_unique<GlSamplerObject>();
        glGenSamplers(1, &sampler->sampler);
        applySamplerStates(sampler->sampler, states);
        return sampler;
    }

    void forgetSampler(GlSamplerObject& sampler) override { cache_.forgetSampler(sampler.sampler); }

    void bindEffectTexture(int unit, D3D9Texture* texture, const GlSamplerObject& sampler) override
    {
        // A null texture binds the white texture, as for stages.
        cache_.bindTexture(unit, texture ? texture->glTexture()->texture : whiteTexture_);
        cache_.bindSampler(unit, sampler.sampler);
    }

    void presentImage(const std::uint32_t* pixels, int width, int height) override
    {
        // One texture and one framebuffer are kept for window images and refilled on each call,
        // with the texture reallocated at the given size.
        if (!imageTexture_)
            glGenTextures(1, &imageTexture_);
        cache_.bindTexture(GlStateCache::kScratchUnit, imageTexture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        if (!imageFramebuffer_)
            glGenFramebuffers(1, &imageFramebuffer_);
        cache_.bindReadFramebuffer(imageFramebuffer_);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, imageTexture_, 0);
        blitToWindow(width, height);
        SDL_GL_SwapWindow(window_);
        checkGlErrors("window image");
    }

    std::string verifyState() override { return cache_.verify(); }

    // Puts GL back to defaults through the cache and marks every state group, texture and sampler
    // dirty so the next draw reapplies all of them; with no attached state only GL is reset.
    void resynchronize() override
    {
        cache_.resetGlToDefaults();
        if (state_) {
            state_->dirty = DirtyBits::All;
            state_->dirtyTextures = 0xFFFFFFFFu;
            state_->dirtySamplers = 0xFFFFFFFFu;
        }
    }

private:
    // Where a surface's pixels live: texture name, mip level, and whether alpha must read as
    // opaque.
    struct Image {
        GLuint texture;
        GLint level;
        bool opaque;
    };

    static Image imageOf(const D3D9Surface& surface)
    {
        // A surface of a texture maps to that texture at the surface's level; a standalone surface
        // maps to its own level-0 texture.
        if (D3D9Texture* owner = surface.owner())
            return {owner->glTexture()->texture, static_cast<GLint>(surface.level()), owner->format() == D3DFMT_X8R8G8B8};
        return {surface.glSurface()->texture, 0, surface.format() == D3DFMT_X8R8G8B8};
    }

    void markDirty(std::uint32_t bits)
    {
        // Before attach, nothing is recorded.
        if (state_)
            state_->dirty |= bits;
    }

    GLuint framebufferFor(const D3D9Surface* colour, const D3D9Surface* depth)
    {
        // Framebuffers are cached per colour and depth surface pair. A new one is left bound as
        // the draw framebuffer, so callers bind what they need afterwards; an incomplete one is
        // logged once and still cached and returned.
        const auto key = std::make_pair(colour, depth);
        if (const auto found = framebuffers_.find(key); found != framebuffers_.end())
            return found->second;
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        cache_.bindDrawFramebuffer(framebuffer);
        const Image image = imageOf(*colour);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image.texture, image.level);
        if (depth)
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      depth->glSurface()->renderbuffer);
        const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            gfxLogOnce("framebuffer", "render target framebuffer incomplete (0x%X)\n", status);
        framebuffers_.emplace(key, framebuffer);
        return framebuffer;
    }

    void applyTarget(DeviceState& state)
    {
        // A depth surface smaller than the colour target is left out, and drawing goes on without
        // depth. Depth is marked dirty because the depth test depends on targetHasDepth_.
        if (state.dirty & DirtyBits::Target) {
            const D3D9Surface* depth = state.depthStencil;
            const D3D9Surface* colour = state.renderTarget;
            if (depth && (depth->width() < colour->width() || depth->height() < colour->height())) {
                gfxLogOnce("depth-size", "depth buffer smaller than the render target; drawing without it\n");
                depth = nullptr;
            }
            targetFramebuffer_ = framebufferFor(colour, depth);
            targetHasDepth_ = depth != nullptr;
            state.dirty &= ~DirtyBits::Target;
            state.dirty |= DirtyBits::Depth;
        }
        // Bound on every call, since blits, presents and new framebuffers rebind the draw
        // framebuffer.
        cache_.bindDrawFramebuffer(targetFramebuffer_);
        if (state.dirty & DirtyBits::Viewport) {
            const D3DVIEWPORT9& v = state.viewport;
            cache_.setViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
                               static_cast<GLsizei>(v.Height));
            cache_.setDepthRange(v.MinZ, v.MaxZ);
            state.dirty &= ~DirtyBits::Viewport;
        }
    }

    void applyBlend(const DWORD* rs)
    {
        cache_.setBlendEnabled(rs[D3DRS_ALPHABLENDENABLE] != FALSE);
        GLenum source;
        GLenum destination;
        blendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], source, destination);
        GLenum sourceAlpha = source;
        GLenum destinationAlpha = destination;
        GLenum equation = blendEquation(rs[D3DRS_BLENDOP]);
        GLenum equationAlpha = equation;
        // Alpha uses the colour factors and equation unless separate alpha blending is enabled.
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            blendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], sourceAlpha, destinationAlpha);
            equationAlpha = blendEquation(rs[D3DRS_BLENDOPALPHA]);
        }
        cache_.setBlendFunc(source, destination, sourceAlpha, destinationAlpha);
        cache_.setBlendEquation(equation, equationAlpha);
        float constant[4];
        // BLENDFACTOR is a D3DCOLOR and becomes GL's constant blend colour.
        colorToFloats(rs[D3DRS_BLENDFACTOR], constant);
        cache_.setBlendColor(constant);
    }

    void applyState(DeviceState& state)
    {
        // applyTarget runs before dirty is read, so the Depth bit it sets on a target change is
        // seen below.
        applyTarget(state);
        const DWORD* rs = state.renderStates;
        const std::uint32_t dirty = state.dirty;
        if (dirty & DirtyBits::Blend)
            applyBlend(rs);
        if (dirty & DirtyBits::Depth) {
            cache_.setDepthTest(rs[D3DRS_ZENABLE] != D3DZB_FALSE && targetHasDepth_);
            cache_.setDepthMask(rs[D3DRS_ZWRITEENABLE] != FALSE);
            cache_.setDepthFunc(compareFunction(rs[D3DRS_ZFUNC]));
        }
        if (dirty & DirtyBits::Raster) {
            const DWORD cull = rs[D3DRS_CULLMODE];
            // Direct3D culls by on-screen winding; with screenClockwise_ passed as GL's front
            // face, CW culling is GL_FRONT and CCW culling GL_BACK, and any other mode passes 0.
            cache_.setCulling(cull == D3DCULL_CW ? GL_FRONT : cull == D3DCULL_CCW ? GL_BACK : 0, screenClockwise_);
            const DWORD fill = rs[D3DRS_FILLMODE];
            cache_.setPolygonMode(fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
            // The constant depth bias is a fraction of the depth range; multiplying by 2^24 - 1
            // turns it into units of the 24-bit depth buffers made in createSurface.
            cache_.setPolygonOffset(floatOf(rs[D3DRS_SLOPESCALEDEPTHBIAS]), floatOf(rs[D3DRS_DEPTHBIAS]) * 16777215.0f);
        }
        if (dirty & DirtyBits::Stencil) {
            cache_.setStencilTest(rs[D3DRS_STENCILENABLE] != FALSE);
            cache_.setStencilFunc(compareFunction(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]),
                                  rs[D3DRS_STENCILMASK]);
            cache_.setStencilOp(stencilOperation(rs[D3DRS_STENCILFAIL]), stencilOperation(rs[D3DRS_STENCILZFAIL]),
                                stencilOperation(rs[D3DRS_STENCILPASS]));
            cache_.setStencilMask(rs[D3DRS_STENCILWRITEMASK]);
        }
        if (dirty & DirtyBits::Scissor) {
            cache_.setScissorTest(rs[D3DRS_SCISSORTESTENABLE] != FALSE);
            const RECT& r = state.scissorRect;
            cache_.setScissor(r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top));
        }
        if (dirty & DirtyBits::ColorMask) {
            const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
            cache_.setColorMask(mask & D3DCOLORWRITEENABLE_RED, mask & D3DCOLORWRITEENABLE_GREEN,
                                mask & D3DCOLORWRITEENABLE_BLUE, mask & D3DCOLORWRITEENABLE_ALPHA);
        }
        if (dirty & (DirtyBits::FixedFunction | DirtyBits::Transforms)) {
            // The serial moves whenever fixed-function or transform state changes; each program
            // keeps the serial it last uploaded, so it uploads once more on its next use even if
            // other programs ran in between.
            ++fixedFunctionSerial_;
            // Row-vector order: world first, then view, then projection.
            if (dirty & DirtyBits::Transforms)
                worldViewProjection_ = state.world * state.view * state.projection;
        }
        // The effect program if one is set, otherwise the fixed-function one.
        const GlProgram& program = state.program ? *state.program : *fixedFunction_;
        cache_.useProgram(program.program);
        if (program.fixedFunctionSerial != fixedFunctionSerial_ && program.usesFixedFunction()) {
            uploadFixedFunction(program, state);
            program.fixedFunctionSerial = fixedFunctionSerial_;
        }
        // Only the low 8 bits, one per stage, are looked at; a null texture binds white.
        if (state.dirtyTextures & 0xFFu) {
            for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
                if (!(state.dirtyTextures & (1u << stage)))
                    continue;
                const D3D9Texture* texture = state.textures[stage];
                cache_.bindTexture(static_cast<int>(stage), texture ? texture->glTexture()->texture : whiteTexture_);
            }
        }
        if (state.dirtySamplers & 0xFFu) {
            for (DWORD stage = 0; stage < kMaxTextureStages; ++stage) {
                if (!(state.dirtySamplers & (1u << stage)))
                    continue;
                // Each dirty stage's sampler object is reprogrammed in full from its states and
                // rebound.
                applySamplerStates(stageSamplers_[stage], state.samplerStates[stage]);
                cache_.bindSampler(static_cast<int>(stage), stageSamplers_[stage]);
            }
        }
        // Every group has now been applied, so all dirty masks are cleared together.
        state.dirty = 0;
        state.dirtyTextures = 0;
        state.dirtySamplers = 0;
    }

    void uploadFixedFunction(const GlProgram& program, const DeviceState& state)
    {
        if (program.worldViewProjection >= 0)
            glUniformMatrix4fv(program.worldViewProjection, 1, GL_FALSE, worldViewProjection_.data());
        GLint colorOps[8];
        GLint alphaOps[8];
        // Only stages 0 and 1 are sent, each as an ivec4 of operation, first argument, second
        // argument and ARG0, for both colour and alpha.
        for (int stage = 0; stage < 2; ++stage) {
            const DWORD* s = state.stageStates[stage];
            colorOps[stage * 4 + 0] = static_cast<GLint>(s[D3DTSS_COLOROP]);
            colorOps[stage * 4 + 1] = static_cast<GLint>(s[D3DTSS_COLORARG1]);
            colorOps[stage * 4 + 2] = static_cast<GLint>(s[D3DTSS_COLORARG2]);
            colorOps[stage * 4 + 3] = static_cast<GLint>(s[D3DTSS_COLORARG0]);
            alphaOps[stage * 4 + 0] = static_cast<GLint>(s[D3DTSS_ALPHAOP]);
            alphaOps[stage * 4 + 1] = static_cast<GLint>(s[D3DTSS_ALPHAARG1]);
            alphaOps[stage * 4 + 2] = static_cast<GLint>(s[D3DTSS_ALPHAARG2]);
            alphaOps[stage * 4 + 3] = static_cast<GLint>(s[D3DTSS_ALPHAARG0]);
            checkOperation(s[D3DTSS_COLOROP]);
            checkOperation(s[D3DTSS_ALPHAOP]);
        }
        // Stage 2 is logged once, only when stages 0, 1 and 2 all have a colour operation.
        if (state.stageStates[0][D3DTSS_COLOROP] != D3DTOP_DISABLE &&
            state.stageStates[1][D3DTSS_COLOROP] != D3DTOP_DISABLE &&
            state.stageStates[2][D3DTSS_COLOROP] != D3DTOP_DISABLE)
            gfxLogOnce("stage2", "texture stages above 1 are not emulated; stage 2 is ignored\n");
        if (program.colorOps >= 0)
            glUniform4iv(program.colorOps, 2, colorOps);
        if (program.alphaOps >= 0)
            glUniform4iv(program.alphaOps, 2, alphaOps);
        // Only the low 16 bits of TEXCOORDINDEX, the coordinate set index, are sent.
        if (program.texcoordIndex >= 0)
            glUniform2i(program.texcoordIndex, static_cast<GLint>(state.stageStates[0][D3DTSS_TEXCOORDINDEX] & 0xFFFF),
                        static_cast<GLint>(state.stageStates[1][D3DTSS_TEXCOORDINDEX] & 0xFFFF));
        if (program.textureFactor >= 0) {
            float factor[4];
            colorToFloats(state.renderStates[D3DRS_TEXTUREFACTOR], factor);
            glUniform4fv(program.textureFactor, 1, factor);
        }
        if (program.alphaTest >= 0) {
            const DWORD* rs = state.renderStates;
            // The alpha function goes as a float, with 8 sent when the test is off; the reference
            // keeps its low byte scaled to 0 to 1, e.g. 128 becomes about 0.502.
            const float function = rs[D3DRS_ALPHATESTENABLE] ? static_cast<float>(rs[D3DRS_ALPHAFUNC]) : 8.0f;
            glUniform2f(program.alphaTest, function, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
        }
    }

    // Operations outside the listed set are logged once per operation, keyed by their formatted
    // name.
    static void checkOperation(DWORD op)
    {
        switch (op) {
        case D3DTOP_DISABLE: case D3DTOP_SELECTARG1: case D3DTOP_SELECTARG2: case D3DTOP_MODULATE:
        case D3DTOP_MODULATE2X: case D3DTOP_MODULATE4X: case D3DTOP_ADD: case D3DTOP_ADDSIGNED:
        case D3DTOP_ADDSIGNED2X: case D3DTOP_SUBTRACT: case D3DTOP_ADDSMOOTH: case D3DTOP_BLENDDIFFUSEALPHA:
        case D3DTOP_BLENDTEXTUREALPHA: case D3DTOP_BLENDFACTORALPHA: case D3DTOP_BLENDCURRENTALPHA:
        case D3DTOP_MULTIPLYADD: case D3DTOP_LERP:
            return;
        default: {
            char name[64];
            formatStateValue(ValueKind::TextureOp, op, name, sizeof name);
            char key[80];
            std::snprintf(key, sizeof key, "top:%s", name);
            gfxLogOnce(key, "texture operation %s is not emulated; SELECTARG1 is used\n", name);
        }
        }
    }

    void bindLayout(GlBufferObject& buffer, DWORD fvf, UINT stride, UINT offset, GLuint indices)
    {
        // Each buffer owns one vertex array, rebuilt only when the format, stride, stream offset
        // or index buffer differs from the last build, so repeated draws with the same layout only
        // bind it.
        if (!buffer.vertexArray || buffer.layoutFvf != fvf || buffer.layoutStride != stride ||
            buffer.layoutOffset != offset || buffer.layoutIndices != indices) {
            if (!buffer.vertexArray)
                glGenVertexArrays(1, &buffer.vertexArray);
            cache_.bindVertexArray(buffer.vertexArray);
            cache_.bindArrayBuffer(buffer.buffer);
            // Every attribute up to TexCoord1 is disabled first, so one from an earlier format
            // does not stay enabled.
            for (GLuint attribute = 0; attribute <= kAttributeTexCoord1; ++attribute)
                glDisableVertexAttribArray(attribute);
            FvfElement elements[5];
            const int count = fvfElements(fvf, elements);
            for (int i = 0; i < count; ++i) {
                const FvfElement& e = elements[i];
                glEnableVertexAttribArray(e.attribute);
                // The stream offset is added to each element's own offset.
                glVertexAttribPointer(e.attribute, e.size, e.type, e.normalized, static_cast<GLsizei>(stride),
                                      reinterpret_cast<const void*>(std::uintptr_t{offset} + static_cast<std::uintptr_t>(e.offset)));
            }
            // The element array binding belongs to the vertex array, so it is set while this array
            // is bound; 0 leaves the array without indices.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
            buffer.layoutFvf = fvf;
            buffer.layoutStride = stride;
            buffer.layoutOffset = offset;
            buffer.layoutIndices = indices;
        }
        cache_.bindVertexArray(buffer.vertexArray);
    }

    // Blits the bound read framebuffer (row 0 on top) into the window,
    // scaled to it with the aspect ratio kept.
    void blitToWindow(int width, int height)
    {
        // Draws into the window framebuffer with the scissor off; scissor and colour mask are
        // marked dirty because this changes them.
        cache_.bindDrawFramebuffer(0);
        cache_.setScissorTest(false);
        markDirty(DirtyBits::Scissor | DirtyBits::ColorMask);
        int windowWidth = width;
        int windowHeight = height;
        SDL_GL_GetDrawableSize(window_, &windowWidth, &windowHeight);
        int x = 0;
        int y = 0;
        int w = windowWidth;
        int h = windowHeight;
        // When the sizes differ, the image is fitted with its aspect ratio kept and the bars
        // cleared black: 800x600 into 1920x1080 has 1920 * 600 above 1080 * 800, so w = 1080 * 800
        // / 600 = 1440 and x = (1920 - 1440) / 2 = 240. 64-bit products keep these sums from
        // overflowing.
        if (windowWidth != width || windowHeight != height) {
            if (std::int64_t{windowWidth} * height > std::int64_t{windowHeight} * width) {
                w = static_cast<int>(std::int64_t{windowHeight} * width / height);
                x = (windowWidth - w) / 2;
            } else {
                h = static_cast<int>(std::int64_t{windowWidth} * height / width);
                y = (windowHeight - h) / 2;
            }
            cache_.setColorMask(true, true, true, true);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        // The destination runs from y + h down to y, which flips the image vertically, since row 0
        // is the top while the window framebuffer's origin is bottom-left; nearest filtering is
        // used only at exactly 1:1.
        glBlitFramebuffer(0, 0, width, height, x, y + h, x + w, y, GL_COLOR_BUFFER_BIT,
                          w == width && h == height ? GL_NEAREST : GL_LINEAR);
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    DeviceState* state_ = nullptr;
    GlStateCache cache_;
    // Whether glClipControl is active; it also picks the fixed-function vertex shader variant and
    // screenClockwise_.
    bool clipControl_ = false;
    // The GL winding that looks clockwise on screen, passed as the front face when culling.
    GLenum screenClockwise_ = GL_CW;
    GLint maxTextureSize_ = 2048;
    GLuint whiteTexture_ = 0;
    GLuint stageSamplers_[kMaxTextureStages] = {};
    std::unique_ptr<GlProgram> fixedFunction_;
    // Keyed by colour and depth surface, with depth null for blit and present framebuffers;
    // entries leave only through forgetSurface or destruction.
    std::map<std::pair<const D3D9Surface*, const D3D9Surface*>, GLuint> framebuffers_;
    // The framebuffer picked by the last applyTarget; 0 after its surface is forgotten.
    GLuint targetFramebuffer_ = 0;
    // Whether targetFramebuffer_ has a depth-stencil attachment; it gates depth and stencil clears
    // and the depth test.
    bool targetHasDepth_ = false;
    D3DXMATRIX worldViewProjection_ = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // Bumped on fixed-function or transform changes and compared with each program's own copy.
    std::uint64_t fixedFunctionSerial_ = 1;
    // The shared buffer for drawUserVertices, with its own vertex array built by bindLayout.
    GlBufferObject userVertices_;
    // Made on the first presentImage and reused after that.
    GLuint imageTexture_ = 0;
    GLuint imageFramebuffer_ = 0;
};

// Called by the window image presenter; ignores calls when no backend is registered, or with no
// pixels or a non-positive size.
void presentImageInWindow(HWND, const std::uint32_t* pixels, int width, int height)
{
    if (g_imageBackend && pixels && width > 0 && height > 0)
        g_imageBackend->presentImage(pixels, width, height);
}

} // namespace

std::unique_ptr<GlBackend> GlBackend::create(SDL_Window* window, const D3DPRESENT_PARAMETERS& parameters,
                                             std::string& reason)
{
    // On a failed init the backend is destroyed here, and its destructor frees whatever init had
    // made.
    auto backend = std::make_unique<OpenGlBackend>();
    if (!backend->init(window, parameters, reason))
        return nullptr;
    return backend;
}
