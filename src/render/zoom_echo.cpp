// The zoom echo in one pass (see zoom_echo.h). Each copy's fixed-function fragment is the
// bilinear sample times the colour, converted to 8 bits (x * 255, rounded half to even), and
// blending adds it to the 8-bit window with saturation; the program takes the same sample for
// every copy from the window position, rounds it the same way and adds the integers, so a pixel
// differs from the copies only where a tap's texture coordinate falls differently on a texel
// boundary (at most a level or two, in a fraction of a percent of the pixels).
#include "render/zoom_echo.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/shading.h"
#include "render/draw_helpers.h"

namespace {

// Where copy i lands in the window and how its texture coordinates run across it: copy i covers
// the pixels whose centre lies in rect (x0, y0, x1, y1) and samples s = map[0] * x + map[1],
// t = map[2] * y + map[3] there.
struct CopyPlacement {
    float map[4];
    float rect[4];
};

// A program for one set of placements: the copy count and placements are constants of its source
// (llvmpipe's code for constant coordinates runs in about two thirds of the time of one reading
// uniform arrays). A composite's placements repeat every frame of a given copy count, so a few
// programs serve a whole scene; an unused one is replaced after kProgramCacheSize others.
struct EchoProgramEntry {
    std::vector<float> key;  // count, colour only, then every placement, then the overlay's layers and grain
    GLuint program = 0;
    GLint colourLocation = -1;
    GLint layerColour[2] = {-1, -1};
    GLint grainColour = -1, grainS = -1, grainT = -1;
    unsigned lastUse = 0;
};
constexpr size_t kProgramCacheSize = 48;
std::vector<EchoProgramEntry> echoPrograms;
unsigned echoUseCounter = 0;

// The label a program built for key carries: an FNV-1a hash of the key's bytes (the key fixes
// the source).
std::string KeyLabel(const std::vector<float>& key)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (float v : key) {
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    }
    char text[40];
    std::snprintf(text, sizeof text, "zoom echo %016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string Literal(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    std::string s = text;
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
}

std::string Vec4Literal(const float v[4])
{
    return "vec4(" + Literal(v[0]) + ", " + Literal(v[1]) + ", " + Literal(v[2]) + ", " + Literal(v[3]) + ")";
}

// A copy whose rectangle holds every pixel centre of the viewport is marked by this rectangle:
// its taps need no test of the position (the rasteriser makes no fragment outside the viewport).
constexpr float kWholeView = 1e30f;
bool CoversWholeView(const CopyPlacement& placement)
{
    return placement.rect[0] == -kWholeView && placement.rect[1] == -kWholeView &&
           placement.rect[2] == kWholeView && placement.rect[3] == kWholeView;
}

// Marks the placement as covering the whole view when every pixel centre (x + 0.5, y + 0.5) of
// the viewport passes its rectangle's test as the program makes it (x >= left, x < right, in
// single precision).
void MarkIfWholeView(CopyPlacement& placement, const GLint viewport[4])
{
    const float left = static_cast<float>(viewport[0]) + 0.5f, bottom = static_cast<float>(viewport[1]) + 0.5f;
    const float right = static_cast<float>(viewport[0] + viewport[2]) - 0.5f;
    const float top = static_cast<float>(viewport[1] + viewport[3]) - 0.5f;
    const float* r = placement.rect;
    if (viewport[2] > 0 && viewport[3] > 0 && r[0] <= left && right < r[2] && r[1] <= bottom && top < r[3]) {
        placement.rect[0] = placement.rect[1] = -kWholeView;
        placement.rect[2] = placement.rect[3] = kWholeView;
    }
}

// The taps are unrolled. The second output's alpha is 1 inside copy 0 and 0 outside: blended
// with GL_ONE, GL_ONE_MINUS_SRC1_ALPHA, copy 0 replaces the window's colour and alpha there and
// the others add. Into a frame without alpha (the window) only the colour is summed.
std::string EchoProgramSource(int count, const CopyPlacement* placements, int layers,
                              const CopyPlacement* layerPlacements, bool grain, bool colourOnly)
{
    const std::string type = colourOnly ? "vec3" : "vec4";
    const std::string part = colourOnly ? ".rgb" : "";
    std::string s =
        "#version 450 compatibility\n"
        "uniform sampler2D picture;\n"
        "uniform vec4 colour;\n"
        "uniform sampler2D layer0;\n"
        "uniform sampler2D layer1;\n"
        "uniform vec4 layerColour0;\n"
        "uniform vec4 layerColour1;\n"
        "uniform sampler2D grain;\n"
        "uniform vec4 grainColour;\n"
        "uniform vec3 grainS;\n"
        "uniform vec3 grainT;\n"
        "layout(location = 0, index = 0) out vec4 copies;\n"
        "layout(location = 0, index = 1) out vec4 replaced;\n"
        "bool Covers(vec4 r, vec2 p) { return p.x >= r.x && p.x < r.z && p.y >= r.y && p.y < r.w; }\n" +
        type + " Tap(sampler2D image, vec4 tint, vec4 map, vec4 rect, vec2 p)\n"
        "{\n"
        "    vec2 st = vec2(map.x * p.x + map.y, map.z * p.y + map.w);\n"
        "    precise " + type + " level = texture(image, st)" + part + " * tint" + part + " * 255.0;\n"
        "    return Covers(rect, p) ? roundEven(level) : " + type + "(0.0);\n"
        "}\n" +
        type + " TapWhole(sampler2D image, vec4 tint, vec4 map, vec2 p)\n"
        "{\n"
        "    vec2 st = vec2(map.x * p.x + map.y, map.z * p.y + map.w);\n"
        "    precise " + type + " level = texture(image, st)" + part + " * tint" + part + " * 255.0;\n"
        "    return roundEven(level);\n"
        "}\n"
        "void main()\n"
        "{\n"
        "    vec2 p = gl_FragCoord.xy;\n"
        "    " + type + " sum = " + type + "(0.0);\n";
    const auto tap = [](const std::string& image, const std::string& tint, const CopyPlacement& placement) {
        if (CoversWholeView(placement))
            return "    sum += TapWhole(" + image + ", " + tint + ", " + Vec4Literal(placement.map) + ", p);\n";
        return "    sum += Tap(" + image + ", " + tint + ", " + Vec4Literal(placement.map) + ", " +
               Vec4Literal(placement.rect) + ", p);\n";
    };
    for (int i = 0; i < count; ++i) s += tap("picture", "colour", placements[i]);
    for (int i = 0; i < layers; ++i) {
        const std::string n = std::to_string(i);
        s += tap("layer" + n, "layerColour" + n, layerPlacements[i]);
    }
    if (grain)
        s += "    vec3 q = vec3(p, 1.0);\n"
             "    precise vec4 grainLevel = texture(grain, vec2(dot(grainS, q), dot(grainT, q))) * grainColour * 255.0;\n"
             "    vec4 grain8 = roundEven(grainLevel);\n"
             "    " + type + " product = grain8" + part + " * grain8.a + 128.0;\n"
             "    sum += floor((product + floor(product / 256.0)) / 256.0);\n";
    if (colourOnly)
        s += "    copies = vec4(min(sum, vec3(255.0)) / 255.0, 1.0);\n";
    else
        s += "    copies = min(sum, vec4(255.0)) / 255.0;\n";
    if (CoversWholeView(placements[0]))
        s += "    replaced = vec4(1.0);\n}\n";
    else
        s += "    replaced = vec4(Covers(" + Vec4Literal(placements[0].rect) + ", p) ? 1.0 : 0.0);\n"
             "}\n";
    return s;
}

// The program for these placements, built on first use; nullptr when programs cannot be built
// (reported once).
const EchoProgramEntry* EchoProgram(int count, const CopyPlacement* placements, int layers = 0,
                                    const CopyPlacement* layerPlacements = nullptr, bool grain = false)
{
    static bool failed = false;
    GLint alphaBits = 8;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    const bool colourOnly = alphaBits == 0;
    std::vector<float> key{static_cast<float>(count), colourOnly ? 1.0f : 0.0f};
    for (int i = 0; i < count; ++i) {
        key.insert(key.end(), placements[i].map, placements[i].map + 4);
        key.insert(key.end(), placements[i].rect, placements[i].rect + 4);
    }
    if (layers || grain) {
        key.push_back(static_cast<float>(layers));
        key.push_back(grain ? 1.0f : 0.0f);
        for (int i = 0; i < layers; ++i) {
            key.insert(key.end(), layerPlacements[i].map, layerPlacements[i].map + 4);
            key.insert(key.end(), layerPlacements[i].rect, layerPlacements[i].rect + 4);
        }
    }
    ++echoUseCounter;
    const std::string label = KeyLabel(key);
    for (EchoProgramEntry& entry : echoPrograms) {
        if (entry.key != key) continue;
        if (!IsProgramLabelled(entry.program, label.c_str())) break;  // another context: build it again
        entry.lastUse = echoUseCounter;
        return &entry;
    }
    if (failed) return nullptr;
    const std::string source = EchoProgramSource(count, placements, layers, layerPlacements, grain, colourOnly);
    const GLuint program = CreateFragmentOnlyProgram(source.c_str());
    if (!program) {
        std::fprintf(stderr, "the zoom echo program does not build; copies are drawn one by one\n");
        failed = true;
        return nullptr;
    }
    EchoProgramEntry* slot = nullptr;
    for (EchoProgramEntry& entry : echoPrograms)
        if (entry.key == key) slot = &entry;
    if (!slot && echoPrograms.size() < kProgramCacheSize) slot = &echoPrograms.emplace_back();
    if (!slot) {
        slot = &*std::min_element(echoPrograms.begin(), echoPrograms.end(),
                                  [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        if (IsProgramLabelled(slot->program, KeyLabel(slot->key).c_str())) glDeleteProgram(slot->program);
    }
    LabelProgram(program, label.c_str());
    slot->key = std::move(key);
    slot->program = program;
    slot->colourLocation = glGetUniformLocation(program, "colour");
    slot->layerColour[0] = glGetUniformLocation(program, "layerColour0");
    slot->layerColour[1] = glGetUniformLocation(program, "layerColour1");
    slot->grainColour = glGetUniformLocation(program, "grainColour");
    slot->grainS = glGetUniformLocation(program, "grainS");
    slot->grainT = glGetUniformLocation(program, "grainT");
    slot->lastUse = echoUseCounter;
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "picture"), 0);
    glUniform1i(glGetUniformLocation(program, "layer0"), 1);
    glUniform1i(glGetUniformLocation(program, "layer1"), 2);
    glUniform1i(glGetUniformLocation(program, "grain"), 1 + layers);
    return slot;
}

// The fixed-function state the program stands in for: modulated 2-D texture on unit 0, nothing
// that would change a copy's fragment after texturing, and the blending the copies use.
bool ProgramReproducesState(const ZoomEcho& echo)
{
    GLint unit = 0, envMode = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    if (unit != GL_TEXTURE0 || envMode != GL_MODULATE || !glIsEnabled(GL_TEXTURE_2D)) return false;
    if (glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_FOG) || glIsEnabled(GL_ALPHA_TEST) ||
        glIsEnabled(GL_LIGHTING) || glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_COLOR_LOGIC_OP) ||
        glIsEnabled(GL_COLOR_SUM))
        return false;
    if (echo.firstReplaces) return true;
    GLint source = 0, destination = 0, equation = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    return glIsEnabled(GL_BLEND) && source == GL_ONE && destination == GL_ONE && equation == GL_FUNC_ADD;
}

