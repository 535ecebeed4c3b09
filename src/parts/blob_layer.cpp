// The blob scene layer, drawn step by step in a fixed order. The random sequence is re-seeded at
// fixed points, so the fractal, the dust and the statues repeat their layout every frame; only the
// drifting angles, the part's time and the zoom phase carry over. GL state deliberately flows from
// one step to the next (the panels and the picture are drawn without depth test because the steps
// before them turned it off); each step sets what it relies on.
#include "parts/blob_layer.h"

#include "core/show_context.h"
#include "mesh/mesh_source.h"
#include "mesh/model_renderer.h"
#include "parts/blob_faces.h"
#include "parts/blob_part.h"
#include "parts/blob_view.h"
#include "parts/sprite_footprint.h"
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

#include <GL/glu.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr float kHouseScaleX = 0.7500187754631042f;  // the float nearest to 0.75002
constexpr double kPanelX = 0.969;                    // the panels' wall, either side of the axis

bool SecondPhase(const BlobPart& part) { return part.captures >= 2; }

void SetUp(ShowContext& context)
{
    glPushMatrix();
    glLoadIdentity();
    context.ApplyCamera();
    glClearColor(0, 0, 0, 0);
    ModelTransform& m = context.modelTransform;
    m.translate = Vec3(0, 0, 0);
    m.angle = 90.0;
    m.axis = Vec3(1, 0, 0);
    m.scale = Vec3(kHouseScaleX, 1, 1);
    glEnable(GL_CULL_FACE);
}

void DrawHouseModel(ShowContext& context, double T)
{
    context.drawFraction = static_cast<float>(HouseDrawFraction(T));
    // Only the faces that can reach a pixel go to GL.
    const FaceChooser chooser = FragmentFaceChooser();
    DrawModelShadowed(context, kHouseModel, kBlobCookieSlot, kBlobCookieSlot, kHouseProgram, context.camera,
                      context.lightCamera, context.modelTime, &chooser);
    context.drawFraction = 1.0f;
}

// The house hangs upside down from the horizon, tinted anew with every capture.
void DrawHouse(ShowContext& context, const BlobPart& part, double T)
{
    SeedRandom(54000);
    DiscardRandom(part.captures + 100);
    const double r1 = Random01();
    const double r2 = Random01();
    const double r3 = Random01();
    glColor3d(0.75 + 0.3 * r3, 0.75 + 0.4 * r2, 0.75 + 0.4 * r1);
    DrawHouseModel(context, T);
}

// Second phase: the copy turned half round the line (y = 0, z = -0.8) stands upright above the
// horizon, the house's mirror image. The turned angle stays set for the statues.
void DrawTurnedHouse(ShowContext& context, double T)
{
    context.modelTransform.translate = Vec3(0, 0, -1.6f);
    context.modelTransform.angle = -90.0;
    DrawHouseModel(context, T);
    context.modelTransform.translate = Vec3(0, 0, 0);
}

// A square in the plane x with half-size h about the panel's centre.
void Square(GLenum mode, double x, double h)
{
    glBegin(mode);
    glVertex3d(x, -h, -h);
    glVertex3d(x, h, -h);
    glVertex3d(x, h, h);
    glVertex3d(x, -h, h);
    glEnd();
}

