// Both glow layers in one pass (see glow_layers.h). A fixed-function layer's fragment is the
// bilinear sample times the colour, converted to 8 bits (x * 255, rounded half to even), and
// additive blending adds it to the 8-bit window with saturation. The layers share the quad, so
// both taps read the same interpolated texture coordinate: the program rounds each tap as the
// draws would and outputs the saturated integer sum, which blended GL_ONE, GL_ONE gives the window
// exactly what the two draws gave it (min(d + a, 255) then + b equals d + min(a + b, 255)).
#include "render/glow_layers.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

#include "platform/shading.h"
#include "render/draw_helpers.h"
#include "render/texture_slots.h"

namespace {

// textureProj of the interpolated coordinate is what the fixed-function texture stage computes;
// precise keeps tap * colour * 255 unfused, as the fixed-function conversion rounds it.
constexpr const char* kGlowLayersSource =
    "#version 450 compatibility\n"
    "uniform sampler2D first;\n"
    "uniform sampler2D second;\n"
    "uniform vec4 firstColour;\n"
    "uniform vec4 secondColour;\n"
    "void main()\n"
    "{\n"
    "    precise vec4 a = textureProj(first, gl_TexCoord[0]) * firstColour * 255.0;\n"
    "    precise vec4 b = textureProj(second, gl_TexCoord[0]) * secondColour * 255.0;\n"
    "    gl_FragColor = min(roundEven(a) + roundEven(b), vec4(255.0)) / 255.0;\n"
    "}\n";

struct GlowLayersProgram {
    GLuint program = 0;
    GLint firstColour = -1, secondColour = -1;
    bool failed = false;  // reported once; the layers are drawn one by one from then on
};
GlowLayersProgram glowProgram;

// The program, built on first use (and again for a new context); nullptr when it cannot be built.
const GlowLayersProgram* GlowProgram()
{
    if (glowProgram.program && glIsProgram(glowProgram.program)) return &glowProgram;
    if (glowProgram.failed) return nullptr;
    const GLuint program = CreateFragmentOnlyProgram(kGlowLayersSource);
    if (!program) {
        std::fprintf(stderr, "the glow layer program does not build; the layers are drawn one by one\n");
        glowProgram.failed = true;
        return nullptr;
    }
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "first"), 0);
    glUniform1i(glGetUniformLocation(program, "second"), 1);
    glUseProgram(static_cast<GLuint>(previous));
    glowProgram.program = program;
    glowProgram.firstColour = glGetUniformLocation(program, "firstColour");
    glowProgram.secondColour = glGetUniformLocation(program, "secondColour");
    return &glowProgram;
}

// The fixed-function state the program stands in for: no shading program, a modulated 2-D texture
// on unit 0 and no texturing on the other units, nothing that changes a fragment after texturing
// or makes the second draw see the first (depth or stencil test), and additive blending.
bool ProgramReproducesState()
{
    GLint unit = 0, envMode = 0, program = 0, pipeline = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &pipeline);
    if (unit != GL_TEXTURE0 || program != 0 || pipeline != 0) return false;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    if (envMode != GL_MODULATE || !glIsEnabled(GL_TEXTURE_2D) || glIsEnabled(GL_TEXTURE_3D) ||
        glIsEnabled(GL_TEXTURE_CUBE_MAP) || glIsEnabled(GL_TEXTURE_RECTANGLE))
        return false;
    if (glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_FOG) || glIsEnabled(GL_ALPHA_TEST) ||
        glIsEnabled(GL_LIGHTING) || glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_COLOR_LOGIC_OP) ||
        glIsEnabled(GL_COLOR_SUM))
        return false;
    GLint blend[6] = {};
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend[3]);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &blend[4]);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blend[5]);
    if (!glIsEnabled(GL_BLEND) || blend[0] != GL_ONE || blend[1] != GL_ONE || blend[2] != GL_ONE ||
        blend[3] != GL_ONE || blend[4] != GL_FUNC_ADD || blend[5] != GL_FUNC_ADD)
        return false;
    // A further enabled unit would modulate both draws by its texture.
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    bool othersOff = true;
    for (int i = 1; i < units && othersOff; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        othersOff = !glIsEnabled(GL_TEXTURE_1D) && !glIsEnabled(GL_TEXTURE_2D) && !glIsEnabled(GL_TEXTURE_3D) &&
                    !glIsEnabled(GL_TEXTURE_CUBE_MAP) && !glIsEnabled(GL_TEXTURE_RECTANGLE);
    }
    glActiveTexture(GL_TEXTURE0);
    return othersOff;
}

void DrawLayer(RenderContext& context, const GlowLayer& layer, double halfSize)
{
    BindTextureSlot(context, layer.slot);
    glColor3d(layer.red, layer.green, layer.blue);
    if (!layer.drawn) return;
    glPushMatrix();
    DrawBillboard(0.0, halfSize, halfSize);
    glPopMatrix();
}

}  // namespace

void DrawGlowLayers(RenderContext& context, const GlowLayer& first, const GlowLayer& second, double halfSize)
{
    // A slot without a texture turns fixed-function texturing off for its draw, which the
    // program's sampler would not.
    const GlowLayersProgram* program = GlowProgram();  // built on the first call, before it is needed
    const GLuint firstTexture = SlotTexture(context, first.slot);
    const GLuint secondTexture = SlotTexture(context, second.slot);
    if (!first.drawn || !second.drawn || !program || !firstTexture || !secondTexture || !ProgramReproducesState()) {
        DrawLayer(context, first, halfSize);
        DrawLayer(context, second, halfSize);
        return;
    }

    // The fixed-function draws clamp their colour to 0..1 after the vertex stage.
    const auto clamped = [](double c) { return std::clamp(static_cast<float>(c), 0.0f, 1.0f); };
    glUseProgram(program->program);
    glUniform4f(program->firstColour, clamped(first.red), clamped(first.green), clamped(first.blue), 1.0f);
    glUniform4f(program->secondColour, clamped(second.red), clamped(second.green), clamped(second.blue), 1.0f);
    GLint previousSecondUnit = 0;
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousSecondUnit);
    glBindTexture(GL_TEXTURE_2D, secondTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, firstTexture);
    glColor3d(second.red, second.green, second.blue);
    glPushMatrix();
    DrawBillboard(0.0, halfSize, halfSize);
    glPopMatrix();
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousSecondUnit));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, secondTexture);
}
