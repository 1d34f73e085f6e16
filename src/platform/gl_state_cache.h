// The OpenGL state the stand-in sets, cached: every setter calls GL only
// when the value changes. Debug builds can compare the cache with what GL
// reports (verify), to catch state changed behind the cache's back.
#pragma once

#include <epoxy/gl.h>

#include <string>

class GlStateCache {
public:
    // Texture units the cache tracks (device stages, effect textures and a
    // scratch unit for uploads).
    static constexpr int kUnits = 32;
    static constexpr int kScratchUnit = kUnits - 1;

    // Takes the state of a fresh context (GL's defaults) as the cached one.
    GlStateCache();

    void setBlendEnabled(bool enabled);
    void setBlendFunc(GLenum sourceRgb, GLenum destRgb, GLenum sourceAlpha, GLenum destAlpha);
    void setBlendEquation(GLenum rgb, GLenum alpha);
    void setBlendColor(const float color[4]);

    void setDepthTest(bool enabled);
    void setDepthMask(bool enabled);
    void setDepthFunc(GLenum function);

    // cullFace 0: no culling.
    void setCulling(GLenum cullFace, GLenum frontFace);
    void setPolygonMode(GLenum mode);
    void setPolygonOffset(float factor, float units);

    void setStencilTest(bool enabled);
    void setStencilFunc(GLenum function, GLint reference, GLuint mask);
    void setStencilOp(GLenum fail, GLenum depthFail, GLenum pass);
    void setStencilMask(GLuint mask);

    void setScissorTest(bool enabled);
    void setScissor(GLint x, GLint y, GLsizei width, GLsizei height);
    void setColorMask(bool red, bool green, bool blue, bool alpha);
    void setViewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void setDepthRange(float nearValue, float farValue);

    void useProgram(GLuint program);
    void bindVertexArray(GLuint vertexArray);
    void bindArrayBuffer(GLuint buffer);
    void bindTexture(int unit, GLuint texture);
    void bindSampler(int unit, GLuint sampler);
    void bindDrawFramebuffer(GLuint framebuffer);
    void bindReadFramebuffer(GLuint framebuffer);

    GLuint drawFramebuffer() const { return drawFramebuffer_; }
    GLuint program() const { return program_; }
    GLuint texture(int unit) const { return textures_[unit]; }

    // A GL object is being deleted: forget it wherever it is bound.
    void forgetTexture(GLuint texture);
    void forgetBuffer(GLuint buffer);
    void forgetVertexArray(GLuint vertexArray);
    void forgetFramebuffer(GLuint framebuffer);
    void forgetProgram(GLuint program);
    void forgetSampler(GLuint sampler);

    // Sets GL to the defaults a fresh cache assumes (after code outside the
    // stand-in changed GL state).
    void resetGlToDefaults();

    // Empty when the cache matches GL; otherwise names what differs.
    std::string verify() const;

private:
    void activeTexture(int unit);

    bool blend_ = false;
    GLenum blendFunc_[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
    GLenum blendEquation_[2] = {GL_FUNC_ADD, GL_FUNC_ADD};
    float blendColor_[4] = {0, 0, 0, 0};
    bool depthTest_ = false;
    bool depthMask_ = true;
    GLenum depthFunc_ = GL_LESS;
    GLenum cullFace_ = 0;
    GLenum frontFace_ = GL_CCW;
    GLenum polygonMode_ = GL_FILL;
    float polygonOffset_[2] = {0, 0};
    bool stencilTest_ = false;
    GLenum stencilFunc_ = GL_ALWAYS;
    GLint stencilReference_ = 0;
    GLuint stencilFuncMask_ = 0xFFFFFFFFu;
    GLenum stencilOp_[3] = {GL_KEEP, GL_KEEP, GL_KEEP};
    GLuint stencilMask_ = 0xFFFFFFFFu;
    bool scissorTest_ = false;
    GLint scissor_[4] = {-1, -1, -1, -1};
    bool colorMask_[4] = {true, true, true, true};
    GLint viewport_[4] = {-1, -1, -1, -1};
    float depthRange_[2] = {0, 1};
    GLuint program_ = 0;
    GLuint vertexArray_ = 0;
    GLuint arrayBuffer_ = 0;
    int activeUnit_ = 0;
    GLuint textures_[kUnits] = {};
    GLuint samplers_[kUnits] = {};
    GLuint drawFramebuffer_ = 0;
    GLuint readFramebuffer_ = 0;
};
