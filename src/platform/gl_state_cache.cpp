#include "platform/gl_state_cache.h"

#include <cstring>

namespace {

void enable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

GlStateCache::GlStateCache()
{
    // Viewport and scissor start unknown so that the first set applies.
}

void GlStateCache::setBlendEnabled(bool enabled)
{
    if (blend_ != enabled) {
        blend_ = enabled;
        enable(GL_BLEND, enabled);
    }
}

void GlStateCache::setBlendFunc(GLenum sourceRgb, GLenum destRgb, GLenum sourceAlpha, GLenum destAlpha)
{
    const GLenum wanted[4] = {sourceRgb, destRgb, sourceAlpha, destAlpha};
    // The four factors are compared as one block, so changing any one of them reissues all four.
    if (std::memcmp(blendFunc_, wanted, sizeof wanted) != 0) {
        std::memcpy(blendFunc_, wanted, sizeof wanted);
        glBlendFuncSeparate(sourceRgb, destRgb, sourceAlpha, destAlpha);
    }
}

void GlStateCache::setBlendEquation(GLenum rgb, GLenum alpha)
{
    if (blendEquation_[0] != rgb || blendEquation_[1] != alpha) {
        blendEquation_[0] = rgb;
        blendEquation_[1] = alpha;
        glBlendEquationSeparate(rgb, alpha);
    }
}

void GlStateCache::setBlendColor(const float color[4])
{
    // The comparison is on the float bytes, so 0.0 and -0.0 count as different and cost one extra
    // GL call, while identical NaN bits count as unchanged.
    if (std::memcmp(blendColor_, color, sizeof blendColor_) != 0) {
        std::memcpy(blendColor_, color, sizeof blendColor_);
        glBlendColor(color[0], color[1], color[2], color[3]);
    }
}

void GlStateCache::setDepthTest(bool enabled)
{
    if (depthTest_ != enabled) {
        depthTest_ = enabled;
        enable(GL_DEPTH_TEST, enabled);
    }
}

void GlStateCache::setDepthMask(bool enabled)
{
    if (depthMask_ != enabled) {
        depthMask_ = enabled;
        glDepthMask(enabled ? GL_TRUE : GL_FALSE);
    }
}

void GlStateCache::setDepthFunc(GLenum function)
{
    if (depthFunc_ != function) {
        depthFunc_ = function;
        glDepthFunc(function);
    }
}

// A cullFace_ of 0 stands for culling off. GL_CULL_FACE is toggled only when on/off changes, and
// glCullFace only runs for a non-zero face that differs from the cache. Turning culling off zeroes
// the cached face although GL keeps its old one. So GL_BACK, then 0, then GL_BACK first disables
// culling, then enables it and calls glCullFace(GL_BACK) again.
void GlStateCache::setCulling(GLenum cullFace, GLenum frontFace)
{
    if ((cullFace_ != 0) != (cullFace != 0))
        enable(GL_CULL_FACE, cullFace != 0);
    if (cullFace != 0 && cullFace_ != cullFace)
        glCullFace(cullFace);
    if (cullFace != 0)
        cullFace_ = cullFace;
    else if (cullFace_ != 0)
        cullFace_ = 0;
    // The front face is tracked even while culling is off, because GL keeps it independently.
    if (frontFace_ != frontFace) {
        frontFace_ = frontFace;
        glFrontFace(frontFace);
    }
}

void GlStateCache::setPolygonMode(GLenum mode)
{
    if (polygonMode_ != mode) {
        polygonMode_ = mode;
        glPolygonMode(GL_FRONT_AND_BACK, mode);
    }
}

// GL_POLYGON_OFFSET_FILL is on exactly when either value is non-zero. Going from (0, 0) to (1, 2)
// enables it and sets the offset; going back to (0, 0) disables it and still writes (0, 0), so GL
// and the cache stay equal.
void GlStateCache::setPolygonOffset(float factor, float units)
{
    if (polygonOffset_[0] != factor || polygonOffset_[1] != units) {
        const bool wasOn = polygonOffset_[0] != 0 || polygonOffset_[1] != 0;
        const bool on = factor != 0 || units != 0;
        polygonOffset_[0] = factor;
        polygonOffset_[1] = units;
        if (wasOn != on)
            enable(GL_POLYGON_OFFSET_FILL, on);
        glPolygonOffset(factor, units);
    }
}

void GlStateCache::setStencilTest(bool enabled)
{
    if (stencilTest_ != enabled) {
        stencilTest_ = enabled;
        enable(GL_STENCIL_TEST, enabled);
    }
}

void GlStateCache::setStencilFunc(GLenum function, GLint reference, GLuint mask)
{
    if (stencilFunc_ != function || stencilReference_ != reference || stencilFuncMask_ != mask) {
        stencilFunc_ = function;
        stencilReference_ = reference;
        stencilFuncMask_ = mask;
        glStencilFunc(function, reference, mask);
    }
}

void GlStateCache::setStencilOp(GLenum fail, GLenum depthFail, GLenum pass)
{
    if (stencilOp_[0] != fail || stencilOp_[1] != depthFail || stencilOp_[2] != pass) {
        stencilOp_[0] = fail;
        stencilOp_[1] = depthFail;
        stencilOp_[2] = pass;
        glStencilOp(fail, depthFail, pass);
    }
}

void GlStateCache::setStencilMask(GLuint mask)
{
    if (stencilMask_ != mask) {
        stencilMask_ = mask;
        glStencilMask(mask);
    }
}

void GlStateCache::setScissorTest(bool enabled)
{
    if (scissorTest_ != enabled) {
        scissorTest_ = enabled;
        enable(GL_SCISSOR_TEST, enabled);
    }
}

void GlStateCache::setScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (scissor_[0] != x || scissor_[1] != y || scissor_[2] != width || scissor_[3] != height) {
        scissor_[0] = x;
        scissor_[1] = y;
        scissor_[2] = width;
        scissor_[3] = height;
        glScissor(x, y, width, height);
    }
}

