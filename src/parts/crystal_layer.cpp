// The crystal scene layer, drawn step by step in a fixed order. The random sequence is re-seeded
// at fixed points, and every draw is taken in its place, so the layout repeats every frame.
// GL state deliberately flows from one step to the next; each step sets what it relies on.
#include "parts/crystal_layer.h"

#include "core/show_context.h"
#include "parts/crystal_cluster.h"
#include "parts/crystal_part.h"
#include "parts/crystal_title.h"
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

#include <epoxy/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

// Grid lines lie half-way between cells, at 1.7 i + 0.85: these along x (constant z) ...
constexpr int kLinesAlongX[5] = {-4, -2, -1, 2, 4};
// ... and these along z (constant x).
constexpr int kLinesAlongZ[5] = {-4, -3, 0, 1, 2};

// A line picked by one draw; a draw of exactly 1 would index past the list, and takes its last line.
int PickLine(const int (&lines)[5])
{
    const int index = std::min(static_cast<int>(std::trunc(5.0 * Random01())), 4);
    return lines[index];
}

void SetUp(ShowContext& context, double T)
{
    glPushMatrix();
    glLoadIdentity();
    context.ApplyCamera();
    glClearColor(0, 0, 0, 0);
    ResetDrawState();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_CULL_FACE);
    DisableProfiles(context);
    glFogi(GL_FOG_MODE, GL_EXP);
    const GLfloat fogColour[4] = {0, 0, 0, 1};
    glFogfv(GL_FOG_COLOR, fogColour);
    glFogf(GL_FOG_DENSITY, static_cast<GLfloat>(0.097 + 0.07 * Clamp((T - 25.0) * 0.2)));
    glHint(GL_FOG_HINT, GL_DONT_CARE);
}

// Dark violet floor under the intro, gone by T = 0.7.
void DrawFloor(const ShowContext& context, double T)
{
    glPushMatrix();   // stays pushed until the point cloud is done
    glLoadIdentity();
    context.ApplyCamera();
    const double k = 0.7 * (1.0 - Clamp((T + 7.0) * 0.13));
    glColor3d(0.07 * k, 0.0, 0.13 * k);
    glBegin(GL_QUADS);
    glVertex3f(-11, -0.1f, -11);
    glVertex3f(11, -0.1f, -11);
    glVertex3f(11, -0.1f, 11);
    glVertex3f(-11, -0.1f, 11);
    glEnd();
}

// The night sky appears when the intro ends and fades out from T = 58 to 61.3.
void DrawSky(const ShowContext& context, double T)
{
    glEnable(GL_TEXTURE_2D);
    const double c = 1.0 - Clamp((T - 58.0) * 0.3);
    glColor3d(0.8 * c * c, 0.5 * c, 0.3 * c);
    glEnable(GL_FOG);
    glPushMatrix();
    glTranslatef(0, 2, 0);
    glDisable(GL_LIGHTING);
    if (T > 0.0 && c > 0.0001) DrawSkyBox(context, 80, 10.0);
    glPopMatrix();
}

