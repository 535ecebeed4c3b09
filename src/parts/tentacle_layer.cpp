// The closing scene's main layer, drawn step by step in a fixed order: the dissolving cube, the
// greetings flowing around it, the wall panels with the last cut's picture and curling strips of
// the live tentacle layer, the night sky, glowing ribbons, the credits and the black vines with
// glowing flowers. The random sequence is re-seeded at fixed points and every draw is taken in its
// place, so each layout repeats exactly from frame to frame. GL state flows from one step to the
// next; each step sets what it relies on.
#include "parts/tentacle_layer.h"

#include "core/show_context.h"
#include "core/show_part.h"
#include "mesh/model_renderer.h"
#include "parts/tentacle_part.h"
#include "parts/tentacle_texts.h"
#include "parts/tentacle_timing.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/ease.h"
#include "render/frame_phases.h"
#include "render/mat4.h"
#include "render/outline_text.h"
#include "render/passes.h"
#include "render/random.h"
#include "render/scene_math.h"
#include "render/spline_path.h"
#include "render/texture_slots.h"
#include "render/vec3.h"

#include <GL/glu.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void SetUp(ShowContext& context)
{
    glPushMatrix();
    glLoadIdentity();
    context.ApplyCamera();
    glClearColor(0, 0, 0, 0);
    // Stencil too (unused here): clearing depth alone would keep its bits by reading every pixel.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The cube in the middle; it crumbles face by face between T = 34 and 35.
void DrawCube(ShowContext& context, double T)
{
    context.drawFraction = static_cast<float>(CubeDrawFraction(T));
    DrawModelShadowed(context, kCubeModelSlot, kTentacleDepthSlot, kNeverLoadedSlot, kCubeProgramSlot, context.camera,
                      context.lightCamera, context.modelTime);
    context.drawFraction = 1.0f;
    ResetDrawState();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_CULL_FACE);
    DisableProfiles(context);
    glDisable(GL_FOG);
}

// The path of greeting line g at height 0.8 g (path units; the line is drawn 4 times larger): a
// closed loop around the cube in shots 0 and 1; in shot 2 an open, straight run, so the letters
// travel along it once instead of coming back mirrored on a return leg.
SplinePath GreetingPath(int g, int shot)
{
    SplinePath path = shot == 2 ? SplinePath(3) : SplinePath();
    const float y = 0.8f * static_cast<float>(g);
    static const float kLoop[6][2] = {{26, -3}, {3, -3}, {-3, -3}, {-3, 3}, {3, 3}, {26, 3}};
    static const float kRun[6][2] = {{30, -3}, {20, -3}, {0, -3}, {-10, -3}, {-20, -3}, {-30, -3}};
    const float(*points)[2] = shot == 2 ? kRun : kLoop;
    for (int i = 0; i < 6; ++i) path.AddKey(Vec3(points[i][0], y, points[i][1]));
    return path;
}

void DrawGreetings(ShowContext& context, const TentaclePart& part, double T)
{
    if (!GreetingsShown(T)) return;
    for (int g = 0; g < 3; ++g) {
        SeedRandom(100000);
        DiscardRandom(10000);
        DiscardRandom(2);  // two draws that are not used
        SplinePath path = GreetingPath(g, part.shots.shot);
        static const Vec3 kLightDirections[3] = {Vec3(0, -1, 0), Vec3(0, 1, 0), Vec3(0, 0, -1)};
        context.lightDirection = kLightDirections[part.shots.shot];
        context.lightAmbient[0] = context.lightAmbient[1] = context.lightAmbient[2] = 1.0;
        context.ApplyLight();
        path.ResampleByArcLength(120, 2);
        glPushMatrix();
        glScalef(4, 4, 4);
        TextOnPath(g, context, GreetingStart(g, part.shots.shot, T), GreetingSpacing(part.shots.shot), path,
                   kGreetingLines[g]);
        glPopMatrix();
    }
}

