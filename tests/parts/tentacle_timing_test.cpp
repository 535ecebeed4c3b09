// The closing scene's frame arithmetic, without GL: the clock's head start and slow-downs, the
// two cuts and their place in show time, the zoom-blur copies, the lens and bars, and the main
// layer's timed values; the greeting lines' form.
#include "parts/tentacle_timing.h"
#include "parts/tentacle_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Runs the part from its take-over at show time 282.2 at a fixed frame rate, as the frame driver
// would with the clock exactly on the music, and records when things happen (show seconds).
struct ShowRun {
    std::vector<double> cuts;
    double lateAt = -1.0;
    double tAtEnd = 0.0;
    std::vector<int> copiesAfterCut;  // zoom-blur copies on the frames of each cut
};

ShowRun RunToTheEnd(double fps)
{
    ShowRun run;
    TentacleClock clock;
    ShotClock shots;
    const double dt = 1.0 / fps;
    for (double s = 282.2; s < 347.0; s += dt) {
        const double delta = TentacleFrameDelta(dt, clock.localTime);
        clock.Advance(delta);
        if (shots.Advance(delta)) {
            run.cuts.push_back(s);
            run.copiesAfterCut.push_back(ZoomBlurCopies(shots.shot, shots.shotTime));
        }
        if (run.lateAt < 0 && TentacleLate(clock.localTime)) run.lateAt = s;
    }
    run.tAtEnd = clock.localTime;
    return run;
}

}  // namespace

TEST(TentacleTiming, FirstActiveFrameStepsFourTimesItsDelta)
{
    TentacleClock clock;
    const double delta = TentacleFrameDelta(0.04, 0.0);
    clock.Advance(delta);
    EXPECT_DOUBLE_EQ(clock.localTime, 4.0 * 0.04 * 0.95);
    EXPECT_EQ(clock.activeFrames, 0);
    clock.Advance(delta);  // later frames step once
    EXPECT_DOUBLE_EQ(clock.localTime, 5.0 * 0.04 * 0.95);
}

TEST(TentacleTiming, SpeedProfileSlowsTwice)
{
    struct Case {
        double previousT, factor;
    };
    const Case cases[] = {
        {0.0, 0.95},
        {25.0, 0.95},                // the first slow-down starts
        {26.0, 0.95 * (1 - 0.065)},  // half way
        {30.0, 0.95 * 0.87},
        {39.0, 0.95 * 0.87 * (1 - 0.04995)},  // half way through the second
        {50.0, 0.95 * 0.87 * 0.9001},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TentacleFrameDelta(1.0, c.previousT), c.factor, 1e-12) << "T " << c.previousT;
}

TEST(TentacleTiming, CutsLandOnTheMusicAndTheShowEndsNearT55)
{
    for (double fps : {25.0, 60.0}) {
        const ShowRun run = RunToTheEnd(fps);
        ASSERT_EQ(run.cuts.size(), 2u) << fps;
        EXPECT_NEAR(run.cuts[0], 289.6, 0.2) << fps;
        EXPECT_NEAR(run.cuts[1], 296.9, 0.2) << fps;
        EXPECT_GE(run.copiesAfterCut[0], 4);  // shot 1 starts with the zoom blur (5 copies at m = 0)
        EXPECT_EQ(run.copiesAfterCut[1], 1);  // shot 2 never blurs
        EXPECT_NEAR(run.lateAt, 344.0, 0.2) << fps;
        EXPECT_NEAR(run.tAtEnd, 55.2, 0.1) << fps;
    }
}

TEST(TentacleTiming, ShotClockStopsCuttingAfterTheSecondCut)
{
    ShotClock shots;
    int cuts = 0;
    for (int frame = 0; frame < 2000; ++frame) cuts += shots.Advance(0.04) ? 1 : 0;
    EXPECT_EQ(cuts, 2);
    EXPECT_EQ(shots.shot, 2);
    EXPECT_NEAR(shots.shotTime, 2000 * 0.04 - 14.0, 1e-9);  // keeps growing
}