// Orange strips along the grid lines. Drawn untextured and with an explicit blend function so the
// strips are opaque orange whatever texture and function earlier drawing left behind.
void DrawGrid()
{
    glColor3f(0.7f, 0.3f, 0.2f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    for (int i : kLinesAlongX) {
        const float z0 = 1.7f * i + 0.75f, z1 = 1.7f * i + 0.95f;
        glVertex3f(-8, 0.015f, z0);
        glVertex3f(-8, 0.015f, z1);
        glVertex3f(8, 0.015f, z1);
        glVertex3f(8, 0.015f, z0);
    }
    glEnd();
    glBegin(GL_QUADS);
    for (int i : kLinesAlongZ) {
        const float x0 = 1.7f * i + 0.75f, x1 = 1.7f * i + 0.95f;
        glVertex3f(x0, 0.015f, -8);
        glVertex3f(x1, 0.015f, -8);
        glVertex3f(x1, 0.015f, 8);
        glVertex3f(x0, 0.015f, 8);
    }
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

// Sparks running along the grid lines, each at its own speed, wrapping every 16 units.
void DrawSparks(const ShowContext& context, double T)
{
    SeedRandom(10000);
    glColor3f(1.0f, 0.5f, 0.0f);
    glEnable(GL_TEXTURE_2D);
    BindTextureSlot(context, 10);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE);   // stays in force until the intro logo
    if (T < 40.0) {
        for (int n = 0; n < 200; ++n) {
            const int line = PickLine(kLinesAlongX);
            const double jitter = 0.02 * (2.0 * Random01() - 1.0);
            const double s = Random01();
            const double o = Random01();
            const double u = 10.0 * o + (s + 1.0) * T * 0.04;
            glPushMatrix();
            glTranslated(Frac(u) * 16.0 - 8.0, 0.1, 1.7 * line + 0.85 + jitter);
            DrawBillboardUpright(0.12, 0.12);
            glPopMatrix();
        }
    }
    if (T < 41.0) {
        for (int n = 0; n < 200; ++n) {
            const int line = PickLine(kLinesAlongZ);
            const double jitter = 0.02 * (2.0 * Random01() - 1.0);
            const double s = Random01();
            const double o = Random01();
            const double u = 10.0 * o + (s + 1.0) * T * 0.04;
            glPushMatrix();
            glTranslated(1.7 * line + 0.85 + jitter, 0.0, Frac(u) * 16.0 - 8.0);
            DrawBillboardUpright(0.12, 0.12);
            glPopMatrix();
        }
    }
}

// The board: up to 10 x 10 clusters that vanish and regrow in waves every 5 s.
void DrawBoard(ShowContext& context, double T)
{
    ResetDrawState();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);   // additive crystals until T = 25, opaque afterwards
    if (T > 25.0) glDisable(GL_BLEND);

    double H = 4.0 - T;   // intro size: about 18.6 at T = -9, 0.11 at T = 0
    const double q = Clamp((T + 3.0) * 0.33, 0.01, 1.0);
    if (T < 1.0) H = H * (1.0 - (EaseCurve(q, 2.0) - 0.02)) * 1.4;
    const double s = 1.0 - Clamp((T - 41.0) * 0.3);   // rows shrink from T = 41
    if (!(T < 45.0)) return;

    const double K = 4.0 * std::trunc(0.2 * T);
    for (int r = static_cast<int>(std::trunc(-5.0 * s)); r < 5.0 * s; ++r) {
        for (int c = -5; c <= 4; ++c) {
            const double z = 4.0 * Random01();
            double cellSize = std::pow(z >= 2.0 ? z : 0.0, 2.0) * 0.35;   // half the cells empty
            const double x = 0.5 * c, y = 0.5 * r;
            double height = 0.3 * std::sin(1.7 * T + 7.0 * x) + K + std::sqrt(x * x + y * y);
            if (T > 25.0) height = 28.0 - (x * x + y * y) + 5.0 * std::sin(2.0 * x + y + T);
            if (T > 37.0) cellSize = cellSize * (1.0 - Clamp(((T - 37.0) - 0.2 * (c + 5)) * 0.2));
            Vec3 position(1.7f * static_cast<float>(c), 0.0f, 1.7f * static_cast<float>(r));
            if (T <= 0.0) {
                // Every cell shows an intro cluster of the same size, empty or not.
                double size = H, time = -11.95;
                glPushMatrix();
                DrawCrystalCluster(context, position, size, kIntroClusterMode, time);
                glPopMatrix();
            } else {
                double time = 3.0 * std::max(T - height, -8.0);
                const int mode = static_cast<int>(std::trunc(10.0 * cellSize));
                DrawCrystalCluster(context, position, cellSize, mode, time);
            }
        }
    }
}

