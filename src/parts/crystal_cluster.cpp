// Crystal clusters and the title along a path. Immediate-mode GL; every random draw is taken in
// the documented order so a seeded caller gets the same cluster every frame.
#include "parts/crystal_cluster.h"

#include "core/show_context.h"
#include "render/ease.h"
#include "render/random.h"
#include "render/vec3.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace {

double Clamp(double x, double lo = 0.0, double hi = 1.0) { return std::clamp(x, lo, hi); }

constexpr float kHalf = 0.4f;   // half-width of a shard

// The square prism of a shard: bottom and top carry no normal of their own (they take the last
// one sent, as intended).
void DrawShardBody(float S, float qS)
{
    glBegin(GL_QUADS);
    glVertex3f(-kHalf, 0, -kHalf); glVertex3f(-kHalf, 0, kHalf); glVertex3f(kHalf, 0, kHalf); glVertex3f(kHalf, 0, -kHalf);
    glVertex3f(-kHalf, S, -kHalf); glVertex3f(-kHalf, S, kHalf); glVertex3f(kHalf, qS, kHalf); glVertex3f(kHalf, qS, -kHalf);
    glNormal3f(-1, 0, 0);
    glVertex3f(-kHalf, 0, -kHalf); glVertex3f(-kHalf, 0, kHalf); glVertex3f(-kHalf, S, kHalf); glVertex3f(-kHalf, S, -kHalf);
    glNormal3f(1, 0, 0);
    glVertex3f(kHalf, 0, -kHalf); glVertex3f(kHalf, 0, kHalf); glVertex3f(kHalf, qS, kHalf); glVertex3f(kHalf, qS, -kHalf);
    glNormal3f(0, 0, -1);
    glVertex3f(kHalf, 0, -kHalf); glVertex3f(-kHalf, 0, -kHalf); glVertex3f(-kHalf, S, -kHalf); glVertex3f(kHalf, qS, -kHalf);
    glNormal3f(0, 0, 1);
    glVertex3f(kHalf, 0, kHalf); glVertex3f(-kHalf, 0, kHalf); glVertex3f(-kHalf, S, kHalf); glVertex3f(kHalf, qS, kHalf);
    glEnd();
}

void Loop(const float (&v)[4][3])
{
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < 5; ++i) glVertex3fv(v[i % 4]);
    glEnd();
}

void DrawShardOutline(float S, float qS)
{
    Loop({{-kHalf, 0, -kHalf}, {-kHalf, 0, kHalf}, {kHalf, 0, kHalf}, {kHalf, 0, -kHalf}});
    Loop({{-kHalf, S, -kHalf}, {-kHalf, S, kHalf}, {kHalf, qS, kHalf}, {kHalf, qS, -kHalf}});
    Loop({{kHalf, 0, kHalf}, {-kHalf, 0, kHalf}, {-kHalf, S, kHalf}, {kHalf, qS, kHalf}});
    Loop({{kHalf, 0, -kHalf}, {-kHalf, 0, -kHalf}, {-kHalf, S, -kHalf}, {kHalf, qS, -kHalf}});
}

// sides + 1 horizontal rings from the foot to height S.
void DrawShardStripes(float S, int sides)
{
    glBegin(GL_LINES);
    for (int i = 0; i <= sides; ++i) {
        const float h = S * static_cast<float>(i) / static_cast<float>(sides);
        glNormal3f(0, 0, 1);
        glVertex3f(kHalf, h, -kHalf); glVertex3f(-kHalf, h, -kHalf);
        glNormal3f(0, 0, -1);
        glVertex3f(kHalf, h, kHalf); glVertex3f(-kHalf, h, kHalf);
        glNormal3f(1, 0, 0);
        glVertex3f(-kHalf, h, -kHalf); glVertex3f(-kHalf, h, kHalf);
        glNormal3f(-1, 0, 0);
        glVertex3f(kHalf, h, -kHalf); glVertex3f(kHalf, h, kHalf);
    }
    glEnd();
}

} // namespace