// One panel: its shadow on the wall, its picture, five black frames, the fractal cloud as black
// and coloured points, and soft blobs on every 71st point.
void DrawPanel(ShowContext& context, BlobPart& part, int p, double T)
{
    const double F = PanelFade(p, T);
    const double N = kFractalPoints * F;
    const int used = FractalPointsUsed(F);
    const double s = PanelSize(p, T, SecondPhase(part));
    double sigma = p == 0 ? 1.0 : -1.0;

    DriftFractalAngles(part.walkA, part.walkB, part.zoomPhase, part.frameDelta);
    BuildFractalMaps(p == 0 ? part.walkA : part.walkB, part.walkA, part.armMatrices, part.armAnchors);
    IterateFractalCloud(part.armMatrices, part.armAnchors, s, used, part.points.data());

    // Shadow square, a little below and behind the panel.
    glDisable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glColor4d(0, 0, 0, 0.2);
    glPushMatrix();
    if (SecondPhase(part)) {
        // Both panels hang on the far wall, the second beside the first.
        sigma = -1.0;
        if (p == 1) glTranslatef(0, 0, -1.6f);
    }
    glPushMatrix();
    glTranslatef(0, -0.0875f, -0.0466f);
    Square(GL_QUADS, kPanelX * sigma, 0.6 * s);
    glPopMatrix();

    // The picture, tinted green or red and whitened towards the end. Its left edge is the one on
    // the viewer's left, seen from the axis the panel faces.
    const double tint[3] = {p == 0 ? 0.3 : 0.8, p == 0 ? 0.8 : 0.3, 0.2};
    const double e = PanelWhitening(T);
    glColor4d(tint[0] + (1 - tint[0]) * e, tint[1] + (1 - tint[1]) * e, tint[2] + (1 - tint[2]) * e, e);
    glDisable(GL_DEPTH_TEST);
    BindTextureSlot(context, T > 18.0 ? kBlobLatePanelSlot : kBlobPanelSlot);
    glEnable(GL_TEXTURE_2D);
    const double h = 0.6 * s, x = kPanelX * sigma;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3d(x, -h, -sigma * h);
    glTexCoord2f(1, 0);
    glVertex3d(x, -h, sigma * h);
    glTexCoord2f(1, 1);
    glVertex3d(x, h, sigma * h);
    glTexCoord2f(0, 1);
    glVertex3d(x, h, -sigma * h);
    glEnd();

    // Frames.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glColor4d(0, 0, 0, 1);
    glLineWidth(4);
    glEnable(GL_LINE_SMOOTH);
    for (int i = 0; i < 5; ++i) Square(GL_LINE_LOOP, (kPanelX - 0.0125 * i) * sigma, 0.6 * s);

    // Black points just in front of the picture, coloured points in front of them.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    EnablePointSprites(0.1);
    if (T > 0.5) {
        glColor3d(0, 0, 0);
        glBegin(GL_POINTS);
        for (int k = 0; k < used; ++k) glVertex3d(0.956 * sigma, part.points[k].position.y, part.points[k].position.z);
        glEnd();
    }
    DisablePointSprites();
    EnablePointSprites(0.1);
    glBegin(GL_POINTS);
    for (int k = 0; k < used; ++k) {
        const BlobPoint& point = part.points[k];
        glColor3d(0.34 * point.attribute.x, 0.2, 0.3);
        glVertex3d(0.926 * sigma, point.position.y, point.position.z);
    }
    glEnd();
    DisablePointSprites();

    // Soft blobs on every 71st point from the 71st; the next follows while i + 1 < N - 75.
    glEnable(GL_TEXTURE_2D);
    BindTextureSlot(context, kBlobSpriteSlot);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    if (T > 0.6 && N - 75.0 > 0.0) {
        for (int i = 70;; i += 71) {
            const BlobPoint& point = part.points[i];
            glColor3d(0.069 * point.attribute.x, 0.12, 0.09);
            glPushMatrix();
            glTranslated(0.926 * sigma, point.position.y, point.position.z);
            DrawBillboardUpright(0.1 * s, 0.1 * s);
            glPopMatrix();
            if (!(i + 1 < N - 75.0)) break;
        }
    }
    glPopMatrix();
}

