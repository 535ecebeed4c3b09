// The hanging garden's scene, drawn layer by layer in a fixed order into the render target: the
// particle cloud (computed first, drawn as depth-of-field sprites), the night sky and the fish
// backdrop, rising ribbons, two sets of moons with eclipses, light threads, the sphere of points,
// five lines of outline letters, drifting petals, hanging strands and branching stems, and the
// row of hanging glass ornaments. The random sequence is re-seeded at fixed points and every draw
// is taken in its place, so the layout repeats every frame. GL state flows from one layer to the
// next; each layer sets what it relies on.
#include "parts/garden_scene.h"

#include "core/show_context.h"
#include "mesh/mesh.h"
#include "mesh/mesh_source.h"
#include "mesh/model_renderer.h"
#include "parts/blob_faces.h"
#include "parts/garden_cloud.h"
#include "parts/garden_sprites.h"
#include "parts/garden_text.h"
#include "parts/garden_timing.h"
#include "parts/hanging_garden_part.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/ease.h"
#include "render/frame_phases.h"
#include "render/mat4.h"
#include "render/outline_text.h"
#include "render/passes.h"
#include "render/random.h"
#include "render/scene_math.h"
#include "render/texture_slots.h"
#include "render/vec3.h"

#include <GL/glu.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

namespace {

double Clamp02(double x) { return Clamp(x, 0.0, 2.0); }
double Ease1(double x) { return EaseCurve(Clamp(x), 1.0); }
double SineSquared(double x)
{
    const double s = std::sin(kPi * x);
    return s * s;
}

void Vertex(const Vec3& v) { glVertex3f(v.x, v.y, v.z); }

// Coloured points gathered on the CPU and sent in one array draw: the same points, colours and
// order as glBegin(GL_POINTS) with a glColor per point, with far less work per point. One buffer
// serves every batch (the storage stays allocated from frame to frame).
class PointBatch {
public:
    void Add(const Vec3& p, double r, double g, double b)
    {
        positions_.insert(positions_.end(), {p.x, p.y, p.z});
        colours_.insert(colours_.end(), {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f});
    }
    void Draw()
    {
        if (!positions_.empty()) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, positions_.data());
            glColorPointer(4, GL_FLOAT, 0, colours_.data());
            glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(positions_.size() / 3));
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
        }
        positions_.clear();
        colours_.clear();
    }

private:
    std::vector<float> positions_, colours_;
};

PointBatch& Points()
{
    static PointBatch batch;
    return batch;
}

// Depth test, blending and alpha test on (alpha above 0.07), depth writes on: the moons' state.
void MoonState()
{
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.07f);
    glDepthMask(GL_TRUE);
}

void SetUp(ShowContext& context, double t)
{
    glPushMatrix();
    glLoadIdentity();
    context.ApplyCamera();
    glClearColor(0, 0, 0, 0);
    if (t > 0.05) ResetDrawState();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    DisableProfiles(context);
    SeedRandom(40000);
    SeedRandom(40200);
}

// ---- layer 2: night sky and fish backdrop ------------------------------------------------------

void DrawSkyAndBackdrop(ShowContext& context, HangingGardenPart& part, double t)
{
    ResetDrawState();
    glDisable(GL_BLEND);
    glPushMatrix();
    glLoadIdentity();
    context.ApplyCamera();
    const double S = Clamp((t - 1.0) * 0.7) * (2.0 * SineSquared(Clamp((t - 15.6) * 0.08)) + 1.0);
    double sky[3];
    if (t > 104.0) {
        const double k = Ease1((t - 104.0) * 0.11) + Max0((t - 114.0) * 0.2);
        sky[0] = 0.08 * k, sky[1] = 0.04 * k, sky[2] = 0.03 * k * k;  // warm dawn
    } else if (t > 76.0) {
        const double m = Ease1(0.6 * t) - Ease1((t - 81.0) * 0.11);
        sky[0] = 0.02 * m, sky[1] = 0.04 * m, sky[2] = 0.1 * m * m;
    } else {
        sky[0] = 0.02 * S, sky[1] = 0.05 * S, sky[2] = 0.09 * S;
    }
    glColor3d(sky[0], sky[1], sky[2]);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    if (t < 104.0)
        glRotated(5.0 * t, -1.0, 0.3, 0.2);
    else
        glRotated(8.0 * part.drift, -1.0, -0.3, 0.2);
    if (S > 0.001) {
        if (sky[0] == 0.0 && sky[1] == 0.0 && sky[2] == 0.0) {
            // A black sky (the night between the strands and the dawn) paints no colour, but what it
            // leaves counts later: alpha 1 in every pixel (the box surrounds the camera, and the glow
            // passes mix the frame in by its alpha) and its depth. A clear gives the alpha, and the
            // box drawn with colour writes off gives the depth without its pictures being read.
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(0, 0, 0, 0);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            DrawSkyBox(context, 180, 60.0 * (1.0 + Max0((t - 115.0) * 0.08)));
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        } else {
            DrawSkyBox(context, 180, 60.0 * (1.0 + Max0((t - 115.0) * 0.08)));
        }
    }

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    const double D = Clamp((t - 3.0) * 0.2) - Clamp(t - 12.0) + Clamp((t - 77.0) * 0.5) - Clamp((t - 84.0) * 0.2) +
                     0.7 * Clamp((t - 105.0) * 0.1);
    glColor3d(0.07 * D, 0.06 * D, 0.03 * D);
    BindTextureSlot(context, 115);
    glPushMatrix();
    glTranslatef(0, 0, -16);
    glDepthMask(GL_FALSE);
    if (D > 0.0001) {
        // The backdrop is faint: only the part of its square whose texels can add light is drawn,
        // in the same place with the same texture coordinates as in the whole billboard. Left out,
        // the rest adds nothing: its colour rounds to zero, and its alpha lands on the alpha of 1
        // that the sky (or the clear before it) left in every pixel.
        const std::array<double, 4> drawn =
            BackdropDrawnPart(part.backdropBoxes, part.backdropWidth, part.backdropHeight, D);
        if (drawn[0] <= drawn[2] && drawn[1] <= drawn[3]) {
            StripModelViewRotation();
            glScalef(45.0f, 30.0f, 0.0f);
            glRotatef(0.0f, 0.0f, 0.0f, 1.0f);  // the billboard's turn (none), as DrawBillboard makes it
            const float s0 = static_cast<float>(drawn[0]), t0 = static_cast<float>(drawn[1]);
            const float s1 = static_cast<float>(drawn[2]), t1 = static_cast<float>(drawn[3]);
            // The whole square runs from -1 to 1 as its texture coordinates run from 0 to 1.
            auto corner = [](float s, float t) {
                glTexCoord2f(s, t);
                glVertex3f(2.0f * s - 1.0f, 2.0f * t - 1.0f, 0.0f);
            };
            glBegin(GL_QUADS);
            corner(s0, t0);
            corner(s1, t0);
            corner(s1, t1);
            corner(s0, t1);
            glEnd();
        }
    }
    glDepthMask(GL_TRUE);
    glPopMatrix();
    glDisable(GL_BLEND);
    glPopMatrix();
    ResetDrawState();
    part.drift += (Clamp((t - 107.0) * 0.5) - Ease1((t - 116.8) * 0.3)) * part.frameDelta;
}

