// The tentacle shading pair as the closing scene loads it (the real program files and models of
// the build's data folder): it compiles and links in both program slots, lights the tentacle in
// its tint, and its picture does not change whatever the "decal" and "light" slots hold (a depth
// texture in compare mode and a slot never loaded).
#include "core/show_context.h"
#include "mesh/model_renderer.h"
#include "render/cg_program_table.h"
#include "render/texture_slots.h"
#include "support/gl_fixture.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

constexpr int kSize = 128;

std::vector<std::uint8_t> DrawTentacle(int model, int program)
{
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0, 1.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    showContext.SetCamera(0, 8, 0, 0, 0, 0, 0, 0, 1);  // from the side of the Z-up arm
    glColor3f(0.4f, 0.8f, 1.0f);
    DrawModelShadowed(showContext, model, 405, 1000, program, showContext.camera, showContext.camera, 0.0);
    glFinish();
    return testgl::ReadPixels(kSize, kSize);
}

TEST(TentaclePrograms, ShadeTheTentacleWithoutDecalOrLight)
{
    std::filesystem::current_path(QUILLABY_BINARY_DIR);  // the generated data folder
    ASSERT_TRUE(std::filesystem::exists("meshes/tentacle.3ds")) << "generate the data first";
    ASSERT_TRUE(testgl::EnsureWindowContext());
    testgl::ResetGlState(kSize, kSize);
    const ModelTransform savedTransform = showContext.modelTransform;
    showContext.modelTransform = ModelTransform();

    // Loaded twice, as the scene does: the cube's pair and the tentacle's pair.
    const char* vertex = "cgeffects/vertex_projection_anisotropic_tentacle.cpp";
    const char* fragment = "cgeffects/fragment_projection_anisotropic_tentacle.cpp";
    LoadShadowedModel(showContext, vertex, fragment, "meshes/thecube.3ds", 400, 405, 32, 402);
    LoadShadowedModel(showContext, vertex, fragment, "meshes/tentacle.3ds", 401, 405, 32, 408);
    for (int slot : {402, 403, 408, 409}) EXPECT_NE(showContext.programTable.programs[slot], 0u) << slot;

    const std::vector<std::uint8_t> plain = DrawTentacle(401, 408);
    // Lit in its tint: many pixels drawn, blue above red on average (tint 0.4, 0.8, 1).
    long lit = 0, red = 0, blue = 0;
    for (std::size_t i = 0; i < plain.size(); i += 4)
        if (plain[i] + plain[i + 1] + plain[i + 2] > 30) {
            ++lit;
            red += plain[i];
            blue += plain[i + 2];
        }
    EXPECT_GT(lit, kSize * kSize / 40);
    EXPECT_GT(blue, red);

    // Bright pictures in the decal and light slots change nothing.
    const GLuint depth = SlotTexture(showContext, 405);
    const GLuint bright = testgl::MakeTexture(4, 4, [](int, int) { return testgl::Rgba{255, 40, 0, 255}; });
    showContext.textureSlots.names[405] = bright;
    showContext.textureSlots.names[1000] = bright;
    const std::vector<std::uint8_t> withPictures = DrawTentacle(401, 408);
    EXPECT_EQ(plain, withPictures);
    showContext.textureSlots.names[405] = depth;
    showContext.textureSlots.names[1000] = 0;
    glDeleteTextures(1, &bright);

    // The cube's pair draws too (the same programs in their second slots).
    const std::vector<std::uint8_t> cube = DrawTentacle(400, 402);
    long cubeLit = 0;
    for (std::size_t i = 0; i < cube.size(); i += 4) cubeLit += cube[i] + cube[i + 1] + cube[i + 2] > 30;
    EXPECT_GT(cubeLit, kSize * kSize / 10);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    showContext.modelTransform = savedTransform;
}

}  // namespace
