// The glass box's shading programs from the build's data folder: each compiles and answers the
// parameters the show sets; the boxes' streak narrows as "alpha2" grows, fades with distance and
// shows the projected previous frame only in front of the light; the metaball tube glows at its rim
// and stands centred where the orbit camera looks.
#include "platform/shading.h"
#include "support/gl_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using testgl::Rgba;

std::string ProgramPath(const char* stem) { return std::string(QUILLABY_BINARY_DIR) + "/cgeffects/" + stem + ".glsl"; }

GLuint Compile(ShaderStage stage, const char* stem) { return CreateStageProgram(stage, ProgramPath(stem).c_str()); }

// Column-major 4 x 4 matrices as GL takes them.
using Matrix = std::array<GLfloat, 16>;
const Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Orthographic view at 150 pixels per unit around the screen centre, depth -50..50.
constexpr int kPixelsPerUnit = 150;
Matrix OrthoView()
{
    Matrix m = kIdentity;
    m[0] = 0.5f * 600.0f / 800.0f;
    m[5] = 0.5f;
    m[10] = -0.02f;
    return m;
}

void SetMatrix(GLuint program, const char* name, const Matrix& m)
{
    SetUniformMatrix(LookUpUniform(program, name), m.data());
}

void SetVec3(GLuint program, const char* name, float x, float y, float z)
{
    SetUniform3(LookUpUniform(program, name), x, y, z);
}

void SetTexture(GLuint program, const char* name, GLuint texture)
{
    const ShaderParameter p = LookUpUniform(program, name);
    SetTextureParameter(p, texture);
    EnableTextureParameter(p);
}

GLuint Flat(Rgba colour)
{
    return testgl::MakeTexture(4, 4, [&](int, int) { return colour; });
}

struct Pair {
    GLuint vertex = 0, fragment = 0;
    void Use() const
    {
        BindStageProgram(vertex);
        BindStageProgram(fragment);
        SetProfileEnabled(ShaderStage::Vertex, true);
        SetProfileEnabled(ShaderStage::Fragment, true);
    }
};

void StopPrograms()
{
    SetProfileEnabled(ShaderStage::Vertex, false);
    SetProfileEnabled(ShaderStage::Fragment, false);
}

float Grey(const Rgba& c) { return (c[0] + c[1] + c[2]) / (3.0f * 255.0f); }

// The box pair with white material, a flat normal map, a black previous frame and a dim grey tint
// (so the streak shows above the base colour without saturating).
class BoxPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testgl::EnsureWindowContext());
        testgl::ResetGlState();
        box.vertex = Compile(ShaderStage::Vertex, "vertex_projection_anisotropic_fog");
        box.fragment = Compile(ShaderStage::Fragment, "fragment_projection_anisotropic_simple");
        ASSERT_NE(box.vertex, 0u);
        ASSERT_NE(box.fragment, 0u);
        white = Flat({255, 255, 255, 255});
        black = Flat({0, 0, 0, 255});
        flatNormal = Flat({128, 128, 255, 255});
        box.Use();
        SetMatrix(box.vertex, "ModelViewProj", OrthoView());
        SetMatrix(box.vertex, "ModelViewObject", kIdentity);
        SetMatrix(box.vertex, "ModelViewLightProj", kIdentity);
        SetVec3(box.vertex, "CameraPos", 0, 0, 5);
        SetVec3(box.vertex, "LightPos", 0, 0, 5);
        SetTexture(box.fragment, "texture2", white);
        SetTexture(box.fragment, "texture", flatNormal);
        SetTexture(box.fragment, "decal", black);
        SetTexture(box.fragment, "light", black);
        SetUniform1(LookUpUniform(box.fragment, "alpha2"), 4.0f);
    }
    void TearDown() override
    {
        StopPrograms();
        GLuint textures[3] = {white, black, flatNormal};
        glDeleteTextures(3, textures);
    }

    // A 4 x 4 panel facing +z with its tangent (the streak direction) along x.
    void DrawPanel(float z = 0.0f)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(0.1f, 0.1f, 0.1f);
        glBegin(GL_QUADS);
        const float corners[4][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
        for (const auto& c : corners) {
            glNormal3f(0, 0, 1);
            glMultiTexCoord3f(GL_TEXTURE1, 1, 0, 0);
            glMultiTexCoord2f(GL_TEXTURE0, (c[0] + 2) / 4, (c[1] + 2) / 4);
            glVertex3f(c[0], c[1], z);
        }
        glEnd();
        glFinish();
    }

    Pair box;
    GLuint white = 0, black = 0, flatNormal = 0;
};

TEST(GlassPrograms, CompileAndAnswerTheShowsParameters)
{
    ASSERT_TRUE(testgl::EnsureWindowContext());
    struct Program {
        const char* stem;
        ShaderStage stage;
        std::vector<const char*> names;
    };
    const std::vector<const char*> vertexNames = {"ModelViewProj", "ModelViewObject", "ModelViewLightProj", "CameraPos",
                                                  "LightPos"};
    const std::vector<const char*> modelTextures = {"decal", "light", "texture", "texture2"};
    const Program programs[] = {
        {"vertex_projection_anisotropic_fog", ShaderStage::Vertex, vertexNames},
        {"fragment_projection_anisotropic_simple",
         ShaderStage::Fragment,
         {"decal", "light", "texture", "texture2", "alpha2"}},
        {"vertex_projection_anisotropic_fog2", ShaderStage::Vertex, vertexNames},
        {"fragment_projection_anisotropic_glass", ShaderStage::Fragment, modelTextures},
        // The tube has no texture coordinates and casts no projection: no light matrix, no
        // material pictures.
        {"vertex_projection_anisotropic_blob",
         ShaderStage::Vertex,
         {"ModelViewProj", "ModelViewObject", "CameraPos", "LightPos"}},
        {"fragment_projection_anisotropic_blob", ShaderStage::Fragment, {"decal", "light"}},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.stem);
        const GLuint program = Compile(p.stage, p.stem);
        ASSERT_NE(program, 0u);
        for (const char* name : p.names) EXPECT_GE(LookUpUniform(program, name).location, 0) << name;
    }
}

