// The blob scene's model programs on the generated house and statue, drawn headless through the
// model renderer: they compile and take their parameters, the house reads outside the light's cone
// and brightens inside it, its windows glow warm, a statue of the darkest tint keeps an outline,
// and the statue program for outside the light agrees with the full one there.
#include "core/show_context.h"
#include "mesh/model_renderer.h"
#include "render/cg_program_table.h"
#include "render/texture_loader.h"
#include "support/gl_fixture.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

constexpr int kHouse = 200, kStatue = 201, kHouseProgram = 202, kStatueProgram = 204, kStatueUnlitProgram = 206,
              kCookie = 211;

bool LoadBlobModels()
{
    if (!testgl::EnsureWindowContext()) return false;
    std::filesystem::current_path(QUILLABY_BINARY_DIR);
    static bool loaded = false;
    if (!loaded) {
        LoadTexture(showContext, "textures/shadow2.jpg", kCookie);
        LoadShadowedModel(showContext, "cgeffects/vertex_projection_anisotropic_house.cpp",
                          "cgeffects/fragment_projection_anisotropic_house.cpp", "meshes/base2.3ds", kHouse, 205, 32,
                          kHouseProgram);
        LoadShadowedModel(showContext, "cgeffects/vertex_projection_anisotropic_cronus.cpp",
                          "cgeffects/fragment_projection_anisotropic_cronus.cpp", "meshes/cronus.3ds", kStatue, 205, 32,
                          kStatueProgram);
        LoadProgramPair(showContext, "cgeffects/vertex_projection_anisotropic_cronus_unlit.cpp",
                        "cgeffects/fragment_projection_anisotropic_cronus_unlit.cpp", kStatueUnlitProgram);
        loaded = true;
    }
    return true;
}

// The scene's projection (about 95 degrees, square aspect on the 800 x 600 frame) and the camera.
void BeginView(Vec3 eye, Vec3 target, Vec3 lightEye)
{
    testgl::ResetGlState();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(95.0, 1.0, 0.01, 30.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    ShowContext& c = showContext;
    c.fovOffset = 20.0;
    c.nearPlane = 0.01;
    c.farPlane = 30.0;
    c.camera = {eye, target, Vec3(0, 1, 0)};
    c.lightCamera = c.camera;
    c.lightCamera.eye = lightEye;
}

// The upright copy of the house as the scene draws it in its second half, seen from the side.
void DrawUprightHouse()
{
    ShowContext& c = showContext;
    c.modelTransform.translate = Vec3(0, 0, -1.6f);
    c.modelTransform.angle = -90.0;
    c.modelTransform.axis = Vec3(1, 0, 0);
    c.modelTransform.scale = Vec3(0.7500187754631042f, 1, 1);
    glColor3f(1, 1, 1);
    DrawModelShadowed(c, kHouse, kCookie, kCookie, kHouseProgram, c.camera, c.lightCamera, 0.0);
    c.modelTransform = ModelTransform{};
}

// Mean of the three channels over a block of the frame, 0..255.
double MeanLevel(int x0, int y0, int w, int h)
{
    const std::vector<std::uint8_t> px = testgl::ReadPixels(800, 600);
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int k = 0; k < 3; ++k) sum += px[(std::size_t(y) * 800 + std::size_t(x)) * 4 + std::size_t(k)];
    return sum / (3.0 * w * h);
}

TEST(BlobPrograms, CompileAndTakeTheRendererParameters)
{
    ASSERT_TRUE(LoadBlobModels());
    for (int p : {kHouseProgram, kStatueProgram}) {
        SCOPED_TRACE(p);
        const GLuint vertex = showContext.programTable.programs[p];
        const GLuint fragment = showContext.programTable.programs[p + 1];
        ASSERT_NE(vertex, 0u);
        ASSERT_NE(fragment, 0u);
        for (const char* name : {"ModelViewProj", "ModelViewObject", "ModelViewLightProj", "CameraPos", "LightPos"})
            EXPECT_GE(LookUpUniform(vertex, name).location, 0) << name;
        for (const char* name : {"light", "texture", "texture2"})
            EXPECT_GE(LookUpUniform(fragment, name).location, 0) << name;
    }
}

TEST(BlobPrograms, HouseReadsOutsideTheLightAndBrightensInsideIt)
{
    ASSERT_TRUE(LoadBlobModels());
    // Front wall of the upright copy, between the two rows of windows, around the screen's middle
    // above the horizon.
    const Vec3 eye(0.4f, 0.55f, -1.2f), target(-39.0f, 0.55f, -1.2f);
    BeginView(eye, target, Vec3(6.0f, 0.6f, -1.2f));  // the light behind the camera: looking away
    showContext.lightCamera.target = Vec3(20.0f, 0.6f, -1.2f);
    DrawUprightHouse();
    const double unlit = MeanLevel(300, 250, 200, 100);
    BeginView(eye, target, Vec3(1.2f, 0.55f, -1.2f));  // the light beside the camera, on the wall
    DrawUprightHouse();
    const double lit = MeanLevel(300, 250, 200, 100);
    EXPECT_GT(unlit, 30.0) << "the house must keep a fill light outside the cone";
    EXPECT_GT(lit, unlit * 1.3);
    EXPECT_LT(lit, 250.0);
}

