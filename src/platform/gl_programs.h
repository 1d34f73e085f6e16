// GLSL of the fixed-function emulation, and program linking.
//
// Vertex inputs have fixed locations (0 position, 1 normal, 2 diffuse,
// 3 first and 4 second texture coordinates); the fragment output is
// fragColor. The fixed-function stages talk through ff_diffuse,
// ff_texcoord0 and ff_texcoord1.
#pragma once

#include "platform/gl_objects.h"

#include <string>

enum VertexAttribute : GLuint {
    kAttributePosition = 0,
    kAttributeNormal = 1,
    kAttributeDiffuse = 2,
    kAttributeTexCoord0 = 3,
    kAttributeTexCoord1 = 4,
};

// The declarations of the vertex inputs, as effect vertex shaders get them.
const char* vertexInputDeclarations();
// Statement that maps Direct3D clip space to OpenGL's, for contexts without
// clip control (appended at the end of every vertex main()).
const char* clipFixupStatement();

std::string fixedFunctionVertexSource(bool clipFixup);
std::string fixedFunctionFragmentSource();

// Compiles both stages and links them; 0 (with the compiler's text in
// `log`) on failure.
GLuint linkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& log);
// Finds the ff_* uniforms and points the stage samplers at units 0 and 1.
void bindFixedFunctionUniforms(GlProgram& program);