// ---- layer 3: rising ribbons -------------------------------------------------------------------

void DrawRibbons(ShowContext& context, const HangingGardenPart& part, double t)
{
    if (t > 107.0) {
        const double A = Clamp((t - 107.0) * 0.7);
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(-6.4, 5.623, 6, -6.4, 5.623, 0, 0, 1, 0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glEnable(GL_TEXTURE_2D);
        glDepthMask(GL_TRUE);
        for (int k = 0; k < 20; ++k) {
            SeedRandom(40000 + 80 * k);
            const double phase = (0.6 * Random01() + 1.0) * part.drift * 0.3 + 20.0 * Random01();
            SeedRandom(SeedFromTime(20000.0 + 90.0 * k + std::trunc(phase)));
            DiscardRandom(5000);
            const double U = phase - std::trunc(phase);
            const double r1 = Random01();
            const double r2 = Random01();
            const Vec3 centre(static_cast<float>(8.0 * r2 - 4.0), static_cast<float>(8.0 * r1 - 4.0), 0.0f);
            const double radius = 6.0 * Random01() + 7.0;
            NextRandom();
            const double spread = (Random01() + 1.0) * 0.3;
            const double K = std::sin(kPi * U);
            const bool falling = U >= 0.5;
            BindTextureSlot(context, 113);
            glColor3f(1, 1, 1);
            // Brightness along the ribbon: it rises as d^4 towards the bright end. Quads whose
            // corners all stay below kSilent of a step add nothing (the picture's texels are at
            // most 1, and the sum is rounded to the 8-bit frame; the alpha they add lands on the
            // sky box's alpha of 1), so the strip starts or ends at the first quad that can show.
            constexpr double kSilent = 0.45 / 255.0;
            double d4[40];
            for (int j = 0; j < 40; ++j) {
                const double d = falling ? 1.0 - 0.025 * j : 0.025 * j;
                d4[j] = d * d * d * d;
            }
            int first = 40, last = -1;  // vertex pairs of the quads that can show
            for (int j = 0; j + 1 < 40; ++j)
                if (std::max(d4[j], d4[j + 1]) * A >= kSilent) {
                    first = std::min(first, j);
                    last = j + 1;
                }
            Vec3 brightEnd;
            glBegin(GL_QUAD_STRIP);
            for (int j = 0; j < 40; ++j) {
                const double along = 0.025 * j * std::min(K, 0.5);
                const double P = falling ? U + 0.5 - along : U + along;
                const double b = d4[j] * A;
                const double gamma = -0.2 - P * spread * 2.2;
                const Vec3 point(static_cast<float>(centre.x + radius * std::sin(gamma)),
                                 static_cast<float>(centre.y + radius * std::cos(gamma) - 0.3 * P), 0.0f);
                if (j == (falling ? 0 : 39)) brightEnd = point;
                if (j < first || j > last) continue;
                glColor3d(b, 0.8 * b, 0.5 * b);
                glTexCoord2d(0.0, d4[j]);
                Vertex(point);
                glTexCoord2d(1.0, d4[j]);
                glVertex3d(point.x, point.y + 0.09 * A, point.z);
            }
            glEnd();
            BindTextureSlot(context, 110);
            glColor3d(0.08 * A, 0.05 * A, 0.04 * A);
            // At this faint colour the glow picture adds nothing outside the middle of its square
            // (see kRibbonGlowShare): the glow is drawn as that middle part, a smaller quad in the
            // same plane, with the texture matrix spreading the same texels over it.
            glMatrixMode(GL_TEXTURE);
            glPushMatrix();
            glTranslatef(0.5f, 0.5f, 0.0f);
            glScalef(static_cast<float>(kRibbonGlowShare), static_cast<float>(kRibbonGlowShare), 1.0f);
            glTranslatef(-0.5f, -0.5f, 0.0f);
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glTranslatef(brightEnd.x, brightEnd.y, brightEnd.z);
            DrawBillboardUpright(1.6 * kRibbonGlowShare, 1.6 * kRibbonGlowShare);
            glPopMatrix();
            glMatrixMode(GL_TEXTURE);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
        }
        glPopMatrix();
        glDepthMask(GL_FALSE);
    }
    MoonState();
}

// ---- layers 4 and 5: moons with eclipses -------------------------------------------------------

// One moon at P: the moon, the black disc sliding across it by (x, y), and two glows at the disc.
void DrawMoon(const ShowContext& context, const Vec3& P, double moonHalf, double discHalf, double discAlpha, double x,
              double y, const double glowColour[4], double glowBig, double glowSmall)
{
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    BindTextureSlot(context, 190);
    glEnable(GL_TEXTURE_2D);
    glPushMatrix();
    glTranslatef(P.x, P.y, P.z);
    DrawBillboardUpright(moonHalf, moonHalf);
    glPopMatrix();

    glDisable(GL_DEPTH_TEST);
    BindTextureSlot(context, 190);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(0, 0, 0, discAlpha);
    glPushMatrix();
    glTranslated(P.x + x, P.y + y, P.z);
    DrawBillboardUpright(discHalf, discHalf);
    glPopMatrix();

    BindTextureSlot(context, 110);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4dv(glowColour);
    for (double half : {glowBig, glowSmall}) {
        glPushMatrix();
        glTranslated(P.x + x, P.y + y, P.z);
        DrawBillboardUpright(half, half);
        glPopMatrix();
    }
}

// How much of the glow an eclipse at progress E shows.
double EclipseGlow(double E)
{
    if (E < 1.0) return E;
    if (E < 4.0) return 1.0;
    return 1.0 - Clamp((E - 4.0) * 0.3);
}

double MoonDepth(int i, double nearOthers)
{
    if (i == 20) return -1.0;
    if (i == 21) return -0.7;
    if (i == 22) return -0.3;
    return nearOthers;
}

// Fifteen orange moons, appearing one by one, each eclipsed as it comes.
void DrawFirstMoons(const ShowContext& context, double t)
{
    if (!(t > 0.3 && t < 24.0)) return;
    for (int i = 8; i <= 22; ++i) {
        const double L = Ease1((t - 0.3 - 0.5 * (i - 8)) * 0.4) - Ease1((t - 14.6 - 0.2 * (i - 8)) * 0.3);
        const double U = 0.25 * L * (1.0 - Clamp((t - 21.0) * 0.5));
        const double alpha = 1.0 - Clamp((t - 18.0) * 0.5);
        glPushMatrix();
        SeedRandom(static_cast<std::uint32_t>(8008 + i));
        glRotated((1.6 * Random01() + 1.0) * t * -0.7, 0, 1, 0);
        DiscardRandom(i + 1000);
        const double slope = 0.2 * Random01() + 0.5;
        const double r3 = Random01();
        const double r4 = Random01();
        const double spread = (69.0 - 3.0 * i) * 0.04347826 + 2.0;
        const Vec3 P(static_cast<float>((2.0 * r4 - 1.0) * spread), static_cast<float>((2.0 * r3 - 1.0) * spread),
                     static_cast<float>(MoonDepth(i, 0.5 * i - 9.0) - 1.3));
        const double s = i <= 19 ? 0.4 : 0.16, g = i <= 19 ? 1.7 : 2.3;
        const double E = EaseCurve(Clamp(Max0(t + 4.0 - 0.45 * i) * 0.4 * s), 2.0) * g;
        glColor4d(1.0, 0.4, 0.3, alpha);
        const double x = 7.0 * U * Ease1((E + 1.52) * 0.03);
        SeedRandom(SeedFromTime(E * 100000.0));
        const double v = (0.11 * Random01() + 1.0) * 0.52 * EclipseGlow(E) * alpha;
        const double glow[4] = {v, 0.9 * v, 0.8 * v, 1.0};
        DrawMoon(context, P, 3.4 * U, 3.6 * U, 1.0, x, x * slope * 0.5, glow, 7.5 * U, 1.5 * U);
        glPopMatrix();
    }
}

// Twenty-two pale moons further out that turn orange and lose their eclipses one by one.
void DrawSecondMoons(const ShowContext& context, double t)
{
    if (!(t > 24.0 && t < 56.0)) return;
    for (int i = 1; i <= 22; ++i) {
        glPushMatrix();
        SeedRandom(static_cast<std::uint32_t>(8004 + i));
        const double A = Clamp((t - 25.0) * 0.2);
        const double B = Clamp(t - 24.0);
        glRotated((1.9 * Random01() + 1.0) * 0.6 * t - 40.0, 0, 1, 0);
        DiscardRandom(i + 1000);
        const double slope = 0.2 * Random01() + 0.5;
        const double r3 = Random01();
        const double r4 = Random01();
        const double spread = (115.0 - 5.0 * i) * 0.14285715 + 2.0;
        const Vec3 P(static_cast<float>((2.0 * r4 - 1.0) * spread), static_cast<float>((2.0 * r3 - 1.0) * spread),
                     static_cast<float>(MoonDepth(i, i - 10.0) - 11.3));
        const double E = 1.0 - 1.3 * Clamp((t - 48.0 - 0.3 * i) * 0.5);
        const double turn = Clamp((t - 44.0 - 0.3 * i) * 0.5);
        const double C[3] = {0.3 + 0.7 * turn, 1.0 - 0.6 * turn, 1.0 - 0.9 * turn};
        glColor4d(C[0], C[1], C[2], A);
        const double x = 1.75 * Ease1((E + 1.52) * 0.03);
        SeedRandom(SeedFromTime(E * 100000.0));
        const double v = (0.31 * Random01() + 1.0) * 0.42 * EclipseGlow(E);
        const double glow[4] = {v * A * C[0], v * A * C[1], v * A * C[2], A};
        DrawMoon(context, P, 0.85, 0.9, B, x, x * slope * 0.5, glow, 2.875, 0.875);
        glPopMatrix();
    }
}

// ---- layers 6 and 7: the cloud's depth-of-field points and its light threads -----------------

double Flicker18(double t) { return std::pow(std::abs(1.1 * std::sin(2.3342033416172163 * t - 0.1)), 18.0); }

void DrawCloudPoints(ShowContext& context, const GardenCloud& cloud, double t)
{
    glDisable(GL_ALPHA_TEST);
    glPushMatrix();  // stays pushed through the light threads
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glPointSize(1.5f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SeedRandom(30000);
    glColor3f(1, 1, 1);
    const double F = EaseCurve(Clamp((t - 2.0) * 0.06), 2.0);
    const bool early = t < 24.0;
    double k = early ? 0.7 * Flicker18(t) + 0.1 : 0.1;
    const double attenuation = (1.0 - F) * 0.1 + 0.0016 - (early ? 0.00023 * Flicker18(t) : 0.0);
    EnablePointSprites(attenuation);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.24f);
    const bool halfSize = BeginHalfSizeSprites(attenuation);
    SeedRandom(1000);
    const int n = cloud.count;
    const double share = Clamp((t - 1.0) * 0.5);
    const double c = cloud.fill;
    const int batches = static_cast<int>(std::ceil(20.0 * share));
    const int perBatch = static_cast<int>(std::ceil(1000.0 * c));
    constexpr int kRepeatsShown = 256;  // of each batch's run of repeats (see below)
    for (int j = 0; j < batches && n > 0; ++j) {
        const double g = Clamp(j / 17.0);
        double f =
            std::min(2.1333333333333333 * std::pow(2.24 * g * g, 2.0) * (4.0 * Max0((t - 34.0) * 0.4) + 1.0), 1.45);
        if (t > 18.0 && t < 31.0) f = std::min(f + std::sin(kPi * Clamp((t - 18.0) * 0.09)), 1.7);
        BindTextureSlot(context, 120 + static_cast<int>(std::trunc(16.0 * f)));
        // Past the last particle a batch repeats it, each copy a shade brighter, with the batch's
        // one picture. Blended over itself the sprite forgets what lay under it within a few
        // dozen copies (its alpha passes the test only above 0.24), so only the last copies of a
        // batch's run can show: the earlier ones are skipped.
        const int runEnd = 1000 * j + perBatch;
        const int shownFrom = std::max(n, runEnd - kRepeatsShown);
        for (int m = 0; m < perBatch; ++m) {
            const int index = 1000 * j + m;
            k += 0.00005;
            if (index >= n && index < shownFrom) continue;
            const GardenParticle& p = cloud.particles[static_cast<std::size_t>(std::min(index, n - 1))];
            Points().Add(p.position, p.colour.x * k, p.colour.y * k, p.colour.z * k);
        }
        Points().Draw();
    }
    if (halfSize) EndHalfSizeSprites();
    DisablePointSprites();
    glDisable(GL_ALPHA_TEST);
}

void DrawLightThreads(ShowContext& context, const GardenCloud& cloud, double t)
{
    glFogi(GL_FOG_MODE, GL_EXP2);
    const GLfloat black[4] = {0, 0, 0, 1};
    glFogfv(GL_FOG_COLOR, black);
    glFogf(GL_FOG_DENSITY, 0.397f);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glEnable(GL_FOG);
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_ONE, GL_ONE);
    glBegin(GL_QUADS);
    const double w = Clamp((t - 2.0) * 0.3);
    glColor3d(0.12 * w, 0.07 * w, 0.04 * w);
    if (t < 52.0 && 60.0 * w > 0.0) {
        for (int k = 0; k < kBeamPoints && k < 60.0 * w; ++k) {
            BeamQuad beam;
            beam.ownBegin = false;
            beam.eye = context.camera.eye;
            beam.start = cloud.beamPoints[k];
            beam.end = cloud.beamPoints[k].Add(Vec3(0.0f, 8.0f, 0.0f));
            beam.halfWidth = 0.0015;
            DrawBeamQuad(beam);
        }
    }
    glEnd();
    glDisable(GL_FOG);
    glPopMatrix();  // the cloud points'
}

