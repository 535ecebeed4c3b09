// The window layer and the view set-up on a real GL context (offscreen driver, Mesa llvmpipe):
// the show frame, ResizeView (also at height 0) and the fade's darkening of a finished frame.
#include "show/frame_driver.h"
#include "platform/window.h"
#include "shell/show_window.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class GlWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The && chain stops at the first step that fails, leaving ready_ false. Every test then
        // fails in SetUp instead of drawing into a missing context.
        ready_ = StartVideo() && CreatePlatformWindow("test", 800, 600, false) && CreateWindowContext() &&
                 MakeWindowContextCurrent() && CreateShowFrame(kShowFrameWidth, kShowFrameHeight);
    }
    static void TearDownTestSuite()
    {
        DestroyWindowContext();
        DestroyPlatformWindow();
    }
    void SetUp() override
    {
        ASSERT_TRUE(ready_) << "no GL window on this machine";
        // The show frame is bound before each test, so drawing and clearing reach what Frame()
        // reads.
        BindShowFrame();
    }

    // This reads the whole show frame as RGBA. The next test expects row 0 to be the top of the
    // frame.
    static std::vector<std::uint8_t> Frame()
    {
        std::vector<std::uint8_t> rgba(std::size_t(kShowFrameWidth) * kShowFrameHeight * 4);
        ReadShowFrame(rgba.data());
        return rgba;
    }
    static const std::uint8_t* Pixel(const std::vector<std::uint8_t>& rgba, int x, int y)
    {
        return rgba.data() + (std::size_t(y) * kShowFrameWidth + x) * 4;
    }

    static bool ready_;
};

bool GlWindow::ready_ = false;

TEST_F(GlWindow, ResizeViewSetsViewportAndProjectionAndSurvivesHeightZero)
{
    const struct {
        int width, height;
        int viewportHeight;
        double aspect;
    } cases[] = {{800, 600, 600, 800.0 / 600.0}, {640, 0, 1, 640.0}, {1, 1, 1, 1.0}};
    for (const auto& c : cases) {
        ResizeView(c.width, c.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.viewportHeight);
        GLfloat p[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        // f is the cotangent of half of a 45-degree field of view, about 2.414. At 800 x 600, p[0]
        // is therefore 2.414 / 1.333, about 1.811.
        const double f = 1.0 / std::tan(45.0 * 3.14159265358979323846 / 360.0);
        EXPECT_NEAR(p[5], f, 1e-5);
        EXPECT_NEAR(p[0], f / c.aspect, 1e-6 * f);
        EXPECT_NEAR(p[10], -(100.0 + 0.1) / (100.0 - 0.1), 1e-5);  // near 0.1, far 100
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }
    // This leaves the view at the suite's usual 800 x 600.
    ResizeView(800, 600);
}

TEST_F(GlWindow, FrameIsReadTopRowFirstAndSurvivesPresenting)
{
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // Scissor coordinates count from the bottom, so rows 590 to 599 are the top ten. In Frame()
    // they must appear as row 0.
    glScissor(0, 590, 800, 10);  // the top ten rows
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    PresentShowFrame();  // must neither clip nor lose the scissor state
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glDisable(GL_SCISSOR_TEST);

    const auto rgba = Frame();
    EXPECT_EQ(Pixel(rgba, 10, 0)[0], 255);
    EXPECT_EQ(Pixel(rgba, 10, 0)[2], 0);
    EXPECT_EQ(Pixel(rgba, 10, 599)[0], 0);
    EXPECT_EQ(Pixel(rgba, 10, 599)[2], 255);
}

TEST_F(GlWindow, DarkenFrameMultipliesTheWholeFrameByOneMinusF)
{
    const struct {
        double darkness;
        int expected;
    } cases[] = {{0.0, 200}, {0.5, 100}, {1.0, 0}};
    for (const auto& c : cases) {
        ResizeView(800, 600);
        // Depth testing is switched on beforehand so the test can check that DarkenFrame leaves it
        // on.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glClearColor(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DarkenFrame(c.darkness);
        const auto rgba = Frame();
        for (const auto& [x, y] : {std::pair{0, 0}, {799, 0}, {400, 300}, {0, 599}, {799, 599}})
            EXPECT_NEAR(Pixel(rgba, x, y)[1], c.expected, 1) << c.darkness << " at " << x << "," << y;
        // The state is restored.
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    }
}

}  // namespace