// Places wall panel k (0 ceiling, 2..5 walls; 1 has none). Panel 3 re-seeds the random sequence.
void PlacePanel(int k)
{
    const float s = 1.6275f;
    switch (k) {
        case 0:
            glTranslatef(-8.14f, 9.87f, 0);
            glScalef(s, s, s);
            break;
        case 2:
            glTranslatef(-8.14f, 0, 9.764f);
            glScalef(s, s, s);
            glRotatef(90, 1, 0, 0);
            break;
        case 3:
            glTranslatef(-8.14f, 0, -9.764f);
            SeedRandom(45400);
            glScalef(s, s, s);
            glRotatef(-90, 1, 0, 0);
            break;
        case 4:
            glScalef(1, -1, 1);
            glTranslatef(9.764f, 8.47f, 0);
            glScalef(s, s, -s);
            glRotatef(-90, 0, 0, 1);
            break;
        case 5:
            glTranslatef(-9.764f, 8.47f, 0);
            glScalef(-s, s, s);
            glRotatef(-90, 0, 0, 1);
            break;
        default:
            break;
    }
}

void DrawWallPanels(ShowContext& context, const TentaclePart& part, double T)
{
    const int shot = part.shots.shot;
    const double m = part.shots.shotTime;
    glDisable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const double L = PanelAlpha(m);
    SeedRandom(5000);
    DiscardRandom(100);
    for (int k = 0; k <= 5; ++k) {
        if (k == 1) continue;
        const double d = PanelPeel(k, shot, m, T);
        const double b = PanelBrightness(k, m);
        glPushMatrix();
        PlacePanel(k);
        BindTextureSlot(context, part.wallPictureSlot);
        glColor4d(b, b, b, L);
        glEnable(GL_BLEND);
        // Faded to black, the picture would only be multiplied away (its alpha is 1): no reads.
        DrawWallPanel(b != 0.0);
        BindTextureSlot(context, kTentacleLayerSlot);
        // The strips are opaque (colour alpha 1 on an RGB picture): blending would give back the
        // source exactly, at the price of reading the destination.
        glDisable(GL_BLEND);
        if (GreetingsShown(T) || k == 3) {
            const Vec3 eye = EyeInCurrentFrame();
            PeelStrips(true, Clamp(d, 0.0, 2.0), T, &eye);
        }
        glPopMatrix();
        glColor3f(1, 1, 1);
    }
}

// The night sky, turning slowly and fading out between T = 22 and 32.
void DrawSky(const ShowContext& context, double T)
{
    glPushMatrix();
    glLoadIdentity();
    context.ApplyCamera();
    const double M = SkyShade(T);  // negative later: the colour clamps to black
    glColor3d(0.12 * M, 0.15 * M, 0.14 * M);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glRotated(5.0 * T, -1, 0.3, 0.2);
    glFogf(GL_FOG_DENSITY, 0.008f);
    glEnable(GL_FOG);
    // Once the sky is black under black fog and the greetings (the only things drawn beyond its
    // faces) are gone, it would only write black over the cleared black: its depth is all it adds.
    GLfloat fog[4];
    glGetFloatv(GL_FOG_COLOR, fog);
    const bool depthOnly = M <= 0.0 && !GreetingsShown(T) && fog[0] == 0.0f && fog[1] == 0.0f && fog[2] == 0.0f;
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    if (depthOnly) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    DrawSkyBox(context, kNightSkySlot, 50.0);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glPopMatrix();
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
}

// The ribbons' spine: 80 points on a sphere of radius 40 that drift and, after T = 23, fall away.
void BuildRibbonSpine(SplinePath& path, double T)
{
    SeedRandom(10000);
    SeedRandom(10012);
    RandomVector();  // not used
    for (int i = 0; i < 80; ++i) {
        const double alpha = 0.2 * T + 2.4 * i;
        Vec3 p(static_cast<float>(std::sin(alpha)), static_cast<float>(2.0 * Random01() - 1.0),
               static_cast<float>(std::cos(alpha)));
        p = p.Add(RandomVector().Scale(0.05f));
        const double s = 0.1 * i;
        p = p.Add(Vec3(static_cast<float>(std::sin(s + 2.1 * T)), static_cast<float>(std::sin(s + 2.3 * T)),
                       static_cast<float>(std::sin(s + 2.2 * T)))
                      .Scale(0.07f));
        Normalise(&p);
        p = p.Scale(40.0f);
        p.y = static_cast<float>(p.y - std::pow(Max0(T - 23.0), 2.0));
        path.AddKey(p);
    }
}

