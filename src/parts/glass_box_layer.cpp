// The glass box scene, step by step in a fixed order. The random sequence is reseeded at fixed
// points and every draw is taken in its place, so the layout repeats every frame; GL state flows
// from one step to the next as each step leaves it.
#include "parts/glass_box_layer.h"

#include "core/show_context.h"
#include "mesh/model_renderer.h"
#include "parts/glass_box_part.h"
#include "parts/glass_box_timing.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/ease.h"
#include "render/frame_phases.h"
#include "render/mat4.h"
#include "render/passes.h"
#include "render/random.h"
#include "render/scene_math.h"
#include "render/texture_slots.h"
#include "render/vec3.h"

#include <epoxy/gl.h>
// epoxy before GLU: glu.h pulls in gl.h, which epoxy must come first for.
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kCaptureSlot = 300;
constexpr int kGlowSpriteSlot = 310;
constexpr int kSkySlot = 380;
constexpr int kBoxModel = 300;
constexpr int kBoxPrograms = 302;
constexpr int kTubePrograms = 10;

Vec3 V(double x, double y, double z) { return Vec3(float(x), float(y), float(z)); }

void SetUp(ShowContext& context)
{
    glPushMatrix();
    glLoadIdentity();
    context.ApplyCamera();
    glClearColor(0, 0, 0, 0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    DisableProfiles(context);
    ResetDrawState();
    glEnable(GL_TEXTURE_2D);
}

// The night sky, tumbling 20 degrees a second about a slanted axis.
void DrawSky(ShowContext& context, double t)
{
    const double B = GlassSkyBrightness(t);
    glColor3d(0.08 * B, 0.11 * B, 0.04 * B * B);
    glPushMatrix();
    glLoadIdentity();
    context.ApplyCamera();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glRotated(20.0 * t, 1.0, 0.3, 0.0);
    DrawSkyBox(context, kSkySlot, 160.0);
    glPopMatrix();
}

// Half extents of the box model (chamfered, so its corners lie inside this block).
constexpr double kBoxHalfX = 0.5, kBoxHalfY = 0.75, kBoxHalfZ = 2.0;

// True when the box at the current model transform can add no pixel to the scene pass: it has no
// size, or its bounding sphere (with room to spare) lies wholly outside the view frustum of the
// pass's square projection. In the tunnel about half the ring is behind the camera; skipping those
// saves their vertex work and leaves the picture as it was.
bool BoxOutOfView(const ShowContext& context)
{
    const ModelTransform& mt = context.modelTransform;
    const double fovY = 75.0 + context.fovOffset;
    if (fovY >= 170.0) return false;  // the swell's widest moments: no culling
    const double sx = std::abs(mt.scale.x) * kBoxHalfX, sy = std::abs(mt.scale.y) * kBoxHalfY,
                 sz = std::abs(mt.scale.z) * kBoxHalfZ;
    if (sx == 0.0 || sy == 0.0 || sz == 0.0) return true;
    const double radius = 1.25 * std::sqrt(sx * sx + sy * sy + sz * sz) + 0.1;

    // View frame as gluLookAt builds it: forward f, side s, up u; the view looks along -z.
    const CameraRecord& camera = context.camera;
    const double fx = camera.target.x - camera.eye.x, fy = camera.target.y - camera.eye.y,
                 fz = camera.target.z - camera.eye.z;
    const double fl = std::sqrt(fx * fx + fy * fy + fz * fz);
    if (fl == 0.0) return false;
    const double f[3] = {fx / fl, fy / fl, fz / fl};
    const double up[3] = {camera.up.x, camera.up.y, camera.up.z};
    double side[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    const double sl = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
    if (sl == 0.0) return false;
    for (double& v : side) v /= sl;
    const double u[3] = {side[1] * f[2] - side[2] * f[1], side[2] * f[0] - side[0] * f[2],
                         side[0] * f[1] - side[1] * f[0]};
    const double d[3] = {mt.translate.x - camera.eye.x, mt.translate.y - camera.eye.y, mt.translate.z - camera.eye.z};
    const double x = d[0] * side[0] + d[1] * side[1] + d[2] * side[2];
    const double y = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
    const double depth = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];  // distance in front of the eye

    if (depth + radius < context.nearPlane || depth - radius > context.farPlane) return true;
    const double half = 0.5 * fovY * kPi / 180.0;
    const double c = std::cos(half), sn = std::sin(half);
    // Distance outside each side plane through the eye (positive: outside).
    return x * c - depth * sn > radius || -x * c - depth * sn > radius || y * c - depth * sn > radius ||
           -y * c - depth * sn > radius;
}

void DrawBox(ShowContext& context)
{
    if (BoxOutOfView(context)) return;
    DrawModelShadowed(context, kBoxModel, kCaptureSlot, kCaptureSlot, kBoxPrograms, context.camera, context.lightCamera,
                      0.0);
}

// Up to 200 thin boxes on a ring of radius 10..16 around the z axis, streaming along it from -85 to
// 85; each builds face by face over a second from t = 1, tilts from its inner to its outer point
// and flickers orange now and then.
void DrawBoxRing(ShowContext& context, double t, double p)
{
    ModelTransform& mt = context.modelTransform;
    const double e24 = EaseCurve(Clamp((t - 24.0) * 0.2), 2.0);
    const double dim = 1.0 - 0.8 * EaseCurve(Clamp((t - 33.0) * 0.5), 2.0);
    for (int i = 0; i < 200.0 * p; ++i) {
        const double tt = t <= kTubeSectionTime ? t : 0.0;
        const double tz = t <= kTubeSectionTime ? t : 0.05 * (t - 33.0);
        mt.scale = Vec3(0.4f, 1.0f, 1.0f);
        mt.applyAxes = true;

        const double phi = 0.41887902047863906 * i;
        const double s = (Random01() + 1.0) * t * 0.4;
        const double q = 100.0 * Random01() + s;
        const double delay = 0.005 * i;

        const double u = 0.1 * tt + delay - 0.3 * std::sin(t) * Clamp((t - 63.5 - 0.02 * i) * 0.2) +
                         0.15 * Clamp((t - 47.0 - 0.05 * i) * 0.5);
        const double f = Frac(u);
        const double fade = 1.0 - std::pow(2.0 * std::abs(f - 0.5), 7.0);
        const double z = 170.0 * f - 85.0;

        double wx = 2.0 * std::sin(0.05 * phi + 2.0 * t), wy = 2.0 * std::sin(0.07 * phi + 1.7 * t);
        if (t > kTubeSectionTime) {
            wx *= 0.1;
            wy *= 0.1;
        }
        const double innerRadius = 3.0 * std::sin(Random01() * q) + 13.0;
        const double outerRadius = 3.0 * std::sin(Random01() * q) + 13.0;
        const double ax = std::sin(phi / 2.0) * innerRadius + wx, ay = std::cos(phi / 2.0) * innerRadius + wy;
        const double cx = std::sin(phi) * outerRadius + wx, cy = std::cos(phi) * outerRadius + wy;

        const double k1 = 0.6 * std::sin(0.085 * i - 0.85 * t) + 0.5;
        const double g1 = EaseCurve(k1 * Clamp((t - 1.0 - k1 - 0.01 * i) * 0.6), 2.0);
        const double k2 = 0.6 * std::sin(0.095 * i + 1.1 * tt) + 0.5;
        const double g2 = EaseCurve(k2 * Clamp((tt - k1 - 0.027 * i) * 1.3), 2.0);

        Random01();  // drawn, not used
        const double h = std::abs(std::pow(1.06 * std::sin(1.2 * Random01() + delay - 0.3 * tz), 50.0)) + 1.0;
        glColor3d(0.25 * h * dim, 0.8 * dim, (2.2 - h) * dim);

        Vec3 X = V(std::sin(phi), std::cos(phi), (1.0 - e24) * g2);
        Normalise(&X);
        Vec3 Y0 = V(0.0, 0.3 * std::sin(3.0 * q), 1.0);
        Normalise(&Y0);
        Vec3 Z;
        Orthogonalise(&X, &Y0, &Z);
        mt.axisX = X;
        mt.axisZ = Y0.Scale(-1.0f);
        mt.axisY = Z;

        const double lambda = g1 + (1.0 - g1) * e24;
        mt.translate = V(ax + lambda * (cx - ax), ay + lambda * (cy - ay), z);
        const double size = (1.0 - 0.1 * (h - 1.0)) * lambda * (1.0 - Clamp((t - 66.0 - i / 150.0) * 0.2)) * fade;
        mt.scale = mt.scale.Scale(float(size));

        context.drawFraction = float(Clamp(t - 1.0 - delay));
        mt.scale = mt.scale.Scale(float(Clamp(t - 2.0 - delay)));
        DrawBox(context);
        context.drawFraction = 1.0f;
    }
}

// Up to 100 small boxes swirling on a ring of radius 8..12; from t = 33 they are born at the tube
// (each with a glow) and fly out to their places on the ring.
void DrawShards(ShowContext& context, GlassBoxPart& part, double t, double p)
{
    ModelTransform& mt = context.modelTransform;
    const double a = 1.0 - 0.5 * EaseCurve(Clamp((t - 36.0) * 0.2), 2.0);
    for (int k = 0; k < 100.0 * p; ++k) {
        mt.scale = Vec3(0.5f, 0.5f, 0.5f);
        const double tt = t <= kTubeSectionTime ? t : 0.2 * t;
        const double phi = 0.8377580409572781 * k;
        mt.axisX = V(std::sin(phi), std::cos(phi), 0.0);
        mt.axisZ = V(0.0, 0.0, -1.0);
        mt.axisY = V(std::cos(phi), -std::sin(phi), 0.0);

        const double s = (Random01() + 1.0) * tt * 0.4;
        const double q = 100.0 * Random01() + s;
        const double delay = 0.01 * k;
        const double z = 170.0 * Frac(0.1 * tt + delay) - 85.0;

        const double wx = 2.0 * std::sin(0.05 * phi + 2.0 * tt), wy = 2.0 * std::sin(0.07 * phi + 1.7 * tt);
        const double theta = 8.0 * Random01();
        const double R = 2.0 * std::sin(Random01() * q) + 10.0;
        const Vec3 P = V(std::sin(theta + phi) * R + wx, std::cos(theta + phi) * R + wy, z);
        mt.translate = P;
        Random01();  // drawn; its flicker has no effect

        glColor3d(0.55 * a, 0.8 * a, 1.2 * a);
        const double g = EaseCurve(Clamp(0.7 * tt - 8.0 * Random01()), 2.0);
        mt.scale = V(0.5 * g, 0.5 * g, 0.5 * g);

        // Born at the tube's strand (m1 = 0) and flying out to P while turning about the
        // vertical axis; the birth point rises into place first (m2).
        const double m1 = EaseCurve(Clamp((t - 49.6 - 0.09 * k) * 0.13), 1.0);
        const double m2 = EaseCurve(Clamp((t - 44.0 - 0.09 * k) * 0.13), 1.0);
        const Vec3& b1 = part.blobPoints.blobPoint1;
        const Vec3 T = V(2.16 * b1.x, 2.3 + 5.0 * std::sin(kPi * (1.0 - m1)) - 8.0 * (1.0 - m2), 2.16 * b1.y - 2.4);
        Vec3 gathered =
            V(P.x + (T.x - P.x) * (1.0 - m1), P.y + (T.y - P.y) * (1.0 - m1), P.z + (T.z - P.z) * (1.0 - m1));
        RotateEuler(&gathered, 0.0, -1.6 * Random01() * m1, 0.0);

        ShardGlow& glow = part.shardGlows[k];
        if (t < kTubeSectionTime) {
            glow.position = V(0.0, 0.0, 0.0);
            glow.value = 0.0;
        } else {
            mt.translate = gathered;
            glow.position = V(gathered.x, gathered.y, gathered.z + 2.0);
            glow.value = m1;
            mt.scale = mt.scale.Scale(float(0.7 * std::pow(m1, 0.8)));
            if (k % 2 == 0)
                glColor3d(0.3, 0.5, 0.3);
            else
                glColor3d(0.6, 0.2, 0.1);
        }

        context.drawFraction = float(Clamp(t - 3.0 - delay));
        mt.scale = mt.scale.Scale(float(Clamp(t - 4.0 - delay)));
        DrawBox(context);
        context.drawFraction = 1.0f;
    }
}

// A soft flash where each shard is born: only while it has just begun to leave the tube.
void DrawShardGlows(ShowContext& context, const GlassBoxPart& part, double t, double p)
{
    ResetDrawState();
    context.modelTransform.translate = V(0.0, 0.0, 0.0);
    context.modelTransform.scale = V(1.0, 1.0, 1.0);
    glEnable(GL_BLEND);
    BindTextureSlot(context, kGlowSpriteSlot);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    const double a = 1.0 - std::sin(kPi * Clamp((t - 54.0) * 0.4));
    for (int k = 0; k < 100.0 * p; ++k) {
        glColor3d(0.12 * a, 0.05 * a, 0.09 * a);
        const ShardGlow& glow = part.shardGlows[k];
        const double v = glow.value;
        const double w = v > 0.02 ? 2.0 - 8.0 * v : v;
        const double c = 1.5 * Clamp(w);
        if (c > 0.01) {
            glPushMatrix();
            glTranslated(-0.6 * glow.position.x, glow.position.y - 0.8, 0.6 * glow.position.z);
            DrawBillboardUpright(0.5 * c, 0.8 * c);
            glPopMatrix();
        }
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

// The metaball tube: refilled and polygonised, then drawn through the tube programs, which the
// box model's draw (with no face) binds and gives the camera, the light and the tube's frame.
void DrawTube(ShowContext& context, GlassBoxPart& part, double t)
{
    UpdateBlobSurface(part.blobGrid, part.fieldSamples, t, part.blobPoints);
    glClearColor(0, 0, 0, 0);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    context.SetMaterialColours(0.1, 0.1, 0.1, 0.1, 0.1, 0.1);
    context.ApplyLight();
    context.ApplyMaterial();
    glColor3f(0.9f, 0.5f, 0.3f);

    ModelTransform& mt = context.modelTransform;
    mt.translate = V(0.0, -6.6, 0.0);
    mt.scale = V(1.0, 1.0, 1.0);
    mt.axisX = V(1.0, 0.0, 0.0);
    mt.axisZ = V(0.0, -1.0, 0.0);
    mt.axisY = V(0.0, 0.0, 1.0);
    mt.applyAxes = true;
    context.drawFraction = 0.0f;
    DrawModelShadowed(context, kBoxModel, kCaptureSlot, kCaptureSlot, kTubePrograms, context.camera,
                      context.lightCamera, 0.0);
    context.drawFraction = 1.0f;
    EnableProfiles(context);

    // The triangles as one indexed draw: each vertex is shaded once instead of once per triangle
    // around it, and the same triangles reach the rasteriser in the same order. The positions,
    // shrunk to the scene's scale, go in a buffer sized once for the lattice's worst case.
    const BlobGrid& grid = part.blobGrid;
    static std::vector<float> positions;
    positions.resize(grid.vertices.size() / 2);
    for (int i = 0; i < grid.vertexCount; ++i) {
        const float* v = &grid.vertices[std::size_t(6 * i)];
        float* p = &positions[std::size_t(3 * i)];
        p[0] = v[0] * 0.09f;
        p[1] = v[1] * 0.09f;
        p[2] = v[2] * 0.09f;
    }
    glPushMatrix();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions.data());
    glNormalPointer(GL_FLOAT, 6 * sizeof(float), grid.vertices.data() + 3);
    if (grid.triangleCount > 0)
        glDrawElements(GL_TRIANGLES, 3 * grid.triangleCount, GL_UNSIGNED_INT, grid.triangles.data());
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
}

// 2000 glowing points drifting through a cylinder of radius 3..8 around the z axis.
void DrawPoints(ShowContext& context, double t)
{
    glPushMatrix();
    glLoadIdentity();
    context.ApplyCamera();
    EnablePointSprites(0.0015);
    glLoadIdentity();
    context.ApplyCamera();
    SeedRandom(50000);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    BindTextureSlot(context, kGlowSpriteSlot);
    glEnable(GL_TEXTURE_2D);
    const double b = Clamp(t - 1.4);
    glColor3d(1.4 * b, 0.8 * b, 0.5 * b);
    glBegin(GL_POINTS);
    for (int n = 0; n < 2000.0 * Clamp(t - 0.4); ++n) {
        double r[9];
        for (int j = 1; j <= 8; ++j) r[j] = Random01();
        const double alpha = 2.0 * kPi * r[1];
        const double rho = 5.0 * r[2] + 3.0;
        double x = rho * std::sin(alpha), y = rho * std::cos(alpha);
        const double d = 2.0 * r[4] + (0.3 * r[3] + 1.0) * t * 0.06;
        y += 0.6 * std::sin(r[6] + 0.4 * r[5] * t);
        x += 0.6 * std::sin(r[8] + 0.4 * r[7] * t);
        glVertex3d(x, y, 20.0 * Frac(d) - 10.0);
    }
    glEnd();
    glDepthMask(GL_TRUE);
    DisablePointSprites();
    glPopMatrix();
}

}  // namespace

void DrawGlassBoxScene(ShowContext& context, GlassBoxPart& part)
{
    const double t = part.localTime;

    SetUp(context);
    DrawSky(context, t);
    MarkFramePhase("scene: sky");
    EnableProfiles(context);
    SetNamedFloat(context, kBoxPrograms + 1, "alpha2", GlassStreakSharpness(t));
    glEnable(GL_CULL_FACE);
    SeedRandom(1000);
    DiscardRandom(1000);
    const double p = Clamp((t - 0.2) * 1.7);  // share of boxes and shards shown
    DrawBoxRing(context, t, p);
    MarkFramePhase("scene: box ring");
    DrawShards(context, part, t, p);
    MarkFramePhase("scene: shards");
    DrawShardGlows(context, part, t, p);
    MarkFramePhase("scene: shard glows");
    if (t > kTubeSectionTime) DrawTube(context, part, t);
    MarkFramePhase("scene: tube");
    ResetDrawState();
    DisableProfiles(context);
    DrawPoints(context, t);
    MarkFramePhase("scene: points");
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    ResetDrawState();
    DisableProfiles(context);
    glPopMatrix();
}
