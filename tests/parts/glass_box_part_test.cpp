// The glass box part in the real show window and render target, with the generated data: a dark
// first frame, the speed profile on the shared frame time, the hand-over to the tentacle part, the
// shard glows, and the echo count it reports.
#include "parts/glass_box_part.h"
#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/glass_box_timing.h"
#include "platform/window.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"
#include "support/gl_fixture.h"
#include "support/show_window.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

class GlassBoxShow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::filesystem::current_path(QUILLABY_BINARY_DIR);  // the generated data folder
        ready = std::filesystem::exists("meshes/box2.3ds") && OpenShowWindow("glass box test");
        if (!ready) return;
        showContext.screenMode = 2;
        CreateRenderTarget(renderTarget);
        LoadFilmTexture(showContext);
        part = CreateGlassBoxPart();
        part->Load(showContext);
    }

    void SetUp() override
    {
        ASSERT_TRUE(ready) << "needs a GL window and the generated data";
        ClearHandOverFlags();
        handOverFlags.glassActive = 1;
        MakeWindowContextCurrent();
    }
    void TearDown() override { ClearHandOverFlags(); }

    // Draws one frame with the part's clock at t beforehand; returns the frame time after the
    // part's scaling.
    static double DrawAt(double t, double frameTime)
    {
        part->accumTime = part->localTime = t;
        partsDrawnBits = 0;
        part->Draw(frameTime, renderTarget, showContext, frameInput);
        return frameTime;
    }

    static bool ready;
    static GlassBoxPart* part;
};
bool GlassBoxShow::ready = false;
GlassBoxPart* GlassBoxShow::part = nullptr;

int LitPixels(const std::vector<std::uint8_t>& rgba)
{
    int lit = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 0;
    return lit;
}

TEST_F(GlassBoxShow, FirstFrameIsDarkThenTheSkyAndTunnelAppear)
{
    // At t = 0: no box, shard or point, the sky at brightness 0, no grain: a black picture and a
    // black scene capture.
    frameInput.aux = 1234.0;
    DrawAt(0.0, 0.0);
    EXPECT_TRUE(partsDrawnBits & kGlassBoxBit);
    EXPECT_EQ(frameInput.aux, 0.0);
    std::vector<std::uint8_t> rgba(800 * 600 * 4);
    ReadShowFrame(rgba.data());
    EXPECT_EQ(LitPixels(rgba), 0);
    int w = 0, h = 0;
    EXPECT_EQ(LitPixels(testgl::ReadTexture(SlotTexture(showContext, 300), &w, &h)), 0);
    EXPECT_EQ(w, 1024);

    // Three seconds in, the sky and the first boxes show.
    for (int i = 0; i < 5; ++i) DrawAt(3.0 + 0.04 * i, 0.04);
    ReadShowFrame(rgba.data());
    EXPECT_GT(LitPixels(rgba), 800 * 600 / 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlassBoxShow, ScalesTheSharedFrameTimeAndHandsOverAfter67_7)
{
    struct Step {
        double before, frameTime;  // part time at the start of the frame, frame time given
        bool drawn, prepare, active;
    };
    const Step steps[] = {
        {64.45, 0.04, true, false, false},  // not past 64.5 yet
        {64.51, 0.04, true, true, false},   // the tentacle part warms up
        {67.7, 0.04, true, true, false},    // 67.7 itself is not past it
        {67.71, 0.04, false, false, true},  // this frame hands over and draws nothing
        {67.71, 0.04, false, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.before);
        const double after = DrawAt(s.before, s.frameTime);
        EXPECT_EQ((partsDrawnBits & kGlassBoxBit) != 0, s.drawn);
        EXPECT_EQ(handOverFlags.tentaclePrepare != 0, s.prepare);
        EXPECT_EQ(handOverFlags.tentacleActive != 0, s.active);
        double expected = s.frameTime;
        if (s.drawn) ApplyGlassSpeedProfile(expected, s.before);
        EXPECT_DOUBLE_EQ(after, expected);  // later parts see the scaled time
        EXPECT_DOUBLE_EQ(part->localTime, s.before + (s.drawn ? expected : 0.0));
    }

    // With its gate down the part neither draws nor scales.
    ClearHandOverFlags();
    EXPECT_EQ(DrawAt(20.0, 0.04), 0.04);
    EXPECT_EQ(partsDrawnBits, 0);
}

TEST_F(GlassBoxShow, ShardGlowsOnlyFromTheTubeSection)
{
    DrawAt(20.0, 0.04);
    for (const ShardGlow& glow : part->shardGlows) {
        EXPECT_EQ(glow.value, 0.0);
        EXPECT_EQ(glow.position.x, 0.0f);
    }
    // At 52 the first shards have left the tube (m1 > 0), the last not yet.
    DrawAt(52.0, 0.04);
    EXPECT_GT(part->shardGlows[0].value, 0.1);
    EXPECT_EQ(part->shardGlows[99].value, 0.0);
    EXPECT_GT(part->blobGrid.triangleCount, 1000);
    EXPECT_EQ(GlassBoxEchoCount(), 1);
    DrawAt(67.2, 0.04);
    EXPECT_EQ(GlassBoxEchoCount(), 3);  // the last second's extra copies
}

}  // namespace
