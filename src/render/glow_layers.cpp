// Glow layers, and a single scene copy under them, in one pass (see glow_layers.h). A
// fixed-function layer's fragment is the bilinear sample times the colour, converted to 8 bits
// (x * 255, rounded half to even), and additive blending adds it to the 8-bit window with
// saturation. The program takes each layer's sample at the texture coordinate its own draw would
// interpolate over the same triangles, rounds each tap as the draws would and outputs the
// saturated integer sum, which blended GL_ONE, GL_ONE gives the window exactly what the draws gave
// it (min(d + a, 255) then + b equals d + min(a + b, 255)). A copy that replaces the window's
// colour is the same sum written with blending off: min(min(c, 255) + a, 255) = min(c + a, 255).
// Film grain blends GL_SRC_ALPHA, GL_ONE: its 8-bit colour times its 8-bit alpha (rounded as the
// blender's 8-bit product) is one more saturating addition; it is read at coordinates carried
// over from its own quad to the copy's.
#include "render/glow_layers.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <GL/glu.h>

#include "platform/shading.h"
#include "render/draw_helpers.h"
#include "render/random.h"
#include "render/texture_slots.h"

namespace {

constexpr int kMaxTaps = 4;

// One program per set of taps: tap i samples texture unit i at texture coordinate set key[i]
// ('0' or '1'; 'g': the grain, at set 2, weighted by its alpha). textureProj of the interpolated
// coordinate is what the fixed-function texture stage computes (the interpolated q is not always
// exactly 1: texture() at (s, t) differs by a level here and there); precise keeps
// tap * colour * 255 unfused, as the fixed-function conversion rounds it. Into a frame without
// alpha (the window) only the colour is summed: about a tenth of the pass's work went on an alpha
// channel nothing keeps.
std::string LayerProgramSource(const std::string& key, bool colourOnly)
{
    std::string s = "#version 450 compatibility\n";
    for (size_t i = 0; i < key.size(); ++i) {
        const std::string n = std::to_string(i);
        s += "uniform sampler2D layer" + n + ";\nuniform vec4 colour" + n + ";\n";
    }
    s += "void main()\n{\n";
    const std::string type = colourOnly ? "vec3" : "vec4";
    const std::string part = colourOnly ? ".rgb" : "";
    std::string sum;
    for (size_t i = 0; i < key.size(); ++i) {
        const std::string n = std::to_string(i);
        const bool grain = key[i] == 'g';
        const std::string sample = "textureProj(layer" + n + ", gl_TexCoord[" + (grain ? '2' : key[i]) + "])";
        if (grain) {
            // x * a / 255 rounded, as the blender multiplies 8-bit values.
            s += "    precise vec4 level" + n + " = " + sample + " * colour" + n + " * 255.0;\n";
            s += "    vec4 grain = roundEven(level" + n + ");\n"
                 "    " + type + " product = grain" + part + " * grain.a + 128.0;\n";
            sum += " + floor((product + floor(product / 256.0)) / 256.0)";
        } else {
            s += "    precise " + type + " level" + n + " = " + sample + part + " * colour" + n + part + " * 255.0;\n";
            sum += (i ? " + roundEven(level" : "roundEven(level") + n + ")";
        }
    }
    if (colourOnly)
        s += "    gl_FragColor = vec4(min(" + sum + ", vec3(255.0)) / 255.0, 1.0);\n}\n";
    else
        s += "    gl_FragColor = min(" + sum + ", vec4(255.0)) / 255.0;\n}\n";
    return s;
}

struct LayerProgram {
    std::string key;
    bool colourOnly = false;
    GLuint program = 0;
    GLint colour[kMaxTaps] = {-1, -1, -1, -1};
};
std::vector<LayerProgram> layerPrograms;
bool layerProgramsFailed = false;  // reported once; the layers are drawn one by one from then on

// Whether the frame drawn into keeps an alpha channel.
bool FrameHasAlpha()
{
    GLint bits = 8;
    glGetIntegerv(GL_ALPHA_BITS, &bits);
    return bits > 0;
}

// The program for these taps into the frame drawn into, built on first use (and again for a new
// context); nullptr when it cannot be built.
const LayerProgram* Program(const std::string& key)
{
    const bool colourOnly = !FrameHasAlpha();
    LayerProgram* entry = nullptr;
    for (LayerProgram& p : layerPrograms)
        if (p.key == key && p.colourOnly == colourOnly) entry = &p;
    const std::string label = std::string("glow layers ") + (colourOnly ? "colour " : "") + key;
    if (entry && IsProgramLabelled(entry->program, label.c_str())) return entry;
    if (layerProgramsFailed) return nullptr;
    const GLuint program = CreateFragmentOnlyProgram(LayerProgramSource(key, colourOnly).c_str());
    if (!program) {
        std::fprintf(stderr, "the glow layer program does not build; the layers are drawn one by one\n");
        layerProgramsFailed = true;
        return nullptr;
    }
    LabelProgram(program, label.c_str());
    if (!entry) entry = &layerPrograms.emplace_back();
    entry->key = key;
    entry->colourOnly = colourOnly;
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

// Both glow layers summed once per frame into one texture of their size: the composite then reads
// one glow tap instead of two over the whole window. Each texel is the two layers' texels times
// their colours, summed, at half its level (a sum of two layers reaches 510) and rounded to 8 bits;
// the tap reads it at twice its colour. The bilinear sample of the sum is the sum of the bilinear
// samples within those roundings, so a pixel differs from the two taps' sum by a level or two; a
// sum kept at full level would have to saturate each texel, which the samples between a saturated
// and a dark texel show as a dark seam. The layers must sample alike (same size, filters and wrapping) and magnify
// without mipmaps; otherwise (or when the pass cannot be set up) they stay two taps.
struct SummedGlow {
    GLuint program = 0, framebuffer = 0, texture = 0;
    GLint colour[2] = {-1, -1};
    int width = 0, height = 0;
};
SummedGlow summedGlow;
bool summedGlowFailed = false;  // reported once; the layers are read as two taps from then on

constexpr const char* kSumProgramLabel = "summed glow layers";
constexpr const char* kSumFrameLabel = "summed glow frame";
constexpr const char* kSumTextureLabel = "summed glow texture";

const char* const kSumVertexSource = "#version 450 compatibility\nvoid main() { gl_Position = gl_Vertex; }\n";
const char* const kSumFragmentSource =
    "#version 450 compatibility\n"
    "uniform sampler2D layer0;\nuniform sampler2D layer1;\nuniform vec4 colour0;\nuniform vec4 colour1;\n"
    "void main()\n{\n"
    "    ivec2 texel = ivec2(gl_FragCoord.xy);\n"
    "    precise vec4 sum = texelFetch(layer0, texel, 0) * colour0 * 255.0 + texelFetch(layer1, texel, 0) * colour1 * 255.0;\n"
    "    gl_FragColor = min(roundEven(sum * 0.5), vec4(255.0)) / 255.0;\n}\n";

// Whether the number names an object of that kind with that label in the context current now.
bool ObjectLabelled(GLenum kind, GLuint name, const char* label)
{
    if (!name) return false;
    if (kind == GL_FRAMEBUFFER ? !glIsFramebuffer(name) : !glIsTexture(name)) return false;
    char stored[64] = {};
    GLsizei length = 0;
    glGetObjectLabel(kind, name, static_cast<GLsizei>(sizeof stored), &length, stored);
    return std::string(stored, static_cast<size_t>(length)) == label;
}

// How a texture is sampled, as far as the sum must match it.
struct Sampling {
    GLint width = 0, height = 0, minFilter = 0, magFilter = 0, wrapS = 0, wrapT = 0;
    bool operator==(const Sampling& o) const
    {
        return width == o.width && height == o.height && minFilter == o.minFilter && magFilter == o.magFilter &&
               wrapS == o.wrapS && wrapT == o.wrapT;
    }
};
Sampling SamplingOf(GLuint texture)
{
    Sampling s;
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_WIDTH, &s.width);
    glGetTextureLevelParameteriv(texture, 0, GL_TEXTURE_HEIGHT, &s.height);
    glGetTextureParameteriv(texture, GL_TEXTURE_MIN_FILTER, &s.minFilter);
    glGetTextureParameteriv(texture, GL_TEXTURE_MAG_FILTER, &s.magFilter);
    glGetTextureParameteriv(texture, GL_TEXTURE_WRAP_S, &s.wrapS);
    glGetTextureParameteriv(texture, GL_TEXTURE_WRAP_T, &s.wrapT);
    return s;
}
bool SummableSampling(const Sampling& s)
{
    const auto wrapOk = [](GLint w) { return w == GL_REPEAT || w == GL_CLAMP_TO_EDGE || w == GL_MIRRORED_REPEAT; };
    const auto filterOk = [](GLint f) { return f == GL_LINEAR || f == GL_NEAREST; };
    return s.width > 0 && s.height > 0 && s.width <= 512 && s.height <= 512 && filterOk(s.minFilter) &&
           filterOk(s.magFilter) && wrapOk(s.wrapS) && wrapOk(s.wrapT);
}

// The program, frame and texture of the sum for this size, made (again) when the context current
// now does not know them; false when they cannot be made.
bool PrepareSummedGlow(const Sampling& sampling)
{
    if (summedGlowFailed || epoxy_gl_version() < 45) return false;
    SummedGlow& g = summedGlow;
    if (!IsProgramLabelled(g.program, kSumProgramLabel)) {
        g.program = CreateSourceProgram(kSumVertexSource, kSumFragmentSource);
        if (!g.program) {
            std::fprintf(stderr, "the glow sum program does not build; the glow layers are read one by one\n");
            summedGlowFailed = true;
            return false;
        }
        LabelProgram(g.program, kSumProgramLabel);
        glProgramUniform1i(g.program, glGetUniformLocation(g.program, "layer0"), 0);
        glProgramUniform1i(g.program, glGetUniformLocation(g.program, "layer1"), 1);
        g.colour[0] = glGetUniformLocation(g.program, "colour0");
        g.colour[1] = glGetUniformLocation(g.program, "colour1");
    }
    if (!ObjectLabelled(GL_TEXTURE, g.texture, kSumTextureLabel) || g.width != sampling.width ||
        g.height != sampling.height) {
        glCreateTextures(GL_TEXTURE_2D, 1, &g.texture);
        glTextureStorage2D(g.texture, 1, GL_RGBA8, sampling.width, sampling.height);
        glObjectLabel(GL_TEXTURE, g.texture, -1, kSumTextureLabel);
        g.width = sampling.width;
        g.height = sampling.height;
        g.framebuffer = 0;
    }
    if (!ObjectLabelled(GL_FRAMEBUFFER, g.framebuffer, kSumFrameLabel)) {
        glCreateFramebuffers(1, &g.framebuffer);
        glNamedFramebufferTexture(g.framebuffer, GL_COLOR_ATTACHMENT0, g.texture, 0);
        glObjectLabel(GL_FRAMEBUFFER, g.framebuffer, -1, kSumFrameLabel);
        if (glCheckNamedFramebufferStatus(g.framebuffer, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            std::fprintf(stderr, "the glow sum frame is not complete; the glow layers are read one by one\n");
            summedGlowFailed = true;
            return false;
        }
    }
    glTextureParameteri(g.texture, GL_TEXTURE_MIN_FILTER, sampling.minFilter);
    glTextureParameteri(g.texture, GL_TEXTURE_MAG_FILTER, sampling.magFilter);
    glTextureParameteri(g.texture, GL_TEXTURE_WRAP_S, sampling.wrapS);
    glTextureParameteri(g.texture, GL_TEXTURE_WRAP_T, sampling.wrapT);
    return true;
}

// The texture holding both drawn layers times their colours, summed; 0 when a layer is skipped or
// has no texture, or the two cannot be summed (then each is its own tap). Leaves the bindings,
// program, frame, viewport and capabilities as it found them.
GLuint SumLayers(RenderContext& context, const GlowLayer& first, const GlowLayer& second)
{
    if (!first.drawn || !second.drawn) return 0;
    const GLuint textures[2] = {SlotTexture(context, first.slot), SlotTexture(context, second.slot)};
    if (!textures[0] || !textures[1]) return 0;
    const Sampling sampling = SamplingOf(textures[0]);
    if (!SummableSampling(sampling) || !(SamplingOf(textures[1]) == sampling) || !PrepareSummedGlow(sampling))
        return 0;

    const auto clamped = [](double c) { return std::clamp(static_cast<float>(c), 0.0f, 1.0f); };
    const GlowLayer* layers[2] = {&first, &second};
    for (int i = 0; i < 2; ++i)
        glProgramUniform4f(summedGlow.program, summedGlow.colour[i], clamped(layers[i]->red),
                           clamped(layers[i]->green), clamped(layers[i]->blue), 1.0f);

    GLint frame = 0, program = 0, unit = 0, viewport[4] = {}, bound[2] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frame);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLenum capabilities[4] = {GL_BLEND, GL_SCISSOR_TEST, GL_CULL_FACE, GL_DEPTH_TEST};
    GLboolean enabled[4];
    for (int i = 0; i < 4; ++i) {
        enabled[i] = glIsEnabled(capabilities[i]);
        glDisable(capabilities[i]);
    }
    for (int i = 0; i < 2; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound[i]);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, summedGlow.framebuffer);
    glViewport(0, 0, sampling.width, sampling.height);
    glUseProgram(summedGlow.program);
    glBegin(GL_TRIANGLES);  // one triangle over the whole frame
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(3.0f, -1.0f);
    glVertex2f(-1.0f, 3.0f);
    glEnd();

