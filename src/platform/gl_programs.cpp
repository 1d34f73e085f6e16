/*
 * Produces the GLSL of the fixed-function emulation and links source pairs into GL programs. The
 * fixed-function vertex shader transforms the position by one matrix and passes the diffuse colour
 * and both texture coordinates through. Its fragment shader runs up to two texture stages and an
 * alpha test, driven by ff_* uniforms. Callers link with linkProgram and store the returned name
 * in a GlProgram. Only then can they call bindFixedFunctionUniforms, which reads that name to look
 * up the ff_* locations and assign the stage samplers.
 */
#include "platform/gl_programs.h"

#include <vector>

// Every input has an explicit location, so setting up attributes needs no per-program query; these
// numbers must stay equal to the VertexAttribute values.
const char* vertexInputDeclarations()
{
    return "layout(location = 0) in vec3 in_position;\n"
           "layout(location = 1) in vec3 in_normal;\n"
           "layout(location = 2) in vec4 in_diffuse;\n"
           "layout(location = 3) in vec2 in_texcoord0;\n"
           "layout(location = 4) in vec2 in_texcoord1;\n";
}

// Negates y and remaps z from 0..w to -w..w: z = 0 gives -w, z = 0.5w gives 0, z = w gives w. It
// must run after the last write to gl_Position.
const char* clipFixupStatement()
{
    return "gl_Position.y = -gl_Position.y; gl_Position.z = 2.0 * gl_Position.z - gl_Position.w;";
}

// When asked for, the fix-up goes after all output writes and just before the closing brace, so it
// sees the final gl_Position.
std::string fixedFunctionVertexSource(bool clipFixup)
{
    std::string source = "#version 330 core\n";
    source += vertexInputDeclarations();
    source += "uniform mat4 ff_worldViewProjection;\n"
              "out vec4 ff_diffuse;\n"
              "out vec2 ff_texcoord0;\n"
              "out vec2 ff_texcoord1;\n"
              "void main()\n"
              "{\n"
              "    gl_Position = ff_worldViewProjection * vec4(in_position, 1.0);\n"
              "    ff_diffuse = in_diffuse;\n"
              "    ff_texcoord0 = in_texcoord0;\n"
              "    ff_texcoord1 = in_texcoord1;\n";
    if (clipFixup)
        source += std::string("    ") + clipFixupStatement() + "\n";
    source += "}\n";
    return source;
}