void DrawRibbons(const ShowContext& context, const TentaclePart& part, double T)
{
    SplinePath spine;
    BuildRibbonSpine(spine, T);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    BindTextureSlot(context, kStreakSlot);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    SeedRandom(10013);
    const GLuint streak = SlotTexture(context, kStreakSlot);
    for (int i = 0; i < 90; ++i) {
        const double e = 1.02 * std::sin((2.0 * Random01() + 1.0) * T * 0.3);
        const double spark = std::pow(e, 30.0);  // flashes as e nears 1
        double d = (spark + 0.1) * Clamp(T - 0.08 * i);
        const double offset = 100.0 * Random01();
        const double u0 = (Random01() + 1.0) * T * 0.12 - offset;
        const double u1 = u0 + 0.07;
        const double P = Clamp((T - 0.5) * 0.75);  // length grows 0.5..1.83
        d = d * Clamp((T - 2.15) * 0.5);
        const int segments = static_cast<int>(std::trunc(10.0 * P));
        // A ribbon not yet lit (d = 0) would add black: it is skipped, its colour still set.
        glColor3d(0.08 * d, 0.06 * d, 0.04 * d);
        glEnable(GL_TEXTURE_2D);
        if (d != 0.0)
            DrawStreakRibbon({context.camera.eye, &spine, segments, u0, u1, 2.0, streak}, part.streakColumns, 0.08 * d);
        glColor3d(0.8 * d, 0.2 * d * d, 0.1 * d);
        glDisable(GL_TEXTURE_2D);
        if (d != 0.0) DrawRibbon({context.camera.eye, &spine, segments, u0, u1, 0.05, 0});
    }
    glBindTexture(GL_TEXTURE_2D, 0);  // as the last core ribbon leaves it, drawn or skipped
    glDepthMask(GL_TRUE);
}

// The credits: black, flat, mirrored letters (the last shot looks from -z) that grow in one by
// one, set 0 from T ~ 33 and set 1 from T ~ 40, each row going again six seconds later.
void DrawCredits(ShowContext& context, double T)
{
    if (!CreditsRun(T)) return;
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glColor3f(1, 0, 0);
    glPushMatrix();
    glScalef(2, 2, 2);
    glDisable(GL_DEPTH_TEST);
    glScalef(-1.1f, 1, 0.01f);
    for (int set = 0; set < 2; ++set)
        for (int g = -1; g <= 1; ++g) {
            const char* word = kCreditWords[set][1 - g];
            glPushMatrix();
            Random01();  // not used
            glTranslated(-0.25, 0.82 * g - 0.3, -3.0);
            glTranslated(CentringShift(context.glyphMetrics, word), 0.0, 0.0);
            DrawCreditWord(context, set, g, T, word);
            glPopMatrix();
        }
    glPopMatrix();
}

