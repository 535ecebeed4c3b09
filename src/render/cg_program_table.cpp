// Program slots and parameter cells over the shading layer (see cg_program_table.h).
#include "render/cg_program_table.h"

#include <cstdio>
#include <string>

#include "render/render_context.h"
#include "render/texture_slots.h"

namespace {

// Out-of-range slots are reported on stderr and every caller then does nothing.
bool ValidSlot(int s)
{
    if (s >= 0 && s < kProgramSlotCount) return true;
    std::fprintf(stderr, "program slot %d is outside the program table\n", s);
    return false;
}

// A bad slot is reported through ValidSlot; a cell outside 0..15 is rejected without a message.
bool ValidCell(int s, int c) { return ValidSlot(s) && c >= 0 && c < kParameterCells; }

// "cgeffects/name.cpp" names the GLSL file "cgeffects/name.glsl".
std::string ProgramFile(const char* path)
{
    // A null path becomes "" and is passed on unchanged; "cgeffects/glow.glsl" keeps its name.
    std::string file = path ? path : "";
    const std::string cpp = ".cpp";
    if (file.size() >= cpp.size() && file.compare(file.size() - cpp.size(), cpp.size(), cpp) == 0)
        file.replace(file.size() - cpp.size(), cpp.size(), ".glsl");
    return file;
}

void CreateProgram(RenderContext& context, ShaderStage stage, const char* path, int s)
{
    if (!ValidSlot(s)) return;
    // CheckSlotOwned sees the slot under SlotKind::Program before its program handle is replaced.
    CheckSlotOwned(*context.loadingSlots, SlotKind::Program, s);
    context.programTable.programs[s] = CreateStageProgram(stage, ProgramFile(path).c_str());
}

const ShaderParameter& Cell(RenderContext& context, int s, int c)
{
    // A shared default-constructed parameter stands in for a bad slot or cell, so the setters
    // always have a parameter to act on.
    static const ShaderParameter none;
    return ValidCell(s, c) ? context.programTable.programParams[s][c] : none;
}

}  // namespace

CgProgramTable::CgProgramTable()
{
    vertexProfile = kVertexProfile;
    fragmentProfile = kFragmentProfile;
    cgContext = 1;
}

void CreateCgContext(RenderContext& context)
{
    CgProgramTable& t = context.programTable;
    t.vertexProfile = kVertexProfile;
    t.fragmentProfile = kFragmentProfile;
    // Counts contexts; the constructor starts it at 1 and each call adds one, and the profiles go
    // back to the fixed numbers.
    ++t.cgContext;
}

void CreateVertexProgram(RenderContext& context, const char* path, int s)
{
    CreateProgram(context, ShaderStage::Vertex, path, s);
}

void CreateFragmentProgram(RenderContext& context, const char* path, int s)
{
    CreateProgram(context, ShaderStage::Fragment, path, s);
}

// Programs are compiled when created; loading only has the profile side effect.
void LoadVertexProgram(RenderContext& context, int s)
{
    if (ValidSlot(s)) EnableVertexProfile(context);
}

void LoadFragmentProgram(RenderContext& context, int s)
{
    if (ValidSlot(s)) EnableFragmentProfile(context);
}

void BindProgram(RenderContext& context, int s)
{
    if (ValidSlot(s)) BindStageProgram(context.programTable.programs[s]);
}

void LookUpParameter(RenderContext& context, int s, int c, const char* name)
{
    if (!ValidCell(s, c)) return;
    // The name is looked up in slot s's own program; for a pair that is the vertex program in s.
    context.programTable.programParams[s][c] = LookUpUniform(context.programTable.programs[s], name);
}

void ModelViewProjMatrix(GLfloat (&product)[16])
{
    GLfloat projection[16], modelView[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    // Column-major: element (row, k) of projection is projection[k * 4 + row], so each output is
    // the dot product of projection's row with modelview's column, giving projection x modelview.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelView[col * 4 + k];
            product[col * 4 + row] = sum;
        }
}