TEST(BlobPrograms, WindowsGlowWarm)
{
    ASSERT_TRUE(LoadBlobModels());
    BeginView(Vec3(0.4f, 0.3f, -0.8f), Vec3(-39.0f, 0.3f, -0.8f), Vec3(6.0f, 0.3f, -0.8f));
    showContext.lightCamera.target = Vec3(20.0f, 0.3f, -0.8f);
    DrawUprightHouse();
    // Count warm, bright pixels: lit rooms behind the glass, even with the light looking away.
    const std::vector<std::uint8_t> px = testgl::ReadPixels(800, 600);
    int warm = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) warm += px[i] > 200 && px[i + 2] < px[i] * 0.75;
    EXPECT_GT(warm, 800 * 600 / 50);
}

TEST(BlobPrograms, DarkestStatueKeepsItsOutline)
{
    ASSERT_TRUE(LoadBlobModels());
    BeginView(Vec3(0.5f, -0.15f, 0.0f), Vec3(-39.0f, -0.15f, 0.0f), Vec3(1.3f, -1.491f, 4.290668f));
    ShowContext& c = showContext;
    c.modelTransform.translate = Vec3(0, 0, 0);
    c.modelTransform.angle = -90.0;
    c.modelTransform.axis = Vec3(1, 0, 0);
    c.modelTransform.scale = Vec3(0.9f, 1, 1);
    glColor3f(-0.8f, -0.8f, -0.8f);
    DrawModelShadowed(c, kStatue, kCookie, kCookie, kStatueProgram, c.camera, c.lightCamera, 0.0);
    c.modelTransform = ModelTransform{};
    const std::vector<std::uint8_t> px = testgl::ReadPixels(800, 600);
    int visible = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) visible += px[i] + px[i + 1] + px[i + 2] > 15;
    EXPECT_GT(visible, 500);
}

// A bright statue seen from the side, the light placed by lightEye looking at lightTarget, drawn
// with program p; the frame read back.
std::vector<std::uint8_t> DrawStatueWith(int p, Vec3 lightEye, Vec3 lightTarget)
{
    BeginView(Vec3(0.5f, -0.15f, 0.0f), Vec3(-39.0f, -0.15f, 0.0f), lightEye);
    ShowContext& c = showContext;
    c.lightCamera.target = lightTarget;
    c.modelTransform.translate = Vec3(0, 0, 0);
    c.modelTransform.angle = -90.0;
    c.modelTransform.axis = Vec3(1, 0, 0);
    c.modelTransform.scale = Vec3(0.9f, 1, 1);
    glColor3f(0.9f, 0.5f, 1.2f);
    DrawModelShadowed(c, kStatue, kCookie, kCookie, p, c.camera, c.lightCamera, 0.0);
    c.modelTransform = ModelTransform{};
    return testgl::ReadPixels(800, 600);
}

// Pixels whose channels differ by more than one level, and pixels the statue covers.
std::pair<int, int> Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    int differ = 0, covered = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        bool off = false;
        for (std::size_t k = 0; k < 3; ++k) off = off || std::abs(int(a[i + k]) - int(b[i + k])) > 1;
        differ += off;
        covered += a[i] + a[i + 1] + a[i + 2] > 0;
    }
    return {differ, covered};
}

TEST(BlobPrograms, UnlitStatueProgramMatchesTheFullOneOutsideTheLight)
{
    ASSERT_TRUE(LoadBlobModels());
    // The scene's light, low and to one side: the statue stands outside its picture.
    const Vec3 sceneLight(1.3f, -1.491f, 4.290668f), away(-39.0f, -0.15f, 0.0f);
    const auto [differ, covered] = Compare(DrawStatueWith(kStatueProgram, sceneLight, away),
                                           DrawStatueWith(kStatueUnlitProgram, sceneLight, away));
    EXPECT_GT(covered, 5000);
    EXPECT_EQ(differ, 0);
    // With the light beside the camera and on the statue the full program adds the spot: the
    // two must differ there, or the comparison above would prove nothing.
    const Vec3 beside(0.6f, -0.1f, 0.1f), onStatue(0.0f, -0.15f, 0.0f);
    const std::vector<std::uint8_t> full = DrawStatueWith(kStatueProgram, beside, onStatue);
    EXPECT_GT(Compare(full, DrawStatueWith(kStatueUnlitProgram, beside, onStatue)).first, 1000);
}

}  // namespace
