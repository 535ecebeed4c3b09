// The blob part in the real show window and render target, with the generated data: its warm-up
// frames, its gentle start, the frame time it leaves to later parts, the hand-over to the glass box
// and its last frame; what its scene shows before the dust and panels come in; the house complete
// at T 35 and gone just after.
#include "parts/blob_part.h"
#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/blob_layer.h"
#include "platform/window.h"
#include "render/outline_text.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"
#include "support/show_window.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

BlobPart& LoadedBlobPart()
{
    static BlobPart* part = [] {
        std::filesystem::current_path(QUILLABY_BINARY_DIR);  // the generated data folder
        if (!std::filesystem::exists("meshes/cronus.3ds") || !OpenShowWindow("blob test"))
            return static_cast<BlobPart*>(nullptr);
        showContext.screenMode = 2;
        CreateOutlineFont(showContext);
        CreateRenderTarget(renderTarget);
        LoadFilmTexture(showContext);
        BlobPart* p = CreateBlobPart();
        p->Load(showContext);
        return p;
    }();
    if (!part) ADD_FAILURE() << "no show window or no generated data";
    return *part;
}

// The part at time T (its frame of time 0 keeps it there), with the zoom state of a run.
void HoldAt(BlobPart& part, double T, double zoomPhase, int captures)
{
    part.clockSum = part.localTime = T;
    part.zoomPhase = zoomPhase;
    part.captures = captures;
    part.activeFrames = 100;
    double still = 0.0;
    part.Draw(still, renderTarget, showContext, frameInput);
}

// The scene capture of the last frame (the lower-left 800 x 600 of slot 200), RGB rows bottom first.
std::vector<std::uint8_t> SceneCapture()
{
    glBindTexture(GL_TEXTURE_2D, SlotTexture(showContext, kBlobCaptureSlot));
    std::vector<std::uint8_t> all(1024 * 1024 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, all.data());
    std::vector<std::uint8_t> frame;
    for (int y = 0; y < 600; ++y)
        frame.insert(frame.end(), all.begin() + y * 1024 * 3, all.begin() + (y * 1024 + 800) * 3);
    return frame;
}

template <class Test>
int CountPixels(const std::vector<std::uint8_t>& rgb, int x0, int y0, int x1, int y1, Test test)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &rgb[(std::size_t(y) * 800 + std::size_t(x)) * 3];
            n += test(p[0], p[1], p[2]) ? 1 : 0;
        }
    return n;
}

