// The program table of the engine context: 1000 program slots, each with 16 parameter cells,
// the two profiles, and the operations that create, load and bind programs and set their
// parameters. Programs are GLSL files under cgeffects/ (platform/shading.h does the GL side).
//
// A vertex/fragment pair occupies two consecutive slots: the vertex program in s, the fragment
// program in s + 1; the pair's parameter cells are those of slot s. Cell roles: 1 "CameraPos",
// 2 "LightPos", 5 "ModelViewProj", 6 "ModelViewLightProj", 7 "decal", 8 "texture",
// 9 "light"/"texture2", 14 "ModelViewObject" and the scratch cell of SetNamedFloat/SetNamedVec3.
//
// Nothing here fails loudly: an empty slot binds nothing, a name the program does not declare
// gives a cell that does nothing, a file that does not compile leaves its slot empty (with a
// message on stderr naming the file).
#pragma once
#include <epoxy/gl.h>

#include "platform/shading.h"
#include "render/vec3.h"

struct RenderContext;

inline constexpr int kProgramSlotCount = 1000;
inline constexpr int kParameterCells = 16;
inline constexpr int kVertexProfile = 6150;    // the ARB vertex program profile number
inline constexpr int kFragmentProfile = 7000;  // the ARB fragment program profile number

struct CgProgramTable {
    int cgContext = 0;  // number of the current program context; each new one keeps the old alive
    GLuint programs[kProgramSlotCount] = {};  // 0 while a slot is empty
    ShaderParameter programParams[kProgramSlotCount][kParameterCells];
    int vertexProfile = 0;
    int fragmentProfile = 0;

    // The engine context starts with one program context.
    CgProgramTable();
};

// --- Primitive operations (s = program slot 0..999, c = cell 0..15) ---

// Sets both profiles and starts a new program context.
void CreateCgContext(RenderContext& context);
// Compiles the file as a vertex (fragment) program into slot s. Paths are given with the
// extension ".cpp" of the original program files or ".glsl"; the file read is always
// <stem>.glsl.
void CreateVertexProgram(RenderContext& context, const char* path, int s);
void CreateFragmentProgram(RenderContext& context, const char* path, int s);
// Enables the vertex (fragment) profile and makes the program of slot s ready to bind.
void LoadVertexProgram(RenderContext& context, int s);
void LoadFragmentProgram(RenderContext& context, int s);
// Binds the program of slot s to its stage in the current GL context; an empty slot does nothing.
void BindProgram(RenderContext& context, int s);
// Looks name up in the program of slot s into cell c of slot s.
void LookUpParameter(RenderContext& context, int s, int c, const char* name);
// The current projection x modelview matrix (taken now) into the mat4 parameter of the cell.
void SetModelViewProjParameter(RenderContext& context, int s, int c);
// The matrix that parameter gets: projection x modelview as GL has them now, multiplied in float
// (column-major, as GL returns them).
void ModelViewProjMatrix(GLfloat (&product)[16]);
// The current texture matrix (of the active texture unit, taken now) into the cell.
void SetTextureMatrixParameter(RenderContext& context, int s, int c);
void SetParameter1(RenderContext& context, int s, int c, float x);
void SetParameter3(RenderContext& context, int s, int c, float x, float y, float z);
// Texture parameters: record a GL texture for the cell's sampler, and bind it to the sampler's unit.
void SetTextureParameter(RenderContext& context, int s, int c, GLuint texture);
void EnableTextureParameter(RenderContext& context, int s, int c);
// Fragment profile, then vertex profile.
void EnableProfiles(RenderContext& context);
void DisableProfiles(RenderContext& context);
void EnableVertexProfile(RenderContext& context);
void DisableVertexProfile(RenderContext& context);
void EnableFragmentProfile(RenderContext& context);
void DisableFragmentProfile(RenderContext& context);

// --- Composite operations ---

// A single fragment effect in slot s, in a new program context; both profiles end disabled.
void LoadFragmentEffect(RenderContext& context, const char* path, int s);
// A vertex program in s and a fragment program in s + 1, with "ModelViewProj" (cell 5),
// "ModelViewLightProj" (6) and "ModelViewObject" (14) of the vertex program looked up into
// slot s; both profiles end disabled.
void LoadProgramPair(RenderContext& context, const char* vertexPath, const char* fragmentPath, int s);
// Looks name up into cell 14 of slot s and sets it (the double is passed as a float).
void SetNamedFloat(RenderContext& context, int s, const char* name, double value);
void SetNamedVec3(RenderContext& context, int s, const char* name, Vec3 value);
// Binds fragment program s alone with the texture of slot as "decal" (the glow passes use it).
void BindDecalProgram(RenderContext& context, int s, int slot);
