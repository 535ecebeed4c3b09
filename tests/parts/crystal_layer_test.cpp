// The crystal scene layer: the number of spiral title lines over time, and balanced matrix and
// attribute stacks, with no GL error, at every stage of the scene.
#include "gl_fixture.h"

#include "core/show_context.h"
#include "parts/crystal_layer.h"
#include "parts/crystal_part.h"
#include "render/outline_text.h"
#include "render/random.h"
#include "render/spline_path.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Edges of the count: the first line at 40, one more each second to four at 43, held through 56,
// then one fewer each half second until none after 57.5.
TEST(SpiralTitle, LinesAppearOnePerSecondAndLeaveEveryHalfSecond)
{
    struct Case { double T; int lines; };
    for (Case c : {Case{-9.0, 0}, Case{39.9, 0}, Case{40.0, 1}, Case{42.5, 3}, Case{43.0, 4}, Case{56.0, 4},
                   Case{56.1, 3}, Case{57.0, 2}, Case{57.5, 1}, Case{57.6, 0}, Case{63.0, 0}}) {
        EXPECT_EQ(SpiralTitleLines(c.T), c.lines) << "T = " << c.T;
    }
}

class CrystalSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.error;
        // The font and the part's helix paths are made once per test, after the context check, so
        // each draw of the layer finds them ready.
        CreateOutlineFont(*context);
        BuildHelixPaths(part.helixPaths);
    }

    GlTestContext gl;
    std::unique_ptr<ShowContext> context = std::make_unique<ShowContext>();
    CrystalPart part;
};

TEST_F(CrystalSceneTest, EveryStageLeavesTheMatrixStacksBalanced)
{
    TestFramebuffer fb(200, 150);
    // Times run from the clock's start at -9 to past 63, and include the times the title lines
    // arrive and leave.
    for (double T : {-9.0, -0.5, 0.0, 3.0, 21.0, 26.0, 33.0, 40.5, 44.0, 50.0, 56.2, 57.8, 63.0}) {
        SCOPED_TRACE(T);
        part.localTime = T;
        context->SetCamera(-0.7, 3.0, 6.0, 0.0, 3.0, 0.0, 0, 1, 0);
        // Depths are read on both sides of the draw: any push left without its pop shows as a
        // deeper stack afterwards.
        GLint before = 0, after = 0, attribBefore = 0, attribAfter = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &before);
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attribBefore);
        DrawCrystalLayer(*context, part);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &after);
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &attribAfter);
        EXPECT_EQ(after, before);
        EXPECT_EQ(attribAfter, attribBefore);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

} // namespace
