// The hanging glass ornament drawn with its generated model and its five programs in the real show
// window: every program compiles with the parameters the garden sets, the bulb shows the frame
// copied behind it (bent, not blacked out), the coloured element takes the copy's colour, and the
// patterned look differs from the plain one. With QUILLABY_PREVIEW_DIR set, the pictures are
// also written there as PNG files for a look.
#include "core/show_context.h"
#include "mesh/model_renderer.h"
#include "parts/blob_faces.h"
#include "parts/garden_scene.h"
#include "platform/shading.h"
#include "platform/window.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/passes.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"
#include "support/show_window.h"
#include "writers/png_writer.h"

#include <GL/glu.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kW = 800, kH = 600;

bool ShowWindowReady()
{
    std::filesystem::current_path(QUILLABY_BINARY_DIR);
    if (!PlatformWindowHandle()) {
        if (!OpenShowWindow("hang test", kW, kH)) return false;
        showContext.screenMode = 2;
    }
    return MakeWindowContextCurrent();
}

// Loads the model and the three pairs as the garden does (once per process).
void LoadOrnament()
{
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    CreateBlankTexture(showContext, 106, 1024, 1024);
    LoadShadowedModel(showContext, "cgeffects/vertex_projection_anisotropic_hang.cpp",
                      "cgeffects/fragment_projection_anisotropic_hang.cpp", "meshes/hang.3ds", 1, 105, 32, 102);
    LoadProgramPair(showContext, "cgeffects/vertex_projection_anisotropic_hang2.cpp",
                    "cgeffects/fragment_projection_anisotropic_hang2.cpp", 104);
    LoadProgramPair(showContext, "cgeffects/vertex_projection_anisotropic_hang2.cpp",
                    "cgeffects/fragment_projection_anisotropic_hang3.cpp", 108);
    LoadTexture(showContext, "textures/fish.jpg", 115);
}

// A backdrop (the fish picture, brightened) with coloured bars, or a plain light grey, copied
// into slot 106 as the frame so far.
void DrawBackdrop(bool bars = true)
{
    glViewport(0, 0, kW, kH);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DisableProfiles(showContext);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);  // the model draw leaves it on
    glEnable(GL_TEXTURE_2D);
    BindTextureSlot(showContext, 115);
    glColor3f(3, 3, 3);
    glBegin(GL_QUADS);
    glTexCoord2f(0.2f, 0.2f), glVertex2f(0, 0);
    glTexCoord2f(0.8f, 0.2f), glVertex2f(1, 0);
    glTexCoord2f(0.8f, 0.8f), glVertex2f(1, 1);
    glTexCoord2f(0.2f, 0.8f), glVertex2f(0, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    if (!bars) {
        glColor3f(0.7f, 0.7f, 0.7f);
        glRectf(0, 0, 1, 1);
    }
    glBegin(GL_QUADS);
    for (int i = 0; i < 16 && bars; ++i) {
        const float x = i / 16.0f;
        glColor3f(i % 3 == 0 ? 0.9f : 0.1f, i % 3 == 1 ? 0.9f : 0.1f, i % 3 == 2 ? 0.9f : 0.1f);
        glVertex2f(x, 0), glVertex2f(x + 0.02f, 0), glVertex2f(x + 0.02f, 1), glVertex2f(x, 1);
    }
    glEnd();
    CopyFramebufferToTexture(SlotTexture(showContext, 106), kW, kH);
}