// ---- layer 8: the sphere of points -------------------------------------------------------------

void DrawSpherePoints(ShowContext& context, HangingGardenPart& part, double t)
{
    if (t > 46.0 && t < 92.0) {
        const double K = SpherePointStrength(t);
        double S = Clamp((t - 46.0) * 0.03);
        UpdateSpherePoints(t, part.pointPairs.data(), part.spherePoints.data());
        glPushMatrix();
        glPointSize(1.5f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_FOG);
        glFogf(GL_FOG_DENSITY, 0.1f);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.24f);
        SeedRandom(30000);
        SeedRandom(1000);
        const int perBatch = static_cast<int>(std::ceil(1000.0 * K));
        const double g = 19.6 - 18.25 * Clamp((t - 50.0) * 0.13);
        for (int f = 2; f <= 19; ++f) {
            double h = std::max(std::min(f / 17.0, 1.0), 0.1);
            h = std::min(std::pow(h * h * g, 2.0) * g, 1.99);
            BindTextureSlot(context, 120 + static_cast<int>(std::trunc(20.0 * h)));
            S *= 1.0 - Max0((t - 67.0) * 0.03);
            EnablePointSprites((1.0 - S) * 0.03 + 0.0007);
            for (int m = 0; m < perBatch; ++m) {
                const GardenParticle& p =
                    part.spherePoints[static_cast<std::size_t>(std::min(1000 * (f - 2) + m, kSpherePoints - 1))];
                if (!(p.colour.y > 0.0f)) continue;  // never entered yet
                const double b = p.colour.x;
                Points().Add(p.position, 4.2 * b, 1.38 * b, 1.08 * b);
            }
            Points().Draw();
            DisablePointSprites();
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_ALPHA_TEST);
        glPopMatrix();
        glDisable(GL_FOG);
    }
    glDisable(GL_BLEND);
    DisableProfiles(context);
    glDisable(GL_FOG);
    ResetDrawState();
    glEnable(GL_DEPTH_TEST);
}