TEST(BlobPart, WarmUpGentleStartSharedFrameTimeHandOverAndEnd)
{
    BlobPart& part = LoadedBlobPart();
    part.Load(showContext);
    ClearHandOverFlags();

    // Warm-up: the bit is set, the clock stands, the frame time passes unchanged.
    handOverFlags.blobPrepare = 1;
    for (int i = 0; i < 30; ++i) {
        partsDrawnBits = 0;
        double frameTime = 0.04;
        part.Draw(frameTime, renderTarget, showContext, frameInput);
        EXPECT_EQ(partsDrawnBits & kBlobBit, kBlobBit);
        EXPECT_EQ(frameTime, 0.04);
    }
    EXPECT_NEAR(part.prepareTime, 1.2, 1e-9);
    EXPECT_EQ(part.LocalTime(), 0.0);

    // Active: the first two frames move 0.64 and 0.85 of the part's own step.
    handOverFlags.blobPrepare = 0;
    handOverFlags.blobActive = 1;
    const double own = 0.04 * 0.9 * 1.35;
    double frameTime = 0.04;
    partsDrawnBits = 0;
    part.Draw(frameTime, renderTarget, showContext, frameInput);
    EXPECT_NEAR(part.LocalTime(), own * 0.64, 1e-12);
    EXPECT_EQ(partsDrawnBits & kBlobBit, 0) << "active frames do not set the bit";
    EXPECT_DOUBLE_EQ(frameInput.aux, part.LocalTime());
    const double first = part.LocalTime();
    part.Draw(frameTime, renderTarget, showContext, frameInput);
    EXPECT_NEAR(part.LocalTime() - first, 0.04 * 0.9 * (1 + 0.35 * (1 - first * 0.3333)) * 0.85, 1e-12);

    // Near the end: later parts get the frame time with only the speed profile on it, and from
    // T 35.5 the glass box runs.
    part.clockSum = part.localTime = 35.45;
    part.captures = 2;
    int glassFrames = 0;
    while (part.LocalTime() <= 38.6) {
        frameTime = 0.04;
        const double before = part.LocalTime();
        part.Draw(frameTime, renderTarget, showContext, frameInput);
        EXPECT_NEAR(frameTime, 0.04 * 1.02 * 1.02 * 0.9, 1e-15);
        EXPECT_EQ(handOverFlags.glassActive != 0, part.LocalTime() >= 35.5) << part.LocalTime();
        glassFrames += handOverFlags.glassActive;
        ASSERT_GT(part.LocalTime(), before);
    }
    EXPECT_GT(glassFrames, 50);
    // After 38.6 the part returns at once: nothing moves, the frame time is left alone.
    frameInput.aux = -1.0;
    frameTime = 0.04;
    const double last = part.LocalTime();
    part.Draw(frameTime, renderTarget, showContext, frameInput);
    EXPECT_EQ(part.LocalTime(), last);
    EXPECT_EQ(frameTime, 0.04);
    EXPECT_EQ(frameInput.aux, -1.0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ClearHandOverFlags();
}

TEST(BlobPart, OnlyHouseAndPictureUntilTheDustComesIn)
{
    BlobPart& part = LoadedBlobPart();
    ClearHandOverFlags();
    handOverFlags.blobActive = 1;
    // A plain blue picture, so it is told apart from everything else.
    CreateBlankTexture(showContext, kBlobPictureSlot, 1024, 1024);
    const std::vector<std::uint8_t> blue(1024 * 1024 * 3, 0);
    std::vector<std::uint8_t> picture = blue;
    for (std::size_t i = 2; i < picture.size(); i += 3) picture[i] = 255;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1024, 1024, GL_RGB, GL_UNSIGNED_BYTE, picture.data());

    // Far back in the first cycle, unrolled (T <= 0.5): the house hangs in the lower right; the
    // upper left holds nothing but the picture's corner and black.
    auto strays = [](const std::vector<std::uint8_t>& rgb) {
        return CountPixels(rgb, 0, 300, 400, 600,
                           [](int r, int g, int b) { return r + g + b > 24 && !(b > 150 && r + g < 40); });
    };
    HoldAt(part, 0.5, 3.2, -1);
    const std::vector<std::uint8_t> early = SceneCapture();
    EXPECT_EQ(strays(early), 0);
    EXPECT_GT(CountPixels(early, 400, 0, 800, 300, [](int r, int g, int b) { return r + g + b > 60; }), 2000)
        << "the house";
    EXPECT_GT(CountPixels(early, 300, 200, 500, 400, [](int r, int g, int b) { return b > 150 && r + g < 40; }), 2000)
        << "the picture";
    // Just after 0.64 the dust is there.
    HoldAt(part, 0.66, 3.2, -1);
    EXPECT_GT(strays(SceneCapture()), 50);
    ClearHandOverFlags();
}

// The garden's last pass leaves depth writes off in the render target's context; the statues and
// the house must still hide what lies behind them, as when the scene is the first to draw.
TEST(BlobPart, DrawsTheSameWhenThePartBeforeLeftDepthWritesOff)
{
    BlobPart& part = LoadedBlobPart();
    ClearHandOverFlags();
    handOverFlags.blobActive = 1;
    HoldAt(part, 30.0, 3.2, 3);  // statues risen in front of the house
    const std::vector<std::uint8_t> expected = SceneCapture();
    MakeTargetCurrent(renderTarget);
    glDepthMask(GL_FALSE);
    HoldAt(part, 30.0, 3.2, 3);
    const std::vector<std::uint8_t> drawn = SceneCapture();
    int differing = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
    ClearHandOverFlags();
}

TEST(BlobPart, HouseCompleteAtThirtyFiveAndGoneJustAfter)
{
    BlobPart& part = LoadedBlobPart();
    ClearHandOverFlags();
    handOverFlags.blobActive = 1;
    auto litWindows = [] {
        return CountPixels(SceneCapture(), 0, 0, 800, 600, [](int r, int, int b) { return r > 180 && b < r * 3 / 4; });
    };
    // Seen from the zoom axis, where the panel pictures (opaque white by now) hide least of it.
    HoldAt(part, 35.0, 3.2, -1);
    EXPECT_GT(litWindows(), 300);
    HoldAt(part, 35.001, 3.2, -1);
    EXPECT_EQ(litWindows(), 0);
    ClearHandOverFlags();
}

}  // namespace
