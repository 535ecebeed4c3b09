// GLSL separable programs and per-context program pipelines (see shading.h). The current SDL GL
// context identifies the context: pipeline objects are not shared between contexts, programs are.
#include "platform/shading.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Record for each program made by CreateStageProgram, keyed by its GL name in Programs(). The
// stage decides which pipeline slot BindStageProgram fills, and samplerUnits is filled once when
// the program is made.
struct ProgramInfo {
    ShaderStage stage = ShaderStage::Vertex;
    std::map<GLint, int> samplerUnits;  // uniform location -> texture unit
};

// One per GL context. The stage programs stay recorded while their stage is disabled, so enabling
// the stage again restores the last program bound for it.
struct ContextState {
    GLuint pipeline = 0;
    GLuint vertexProgram = 0;
    GLuint fragmentProgram = 0;
    bool vertexEnabled = false;
    bool fragmentEnabled = false;
};

std::map<GLuint, ProgramInfo>& Programs()
{
    static std::map<GLuint, ProgramInfo> programs;
    return programs;
}

// Texture recorded for each sampler (program, location).
std::map<std::pair<GLuint, GLint>, GLuint>& TextureRecords()
{
    static std::map<std::pair<GLuint, GLint>, GLuint> records;
    return records;
}

ContextState& CurrentState()
{
    // operator[] makes a zeroed state for a context seen for the first time: both stages disabled
    // and no pipeline. With no current context the key is null, and all such calls share one
    // state.
    static std::map<void*, ContextState> states;
    return states[SDL_GL_GetCurrentContext()];
}

// Only these sampler types get a texture unit in CreateStageProgram; uniforms of any other type
// are skipped there.
bool IsSampler(GLenum type)
{
    switch (type) {
    case GL_SAMPLER_1D:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_1D_SHADOW:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_RECT:
        return true;
    default:
        return false;
    }
}

// Puts the enabled stages' programs into the context's pipeline; with no stage in use the
// pipeline is unbound so the whole fixed-function path applies.
void ApplyPipeline(ContextState& s)
{
    // A program of a disabled stage is left out of the pipeline even though it stays recorded.
    const GLuint vertex = s.vertexEnabled ? s.vertexProgram : 0;
    const GLuint fragment = s.fragmentEnabled ? s.fragmentProgram : 0;
    if (!vertex && !fragment) {
        glBindProgramPipeline(0);
        return;
    }
    // A context made where a deleted one was has no pipeline yet, whatever its number says.
    if (!s.pipeline || !glIsProgramPipeline(s.pipeline)) glGenProgramPipelines(1, &s.pipeline);
    // Both stages are set every time; a 0 clears that stage, so the fixed-function path applies to
    // it alone.
    glUseProgramStages(s.pipeline, GL_VERTEX_SHADER_BIT, vertex);
    glUseProgramStages(s.pipeline, GL_FRAGMENT_SHADER_BIT, fragment);
    // A program made current with glUseProgram would take precedence over the bound pipeline, so
    // it is cleared first.
    glUseProgram(0);
    glBindProgramPipeline(s.pipeline);
}

// Object labels come with GL 4.3 or KHR_debug (every driver the show runs on has one of them).
bool LabelsAvailable()
{
    // Evaluated once per process; epoxy reports GL 4.3 as 43.
    static const bool available = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_KHR_debug");
    return available;
}

}  // namespace

GLuint CreateStageProgram(ShaderStage stage, const char* path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot read the program file\n", path);
        return 0;
    }
    std::stringstream text;
    text << file.rdbuf();
    const std::string source = text.str();
    const char* sources[1] = {source.c_str()};
    const GLenum type = stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    // Compiles and links a separable program in one call, so compile errors show up in the link
    // status and its log.
    const GLuint program = glCreateShaderProgramv(type, 1, sources);
    if (!program) {
        std::fprintf(stderr, "%s: the GL driver could not create a program\n", path);
        return 0;
    }
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so the buffer is valid and holds an empty string even when the driver
        // reports no log.
        std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        std::fprintf(stderr, "%s: program does not compile:\n%s\n", path, log.data());
        glDeleteProgram(program);
        return 0;
    }
    ProgramInfo info;
    info.stage = stage;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    // Units are numbered per program from 0 in active-uniform order: samplers a and b get units 0
    // and 1. Two programs in one pipeline may therefore both use unit 0.
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum uniformType = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &uniformType, name);
        if (!IsSampler(uniformType)) continue;
        const GLint location = glGetUniformLocation(program, name);
        if (location < 0) continue;
        info.samplerUnits[location] = nextUnit;
        // glProgramUniform sets the value without binding the program, so the current pipeline is
        // left untouched.
        glProgramUniform1i(program, location, nextUnit);
        ++nextUnit;
    }
    // Replaces any earlier record held under a reused program name.
    Programs()[program] = std::move(info);
    return program;
}