void DrawCopiesOneByOne(const ZoomEcho& echo, int sizeCode)
{
    if (echo.firstReplaces) glDisable(GL_BLEND);
    for (int i = 0; i < echo.count; ++i) {
        glColor3d(echo.red, echo.green, echo.blue);
        glPushMatrix();
        DrawScreenQuad(sizeCode, 0.0, echo.scale[i], echo.scale[i]);
        glPopMatrix();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    }
}

// Where copy i lands in the window and how its texture coordinates run across it: the quad's
// corners through the modelview matrix DrawScreenQuad makes (rotation dropped, scaled), the
// projection and the viewport.
CopyPlacement PlaceCopy(double scale, TextureRange range)
{
    GLfloat m[16], p[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float k = static_cast<float>(scale);
    double corner[2][2];  // [lower-left, upper-right][x, y] in window pixels
    for (int c = 0; c < 2; ++c) {
        const double v = c == 0 ? -1.0 : 1.0;
        const double eye[4] = {k * v + m[12], k * v + m[13], m[14], m[15]};
        double clip[4];
        for (int r = 0; r < 4; ++r)
            clip[r] = p[r] * eye[0] + p[4 + r] * eye[1] + p[8 + r] * eye[2] + p[12 + r] * eye[3];
        corner[c][0] = viewport[0] + (clip[0] / clip[3] + 1.0) * 0.5 * viewport[2];
        corner[c][1] = viewport[1] + (clip[1] / clip[3] + 1.0) * 0.5 * viewport[3];
    }
    const double width = corner[1][0] - corner[0][0], height = corner[1][1] - corner[0][1];
    CopyPlacement placement;
    float* map = placement.map;
    float* rect = placement.rect;
    map[0] = static_cast<float>(range.s / width);
    map[1] = static_cast<float>(-corner[0][0] * range.s / width);
    map[2] = static_cast<float>(range.t / height);
    map[3] = static_cast<float>(-corner[0][1] * range.t / height);
    rect[0] = static_cast<float>(corner[0][0]);
    rect[1] = static_cast<float>(corner[0][1]);
    rect[2] = static_cast<float>(corner[1][0]);
    rect[3] = static_cast<float>(corner[1][1]);
    return placement;
}

// The copies, and the overlay if given, in one pass; false (nothing drawn) when that cannot be done.
bool DrawInOnePass(const ZoomEcho& echo, int sizeCode, const EchoOverlay* overlay)
{
    if (echo.count <= 1 || echo.count > kMaxEchoCopies || !ProgramReproducesState(echo)) return false;

    glPushMatrix();
    StripModelViewRotation();  // the placements read the matrix the copies draw with
    const TextureRange range = ScreenQuadRange(sizeCode, screenQuadMode);
    CopyPlacement placements[kMaxEchoCopies];
    double largest = echo.scale[0];
    for (int i = 0; i < echo.count; ++i) {
        placements[i] = PlaceCopy(echo.scale[i], range);
        if (echo.scale[i] > largest) largest = echo.scale[i];
    }
    const int layers = overlay ? std::clamp(overlay->layers, 0, 2) : 0;
    CopyPlacement layerPlacements[2];
    for (int i = 0; i < layers; ++i) {
        layerPlacements[i] = PlaceCopy(overlay->scale[i], TextureRange{1.0f, 1.0f});
        if (overlay->scale[i] > largest) largest = overlay->scale[i];
    }
    const bool grain = overlay && overlay->grain;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < echo.count; ++i) MarkIfWholeView(placements[i], viewport);
    for (int i = 0; i < layers; ++i) MarkIfWholeView(layerPlacements[i], viewport);

    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    const EchoProgramEntry* program = EchoProgram(echo.count, placements, layers, layerPlacements, grain);
    if (!program) {
        glPopMatrix();
        return false;
    }
    glUseProgram(program->program);
    // The fixed-function copies clamp their colour to 0..1 after the vertex stage.
    const auto clamped = [](double c) { return std::clamp(static_cast<float>(c), 0.0f, 1.0f); };
    glUniform4f(program->colourLocation, clamped(echo.red), clamped(echo.green), clamped(echo.blue), 1.0f);
    for (int i = 0; i < layers; ++i) {
        const float gain = overlay->gain[i];
        glUniform4f(program->layerColour[i], gain * overlay->colour[i][0], gain * overlay->colour[i][1],
                    gain * overlay->colour[i][2], gain);
    }
    if (grain) {
        const float* c = overlay->grainColour;
        glUniform4f(program->grainColour, clamped(c[0]), clamped(c[1]), clamped(c[2]), clamped(c[3]));
        glUniform3fv(program->grainS, 1, overlay->grainMap);
        glUniform3fv(program->grainT, 1, overlay->grainMap + 3);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, echo.firstReplaces ? GL_ONE_MINUS_SRC1_ALPHA : GL_ONE);
    glColor3d(echo.red, echo.green, echo.blue);
    DrawScreenQuad(sizeCode, 0.0, largest, largest);  // covers every smaller copy and layer
    glUseProgram(static_cast<GLuint>(previous));
    glPopMatrix();
    glBlendFunc(GL_ONE, GL_ONE);
    return true;
}

}  // namespace

void DrawZoomEcho(const ZoomEcho& echo, int sizeCode)
{
    assert(echo.count <= kMaxEchoCopies && "more copies than the echo holds");
    if (!DrawInOnePass(echo, sizeCode, nullptr)) DrawCopiesOneByOne(echo, sizeCode);
}

bool DrawZoomEchoWithOverlay(const ZoomEcho& echo, int sizeCode, const EchoOverlay& overlay)
{
    return DrawInOnePass(echo, sizeCode, &overlay);
}