// The picture: the 800 x 600 corner of the last capture (first the garden's last frame) on a
// square at z 0.74 that just fills the view at zoom phase 0.
void DrawPicture(ShowContext& context)
{
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    DisableProfiles(context);
    glColor3d(1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    BindTextureSlot(context, kBlobPictureSlot);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(0.4f, -0.4f, 0.74f);
    glTexCoord2f(0, 0.5859375f);
    glVertex3f(0.4f, 0.4f, 0.74f);
    glTexCoord2f(0.78125f, 0.5859375f);
    glVertex3f(-0.4f, 0.4f, 0.74f);
    glTexCoord2f(0.78125f, 0);
    glVertex3f(-0.4f, -0.4f, 0.74f);
    glEnd();
}

// A thousand soft motes in a cube about the origin, turning with the zoom.
void DrawDust(ShowContext& context, const BlobPart& part, double T)
{
    if (T <= 0.64) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor3d(1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    BindTextureSlot(context, kBlobSpriteSlot);
    EnablePointSprites(0.08);
    SeedRandom(40000);
    glPushMatrix();
    glRotated(130.0 * EaseCurve(0.25 * part.zoomPhase, 2.0), 1.3, std::sin(0.1 * T), -0.3);
    const double n = DustCount(T);
    glBegin(GL_POINTS);
    for (int k = 0; k < n; ++k) {
        const Vec3 v = RandomVector();
        const double grey = 0.6 - v.z;
        glColor3d(grey, grey, grey);
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
    glPopMatrix();
    DisablePointSprites();
}

// One sparkle, a billboard of half-size 0.185 at the current origin, added to the frame. The
// sprite is black towards its edges and a close sparkle covers much of the screen, so the quad is
// drawn once per band of rows, scissored to where the sprite can add light: every pixel gets the
// same fragment as from the whole quad, or none where that adds nothing. A quad not wholly between
// the near and far planes is drawn whole.
void DrawSparkle(const SpriteFootprint& footprint)
{
    constexpr double kHalf = 0.185;
    // Each band is a draw of its own, which costs about as much as the fill a finer cut saves:
    // at the statues' closest, 8 bands came out cheapest (2, 4, 11, 16 and 40 all cost more).
    constexpr int kBands = 8;
    GLfloat m[16], p[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The billboard keeps only the translation: its corners lie at the eye-space centre +- kHalf
    // in x and y. A projection other than a plain perspective (or a projective modelview) could
    // shear the quad on screen; such a quad is drawn whole.
    const bool plain = m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1 && p[1] == 0 && p[2] == 0 && p[3] == 0 &&
                       p[4] == 0 && p[6] == 0 && p[7] == 0 && p[12] == 0 && p[13] == 0 && p[11] == -1 && p[15] == 0;
    const double w = -double(m[14]);  // clip w of the quad's plane
    // Depth of the plane in normalised device coordinates must lie well inside -1..1.
    const double depth = (double(p[10]) * m[14] + p[14]) / w;
    if (!footprint.width || !plain || !(w > 0) || !(std::fabs(depth) < 0.999)) {
        DrawBillboard(0.0, kHalf, kHalf);
        return;
    }
    auto windowX = [&](double x) {
        return viewport[0] + (double(p[0]) * x + double(p[8]) * m[14]) / w * 0.5 * viewport[2] + 0.5 * viewport[2];
    };
    auto windowY = [&](double y) {
        return viewport[1] + (double(p[5]) * y + double(p[9]) * m[14]) / w * 0.5 * viewport[3] + 0.5 * viewport[3];
    };
    const double x0 = windowX(m[12] - kHalf) - viewport[0], x1 = windowX(m[12] + kHalf) - viewport[0];
    const double y0 = windowY(m[13] - kHalf) - viewport[1], y1 = windowY(m[13] + kHalf) - viewport[1];
    glEnable(GL_SCISSOR_TEST);
    bool first = true;
    for (const ScissorRect& band : SpriteBands(footprint, x0, x1, y0, y1, viewport[2], viewport[3], kBands)) {
        glScissor(viewport[0] + band.x, viewport[1] + band.y, band.width, band.height);
        if (first) {
            DrawBillboard(0.0, kHalf, kHalf);  // leaves the billboard's matrix set
            first = false;
            continue;
        }
        // The billboard's unit quad again under the same matrix: no matrix change between bands,
        // so the driver keeps its state from one band to the next.
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(-1.0f, -1.0f, 0.0f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(1.0f, -1.0f, 0.0f);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(1.0f, 1.0f, 0.0f);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(-1.0f, 1.0f, 0.0f);
        glEnd();
    }
    glDisable(GL_SCISSOR_TEST);
}

// The box around each mesh's points of a model, in the mesh's own coordinates.
std::vector<std::pair<Vec3, Vec3>> MeshBoxes(const MeshSource& model)
{
    std::vector<std::pair<Vec3, Vec3>> boxes;
    for (int j = 0; j < model.MeshCount(); ++j) {
        Vec3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
        for (const Float3& p : model.GetMesh(j).positions) {
            lo = Vec3(std::min(lo.x, p[0]), std::min(lo.y, p[1]), std::min(lo.z, p[2]));
            hi = Vec3(std::max(hi.x, p[0]), std::max(hi.y, p[1]), std::max(hi.z, p[2]));
        }
        boxes.emplace_back(lo, hi);
    }
    return boxes;
}

// The spot light's projection times its view, as the model draw hands it to the vertex stage
// (without the last step to 0..1, which keeps w).
ClipMatrix LightViewProjection(const ShowContext& context)
{
    GLfloat light[16];
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(75 + context.fovOffset, 1.0, context.nearPlane, context.farPlane);
    const CameraRecord& c = context.lightCamera;
    gluLookAt(c.eye.x, c.eye.y, c.eye.z, c.target.x, c.target.y, c.target.z, c.up.x, c.up.y, c.up.z);
    glGetFloatv(GL_TEXTURE_MATRIX, light);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    ClipMatrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return MultiplyClip(identity, light);
}

// The camera's projection times its view, as the model draw hands it to the vertex stage.
ClipMatrix CameraViewProjection(const ShowContext& context)
{
    GLfloat projection[16], view[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const CameraRecord& c = context.camera;
    gluLookAt(c.eye.x, c.eye.y, c.eye.z, c.target.x, c.target.y, c.target.z, c.up.x, c.up.y, c.up.z);
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    glPopMatrix();
    ClipMatrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return MultiplyClip(MultiplyClip(identity, projection), view);
}

// Where the statue in the model transform stands against the view and the spot light.
struct StatueReach {
    bool inView = false;   // some mesh it draws can reach the frame
    bool inLight = false;  // some mesh it draws can reach the light's picture
};

// A mesh's box wholly beyond a clip plane cannot reach the frame; wholly outside the light's
// picture (or behind the light) it cannot be lit.
StatueReach ReachOfStatue(const ShowContext& context, const ClipMatrix& viewProjection,
                          const ClipMatrix& lightProjection, const std::vector<std::pair<Vec3, Vec3>>& boxes,
                          int onlyMesh)
{
    StatueReach reach;
    const MeshSource& model = context.modelSlots[kStatueModel].reader;
    for (int j = 0; j < model.MeshCount(); ++j) {
        if (onlyMesh != -1 && onlyMesh != j) continue;
        GLfloat object[16];
        ModelObjectMatrix(context.modelTransform, context.modelSlots[kStatueModel].reader, j, context.modelTime, object);
        const auto& [lo, hi] = boxes[static_cast<std::size_t>(j)];
        reach.inView = reach.inView || !BoxOutsideView(MultiplyClip(viewProjection, object), lo, hi);
        reach.inLight = reach.inLight || !BoxOutsideLight(MultiplyClip(lightProjection, object), lo, hi);
    }
    return reach;
}

// Where statue k hangs this frame, its size, tint and which meshes it shows.
struct StatuePlacement {
    Vec3 position;
    Vec3 scale;
    Vec3 colour;
    int onlyMesh;
};

// Second phase: twenty statues rising on small circles in front of the houses, some with plinth
// and sickle. The draws start from their own seed: placing them again gives the same statues and
// leaves the sequence where the first placing left it.
std::array<StatuePlacement, kBlobStatues> PlaceStatues(double T)
{
    std::array<StatuePlacement, kBlobStatues> statues;
    SeedRandom(3000);
    const double circling = EaseCurve(Max0((T - 22.0) * 0.05), 1.0);
    for (int k = 0; k < kBlobStatues; ++k) {
        StatuePlacement& statue = statues[k];
        const double x0 = 0.3 * Random01() + 0.03;
        const double b = circling * x0 * 4.0 * T * 0.44 + k * kPi / 2.0;
        Vec3 around(static_cast<float>(x0), 0.0f, 0.0f);
        RotateEuler(&around, 0.0, b, 0.0);
        const double y = Max0((T - 18.0) * 0.075) - 1.0 + 0.14 * (Random01() - 0.5);
        statue.position = Vec3(around.x - 0.2f, static_cast<float>(y), around.z);
        const double size = 0.9 * Random01() + 0.3;
        statue.scale = Vec3(static_cast<float>(0.9 * size), static_cast<float>(size), static_cast<float>(size));
        statue.colour = RandomVector().Add(Vec3(0.2f, 0.2f, 0.2f));
        statue.onlyMesh = Random01() < 0.3 ? -1 : 0;  // most show only the figure
    }
    return statues;
}

// Second phase, first of all: the statues, each building up from its feet, in the order they
// are placed, marking the stencil where a statue is the nearest so far. The houses and the panels'
// frames and points stand behind the panel wall (x below -0.91) and every statue in front of it
// (x above -0.54), so along any ray a statue is nearer than anything of theirs: the houses drawn
// next clear the mark only where no statue lies in front of them, and what is drawn without depth
// test until the statues' old place (panels, picture, dust) skips the marked pixels, which the
// statues drawn last would have covered. Every pixel ends as it did with the statues drawn after
// the dust, and the houses no longer shade what the statues hide.
void DrawStatueFigures(ShowContext& context, double T)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_BLEND);
    EnableProfiles(context);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    const ModelTransform kept = context.modelTransform;
    context.modelTransform.angle = -90.0;  // upright, as the turned house leaves it
    const ClipMatrix viewProjection = CameraViewProjection(context);
    const ClipMatrix lightProjection = LightViewProjection(context);
    const std::vector<std::pair<Vec3, Vec3>> boxes = MeshBoxes(context.modelSlots[kStatueModel].reader);
    // Of each statue mesh only the faces that can reach a pixel go to GL.
    const FaceChooser chooser = FragmentFaceChooser();
    for (const StatuePlacement& statue : PlaceStatues(T)) {
        context.modelTransform.translate = statue.position;
        context.modelTransform.scale = statue.scale;
        glColor3f(statue.colour.x, statue.colour.y, statue.colour.z);
        context.drawFraction = static_cast<float>(StatueDrawFraction(T));
        context.onlyMesh = statue.onlyMesh;
        // A statue wholly outside the view adds nothing, yet its triangles would cost their way
        // through the vertex stage and set-up. One wholly outside the spot light's picture takes
        // the program that leaves out the light's terms, which are zero there.
        const StatueReach reach = ReachOfStatue(context, viewProjection, lightProjection, boxes, context.onlyMesh);
        if (reach.inView)
            DrawModelShadowed(context, kStatueModel, kBlobCookieSlot, kBlobCookieSlot,
                              reach.inLight ? kStatueProgram : kStatueUnlitProgram, context.camera, context.lightCamera,
                              context.modelTime, &chooser);
        context.drawFraction = 1.0f;
        context.onlyMesh = -1;
    }
    context.modelTransform = kept;
    DisableProfiles(context);
    glPopAttrib();
    // The houses clear the mark where they come nearer.
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
}

// Second phase, at the statues' place in the sequence: the pair of dark strings above each statue
// and a sparkle at its head.
void DrawStatueStringsAndSparkles(ShowContext& context, BlobPart& part, double T)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const std::array<StatuePlacement, kBlobStatues> statues = PlaceStatues(T);
    for (int k = 0; k < kBlobStatues; ++k) part.statuePositions[k] = statues[k].position;
    DisableProfiles(context);
    ResetDrawState();
    glEnable(GL_DEPTH_TEST);

    // Strings: each darkens what lies behind it by a fifth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    glColor3d(0.2, 0.2, 0.2);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBegin(GL_QUADS);
    for (const Vec3& at : part.statuePositions) {
        BeamQuad beam;
        beam.ownBegin = false;
        beam.eye = context.camera.eye;
        beam.start = at;
        beam.end = at.Add(Vec3(0.0f, 10.0f, 0.0f));
        beam.halfWidth = 0.001;
        DrawBeamQuad(beam);
        beam.halfWidth = 0.0015;
        DrawBeamQuad(beam);
    }
    glEnd();
    glDepthMask(GL_TRUE);
    MarkFramePhase("scene: strings");

    // Sparkles.
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    BindTextureSlot(context, kBlobSpriteSlot);
    glColor3d(0.05, 0.1, 0.14);
    glDisable(GL_DEPTH_TEST);
    for (const Vec3& at : part.statuePositions) {
        glPushMatrix();
        glTranslatef(at.x, at.y, at.z);
        DrawSparkle(part.sparkleFootprint);
        glPopMatrix();
    }
    glEnable(GL_DEPTH_TEST);
    glPopAttrib();
    context.modelTransform.translate = Vec3(0, 0, 0);  // as the statues always left it
    context.modelTransform.scale = Vec3(1, 1, 1);
    MarkFramePhase("scene: sparkles");
}

// The zoom cycle: past a whole cycle the frame drawn so far becomes the picture.
void AdvanceZoom(ShowContext& context, BlobPart& part)
{
    const int copies = AdvanceZoomCycle(part.zoomPhase, part.captures, part.frameDelta);
    for (int i = 0; i < copies; ++i) CopyFramebufferToTexture(SlotTexture(context, kBlobPictureSlot), 800, 600);
}

}  // namespace

void DrawBlobScene(ShowContext& context, BlobPart& part)
{
    if (handOverFlags.blobPrepare) return;
    const double T = part.localTime;
    // The garden's last pass leaves depth writes off in the render target's context, and this
    // pass's clear then kept the garden's depth: the houses' parts and the statues would be drawn
    // over one another in the order they come. Turn them on and clear again, once.
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    if (!depthWrites) {
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    SetUp(context);
    if (SecondPhase(part)) DrawStatueFigures(context, T);
    MarkFramePhase("scene: statues");
    DrawHouse(context, part, T);
    MarkFramePhase("scene: house");
    if (SecondPhase(part)) {
        DrawTurnedHouse(context, T);
        // Until the statues' place: nothing where a statue is nearest.
        glStencilFunc(GL_EQUAL, 0, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    MarkFramePhase("scene: turned house");

    ResetDrawState();
    DisableProfiles(context);
    glColor3d(1, 1, 0);
    glLineWidth(2);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);  // the panels and the picture below are drawn without depth test
    if (T > 0.7)
        for (int p = 0; p < 2; ++p) DrawPanel(context, part, p, T);
    MarkFramePhase("scene: panels");
    DrawPicture(context);
    MarkFramePhase("scene: picture");
    DrawDust(context, part, T);
    MarkFramePhase("scene: dust");
    if (SecondPhase(part)) {
        glDisable(GL_STENCIL_TEST);
        DrawStatueStringsAndSparkles(context, part, T);
    }
    AdvanceZoom(context, part);
    MarkFramePhase("scene: zoom copies");
    glPopMatrix();
}
