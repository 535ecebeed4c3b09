// Drawing helpers: billboards, screen and sprite quads, sky box, beams, ribbons, point sprites.
// Relies on the caller's matrix mode being GL_MODELVIEW for the quad helpers.
#include "render/draw_helpers.h"

#include "render/render_context.h"
#include "render/texture_slots.h"

#include <algorithm>
#include <vector>


// Setting the 3 x 3 block to identity drops rotation and scale but keeps the translation
// m[12..14], so what is drawn next faces the viewer at the current position.
void StripModelViewRotation()
{
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Column-major: the upper-left 3 x 3 block is m[0..2], m[4..6], m[8..10].
    m[0] = 1.0f, m[1] = 0.0f, m[2] = 0.0f;
    m[4] = 0.0f, m[5] = 1.0f, m[6] = 0.0f;
    m[8] = 0.0f, m[9] = 0.0f, m[10] = 1.0f;
    glLoadMatrixf(m);
}

namespace {

// The unit quad (-1..1) with texture coordinates s0..s1 x t0..t1.
void EmitQuad(float s0, float t0, float s1, float t1)
{
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glTexCoord2f(s1, t0);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(s1, t1);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(s0, t1);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glEnd();
}

// Rotation is issued after the scale, so the quad is rotated in its own plane first and then
// stretched by halfX, halfY. s and t set the far texture coordinates: 2 makes the texture span
// twice per axis under repeat wrapping.
void FacingQuad(bool rotate, double angle, double halfX, double halfY, float s, float t)
{
    StripModelViewRotation();
    // The z scale of 0 flattens anything drawn into the screen-facing plane.
    glScalef(static_cast<float>(halfX), static_cast<float>(halfY), 0.0f);
    if (rotate) glRotatef(static_cast<float>(angle), 0.0f, 0.0f, 1.0f);
    EmitQuad(0.0f, 0.0f, s, t);
}

void EmitVertex(const Vec3& p, float s, float t)
{
    glTexCoord2f(s, t);
    glVertex3f(p.x, p.y, p.z);
}

// Evaluates the ribbon samples u(i), i = 0..n-1: the strip turned towards the eye, two vertices
// (s = 0, then s = 1) per sample.
template <class ParameterAt>
std::vector<RibbonVertex> RibbonVerticesAt(const Vec3& eye, SplinePath& path, int segments, double halfWidth,
                                           ParameterAt parameterAt)
{
    std::vector<RibbonVertex> vertices;
    if (path.keyCount <= 0 || path.positions.empty()) return vertices;
    // Negative segment counts reserve nothing and the loop below does not run.
    vertices.reserve(2 * static_cast<std::size_t>(std::max(segments, 0)));
    Vec3 previous;  // the first segment's direction uses the origin as previous point
    for (int i = 0; i < segments; ++i) {
        const double u = parameterAt(i);
        // The track mode is set before every evaluation; the second and third outputs are not
        // used.
        path.trackMode = 1;
        Vec3 p, unused2, unused3;
        path.EvaluateTracks(static_cast<float>(u), &p, &unused2, &unused3);
        Vec3 toEye, along, d;
        Subtract(&eye, &p, &toEye);
        Subtract(&p, &previous, &along);
        // The cross product of the eye direction and the direction of travel points sideways
        // across the ribbon as seen from the eye; halfWidth sets how far each edge sits from the
        // path.
        Cross(&toEye, &along, &d);
        Normalise(&d);
        Vec3 w;
        Scale(&d, static_cast<float>(halfWidth), &w);
        // t runs 0, 1/n, ... (n - 1)/n, so the last sample never reaches t = 1.
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        Vec3 a, b;
        Add(&p, &w, &a);
        Subtract(&p, &w, &b);
        vertices.push_back({a, 0.0f, t});
        vertices.push_back({b, 1.0f, t});
        previous = p;
    }
    return vertices;
}

void EmitRibbon(const SplinePath& path, const std::vector<RibbonVertex>& vertices, GLuint texture)
{
    if (path.keyCount <= 0 || path.positions.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Consecutive pairs of edge vertices form the quads of the strip.
    EmitRibbonStrip(vertices.data(), vertices.size());
}

}  // namespace

void DrawBillboard(double angle, double halfX, double halfY) { FacingQuad(true, angle, halfX, halfY, 1.0f, 1.0f); }

void DrawBillboardTiled2(double angle, double halfX, double halfY)
{
    FacingQuad(true, angle, halfX, halfY, 2.0f, 2.0f);
}

void DrawBillboardTiled3(double angle, double halfX, double halfY)
{
    FacingQuad(true, angle, halfX, halfY, 3.0f, 3.0f);
}

void DrawBillboardUpright(double halfX, double halfY) { FacingQuad(false, 0.0, halfX, halfY, 1.0f, 1.0f); }

TextureRange ScreenQuadRange(int sizeCode, int screenMode)
{
    if (sizeCode < 640) return {1.0f, 1.0f};
    if (screenMode == 1) return {0.625f, 0.46875f};         // 640 x 480 of 1024 x 1024
    return {0.78125f, 0.5859375f};                          // 800 x 600 of 1024 x 1024
}

void DrawScreenQuadInMode(int sizeCode, int screenMode, double angle, double halfX, double halfY)
{
    const TextureRange range = ScreenQuadRange(sizeCode, screenMode);
    FacingQuad(true, angle, halfX, halfY, range.s, range.t);
}

// Mode 2 picks the 800 x 600 range in ScreenQuadRange; any value but 1 does the same.
int screenQuadMode = 2;

void DrawScreenQuad(int sizeCode, double angle, double halfX, double halfY)
{
    DrawScreenQuadInMode(sizeCode, screenQuadMode, angle, halfX, halfY);
}

void DrawSpriteQuad(int type, double halfX, double halfY)
{
    StripModelViewRotation();
    glScalef(static_cast<float>(halfX), static_cast<float>(halfY), 0.0f);
    if (type < 0 || type > 3) {
        glBegin(GL_QUADS);  // an unknown type draws nothing
        glEnd();
        return;
    }
    // Bit 0 picks the right half in s, bit 1 the second half in t, so type 3 samples s 0.5..1, t
    // 0.5..1 of a 2 x 2 sheet.
    const float s0 = (type & 1) ? 0.5f : 0.0f;
    const float t0 = (type & 2) ? 0.5f : 0.0f;
    EmitQuad(s0, t0, s0 + 0.5f, t0 + 0.5f);
}

void DrawSkyBox(const RenderContext& context, int firstSlot, double size)
{
    struct Face {
        float centre[3], right[3], up[3];
    };
    // posx, negx, posy, negy, posz, negz
    static const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    // Each face is centred at size x centre and spans 1.01 x size along right and up; face 0's
    // corner (-1, -1) lands at size x (1, -1.01, 1.01).
    const float k = 1.01f;  // overlap that hides the seams between faces
    const float sz = static_cast<float>(size);
    glEnable(GL_TEXTURE_2D);
    for (int i = 0; i < 6; ++i) {
        const Face& f = faces[i];
        // Faces use slots firstSlot..firstSlot + 5 in the table's order.
        BindTextureSlot(context, firstSlot + i);
        auto corner = [&](float a, float b, float s, float t) {
            glTexCoord2f(s, t);
            glVertex3f(sz * (f.centre[0] + a * k * f.right[0] + b * k * f.up[0]),
                       sz * (f.centre[1] + a * k * f.right[1] + b * k * f.up[1]),
                       sz * (f.centre[2] + a * k * f.right[2] + b * k * f.up[2]));
        };
        glBegin(GL_QUADS);
        corner(-1, -1, 0, 0);
        corner(1, -1, 1, 0);
        corner(1, 1, 1, 1);
        corner(-1, 1, 0, 1);
        glEnd();
    }
}

void DrawBeamQuad(BeamQuad beam)
{
    Vec3 toStart, toEnd, n, w;
    Subtract(&beam.eye, &beam.start, &toStart);
    Subtract(&beam.eye, &beam.end, &toEnd);
    // n is normal to the plane through the eye and both ends, so the beam widens sideways as seen
    // from the eye.
    Cross(&toStart, &toEnd, &n);
    Normalise(&n);
    Scale(&n, static_cast<float>(beam.halfWidth), &w);
    Vec3 a, b, c, d;
    Add(&beam.start, &w, &a);
    Subtract(&beam.start, &w, &b);
    Subtract(&beam.end, &w, &c);
    Add(&beam.end, &w, &d);
    // With ownBegin false the caller supplies glBegin(GL_QUADS)/glEnd, so many beams can share one
    // batch.
    if (beam.ownBegin) glBegin(GL_QUADS);
    EmitVertex(a, 0.0f, 0.0f);
    EmitVertex(b, 1.0f, 0.0f);
    EmitVertex(c, 1.0f, 1.0f);
    EmitVertex(d, 0.0f, 1.0f);
    if (beam.ownBegin) glEnd();
}

std::vector<RibbonVertex> RibbonVertices(const RibbonArgs& r)
{
    if (!r.path) return {};
    const double n = r.segments;
    const double keys = r.path->keyCount;
    // Traced: tStart 0, tEnd 1, 10 segments and 20 keys give u = i x 0.1 x 2, from 0 up to 1.8 at
    // i = 9.
    return RibbonVerticesAt(r.eye, *r.path, r.segments, r.halfWidth,
                            [&](int i) { return r.tStart + i * (r.tEnd - r.tStart) / n * (keys / n); });
}

void EmitRibbonStrip(const RibbonVertex* vertices, std::size_t count)
{
    glBegin(GL_QUAD_STRIP);
    for (std::size_t i = 0; i < count; ++i) EmitVertex(vertices[i].position, vertices[i].s, vertices[i].t);
    glEnd();
}

void DrawRibbon(RibbonArgs r)
{
    if (!r.path) return;
    EmitRibbon(*r.path, RibbonVertices(r), r.texture);
}

void DrawRibbonWhole(RibbonWholeArgs r)
{
    if (!r.path) return;
    const double n = r.segments;
    const double keys = r.path->keyCount;
    // In single precision, as the path evaluates it.
    EmitRibbon(*r.path, RibbonVerticesAt(r.eye, *r.path, r.segments, r.halfWidth,
                                [&](int i) {
                                    // Samples start at 1 and step by (keys - 3) / segments; 10
                                    // keys and 14 segments give u = 1, 1.5, ... 7.5.
                                    return 1.0f + static_cast<float>(i) * static_cast<float>(keys - 3.0) /
                                                      static_cast<float>(n);
                                }),
               r.texture);
}

void EnablePointSprites(double k)
{
    // With coefficients (0, 0, k) and point size 1, GL draws each point at 1 / (d x sqrt(k))
    // pixels at eye distance d; k = 0.0001 at d = 10 gives 10 pixels, then clamped to the min and
    // max below.
    const GLfloat attenuation[3] = {0.0f, 0.0f, static_cast<float>(k)};
    glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
    glPointParameterf(GL_POINT_SIZE_MIN, 0.0f);
    glPointParameterf(GL_POINT_SIZE_MAX, 15540.0f);
    // Coordinate replacement spreads texture coordinates 0..1 across each sprite so a bound
    // texture covers it.
    glTexEnvf(GL_POINT_SPRITE, GL_COORD_REPLACE, 1.0f);
    glPointSize(1.0f);
    glEnable(GL_POINT_SPRITE);
}

// Only the sprite enable is undone; the attenuation and size limits stay set.
void DisablePointSprites() { glDisable(GL_POINT_SPRITE); }