void DrawGlowStrips(double T)
{
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glColor3f(0.4f, 0.2f, 0.0f);
    glBegin(GL_QUADS);
    if (T < 37.0) {
        for (int i : kLinesAlongX) {
            glVertex3f(-8, 0.015f, 1.7f * i + 0.75f);
            glVertex3f(8, 0.015f, 1.7f * i + 0.95f);
            glVertex3f(8, 0.015f, 1.7f * i + 1.0f);
            glVertex3f(-8, 0.015f, 1.7f * i + 0.8f);
        }
    }
    glEnd();
    glBegin(GL_QUADS);
    if (T < 36.0) {
        for (int i : kLinesAlongZ) {
            glVertex3f(1.7f * i + 0.75f, 0.015f, -8);
            glVertex3f(1.7f * i + 0.95f, 0.015f, 8);
            glVertex3f(1.7f * i + 1.0f, 0.015f, 8);
            glVertex3f(1.7f * i + 0.8f, 0.015f, -8);
        }
    }
    glEnd();
    glDepthMask(GL_TRUE);
}

// Near-black lit ribbons drifting across the board from T = 25; gone by 56.5.
void DrawStrands(ShowContext& context, double T)
{
    ResetDrawState();
    glDisable(GL_BLEND);
    glColor3f(1, 1, 1);
    glEnable(GL_LIGHTING);
    context.SetMaterialColours(0.06, 0.03, 0.02, 0, 0, 0);
    context.ApplyMaterial();
    context.ApplyLight();
    glEnable(GL_FOG);
    glEnable(GL_CULL_FACE);
    SeedRandom(3000);
    if (!(T > 25.0)) return;

    const double count = (1.0 - Clamp((T - 54.0) * 0.4)) * 85.0;
    for (int j = 0; j < count; ++j) {
        glPushMatrix();
        DiscardRandom(2);
        const double r1 = Random01();
        const double r2 = Random01();
        Vec3 p(-8.0f, static_cast<float>(12.0 * r2 - 6.0), static_cast<float>(8.0 * r1));
        SplinePath path;
        for (int k = 0; k < 20; ++k) {
            const double s = 0.1 * k + 0.2 * T;
            const double a = Random01(), b = Random01(), c = Random01(), d = Random01();
            p.x = static_cast<float>(p.x + 2.8 * 0.3);
            p.y = static_cast<float>(p.y + 2.8 * (d - 0.5) * std::sin((c + 1.0) * s));
            p.z = static_cast<float>(p.z + 2.8 * (b - 0.5) * std::sin((a + 1.0) * s));
            path.AddKey(p);
        }
        double halfWidth = 0.04 * Clamp((T - 25.0 - 0.0307692308 * j) * 0.2);
        RibbonWholeArgs ribbon;
        ribbon.eye = context.camera.eye;
        ribbon.path = &path;
        ribbon.segments = 30;
        ribbon.halfWidth = halfWidth;
        ribbon.texture = 0;  // untextured
        DrawRibbonWhole(ribbon);
        glPopMatrix();
    }
}

// A flickering sun rising from T = 25 and fading out between 29 and 33.
void DrawSun(const ShowContext& context, double T)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    BindTextureSlot(context, 10);
    glDepthMask(GL_FALSE);   // off through the rings and both titles
    glDisable(GL_LIGHTING);
    if (T > 20.0 && T < 36.0) {
        const double k = (1.0 + 0.4 * std::pow(1.002 * std::sin(4.0 * T), 6.0)) * (1.0 - Clamp((T - 29.0) * 0.25));
        const double rise = 0.3 * Max0(T - 25.0);
        glColor3d(0.4 * k, k, 0.6 * k);
        glPushMatrix();
        glTranslated(0, rise, -7);
        DrawBillboard(0, 7, 7);
        glPopMatrix();
        glDisable(GL_DEPTH_TEST);
        glColor3d(0.3 * k, 0.3 * k, 0.2 * k);
        glPushMatrix();
        glTranslated(0, rise, -7);
        DrawBillboard(0, 8, 8);
        glPopMatrix();
    }
    glEnable(GL_DEPTH_TEST);
}

