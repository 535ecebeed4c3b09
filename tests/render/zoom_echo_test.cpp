// The one-pass zoom echo against the copies it stands for, drawn one by one with fixed-function
// blending into an 8-bit RGBA frame over a noisy capture.
#include "render/zoom_echo.h"

#include <epoxy/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <vector>

#include "render/colour_only_frame.h"
#include "render/draw_helpers.h"
#include "support/gl_fixture.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

struct EchoCase {
    int count;
    double red, green, blue;
    bool firstReplaces;
    double step;  // scale difference between neighbouring copies
    bool withoutAlpha = false;  // drawn into a frame without alpha, as the window is
};

void PrintTo(const EchoCase& c, std::ostream* os)
{
    *os << c.count << " copies of (" << c.red << ", " << c.green << ", " << c.blue << ")"
        << (c.firstReplaces ? ", first replaces" : ", all add") << ", step " << c.step
        << (c.withoutAlpha ? ", frame without alpha" : "");
}

ZoomEcho MakeEcho(const EchoCase& c)
{
    ZoomEcho echo;
    echo.count = c.count;
    echo.red = c.red, echo.green = c.green, echo.blue = c.blue;
    echo.firstReplaces = c.firstReplaces;
    for (int i = 0; i < c.count; ++i) echo.scale[i] = 1.3 * (1.0 + (i - (c.count - 1) / 2.0) * c.step);
    return echo;
}

// The composite's view of its screen quads, over a frame that already holds a colour.
void StartComposite(const EchoCase& c)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0, 1.0, 0.01, 50.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(1.675, 0.03833, 0, 0, 0.03833, 0, 0, 1, 0);
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    if (c.firstReplaces) glDisable(GL_BLEND);
}

class ZoomEchoTest : public ::testing::TestWithParam<EchoCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testgl::EnsureWindowContext());
        testgl::ResetGlState();
        screenQuadMode = 2;
    }
};

TEST_P(ZoomEchoTest, OnePassAddsUpAsTheCopiesDo)
{
    const EchoCase c = GetParam();
    const ZoomEcho echo = MakeEcho(c);
    testgl::ShowSizedFrame frame(false);
    std::optional<ColourOnlyFrame> colourOnly;
    if (c.withoutAlpha) {
        colourOnly.emplace();
        ASSERT_TRUE(colourOnly->Usable());
    }
    const GLuint capture = testgl::NoiseTexture(1024, 12345u);  // a scene capture of noise

    StartComposite(c);
    if (c.firstReplaces) glDisable(GL_BLEND);
    for (int i = 0; i < c.count; ++i) {
        glColor3d(c.red, c.green, c.blue);
        glPushMatrix();
        DrawScreenQuad(800, 0.0, echo.scale[i], echo.scale[i]);
        glPopMatrix();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    }
    const std::vector<std::uint8_t> copies = testgl::ReadPixels(kWidth, kHeight);

    StartComposite(c);
    DrawZoomEcho(echo, 800);
    const std::vector<std::uint8_t> onePass = testgl::ReadPixels(kWidth, kHeight);

    // Left as the copies leave it.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0, destination = 0, program = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_EQ(program, 0);

    // A tap whose coordinate falls on the other side of a texel boundary than its copy's
    // interpolated one may differ by a level or two; anything else (rounding, blending, coverage,
    // the first copy's replacement, alpha) must be the same.
    int differing = 0, largest = 0;
    for (size_t i = 0; i < copies.size(); ++i) {
        const int d = std::abs(int(onePass[i]) - int(copies[i]));
        if (i % 4 == 3) {
            ASSERT_EQ(d, 0) << "alpha at pixel " << i / 4;
        }
        if (d) ++differing;
        if (d > largest) largest = d;
    }
    EXPECT_LE(largest, 2);
    EXPECT_LE(differing, int(copies.size() / 100));
    if (c.count == 1) {
        EXPECT_EQ(differing, 0);
    }
    glDeleteTextures(1, &capture);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, ZoomEchoTest,
    ::testing::Values(EchoCase{1, 0.7, 0.7, 0.7, true, 0.01},            // one copy: drawn as before
                      EchoCase{5, 0.2, 0.2, 0.2, true, 0.01},            // opening, first copy replaces
                      EchoCase{9, 1.0 / 9, 1.0 / 9, 1.0 / 9, true, 0.01},
                      EchoCase{12, 0.85 / 12, 0.85 / 12, 0.85 / 12, false, 0.01},  // garden, all add
                      EchoCase{7, 0.3, 0.3, 0.2, false, 0.035},          // glass box, tinted, wide steps
                      EchoCase{4, 0.5, 0.5, 0.5, false, 0.01},           // sums that saturate
                      EchoCase{9, 1.0 / 9, 1.0 / 9, 1.0 / 9, true, 0.01, true},  // the same into the window
                      EchoCase{7, 0.3, 0.3, 0.2, false, 0.035, true},
                      EchoCase{4, 0.5, 0.5, 0.5, false, 0.01, true}));

}  // namespace