// Black vines across the view from T = 23, four rows from the left and two from the right, with
// glowing flowers at their tips.
void DrawVines(ShowContext& context, TentaclePart& part, double T)
{
    if (!VinesDrawn(T)) return;
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
    glColor3f(0, 0, 0);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    ResetDrawState();
    DisableProfiles(context);
    part.tipList.clear();
    for (int r = 0; r < 4; ++r)
        for (int g = 0; g < 2; ++g) {
            const double p = VineProgress(g, T);
            const int skip = 1000 + 20 * r + g;
            SeedRandom(static_cast<std::uint32_t>(40000 + 1001 * r + 800 * g));
            DiscardRandom(skip);
            glBegin(GL_QUADS);
            {
                const Vec3 direction(static_cast<float>(Random01()), 0.0f, 0.0f);
                const double phase = 0.5 * Random01() * T;
                GrowVine(part.tipList, phase, p, Vec3(-5.0f, static_cast<float>(r - 2), 0.0f), direction, 0, 4 * r + g,
                         0.6 * T);
            }
            glEnd();
            DiscardRandom(skip);
            if (r % 2 == 1) {
                glBegin(GL_QUADS);
                const Vec3 direction(static_cast<float>(-Random01()), 0.0f, 0.0f);
                const double phase = 0.5 * Random01() * T;
                GrowVine(part.tipList, phase, p, Vec3(6.0f, static_cast<float>(r - 2), 0.0f), direction, 0, 4 * r + g,
                         0.6 * T);
                glEnd();
            }
        }
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    BindTextureSlot(context, kFlowerGlowSlot);
    glColor3f(0.3f, 0.2f, 0.1f);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    for (const VineTip& tip : part.tipList) {
        glPushMatrix();
        glTranslatef(tip.x, tip.y, tip.z);
        DrawBillboard(0.0, 2.0 * tip.size, 2.0 * tip.size);
        glPopMatrix();
    }
    glEnable(GL_CULL_FACE);
    glPopMatrix();
}

struct StreakCorner {
    double x, y, z, s, t;
};

StreakCorner Between(const StreakCorner& a, const StreakCorner& b, double s)
{
    const double k = (s - a.s) / (b.s - a.s);
    return {a.x + k * (b.x - a.x), a.y + k * (b.y - a.y), a.z + k * (b.z - a.z), s, a.t + k * (b.t - a.t)};
}

// The part of triangle abc with s in low..high, as a fan of triangles lying in abc's own plane
// with its attributes: every pixel of that part gets the fragment it would get from abc.
void EmitBandOfTriangle(const StreakCorner& a, const StreakCorner& b, const StreakCorner& c, double low, double high)
{
    StreakCorner in[8], out[8];
    int n = 3, m = 0;
    in[0] = a, in[1] = b, in[2] = c;
    for (int side = 0; side < 2; ++side) {
        m = 0;
        const auto inside = [&](const StreakCorner& p) { return side == 0 ? p.s >= low : p.s <= high; };
        const double edge = side == 0 ? low : high;
        for (int i = 0; i < n; ++i) {
            const StreakCorner& p = in[i];
            const StreakCorner& q = in[(i + 1) % n];
            if (inside(p)) out[m++] = p;
            if (inside(p) != inside(q)) out[m++] = Between(p, q, edge);
        }
        n = m;
        for (int i = 0; i < n; ++i) in[i] = out[i];
    }
    for (int i = 1; i + 1 < n; ++i)
        for (const StreakCorner* p : {&in[0], &in[i], &in[i + 1]}) {
            glTexCoord2f(static_cast<float>(p->s), static_cast<float>(p->t));
            glVertex3f(static_cast<float>(p->x), static_cast<float>(p->y), static_cast<float>(p->z));
        }
}

}  // namespace

void DrawStreakRibbon(const RibbonArgs& ribbon, const StreakColumns& columns, double colourMax)
{
    // Only dim ribbons (at most four steps of 8 bits added anywhere): where rounding in the set-up
    // of the smaller triangles tips a texel or a depth test, the pixel moves by a step or two.
    const SRange range = StreakSRange(columns, colourMax);
    if (range.full || colourMax * 255.0 > 4.0) {
        DrawRibbon(ribbon);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, ribbon.texture);  // as the ribbon would leave it
    if (range.none) return;
    const std::vector<RibbonVertex> v = RibbonVertices(ribbon);
    // Under so dim a colour a texel adds at most four steps, and blending it with its neighbours
    // moves what it adds by a step at most: the nearest texel does, for a single fetch a fragment.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const auto corner = [&](std::size_t i) {
        const RibbonVertex& r = v[i];
        return StreakCorner{r.position.x, r.position.y, r.position.z, r.s, r.t};
    };
    glBegin(GL_TRIANGLES);
    for (std::size_t i = 0; i + 3 < v.size(); i += 2) {
        const StreakCorner a0 = corner(i), b0 = corner(i + 1), a1 = corner(i + 2), b1 = corner(i + 3);
        // The quad's two triangles as the quad strip splits it (along a0 - b1).
        EmitBandOfTriangle(a0, b0, b1, range.low, range.high);
        EmitBandOfTriangle(a0, b1, a1, range.low, range.high);
    }
    glEnd();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);  // as the picture was loaded
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