// Twelve blue rings at height 10 that grow into arcs, break into tiles from T = 41, and fall.
void DrawRings(double T)
{
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    SeedRandom(30000);
    glDisable(GL_BLEND);
    for (int j = 2; j < 14.0 * (1.0 - Clamp((T - 55.0) * 0.3)); ++j) {
        glBegin(GL_QUADS);
        const double g = Clamp((T - 30.0 - 0.3 * j) * 0.2);   // share of the arc grown
        const double h = std::pow(1.04 * std::sin(0.3 * j - (Random01() + 2.2) * T), 30.0) + 0.5;
        glColor3d(0.2 * h, 0.5 * h, 0.8 * h);
        const double W = (0.3 + 0.0054 * j) * (T - 58.6);                  // turning phase
        const double R = (1.0 - Clamp(T - 56.0)) * (0.6 * j + 1.0);         // radius
        const double e = EaseCurve(Clamp((T - 41.0 - 0.1 * j) * 0.3), 1.0);
        const double w = 1.0 - 0.8 * e;                                     // tile width share
        double y = 10.0;
        for (int i = 0; i < 100.0 * g; ++i) {
            const double u0 = i / 70.0 + 0.6 * j + W;
            const double u1 = u0 + w / 70.0;
            const double outer = R + 0.4 * w;
            Vec3 corners[4] = {
                Vec3(static_cast<float>(R * std::sin(kPi * u0)), 0.0f, static_cast<float>(R * std::cos(kPi * u0))),
                Vec3(static_cast<float>(outer * std::sin(kPi * u0)), 0.0f, static_cast<float>(outer * std::cos(kPi * u0))),
                Vec3(static_cast<float>(outer * std::sin(kPi * u1)), 0.0f, static_cast<float>(outer * std::cos(kPi * u1))),
                Vec3(static_cast<float>(R * std::sin(kPi * u1)), 0.0f, static_cast<float>(R * std::cos(kPi * u1))),
            };
            // Half the tile centre: the tiles tumble about the point half-way to the ring's axis.
            const float hx = 0.125f * (corners[0].x + corners[1].x + corners[2].x + corners[3].x);
            const float hz = 0.125f * (corners[0].z + corners[1].z + corners[2].z + corners[3].z);

            const double a = Clamp(((T - 39.0) - 0.4 * Random01() - 0.1 * j) * 0.08, 0.0, 30.0);
            const double sigma = (Random01() + 1.0) * a;
            const double alpha1 = 9.0 * sigma * (2.0 * Random01() - 1.0);
            const double alpha2 = 9.0 * sigma * (0.5 * Random01() + 0.2);
            const double alpha3 = 9.0 * sigma * 0.12 * Random01();
            y = y - (3.0 * Random01() + 1.0) * sigma * sigma * 0.2;   // later tiles fall further

            for (Vec3& corner : corners) {
                Vec3 v(corner.x - hx, corner.y, corner.z - hz);
                RotateEuler(&v, alpha1, alpha2, alpha3);
                glVertex3d(v.x + hx, v.y + y, v.z + hz);
            }
        }
        glEnd();
    }
}