void GlStateCache::setColorMask(bool red, bool green, bool blue, bool alpha)
{
    if (colorMask_[0] != red || colorMask_[1] != green || colorMask_[2] != blue || colorMask_[3] != alpha) {
        colorMask_[0] = red;
        colorMask_[1] = green;
        colorMask_[2] = blue;
        colorMask_[3] = alpha;
        glColorMask(red, green, blue, alpha);
    }
}

void GlStateCache::setViewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (viewport_[0] != x || viewport_[1] != y || viewport_[2] != width || viewport_[3] != height) {
        viewport_[0] = x;
        viewport_[1] = y;
        viewport_[2] = width;
        viewport_[3] = height;
        glViewport(x, y, width, height);
    }
}

void GlStateCache::setDepthRange(float nearValue, float farValue)
{
    if (depthRange_[0] != nearValue || depthRange_[1] != farValue) {
        depthRange_[0] = nearValue;
        depthRange_[1] = farValue;
        glDepthRange(nearValue, farValue);
    }
}

void GlStateCache::useProgram(GLuint program)
{
    if (program_ != program) {
        program_ = program;
        glUseProgram(program);
    }
}

void GlStateCache::bindVertexArray(GLuint vertexArray)
{
    if (vertexArray_ != vertexArray) {
        vertexArray_ = vertexArray;
        glBindVertexArray(vertexArray);
    }
}

