// SplinePath: segment selection on closed and open paths (including the float-rounded fraction
// of the closed wrap branch), the track outputs and arc-length resampling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/spline_path.h"

namespace {

// A wobbly loop so neighbouring segments differ and a wrong fraction or neighbour shows.
SplinePath Loop(int keys, bool closed = true)
{
    SplinePath path;
    path.closed = closed;
    for (int k = 0; k < keys; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / keys;
        const double radius = 10.0 + 2.0 * std::sin(5.0 * angle);
        path.AddKey(Vec3(static_cast<float>(radius * std::cos(angle)),
                         static_cast<float>(radius * std::sin(angle)),
                         static_cast<float>(0.5 * std::sin(3.0 * angle))));
    }
    return path;
}

// Catmull-Rom through p1..p2 written out independently, in double.
Vec3 Reference(const SplinePath& path, int i0, int i1, int i2, int i3, double f)
{
    auto component = [&](float Vec3::*c) {
        const double p0 = path.positions[i0].*c, p1 = path.positions[i1].*c;
        const double p2 = path.positions[i2].*c, p3 = path.positions[i3].*c;
        // Cardinal form with tension 0.5, expanded differently from the code on purpose.
        const double f2 = f * f, f3 = f2 * f;
        return static_cast<float>(0.5 * ((2 * p1) + (-p0 + p2) * f + (2 * p0 - 5 * p1 + 4 * p2 - p3) * f2 +
                                         (-p0 + 3 * p1 - 3 * p2 + p3) * f3));
    };
    return Vec3(component(&Vec3::x), component(&Vec3::y), component(&Vec3::z));
}

void ExpectNear(const Vec3& v, const Vec3& expected, float tolerance = 2e-4f)
{
    EXPECT_NEAR(v.x, expected.x, tolerance);
    EXPECT_NEAR(v.y, expected.y, tolerance);
    EXPECT_NEAR(v.z, expected.z, tolerance);
}

TEST(SplinePath, ConstructorsAndClear)
{
    const SplinePath loop;
    EXPECT_TRUE(loop.closed);
    EXPECT_EQ(loop.trackMode, 3);
    EXPECT_EQ(loop.keyCount, 0);
    SplinePath open(1);
    EXPECT_FALSE(open.closed);
    EXPECT_EQ(open.trackMode, 1);
    open.AddKey(Vec3(1, 2, 3));
    open.track2.push_back(Vec3());
    open.Clear();
    EXPECT_EQ(open.keyCount, 0);
    EXPECT_EQ(open.trackMode, 3);
    EXPECT_TRUE(open.positions.empty() && open.track2.empty() && open.track3.empty());
    EXPECT_FALSE(open.closed);
}

TEST(SplinePath, IntegerParametersHitTheKeys)
{
    for (bool closed : {true, false}) {
        const SplinePath path = Loop(12, closed);
        for (int k : {0, 1, 2, 3, 9, 10, 11}) {
            Vec3 out;
            path.EvaluatePath(static_cast<float>(k), &out);
            ExpectNear(out, path.positions[k], 1e-5f);
        }
    }
}

TEST(SplinePath, ClosedPathWrapsAroundTheLoop)
{
    const SplinePath path = Loop(12);
    Vec3 out;
    path.EvaluatePath(12.0f, &out);
    ExpectNear(out, path.positions[0], 1e-5f);
    // Before the start: halfway along the closing segment 11 -> 0, with neighbours 10 and 1.
    path.EvaluatePath(-0.5f, &out);
    ExpectNear(out, Reference(path, 10, 11, 0, 1, 0.5));
    // Inside the direct branch and in the wrap branch near both ends.
    path.EvaluatePath(5.5f, &out);
    ExpectNear(out, Reference(path, 4, 5, 6, 7, 0.5));
    path.EvaluatePath(0.5f, &out);
    ExpectNear(out, Reference(path, 11, 0, 1, 2, 0.5));
    path.EvaluatePath(10.5f, &out);
    ExpectNear(out, Reference(path, 9, 10, 11, 0, 0.5));
    path.EvaluatePath(11.5f, &out);
    ExpectNear(out, Reference(path, 10, 11, 0, 1, 0.5));
}

TEST(SplinePath, ClosedWrapBranchRoundsTheFractionButTracksDoNot)
{
    SplinePath path = Loop(120);
    Vec3 out(0, 0, 0, kVec3Normalised);
    // 0.3 + 1 200 000 is held as 1 200 000.25 in single precision.
    path.EvaluatePath(0.3f, &out);
    ExpectNear(out, Reference(path, 119, 0, 1, 2, 0.25));
    EXPECT_EQ(out.state, kVec3Normalised) << "only x, y, z are written";

    Vec3 out1, out2(5, 5, 5), out3(6, 6, 6);
    path.trackMode = 1;
    path.EvaluateTracks(0.3f, &out1, &out2, &out3);
    ExpectNear(out1, Reference(path, 119, 0, 1, 2, 0.3f));
    ExpectNear(out2, Vec3(5, 5, 5), 0);
    ExpectNear(out3, Vec3(6, 6, 6), 0);

    // The steps of 0.125 can carry the fraction to 1: the end of segment 0, which is key 1.
    path.EvaluatePath(0.95f, &out);
    ExpectNear(out, path.positions[1], 1e-4f);
    // Inside (2, N - 2) the fraction is exact.
    path.EvaluatePath(50.3f, &out);
    ExpectNear(out, Reference(path, 49, 50, 51, 52, 50.3f - 50.0f));
}

TEST(SplinePath, OpenPathClampsAtItsEnds)
{
    SplinePath path = Loop(10, false);
    path.positions[0].state = kVec3Normalised;  // the whole end key is copied, state included
    Vec3 out;
    path.EvaluatePath(-3.0f, &out);
    EXPECT_EQ(out.state, kVec3Normalised);
    ExpectNear(out, path.positions[0], 0);
    path.EvaluatePath(15.0f, &out);
    ExpectNear(out, path.positions[9], 0);
    // Near the ends the missing neighbours are the end keys themselves.
    path.EvaluatePath(0.5f, &out);
    ExpectNear(out, Reference(path, 0, 0, 1, 2, 0.5));
    path.EvaluatePath(8.5f, &out);
    ExpectNear(out, Reference(path, 7, 8, 9, 9, 0.5));
    // Between the last key and N the curve runs on a little past the last key.
    path.EvaluatePath(9.5f, &out);
    ExpectNear(out, Reference(path, 8, 9, 9, 9, 0.5));
    path.EvaluatePath(10.0f, &out);
    ExpectNear(out, path.positions[9], 1e-5f);
}

TEST(SplinePath, EvaluateTracksByModeAndDegenerateInputs)
{
    SplinePath empty;
    Vec3 a, b, c;
    empty.EvaluateTracks(3.0f, &a, &b, &c);
    for (const Vec3* v : {&a, &b, &c})
        ExpectNear(*v, Vec3(100, 0, 0), 0);

    SplinePath single;
    single.AddKey(Vec3(1, 1, 1));
    Vec3 untouched(7, 7, 7);
    single.EvaluateTracks(0.0f, &untouched, &untouched, &untouched);
    ExpectNear(untouched, Vec3(7, 7, 7), 0);

    SplinePath path = Loop(8);
    path.track2 = path.positions;
    path.track3 = path.positions;
    for (Vec3& v : path.track2)
        v.z += 1;
    for (Vec3& v : path.track3)
        v.z += 2;
    for (int mode : {1, 2, 3}) {
        path.trackMode = mode;
        Vec3 p, t2(9, 9, 9), t3(9, 9, 9);
        path.EvaluateTracks(3.0f, &p, &t2, &t3);
        ExpectNear(p, path.positions[3], 1e-5f);
        EXPECT_EQ(t2.x == 9, mode < 2) << mode;
        EXPECT_EQ(t3.x == 9, mode < 3) << mode;
        if (mode == 3) {
            EXPECT_NEAR(t3.z, path.positions[3].z + 2, 1e-5f);
        }
    }
    // Keys added to positions only while trackMode is 3: the missing tracks are skipped.
    SplinePath bare = Loop(6);
    Vec3 p, t2(9, 9, 9), t3(9, 9, 9);
    bare.EvaluateTracks(2.0f, &p, &t2, &t3);
    ExpectNear(p, bare.positions[2], 1e-5f);
    EXPECT_EQ(t3.x, 9);
}

TEST(SplinePath, ResampleSpacesKeysEvenlyAndFillsAllTracks)
{
    SplinePath path = Loop(80);
    path.ResampleByArcLength(120, 2);
    ASSERT_EQ(path.keyCount, 120);
    ASSERT_EQ(path.positions.size(), 120u);
    EXPECT_EQ(path.trackMode, 3);
    EXPECT_TRUE(path.closed);
    for (int k = 0; k < 120; ++k) {
        EXPECT_EQ(path.track2[k].x, path.positions[k].x);
        EXPECT_EQ(path.track3[k].z, path.positions[k].z);
    }
    // Starts at parameter 0 and the chords are nearly equal.
    const Vec3 first = path.positions[0];
    const SplinePath original = Loop(80);
    ExpectNear(first, original.positions[0], 1e-4f);
    // Away from the wrap the chords are nearly equal; near it the fraction moves in steps of
    // 1/16 key, which the tolerance allows for.
    auto chordRatio = [&](int from, int to) {
        double shortest = 1e9, longest = 0;
        for (int k = from; k < to; ++k) {
            const Vec3 d = path.positions[(k + 1) % 120].Subtract(path.positions[k]);
            const double chord = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            shortest = std::min(shortest, chord);
            longest = std::max(longest, chord);
        }
        return longest / shortest;
    };
    EXPECT_LT(chordRatio(6, 110), 1.03);
    EXPECT_LT(chordRatio(0, 120), 1.2);
}

TEST(SplinePath, ResampleSurvivesCoincidentKeysAndIgnoresTooFewKeys)
{
    SplinePath path(1);
    for (int k = 0; k < 6; ++k)
        path.AddKey(Vec3(k < 3 ? 0.0f : 1e-5f * k, 0, 0));  // all within 0.001
    path.ResampleByArcLength(120, 2);
    ASSERT_EQ(path.keyCount, 120);
    for (const Vec3& v : path.positions)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));

    SplinePath one;
    one.AddKey(Vec3(1, 2, 3));
    one.ResampleByArcLength(120, 2);
    EXPECT_EQ(one.keyCount, 1);
    SplinePath loop = Loop(5);
    loop.ResampleByArcLength(120, 0);
    EXPECT_EQ(loop.keyCount, 5);
}

}  // namespace
