// The crystal part in the real show window and render target, with the generated pictures: its
// clock from -9, the hand-over to the garden at its time 57, and the clear-only frames after 63.
// Also the spiral paths its Load builds.
#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/crystal_part.h"
#include "platform/window.h"
#include "render/outline_text.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "support/show_window.h"

#include <gtest/gtest.h>
#include <epoxy/gl.h>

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

} // namespace
