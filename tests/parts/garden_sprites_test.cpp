// Half-size depth-of-field sprites against the fixed-function point sprites they stand in for:
// with a picture whose alpha passes the test only in the middle half of its square, the same
// points (from below a pixel to past the largest size, at whole and fractional positions, colours
// above 1 that the vertex colour clamp must catch) give the same pixels within rounding.
#include "parts/garden_sprites.h"
#include "gl_fixture.h"
#include "render/draw_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kTexture = 64, kFrame = 640;
constexpr float kAttenuation = 0.0016f;  // size 25 / distance

// A disc of radius 14 texels around (32, 32) whose alpha falls from 1 at the centre to 0 at the
// rim, passing 0.24 about 11 texels out, so only texels 17 to 46 can pass; its colour runs from
// red on the left to green on the right and blue at the top, so a flip or a shift shows.
std::vector<std::uint8_t> TestPicture()
{
    std::vector<std::uint8_t> rgba(kTexture * kTexture * 4, 0);
    for (int y = 0; y < kTexture; ++y)
        for (int x = 0; x < kTexture; ++x) {
            const double r = std::hypot(x + 0.5 - 32.0, y + 0.5 - 32.0);
            std::uint8_t* p = &rgba[4 * (y * kTexture + x)];
            p[0] = static_cast<std::uint8_t>(255 - 4 * x);
            p[1] = static_cast<std::uint8_t>(4 * x);
            p[2] = static_cast<std::uint8_t>(4 * y);
            p[3] = static_cast<std::uint8_t>(std::lround(255.0 * std::max(0.0, 1.0 - r / 14.5)));
        }
    return rgba;
}

struct Sprite {
    double x, y, size;
    float red;  // green and blue follow; above 1 is clamped
};

// Points of every size class: under a pixel, 1 to 2 pixels (never shrunk), just over 2, odd
// 256ths, and beyond the largest size the implementation draws; overlapping ones blend.
std::vector<Sprite> Sprites()
{
    std::vector<Sprite> sprites;
    const double sizes[] = {0.6,  1.0, 1.7, 1.999,  2.0,  2.004, 2.6,   3.3,
                            4.99, 5.7, 9.1, 12.345, 17.3, 33.3,  47.61, 64.7};
    int i = 0;
    for (double size : sizes)
        for (double offset : {0.0, 0.25, 0.5, 0.731}) {
            sprites.push_back({40.0 + 37.0 * (i % 14) + offset, 40.0 + 36.0 * (i / 14) + offset * 0.7, size,
                               0.3f + 0.02f * static_cast<float>(i % 40)});
            ++i;
        }
    for (double size : {127.9, 180.2, 254.5, 400.0}) {
        sprites.push_back({130.0 + 120.0 * (i % 5) + 0.37, 520.0 - 8.0 * (i % 3), size, 1.7f});
        ++i;
    }
    return sprites;
}

// Draws the sprites as the cloud does (alpha test above 0.24, blending, depth test) into a
// cleared frame; halfSize asks for the half-size program.
std::vector<std::uint8_t> Draw(TestFramebuffer& frame, GLuint texture, bool halfSize)
{
    glClearColor(0.1f, 0.05f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kFrame, 0, kFrame, 0.01, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.24f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    EnablePointSprites(kAttenuation);
    const bool bound = halfSize && BeginHalfSizeSprites(kAttenuation);
    EXPECT_EQ(bound, halfSize) << "the half-size program does not build";
    glBegin(GL_POINTS);
    for (const Sprite& s : Sprites()) {
        glColor3f(s.red, 1.2f - 0.5f * s.red, 0.8f);
        glVertex3d(s.x, s.y, -1.0 / (std::sqrt(static_cast<double>(kAttenuation)) * s.size));
    }
    glEnd();
    if (bound) EndHalfSizeSprites();
    DisablePointSprites();
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    return frame.Read();
}

TEST(HalfSizeSprites, DrawTheSamePixelsAsWholeSprites)
{
    GlTestContext gl;
    ASSERT_TRUE(gl.Ok()) << gl.error;
    TestFramebuffer frame(kFrame, kFrame);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::vector<std::uint8_t> picture = TestPicture();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTexture, kTexture, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());

    const std::vector<std::uint8_t> whole = Draw(frame, texture, false);
    const std::vector<std::uint8_t> half = Draw(frame, texture, true);
    int lit = 0, differing = 0, worst = 0;
    for (std::size_t i = 0; i < whole.size(); i += 4) {
        if (whole[i + 2] != 51 || whole[i] != 26) ++lit;  // not the clear colour
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(whole[i + c]) - int(half[i + c])));
        if (d > 0) ++differing;
        worst = std::max(worst, d);
    }
    EXPECT_GT(lit, 10000) << "the sprites were not drawn";
    EXPECT_LE(worst, 1) << differing << " of " << lit << " lit pixels differ";
    EXPECT_LE(differing, lit / 1000);
    glDeleteTextures(1, &texture);
}

}  // namespace