// The title in large extruded letters: a bobbing dark shadow copy (m = -1) and the lit copy (m = 0).
void DrawBigTitle(ShowContext& context, double T)
{
    static const char kTitle[] = "Quillaby";
    glEnable(GL_DEPTH_TEST);
    SeedRandom(50000);
    DiscardRandom(1000);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    for (int m = -1; m <= 0; ++m) {
        glPushMatrix();
        const double a = 1.0 - EaseCurve(Clamp((T - 38.0) * 0.1), 1.0);   // slide-in, 38..48
        const double b = EaseCurve(Clamp((T - 50.5) * 0.119), 1.0);        // slide-out, 50.5..58.9
        const double d = m == -1 ? a + b : a;
        glTranslated(-7.0 * d, 1.4 * d, 0.0);
        const double r = Random01();
        if (m == -1) glTranslated(0.0, 0.3 * std::sin((r + 1.0) * T * 0.5), 0.0);   // the shadow bobs
        glRotatef(-8, 0, 0, 1);
        glTranslatef(0, 8, 0);
        glScalef(1.6f, 1.6f, 1.6f);
        glScalef(-1, 1, -1);
        glTranslatef(0, 0, 0.6f * static_cast<float>(m));
        glRotatef(90, 1, 0, 0);
        glPushMatrix();
        glTranslated(CentringShift(context.glyphMetrics, kTitle), 0.0, 0.0);
        glPushAttrib(GL_LIST_BIT);
        glListBase(context.fontListBase);
        for (int i = 0; kTitle[i]; ++i) {
            const double v = std::pow(1.03 * std::sin(1.2 * (Random01() + 1.0) * T), 40.0) + 1.0;   // sparkle
            double f = 0.0;
            if (m == 0) {
                // A flash runs along the title, then the letters fade one by one from T = 58.
                f = std::pow(1.09 * std::sin(kPi * Clamp((T - 54.1 - 0.0625 * i) * 0.23)), 28.0);
                const double L = (1.0 - Clamp((T - 58.0 - 0.2 * i) * 0.99)) + 0.4 * f;
                context.SetMaterialColours(0.1 * L, 0.1 * L, 0.1 * L, v * L, 0.6 * v * L, 0.3 * v * L);
            } else {
                context.SetMaterialColours(0, 0, 0, 0.2 * v, 0, 0);
            }
            context.ApplyMaterial();
            context.ApplyLight();
            const double r1 = Random01();
            const double r2 = Random01();
            const double in = EaseCurve(Clamp((r2 + 1.0) * ((T - 36.0) - 8.0 * r1) * 0.2, 0.02, 1.0), 2.0);
            const double r3 = Random01();
            const double r4 = Random01();
            const double out = 1.0 - EaseCurve(Clamp((r4 + 1.0) * ((T - 50.5) - 8.0 * r3) * 1.488, 0.02, 1.0), 2.0);
            double size = m == -1 ? in * out : in;
            size = size * (1.0 - 0.03 * f);
            if (size > 0.01) {
                // The glyph's advance is scaled too: a drawn letter moves the next on by size x advance.
                const float g = static_cast<float>(size);
                glPushAttrib(GL_ALL_ATTRIB_BITS);
                glScalef(g, g, g);
                CallGlyph(context.fontListBase, static_cast<unsigned char>(kTitle[i]));
                glScalef(1.0f / g, 1.0f / g, 1.0f / g);
                glPopAttrib();
            }
        }
        glPopAttrib();
        glPopMatrix();
        glPopMatrix();
    }
}

void DrawSpiralTitle(ShowContext& context, CrystalPart& part, double T)
{
    DisableProfiles(context);
    glPushMatrix();
    glLoadIdentity();
    context.ApplyCamera();
    glEnable(GL_FOG);
    for (int i = SpiralTitleLines(T); i >= 1; --i) {
        glEnable(GL_FOG);
        SeedRandom(100000);
        DiscardRandom(10000 + 2);
        glPushMatrix();
        glTranslated(0.0, 4.0 - 0.7 * Max0(T - 45.0), 0.0);   // the spirals sink from T = 45
        // Lines further out start later and move slower.
        const double e = EaseCurve(Clamp((T - 30.0 - i) * 0.04), 4.0);
        double start = Max0((0.5 - 0.02 * i) * (e + Max0(0.02 * (0.2 * i + 0.1) * (T - 44.0))) * 112.0);
        double spacing = 1.664 - 0.2 * i;
        double glyphSize = 1.1;
        double time = T;
        TitleOnPath(context, time, glyphSize, start, spacing, part.helixPaths[i], "Quillaby");
        glPopMatrix();
    }
    glDisable(GL_FOG);
    glPopMatrix();
    glDisable(GL_LIGHTING);
}

