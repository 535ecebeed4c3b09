// Glow layers, and a single scene copy under them, in one pass (see glow_layers.h). A
// fixed-function layer's fragment is the bilinear sample times the colour, converted to 8 bits
// (x * 255, rounded half to even), and additive blending adds it to the 8-bit window with
// saturation. The program takes each layer's sample at the texture coordinate its own draw would
// interpolate over the same triangles, rounds each tap as the draws would and outputs the
// saturated integer sum, which blended GL_ONE, GL_ONE gives the window exactly what the draws gave
// it (min(d + a, 255) then + b equals d + min(a + b, 255)). A copy that replaces the window's
// colour is the same sum written with blending off: min(min(c, 255) + a, 255) = min(c + a, 255).
#include "render/glow_layers.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/shading.h"
#include "render/draw_helpers.h"
#include "render/texture_slots.h"

namespace {

constexpr int kMaxTaps = 3;

// One program per set of taps: tap i samples texture unit i at texture coordinate set key[i]
// ('0' or '1'). textureProj of the interpolated coordinate is what the fixed-function texture
// stage computes; precise keeps tap * colour * 255 unfused, as the fixed-function conversion
// rounds it.
std::string LayerProgramSource(const std::string& key)
{
    std::string s = "#version 450 compatibility\n";
    for (size_t i = 0; i < key.size(); ++i) {
        const std::string n = std::to_string(i);
        s += "uniform sampler2D layer" + n + ";\nuniform vec4 colour" + n + ";\n";
    }
    s += "void main()\n{\n";
    std::string sum;
    for (size_t i = 0; i < key.size(); ++i) {
        const std::string n = std::to_string(i);
        s += "    precise vec4 level" + n + " = textureProj(layer" + n + ", gl_TexCoord[" + key[i] + "]) * colour" + n +
             " * 255.0;\n";
        sum += (i ? " + roundEven(level" : "roundEven(level") + n + ")";
    }
    s += "    gl_FragColor = min(" + sum + ", vec4(255.0)) / 255.0;\n}\n";
    return s;
}

struct LayerProgram {
    std::string key;
    GLuint program = 0;
    GLint colour[kMaxTaps] = {-1, -1, -1};
};
std::vector<LayerProgram> layerPrograms;
bool layerProgramsFailed = false;  // reported once; the layers are drawn one by one from then on

// The program for these taps, built on first use (and again for a new context); nullptr when it
// cannot be built.
const LayerProgram* Program(const std::string& key)
{
    LayerProgram* entry = nullptr;
    for (LayerProgram& p : layerPrograms)
        if (p.key == key) entry = &p;
    if (entry && entry->program && glIsProgram(entry->program)) return entry;
    if (layerProgramsFailed) return nullptr;
    const GLuint program = CreateFragmentOnlyProgram(LayerProgramSource(key).c_str());
    if (!program) {
        std::fprintf(stderr, "the glow layer program does not build; the layers are drawn one by one\n");
        layerProgramsFailed = true;
        return nullptr;
    }
    if (!entry) entry = &layerPrograms.emplace_back();
    entry->key = key;
    entry->program = program;
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    for (size_t i = 0; i < key.size(); ++i) {
        const std::string n = std::to_string(i);
        glUniform1i(glGetUniformLocation(program, ("layer" + n).c_str()), static_cast<GLint>(i));
        entry->colour[i] = glGetUniformLocation(program, ("colour" + n).c_str());
    }
    glUseProgram(static_cast<GLuint>(previous));
    return entry;
}

enum class Blending { kAdd, kReplaceThenAdd };

// The fixed-function state the program stands in for: no shading program, a modulated 2-D texture
// on unit 0 and no texturing on the other units, nothing that changes a fragment after texturing
// or makes a later draw see an earlier one (depth or stencil test), and additive blending (or,
// for a copy that replaces, the additive equation the layers after it use). With two coordinate
// sets, unit 1's texture matrix must be unit 0's, which the separate draws all use.
bool ProgramReproducesState(Blending blending, bool secondCoordinates)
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
    if (blend[4] != GL_FUNC_ADD || blend[5] != GL_FUNC_ADD) return false;
    if (blending == Blending::kAdd && (!glIsEnabled(GL_BLEND) || blend[0] != GL_ONE || blend[1] != GL_ONE ||
                                       blend[2] != GL_ONE || blend[3] != GL_ONE))
        return false;
    GLfloat matrix[2][16] = {};
    glGetFloatv(GL_TEXTURE_MATRIX, matrix[0]);
    // A further enabled unit would modulate every draw by its texture.
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    if (units < kMaxTaps) return false;
    bool othersOff = true;
    for (int i = 1; i < units && othersOff; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        othersOff = !glIsEnabled(GL_TEXTURE_1D) && !glIsEnabled(GL_TEXTURE_2D) && !glIsEnabled(GL_TEXTURE_3D) &&
                    !glIsEnabled(GL_TEXTURE_CUBE_MAP) && !glIsEnabled(GL_TEXTURE_RECTANGLE);
        if (i == 1) glGetFloatv(GL_TEXTURE_MATRIX, matrix[1]);
    }
    glActiveTexture(GL_TEXTURE0);
    return othersOff && (!secondCoordinates || std::equal(matrix[0], matrix[0] + 16, matrix[1]));
}