TEST(TentacleTiming, ZoomBlurCopies)
{
    struct Case {
        int shot;
        double m;
        int copies;
    };
    const Case cases[] = {
        {0, 0.0, 5}, {1, 0.0, 5}, {1, 0.4, 4}, {1, 1.0, 3},  {1, 1.5, 2},
        {1, 2.0, 1}, {1, 6.9, 1}, {2, 0.0, 1}, {2, 30.0, 1},  // shot 2: exactly one copy, at full brightness (1/n = 1)
    };
    for (const Case& c : cases) EXPECT_EQ(ZoomBlurCopies(c.shot, c.m), c.copies) << "shot " << c.shot << " m " << c.m;
    EXPECT_DOUBLE_EQ(ZoomCopyScale(0, 1), 1.3);
    EXPECT_DOUBLE_EQ(ZoomCopyScale(0, 5), 1.3 * 0.98);
    EXPECT_DOUBLE_EQ(ZoomCopyScale(4, 5), 1.3 * 1.02);
}

TEST(TentacleTiming, LensBarsGlowsAndFlags)
{
    EXPECT_DOUBLE_EQ(WideLensOffset(0.0), 0.0);
    EXPECT_DOUBLE_EQ(WideLensOffset(1.0), 25.0);
    EXPECT_DOUBLE_EQ(WideLensOffset(2.5), 25.0);
    EXPECT_DOUBLE_EQ(WideLensOffset(5.0), 0.0);
    EXPECT_DOUBLE_EQ(ViewRise(0.0), -0.3);
    EXPECT_NEAR(ViewRise(10.0 / 3.0), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(CinemaBarOffset(10.0), 1.6);
    EXPECT_DOUBLE_EQ(CinemaBarOffset(17.5), 1.1);
    EXPECT_LT(CinemaBarOffset(30.0), 0.61);
    EXPECT_DOUBLE_EQ(MainGlowLevel(0.0), 2.0);
    EXPECT_DOUBLE_EQ(MainGlowLevel(10.0), 1.0);
    EXPECT_NEAR(CircularGlowLevel(0.0), 0.95 * 0.73, 1e-12);
    EXPECT_DOUBLE_EQ(CircularGlowBlue(1.0), 0.83);
    EXPECT_DOUBLE_EQ(TentacleGlowFeedback(0.0), 0.6);
    EXPECT_DOUBLE_EQ(TentacleGlowFeedback(40.0), 0.64);
    EXPECT_FALSE(TentacleLayerDrawn(2.0));
    EXPECT_TRUE(TentacleLayerDrawn(2.01));
    EXPECT_FALSE(TentacleLate(53.0));
    EXPECT_TRUE(TentacleLate(53.01));
    EXPECT_FALSE(WarmUpGlowPass(1.0));
    EXPECT_TRUE(WarmUpGlowPass(1.01));
    EXPECT_FALSE(WarmUpScenePass(2.0));
    EXPECT_TRUE(WarmUpScenePass(2.01));
}

TEST(TentacleTiming, MainLayerValues)
{
    // The cube dissolves between T = 34 and 35; the greetings go at 33.
    EXPECT_DOUBLE_EQ(CubeDrawFraction(34.0), 1.0);
    EXPECT_DOUBLE_EQ(CubeDrawFraction(34.25), 0.75);
    EXPECT_DOUBLE_EQ(CubeDrawFraction(35.0), 0.0);
    EXPECT_TRUE(GreetingsShown(32.99));
    EXPECT_FALSE(GreetingsShown(33.0));
    // Greeting starts: line 0 fastest; shot 2 restarts them on the straight run.
    EXPECT_DOUBLE_EQ(GreetingStart(0, 0, 5.0), 8.0);
    EXPECT_DOUBLE_EQ(GreetingStart(1, 1, 5.0), 13.0);
    EXPECT_DOUBLE_EQ(GreetingStart(2, 0, 5.0), 18.0);
    EXPECT_DOUBLE_EQ(GreetingStart(0, 2, 24.0), 2.4 * 15.5 - 24.0);
    EXPECT_DOUBLE_EQ(GreetingStart(2, 2, 14.0), -14.0);
    EXPECT_DOUBLE_EQ(GreetingSpacing(1), 1.5);
    EXPECT_DOUBLE_EQ(GreetingSpacing(2), 1.8);
    // Panels: later panels peel and fade later; from T = 26 every strip rolls back down.
    EXPECT_DOUBLE_EQ(PanelPeel(0, 0, 2.0, 3.0), 0.0);
    EXPECT_DOUBLE_EQ(PanelPeel(0, 1, 5.0, 12.0), (3.5 - 1.8) * 0.5);
    EXPECT_DOUBLE_EQ(PanelPeel(5, 2, 3.0, 20.0), (2.1 - 0.1 - 0.8) * 0.6);
    EXPECT_DOUBLE_EQ(PanelPeel(3, 2, 30.0, 36.0), 3.0 - 1.15);
    EXPECT_DOUBLE_EQ(PanelBrightness(0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(PanelBrightness(0, 5.0), 0.0);
    EXPECT_GT(PanelBrightness(5, 5.0), 0.5);
    EXPECT_DOUBLE_EQ(PanelAlpha(0.0), 1.0);
    EXPECT_DOUBLE_EQ(PanelAlpha(3.0), 0.8);
    // The sky fades 22..32 and goes negative after.
    EXPECT_DOUBLE_EQ(SkyShade(22.0), 1.0);
    EXPECT_DOUBLE_EQ(SkyShade(32.0), 0.0);
    EXPECT_LT(SkyShade(40.0), 0.0);
    // Credits: nothing before T = 33 (the bottom row, g = -1, comes first); set 0 full and set 1
    // absent at 39.9; set 1 with 41 / 47.
    EXPECT_DOUBLE_EQ(CreditLetterShare(0, -1, 32.99, 0.0, 1.0, 0.0, 1.0), 0.0);
    EXPECT_GT(CreditLetterShare(0, -1, 33.5, 0.0, 1.0, 0.0, 1.0), 0.5);
    EXPECT_DOUBLE_EQ(CreditLetterShare(0, 1, 34.99, 0.0, 1.0, 0.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(CreditLetterShare(0, 1, 39.9, 1.0, 0.0, 0.0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(CreditLetterShare(1, 1, 39.9, 0.0, 1.0, 0.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(CreditLetterShare(1, 0, 41.5, 0.0, 0.0, 0.0, 0.0), 0.4);
    EXPECT_DOUBLE_EQ(CreditLetterShare(1, 0, 50.0, 0.0, 0.0, 0.0, 0.0), 0.0);  // gone again
    // Vines: grow from 23 + g to 2, withdraw from 45 + g.
    EXPECT_DOUBLE_EQ(VineProgress(0, 23.0), 0.0);
    EXPECT_DOUBLE_EQ(VineProgress(1, 23.5), 0.0);
    EXPECT_NEAR(VineProgress(0, 23.0 + 1.0 / 0.26), 2.0, 1e-12);
    EXPECT_NEAR(VineProgress(0, 50.0), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(StripTint(43.0), 0.0);
    EXPECT_NEAR(StripTint(48.0), 1.0, 1e-12);
}

TEST(TentacleTexts, GreetingLinesKeepTheirSpacing)
{
    // Names per line and the separator width between them; one trailing space; no "%" (the lines
    // are formatted before drawing) and nothing the outline font leaves empty (codes above 122).
    struct Form {
        int names;
        int gap;
    };
    const Form forms[3] = {{4, 3}, {5, 2}, {4, 2}};
    for (int line = 0; line < 3; ++line) {
        const std::string text = kGreetingLines[line];
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.back(), ' ');
        EXPECT_NE(text[text.size() - 2], ' ');
        int names = 0;
        std::size_t i = 0;
        while (i < text.size() - 1) {
            std::size_t end = text.find(std::string(forms[line].gap, ' '), i);
            if (end == std::string::npos) end = text.size() - 1;
            const std::string name = text.substr(i, end - i);
            EXPECT_FALSE(name.empty()) << line;
            EXPECT_EQ(name.find("  "), std::string::npos) << "line " << line << ": " << name;
            EXPECT_NE(name.front(), ' ') << "line " << line << ": separator wider than " << forms[line].gap;
            ++names;
            i = end + forms[line].gap;
        }
        EXPECT_EQ(names, forms[line].names) << line;
        for (char c : text) {
            EXPECT_NE(c, '%');
            EXPECT_TRUE(c >= 32 && c <= 122) << int(c);
        }
    }
    EXPECT_EQ(std::string(kCreditWords[1][1]), std::string(16, ' '));
}
