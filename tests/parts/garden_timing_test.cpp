// The hanging garden's clock arithmetic: the speed profile integrated frame by frame as the show
// does it, the hand-over to the blob scene, the zoom echo at its swells, the glass copy count, the
// field of view and the load-time angle table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "parts/garden_timing.h"
#include "render/random.h"

namespace {

// Runs the garden from its first frame (show time 66.0, where the crystal scene hands over) at a
// fixed frame time, as a capture does, and notes the show times at which the flags first rise.
struct HandOverRun {
    double prepareAt = -1.0, activeAt = -1.0;
    double lastT = 0.0;
    int framesAfterActive = 0;
};

HandOverRun RunGarden(double frameTime)
{
    HandOverRun run;
    int blobPrepare = 0, blobActive = 0;
    double t = 0.0, show = 66.0;
    for (int frame = 0; frame < 200000 && show < 200.0; ++frame, show += frameTime) {
        const bool draws = GardenHandOver(t, blobPrepare, blobActive);
        if (blobPrepare && run.prepareAt < 0) run.prepareAt = show;
        if (blobActive && run.activeAt < 0) run.activeAt = show;
        if (!draws) {
            ++run.framesAfterActive;
            continue;
        }
        t += frameTime * GardenSpeedFactor(t);
        run.lastT = t;
    }
    return run;
}

TEST(GardenTiming, FlagsRiseAtTheirShowTimesAtCaptureRates)
{
    const struct {
        double fps;
    } rates[] = {{25.0}, {30.0}, {60.0}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.fps);
        const HandOverRun run = RunGarden(1.0 / rate.fps);
        EXPECT_NEAR(run.prepareAt, 182.4, 0.2);
        EXPECT_NEAR(run.activeAt, 186.5, 0.2);
        // Once the blob scene is active the garden's clock stops for good.
        EXPECT_LE(run.lastT, 118.5 + 0.04 * 1.5);
        EXPECT_GT(run.framesAfterActive, 0);
    }
}

TEST(GardenTiming, HandOverGate)
{
    const struct {
        double t;
        int prepareIn, activeIn;
        bool draws;
        int prepareOut, activeOut;
    } cases[] = {
        {0.0, 0, 0, true, 0, 0},
        {113.5, 0, 0, true, 0, 0},
        {113.51, 0, 0, true, 1, 0},
        {118.5, 1, 0, true, 1, 0},
        {118.51, 1, 0, false, 0, 1},
        {200.0, 0, 1, false, 0, 1},
        // Already handed over: the gate neither draws nor raises blobPrepare again.
        {115.0, 0, 1, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        int prepare = c.prepareIn, active = c.activeIn;
        EXPECT_EQ(GardenHandOver(c.t, prepare, active), c.draws);
        EXPECT_EQ(prepare, c.prepareOut);
        EXPECT_EQ(active, c.activeOut);
    }
}

TEST(GardenTiming, SpeedProfile)
{
    const struct {
        double t, factor, tolerance;
    } cases[] = {
        {0.0, 0.968, 1e-12},
        {39.25, 0.968 * 0.89, 0.002},          // the first slow-down at its middle
        {69.06, 0.968 * 0.72, 0.003},          // the deep one
        {100.0, 0.968 * 1.034 * 1.084, 1e-9},  // the two late speed-ups, both full
        {118.5, 1.5 * 0.968 * 1.034 * 1.084, 1e-4},
    };
    for (const auto& c : cases) EXPECT_NEAR(GardenSpeedFactor(c.t), c.factor, c.tolerance) << c.t;
}

TEST(GardenTiming, EchoCopiesAtTheSwells)
{
    // At the middle of each swell the sine rounds to exactly 1, and the count reaches its top.
    const double peaks[3] = {64.3 + 0.5 / 0.37, 84.5 + 0.5 / 0.41, 107.5 + 0.5 / 0.31};
    EXPECT_NEAR(peaks[0], 65.65, 0.01);
    EXPECT_EQ(GardenEchoCopies(peaks[0]), 12);
    EXPECT_EQ(GardenEchoCopies(peaks[1]), 6);
    EXPECT_EQ(GardenEchoCopies(peaks[2]), 9);
    const struct {
        double t;
        int copies;
    } cases[] = {
        {0.0, 1}, {64.3, 1}, {65.6, 11}, {66.5, 4}, {67.0, 1}, {75.0, 1}, {85.7, 5}, {100.0, 1}, {109.1, 8}, {118.0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(GardenEchoCopies(c.t), c.copies) << c.t;

    // Integrated at 25 frames a second, the first swell peaks near show time 134.4.
    double t = 0.0, show = 66.0, bestShow = 0.0;
    int best = 0;
    for (; t < 70.0; show += 0.04) {
        t += 0.04 * GardenSpeedFactor(t);
        if (GardenEchoCopies(t) > best) {
            best = GardenEchoCopies(t);
            bestShow = show;
        }
    }
    EXPECT_GE(best, 11);
    EXPECT_NEAR(bestShow, 134.4, 0.4);
}

TEST(GardenTiming, GlassCopiesAndFieldOfView)
{
    const struct {
        double t;
        int copies;
    } copies[] = {
        {63.0, 0}, {63.3, 0},  {63.31, 1}, {64.0, 3},  {65.0, 7},  {85.5, 7},  {86.5, 3},
        {86.9, 2}, {87.01, 1}, {105.0, 1}, {106.3, 4}, {107.5, 7}, {118.0, 7},
    };
    for (const auto& c : copies) EXPECT_EQ(GardenGlassCopies(c.t), c.copies) << c.t;
    EXPECT_DOUBLE_EQ(GardenFovOffset(0.0), -40.0);  // a 35 degree view in the first frame
    EXPECT_NEAR(GardenFovOffset(50.0), 10.0, 1e-9);
    EXPECT_NEAR(GardenFovOffset(76.0), 20.0, 1e-9);
}

TEST(GardenTiming, AngleTableFollowsTheShowSequenceFromSeed54540)
{
    // The classic generator written out independently: state * 214013 + 2531011, bits 16..30.
    std::uint32_t state = 54540;
    double angles[kGardenAngleCount];
    SeedRandom(12345);  // whatever came before, the table starts from its own seed
    FillGardenAngles(angles);
    for (int i = 0; i < kGardenAngleCount; ++i) {
        state = state * 214013u + 2531011u;
        const double expected = double((state >> 16) & 0x7FFF) * (1.0 / 32767.0) * 6.283185307179586;
        ASSERT_DOUBLE_EQ(angles[i], expected) << i;
    }
    // The sequence goes on from there: the sphere's scatter takes the next draw.
    state = state * 214013u + 2531011u;
    EXPECT_EQ(NextRandom(), int((state >> 16) & 0x7FFF));
}

}  // namespace