// ---- layer 9: the text lines -------------------------------------------------------------------

// A value clamped to 0..1 the way the letters' timing does it: the expression is evaluated anew
// (with fresh random draws) for the low test, for the high test and for the value.
double ClampEachTime(const std::function<double()>& expression)
{
    if (expression() < 0.0) return 0.0;
    if (expression() > 1.0) return 1.0;
    return expression();
}

void DrawTextLines(ShowContext& context, double t)
{
    if (!(t > 60.0 && t < 86.0)) return;
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glColor3f(1, 0, 0);
    glPushMatrix();
    glScalef(6, 6, 4);
    SeedRandom(50000);
    DiscardRandom(1000);
    for (int i = 0; i < kGardenTextEntries; ++i) {
        const char* line = kGardenText[i];
        double x = 6.0 * Ease1(1.0 - Clamp((t - 62.0 - 0.8 * i) * 0.2)) - 0.9 + 0.05 * std::sin(Random01() * 5.0 * t);
        if (t <= 76.0) x -= (t - 67.0) * 0.23;
        const double z = t > 76.0 ? -2.9 : -3.42 * (1.0 - Ease1((t - 65.0 - 0.5 * i) * 0.15));
        glPushMatrix();
        glTranslated(x, 1.2 - 1.24 * i, z);
        glTranslated(CentringShift(context.glyphMetrics, line), 0.0, 0.0);
        glPushAttrib(GL_LIST_BIT);
        glListBase(context.fontListBase);
        for (int c = 0; line[c]; ++c) {
            const double s = std::pow(std::abs(1.07 * std::sin((Random01() + 1.0) * 0.8 * t)), 30.0) + 1.0;
            context.SetMaterialColours(0.1 * s, 0.1 * s, 0.2 * s, 0.2 * s, 0.2 * s, 0.2 * s);
            context.ApplyLight();
            context.ApplyMaterial();
            const double appear = ClampEachTime([&] {
                const double r = Random01() + 1.0;
                return r * 2.0 * (t - 62.0 - i - 3.0 * Random01()) * 0.4;
            });
            const double vanish = ClampEachTime([&] {
                const double r = Random01() + 2.0;
                return r * (t - 79.0 - 0.2 * i - 1.7 * Random01()) * 0.1;
            });
            const double U = EaseCurve(appear - vanish, 2.0);
            if (U > 0.01) {
                const float g = static_cast<float>(U);
                glPushAttrib(GL_ALL_ATTRIB_BITS);
                glScalef(g, g, g);
                CallGlyph(context.fontListBase, static_cast<unsigned char>(line[c]));
                glScalef(1.0f / g, 1.0f / g, 1.0f / g);
                glPopAttrib();
            }
        }
        glPopAttrib();
        glPopMatrix();
    }
    glPopMatrix();
}

// ---- layer 10: drifting petals -----------------------------------------------------------------

struct Petal {
    double phase, brightness;
    Vec3 centre;
    double tumble[3];
};