bool BoxOutsideView(const double lo[3], const double hi[3])
{
    GLdouble view[16], projection[16];  // column-major
    glGetDoublev(GL_MODELVIEW_MATRIX, view);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    double m[16];  // projection x view, column-major
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += projection[4 * k + r] * view[4 * c + k];
            m[4 * c + r] = sum;
        }
    // The view volume is -w <= x, y, z <= w; a box whose eight corners all break one of these six
    // bounds lies wholly beyond that plane.
    bool beyond[6] = {true, true, true, true, true, true};
    for (int corner = 0; corner < 8; ++corner) {
        const double p[3] = {corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]};
        double clip[4];
        for (int r = 0; r < 4; ++r) clip[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        for (int a = 0; a < 3; ++a) {
            beyond[2 * a] = beyond[2 * a] && clip[a] < -clip[3];
            beyond[2 * a + 1] = beyond[2 * a + 1] && clip[a] > clip[3];
        }
    }
    return std::find(std::begin(beyond), std::end(beyond), true) != std::end(beyond);
}

void TextOnPath(int phase, ShowContext& context, double position, double spacing, const SplinePath& path,
                const char* text, bool leaveOutUnseen)
{
    glPushMatrix();
    glDisable(GL_BLEND);
    // The text is used as it stands, never as a format: a "%" would be just a glyph.
    const std::size_t length = std::strlen(text);
    // What a letter changes: enables, material and colour material, the current colour and
    // normal, the depth mask (its list itself moves only the matrix). Every letter sets all of it
    // the same way before it is drawn, so the state is kept once for the line.
    glPushAttrib(GL_LIST_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT);
    glListBase(context.fontListBase);
    double x = position;
    for (std::size_t i = 0; i < length; ++i) {
        Random01();
        Random01();
        const double c = Random01();
        const double w =
            std::pow(1.0 + 0.13 * std::sin((c + 1.0) * position * 0.9 + 0.3 * static_cast<double>(i)), 2.0);
        if (i > 0) {
            x += context.glyphMetrics[static_cast<unsigned char>(text[i - 1])].cellIncX * (2.0 - w);
            // Runs of two or three spaces switch between the warm and the cold colour.
            if (i + 4 < length && text[i - 1] == ' ') {
                if (text[i] == ' ' && text[i + 1] != ' ') phase += 1;
                if (text[i] == ' ' && text[i + 1] == ' ') phase += 2;
            }
        }
        const PathFrame frame = FrameAlongPath(path, spacing * x);
        const Vec3& p = frame.point;

        const double m = w * w;
        if (phase % 2 == 0)
            context.SetMaterialColours(0.15 * m, 0.06 * m, 0.07 * m * m, 3.0 * m, 1.5 * m, m);  // warm
        else
            context.SetMaterialColours(0.05 * m, 0.06 * m, 0.07 * m * m, m, 2.5 * m, 3.0 * m);  // cold

        // The glyph's black box with its depth, and a margin.
        const GlyphMetricsFloat& g = context.glyphMetrics[static_cast<unsigned char>(text[i])];
        const double lo[3] = {g.glyphOriginX - 0.1, g.glyphOriginY - g.blackBoxY - 0.1, -kGlyphDepth - 0.1};
        const double hi[3] = {g.glyphOriginX + g.blackBoxX + 0.1, g.glyphOriginY + 0.1, 0.1};
        glPushMatrix();
        glTranslatef(p.x, p.y, p.z);
        glScaled(w, w, w);
        glMultMatrixf(frame.matrix);
        if (leaveOutUnseen && BoxOutsideView(lo, hi)) {
            glPopMatrix();
            continue;
        }
        glEnable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDepthMask(GL_TRUE);
        context.ApplyMaterial();
        CallGlyph(context.fontListBase, static_cast<unsigned char>(text[i]));
        glPopMatrix();
    }
    glPopAttrib();
    glPopMatrix();
}