// Not registered in Programs(): LookUpUniform returns an empty parameter for it, and
// StageOfProgram reports Vertex.
GLuint CreateFragmentOnlyProgram(const char* source)
{
    const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    GLuint program = 0;
    if (ok) {
        program = glCreateProgram();
        glAttachShader(program, shader);
        glLinkProgram(program);
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    glDeleteShader(shader);
    return program;
}

GLuint CreateSourceProgram(const char* vertexSource, const char* fragmentSource)
{
    GLuint program = glCreateProgram();
    bool ok = true;
    const GLenum types[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    const char* const sources[2] = {vertexSource, fragmentSource};
    for (int i = 0; i < 2; ++i) {
        const char* source = sources[i];
        // A null source leaves that stage out; any stage that fails to compile keeps ok false, and
        // the program is deleted and 0 is returned.
        if (!source) continue;
        const GLuint shader = glCreateShader(types[i]);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        if (compiled) glAttachShader(program, shader);
        ok = ok && compiled;
        // Deletion of an attached shader waits for the program. A shader that failed to compile
        // was never attached and is freed at once.
        glDeleteShader(shader);  // freed with the program
    }
    GLint linked = GL_FALSE;
    if (ok) {
        glLinkProgram(program);
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    if (!linked) {
        glDeleteProgram(program);
        program = 0;
    }
    return program;
}

void LabelProgram(GLuint program, const char* label)
{
    if (program && LabelsAvailable()) glObjectLabel(GL_PROGRAM, program, -1, label);
}

bool IsProgramLabelled(GLuint program, const char* label)
{
    if (!program || !glIsProgram(program)) return false;
    if (!LabelsAvailable()) return true;  // no labels: the number is taken at its word
    char stored[256] = {};
    GLsizei length = 0;
    // The length excludes the terminator, and labels longer than 255 characters are cut, so such a
    // label never compares equal.
    glGetObjectLabel(GL_PROGRAM, program, static_cast<GLsizei>(sizeof stored), &length, stored);
    return std::string(stored, static_cast<size_t>(length)) == label;
}

ShaderStage StageOfProgram(GLuint program)
{
    auto it = Programs().find(program);
    // A program without a record counts as Vertex.
    return it == Programs().end() ? ShaderStage::Vertex : it->second.stage;
}

void BindStageProgram(GLuint program)
{
    // 0 is ignored; a stage is switched off with SetProfileEnabled instead.
    if (!program) return;
    ContextState& s = CurrentState();
    if (StageOfProgram(program) == ShaderStage::Vertex) s.vertexProgram = program;
    else s.fragmentProgram = program;
    ApplyPipeline(s);
}

void SetProfileEnabled(ShaderStage stage, bool enabled)
{
    ContextState& s = CurrentState();
    bool& flag = stage == ShaderStage::Vertex ? s.vertexEnabled : s.fragmentEnabled;
    // An unchanged flag makes no GL calls.
    if (flag == enabled) return;
    flag = enabled;
    ApplyPipeline(s);
}

bool ProfileEnabled(ShaderStage stage)
{
    const ContextState& s = CurrentState();
    return stage == ShaderStage::Vertex ? s.vertexEnabled : s.fragmentEnabled;
}

ShaderParameter LookUpUniform(GLuint program, const char* name)
{
    ShaderParameter p;
    if (!program || !name || Programs().find(program) == Programs().end()) return p;
    std::string lookup = name;
    GLint location = glGetUniformLocation(program, lookup.c_str());
    if (location < 0) {
        // Fallback name: a lookup of "scale" tries "scale" and then "scale_".
        lookup += '_';
        location = glGetUniformLocation(program, lookup.c_str());
    }
    if (location < 0) return p;
    // The type comes from the active-uniform list.
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char active[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof active, nullptr, &size, &type, active);
        // Matched by location rather than by name, since the location found may belong to the
        // underscored name.
        if (glGetUniformLocation(program, active) == location) {
            p.type = type;
            break;
        }
    }
    p.program = program;
    p.location = location;
    const auto& units = Programs()[program].samplerUnits;
    auto unit = units.find(location);
    if (unit != units.end()) p.unit = unit->second;
    return p;
}

// Routed through SetUniform3, so on a vec4 parameter the value becomes (x, 0, 0, 1).
void SetUniform1(const ShaderParameter& p, float x) { SetUniform3(p, x, 0.0f, 0.0f); }

void SetUniform3(const ShaderParameter& p, float x, float y, float z)
{
    if (!p.program || p.location < 0) return;
    switch (p.type) {
    case GL_FLOAT:
        glProgramUniform1f(p.program, p.location, x);
        break;
    case GL_FLOAT_VEC2:
        glProgramUniform2f(p.program, p.location, x, y);
        break;
    case GL_FLOAT_VEC3:
        glProgramUniform3f(p.program, p.location, x, y, z);
        break;
    case GL_FLOAT_VEC4:
        // w is always set to 1.
        glProgramUniform4f(p.program, p.location, x, y, z, 1.0f);
        break;
    default:
        break;  // a parameter of another type does not take a vector
    }
}

void SetUniformMatrix(const ShaderParameter& p, const GLfloat matrix[16])
{
    if (!p.program || p.location < 0 || p.type != GL_FLOAT_MAT4) return;
    // Column-major: the matrix is passed without transposing.
    glProgramUniformMatrix4fv(p.program, p.location, 1, GL_FALSE, matrix);
}

void SetTextureParameter(const ShaderParameter& p, GLuint texture)
{
    if (!p.program || p.location < 0 || p.unit < 0) return;
    // Only records the texture; it is bound when EnableTextureParameter is called.
    TextureRecords()[{p.program, p.location}] = texture;
}

void EnableTextureParameter(const ShaderParameter& p)
{
    if (!p.program || p.location < 0 || p.unit < 0) return;
    auto it = TextureRecords().find({p.program, p.location});
    // A parameter never given a texture binds 0 on its unit.
    const GLuint texture = it == TextureRecords().end() ? 0 : it->second;
    GLint active = GL_TEXTURE0;
    // The active unit is saved and restored so the caller's texture unit selection is not changed;
    // the texture goes to the 2D target of the program's unit.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + p.unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    glActiveTexture(static_cast<GLenum>(active));
}