void DrawCrystalCluster(ShowContext& context, Vec3& position, double& size, int mode, double& time)
{
    glEnable(GL_FOG);
    const bool intro = mode == kIntroClusterMode;
    int sides = intro ? 5 : 20;
    const double spinA = 800.0 * Random01() - 400.0;   // degrees
    const double spinB = 120.0 * Random01() - 60.0;
    int shards = 8;
    if (size < 0.0001) {
        shards = 1;
        sides = 0;
    }
    const double t = time;
    size = size * EaseCurve(Clamp(0.1 * t, -2.0, 1.0), 2.0);
    const double S = size;
    glEnable(GL_CULL_FACE);

    for (int k = 0; k < shards; ++k) {
        if (k == 1) sides = 0;   // only the first shard is striped
        glPushMatrix();
        const double q = 1.0 + 0.25 * Random01();   // slant of the top, 1..1.25
        if (k == 0 && Random01() < 0.5) glRotatef(90.0f, 0, 1, 0);
        if (intro) glRotatef(static_cast<float>(-15.0 * Random01() * S), 0.3f, 1.0f, 0.1f);
        // The cluster settles upright as t goes from 0 to 4.5.
        glRotatef(static_cast<float>((1.0 - EaseCurve(Clamp(0.22 * t), 2.0)) * spinB), 0.3f, 1.0f, 0.0f);
        glTranslatef(position.x, position.y, position.z);
        if (k >= 1) {
            // Side shards spread out from the centre one after another and turn as t grows.
            const double e = EaseCurve(Clamp((0.7 * k + t - 6.0) * 0.3), 3.0);
            const double r1 = Random01();
            const double r2 = Random01();
            glTranslatef(static_cast<float>((r2 - 0.5) * e), 0.0f, static_cast<float>((r1 - 0.5) * e));
            glRotatef(static_cast<float>((1.0 - EaseCurve(Clamp((t - 3.0 - k) * 0.2), 2.0)) * spinA), 0, 1, 0);
            const double turn = 40.0 * Random01() - 20.0;
            glRotatef(static_cast<float>(turn * EaseCurve(Clamp((t - 8.0) * 0.2), 2.0)), 0, 1, 0);
            if (intro) glRotatef(static_cast<float>(220.0 * Random01() * S), -0.3f, 1.0f, 0.1f);
            const float s = 0.8f - 0.1f * static_cast<float>(k);
            glScalef(s, s, s);
        }
        glDisable(GL_CULL_FACE);
        glDisable(GL_TEXTURE_2D);
        Random01();   // not used
        const double b = Random01() + 0.2;

        // The light is placed with the shard's transform current, so it turns with the shard.
        glPushMatrix();
        context.lightDirection = Vec3(-3.0f, -3.0f, 4.0f);
        context.lightAmbient[0] = context.lightAmbient[1] = context.lightAmbient[2] = 1.0;
        context.SetMaterialColours(0, 0, 0, 0.06, 0.05, 0);
        context.ApplyLight();
        context.ApplyMaterial();
        glPopMatrix();

        const float Sf = static_cast<float>(S), qS = static_cast<float>(q * S);
        DrawShardBody(Sf, qS);

        context.SetMaterialColours(1, 0.38, 0.3, 1, 0.25, 0.2);
        context.ApplyMaterial();
        glLineWidth(1.9f);
        DrawShardOutline(Sf, qS);

        context.SetMaterialColours(0.1, 0.1, 0.1, 0.1, 0.4 * b, 0.1);
        context.ApplyMaterial();
        glDisable(GL_LINE_SMOOTH);
        if (sides > 0) {
            glLineWidth(7.0f);
            DrawShardStripes(Sf, sides);
        }
        glPopMatrix();
    }
    // The width each shard used to set again before its body and after its stripes: the bodies draw
    // no lines, and every change of width starts new rasteriser state for the next draw.
    glLineWidth(4.0f);
}
