// The crystal part in the real show window and render target, with the generated pictures: its
// clock from -9, the hand-over to the garden at its time 57, and the clear-only frames after 63.
// Also the spiral paths its Load builds, and the unrolling pictures against every quad drawn.
#include "gl_fixture.h"

#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/crystal_part.h"
#include "platform/window.h"
#include "render/ease.h"
#include "render/outline_text.h"
#include "render/random.h"
#include "render/scene_math.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "support/show_window.h"

#include <gtest/gtest.h>
#include <epoxy/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

TEST(CrystalHelixPaths, FiveDescendingSpiralsWidenDownwardAndOutward)
{
    // The paths are closed loops (the default form): after the spiral's foot the keys run back up
    // to its top.
    SplinePath paths[5];
    BuildHelixPaths(paths);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(paths[i].keyCount, 120);
        const Vec3& top = paths[i].positions.front();
        EXPECT_NEAR(top.y, 14.0f, 0.01f);
        EXPECT_NEAR(std::hypot(top.x, top.z), 0.0f, 0.01f);
        const Vec3 foot = *std::min_element(paths[i].positions.begin(), paths[i].positions.end(),
                                            [](const Vec3& a, const Vec3& b) { return a.y < b.y; });
        EXPECT_LT(foot.y, -1.5f);   // key 79 at -1.8; the loop back dips a little below it
        EXPECT_NEAR(std::hypot(foot.x, foot.z), 0.0125 * 79 * (i + 4) * 0.7, 0.4);   // wider for higher i
    }
}

TEST(CrystalPartShow, ClockFromMinusNineHandOverAt57ClearOnlyAfter63)
{
    std::filesystem::current_path(QUILLABY_BINARY_DIR);   // the generated data folder
    ASSERT_TRUE(std::filesystem::exists("textures/cr1.jpg")) << "generate the data first";
    ASSERT_TRUE(OpenShowWindow("crystal test"));
    showContext.screenMode = 2;
    CreateOutlineFont(showContext);
    CreateRenderTarget(renderTarget);
    LoadFilmTexture(showContext);
    ClearHandOverFlags();
    CrystalPart& part = *CreateCrystalPart();
    part.Load(showContext);
    EXPECT_DOUBLE_EQ(part.clockSum, -9.0);

    struct Step { double frameTime; double localTime; bool drawn; bool hanging; };
    const Step steps[] = {
        {0.5, -8.5, true, false},     // first frame: the opening, far beyond 180 degrees
        {65.5, 57.0, true, true},     // hand-over at 57: the garden starts
        {6.25, 63.25, true, true},    // still drawing: 63 is not passed at the start of this frame
        {0.04, 63.25, false, true},   // finished: only clears the window
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.localTime);
        partsDrawnBits = 0;
        frameInput.aux = 1234.0;
        double frameTime = s.frameTime;
        part.Draw(frameTime, renderTarget, showContext, frameInput);
        EXPECT_NEAR(part.LocalTime(), s.localTime, 1e-9);
        EXPECT_EQ(frameTime, s.frameTime);   // the crystal part does not scale the frame time
        EXPECT_EQ((partsDrawnBits & kCrystalBit) != 0, s.drawn);
        EXPECT_NEAR(frameInput.aux, s.drawn ? s.localTime : 1234.0, 1e-9);
        EXPECT_EQ(handOverFlags.hangingActive != 0, s.hanging);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The finished part leaves a cleared, black frame.
    std::vector<std::uint8_t> rgba(800 * 600 * 4);
    ReadShowFrame(rgba.data());
    int lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 0;
    EXPECT_EQ(lit, 0);
    ClearHandOverFlags();
}


// The picture as forty strips of 99 quads each, every quad drawn, as the strips are laid out.
void PeelPictureQuadByQuad(double peel)
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    DiscardRandom(3);
    for (int i = 0; i < 40; ++i) {
        const double r = 0.025 * i;
        DiscardRandom(3);
        const double B = peel * (4.0 * Random01() + 0.5);
        const double v = EaseCurve(Clamp(9.0 * peel - 0.4 * r), 1.0) * (1.0 - B);
        RandomVector();
        const double z = 0.25 * i - 5.0;
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j < 100; ++j) {
            const double A = 0.01 * j;
            double qx = 10.0 * A, qy = 0.0;
            if (A >= B) {
                const double theta = kPi - 16.0 * (A - B);
                const double rho = v * (1.0 - (A - B));
                qx = 10.0 * B + rho * std::sin(theta);
                qy = rho * std::cos(theta) + v;
            }
            glColor4f(1, 1, 1, 0.9f);
            glTexCoord2d(r, 1.0 - A);
            glVertex3d(qx - 5.0, qy, z);
            glTexCoord2d(r + 0.025, 1.0 - A);
            glVertex3d(qx - 5.0, qy, z + 0.25);
        }
        glEnd();
    }
}

// Unrolling (small peel), half flat, fully flat and rolled up (peel <= 0): the picture drawn with
// its flat part as one quad covers the same pixels in the same colours, within a level where a
// texture coordinate rounds differently, and takes the same random draws.
TEST(CrystalPictures, FlatPartAsOneQuadDrawsWhatEveryQuadDraws)
{
    GlTestContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.error;
    TestFramebuffer frame(200, 150);
    // A texture with detail in every texel and alpha varying across it.
    std::vector<std::uint8_t> texels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* t = &texels[(y * 64 + x) * 4];
            t[0] = static_cast<std::uint8_t>(x * 37 + y * 11);
            t[1] = static_cast<std::uint8_t>(y * 53 + x * 7);
            t[2] = static_cast<std::uint8_t>((x ^ y) * 4);
            t[3] = static_cast<std::uint8_t>(128 + x + y);
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

    const auto draw = [&](void (*picture)(double), double peel, int* nextDraw) {
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(75.0, 4.0 / 3.0, 0.01, 50.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 11.4, 0, 0, 0, 0, -1, 0, 0);   // straight down, as the part looks at them
        glTranslated(0.3, 0.0, -0.7);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        SeedRandom(40000);
        picture(peel);
        *nextDraw = NextRandom();
        return frame.Read();
    };
    int unused = 0;
    const std::vector<std::uint8_t> blank = draw([](double) {}, 0.0, &unused);
    for (double peel : {-0.2, 0.0, 0.05, 0.3, 0.7, 1.3, 2.5}) {
        SCOPED_TRACE(peel);
        int nextJoined = 0, nextEach = 0;
        const std::vector<std::uint8_t> joined = draw(PeelPicture, peel, &nextJoined);
        const std::vector<std::uint8_t> each = draw(PeelPictureQuadByQuad, peel, &nextEach);
        EXPECT_EQ(nextJoined, nextEach);
        int covered = 0, apart = 0;
        for (size_t i = 0; i < each.size(); i += 4) {
            covered += each[i] != blank[i] || each[i + 1] != blank[i + 1] || each[i + 2] != blank[i + 2];
            for (int c = 0; c < 3; ++c) apart += std::abs(joined[i + c] - each[i + c]) > 1;
        }
        EXPECT_EQ(apart, 0);
        if (peel <= 0.0) {
            EXPECT_EQ(covered, 0);
        } else if (peel >= 0.3) {
            EXPECT_GT(covered, 2000);
        }
    }
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
