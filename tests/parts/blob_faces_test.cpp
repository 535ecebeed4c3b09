// The statue face test: a face is left out only when no rounding can let it reach a pixel (beyond
// a plane, culled, or between pixel centres), never when it needs clipping or lies within a grid
// step of a decision. On the GL test context the real statue drawn with only the chosen faces
// must give the same frame, byte for byte, as with all of them, at placements that leave out many.
#include "core/show_context.h"
#include "mesh/mesh.h"
#include "mesh/model_renderer.h"
#include "parts/blob_faces.h"
#include "render/cg_program_table.h"
#include "render/texture_loader.h"
#include "support/gl_fixture.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Clip coordinates (x / 50 - 1, y / 50 - 1, z, 1): on a 100 x 100 viewport a point's x and y are
// its window position in pixels.
constexpr GLfloat kPixels[16] = {0.02f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
// Identity object matrix, so each case's corners are used as given.
constexpr GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A 100 x 100 viewport with back faces culled and pixelCentres set; the cases below change one
// field at a time from this.
FaceCullState PixelState()
{
    FaceCullState s;
    s.viewport[2] = 100;
    s.viewport[3] = 100;
    s.cullBack = true;
    s.pixelCentres = true;
    return s;
}

// One face per three corners in order; one or two trailing corners make no face, and 16-bit
// indices limit it to 65536 corners.
Mesh Triangles(const std::vector<Float3>& corners)
{
    Mesh mesh;
    mesh.positions = corners;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
        mesh.indexTriples.push_back({std::uint16_t(i), std::uint16_t(i + 1), std::uint16_t(i + 2)});
    return mesh;
}

TEST(BlobFaces, LeavesOutAFaceOnlyWhenNoRoundingLetsItReachAPixel)
{
    FaceCullState noCull = PixelState();
    noCull.cullBack = false;
    FaceCullState clockwise = PixelState();
    clockwise.frontIsClockwise = true;
    FaceCullState lines = PixelState();
    lines.pixelCentres = false;
    // In window coordinates with y up, (10, 10), (30, 10), (10, 30) run counter-clockwise, the
    // front while frontIsClockwise is unset, and swapping the last two makes it backward; the
    // near-collinear face has doubled area 10 * 0 - 0.0001 * 20 = -0.002, backward by less than
    // rounding, and pixel centres lie at .5, so 10.6 to 11.4 holds none while 10.503 is 0.003 from
    // one.
    const struct {
        const char* what;
        std::vector<Float3> corners;
        FaceCullState state;
        bool kept;
    } cases[] = {
        {"front, over many centres", {{10, 10, 0}, {30, 10, 0}, {10, 30, 0}}, PixelState(), true},
        {"backward", {{10, 10, 0}, {10, 30, 0}, {30, 10, 0}}, PixelState(), false},
        {"backward, culling off", {{10, 10, 0}, {10, 30, 0}, {30, 10, 0}}, noCull, true},
        {"backward, clockwise in front", {{10, 10, 0}, {10, 30, 0}, {30, 10, 0}}, clockwise, true},
        {"forward, clockwise in front", {{10, 10, 0}, {30, 10, 0}, {10, 30, 0}}, clockwise, false},
        {"backward by less than rounding", {{10, 10.5f, 0}, {20, 10.5001f, 0}, {30, 10.5f, 0}}, PixelState(), true},
        {"between pixel centres", {{10.6f, 10.6f, 0}, {11.4f, 10.6f, 0}, {10.6f, 11.4f, 0}}, PixelState(), false},
        {"between centres, not filled", {{10.6f, 10.6f, 0}, {11.4f, 10.6f, 0}, {10.6f, 11.4f, 0}}, lines, true},
        {"a centre within a grid step of its box",
         {{10.503f, 10.2f, 0}, {11.4f, 10.2f, 0}, {10.503f, 11.4f, 0}},
         PixelState(),
         true},
        {"right of the viewport's last centre", {{99.55f, 5, 0}, {99.95f, 5, 0}, {99.55f, 30, 0}}, PixelState(), false},
        {"beyond the right edge", {{110, 10, 0}, {130, 10, 0}, {110, 30, 0}}, PixelState(), false},
        {"beyond the far plane", {{10, 10, 1.5f}, {30, 10, 1.5f}, {10, 30, 1.5f}}, PixelState(), false},
        {"backward across the left edge (clipped)", {{-10, 10, 0}, {-10, 30, 0}, {20, 10, 0}}, PixelState(), true},
        {"backward across the far plane (clipped)", {{10, 10, 0.5f}, {10, 30, 1.5f}, {30, 10, 0.5f}}, PixelState(),
         true},
    };
    // Each case is one face and the chooser is asked about it alone, so any returned range means
    // it was kept; z = 1.5 with w = 1 lies past the far plane, while the two clipped cases are
    // backward yet kept because they cross a plane.
    for (const auto& c : cases) {
        const Mesh mesh = Triangles(c.corners);
        std::vector<FaceRange> ranges;
        ChooseFragmentFaces(mesh, 1, kPixels, kIdentity, c.state, ranges);
        EXPECT_EQ(!ranges.empty(), c.kept) << c.what;
    }
}

TEST(BlobFaces, NamesTheKeptFacesAsRunsAmongTheLeadingOnes)
{
    // The same triangle in both windings, so each face's fate follows the kept pattern alone.
    const Float3 front[3] = {{10, 10, 0}, {30, 10, 0}, {10, 30, 0}};
    const Float3 back[3] = {{10, 10, 0}, {10, 30, 0}, {30, 10, 0}};
    // Kept runs start at face 0 (2 faces), 4 (1 face) and 6 (3 faces).
    const bool kept[] = {true, true, false, false, true, false, true, true, true};
    std::vector<Float3> corners;
    for (bool k : kept) corners.insert(corners.end(), k ? front : back, (k ? front : back) + 3);
    const Mesh mesh = Triangles(corners);
    const struct {
        int faceCount;
        std::vector<std::pair<int, int>> runs;
    } cases[] = {{9, {{0, 2}, {4, 1}, {6, 3}}}, {7, {{0, 2}, {4, 1}, {6, 1}}}, {3, {{0, 2}}}, {0, {}}, {20, {{0, 2}, {4, 1}, {6, 3}}}};
    // Only the leading faceCount faces are asked about: 7 cuts the last run to face 6 alone, 3
    // leaves faces 0 and 1, 0 gives no runs, and 20, past the mesh's 9 faces, gives the same runs
    // as 9.
    for (const auto& c : cases) {
        std::vector<FaceRange> ranges;
        ChooseFragmentFaces(mesh, c.faceCount, kPixels, kIdentity, PixelState(), ranges);
        std::vector<std::pair<int, int>> runs;
        for (const FaceRange& r : ranges) runs.emplace_back(r.first, r.count);
        EXPECT_EQ(runs, c.runs) << c.faceCount << " leading faces";
    }
}

// Slots for the statue model, its program and the shadow texture, as passed to the loaders below.
constexpr int kStatue = 201, kStatueProgram = 204, kCookie = 211;

bool LoadStatue()
{
    // Fails without a window context; the working folder moves to the build folder so the relative
    // asset paths resolve, and the static flag loads the assets once for every test in the
    // process.
    if (!testgl::EnsureWindowContext()) return false;
    std::filesystem::current_path(QUILLABY_BINARY_DIR);
    static bool loaded = false;
    if (!loaded) {
        LoadTexture(showContext, "textures/shadow2.jpg", kCookie);
        LoadShadowedModel(showContext, "cgeffects/vertex_projection_anisotropic_cronus.cpp",
                          "cgeffects/fragment_projection_anisotropic_cronus.cpp", "meshes/cronus.3ds", kStatue, 205, 32,
                          kStatueProgram);
        loaded = true;
    }
    return true;
}

struct Placement {
    const char* what;
    Vec3 translate;
    float size;
    float drawFraction;
};

// The statue as the scene draws it (upright, culling and depth test on, the scene's projection),
// with every leading face or with the chosen ones; the frame read back. faces counts the faces
// the chooser kept and was asked about.
std::vector<std::uint8_t> DrawStatue(const Placement& at, bool choose, std::pair<long, long>& faces)
{
    // Reset and clear make each frame independent of the one drawn before, so a placement's two
    // frames can be compared byte for byte.
    testgl::ResetGlState();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(95.0, 800.0 / 600.0, 0.01, 30.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    ShowContext& c = showContext;
    c.fovOffset = 20.0;
    c.nearPlane = 0.01;
    c.farPlane = 30.0;
    c.camera = {Vec3(0.5f, -0.15f, 0.0f), Vec3(-39.0f, -0.15f, 0.0f), Vec3(0, 1, 0)};
    c.lightCamera = {Vec3(1.3f, -1.491f, 4.290668f), Vec3(-39.0f, -0.15f, 0.0f), Vec3(0, 1, 0)};
    c.modelTransform = ModelTransform{};
    c.modelTransform.translate = at.translate;
    c.modelTransform.angle = -90.0;
    c.modelTransform.axis = Vec3(1, 0, 0);
    // x is scaled by 0.9 times size, y and z by size, after the -90 degree turn about x that
    // stands the statue upright.
    c.modelTransform.scale = Vec3(0.9f * at.size, at.size, at.size);
    c.drawFraction = at.drawFraction;
    glColor3f(0.9f, 0.5f, 1.2f);
    // Read after culling and the depth test are enabled above, so the chooser decides with the
    // state the statue is drawn with.
    const FaceCullState state = CurrentFaceCullState();
    // faces.second sums the leading faces each mesh draw asks about, faces.first the faces in the
    // returned ranges.
    const FaceChooser chooser = [&](const MeshDrawInfo& info, std::vector<FaceRange>& ranges) {
        ChooseFragmentFaces(*info.source, info.faceCount, info.modelViewProj, info.object, state, ranges);
        faces.second += info.faceCount;
        for (const FaceRange& r : ranges) faces.first += r.count;
        return true;
    };
    // A null chooser draws every leading face; a placement's two calls differ only in this
    // argument.
    DrawModelShadowed(c, kStatue, kCookie, kCookie, kStatueProgram, c.camera, c.lightCamera, 0.0,
                      choose ? &chooser : nullptr);
    // Transform and draw fraction go back to their defaults, so later draws and tests start from
    // them.
    c.modelTransform = ModelTransform{};
    c.drawFraction = 1.0f;
    return testgl::ReadPixels(800, 600);
}

TEST(BlobFaces, StatueWithTheChosenFacesDrawsTheSameFrame)
{
    ASSERT_TRUE(LoadStatue());
    const Placement placements[] = {
        {"filling the frame", Vec3(0, 0, 0), 1.0f, 1.0f},
        {"small and far", Vec3(-3.0f, 0.2f, 1.0f), 0.4f, 1.0f},
        {"across the left edge", Vec3(-0.3f, 0, 1.1f), 0.8f, 1.0f},
        {"through the near plane", Vec3(0.45f, 0, 0), 1.0f, 1.0f},
        {"half built", Vec3(-0.5f, -0.4f, -0.2f), 0.6f, 0.55f},
    };
    // Totals over every placement, for the share check at the end.
    long kept = 0, asked = 0;
    for (const Placement& at : placements) {
        std::pair<long, long> faces{0, 0}, unused{0, 0};
        const std::vector<std::uint8_t> all = DrawStatue(at, false, unused);
        const std::vector<std::uint8_t> chosen = DrawStatue(at, true, faces);
        long covered = 0;
        // Each four bytes are one pixel; it counts as covered when any of its first three bytes is
        // nonzero, and more than 20 covered shows the statue is in view.
        for (std::size_t i = 0; i < all.size(); i += 4) covered += all[i] + all[i + 1] + all[i + 2] > 0;
        EXPECT_GT(covered, 20) << at.what;
        EXPECT_TRUE(all == chosen) << at.what;
        // At every placement at least one face must have been left out.
        EXPECT_LT(faces.first, faces.second) << at.what;
        kept += faces.first;
        asked += faces.second;
    }
    // The backs alone are about half: the test must have left out a real share.
    EXPECT_LT(kept, asked * 6 / 10);
}

}  // namespace
