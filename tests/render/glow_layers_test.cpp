// Both glow layers in one pass against the two billboards they stand for, drawn with
// fixed-function additive blending into an 8-bit RGBA frame over two noisy glow textures.
#include "render/glow_layers.h"

#include <epoxy/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/show_context.h"
#include "render/draw_helpers.h"
#include "render/texture_slots.h"
#include "support/gl_fixture.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kFirstSlot = 630, kSecondSlot = 631;

struct GlowCase {
    const char* name;
    GlowLayer first, second;
    float background;  // grey the window holds before the layers are added
    bool depthTest;    // the second draw fails the depth test where the first drew
};

void PrintTo(const GlowCase& c, std::ostream* os) { *os << c.name; }

// The composite's view of its billboards, over a frame that already holds a colour.
void StartComposite(const GlowCase& c)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0, 1.0, 0.01, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(1.675, 0.03833, 0, 0, 0.03833, 0, 0, 1, 0);
    glClearColor(c.background, c.background * 0.8f, c.background * 0.6f, 0.4f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    if (c.depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
}

class GlowLayersTest : public ::testing::TestWithParam<GlowCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testgl::EnsureWindowContext());
        testgl::ResetGlState();
        showContext.slotBase = 0;
        glows[0] = testgl::NoiseTexture(128, 12345u);
        glows[1] = testgl::NoiseTexture(128, 777u);
        showContext.textureSlots.names[kFirstSlot] = glows[0];
        showContext.textureSlots.names[kSecondSlot] = glows[1];
    }
    void TearDown() override
    {
        showContext.textureSlots.names[kFirstSlot] = 0;
        showContext.textureSlots.names[kSecondSlot] = 0;
        glDeleteTextures(2, glows);
        glDisable(GL_DEPTH_TEST);
    }

    GLuint glows[2] = {};
};

TEST_P(GlowLayersTest, AddsUpExactlyAsTheTwoBillboards)
{
    const GlowCase c = GetParam();
    testgl::ShowSizedFrame frame(true);

    StartComposite(c);
    for (const GlowLayer& layer : {c.first, c.second}) {
        BindTextureSlot(showContext, layer.slot);
        glColor3d(layer.red, layer.green, layer.blue);
        if (!layer.drawn) continue;
        glPushMatrix();
        DrawBillboard(0.0, 1.3, 1.3);
        glPopMatrix();
    }
    const std::vector<std::uint8_t> billboards = testgl::ReadPixels(kWidth, kHeight);

    StartComposite(c);
    // Something bound on the unit the one pass borrows, to be given back.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glows[0]);
    glActiveTexture(GL_TEXTURE0);
    DrawGlowLayers(showContext, c.first, c.second, 1.3);
    const std::vector<std::uint8_t> onePass = testgl::ReadPixels(kWidth, kHeight);

    // Left as the billboards leave it.
    GLint program = 0, unit = 0, bound = 0, boundOnSecond = 0;
    GLfloat colour[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundOnSecond);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(bound), glows[1]);
    EXPECT_EQ(static_cast<GLuint>(boundOnSecond), glows[0]);
    EXPECT_FLOAT_EQ(colour[0], static_cast<float>(c.second.red));
    EXPECT_FLOAT_EQ(colour[2], static_cast<float>(c.second.blue));

    size_t differing = 0, first = billboards.size();
    for (size_t i = 0; i < billboards.size(); ++i)
        if (onePass[i] != billboards[i]) {
            ++differing;
            if (first == billboards.size()) first = i;
        }
    EXPECT_EQ(differing, 0u) << "first at pixel " << first / 4 << " channel " << first % 4 << ": "
                             << int(onePass[first]) << " against " << int(billboards[first]);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, GlowLayersTest,
    ::testing::Values(
        GlowCase{"grey and tinted", {kFirstSlot, 1.0, 1.0, 1.0}, {kSecondSlot, 0.65, 0.65, 0.75}, 0.0f, false},
        GlowCase{"dim, over a picture", {kFirstSlot, 0.6, 0.6, 0.6}, {kSecondSlot, 0.13, 0.13, 0.13}, 0.3f, false},
        GlowCase{"fading, odd levels", {kFirstSlot, 0.377, 0.377, 0.377}, {kSecondSlot, 0.5, 0.5, 0.0585}, 0.1f,
                 false},
        GlowCase{"sums that saturate", {kFirstSlot, 1.0, 1.0, 1.0}, {kSecondSlot, 1.0, 1.0, 1.0}, 0.6f, false},
        GlowCase{"colours out of range", {kFirstSlot, 1.4, -0.3, 0.5}, {kSecondSlot, -0.1, 2.0, 0.7}, 0.2f, false},
        GlowCase{"second skipped", {kFirstSlot, 0.8, 0.8, 0.8}, {kSecondSlot, 0.5, 0.5, 0.5, false}, 0.2f, false},
        GlowCase{"depth test on", {kFirstSlot, 0.7, 0.7, 0.7}, {kSecondSlot, 0.7, 0.7, 0.7}, 0.2f, true}),
    [](const ::testing::TestParamInfo<GlowCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
