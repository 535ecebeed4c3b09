// The cue timeline: lookup and trigger rules at the table's edges, nested and overlapping cues,
// the gaps, and the envelopes (damped-cosine cut-off, flash freezing after the last cue 21).
#include "core/cue_timeline.h"
#include "core/frame_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class CueTimelineTest : public ::testing::Test {
protected:
    void SetUp() override { InitCueTimeline(timeline); }

    // Runs frames at 60 per second over [from, to], recording each frame's trigger.
    struct Frame {
        double t;
        int cue;
        int lastCue;
        bool trigger;
    };
    std::vector<Frame> Run(double from, double to)
    {
        std::vector<Frame> frames;
        for (double t = from; t <= to; t += 1.0 / 60.0) {
            const CueLookup cue = RunCueTimeline(timeline, t, input);
            frames.push_back({t, input.cue, input.lastCue, cue.trigger});
        }
        return frames;
    }

    CueTimeline timeline;
    FrameInput input;
};

TEST_F(CueTimelineTest, StartsInCueFiveWithATrigger)
{
    EXPECT_EQ(timeline.currentCue, -1);
    EXPECT_EQ(timeline.lastCue, 0);
    const CueLookup first = LookUpCue(timeline, 0.0);
    EXPECT_EQ(first.value, 9);
    EXPECT_TRUE(first.trigger);
    EXPECT_EQ(timeline.currentCue, 5);
    EXPECT_EQ(timeline.lastCue, 5);
    for (double t : {0.5, 40.0, 79.99}) {
        const CueLookup later = LookUpCue(timeline, t);
        EXPECT_EQ(later.value, 9) << t;
        EXPECT_FALSE(later.trigger) << t;
    }
    // 80.0 is in both cue 0 and cue 5: cue 5 comes later in the scan and wins.
    EXPECT_EQ(LookUpCue(timeline, 80.0).value, 9);
    const CueLookup next = LookUpCue(timeline, 80.01);
    EXPECT_EQ(next.value, 1);
    EXPECT_TRUE(next.trigger);
}

TEST_F(CueTimelineTest, LaterCueWinsWhereRangesMeet)
{
    struct Case {
        double t;
        int index;
        int value;
    };
    const Case cases[] = {
        {85.14, 1, 2},      // cues 0 and 1
        {92.85, 2, 3},      // cues 1 and 2
        {105.01, 4, 5},     // cues 3 and 4
        {227.281, 8, 3},    // cues 6 and 8
        {269.141, 28, 21},  // cues 27 and 28
        {274.329, 28, 21},  // cues 28 and 9: 28 is later in the scan
        {270.9, 29, 21},    // nested inside 28
        {271.5, 30, 21},
    };
    for (const Case& c : cases) {
        InitCueTimeline(timeline);
        const CueLookup cue = LookUpCue(timeline, c.t);
        EXPECT_EQ(cue.value, c.value) << c.t;
        EXPECT_EQ(timeline.lastCue, c.index) << c.t;
        EXPECT_TRUE(cue.trigger) << c.t;
    }
    // Entering 1 from 0 at exactly 85.14 fires a trigger.
    InitCueTimeline(timeline);
    LookUpCue(timeline, 85.0);
    EXPECT_TRUE(LookUpCue(timeline, 85.14).trigger);
}

TEST_F(CueTimelineTest, GapsTriggerEveryFrameAndHoldThePulsesAtOne)
{
    Run(92.9, 97.99);
    ASSERT_EQ(input.lastCue, 2);
    for (const Frame& f : Run(98.01, 104.93)) {
        ASSERT_EQ(f.cue, 0) << f.t;
        ASSERT_TRUE(f.trigger) << f.t;
        ASSERT_EQ(f.lastCue, 2) << "lastCue stays while no cue matches";
        ASSERT_DOUBLE_EQ(input.pulseA, 1.0);
    }
    EXPECT_DOUBLE_EQ(input.pulseB, 1.0);
    EXPECT_DOUBLE_EQ(input.pulseC, 1.0);
    // The next cue after the gap still fires (currentCue did not move in the gap).
    const CueLookup stab = LookUpCue(timeline, 104.95);
    EXPECT_EQ(stab.value, 4);
    EXPECT_TRUE(stab.trigger);
}

TEST_F(CueTimelineTest, NestedCuesTriggerOnTheWayInAndOut)
{
    std::vector<int> entered;  // lastCue at each trigger
    for (const Frame& f : Run(269.0, 272.0))
        if (f.trigger) entered.push_back(f.lastCue);
    // 27 (the first frame), 28, 29, back to 28, 30, back to 28.
    EXPECT_EQ(entered, (std::vector<int>{27, 28, 29, 28, 30, 28}));
}

TEST_F(CueTimelineTest, FlashRunsOnlyInCue21AndFreezesAfterIt)
{
    input.flash = 0.25;
    Run(200.0, 267.0);
    EXPECT_EQ(input.flash, 0.25) << "no cue 21 yet: flash untouched";
    Run(267.442, 291.17);
    ASSERT_EQ(input.cue, 21);
    const double last = input.flash;
    EXPECT_NE(last, 0.25);
    const double lastTrigger = timeline.triggerTime;
    EXPECT_NEAR(last, FlashEnvelope(291.17 - lastTrigger), 1e-3);
    for (const Frame& f : Run(291.2, 300.0)) {
        ASSERT_EQ(f.cue, 0);
        ASSERT_EQ(input.flash, last) << f.t;
    }
    EXPECT_DOUBLE_EQ(FlashEnvelope(0.0), (0.9 - 0.15) * 0.55);
}

TEST_F(CueTimelineTest, PulsesFollowTheLastTrigger)
{
    RunCueTimeline(timeline, 0.0, input);
    RunCueTimeline(timeline, 0.5, input);
    EXPECT_DOUBLE_EQ(input.pulseA, std::cos(2.0 * 0.5) / (6.4 * 2.0 * 0.5 + 1.0));
    EXPECT_DOUBLE_EQ(input.pulseB, std::cos(1.55 * 0.5) / (6.4 * 1.55 * 0.5 + 1.0));
    EXPECT_DOUBLE_EQ(input.pulseC, std::cos(0.9 * 0.5) / (6.4 * 0.9 * 0.5 + 1.0));
}

TEST(DampedCosine, CutsOffWhenTheEnvelopeFallsBelowOneHundredThousandth)
{
    struct Case {
        double rate, s;
        bool zero;
    };
    // 1 / (6.4 c s + 1) < 0.00001 once 6.4 c s > 99999.
    const Case cases[] = {
        {2.0, 0.0, false},   {2.0, 7812.0, false}, {2.0, 7812.5, true}, {1.55, 10080.0, false},
        {1.55, 10081.0, true}, {0.9, 17360.0, false}, {0.9, 17361.0, true},
    };
    for (const Case& c : cases) {
        const double v = DampedCosine(c.rate, c.s);
        if (c.zero) {
            EXPECT_EQ(v, 0.0) << c.rate << " " << c.s;
        } else {
            EXPECT_DOUBLE_EQ(v, std::cos(c.rate * c.s) / (6.4 * c.rate * c.s + 1.0)) << c.rate << " " << c.s;
            EXPECT_NE(v, 0.0);
        }
    }
    EXPECT_DOUBLE_EQ(DampedCosine(2.0, 0.0), 1.0);
}

}  // namespace