void GlStateCache::bindArrayBuffer(GLuint buffer)
{
    if (arrayBuffer_ != buffer) {
        arrayBuffer_ = buffer;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
}

// Mirrors the active texture unit, which is the unit glBindTexture acts on.
void GlStateCache::activeTexture(int unit)
{
    if (activeUnit_ != unit) {
        activeUnit_ = unit;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    }
}

// unit must lie in 0..kUnits-1; it is not checked. Binding switches the active unit as a side
// effect. For the scratch unit, the active unit is switched even when nothing is rebound, so that
// texture calls that follow, which act on the active unit, reach the scratch texture.
void GlStateCache::bindTexture(int unit, GLuint texture)
{
    if (textures_[unit] != texture) {
        textures_[unit] = texture;
        activeTexture(unit);
        glBindTexture(GL_TEXTURE_2D, texture);
    } else if (unit == kScratchUnit) {
        activeTexture(unit);
    }
}

// glBindSampler takes the unit index directly, so the active unit is left alone.
void GlStateCache::bindSampler(int unit, GLuint sampler)
{
    if (samplers_[unit] != sampler) {
        samplers_[unit] = sampler;
        glBindSampler(static_cast<GLuint>(unit), sampler);
    }
}

void GlStateCache::bindDrawFramebuffer(GLuint framebuffer)
{
    if (drawFramebuffer_ != framebuffer) {
        drawFramebuffer_ = framebuffer;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    }
}

void GlStateCache::bindReadFramebuffer(GLuint framebuffer)
{
    if (readFramebuffer_ != framebuffer) {
        readFramebuffer_ = framebuffer;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    }
}

// GL drops a deleted texture from every unit's binding in the current context, and a later texture
// may reuse the name. Zeroing the cached entries matches GL and keeps bindTexture from skipping
// the bind for a reused name.
void GlStateCache::forgetTexture(GLuint texture)
{
    for (GLuint& bound : textures_)
        if (bound == texture)
            bound = 0;
}

// The same reasoning holds for the array buffer binding, which GL resets to 0 when the bound
// buffer is deleted.
void GlStateCache::forgetBuffer(GLuint buffer)
{
    if (arrayBuffer_ == buffer)
        arrayBuffer_ = 0;
}

void GlStateCache::forgetVertexArray(GLuint vertexArray)
{
    if (vertexArray_ == vertexArray)
        vertexArray_ = 0;
}

void GlStateCache::forgetFramebuffer(GLuint framebuffer)
{
    if (drawFramebuffer_ == framebuffer)
        drawFramebuffer_ = 0;
    if (readFramebuffer_ == framebuffer)
        readFramebuffer_ = 0;
}

// A program that is current stays in use after glDeleteProgram and is freed only once it is no
// longer current. So unlike the other objects, it is unbound here as well as forgotten.
void GlStateCache::forgetProgram(GLuint program)
{
    if (program_ == program) {
        program_ = 0;
        glUseProgram(0);
    }
}

void GlStateCache::forgetSampler(GLuint sampler)
{
    for (GLuint& bound : samplers_)
        if (bound == sampler)
            bound = 0;
}

// The cache is reset first, then GL is set call by call to the same initial values. The viewport
// and scissor rectangles stay as GL has them; the cache's -1 entries make the next set of each one
// reach GL.
void GlStateCache::resetGlToDefaults()
{
    *this = GlStateCache();
    glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    glBlendColor(0, 0, 0, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0, 0);
    glDisable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0xFFFFFFFFu);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthRange(0, 1);
    glUseProgram(0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Units are cleared from the highest down, so the loop ends with unit 0 active, which is the
    // value a fresh cache holds.
    for (int unit = kUnits - 1; unit >= 0; --unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindSampler(static_cast<GLuint>(unit), 0);
    }
    // Binding GL_FRAMEBUFFER resets the draw and read bindings in one call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Compares only part of the cache: the blend, depth, scissor and cull enables, the RGB blend
// factors, the depth function and mask, the bindings, the active unit, the viewport and each
// unit's texture and sampler.
std::string GlStateCache::verify() const
{
    std::string differences;
    auto check = [&](const char* name, GLint cached, GLint actual) {
        if (cached != actual)
            differences += std::string(name) + " cached " + std::to_string(cached) + " but GL has " +
                           std::to_string(actual) + "\n";
    };
    auto integer = [](GLenum what) {
        GLint value = 0;
        glGetIntegerv(what, &value);
        return value;
    };
    check("GL_BLEND", blend_, glIsEnabled(GL_BLEND));
    check("GL_DEPTH_TEST", depthTest_, glIsEnabled(GL_DEPTH_TEST));
    check("GL_SCISSOR_TEST", scissorTest_, glIsEnabled(GL_SCISSOR_TEST));
    check("GL_CULL_FACE", cullFace_ != 0, glIsEnabled(GL_CULL_FACE));
    check("GL_BLEND_SRC_RGB", static_cast<GLint>(blendFunc_[0]), integer(GL_BLEND_SRC_RGB));
    check("GL_BLEND_DST_RGB", static_cast<GLint>(blendFunc_[1]), integer(GL_BLEND_DST_RGB));
    check("GL_DEPTH_FUNC", static_cast<GLint>(depthFunc_), integer(GL_DEPTH_FUNC));
    check("GL_CURRENT_PROGRAM", static_cast<GLint>(program_), integer(GL_CURRENT_PROGRAM));
    check("GL_VERTEX_ARRAY_BINDING", static_cast<GLint>(vertexArray_), integer(GL_VERTEX_ARRAY_BINDING));
    check("GL_ARRAY_BUFFER_BINDING", static_cast<GLint>(arrayBuffer_), integer(GL_ARRAY_BUFFER_BINDING));
    check("GL_DRAW_FRAMEBUFFER_BINDING", static_cast<GLint>(drawFramebuffer_), integer(GL_DRAW_FRAMEBUFFER_BINDING));
    check("GL_READ_FRAMEBUFFER_BINDING", static_cast<GLint>(readFramebuffer_), integer(GL_READ_FRAMEBUFFER_BINDING));
    // GL reports the active unit as an enum; subtracting GL_TEXTURE0 turns, for example,
    // GL_TEXTURE0 + 3 into 3.
    check("GL_ACTIVE_TEXTURE", activeUnit_, integer(GL_ACTIVE_TEXTURE) - GL_TEXTURE0);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    check("GL_DEPTH_WRITEMASK", depthMask_, mask);
    // A negative cached width means no viewport has been set since construction or reset, so there
    // is nothing to compare.
    if (viewport_[2] >= 0) {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int i = 0; i < 4; ++i)
            check("GL_VIEWPORT", viewport_[i], viewport[i]);
    }
    // Each unit must be active to be queried. The raw value is saved and later restored directly
    // in GL, bypassing activeTexture, so the method stays const and GL's active unit ends where it
    // started.
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    for (int unit = 0; unit < kUnits; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        check("GL_TEXTURE_BINDING_2D", static_cast<GLint>(textures_[unit]), integer(GL_TEXTURE_BINDING_2D));
        check("GL_SAMPLER_BINDING", static_cast<GLint>(samplers_[unit]), integer(GL_SAMPLER_BINDING));
    }
    glActiveTexture(static_cast<GLenum>(active));
    return differences;
}