void DrawCreditWord(ShowContext& context, int set, int g, double T, const char* word)
{
    glPushAttrib(GL_LIST_BIT);
    glListBase(context.fontListBase);
    for (std::size_t i = 0; word[i]; ++i) {
        Random01();  // not used
        context.SetMaterialColours(0, 0, 0, 0, 0, 0);
        context.ApplyMaterial();
        context.ApplyLight();
        const double r1 = Random01(), r2 = Random01(), r3 = Random01(), r4 = Random01();
        double a = EaseCurve(CreditLetterShare(set, g, T, r1, r2, r3, r4), 2.0);
        if (a > 0.01) a = a + 0.05 * std::sin((Random01() + 1.0) * T);
        // A letter not yet grown takes no room; a grown one pushes the next on by a x advance.
        if (a > 0.01) {
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glTranslated(-0.03, 0.0, 0.0);
            glScaled(a, a, a);
            CallGlyph(context.fontListBase, static_cast<unsigned char>(word[i]));
            glScaled(1.0 / a, 1.0 / a, 1.0 / a);
            glPopAttrib();
        }
    }
    glPopAttrib();
}

void DrawWallPanel(bool textured)
{
    glPushMatrix();
    glDisable(GL_LIGHTING);
    if (textured)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    // The 800 x 600 part of a 1024 x 1024 capture.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(0, -0.02f, -5);
    glTexCoord2f(0.78125f, 0);
    glVertex3f(0, -0.02f, 5);
    glTexCoord2f(0.78125f, 0.5859375f);
    glVertex3f(10, -0.02f, 5);
    glTexCoord2f(0, 0.5859375f);
    glVertex3f(10, -0.02f, -5);
    glEnd();
    glPopMatrix();
}

Vec3 EyeInCurrentFrame()
{
    GLdouble view[16];  // column-major
    glGetDoublev(GL_MODELVIEW_MATRIX, view);
    Mat4 block;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) block.m[4 * r + c] = view[4 * c + r];
    Mat4 inverse;
    Mat4Inverse3(&block, &inverse);
    const double* n = inverse.m;
    const double x = view[12], y = view[13], z = view[14];
    return Vec3(static_cast<float>(-(n[0] * x + n[1] * y + n[2] * z)),
                static_cast<float>(-(n[4] * x + n[5] * y + n[6] * z)),
                static_cast<float>(-(n[8] * x + n[9] * y + n[10] * z)));
}

bool PanelHidesPoint(const Vec3& eye, double x, double y, double z)
{
    // From below, the line of sight to p crosses the panel's plane at p + e (eye - p),
    // e = (p.y + 0.02) / (p.y - eye.y): if that point is inside the panel, the panel (drawn first,
    // writing depth) is in front of p there. Margins keep clear of the panel's edges.
    if (eye.y > -0.1f || y < 0.0) return false;
    const double e = (y + 0.02) / (y - static_cast<double>(eye.y));
    const double cx = x + e * (eye.x - x), cz = z + e * (eye.z - z);
    const double margin = 0.05;
    if (cx < margin || cx > 10.0 - margin || cz < -5.0 + margin || cz > 5.0 - margin) return false;
    return NearEnoughToTellFromPanel(eye, x, y, z);
}

bool NearEnoughToTellFromPanel(const Vec3& eye, double x, double y, double z)
{
    // The depth buffer's step grows with the square of the distance r, while the line of sight,
    // meeting the planes at a slant, runs at least 0.02 r / |eye.y - y| between them (more for a
    // point above the panel's plane). Where r |eye.y - y| <= 27 x 27 the two are at least as many
    // steps apart as planes 0.02 apart seen square on from 27 units: 2.8 steps of a 24-bit buffer.
    const double dx = x - eye.x, dy = y - eye.y, dz = z - eye.z;
    return (dx * dx + dy * dy + dz * dz) * (dy * dy) <= 27.0 * 27.0 * 27.0 * 27.0;
}