// Draws copy `c` of the ornament as the garden's glass layer does, seen from eye towards target.
// With a chooser, both parts send only the faces it names.
void DrawOrnament(const Vec3& eye, const Vec3& target, double swing, int secondPair, const Vec3& colour, double scale,
                  double scale2, const FaceChooser* chooser = nullptr)
{
    showContext.fovOffset = 20.0;
    showContext.nearPlane = 0.01;
    showContext.farPlane = 176.0;
    showContext.camera = CameraRecord{eye, target, Vec3(0, 1, 0)};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0 + showContext.fovOffset, 1.0, showContext.nearPlane, showContext.farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EnableProfiles(showContext);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    ModelTransform& mt = showContext.modelTransform;
    mt = ModelTransform();
    mt.applyAxes = true;
    mt.translate = Vec3(0, 32, 21.8f);
    Vec3 x(static_cast<float>(std::cos(swing)), static_cast<float>(std::sin(swing)), 0), y(0, 0, -1), z;
    Orthogonalise(&x, &y, &z);
    mt.axisX = x;
    mt.axisY = y;
    mt.axisZ = z;
    showContext.onlyMesh = 0;
    DrawModelShadowed(showContext, 1, 106, 106, 102, showContext.camera, showContext.camera, 0.0, chooser);
    showContext.onlyMesh = 1;
    SetNamedVec3(showContext, secondPair + 1, "alpha", colour);
    SetNamedFloat(showContext, secondPair + 1, "alpha2", 8.0);
    SetNamedFloat(showContext, secondPair + 1, "scale", scale);
    SetNamedFloat(showContext, secondPair + 1, "scale2", scale2);
    if (secondPair == 108) glDisable(GL_DEPTH_TEST);
    DrawModelShadowed(showContext, 1, 106, 106, secondPair, showContext.camera, showContext.camera, 0.0, chooser);
    glEnable(GL_DEPTH_TEST);
    showContext.onlyMesh = -1;
    mt = ModelTransform();
    DisableProfiles(showContext);
    glDisable(GL_CULL_FACE);
}

// The window's picture, rows top first.
std::vector<std::uint8_t> ReadWindow()
{
    std::vector<std::uint8_t> rgba(std::size_t(kW) * kH * 4);
    ReadShowFrame(rgba.data());
    return rgba;
}

