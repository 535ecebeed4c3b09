// The loading screen: its brightness curve, its clock (0.3 of each progress step), the card as
// it appears in the window at the fade's stages, and the grain's fresh jitter on every call.
#include "gl_fixture.h"

#include "core/frame_input.h"
#include "core/show_context.h"
#include "parts/loading_part.h"
#include "render/random.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "writers/png_writer.h"

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

TEST(LoadingBrightness, FadesInHoldsSaturatedAndFadesOut)
{
    struct Case { double t, brightness; };
    const Case cases[] = {{0.0, 0.0}, {0.5, 0.51}, {1.0 / 0.6, 1.7}, {2.2, 1.7}, {2.7, 1.02},
                          {3.45, 0.0}, {5.0, 0.0}};
    for (const Case& c : cases) EXPECT_NEAR(LoadingBrightness(c.t), c.brightness, 1e-9) << "t = " << c.t;
    EXPECT_NEAR(LoadingBrightness(0.98), 1.0, 0.001);  // full brightness just before t = 1
}

class LoadingPartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.Ok()) << gl.error;
        // The loaders read textures/ relative to the working folder: the build's data folder.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(QUILLABY_BINARY_DIR);
        ASSERT_TRUE(std::filesystem::exists("textures/loading.jpg")) << "build the quillaby_data target first";
        part.Load(*context);
        LoadFilmTexture(*context);
    }
    void TearDown() override
    {
        if (!previous.empty()) std::filesystem::current_path(previous);
    }

    // One progress call as the shell makes it (the step already scaled to a frame time).
    void Step(double frameTime)
    {
        // A target never created keeps the current context and frame: the test's framebuffer.
        RenderTarget target;
        part.Draw(frameTime, target, *context, input);
    }
    // Mean and peak of the frame's green channel, 0..255.
    void Measure(double& mean, int& peak) const
    {
        const std::vector<std::uint8_t> pixels = frame.Read();
        double sum = 0.0;
        peak = 0;
        for (std::size_t i = 1; i < pixels.size(); i += 4) {
            sum += pixels[i];
            peak = std::max(peak, int(pixels[i]));
        }
        mean = sum / double(pixels.size() / 4);
    }

    // Writes a frame (RGBA rows bottom first) as a PNG in the test folder, to look at.
    static void SavePng(const std::vector<std::uint8_t>& rgba, const char* name)
    {
        std::vector<std::uint8_t> rgb(800 * 600 * 3);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[(std::size_t(599 - y) * 800 + std::size_t(x)) * 3 + std::size_t(c)] =
                        rgba[(std::size_t(y) * 800 + std::size_t(x)) * 4 + std::size_t(c)];
        WritePng((std::filesystem::path(testing::TempDir()) / name).string(), rgb, 800, 600);
    }

    GlTestContext gl;
    TestFramebuffer frame{800, 600};
    std::unique_ptr<ShowContext> context = std::make_unique<ShowContext>();
    FrameInput input;
    LoadingPart part;
    std::filesystem::path previous;
};

TEST_F(LoadingPartTest, ClockAdvancesByAThirdOfTheStepAndTheCardFollowsTheFade)
{
    EXPECT_EQ(part.LocalTime(), 0.0);
    Step(0.0728);  // one picture load
    EXPECT_NEAR(part.LocalTime(), 0.02184, 1e-12);
    EXPECT_EQ(context->frameInput, &input);

    double dimMean, fullMean, goneMean;
    int dimPeak, fullPeak, gonePeak;
    Step((0.3 - part.LocalTime()) / 0.3);  // t = 0.3: brightness 0.31
    Measure(dimMean, dimPeak);
    Step((1.5 - part.LocalTime()) / 0.3);  // t = 1.5: brightness 1.53, the title near white
    Measure(fullMean, fullPeak);
    std::vector<std::uint8_t> full = frame.Read();
    SavePng(full, "loading_screen.png");
    Step((4.0 - part.LocalTime()) / 0.3);  // t = 4: black, the grain's alpha is 0 too
    Measure(goneMean, gonePeak);

    EXPECT_GT(fullMean, 2.0 * dimMean);
    EXPECT_GT(fullPeak, 150);
    EXPECT_LT(dimPeak, 120);
    EXPECT_EQ(gonePeak, 0);
    // The title sits in the middle of the screen, below the centre; the corners stay dark.
    auto green = [&](int x, int y) { return int(full[(std::size_t(y) * 800 + std::size_t(x)) * 4 + 1]); };
    int title = 0;
    for (int y = 600 - 440; y < 600 - 400; ++y)
        for (int x = 150; x < 650; ++x) title = std::max(title, green(x, y));
    EXPECT_GT(title, 150);
    EXPECT_LT(green(5, 5) + green(794, 594), 60);
}

// A load that comes too soon for a frame of its own moves the screen on without drawing; the
// clock and the random sequence the scenes go on with must be those of a drawn frame.
TEST_F(LoadingPartTest, AdvanceMovesClockAndRandomSequenceAsADrawWithoutDrawing)
{
    SeedRandom(7);
    Step(0.0728);
    Step(0.1456);
    const double drawnTime = part.LocalTime();
    const int drawnNext = NextRandom();

    LoadingPart skipped;
    SeedRandom(7);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<std::uint8_t> before = frame.Read();
    skipped.Advance(0.0728);
    skipped.Advance(0.1456);
    EXPECT_DOUBLE_EQ(skipped.LocalTime(), drawnTime);
    EXPECT_EQ(NextRandom(), drawnNext);
    EXPECT_EQ(frame.Read(), before) << "nothing drawn";
}

TEST_F(LoadingPartTest, GrainJumpsOnEveryCallAndTakesThreeRandomNumbers)
{
    // The projection the loading screen's draw leaves for its grain.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0, 1.0, 0.01, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 0);
    SeedRandom(7);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawLoadingGrain(1.0, *context);
    const std::vector<std::uint8_t> first = frame.Read();
    const int after = NextRandom();
    SeedRandom(7);
    NextRandom(); NextRandom(); NextRandom();
    EXPECT_EQ(NextRandom(), after) << "exactly three draws per grain";

    SeedRandom(7);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawLoadingGrain(1.0, *context);
    EXPECT_EQ(frame.Read(), first) << "the same numbers give the same grain";
    glClear(GL_COLOR_BUFFER_BIT);
    DrawLoadingGrain(1.0, *context);
    EXPECT_NE(frame.Read(), first) << "the next call moves the grain";
    EXPECT_GT(frame.CountLit(40), 500) << "specks of the film texture are visible";
    glClear(GL_COLOR_BUFFER_BIT);
    DrawLoadingGrain(0.0, *context);
    EXPECT_EQ(frame.CountLit(0), 0);
}

} // namespace