void PeelStrips(bool scaled, double peel, double T, const Vec3* eye, bool joinFlatRows)
{
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    const double ss = scaled ? 0.78125 : 1.0, st = scaled ? 0.5859375 : 1.0;
    const double tint = Clamp((T - 43.0) * 0.24);
    for (int i = 0; i < 20; ++i) {
        const double r = 0.05 * i;
        const double h = 0.3 + 0.6 * Random01();
        double base = 0.15 * 0.75 * std::sin(kPi * i / 20.0);
        if (i >= 8 && i <= 11) base *= 5.0;
        const double c1 = Random01(), c2 = Random01(), c3 = Random01();
        const double mix = Clamp((T - 29.0 - r) * 0.2);
        const double baseR = h * (1.8 - tint) * base, baseG = h * base, baseB = h * (1.0 + 0.6 * tint) * base;
        const double randR = 0.2 + 0.8 * c3, randG = 0.2 + 0.8 * c2, randB = 0.2 + 0.8 * c1;
        glColor3d(randR + (baseR - randR) * mix, randG + (baseG - randG) * mix, randB + (baseB - randB) * mix);
        const double B = peel * (4.0 * Random01() + 0.5);  // where the strip starts to curl
        const double v = EaseCurve(Clamp(9.0 * peel - 0.4 * r), 1.0) * (1.0 - B);
        const double z = 0.5 * i - 5.0;
        double qx[100], qy[100];
        bool flat[100];
        for (int j = 0; j < 100; ++j) {
            const double A = 0.01 * j;
            flat[j] = A < B;
            if (flat[j]) {
                qx[j] = 10.0 * A;
                qy[j] = 0.0;
            } else {
                const double theta = kPi - 16.0 * (A - B);
                const double rho = 2.0 * v * (1.0 - (A - B));
                qx[j] = 10.0 * B + rho * std::sin(theta);
                qy[j] = rho * std::cos(theta) + 2.0 * v;
            }
        }
        // Quad q joins rows q and q + 1. Left out: quads whose two rows are the same two points (a
        // strip not yet peeling, or its curl rolled up to nothing), which have no area and so no
        // pixels, and quads the panel hides. The quads drawn go in runs of one quad strip each;
        // within a run, the flat rows before the curl lie on one line in the plane y = 0 with t
        // growing along it, so a stretch of flat quads is drawn as the one quad between its end
        // rows: the same rectangle with the same texture mapping, in far fewer triangles. Only
        // where the panel 0.02 below is several depth steps away along the line of sight (near the
        // viewer, or seen at a slant): elsewhere strip and panel can meet in one depth value, and
        // which of them shows would hang on the rounding of each triangle's set-up.
        bool rowHidden[100], rowNear[100];
        for (int j = 0; j < 100; ++j) {
            rowHidden[j] = eye && PanelHidesPoint(*eye, qx[j], qy[j], z) && PanelHidesPoint(*eye, qx[j], qy[j], z + 0.5);
            rowNear[j] = eye && joinFlatRows && flat[j] && NearEnoughToTellFromPanel(*eye, qx[j], qy[j], z) &&
                         NearEnoughToTellFromPanel(*eye, qx[j], qy[j], z + 0.5);
        }
        const auto drawn = [&](int q) {
            if (rowHidden[q] && rowHidden[q + 1]) return false;
            return qx[q] != qx[q + 1] || qy[q] != qy[q + 1];
        };
        for (int q = 0; q < 99;) {
            if (!drawn(q)) {
                ++q;
                continue;
            }
            int end = q;  // the run is quads q..end
            while (end + 1 < 99 && drawn(end + 1)) ++end;
            glBegin(GL_QUAD_STRIP);
            for (int j = q; j <= end + 1; ++j) {
                if (j > q && j <= end && rowNear[j - 1] && rowNear[j] && rowNear[j + 1]) continue;
                const double A = 0.01 * j;
                glTexCoord2d(ss * r, st * A);
                glVertex3d(qx[j], qy[j], z);
                glTexCoord2d(ss * (r + 0.05), st * A);
                glVertex3d(qx[j], qy[j], z + 0.5);
            }
            glEnd();
            q = end + 1;
        }
    }
    glPopMatrix();
}