// Texture stages 0 and 1: each combines its arguments (diffuse, current,
// texture, texture factor; complemented or alpha-replicated) with its colour
// and alpha operation; a disabled colour operation ends the cascade. The
// operation and argument codes are the device's D3DTOP_* and D3DTA_* values.
std::string fixedFunctionFragmentSource()
{
    // An argument code keeps its source in the low four bits (0 diffuse, 1 current, 2 texel, 3
    // texture factor, anything else zero); bit 16 complements the value and bit 32 replicates its
    // alpha, so 18 yields 1 minus the texel. An alpha operation of 1 keeps the incoming alpha,
    // unknown operations return the first argument, unknown comparisons pass, and each stage's
    // result is clamped to 0..1.
    return R"(#version 330 core
in vec4 ff_diffuse;
in vec2 ff_texcoord0;
in vec2 ff_texcoord1;
out vec4 fragColor;
uniform sampler2D ff_stage0;
uniform sampler2D ff_stage1;
uniform ivec4 ff_colorOps[2];  // operation, argument 1, argument 2, argument 0
uniform ivec4 ff_alphaOps[2];
uniform ivec2 ff_texcoordIndex;
uniform vec4 ff_textureFactor;
uniform vec2 ff_alphaTest;     // comparison (D3DCMP_*), reference 0..1

vec4 ffArgument(int argument, vec4 current, vec4 texel)
{
    int source = argument & 15;
    vec4 value = source == 0 ? ff_diffuse
               : source == 1 ? current
               : source == 2 ? texel
               : source == 3 ? ff_textureFactor
               : vec4(0.0);
    if ((argument & 16) != 0)
        value = vec4(1.0) - value;
    if ((argument & 32) != 0)
        value = vec4(value.a);
    return value;
}

vec4 ffOperation(int operation, vec4 a1, vec4 a2, vec4 a0, vec4 current, vec4 texel)
{
    if (operation == 2) return a1;
    if (operation == 3) return a2;
    if (operation == 4) return a1 * a2;
    if (operation == 5) return a1 * a2 * 2.0;
    if (operation == 6) return a1 * a2 * 4.0;
    if (operation == 7) return a1 + a2;
    if (operation == 8) return a1 + a2 - 0.5;
    if (operation == 9) return (a1 + a2 - 0.5) * 2.0;
    if (operation == 10) return a1 - a2;
    if (operation == 11) return a1 + a2 - a1 * a2;
    if (operation == 12) return mix(a2, a1, ff_diffuse.a);
    if (operation == 13) return mix(a2, a1, texel.a);
    if (operation == 14) return mix(a2, a1, ff_textureFactor.a);
    if (operation == 16) return mix(a2, a1, current.a);
    if (operation == 25) return a0 + a1 * a2;
    if (operation == 26) return mix(a2, a1, a0);
    return a1;
}

vec4 ffStage(int stage, vec4 current, vec4 texel)
{
    ivec4 c = ff_colorOps[stage];
    ivec4 a = ff_alphaOps[stage];
    vec3 color = ffOperation(c.x, ffArgument(c.y, current, texel), ffArgument(c.z, current, texel),
                             ffArgument(c.w, current, texel), current, texel).rgb;
    float alpha = current.a;
    if (a.x != 1)
        alpha = ffOperation(a.x, ffArgument(a.y, current, texel), ffArgument(a.z, current, texel),
                            ffArgument(a.w, current, texel), current, texel).a;
    return clamp(vec4(color, alpha), 0.0, 1.0);
}

bool ffPasses(float value)
{
    int comparison = int(ff_alphaTest.x);
    float reference = ff_alphaTest.y;
    if (comparison == 1) return false;
    if (comparison == 2) return value < reference;
    if (comparison == 3) return value == reference;
    if (comparison == 4) return value <= reference;
    if (comparison == 5) return value > reference;
    if (comparison == 6) return value != reference;
    if (comparison == 7) return value >= reference;
    return true;
}

void main()
{
    vec4 current = ff_diffuse;
    vec4 texel0 = texture(ff_stage0, ff_texcoordIndex.x == 1 ? ff_texcoord1 : ff_texcoord0);
    vec4 texel1 = texture(ff_stage1, ff_texcoordIndex.y == 1 ? ff_texcoord1 : ff_texcoord0);
    if (ff_colorOps[0].x != 1) {
        current = ffStage(0, current, texel0);
        if (ff_colorOps[1].x != 1)
            current = ffStage(1, current, texel1);
    }
    if (!ffPasses(current.a))
        discard;
    fragColor = current;
}
)";
}

namespace {

// Compiles one stage. On failure it appends the info log to `log`, deletes the shader and returns
// 0, so the caller only ever owns non-zero names.
GLuint compile(GLenum stage, const std::string& source, std::string& log)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the terminator; a floor of 1 keeps the zero-filled buffer
        // non-empty and terminated even when the driver reports no log.
        std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
        log += text.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint linkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& log)
{
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, log);
    // Both stages are compiled before the check, so when both shaders are broken, both error texts
    // end up in the log.
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!vertex || !fragment) {
        if (vertex)
            glDeleteShader(vertex);
        if (fragment)
            glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // The binding must come before the link to take effect; it puts fragColor on colour output 0.
    glBindFragDataLocation(program, 0, "fragColor");
    glLinkProgram(program);
    // The shaders are not needed once linking has run, so they are released on both the success
    // and the failure path; the program keeps what it linked.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
        log += text.data();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// glGetUniformLocation returns -1 for names the program lacks or the linker dropped, and
// usesFixedFunction treats those as stages the program does not contain.
void bindFixedFunctionUniforms(GlProgram& program)
{
    const GLuint id = program.program;
    program.worldViewProjection = glGetUniformLocation(id, "ff_worldViewProjection");
    program.colorOps = glGetUniformLocation(id, "ff_colorOps");
    program.alphaOps = glGetUniformLocation(id, "ff_alphaOps");
    program.texcoordIndex = glGetUniformLocation(id, "ff_texcoordIndex");
    program.textureFactor = glGetUniformLocation(id, "ff_textureFactor");
    program.alphaTest = glGetUniformLocation(id, "ff_alphaTest");
    // glUniform1i writes to the current program, so this program is made current only briefly. The
    // previous one is restored afterwards, leaving GL's current program unchanged.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(id);
    // The sampler uniforms point at units 0 and 1, the units of the device's first two texture
    // stages.
    const GLint stage0 = glGetUniformLocation(id, "ff_stage0");
    const GLint stage1 = glGetUniformLocation(id, "ff_stage1");
    if (stage0 >= 0)
        glUniform1i(stage0, 0);
    if (stage1 >= 0)
        glUniform1i(stage1, 1);
    glUseProgram(static_cast<GLuint>(previous));
}