struct Tap {
    GLuint texture;
    double red, green, blue;
};

// Binds tap i's texture to unit i, sets the program and its colours, draws, and gives units 1..
// their bindings back; unit 0 is left active with the first tap's texture.
template <class Draw>
void DrawTaps(const LayerProgram& program, const Tap* taps, int count, Draw draw)
{
    // The fixed-function draws clamp their colour to 0..1 after the vertex stage.
    const auto clamped = [](double c) { return std::clamp(static_cast<float>(c), 0.0f, 1.0f); };
    glUseProgram(program.program);
    GLint previous[kMaxTaps] = {};
    for (int i = count - 1; i >= 0; --i) {
        glUniform4f(program.colour[i], clamped(taps[i].red), clamped(taps[i].green), clamped(taps[i].blue), 1.0f);
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous[i]);
        glBindTexture(GL_TEXTURE_2D, taps[i].texture);
    }
    draw();
    glUseProgram(0);
    for (int i = 1; i < count; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous[i]));
    }
    glActiveTexture(GL_TEXTURE0);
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

// The screen quad DrawScreenQuad(sizeCode, 0, halfSize, halfSize) draws, its coordinates on set 0,
// with the billboard's 0..1 on set 1: the same matrix steps and vertices as both draws.
void EmitCopyQuad(int sizeCode, double halfSize)
{
    const TextureRange range = ScreenQuadRange(sizeCode, screenQuadMode);
    glPushMatrix();
    StripModelViewRotation();
    glScalef(static_cast<float>(halfSize), static_cast<float>(halfSize), 0.0f);
    glRotatef(0.0f, 0.0f, 0.0f, 1.0f);
    const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
        glMultiTexCoord2f(GL_TEXTURE1, c[0], c[1]);
        glTexCoord2f(c[0] * range.s, c[1] * range.t);
        glVertex3f(2.0f * c[0] - 1.0f, 2.0f * c[1] - 1.0f, 0.0f);
    }
    glEnd();
    glPopMatrix();
}

// The single copy and the drawn layers in one pass; false (nothing drawn) when that cannot be done
// exactly.
bool DrawCopyAndLayersInOnePass(RenderContext& context, int echoSlot, const ZoomEcho& echo, int sizeCode,
                                const GlowLayer& first, const GlowLayer& second, double halfSize)
{
    if (echo.count != 1 || echo.scale[0] != halfSize || (!first.drawn && !second.drawn)) return false;
    Tap taps[kMaxTaps];
    int count = 0;
    std::string key;
    taps[count++] = {SlotTexture(context, echoSlot), echo.red, echo.green, echo.blue};
    key += '0';
    for (const GlowLayer* layer : {&first, &second}) {
        if (!layer->drawn) continue;
        taps[count++] = {SlotTexture(context, layer->slot), layer->red, layer->green, layer->blue};
        key += '1';
    }
    // A slot without a texture turns fixed-function texturing off for its draw, which the
    // program's sampler would not.
    for (int i = 0; i < count; ++i)
        if (!taps[i].texture) return false;
    const LayerProgram* program = Program(key);
    if (!program ||
        !ProgramReproducesState(echo.firstReplaces ? Blending::kReplaceThenAdd : Blending::kAdd, true))
        return false;

    if (echo.firstReplaces) glDisable(GL_BLEND);
    glColor3d(echo.red, echo.green, echo.blue);
    DrawTaps(*program, taps, count, [&] { EmitCopyQuad(sizeCode, halfSize); });
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // As the layers' draws leave it.
    BindTextureSlot(context, second.slot);
    glColor3d(second.red, second.green, second.blue);
    return true;
}

}  // namespace

void DrawGlowLayers(RenderContext& context, const GlowLayer& first, const GlowLayer& second, double halfSize)
{
    const LayerProgram* program = Program("00");  // built on the first call, before it is needed
    const Tap taps[2] = {{SlotTexture(context, first.slot), first.red, first.green, first.blue},
                         {SlotTexture(context, second.slot), second.red, second.green, second.blue}};
    // A slot without a texture turns fixed-function texturing off for its draw, which the
    // program's sampler would not.
    if (!first.drawn || !second.drawn || !program || !taps[0].texture || !taps[1].texture ||
        !ProgramReproducesState(Blending::kAdd, false)) {
        DrawLayer(context, first, halfSize);
        DrawLayer(context, second, halfSize);
        return;
    }
    glColor3d(second.red, second.green, second.blue);
    DrawTaps(*program, taps, 2, [&] {
        glPushMatrix();
        DrawBillboard(0.0, halfSize, halfSize);
        glPopMatrix();
    });
    glBindTexture(GL_TEXTURE_2D, taps[1].texture);
}

void DrawEchoAndGlowLayers(RenderContext& context, int echoSlot, const ZoomEcho& echo, int sizeCode,
                           const GlowLayer& first, const GlowLayer& second, double halfSize)
{
    if (DrawCopyAndLayersInOnePass(context, echoSlot, echo, sizeCode, first, second, halfSize)) return;
    BindTextureSlot(context, echoSlot);
    glPushMatrix();
    DrawZoomEcho(echo, sizeCode);
    glPopMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    DrawGlowLayers(context, first, second, halfSize);
}