TEST_F(BoxPrograms, StreakNarrowsAsAlpha2Grows)
{
    // Brightness across the panel (the streak runs along x, so it falls off across x from the
    // centre, where the half vector is perpendicular to the tangent).
    auto falloff = [&](float alpha2) {
        SetUniform1(LookUpUniform(box.fragment, "alpha2"), alpha2);
        DrawPanel();
        const float centre = Grey(testgl::ReadPixel(400, 300));
        const float side = Grey(testgl::ReadPixel(400 + 130, 300));  // x = 0.87 units
        return side / centre;
    };
    const float wide = falloff(4.0f), narrow = falloff(30.0f);
    EXPECT_GT(Grey(testgl::ReadPixel(400, 300)), 0.3f);
    EXPECT_LT(narrow, wide - 0.1f);
}

TEST_F(BoxPrograms, FogDarkensWithDistanceToTheEye)
{
    DrawPanel();
    const float near = Grey(testgl::ReadPixel(400, 300));
    SetVec3(box.vertex, "CameraPos", 0, 0, 85);  // the far end of the tunnel
    DrawPanel();
    const float far = Grey(testgl::ReadPixel(400, 300));
    EXPECT_GT(near, 0.3f);
    EXPECT_LT(far, 0.1f * near);
}

TEST_F(BoxPrograms, PreviousFrameShowsOnlyInFrontOfTheLight)
{
    // A red previous frame; the light's projection puts every point at the middle of it, in front
    // of the light (w = 1) or behind it (w = -1).
    const GLuint red = Flat({255, 0, 0, 255});
    SetTexture(box.fragment, "decal", red);
    SetTexture(box.fragment, "light", red);
    Matrix toMiddle = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1.0f};
    SetMatrix(box.vertex, "ModelViewLightProj", toMiddle);
    DrawPanel();
    const Rgba front = testgl::ReadPixel(400, 300);
    toMiddle = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.5f, -0.5f, -0.5f, -1.0f};
    SetMatrix(box.vertex, "ModelViewLightProj", toMiddle);
    DrawPanel();
    const Rgba behind = testgl::ReadPixel(400, 300);
    EXPECT_GT(front[0], behind[0] + 40);
    EXPECT_NEAR(front[1], behind[1], 2);
    glDeleteTextures(1, &red);
}

TEST(GlassPrograms, TubeGlowsAtItsRimAndEndsAtTheOrbitCentre)
{
    ASSERT_TRUE(testgl::EnsureWindowContext());
    testgl::ResetGlState();
    Pair tube;
    tube.vertex = Compile(ShaderStage::Vertex, "vertex_projection_anisotropic_blob");
    tube.fragment = Compile(ShaderStage::Fragment, "fragment_projection_anisotropic_blob");
    ASSERT_NE(tube.vertex, 0u);
    ASSERT_NE(tube.fragment, 0u);
    const GLuint black = Flat({0, 0, 0, 255});
    tube.Use();
    SetMatrix(tube.vertex, "ModelViewProj", OrthoView());
    // The frame the scene gives the tube: 6.6 down, model z up the world's -y, model y along z.
    const Matrix frame = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, -6.6f, 0, 1};
    SetMatrix(tube.vertex, "ModelViewObject", frame);
    SetVec3(tube.vertex, "CameraPos", 0, 0, 20);
    SetVec3(tube.vertex, "LightPos", 0, -25, 0);
    SetTexture(tube.fragment, "decal", black);
    SetTexture(tube.fragment, "light", black);

    // A sphere of radius 1.5 about the tube's top end (model z -4.5: the lattice's first slice),
    // drawn as the tube is: normal, then position.
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0.9f, 0.5f, 0.3f);
    glBegin(GL_TRIANGLES);
    const int rings = 24, slices = 48;
    auto point = [](int i, int j) {
        const float theta = 3.14159265f * float(i) / rings, phi = 2 * 3.14159265f * float(j) / slices;
        return std::array<float, 3>{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < slices; ++j) {
            const std::array<float, 3> quad[4] = {point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1)};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                glNormal3f(quad[k][0], quad[k][1], quad[k][2]);
                glVertex3f(1.5f * quad[k][0], 1.5f * quad[k][1], 1.5f * quad[k][2] - 4.5f);
            }
        }
    glEnd();
    glFinish();
    StopPrograms();

    // Centred on the screen (radius 225 px): brighter near the rim than half-way in, nothing
    // beyond it; the tube's top end stands at the orbit centre, not 2.1 below it.
    const int radius = 3 * kPixelsPerUnit / 2;
    const float halfWay = Grey(testgl::ReadPixel(400 + radius / 2, 300));
    const float rim = Grey(testgl::ReadPixel(400 + radius * 95 / 100, 300));
    EXPECT_GT(halfWay, 0.05f);
    EXPECT_GT(rim, halfWay + 0.1f);
    EXPECT_EQ(Grey(testgl::ReadPixel(400 + radius + 15, 300)), 0.0f);
    EXPECT_GT(Grey(testgl::ReadPixel(400, 300 + radius / 2)), 0.02f);
    EXPECT_GT(Grey(testgl::ReadPixel(400, 300 - radius / 2)), 0.02f);
    glDeleteTextures(1, &black);
}

}  // namespace
