// Outline text: glyph list numbering, empty high codes, the advance each list applies, the solid
// extruded shape seen from the front, back and side, and the centring arithmetic.
#include "gl_fixture.h"

#include "core/show_context.h"
#include "render/outline_text.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <memory>
#include <vector>

namespace {

class OutlineTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.error;
        // The tests' folder has no meshes/airone.ttf: this is the fontconfig fallback path.
        CreateOutlineFont(*context);
        base = context->fontListBase;
        metrics = context->glyphMetrics;
    }

    // Orthographic view of [-0.5, 1.5] x [-0.5, 1.5] (em) looking down -z, after `turn` degrees
    // about y; lit white so every face shows.
    void DrawGlyph(unsigned char c, float turn)
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-0.5, 1.5, -0.5, 1.5, -5, 5);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glColor3f(1, 1, 1);
        glTranslatef(0.35f, 0.0f, 0.0f);
        glRotatef(turn, 0, 1, 0);
        CallGlyph(base, c);
        glFinish();
    }

    GlTestContext gl;
    std::unique_ptr<ShowContext> context = std::make_unique<ShowContext>();
    const GlyphMetricsFloat* metrics = nullptr;
    unsigned base = 0;
};

TEST_F(OutlineTextTest, GlyphOfCodeCIsListCPlusOneInAFreshContext)
{
    EXPECT_EQ(base, 1u);
    EXPECT_TRUE(glIsList(66));   // "A"
    TestFramebuffer fb(64, 64);
    DrawGlyph('A', 0.0f);
    const int viaHelper = fb.CountLit();
    EXPECT_GT(viaHelper, 100);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glTranslatef(0.35f, 0.0f, 0.0f);
    glCallList(66);
    EXPECT_EQ(fb.CountLit(), viaHelper);
}

TEST_F(OutlineTextTest, EachListAdvancesByItsCellIncrementAndHighCodesAreEmpty)
{
    TestFramebuffer fb(64, 64);
    struct Case { unsigned char code; bool drawn; };
    for (Case c : {Case{'A', true}, Case{' ', false}, Case{'z', true}, Case{'{', false}, Case{'~', false},
                   Case{200, false}}) {
        SCOPED_TRACE(static_cast<int>(c.code));
        DrawGlyph(c.code, 0.0f);
        EXPECT_EQ(fb.CountLit() > 0, c.drawn);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_NEAR(m[12], 0.35f + metrics[c.code].cellIncX, 1e-5);
        EXPECT_FLOAT_EQ(m[13], 0.0f);
    }
    EXPECT_GT(metrics[' '].cellIncX, 0.2f);   // a space takes room
    EXPECT_GT(metrics['A'].cellIncX, 0.5f);
    EXPECT_LT(metrics['A'].cellIncX, 1.0f);
    for (int c = kGlyphsBuilt; c < kGlyphListCount; ++c) EXPECT_EQ(metrics[c].cellIncX, 0.0f) << c;
    EXPECT_NEAR(metrics['A'].glyphOriginY, metrics['A'].blackBoxY, 0.02);   // "A" sits on the baseline
}

TEST_F(OutlineTextTest, GlyphIsASolidSlabWithHoles)
{
    TestFramebuffer fb(100, 100);   // 50 pixels per em
    DrawGlyph('O', 0.0f);
    const int front = fb.CountLit();
    EXPECT_GT(front, 400);
    // Centre of the "O" (x about 0.35 + 0.43 em, y about 0.36 em) is its counter: empty.
    const int cx = static_cast<int>((0.35 + 0.5 * metrics['O'].cellIncX + 0.5) * 50);
    const int cy = static_cast<int>((0.36 + 0.5) * 50);
    EXPECT_EQ(fb.RedAt(cx, cy), 0);
    EXPECT_GT(fb.RedAt(cx, static_cast<int>((0.03 + 0.5) * 50)), 0);   // bottom of the ring

    DrawGlyph('O', 180.0f);   // from behind, with back faces culled: the back face shows
    EXPECT_NEAR(fb.CountLit(), front, front / 10);

    DrawGlyph('O', 90.0f);   // edge on: the walls show as a band 0.1 em (5 pixels) wide
    const int side = fb.CountLit();
    EXPECT_GT(side, 3 * 35);
    EXPECT_LT(side, 7 * 40);
}

TEST(OutlineTextCentring, ShiftIsMinusHalfTheAdvancePlusThreeHundredthsPerCharacter)
{
    std::vector<GlyphMetricsFloat> m(kGlyphListCount);
    m['a'].cellIncX = 0.5f;
    m['b'].cellIncX = 0.75f;
    m[' '].cellIncX = 0.25f;
    struct Case { const char* text; double advance; double shift; };
    for (Case c : {Case{"", 0.0, 0.0}, Case{"a", 0.5, -0.25 + 0.03}, Case{"ab b", 2.25, -1.125 + 0.12},
                   Case{"a~", 0.5, -0.25 + 0.06}}) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(TextAdvance(m.data(), c.text), c.advance);
        EXPECT_NEAR(CentringShift(m.data(), c.text), c.shift, 1e-12);
    }
}

} // namespace
