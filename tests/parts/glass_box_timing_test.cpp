// The glass box part's time arithmetic by table: where its clock puts the hand-over in show time,
// the echo copies, brightness, glow iterations, field of view, sky and streak sharpness at the
// moments the scene turns on them.
#include "parts/glass_box_timing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GlassTiming, SpeedProfileBounds)
{
    struct Case {
        double t, factor;
    };
    const Case cases[] = {
        {0.0, 1.14},  // only the base rate
        {17.0, 1.14},
        {20.0, 1.14 * 1.13},         // + 13 % from 17.5 to 18.7
        {25.5, 1.14 * 1.13 * 1.08},  // the bump of 23.5..27.5 at its top
        {44.0, 1.14 * 1.13},
        {47.0, 1.14 * 1.13 * 0.93},         // - 7 % from 45
        {51.5, 1.14 * 1.13 * 0.93 * 0.92},  // the dip of 49.5..53.5 at its bottom
        {62.0, 1.22 * 1.13 * 0.93},         // the base rate has risen to 1.22
    };
    for (const Case& c : cases) {
        double frameTime = 0.04;
        ApplyGlassSpeedProfile(frameTime, c.t);
        EXPECT_NEAR(frameTime / 0.04, c.factor, 1e-9) << "t = " << c.t;
    }
}

TEST(GlassTiming, HandOverLandsOnItsShowTimes)
{
    // Driven from show time 226.69 at 25 frames per second; until 232.3 the blob part, drawn
    // before this one, has scaled the shared frame time by 1.02 x 1.02 x 0.9.
    double showTime = 226.69, t = 0.0;
    double prepareAt = 0.0, activeAt = 0.0, tubeAt = 0.0;
    while (activeAt == 0.0) {
        if (tubeAt == 0.0 && t > kTubeSectionTime) tubeAt = showTime;
        if (prepareAt == 0.0 && t > kTentaclePrepareTime) prepareAt = showTime;
        if (t > kTentacleActiveTime) activeAt = showTime;
        double frameTime = 0.04 * (showTime < 232.3 ? 1.02 * 1.02 * 0.9 : 1.0);
        ApplyGlassSpeedProfile(frameTime, t);
        t += frameTime;
        showTime += 0.04;
    }
    EXPECT_NEAR(tubeAt, 254.33, 0.1);
    EXPECT_NEAR(prepareAt, 279.7, 0.2);
    EXPECT_NEAR(activeAt, 282.2, 0.2);
}

TEST(GlassTiming, EchoCopies)
{
    struct Case {
        double t;
        int count;
        double weight;
        double step;
    };
    const Case cases[] = {
        {0.0, 1, 1.0, 0.035},
        {41.6, 1, 1.0, 0.035},
        {42.5, 6, 1.0 / 6, 0.035},               // still rising
        {41.6 + 0.5 / 0.55, 7, 1.0 / 7, 0.035},  // 7 only at the very top of the swell
        {43.5, 1, 1.0, 0.035},                   // back to one
        {55.0, 1, 1.0, 0.01},                    // copies closer together after 50
        {66.7, 1, 1.0, 0.01},
        {67.0, 2, 0.5 + 0.11 * 0.15, 0.01},  // the last second adds copies
        {67.7, 5, 0.2 + 0.11 * 0.5, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const EchoLayout echo = GlassEchoLayout(c.t);
        EXPECT_EQ(echo.count, c.count);
        EXPECT_NEAR(echo.weight, c.weight, 1e-9);
        EXPECT_DOUBLE_EQ(echo.step, c.step);
        // The copies spread symmetrically about scale 1.
        EXPECT_NEAR(echo.Scale(0) + echo.Scale(echo.count - 1), 2.0, 1e-12);
    }
}

TEST(GlassTiming, BrightnessGlowAndLens)
{
    struct Case {
        double t;
        double brightness;
        int iterations;
        double fov;
    };
    const Case cases[] = {
        {0.0, 0.0, 0, 15.0},  // black, unblurred glow
        {0.2, 0.0, 1, 15.0},         {1.0, 0.0, 3, 15.0},
        {7.0, 1.0, 3, 15.0},         {16.0, 1.0 - 0.5, 3, 35.0},  // the lens balloons from 15 ...
        {17.0 - 1e-9, 0.0, 3, 95.0},                              // ... to 95 (170 degrees in all), in a dip to black
        {17.0, 0.0, 3, 95.0},                                     // the cut keeps 95, then it decays
        {21.0, 1.0, 3, 31.0},        {33.0, 0.0, 3, 105.0},       // the swell to black, widest
        {50.0, 1.0, 3, 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(GlassBrightness(c.t), c.brightness, 1e-6);
        EXPECT_EQ(GlassGlowIterations(c.t), c.iterations);
        EXPECT_NEAR(GlassFovOffset(c.t), c.fov, 1e-6);
    }
}

TEST(GlassTiming, SkyAndStreaks)
{
    EXPECT_EQ(GlassSkyBrightness(0.0), 0.0);
    EXPECT_DOUBLE_EQ(GlassSkyBrightness(2.5), 1.0);
    EXPECT_NEAR(GlassSkyBrightness(45.0), 0.3, 1e-9);                                     // dimmed for the tube
    EXPECT_NEAR(GlassSkyBrightness(67.7), 0.3 * (1 + 6 * 0.34) * (1 + 1.7 * 1.7), 1e-9);  // the flare
    EXPECT_EQ(GlassStreakSharpness(20.0), 4.0);
    EXPECT_EQ(GlassStreakSharpness(33.0), 4.0);
    EXPECT_NEAR(GlassStreakSharpness(38.0), 12.0, 1e-12);
    EXPECT_NEAR(GlassStreakSharpness(67.0), 30.0, 1e-12);
}

}  // namespace
