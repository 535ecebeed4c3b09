// The shading layer: GLSL separable programs standing in for vertex and fragment programs with
// their two "profiles". A vertex program and a fragment program are separate programs bound to
// the stages of one program pipeline per GL context; a stage whose profile is disabled (or that
// has no program) is served by fixed-function processing, as with ARB programs.
//
// Programs are GLSL source files (#version 120 or another compatibility version, so they can read
// gl_ModelViewProjectionMatrix, gl_Vertex, gl_MultiTexCoord0/1, gl_Normal, gl_Color). Compile
// and link errors go to stderr with the file name; they never end the show.
#pragma once
#include <epoxy/gl.h>

enum class ShaderStage { Vertex, Fragment };

// A uniform of a program, looked up by name: the "parameter" the show sets. A parameter that was
// not found (location -1, or no program) does nothing when set or enabled.
struct ShaderParameter {
    GLuint program = 0;
    GLint location = -1;
    GLenum type = 0;  // GL uniform type (GL_FLOAT_VEC3, GL_SAMPLER_2D, ...)
    int unit = -1;    // texture unit of a sampler, assigned when the program is created
};

// Reads the source file and builds a separable program of the stage. Each sampler uniform gets
// its own texture unit (0, 1, 2, ... in declaration order). Returns 0 after a message on stderr
// naming the file when the file cannot be read or the program does not compile or link.
GLuint CreateStageProgram(ShaderStage stage, const char* path);
// Builds an ordinary (not separable) program of one fragment shader from source, for a pass that
// binds it alone with glUseProgram over fixed-function vertex processing. 0 when it does not
// compile or link; the caller says on stderr what it does instead.
GLuint CreateFragmentOnlyProgram(const char* source);
// The same with a vertex shader as well (either source may be nullptr: fixed-function processing
// serves that stage), for a draw that binds it with glUseProgram.
GLuint CreateSourceProgram(const char* vertexSource, const char* fragmentSource);
// A program built from generated source and kept for reuse is known again by a label: in a GL
// context that does not share objects with the one it was built in, its number can name another
// program (or none). LabelProgram names the program by what it was built for (a label fixed by
// the source, at most 200 characters); IsProgramLabelled tells whether the number, in the context
// current now, still names a program with that label.
void LabelProgram(GLuint program, const char* label);
bool IsProgramLabelled(GLuint program, const char* label);
// The stage a program was created for (Vertex for a program this layer does not know).
ShaderStage StageOfProgram(GLuint program);

// Per-context state, for the context current now: the program bound to each stage and whether
// each stage's profile is enabled. Binding program 0 does nothing (an empty slot has no effect).
void BindStageProgram(GLuint program);
void SetProfileEnabled(ShaderStage stage, bool enabled);
bool ProfileEnabled(ShaderStage stage);

// The uniform called name in program. A name GLSL reserves (such as "texture", a built-in
// function from GLSL 1.30 on) may be declared with a trailing underscore ("texture_"): the
// lookup tries the name as given first, then with the underscore.
ShaderParameter LookUpUniform(GLuint program, const char* name);

// Setting values. A float uniform takes x, a vec2 x and y, a vec3 x, y and z, a vec4 x, y, z and 1.
void SetUniform1(const ShaderParameter& parameter, float x);
void SetUniform3(const ShaderParameter& parameter, float x, float y, float z);
// A mat4 uniform from a column-major matrix as GL returns it.
void SetUniformMatrix(const ShaderParameter& parameter, const GLfloat matrix[16]);

// Texture parameters: setting records the texture for that sampler of that program; enabling
// binds it as a 2-D texture to the sampler's own unit (the active unit is restored afterwards).
void SetTextureParameter(const ShaderParameter& parameter, GLuint texture);
void EnableTextureParameter(const ShaderParameter& parameter);