// The eight draws of one petal, in their order.
Petal NextPetal(double t)
{
    Petal p{};
    const double r1 = Random01(), r2 = Random01();
    const double u = (r1 + 1.0) * 0.03 * t + 8.0 * r2;
    p.phase = u - std::trunc(u);
    const double r3 = Random01();
    p.brightness =
        (std::pow(std::abs(1.07 * std::sin((r3 + 1.0) * 0.8 * t)), 30.0) + 1.0) * Clamp(5.0 * std::sin(kPi * p.phase));
    const double r4 = Random01(), r5 = Random01();
    p.centre = Vec3(static_cast<float>(80.0 * p.phase - 40.0), static_cast<float>((20.0 * r4 - 10.0) * 4.0),
                    static_cast<float>((20.0 * r5 - 10.0) * 2.0 - 8.0));
    for (double& a : p.tumble) a = (0.3 * Random01() + 0.1) * 14.0 * t;
    return p;
}

void DrawPetals(ShowContext& context, double t)
{
    if (!(t > 50.0 && t < 100.0)) return;
    ResetDrawState();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    SeedRandom(50400);
    glDisable(GL_CULL_FACE);
    glEnable(GL_FOG);
    glFogf(GL_FOG_DENSITY, 0.05f);
    const double L = Clamp((t - 60.0) * 0.5) - Clamp((t - 85.0) * 0.5);
    const double M = Clamp((t - 62.0) * 0.5) - Clamp((t - 87.0) * 0.5);
    static const Vec3 kCorners[4] = {Vec3(-0.3f, 0, -0.3f), Vec3(-0.3f, 0, 0.3f), Vec3(0.3f, 0, 0.3f),
                                     Vec3(0.3f, 0, -0.3f)};
    glBegin(GL_QUADS);
    for (int k = 0; k < 1000.0 * L; ++k) {
        const Petal p = NextPetal(t);
        glColor3d(0.6 * p.brightness, 0.2 * p.brightness, 0.1 * p.brightness);
        Mat4 tumble;
        Mat4FromEuler(&tumble, p.tumble[0], p.tumble[1], p.tumble[2]);
        for (const Vec3& corner : kCorners)
            Vertex(p.centre.Add(Mat4RotateVector(tumble, corner.Scale(static_cast<float>(M)))));
    }
    glEnd();
    glEnable(GL_CULL_FACE);

    ResetDrawState();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    SeedRandom(50400);
    glEnable(GL_TEXTURE_2D);
    BindTextureSlot(context, 110);
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE);
    if (t > 76.0 && 1000.0 * L > 0.0) {
        const double g = 1.0 - 0.6 * Clamp((t - 86.5) * 0.3);
        glColor3d(0.06 * g, 0.03 * g, 0.02 * g);
        // At this faint colour the glow picture adds nothing outside the middle of its square (see
        // kPetalGlowShare), so each glow is drawn as that middle part: a smaller quad in the same
        // plane, with the texture matrix spreading the same texels over it.
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glTranslatef(0.5f, 0.5f, 0.0f);
        glScalef(static_cast<float>(kPetalGlowShare), static_cast<float>(kPetalGlowShare), 1.0f);
        glTranslatef(-0.5f, -0.5f, 0.0f);
        glMatrixMode(GL_MODELVIEW);
        for (int k = 0; k < 1000.0 * L; ++k) {
            const Petal p = NextPetal(t);
            if (k % 20 != 0) continue;
            glPushMatrix();
            glTranslatef(p.centre.x, p.centre.y, p.centre.z);
            DrawBillboard(0.0, 9.0 * kPetalGlowShare, 9.0 * kPetalGlowShare);
            glPopMatrix();
        }
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    glEnable(GL_CULL_FACE);
}

// ---- layer 11: strands, stems and the dark floor -----------------------------------------------

// Forty strands hanging in a row that sag, sway and, past a random cut, curl up into a spiral.
// testDepth says whether they are drawn with the depth test (see DrawStrandsAndStems).
//
// Each strand has one colour, and the fog darkens it by depth. GL would work the fog out for
// every fragment; here it is worked out at every vertex and put into the vertex colours, with
// GL's fog off, and the rasteriser spreads it across each quad. A quad spans at most a few
// tenths of a unit in depth, over which the fog factor is as good as linear (the difference
// stays below a twentieth of a colour step), while the per-fragment fog cost the rasteriser
// about a fifth of the strands' whole time.
//
// The strands' vertices and colours are gathered into arrays and the forty quad strips sent in
// one call, in their order: the same primitives as one glBegin(GL_QUAD_STRIP) per strand, without
// a library call per vertex.
void DrawStrands(double T, double G, bool testDepth)
{
    glPushMatrix();
    glDisable(GL_LIGHTING);
    if (testDepth)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    const GLboolean fogWasOn = glIsEnabled(GL_FOG);
    glDisable(GL_FOG);
    GLfloat view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    // Eye z of a point of the strands' plane; the matrix is applied in double, as near as makes no
    // difference to the vertex stage's float product.
    auto eyeZ = [&view](double x, double y, double z) {
        return view[2] * x + view[6] * y + view[10] * z + static_cast<double>(view[14]);
    };
    constexpr int kStrands = 40, kPoints = 100;  // points along a strand, two vertices each
    static std::vector<GLfloat> positions, colours;
    positions.clear();
    colours.clear();
    GLint firsts[kStrands];
    GLsizei counts[kStrands];
    int strips = 0;
    // The sway along a strand is the same for all forty.
    double sway[kPoints];
    for (int i = 0; i < kPoints; ++i) sway[i] = 0.2 * std::sin(2.0 * T + 3.0 * ((i - 50) * 0.02)) + 1.4;
    DiscardRandom(3);
    const double e = Clamp((T - 85.0) * 0.4);
    // Before a set grows (G = 0) and once it has shrunk away (G < 0) every strand collapses onto
    // one line (no sag, no curl: x = 10 k - 5, y = 0 along its whole length), so its quads have no
    // area and cover no pixel; only the strands' draws and colours are kept then.
    const bool collapsed = !(G > 0.0);
    Vec3 colour;
    for (int q = 0; q < kStrands; ++q) {
        DiscardRandom(3);
        const double k = G * (4.0 * Random01() + 0.5);
        const double c = Ease1(9.0 * G - 0.01 * q) * (1.0 - k);
        colour = RandomVector().Scale(static_cast<float>(0.5 * (1.0 - 0.6 * e)));
        // The colour as the vertex stage clamps it, before the fog.
        const double red = Clamp(colour.x), green = Clamp(colour.y), blue = Clamp(colour.z);
        const double A = (q - 20) * 0.05;
        const double z = 0.25 * q - 5.0;
        if (collapsed) continue;
        auto fogged = [&](double x, double y, double zv) {
            const float xf = static_cast<float>(x), yf = static_cast<float>(y), zf = static_cast<float>(zv);
            const double f = StrandFog(eyeZ(xf, yf, zf));
            positions.insert(positions.end(), {xf, yf, zf});
            colours.insert(colours.end(),
                           {static_cast<float>(red * f), static_cast<float>(green * f), static_cast<float>(blue * f)});
        };
        firsts[strips] = static_cast<GLint>(positions.size() / 3);
        counts[strips] = 2 * kPoints;
        ++strips;
        for (int i = 0; i < kPoints; ++i) {
            const double H = 0.01 * i, D = (i - 50) * 0.02;
            const double F = std::pow((1.0 - 0.6 * std::sqrt(D * D + A * A)) * sway[i], 5.0);
            double x, y = -Clamp(10.0 * G) * F;
            if (H < k) {
                x = 10.0 * H;
            } else {
                const double u = H - k, r = kPi - 16.0 * u, rho = c * (1.0 - u);
                x = 10.0 * k + rho * std::sin(r);
                y += rho * std::cos(r) + c;
            }
            fogged(x - 5.0, y, z);
            fogged(x - 5.0, y, z + 0.25);
        }
    }
    if (strips > 0) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        glColorPointer(3, GL_FLOAT, 0, colours.data());
        glMultiDrawArrays(GL_QUAD_STRIP, firsts, counts, strips);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glColor3f(colour.x, colour.y, colour.z);  // the current colour as the last strand set it
    if (fogWasOn) glEnable(GL_FOG);
    glPopMatrix();
}