// 2000 points drifting slowly along x across the board and swaying in y and z.
void DrawPointCloud(double T)
{
    glDepthMask(GL_TRUE);
    glEnable(GL_FOG);
    EnablePointSprites(0.02);
    SeedRandom(50000);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBegin(GL_POINTS);
    const double fade = 1.0 - Clamp((T - 53.0) * 0.5);
    glColor3d(0.3 * fade, 0.7 * fade, 0.6 * fade);
    for (int p = 0; p < 2000.0 * (1.0 - Clamp((T - 55.0) * 0.5)); ++p) {
        double r[8];
        for (double& v : r) v = Random01();
        // Faded to black (from T = 55) the points add nothing, and nothing after them in this
        // pass tests their depth.
        if (fade > 0.0)
            glVertex3d(Frac(2.0 * r[3] + (0.3 * r[2] + 1.0) * T * 0.02) * 16.0 - 8.0,
                       7.0 * r[1] + 2.0 * std::sin(r[5] + 0.4 * r[4] * T),
                       16.0 * r[0] - 8.0 + 2.0 * std::sin(r[7] + 0.4 * r[6] * T));
    }
    glEnd();
    DisablePointSprites();
}

// The makers' logo over film grain during the intro: it darkens the picture where it is bright.
void DrawIntroLogo(ShowContext& context, double T)
{
    glPushMatrix();
    glLoadIdentity();
    const double x = (T + 9.0) / 9.0;   // 0 at the start of the show, 1 at T = 0
    const double f = 1.0 - std::pow(x, 8.0);
    SeedRandom(SeedFromTime(18000.0 * T));
    DrawFilmOverlay(1.1 * x * std::sin(kPi * x), 0.1, context);
    gluLookAt(1.575 + 0.02 * (T + 9.0), 0.03833, 0, 0, 0.03833, 0, 0, 1, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    BindTextureSlot(context, 12);
    const double k = 0.9 + 0.2 * x * std::sin(kPi * x);
    glPushMatrix();
    glColor3d(f, f, f);
    glTranslatef(0, 0.1f, 0);
    DrawBillboard(0, 1.495 * k, 1.21 * k);
    glPopMatrix();
    glPopMatrix();
}

} // namespace

int SpiralTitleLines(double T)
{
    return static_cast<int>(std::trunc(std::trunc(Clamp(T - 39.0, 0.0, 4.0)) - Clamp(2.0 * (T - 56.0), 0.0, 4.0)));
}

void DrawCrystalLayer(ShowContext& context, CrystalPart& part)
{
    const double T = part.localTime;

    // Each step is a phase of its own in the frame benchmark.
    SetUp(context, T);
    DrawFloor(context, T);          MarkFramePhase("floor");
    DrawSky(context, T);            MarkFramePhase("sky");
    DrawGrid();                     MarkFramePhase("grid");
    DrawSparks(context, T);         MarkFramePhase("sparks");
    DrawBoard(context, T);          MarkFramePhase("board");
    DrawGlowStrips(T);              MarkFramePhase("glow strips");
    DrawStrands(context, T);        MarkFramePhase("strands");
    DrawSun(context, T);            MarkFramePhase("sun");
    DrawRings(T);                   MarkFramePhase("rings");
    DrawBigTitle(context, T);       MarkFramePhase("big title");
    DrawSpiralTitle(context, part, T);  MarkFramePhase("spiral title");
    DrawPointCloud(T);              MarkFramePhase("point cloud");
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glPopMatrix();   // the floor's
    if (T < 0.0) DrawIntroLogo(context, T);
    MarkFramePhase("intro logo");
    glPopMatrix();   // the set-up's
}
