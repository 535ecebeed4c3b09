// The title along a path: one random draw per character, and a glyph drawn for each character the
// font has (a "%" is a glyph, never a format).
#include "gl_fixture.h"

#include "core/show_context.h"
#include "parts/crystal_title.h"
#include "render/outline_text.h"
#include "render/random.h"
#include "render/spline_path.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>
#include <memory>

namespace {

class CrystalTitleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.error;
        CreateOutlineFont(*context);
        for (int j = 0; j < 80; ++j)   // a descending spiral like the scene's
            path.AddKey(Vec3(0.05f * j * std::sin(0.65f * j), 14.0f - 0.2f * j, 0.05f * j * std::cos(0.65f * j)));
        path.ResampleByArcLength(120, 2);
    }

    // Lit pixels of the title drawn over the spiral, seen from below (the glyphs lie flat).
    int DrawnPixels(double start, const char* text)
    {
        TestFramebuffer fb(160, 160);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(70.0, 1.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0.1, -12.0, 0.1, 0.0, 6.0, 0.0, 0, 0, 1);
        double T = 45.0, size = 1.1, spacing = 1.2;
        TitleOnPath(*context, T, size, start, spacing, path, text);
        glFinish();
        return fb.CountLit(8);
    }

    GlTestContext gl;
    std::unique_ptr<ShowContext> context = std::make_unique<ShowContext>();
    SplinePath path;
};

TEST_F(CrystalTitleTest, OneDrawPerCharacterAndAGlyphForEachDrawableOne)
{
    struct Case { const char* text; int draws; bool drawn; };
    for (Case c : {Case{"", 0, false}, Case{"~~", 2, false}, Case{"Quillaby", 8, true}, Case{"100%", 4, true}}) {
        SCOPED_TRACE(c.text);
        SeedRandom(7);
        const int pixels = DrawnPixels(10.0, c.text);
        const int next = NextRandom();
        SeedRandom(7);
        for (int i = 0; i < c.draws; ++i) NextRandom();
        EXPECT_EQ(NextRandom(), next);
        EXPECT_EQ(pixels > 20, c.drawn) << pixels;
    }
}

} // namespace