// A swaying stem of 80 segments from start, a flat ribbon whose width lies along z, with a
// five-petal flower at its tip; a stem of depth 0 grows two child stems. Emits quads into the
// caller's batch and re-seeds the random sequence.
void DrawStem(double phase, double growth, Vec3 start, Vec3 heading, int depth, int seed, double flowerAngle)
{
    SeedRandom(static_cast<std::uint32_t>(8000 * seed + 40000));
    DiscardRandom(1000);
    const int branch1 = NextRandom() % 100;
    const int branch2 = NextRandom() % 100;
    NextRandom();
    const double sway = 2.0 * Random01();
    Vec3 P = start;
    Vec3 d = heading.Add(Vec3(0.1f, 0.0f, 0.0f));
    const double grown = Clamp(growth);
    for (int i = 0; i < 80; ++i) {
        glColor3f(0.1f, 0.1f, 0.14f);
        const float w = static_cast<float>(0.02 + 0.08 * std::sin(i * 0.039269908169872414));
        const bool visible = 80.0 * grown > i;
        if (visible) {
            glVertex3f(P.x, P.y, P.z - w / 2);
            glVertex3f(P.x, P.y, P.z + w / 2);
        }
        P = P.Add(d.Scale(0.15f));
        const double u = 0.025 * i;
        RotateEuler(&d, 0.025 * sway * std::sin(3.455751918948773 * u + phase), 0.0,
                    0.025 * sway * std::sin(4.39822971502571 * u + phase));
        if (visible) {
            glVertex3f(P.x, P.y, P.z + w / 2);
            glVertex3f(P.x, P.y, P.z - w / 2);
        }
        if (i == 79) {
            glColor3f(0.03f, 0.16f, 0.23f);
            const double rho = 0.2 * grown * grown;
            auto tip = [&](double a) {
                glVertex3d(P.x + rho * std::sin(a) + 0.4 * d.x, P.y + 0.3, P.z + rho * std::cos(a) + 0.4 * d.y);
            };
            for (int k = 0; k < 5; ++k) {
                const double a = 1.2566370614359172 * k + flowerAngle;
                Vertex(P);
                Vertex(P);
                tip(a);
                tip(a + 0.6);
            }
        }
        const double v = 0.1 * Random01() + 0.2;
        if (depth == 0 && (i == branch1 || i == branch2)) {
            Vec3 child = heading;
            RotateEuler(&child, -0.2, -0.1, v);
            child = child.Scale(static_cast<float>(0.25 * Random01() + 0.15));
            const int childSeed = static_cast<int>(std::trunc(50.0 * Random01()));
            DrawStem(phase, growth - 1.0, P, child, 1, childSeed, 2.0 * flowerAngle);
        }
    }
}

void DrawStrandsAndStems(ShowContext& context, double t)
{
    if (!(t > 78.0 && t < 114.0)) return;
    ResetDrawState();
    glPushMatrix();
    glLoadIdentity();
    const double E = Ease1((t - 88.0) * 0.2);
    const double h = E + 3.0, a = 0.14 * (t - 84.0 + 15.6);
    gluLookAt(h * std::sin(a), 1.6 * E + 0.9, h * std::cos(a), 0, 0, 0, 0, 1, 0);
    DisableProfiles(context);
    SeedRandom(1000);
    glDisable(GL_CULL_FACE);
    glEnable(GL_FOG);
    glFogf(GL_FOG_DENSITY, kStrandFogDensity);
    glDisable(GL_DEPTH_TEST);
    // While depth writes are on (until the sphere of points has gone, t 92) the strands and stems
    // write depth and hide one another. Once they are off, the depth buffer holds only what the
    // layers before left, chiefly the sky box 60 units out, far behind every strand, stem and the
    // floor, so each of their fragments passes the test (an occlusion count with and without it
    // agreed in every frame checked, t 92-114). They are then drawn without it, the stems and the
    // floor after them too, which spares the rasteriser a depth read per pixel.
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    const bool testDepth = depthWrites == GL_TRUE;
    DrawStrands(t, std::min(Max0((t - 82.0) * 0.1), 10.0) - std::min(Max0((t - 92.0) * 0.2), 10.0), testDepth);
    SeedRandom(40002);
    for (int k = 0; k < 4; ++k) {
        glPushMatrix();
        glRotated((k + 1) * 50.0, 0, 1, 0);
        if (k == 0) {
            glTranslatef(0, 3.2f, 0);
            glScalef(1, -1, 1);  // hanging down from above, mirrored
        }
        DrawStrands(t + 1.4 * k,
                    std::min(Max0((t - 87.0 - 2.0 * k) * 0.1), 10.0) - std::min(Max0((t - 102.0 - k) * 0.3), 10.0),
                    testDepth);
        glPopMatrix();
    }
    if (t > 90.0 && t < 110.0) {
        const double o = Ease1(Clamp((t - 91.0) * 0.13) - Clamp((t - 104.0) * 0.14));
        glDisable(GL_BLEND);
        SeedRandom(40000);
        DiscardRandom(1000);
        for (int j = 0; j < 13; ++j) {
            glBegin(GL_QUADS);
            const double r1 = Random01(), r2 = Random01(), r3 = Random01(), r4 = Random01();
            const double sink = Max0((t - 99.0 - 0.5 * j) * 0.4);
            DrawStem(0.6 * r2 * t, Clamp02((t - 90.0 - 0.5 * j) * 0.36) - Clamp02((t - 100.0 - 0.8 * j) * 0.13),
                     Vec3(static_cast<float>(3.0 * r4 - 1.5), static_cast<float>(-(sink * sink + 1.0)),
                          static_cast<float>(3.0 * r3 - 1.5)),
                     Vec3(0.0f, static_cast<float>(0.4 * (0.3 * r1 + 0.7)), 0.0f), 0, j + 50, 0.6 * t);
            glEnd();
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0.03f, 0.0f, 0.0f, 0.86f);
        const float y = static_cast<float>(0.1 - (2.0 * (1.0 - o) + 0.4));
        glBegin(GL_QUADS);
        glVertex3f(-10, y, -10);
        glVertex3f(-10, y, 10);
        glVertex3f(10, y, 10);
        glVertex3f(10, y, -10);
        glEnd();
    }
    glPushMatrix();
    context.SetMaterialColours(0.1, 0.1, 0.1, 0.2, 0.2, 0.2);
    context.ApplyMaterial();
    glPopMatrix();
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
}

