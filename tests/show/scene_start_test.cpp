// Starting at a scene: the start table, the clock before the first frame, and the stand-in for
// the part before the scene raising its flags as that part would.
#include "show/scene_start.h"

#include <gtest/gtest.h>

namespace {

// Frames of a fixed step from the scene's first frame; returns the flags after each frame.
std::vector<HandOverFlags> RunFrames(const SceneStart& start, double step, int frames)
{
    // Each run starts from a fresh state and fresh flags, so every flag seen was raised by
    // RaiseSceneStartFlags.
    SceneStartState state{&start, 0.0, false};
    HandOverFlags flags;
    std::vector<HandOverFlags> seen;
    // The clock starts one step early, so the first `clock += step` lands on the scene's start
    // time.
    double clock = ClockBeforeFirstFrame(start, step);
    for (int i = 0; i < frames; ++i) {
        clock += step;
        RaiseSceneStartFlags(state, flags, clock);
        // A copy is kept after each frame, so a flag's rise and fall can be located by frame
        // index.
        seen.push_back(flags);
    }
    return seen;
}

int Raised(const HandOverFlags& flags)
{
    int count = 0;
    // Walks the table of named member pointers and adds each flag's byte value, so a flag holding
    // 1 counts once.
    for (const NamedHandOverFlag& named : kHandOverFlagNames) count += flags.*named.flag;
    return count;
}

TEST(SceneStart, TheFirstFrameReadsTheStartTimeWithTheScenesFlags)
{
    struct Case {
        int scene;
        double showTime;
        std::uint8_t HandOverFlags::*upFirst;  // the one flag up in the first frame
    };
    const Case cases[] = {
        {2, 66.0, &HandOverFlags::hangingActive},
        {3, 182.44, &HandOverFlags::blobPrepare},
        {4, 226.69, &HandOverFlags::glassActive},
        {5, 279.7, &HandOverFlags::tentaclePrepare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // kSceneStarts is indexed by scene number minus one.
        const SceneStart& start = kSceneStarts[c.scene - 1];
        EXPECT_EQ(start.scene, c.scene);
        EXPECT_DOUBLE_EQ(start.showTime, c.showTime);
        // For scene 2: the clock before the first frame is 65.96, and 65.96 + 0.04 = 66.0.
        EXPECT_NEAR(ClockBeforeFirstFrame(start, 0.04) + 0.04, c.showTime, 1e-12);
        const HandOverFlags first = RunFrames(start, 0.04, 1).front();
        EXPECT_EQ(first.*c.upFirst, 1);
        EXPECT_EQ(Raised(first), 1) << "no other flag, and no flag of an earlier scene";
    }
}

TEST(SceneStart, TheActiveFlagRisesAfterTheWarmUpAndLowersThePrepareFlag)
{
    struct Case {
        int scene;
        double activeTime;  // show clock of the full show's hand-over
        std::uint8_t HandOverFlags::*prepare;
        std::uint8_t HandOverFlags::*active;
    };
    const Case cases[] = {
        {3, 186.47, &HandOverFlags::blobPrepare, &HandOverFlags::blobActive},
        {5, 282.17, &HandOverFlags::tentaclePrepare, &HandOverFlags::tentacleActive},
    };
    // Steps of 0.04 (25 fps) and 1/60 check that the rise follows the show clock, not the frame
    // count.
    for (const double step : {0.04, 1.0 / 60.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "scene " << c.scene << " step " << step);
            const SceneStart& start = kSceneStarts[c.scene - 1];
            // 400 frames at 1/60 cover about 6.67 s, which exceeds the 4.03 s warm-up of scene 3
            // (186.47 - 182.44) and the 2.47 s of scene 5.
            const std::vector<HandOverFlags> frames = RunFrames(start, step, 400);
            int rise = -1;
            for (int i = 0; i < int(frames.size()) && rise < 0; ++i)
                if (frames[i].*c.active) rise = i;
            // rise must be above 0 so that frames[rise - 1] below is a valid frame.
            ASSERT_GT(rise, 0);
            // Frame index i runs at showTime + i * step, because index 0 is the frame at the start
            // time.
            const double riseClock = start.showTime + rise * step;
            EXPECT_GE(riseClock, c.activeTime - 1e-9);
            // The gate opens on the first frame at or past the hand-over time, so the rise lies
            // within one step of it.
            EXPECT_LT(riseClock, c.activeTime + step);
            EXPECT_EQ(frames[rise - 1].*c.prepare, 1);
            EXPECT_EQ(frames[rise].*c.prepare, 0) << "the prepare flag goes down as the gate opens";
            EXPECT_EQ(frames.back().*c.active, 1);
            EXPECT_EQ(frames.back().*c.prepare, 0) << "and stays down";
        }
    }
}

TEST(SceneStart, AnOfflineRunNeverStartsBeforeTheShow)
{
    // For the first start, a 0.5 step still gives 0.0, so the clock never sits below the show's
    // beginning.
    EXPECT_EQ(ClockBeforeFirstFrame(kSceneStarts[0], 0.5), 0.0);
    EXPECT_DOUBLE_EQ(ClockBeforeFirstFrame(kSceneStarts[1], 0.0), 66.0) << "real time: the start itself";
}

TEST(SceneStart, WithoutASceneStartTheFlagsAreLeftAlone)
{
    // A default state has no start, so RaiseSceneStartFlags leaves the hand-set blobActive as the
    // only raised flag.
    SceneStartState none;
    HandOverFlags flags;
    flags.blobActive = 1;
    RaiseSceneStartFlags(none, flags, 200.0);
    EXPECT_EQ(Raised(flags), 1);
}

}  // namespace
