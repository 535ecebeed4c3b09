// The blob scene's frame arithmetic by table: its speed profile and gentle start, the zoom cycle's
// capture rule, the schedule a whole run at 25 frames per second produces (captures, hand-over,
// last frame), the timed fades, and the fractal cloud of the panels.
#include "parts/blob_timing.h"

#include "render/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(BlobClock, SpeedProfileOnTheSharedFrameTime)
{
    struct Case {
        double T, factor;
    };
    const Case cases[] = {
        {0.0, 1.0},
        {6.0, 1.0},
        {6.5, 1.01},
        {7.0, 1.02},
        {10.5, 1.02 * 1.01},
        {12.0, 1.02 * 1.02},
        {17.0, 1.02 * 1.02 * 0.95},
        {18.0, 1.02 * 1.02 * 0.9},
        {38.0, 1.02 * 1.02 * 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        double frameTime = 0.04;
        ApplyBlobSpeedProfile(frameTime, c.T);
        EXPECT_NEAR(frameTime, 0.04 * c.factor, 1e-15);
    }
}

TEST(BlobClock, OwnStepStartsGentlyFastAndSlowsAtTheEnd)
{
    struct Case {
        double T;
        int activeFrames;
        double factor;
    };
    const Case cases[] = {
        {0.0, -1, 0.9 * 1.35 * 0.64},  // first active frame
        {0.0, 0, 0.9 * 1.35 * 0.85},   // second
        {0.0, 1, 0.9 * 1.35},          // from the third on, no extra factor
        {1.5, 7, 0.9 * (1.0 + 0.35 * (1.0 - 1.5 * 0.3333))},
        {3.1, 80, 0.9},
        {34.3, 900, 0.9},
        {35.3, 920, 0.9 * (1.0 - 0.35 * 0.63)},
        {38.0, 990, 0.9 * 0.65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        EXPECT_NEAR(BlobFrameDelta(0.04, c.T, c.activeFrames), 0.04 * c.factor, 1e-15);
    }
}

TEST(BlobZoom, CaptureRuleOfTheCycle)
{
    struct Case {
        double phase;
        int captures;
        double step;
        double phaseAfter;
        int capturesAfter;
        int taken;
    };
    const Case cases[] = {
        {3.9, -1, 0.1, 3.975, -1, 0},  // not yet past 4
        {3.99, -1, 0.04, 0.02, 0, 1},  // passes 4 in phase 1: one capture, back by 4
        {3.98, 1, 0.04, 0.01, 2, 1},   // the third capture starts phase 2
        {3.9, 0, 12.0, 8.9, 1, 1},     // a huge step still takes exactly one capture
        {3.99, 2, 0.04, 4.02, 2, 0},   // phase 2: no capture past 4
        {-0.01, 2, 0.0, 3.99, 2, 1},   // phase 2: below 0 captures and rises by 4
        {3.0, 2, 0.04, 3.03, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        double phase = c.phase;
        int captures = c.captures;
        EXPECT_EQ(AdvanceZoomCycle(phase, captures, c.step), c.taken);
        EXPECT_NEAR(phase, c.phaseAfter, 1e-12);
        EXPECT_EQ(captures, c.capturesAfter);
    }
}

TEST(BlobZoom, CameraBacksAwayAndRollsAQuarterTurnPerCycle)
{
    const ZoomCamera start = BlobZoomCamera(0.0, 10.0);
    EXPECT_DOUBLE_EQ(start.eyeZ, 0.368);
    EXPECT_DOUBLE_EQ(start.roll, 0.0);
    const ZoomCamera end = BlobZoomCamera(4.0, 10.0);
    EXPECT_NEAR(end.eyeZ, 0.368 - 2.0705, 1e-12);
    EXPECT_NEAR(end.roll, std::acos(0.0), 1e-12);
    // Before T 3.83 the roll is only part of it; at T 0.5 none.
    EXPECT_DOUBLE_EQ(BlobZoomCamera(4.0, 0.5).roll, 0.0);
    EXPECT_LT(BlobZoomCamera(4.0, 2.0).roll, end.roll);
    // At phase 0 the picture (half-size 0.4 at z 0.74) just fills the 95-degree view.
    const double halfView = (0.74 - start.eyeZ) * std::tan(95.0 / 2.0 * std::acos(-1.0) / 180.0);
    EXPECT_NEAR(halfView, 0.4, 0.01);
}

// The part's clock and zoom frame by frame, as its draw runs them, from the first active frame at
// show time 186.5 with frames of 1/25 s.
struct Schedule {
    std::vector<double> captureTimes;  // show time of the frames that capture
    double glassTime = -1.0;           // first frame with T >= 35.5
    double lastFrame = -1.0;           // last frame that draws
};

Schedule RunBlobClock()
{
    Schedule s;
    double T = 0.0, phase = 0.0;
    int activeFrames = -1, captures = -1;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        const double showTime = 186.5 + frame / 25.0;
        if (T > 38.6) break;
        double frameTime = 1.0 / 25.0;
        ApplyBlobSpeedProfile(frameTime, T);
        const double delta = BlobFrameDelta(frameTime, T, activeFrames);
        T += delta;
        ++activeFrames;
        if (captures >= 2) HoldBackZoom(phase, delta);
        if (T >= 35.5 && s.glassTime < 0) s.glassTime = showTime;
        if (AdvanceZoomCycle(phase, captures, delta) > 0) s.captureTimes.push_back(showTime);
        s.lastFrame = showTime;
    }
    return s;
}

TEST(BlobZoom, ThreeCapturesThenHandOverAndTheLastFrame)
{
    const Schedule s = RunBlobClock();
    ASSERT_EQ(s.captureTimes.size(), 3u);
    EXPECT_NEAR(s.captureTimes[0], 191.96, 0.06);
    EXPECT_NEAR(s.captureTimes[1], 197.80, 0.06);
    EXPECT_NEAR(s.captureTimes[2], 203.48, 0.06);
    EXPECT_NEAR(s.glassTime, 226.7, 0.2);
    EXPECT_NEAR(s.lastFrame, 232.3, 0.2);
}

TEST(BlobScene, TimedFadesAndSizes)
{
    const double kPi = std::acos(-1.0);
    struct Case {
        double T, house, statue, fade0, fade1, whitening, dust, glow;
    };
    const Case cases[] = {
        {0.0, 1, 0, 1, 1, 0.5, 1000, 0.6},    {1.0, 1, 0, 1, 1, 0.5, 1000, 0.3},
        {19.0, 1, 0.5, 1, 1, 0.5, 1000, 0.3}, {31.5, 1, 1, 1, 0.5, 0.5 * (1.0 - std::cos(0.85 * kPi)), 1000, 0.3},
        {34.2, 1, 0.5, 0, 0, 1, 340, 0.3},    {35.0, 1, 0, 0, 0, 1, 100, 0.3},
        {35.0001, 0, 0, 0, 0, 1, 99.97, 0.3},  // the house is gone just after 35
        {38.4, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        EXPECT_EQ(HouseDrawFraction(c.T), c.house);
        EXPECT_NEAR(StatueDrawFraction(c.T), c.statue, 1e-9);
        EXPECT_NEAR(PanelFade(0, c.T), c.fade0, 1e-9);
        EXPECT_NEAR(PanelFade(1, c.T), c.fade1, 1e-9);
        EXPECT_NEAR(PanelWhitening(c.T), c.whitening, 1e-6);
        EXPECT_NEAR(DustCount(c.T), c.dust, 0.01);
        EXPECT_NEAR(BlobGlowLevel(c.T), c.glow, 1e-4);
    }
    // Panels grow over T 2..3.7 (the second a second later) and, in phase 2, again over 15..22.7.
    EXPECT_EQ(PanelSize(0, 2.0, false), 0.0);
    EXPECT_EQ(PanelSize(0, 3.67, false), 1.0);
    EXPECT_EQ(PanelSize(1, 3.0, false), 0.0);
    EXPECT_LT(PanelSize(0, 16.0, true), 0.05);
    EXPECT_EQ(PanelSize(0, 22.7, true), 1.0);
    EXPECT_LT(PanelSize(1, 22.7, true), 1.0);
    // The side view: blended in over T 18..25.1; its eye passes x 0.2 at T 29.
    EXPECT_DOUBLE_EQ(SideViewBlend(18.0), 0.0);
    EXPECT_DOUBLE_EQ(SideViewBlend(26.0), 1.0);
    EXPECT_DOUBLE_EQ(SideViewEyeX(29.0), 0.2);
    EXPECT_NEAR(SideViewEyeX(18.0), 1.3, 1e-12);
}

TEST(BlobFractal, AnglesDriftAtFixedRates)
{
    double a[kWalkAngles] = {}, b[kWalkAngles] = {};
    DriftFractalAngles(a, b, 0.0, 0.1);
    double a1[kWalkAngles], b1[kWalkAngles];
    std::copy(std::begin(a), std::end(a), a1);
    std::copy(std::begin(b), std::end(b), b1);
    DriftFractalAngles(a, b, 0.0, 0.1);
    for (int i = 0; i < kWalkAngles; ++i) {
        EXPECT_DOUBLE_EQ(a[i], 2 * a1[i]);
        EXPECT_DOUBLE_EQ(b[i], 2 * b1[i]);
        EXPECT_LE(std::abs(a1[i]), 0.1 * 3 * 0.392);
        EXPECT_LE(std::abs(b1[i]), 0.1 * 3 * 0.224);
    }
    // At zoom phase 4 nothing drifts.
    DriftFractalAngles(a1, b1, 4.0, 0.1);
    EXPECT_DOUBLE_EQ(a1[5], a[5] / 2);
}

TEST(BlobFractal, CloudLiesOnThePanelAndRepeatsFromItsSeed)
{
    double a[kWalkAngles], b[kWalkAngles];
    for (int i = 0; i < kWalkAngles; ++i) {
        a[i] = 0.37 * i + 0.2;
        b[i] = 0.21 * i - 0.5;
    }
    Mat4 arms[3];
    Vec3 anchors[3];
    BuildFractalMaps(b, a, arms, anchors);
    for (const Mat4& m : arms) EXPECT_NEAR(std::hypot(m.m[0], m.m[1], m.m[2]), 45.198, 1e-9);  // scaled rotation
    std::vector<BlobPoint> first(kFractalPoints), second(kFractalPoints);
    const double s = 0.8;
    SeedRandom(40200);
    IterateFractalCloud(arms, anchors, s, kFractalPoints, first.data());
    SeedRandom(40200);
    IterateFractalCloud(arms, anchors, s, kFractalPoints, second.data());
    int maps[3] = {};
    double spreadY = 0, spreadZ = 0;
    for (int k = 0; k < kFractalPoints; ++k) {
        const BlobPoint& p = first[std::size_t(k)];
        EXPECT_EQ(p.position.x, second[std::size_t(k)].position.x);
        EXPECT_EQ(p.position.y, second[std::size_t(k)].position.y);
        EXPECT_EQ(p.position.z, second[std::size_t(k)].position.z);
        EXPECT_FLOAT_EQ(p.position.x, float(0.929 * s));
        EXPECT_LE(std::abs(p.position.y), 0.6 * s * s + 1e-6);
        EXPECT_LE(std::abs(p.position.z), 0.6 * s * s + 1e-6);
        ++maps[int(p.attribute.x)];
        spreadY = std::max(spreadY, double(std::abs(p.position.y)));
        spreadZ = std::max(spreadZ, double(std::abs(p.position.z)));
    }
    for (int m : maps) EXPECT_GT(m, kFractalPoints / 4);  // all three maps take part
    EXPECT_GT(spreadY, 0.05);
    EXPECT_GT(spreadZ, 0.05);

    // All angles zero: the three maps coincide and the cloud collapses to the panel's centre.
    double zero[kWalkAngles] = {};
    BuildFractalMaps(zero, zero, arms, anchors);
    IterateFractalCloud(arms, anchors, s, 50, first.data());
    EXPECT_NEAR(first[49].position.y, 0.0f, 1e-6);
    EXPECT_NEAR(first[49].position.z, 0.0f, 1e-6);
}

TEST(BlobFractal, PointsUsedForAShare)
{
    struct Case {
        double F;
        int used;
    };
    const Case cases[] = {{1.0, 5000}, {0.5, 2500}, {0.00001, 1}, {0.0, 0}, {-0.2, 0}, {1.3, 5000}, {0.12345, 618}};
    for (const Case& c : cases) EXPECT_EQ(FractalPointsUsed(c.F), c.used) << c.F;
}

}  // namespace