// ---- layer 12: the hanging glass ornaments -----------------------------------------------------

void DrawGlassRow(ShowContext& context, HangingGardenPart& part, double t)
{
    const double o = Clamp((t - 63.0) * 0.5);
    if (!(o > 0.15)) return;
    if (t > 65.0 && t < 115.0) CopyFramebufferToTexture(SlotTexture(context, 106), 800, 600);
    EnableProfiles(context);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // The ornaments' programs place each vertex at ModelViewProj x ModelViewObject x v, so the
    // faces that cannot reach a pixel (back faces under the culling just enabled, faces beyond a
    // side of the view, faces between pixel centres) can be left out of every draw of the row.
    const FaceChooser chooser = FragmentFaceChooser();
    SeedRandom(313343);
    const int copies = GardenGlassCopies(t);
    ModelTransform& mt = context.modelTransform;
    const double phase2 = t > 104.0 ? 0.1 * part.drift : 0.1 * t;
    for (int c = 0; c < copies; ++c) {
        mt.scale = Vec3(1, 1, 1);
        mt.applyAxes = true;
        double L = 1.0;
        if (t > 76.0)
            L = 1.5 * EaseCurve(1.0 - Clamp((t - 78.0 - 0.6 * c) * 0.15) + Clamp((t - 107.5 - 0.4 * c) * 0.15), 2.0);
        if (t > 104.0) L *= 0.6;
        double swing = L * std::sin(t * (4.0 * Random01() + 2.0) * 0.3 - 0.4);
        if (t > 104.0) swing = L * std::sin((part.drift + 1.4) * (4.0 * Random01() + 2.0) * 0.3 - 0.4);
        const bool mirrored = c % 2 == 1;
        if (mirrored) swing += kPi;
        mt.translate = Vec3(0.0f, mirrored ? -32.0f : 32.0f, static_cast<float>(21.8 - 2.4 * c));
        // The model hangs along its -Z: model x swings in the xy plane, model y lies along -z of
        // the row and model z points up the cord.
        Vec3 x(static_cast<float>(std::cos(swing)), static_cast<float>(std::sin(swing)), 0.0f);
        Vec3 y(0.0f, 0.0f, -1.0f), z;
        Orthogonalise(&x, &y, &z);
        mt.axisX = x;
        mt.axisY = y;
        mt.axisZ = z;

        // An ornament part wholly outside the view is still put through its draw, with no faces, so
        // that everything the draw sets stays as it was.
        context.onlyMesh = 0;
        context.drawFraction = MeshOutsideView(context, 1, 0) ? 0.0f : 1.0f;
        DrawModelShadowed(context, 1, 106, 106, 102, context.camera, context.camera, context.modelTime, &chooser);
        context.onlyMesh = 1;
        context.drawFraction = MeshOutsideView(context, 1, 1) ? 0.0f : 1.0f;
        const double r1 = Random01(), r2 = Random01(), r3 = Random01();
        SetNamedVec3(context, 105, "alpha",
                     Vec3(static_cast<float>(50.0 * (0.4 + r3)), static_cast<float>(50.0 * (0.3 + r2)),
                          static_cast<float>(50.0 * (0.3 + r1))));
        SetNamedFloat(context, 105, "alpha2", phase2);
        if (c >= 1 || t <= 76.0) {
            DrawModelShadowed(context, 1, 106, 106, 104, context.camera, context.camera, context.modelTime, &chooser);
        } else {
            SetNamedVec3(context, 109, "alpha", Vec3(60.0f, 60.0f, 60.0f));
            SetNamedFloat(context, 109, "alpha2", phase2);
            SetNamedFloat(context, 109, "scale", 3.0 + 555.0 * (Clamp((t - 86.5) * 0.1) - Clamp((t - 100.0) * 0.1)));
            SetNamedFloat(context, 109, "scale2", 1.0 - Clamp((t - 85.5) * 0.4) + Clamp((t - 104.0) * 0.3));
            glDisable(GL_DEPTH_TEST);
            DrawModelShadowed(context, 1, 106, 106, 108, context.camera, context.camera, context.modelTime, &chooser);
            glEnable(GL_DEPTH_TEST);
        }
        // Hand each ornament to the rasteriser before the next is set up. Left to pile up, the
        // fourteen draws of the row cost llvmpipe about twice the CPU time; the pixels are the
        // same either way.
        glFlush();
        mt.translate = Vec3(0, 0, 0);
        mt.scale = Vec3(1, 1, 1);
        context.onlyMesh = -1;
        context.drawFraction = 1.0f;
        mt.applyAxes = false;
    }
}

}  // namespace

std::vector<std::array<int, 4>> BackdropLoudBoxes(const std::uint8_t* rgb, int width, int height)
{
    // Each texel's loudness in steps, the loudest first bounding its own box, then every box
    // widened by all louder ones.
    std::vector<std::array<int, 4>> boxes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* texel = rgb + 3 * (std::size_t(y) * width + x);
            const double loudness = std::max({0.07 * texel[0], 0.06 * texel[1], 0.03 * texel[2]});
            const std::size_t k = static_cast<std::size_t>(loudness / kBackdropLoudnessStep);
            if (boxes.size() <= k) boxes.resize(k + 1, {width, height, -1, -1});
            std::array<int, 4>& b = boxes[k];
            b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
        }
    for (std::size_t k = boxes.size(); k-- > 1;) {
        const std::array<int, 4>& louder = boxes[k];
        std::array<int, 4>& b = boxes[k - 1];
        b = {std::min(b[0], louder[0]), std::min(b[1], louder[1]), std::max(b[2], louder[2]), std::max(b[3], louder[3])};
    }
    return boxes;
}

