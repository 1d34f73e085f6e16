// OpenGL objects owned by the resources of the Direct3D stand-in. Each one
// deletes its GL names when destroyed (the context outlives them: resources
// keep their device, and the device its context, alive).
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

// A colour texture with all its mip levels.
struct GlTextureObject {
    GLuint texture = 0;
    GLsizei width = 0;
    GLsizei height = 0;
    GLint levels = 1;

    GlTextureObject() = default;
    GlTextureObject(const GlTextureObject&) = delete;
    GlTextureObject& operator=(const GlTextureObject&) = delete;
    ~GlTextureObject()
    {
        if (texture)
            glDeleteTextures(1, &texture);
    }
};

// Storage of a standalone surface: a colour texture (the back buffer) or a
// depth-stencil renderbuffer.
struct GlSurfaceObject {
    GLuint texture = 0;
    GLuint renderbuffer = 0;

    GlSurfaceObject() = default;
    GlSurfaceObject(const GlSurfaceObject&) = delete;
    GlSurfaceObject& operator=(const GlSurfaceObject&) = delete;
    ~GlSurfaceObject()
    {
        if (texture)
            glDeleteTextures(1, &texture);
        if (renderbuffer)
            glDeleteRenderbuffers(1, &renderbuffer);
    }
};

// A vertex or index buffer; `layout` caches the vertex array object built
// for the buffer's last vertex layout.
struct GlBufferObject {
    GLuint buffer = 0;
    GLsizeiptr size = 0;
    bool indices = false;
    GLuint vertexArray = 0;
    std::uint32_t layoutFvf = 0;
    std::uint32_t layoutStride = 0;
    std::uint32_t layoutOffset = 0;
    GLuint layoutIndices = 0;

    GlBufferObject() = default;
    GlBufferObject(const GlBufferObject&) = delete;
    GlBufferObject& operator=(const GlBufferObject&) = delete;
    ~GlBufferObject()
    {
        if (vertexArray)
            glDeleteVertexArrays(1, &vertexArray);
        if (buffer)
            glDeleteBuffers(1, &buffer);
    }
};

// A linked program: an effect pass, or the fixed-function emulation. The
// ff_* locations are those of the fixed-function stages the program
// contains (-1 where the effect brings its own shader).
struct GlProgram {
    GLuint program = 0;
    GLint worldViewProjection = -1;
    GLint colorOps = -1;
    GLint alphaOps = -1;
    GLint texcoordIndex = -1;
    GLint textureFactor = -1;
    GLint alphaTest = -1;
    // Serial of the fixed-function state last uploaded to this program.
    mutable std::uint64_t fixedFunctionSerial = 0;

    bool usesFixedFunction() const
    {
        return worldViewProjection >= 0 || colorOps >= 0 || alphaOps >= 0 || textureFactor >= 0 || alphaTest >= 0;
    }

    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram()
    {
        if (program)
            glDeleteProgram(program);
    }
};

// A sampler object.
struct GlSamplerObject {
    GLuint sampler = 0;

    GlSamplerObject() = default;
    GlSamplerObject(const GlSamplerObject&) = delete;
    GlSamplerObject& operator=(const GlSamplerObject&) = delete;
    ~GlSamplerObject()
    {
        if (sampler)
            glDeleteSamplers(1, &sampler);
    }
};