void SetModelViewProjParameter(RenderContext& context, int s, int c)
{
    GLfloat product[16];
    ModelViewProjMatrix(product);
    SetUniformMatrix(Cell(context, s, c), product);
}

void SetTextureMatrixParameter(RenderContext& context, int s, int c)
{
    GLfloat texture[16];
    glGetFloatv(GL_TEXTURE_MATRIX, texture);
    SetUniformMatrix(Cell(context, s, c), texture);
}

void SetParameter1(RenderContext& context, int s, int c, float x) { SetUniform1(Cell(context, s, c), x); }

void SetParameter3(RenderContext& context, int s, int c, float x, float y, float z)
{
    SetUniform3(Cell(context, s, c), x, y, z);
}

void SetTextureParameter(RenderContext& context, int s, int c, GLuint texture)
{
    ::SetTextureParameter(Cell(context, s, c), texture);
}

void EnableTextureParameter(RenderContext& context, int s, int c) { ::EnableTextureParameter(Cell(context, s, c)); }

void EnableProfiles(RenderContext& context)
{
    EnableFragmentProfile(context);
    EnableVertexProfile(context);
}

void DisableProfiles(RenderContext& context)
{
    DisableFragmentProfile(context);
    DisableVertexProfile(context);
}

void EnableVertexProfile(RenderContext&) { SetProfileEnabled(ShaderStage::Vertex, true); }
void DisableVertexProfile(RenderContext&) { SetProfileEnabled(ShaderStage::Vertex, false); }
void EnableFragmentProfile(RenderContext&) { SetProfileEnabled(ShaderStage::Fragment, true); }
void DisableFragmentProfile(RenderContext&) { SetProfileEnabled(ShaderStage::Fragment, false); }

// Order matters: the context and fragment profile come first, the program is compiled and loaded,
// then both profiles are turned off, leaving GL with no program stage enabled.
void LoadFragmentEffect(RenderContext& context, const char* path, int s)
{
    CreateCgContext(context);
    EnableFragmentProfile(context);
    CreateFragmentProgram(context, path, s);
    LoadFragmentProgram(context, s);
    DisableFragmentProfile(context);
    DisableVertexProfile(context);
}

void LoadProgramPair(RenderContext& context, const char* vertexPath, const char* fragmentPath, int s)
{
    CreateVertexProgram(context, vertexPath, s);
    CreateFragmentProgram(context, fragmentPath, s + 1);
    // Loading only enables the profiles; compiling already happened in the two Create calls above.
    LoadVertexProgram(context, s);
    LoadFragmentProgram(context, s + 1);
    LookUpParameter(context, s, 5, "ModelViewProj");
    LookUpParameter(context, s, 6, "ModelViewLightProj");
    LookUpParameter(context, s, 14, "ModelViewObject");
    // Both profiles end off, so the pair stays inactive until the caller enables and binds it.
    DisableFragmentProfile(context);
    DisableVertexProfile(context);
}

void SetNamedFloat(RenderContext& context, int s, const char* name, double value)
{
    // Cell 14 is shared scratch: this lookup replaces the "ModelViewObject" cell that
    // LoadProgramPair filled.
    LookUpParameter(context, s, 14, name);
    SetParameter1(context, s, 14, static_cast<float>(value));
}

void SetNamedVec3(RenderContext& context, int s, const char* name, Vec3 value)
{
    LookUpParameter(context, s, 14, name);
    SetParameter3(context, s, 14, value.x, value.y, value.z);
}

void BindDecalProgram(RenderContext& context, int s, int slot)
{
    // Both stages are switched off first, then only the fragment stage is enabled, so the glow
    // pass runs the fragment program with no vertex program.
    DisableVertexProfile(context);
    DisableFragmentProfile(context);
    EnableFragmentProfile(context);
    BindProgram(context, s);
    LookUpParameter(context, s, 7, "decal");
    SetTextureParameter(context, s, 7, SlotTexture(context, slot));
    EnableTextureParameter(context, s, 7);
}