std::array<double, 4> BackdropDrawnPart(const std::vector<std::array<int, 4>>& boxes, int width, int height, double D)
{
    if (boxes.empty() || width <= 0 || height <= 0) return {0.0, 0.0, 1.0, 1.0};
    // Texels below kBackdropSilent / D add nothing; the entry at or below that loudness bounds
    // every texel that may.
    const double quiet = kBackdropSilent / D;
    const std::size_t k = std::min(static_cast<std::size_t>(std::max(quiet / kBackdropLoudnessStep, 0.0)), boxes.size() - 1);
    const std::array<int, 4>& b = boxes[k];
    if (b[0] > b[2] || b[1] > b[3]) return {1.0, 1.0, 0.0, 0.0};
    // A sample at s reads texels floor(s w - 1/2) and the next, so texel i is read for s in
    // [(i - 1/2) / w, (i + 3/2) / w); half a texel more on each side against rounding. A loud
    // texel at the picture's edge is also read from the far edge (the picture repeats): then the
    // whole width is drawn.
    auto span = [](int low, int high, int size, double& from, double& to) {
        if (low <= 1 || high >= size - 2) {
            from = 0.0, to = 1.0;
            return;
        }
        from = (low - 1.0) / size;
        to = (high + 2.0) / size;
    };
    std::array<double, 4> drawn{};
    span(b[0], b[2], width, drawn[0], drawn[2]);
    span(b[1], b[3], height, drawn[1], drawn[3]);
    return drawn;
}

double StrandFog(double zEye)
{
    const double d = static_cast<double>(kStrandFogDensity) * zEye;
    return std::exp(-d * d);
}

// The corners of the mesh's own bounding box are carried through the object matrix, built on the
// texture stack as the model renderer builds it (pushed and popped here), the camera's view and
// the projection; a small margin keeps rounding on the side of drawing.
bool MeshOutsideView(const ShowContext& context, int r, int j)
{
    const MeshSource& model = context.modelSlots[r].reader;
    if (j < 0 || j >= model.MeshCount()) return false;
    const Mesh& mesh = model.GetMesh(j);
    if (mesh.VertexCount() == 0) return false;
    // The box is kept for the last few meshes asked about (the row asks about the same two meshes
    // fourteen times a frame), known by where their points lie, how many there are and the first
    // and last point.
    struct Box {
        const float* first;
        int count;
        Float3 ends[2];
        double low[3], high[3];
    };
    static std::vector<Box> boxes;
    const int n = mesh.VertexCount();
    const Float3 ends[2] = {mesh.positions.front(), mesh.positions.back()};
    auto known = std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) {
        return b.first == mesh.Position(0) && b.count == n && b.ends[0] == ends[0] && b.ends[1] == ends[1];
    });
    if (known == boxes.end()) {
        Box b{mesh.Position(0), n, {ends[0], ends[1]}, {0, 0, 0}, {0, 0, 0}};
        for (int a = 0; a < 3; ++a) b.low[a] = b.high[a] = mesh.Position(0)[a];
        for (int i = 1; i < n; ++i)
            for (int a = 0; a < 3; ++a) {
                b.low[a] = std::min(b.low[a], static_cast<double>(mesh.Position(i)[a]));
                b.high[a] = std::max(b.high[a], static_cast<double>(mesh.Position(i)[a]));
            }
        if (boxes.size() >= 4) boxes.erase(boxes.begin());
        boxes.push_back(b);
        known = boxes.end() - 1;
    }
    const double* low = known->low;
    const double* high = known->high;

    GLfloat object[16], view[16], projection[16];
    ModelObjectMatrix(context.modelTransform, model, j, context.modelTime, object);
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const CameraRecord& camera = context.camera;
    gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.target.x, camera.target.y, camera.target.z,
              camera.up.x, camera.up.y, camera.up.z);
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
    glGetFloatv(GL_PROJECTION_MATRIX, projection);

    // Column-major products: clip = projection * view * object * corner.
    auto apply = [](const GLfloat m[16], const double v[4], double out[4]) {
        for (int row = 0; row < 4; ++row)
            out[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    };
    // Per side of the view volume (x > w, x < -w, y > w, y < -w, z > w, z < -w): every corner beyond it.
    bool beyond[6] = {true, true, true, true, true, true};
    for (int k = 0; k < 8; ++k) {
        const double corner[4] = {k & 1 ? high[0] : low[0], k & 2 ? high[1] : low[1], k & 4 ? high[2] : low[2], 1.0};
        double world[4], eye[4], clip[4];
        apply(object, corner, world);
        apply(view, world, eye);
        apply(projection, eye, clip);
        for (int a = 0; a < 3; ++a) {
            const double margin = 1e-3 * (std::abs(clip[a]) + std::abs(clip[3]) + 1.0);
            if (!(clip[a] - clip[3] > margin)) beyond[2 * a] = false;
            if (!(-clip[a] - clip[3] > margin)) beyond[2 * a + 1] = false;
        }
    }
    return std::any_of(std::begin(beyond), std::end(beyond), [](bool b) { return b; });
}

void DrawGardenScene(ShowContext& context, HangingGardenPart& part)
{
    const double t = part.localTime;

    SetUp(context, t);
    UpdateGardenCloud(part.cloud, t, part.frameDelta);
    MarkFramePhase("scene: clear, cloud update");
    DrawSkyAndBackdrop(context, part, t);
    MarkFramePhase("scene: sky, backdrop");
    DrawRibbons(context, part, t);
    MarkFramePhase("scene: ribbons");
    DrawFirstMoons(context, t);
    glDisable(GL_ALPHA_TEST);
    glDepthMask(GL_FALSE);
    MoonState();
    MarkFramePhase("scene: first moons");
    DrawSecondMoons(context, t);
    glDisable(GL_ALPHA_TEST);
    glDepthMask(GL_FALSE);
    MarkFramePhase("scene: second moons");
    DrawCloudPoints(context, part.cloud, t);
    MarkFramePhase("scene: cloud points");
    DrawLightThreads(context, part.cloud, t);
    DrawSpherePoints(context, part, t);
    MarkFramePhase("scene: threads, sphere points");
    DrawTextLines(context, t);
    MarkFramePhase("scene: text lines");
    DrawPetals(context, t);
    MarkFramePhase("scene: petals");
    DrawStrandsAndStems(context, t);
    MarkFramePhase("scene: strands, stems");
    DrawGlassRow(context, part, t);
    MarkFramePhase("scene: glass row");
    glDisable(GL_CULL_FACE);
    DisableProfiles(context);
    glPopMatrix();  // the set-up's
}