void Preview(const std::string& name, const std::vector<std::uint8_t>& rgba)
{
    const char* dir = std::getenv("QUILLABY_PREVIEW_DIR");
    if (!dir) return;
    std::vector<std::uint8_t> rgb(std::size_t(kW) * kH * 3);
    for (std::size_t i = 0; i < std::size_t(kW) * kH; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = rgba[i * 4 + c];
    WritePng(std::string(dir) + "/" + name + ".png", rgb, kW, kH);
}

TEST(HangPrograms, EveryProgramCompilesWithTheGardensParameters)
{
    ASSERT_TRUE(ShowWindowReady());
    LoadOrnament();
    for (int s : {102, 103, 104, 105, 108, 109}) EXPECT_NE(showContext.programTable.programs[s], 0u) << s;
    const char* vertexNames[] = {"ModelViewProj", "ModelViewObject", "ModelViewLightProj", "CameraPos", "LightPos"};
    for (int s : {102, 104, 108})
        for (const char* name : vertexNames)
            EXPECT_GE(LookUpUniform(showContext.programTable.programs[s], name).location, 0) << s << " " << name;
    const struct {
        int slot;
        std::vector<const char*> names;
    } fragments[] = {
        {103, {"decal", "light", "texture", "texture2"}},
        {105, {"decal", "light", "texture", "texture2", "alpha", "alpha2"}},
        {109, {"decal", "light", "texture", "texture2", "alpha", "alpha2", "scale", "scale2"}},
    };
    for (const auto& f : fragments)
        for (const char* name : f.names)
            EXPECT_GE(LookUpUniform(showContext.programTable.programs[f.slot], name).location, 0)
                << f.slot << " " << name;
}

TEST(HangPrograms, GlassBendsTheFrameBehindItAndTheBandTakesTheCopysColour)
{
    ASSERT_TRUE(ShowWindowReady());
    LoadOrnament();
    // The camera of the wide shot after the cut, looking at the first copy's bulb from 5 units.
    const Vec3 eye(0.0f, 4.0f, 26.8f), target(0.0f, 4.0f, 21.8f);

    BindShowFrame();
    DrawBackdrop();
    const std::vector<std::uint8_t> backdrop = ReadWindow();
    DrawOrnament(eye, target, 0.0, 104, Vec3(50 * 1.3f, 50 * 0.35f, 50 * 0.3f), 3.0, 1.0);
    const std::vector<std::uint8_t> plain = ReadWindow();
    Preview("hang_plain", plain);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The bulb's middle sits at model z -27.3, world y 32 - 27.3 = 4.7, a little above the eye
    // line: rows 200..330 (top first), columns 370..430 lie inside it.
    auto bulbPixels = [](auto&& count) {
        for (int y = 200; y < 330; y += 3)
            for (int x = 370; x < 430; x += 3) count((std::size_t(y) * kW + x) * 4);
    };
    int changed = 0;
    bulbPixels([&](std::size_t i) {
        int diff = 0;
        for (int c = 0; c < 3; ++c) diff += std::abs(int(plain[i + c]) - int(backdrop[i + c]));
        changed += diff > 30;
    });
    EXPECT_GT(changed, 200) << "the glass must bend the picture behind it";

    // Over a plain light backdrop the clear glass stays light: it shows the frame, not black.
    DrawBackdrop(false);
    DrawOrnament(eye, target, 0.0, 104, Vec3(50 * 1.3f, 50 * 0.35f, 50 * 0.3f), 3.0, 1.0);
    const std::vector<std::uint8_t> light = ReadWindow();
    Preview("hang_light", light);
    double brightness = 0;
    int samples = 0;
    bulbPixels([&](std::size_t i) {
        brightness += (light[i] + light[i + 1] + light[i + 2]) / (3.0 * 255.0);
        ++samples;
    });
    EXPECT_GT(brightness / samples, 0.4);

    // A red copy colour makes the band red: somewhere on the ornament red clearly leads.
    int red = 0;
    for (std::size_t i = 0; i < plain.size(); i += 4)
        red += plain[i] > plain[i + 1] + 60 && plain[i] > plain[i + 2] + 60;
    EXPECT_GT(red, 200);

    // The patterned look at full strength is clearly different from the plain look.
    DrawBackdrop();
    DrawOrnament(eye, target, 0.0, 108, Vec3(60, 60, 60), 40.0, 0.0);
    const std::vector<std::uint8_t> xray = ReadWindow();
    Preview("hang_xray", xray);
    DrawBackdrop();
    DrawOrnament(eye, target, 0.0, 108, Vec3(60, 60, 60), 40.0, 1.0);
    const std::vector<std::uint8_t> plain3 = ReadWindow();
    Preview("hang_plain3", plain3);
    long difference = 0;
    for (std::size_t i = 0; i < xray.size(); i += 4) difference += std::abs(int(xray[i + 2]) - int(plain3[i + 2]));
    EXPECT_GT(difference, 255L * 500);
}

// The glass layer sends only the faces that can reach a pixel, which holds only while the three
// programs place vertices as the chooser computes them. Seen near, far, across the edge of the
// frame and close up, with the plain and the patterned band, the ornament drawn
// with the chosen faces must give the same frame as with all of them, and the chooser must have
// left out a real share (the backs alone are about half).
TEST(HangPrograms, AnOrnamentDrawnWithTheChosenFacesGivesTheSameFrame)
{
    ASSERT_TRUE(ShowWindowReady());
    LoadOrnament();
    BindShowFrame();
    const struct {
        const char* what;
        Vec3 eye, target;
        double swing;
        int secondPair;
    } views[] = {
        {"near, plain band", Vec3(0.0f, 4.0f, 26.8f), Vec3(0.0f, 4.0f, 21.8f), 0.0, 104},
        {"near, patterned band", Vec3(0.0f, 4.0f, 26.8f), Vec3(0.0f, 4.0f, 21.8f), 0.02, 108},
        {"far down the row", Vec3(0.0f, 4.0f, 45.0f), Vec3(0.0f, 4.0f, 21.8f), -0.03, 104},
        {"across the left edge", Vec3(0.0f, 4.5f, 25.8f), Vec3(0.73f, 4.5f, 25.12f), 0.01, 104},
        {"close up, filling the frame", Vec3(0.0f, 4.7f, 22.9f), Vec3(0.0f, 4.7f, 12.0f), 0.0, 108},
    };
    long kept = 0, asked = 0;
    for (const auto& v : views) {
        DrawBackdrop();
        DrawOrnament(v.eye, v.target, v.swing, v.secondPair, Vec3(50 * 1.3f, 50 * 0.35f, 50 * 0.3f), 3.0, 0.5);
        const std::vector<std::uint8_t> all = ReadWindow();
        long faces[2] = {0, 0};
        glEnable(GL_CULL_FACE);  // the chooser reads the cull state the ornament is drawn under
        glCullFace(GL_BACK);
        glViewport(0, 0, kW, kH);
        const FaceChooser fragmentFaces = FragmentFaceChooser();
        glDisable(GL_CULL_FACE);
        const FaceChooser counting = [&](const MeshDrawInfo& info, std::vector<FaceRange>& ranges) {
            const bool chosen = fragmentFaces(info, ranges);
            faces[1] += info.faceCount;
            for (const FaceRange& r : ranges) faces[0] += r.count;
            return chosen;
        };
        DrawBackdrop();
        DrawOrnament(v.eye, v.target, v.swing, v.secondPair, Vec3(50 * 1.3f, 50 * 0.35f, 50 * 0.3f), 3.0, 0.5,
                     &counting);
        const std::vector<std::uint8_t> chosen = ReadWindow();
        Preview(std::string("hang_chosen_") + std::to_string(&v - views), chosen);
        EXPECT_TRUE(all == chosen) << v.what;
        EXPECT_LT(faces[0], faces[1]) << v.what;
        kept += faces[0];
        asked += faces[1];
    }
    EXPECT_LT(kept, asked * 6 / 10);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The glass layer skips the draw of an ornament part that the view test calls wholly outside the
// view. Swept round two of the garden's cameras in every direction, a part called outside must
// pass no sample when it is drawn all the same (culling and depth test off, so any triangle in
// the view would count); and the test must call parts outside often enough to matter.
TEST(HangPrograms, AnOrnamentPartCalledOutsideTheViewPassesNoSample)
{
    ASSERT_TRUE(ShowWindowReady());
    LoadOrnament();
    BindShowFrame();
    glViewport(0, 0, kW, kH);
    GLuint query = 0;
    glGenQueries(1, &query);
    int calledOutside = 0, seen = 0;
    const Vec3 eyes[] = {Vec3(0.0f, -1.6f, 34.0f), Vec3(9.0f, 4.0f, 26.8f)};
    for (const Vec3& eye : eyes)
        for (int yaw = 0; yaw < 360; yaw += 12)
            for (int pitch : {-50, -25, 0, 25, 50}) {
                const double a = yaw * M_PI / 180.0, b = pitch * M_PI / 180.0;
                const Vec3 target(static_cast<float>(eye.x + std::sin(a) * std::cos(b)),
                                  static_cast<float>(eye.y + std::sin(b)),
                                  static_cast<float>(eye.z - std::cos(a) * std::cos(b)));
                showContext.fovOffset = 20.0;
                showContext.camera = CameraRecord{eye, target, Vec3(0, 1, 0)};
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                gluPerspective(75.0 + showContext.fovOffset, 1.0, 0.01, 176.0);
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_CULL_FACE);
                ModelTransform& mt = showContext.modelTransform;
                mt = ModelTransform();
                mt.applyAxes = true;
                mt.translate = Vec3(0, 32, 21.8f);
                Vec3 x(static_cast<float>(std::cos(0.4)), static_cast<float>(std::sin(0.4)), 0), y(0, 0, -1), z;
                Orthogonalise(&x, &y, &z);
                mt.axisX = x;
                mt.axisY = y;
                mt.axisZ = z;
                for (int j : {0, 1}) {
                    const bool outside = MeshOutsideView(showContext, 1, j);
                    showContext.onlyMesh = j;
                    glBeginQuery(GL_SAMPLES_PASSED, query);
                    DrawModelShadowed(showContext, 1, 106, 106, j == 0 ? 102 : 104, showContext.camera,
                                      showContext.camera, 0.0);
                    glEndQuery(GL_SAMPLES_PASSED);
                    GLuint samples = 0;
                    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
                    if (outside) {
                        ++calledOutside;
                        EXPECT_EQ(samples, 0u) << "mesh " << j << " yaw " << yaw << " pitch " << pitch;
                    }
                    seen += samples > 0;
                }
                showContext.onlyMesh = -1;
                mt = ModelTransform();
                DisableProfiles(showContext);
            }
    glDeleteQueries(1, &query);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(calledOutside, 300);
    EXPECT_GT(seen, 20);
}

}  // namespace