    glUseProgram(static_cast<GLuint>(program));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(frame));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    for (int i = 1; i >= 0; --i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound[i]));
    }
    glActiveTexture(static_cast<GLenum>(unit));
    for (int i = 0; i < 4; ++i)
        if (enabled[i]) glEnable(capabilities[i]);
    return summedGlow.texture;
}

enum class Blending { kAdd, kReplaceThenAdd };

// The fixed-function state the program stands in for: no shading program, a modulated 2-D texture
// on unit 0 and no texturing on the other units, nothing that changes a fragment after texturing
// or makes a later draw see an earlier one (depth or stencil test), and additive blending (or,
// for a copy that replaces, the additive equation the layers after it use). With two coordinate
// sets, unit 1's texture matrix must be unit 0's, which the separate draws all use; with the
// grain's coordinates (set 2, worked out on the processor) units 0 and 2 must have none.
bool ProgramReproducesState(Blending blending, int coordinateSets)
{
    GLint unit = 0, envMode = 0, program = 0, pipeline = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_PROGRAM_PIPELINE_BINDING, &pipeline);
    if (unit != GL_TEXTURE0 || program != 0 || pipeline != 0) return false;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    if (envMode != GL_MODULATE || !glIsEnabled(GL_TEXTURE_2D) || glIsEnabled(GL_TEXTURE_3D) ||
        glIsEnabled(GL_TEXTURE_CUBE_MAP) || glIsEnabled(GL_TEXTURE_RECTANGLE) || glIsEnabled(GL_TEXTURE_GEN_S) ||
        glIsEnabled(GL_TEXTURE_GEN_T))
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
    GLfloat matrix[3][16] = {};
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
        if (i < 3) glGetFloatv(GL_TEXTURE_MATRIX, matrix[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return othersOff && (coordinateSets < 2 || std::equal(matrix[0], matrix[0] + 16, matrix[1])) &&
           (coordinateSets < 3 ||
            (std::equal(identity, identity + 16, matrix[0]) && std::equal(identity, identity + 16, matrix[2])));
}

struct Tap {
    GLuint texture;
    double red, green, blue, alpha = 1.0;
    float gain = 1.0f;  // times the clamped colour: 2 for the summed layers, kept at half level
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
        const float gain = taps[i].gain;
        glUniform4f(program.colour[i], gain * clamped(taps[i].red), gain * clamped(taps[i].green),
                    gain * clamped(taps[i].blue), gain * clamped(taps[i].alpha));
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

// Where the current modelview, projection and viewport put the point (x, y, 0) of the quad in
// the window: x' = m[0] x + m[1] y + m[2], y' = m[3] x + m[4] y + m[5]. False when the quad is not
// seen square on (its w varies), where the map is not affine.
struct QuadMap {
    double m[6];
    // The quad's point at window position (x, y).
    void Inverse(double x, double y, double* u, double* v) const
    {
        const double det = m[0] * m[4] - m[1] * m[3];
        x -= m[2], y -= m[5];
        *u = (m[4] * x - m[1] * y) / det;
        *v = (m[0] * y - m[3] * x) / det;
    }
};
bool CurrentQuadMap(QuadMap* map)
{
    GLfloat mv[16], pr[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double c[16];  // projection * modelview, column-major
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += static_cast<double>(pr[k * 4 + row]) * mv[col * 4 + k];
            c[col * 4 + row] = sum;
        }
    const double w = c[15];
    if (c[3] != 0.0 || c[7] != 0.0 || !(w > 0.0)) return false;
    const double sx = 0.5 * viewport[2] / w, sy = 0.5 * viewport[3] / w;
    *map = {{sx * c[0], sx * c[4], viewport[0] + 0.5 * viewport[2] + sx * c[12], sy * c[1], sy * c[5],
             viewport[1] + 0.5 * viewport[3] + sy * c[13]}};
    return std::abs(map->m[0] * map->m[4] - map->m[1] * map->m[3]) > 1e-9;
}

// The matrix steps of DrawScreenQuad / DrawBillboard at angle 0, on the current modelview.
void CopyQuadMatrix(double halfSize)
{
    StripModelViewRotation();
    glScalef(static_cast<float>(halfSize), static_cast<float>(halfSize), 0.0f);
    glRotatef(0.0f, 0.0f, 0.0f, 1.0f);
}

// The grain's texture coordinates at points of the copy's quad: the grain quad as DrawGrain
// places it (the jitter and angle drawn), followed back from the window position of the point.
struct GrainMapping {
    QuadMap grain, copy;
    int repeats;
    void At(double x, double y, float coordinates[2]) const
    {
        double u, v;
        grain.Inverse(copy.m[0] * x + copy.m[1] * y + copy.m[2], copy.m[3] * x + copy.m[4] * y + copy.m[5], &u, &v);
        coordinates[0] = static_cast<float>((u + 1.0) * 0.5 * repeats);
        coordinates[1] = static_cast<float>((v + 1.0) * 0.5 * repeats);
    }
    // The coordinates at window position (x, y): s = m[0] x + m[1] y + m[2], t = m[3] x + m[4] y + m[5].
    void WindowMap(float m[6]) const
    {
        double st[3][2];
        const double points[3][2] = {{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
        for (int i = 0; i < 3; ++i) {
            double u, v;
            grain.Inverse(points[i][0], points[i][1], &u, &v);
            st[i][0] = (u + 1.0) * 0.5 * repeats;
            st[i][1] = (v + 1.0) * 0.5 * repeats;
        }
        for (int k = 0; k < 2; ++k) {
            m[3 * k] = static_cast<float>(st[1][k] - st[0][k]);
            m[3 * k + 1] = static_cast<float>(st[2][k] - st[0][k]);
            m[3 * k + 2] = static_cast<float>(st[0][k]);
        }
    }
};

// The copy's quad stretched this far (in its own half-sizes) covers the window: the grain outside
// the copy is drawn on the ring between the two.
constexpr float kRingSize = 3.0f;

// False when either quad is not seen square on, the grain's quad does not cover the window or the
// ring does not reach its corners (then the grain is drawn by itself).
bool MapGrain(const GrainLook& look, double jx, double jy, double angle, double halfSize, GrainMapping* mapping)
{
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(jx, jy, 3.2, jx, jy, 0.0, 0.0, 1.0, 0.0);
    StripModelViewRotation();
    glScalef(static_cast<float>(look.halfSize), static_cast<float>(look.halfSize), 0.0f);
    glRotatef(static_cast<float>(angle), 0.0f, 0.0f, 1.0f);
    bool ok = CurrentQuadMap(&mapping->grain);
    glPopMatrix();
    glPushMatrix();
    CopyQuadMatrix(halfSize);
    ok = ok && CurrentQuadMap(&mapping->copy);
    glPopMatrix();
    if (!ok) return false;
    mapping->repeats = look.repeats;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int corner = 0; corner < 4; ++corner) {
        const double x = viewport[0] + ((corner == 1 || corner == 2) ? viewport[2] : 0);
        const double y = viewport[1] + (corner >= 2 ? viewport[3] : 0);
        double u, v;
        mapping->grain.Inverse(x, y, &u, &v);
        if (std::abs(u) > 0.999 || std::abs(v) > 0.999) return false;
        mapping->copy.Inverse(x, y, &u, &v);
        if (std::abs(u) > 0.99 * kRingSize || std::abs(v) > 0.99 * kRingSize) return false;
    }
    return true;
}

// The grain on the ring around the copy's quad, by itself (the grain's own blending and colour
// in force): four quads on the copy's edges and the ring's corners, so that every pixel outside the
// copy's quad is drawn once and none inside it.
void EmitGrainRing(const GrainMapping& mapping, double halfSize)
{
    const float r = kRingSize;
    const float inner[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    const float outer[4][2] = {{-r, -r}, {r, -r}, {r, r}, {-r, r}};
    glPushMatrix();
    CopyQuadMatrix(halfSize);
    glBegin(GL_QUADS);
    for (int side = 0; side < 4; ++side) {
        const int next = (side + 1) % 4;
        for (const float* p : {inner[side], outer[side], outer[next], inner[next]}) {
            float st[2];
            mapping.At(p[0], p[1], st);
            glTexCoord2f(st[0], st[1]);
            glVertex3f(p[0], p[1], 0.0f);
        }
    }
    glEnd();
    glPopMatrix();
}

// The screen quad DrawScreenQuad(sizeCode, 0, halfSize, halfSize) draws, its coordinates on set 0,
// with the billboard's 0..1 on set 1 (and the grain's on set 2): the same matrix steps and
// vertices as those draws.
void EmitCopyQuad(int sizeCode, double halfSize, const GrainMapping* grain)
{
    const TextureRange range = ScreenQuadRange(sizeCode, screenQuadMode);
    glPushMatrix();
    CopyQuadMatrix(halfSize);
    const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        const float* c = corners[i];
        if (grain) {
            float st[2];
            grain->At(2.0f * c[0] - 1.0f, 2.0f * c[1] - 1.0f, st);
            glMultiTexCoord2f(GL_TEXTURE2, st[0], st[1]);
        }
        glMultiTexCoord2f(GL_TEXTURE1, c[0], c[1]);
        glTexCoord2f(c[0] * range.s, c[1] * range.t);
        glVertex3f(2.0f * c[0] - 1.0f, 2.0f * c[1] - 1.0f, 0.0f);
    }
    glEnd();
    glPopMatrix();
}

// The grain's state as its own draw leaves it.
void LeaveGrainState(GLuint film, const GrainLook& look, double alpha)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glBindTexture(GL_TEXTURE_2D, film);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(look.red, look.green, look.blue, static_cast<float>(alpha));
}

// The separate draws the one-pass forms stand in for: the echo's copies, then both glow layers
// added.
void DrawEchoThenLayers(RenderContext& context, int echoSlot, const ZoomEcho& echo, int sizeCode,
                        const GlowLayer& first, const GlowLayer& second, double halfSize)
{
    BindTextureSlot(context, echoSlot);
    glPushMatrix();
    DrawZoomEcho(echo, sizeCode);
    glPopMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    DrawGlowLayers(context, first, second, halfSize);
}

// The single copy and the drawn layers in one pass, and the grain with them where it can be;
// false (nothing drawn) when the copy and layers cannot be done exactly. *grainDrawn tells
// whether the grain was drawn (its random draws made).
bool DrawCopyAndLayersInOnePass(RenderContext& context, int echoSlot, const ZoomEcho& echo, int sizeCode,
                                const GlowLayer& first, const GlowLayer& second, double halfSize,
                                const GrainOverlay* grain, bool* grainDrawn)
{
    *grainDrawn = false;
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
    const Blending blending = echo.firstReplaces ? Blending::kReplaceThenAdd : Blending::kAdd;
    if (!ProgramReproducesState(blending, 2)) return false;
    if (count == 3) {
        if (const GLuint summed = SumLayers(context, first, second)) {
            taps[1] = {summed, 1.0, 1.0, 1.0, 1.0, 2.0f};
            count = 2;
            key = "01";
        }
    }
    const LayerProgram* program = Program(key);
    if (!program) return false;

    // The grain: a tap of its own when it adds something and can be read over the copy's quad.
    const GLuint film = SlotTexture(context, FilmSlot);
    const double grainAlpha = grain ? std::clamp(grain->alpha, 0.0, 1.0) : 0.0;
    GrainMapping grainMapping;
    const LayerProgram* withGrain = nullptr;
    if (grainAlpha > 0.0 && film && ProgramReproducesState(blending, 3)) {
        const double jx = (Random01() - 0.5) * 0.1;
        const double jy = (Random01() - 0.5) * 0.1;
        const double angle = Random01() * 360.0;
        *grainDrawn = true;
        if (MapGrain(grain->look, jx, jy, angle, halfSize, &grainMapping)) withGrain = Program(key + 'g');
        if (!withGrain) {
            // Drawn by itself after the layers, at the place just drawn.
            DrawCopyAndLayersInOnePass(context, echoSlot, echo, sizeCode, first, second, halfSize, nullptr, grainDrawn);
            *grainDrawn = true;
            DrawGrainAt(grainAlpha, grain->look, jx, jy, angle, context);
            return true;
        }
        taps[count++] = {film, grain->look.red, grain->look.green, grain->look.blue, grainAlpha};
        program = withGrain;
    }

    if (echo.firstReplaces) glDisable(GL_BLEND);
    glColor3d(echo.red, echo.green, echo.blue);
    DrawTaps(*program, taps, count, [&] { EmitCopyQuad(sizeCode, halfSize, withGrain ? &grainMapping : nullptr); });
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // As the layers' draws leave it.
    BindTextureSlot(context, second.slot);
    glColor3d(second.red, second.green, second.blue);
    if (withGrain) {
        LeaveGrainState(film, grain->look, grainAlpha);
        EmitGrainRing(grainMapping, halfSize);
    }
    return true;
}

// Several copies with the drawn layers (and the grain where it can be) in the echo's one pass,
// every tap read at the window position; false (nothing drawn, no random draws made) when the
// pass is not possible.
bool DrawEchoAndLayersInOnePass(RenderContext& context, int echoSlot, const ZoomEcho& echo, int sizeCode,
                                const GlowLayer& first, const GlowLayer& second, double halfSize,
                                const GrainOverlay* grain, bool* grainDrawn)
{
    *grainDrawn = false;
    if (echo.count <= 1 || echo.count > kMaxEchoCopies || !SlotTexture(context, echoSlot)) return false;
    const Blending blending = echo.firstReplaces ? Blending::kReplaceThenAdd : Blending::kAdd;
    if (!ProgramReproducesState(blending, 1)) return false;
    EchoOverlay overlay;
    GLuint textures[3] = {};
    for (const GlowLayer* layer : {&first, &second}) {
        if (!layer->drawn) continue;
        const int i = overlay.layers++;
        textures[i] = SlotTexture(context, layer->slot);
        if (!textures[i]) return false;
        overlay.scale[i] = halfSize;
        // The fixed-function draws clamp their colour to 0..1 after the vertex stage.
        overlay.colour[i][0] = std::clamp(static_cast<float>(layer->red), 0.0f, 1.0f);
        overlay.colour[i][1] = std::clamp(static_cast<float>(layer->green), 0.0f, 1.0f);
        overlay.colour[i][2] = std::clamp(static_cast<float>(layer->blue), 0.0f, 1.0f);
    }
    if (overlay.layers == 2) {
        if (const GLuint summed = SumLayers(context, first, second)) {
            overlay.layers = 1;
            textures[0] = summed;
            textures[1] = 0;
            for (float& c : overlay.colour[0]) c = 1.0f;
            overlay.gain[0] = 2.0f;  // kept at half level
        }
    }
    double largest = echo.scale[0];
    for (int i = 0; i < echo.count; ++i) largest = std::max(largest, echo.scale[i]);
    largest = std::max(largest, halfSize);

    const GLuint film = SlotTexture(context, FilmSlot);
    const double grainAlpha = grain ? std::clamp(grain->alpha, 0.0, 1.0) : 0.0;
    GrainMapping grainMapping;
    double jx = 0.0, jy = 0.0, angle = 0.0;
    if (grainAlpha > 0.0 && film && ProgramReproducesState(blending, 3)) {
        jx = (Random01() - 0.5) * 0.1;
        jy = (Random01() - 0.5) * 0.1;
        angle = Random01() * 360.0;
        *grainDrawn = true;
        if (MapGrain(grain->look, jx, jy, angle, largest, &grainMapping)) {
            overlay.grain = true;
            textures[overlay.layers] = film;
            grainMapping.WindowMap(overlay.grainMap);
            overlay.grainColour[0] = grain->look.red;
            overlay.grainColour[1] = grain->look.green;
            overlay.grainColour[2] = grain->look.blue;
            overlay.grainColour[3] = static_cast<float>(grainAlpha);
        }
    }

    const int units = overlay.layers + (overlay.grain ? 1 : 0);
    GLint previous[3] = {};
    for (int i = 0; i < units; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous[i]);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    glActiveTexture(GL_TEXTURE0);
    BindTextureSlot(context, echoSlot);
    const bool drawn = DrawZoomEchoWithOverlay(echo, sizeCode, overlay);
    for (int i = 0; i < units; ++i) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + i));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous[i]));
    }
    glActiveTexture(GL_TEXTURE0);
    if (!drawn) {
        // The copies, the layers and the grain (its draws made) one by one.
        DrawEchoThenLayers(context, echoSlot, echo, sizeCode, first, second, halfSize);
        if (*grainDrawn) DrawGrainAt(grainAlpha, grain->look, jx, jy, angle, context);
        return true;
    }
    // As the layers' draws leave it.
    BindTextureSlot(context, second.slot);
    glColor3d(second.red, second.green, second.blue);
    if (overlay.grain) {
        LeaveGrainState(film, grain->look, grainAlpha);
        EmitGrainRing(grainMapping, largest);
    } else if (*grainDrawn) {
        DrawGrainAt(grainAlpha, grain->look, jx, jy, angle, context);
    }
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
                           const GlowLayer& first, const GlowLayer& second, double halfSize, const GrainOverlay* grain)
{
    bool grainDrawn = false;
    if (!DrawCopyAndLayersInOnePass(context, echoSlot, echo, sizeCode, first, second, halfSize, grain, &grainDrawn) &&
        !DrawEchoAndLayersInOnePass(context, echoSlot, echo, sizeCode, first, second, halfSize, grain, &grainDrawn))
        DrawEchoThenLayers(context, echoSlot, echo, sizeCode, first, second, halfSize);
    if (grain && !grainDrawn) DrawGrain(grain->alpha, grain->look, context);
}