void GrowVine(std::vector<VineTip>& tips, double phase, double progress, Vec3 start, Vec3 direction, int depth,
              int seedIndex, double petalAngle)
{
    SeedRandom(static_cast<std::uint32_t>(8000 * seedIndex + 40000));
    DiscardRandom(1000);
    const int branchA = NextRandom() % 50;
    const int branchB = NextRandom() % 50;
    NextRandom();  // not used
    const double amplitude = 2.0 * Random01();
    Vec3 q = start;
    Vec3 D = direction.Add(Vec3(0.0f, 0.1f, 0.0f));
    glColor3f(0, 0, 0);
    const double grown = Clamp(progress);
    for (int i = 0; i < 40; ++i) {
        const double s = 0.05 * i;
        const float o = static_cast<float>((0.3 + 0.0075 * (40 - i)) * 0.2 * 0.5);
        const bool visible = i < 40.0 * grown;
        if (visible) {
            glVertex3f(q.x, q.y - o, q.z);
            glVertex3f(q.x, q.y + o, q.z);
        }
        q = q.Add(D.Scale(0.3f));
        RotateEuler(&D, 0.0, 0.0, amplitude * 0.05 * std::sin(4.39822971502571 * s + phase));  // winding
        if (visible) {
            glVertex3f(q.x, q.y + o, q.z);
            glVertex3f(q.x, q.y - o, q.z);
        }
        if (i == 39) {
            glColor3f(0.03f, 0.16f, 0.23f);
            tips.push_back({q.x, q.y, q.z, 0.2 * grown});
            const double z = 0.2 * grown;
            for (int j = 0; j < 5; ++j) {
                const double beta = 2.0 * kPi * j / 5.0 + petalAngle;
                glVertex3f(q.x, q.y, q.z);
                glVertex3f(q.x, q.y, q.z);
                glVertex3d(q.x + z * std::sin(beta) + 0.4 * D.x, q.y + z * std::cos(beta) + 0.4 * D.y, q.z);
                glVertex3d(q.x + z * std::sin(beta + 0.6) + 0.4 * D.x, q.y + z * std::cos(beta + 0.6) + 0.4 * D.y, q.z);
            }
        }
        const double k = 0.2 + 0.1 * Random01();
        if (depth <= 0 && (i == branchA || i == branchB)) {
            Vec3 branchDirection = direction;
            RotateEuler(&branchDirection, 0.1, -0.2, k);
            branchDirection = branchDirection.Scale(static_cast<float>(0.15 + 0.25 * Random01()));
            const int branchSeed = static_cast<int>(std::trunc(Random01()));
            GrowVine(tips, phase, progress - 1.0, q, branchDirection, depth + 1, branchSeed, 2.0 * petalAngle);
            // The generator goes on from where the branch left it.
        }
    }
}

void DrawMainLayer(ShowContext& context, TentaclePart& part)
{
    if (handOverFlags.tentaclePrepare) return;  // warm-up: the pass runs, nothing is drawn
    const double T = part.LocalTime();

    SetUp(context);
    MarkFramePhase("main: clear");
    DrawCube(context, T);
    MarkFramePhase("main: cube");
    DrawGreetings(context, part, T);
    MarkFramePhase("main: greetings");
    DrawWallPanels(context, part, T);
    MarkFramePhase("main: panels and strips");
    ResetDrawState();
    glColor3f(1, 1, 1);
    glDisable(GL_BLEND);
    DrawSky(context, T);
    MarkFramePhase("main: sky");
    DrawRibbons(context, part, T);
    MarkFramePhase("main: ribbons");
    DrawCredits(context, T);
    MarkFramePhase("main: credits");
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();  // the set-up's
    DrawVines(context, part, T);
    MarkFramePhase("main: vines");

    // The shot clock; at a cut the picture just drawn becomes the wall panels' picture.
    if (part.shots.Advance(part.frameDelta))
        CopyFramebufferToTexture(SlotTexture(context, part.wallPictureSlot), 800, 600);
}
