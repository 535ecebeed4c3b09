// The generator must reproduce the classic run-time sequence exactly: every random layout of the
// scenes depends on it.
#include <gtest/gtest.h>

#include "render/random.h"

namespace {

struct SeedCase {
    std::uint32_t seed;
    int first[6];
};

TEST(Random, SequenceAfterSeedMatchesTheRunTimeGenerator)
{
    const SeedCase cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724}},
        {54540, {14303, 6283, 9437, 24400, 4720, 3996}},
    };
    for (const SeedCase& c : cases) {
        SeedRandom(c.seed);
        for (int expected : c.first)
            EXPECT_EQ(NextRandom(), expected) << "seed " << c.seed;
    }
}

TEST(Random, Random01ScalesByOneOver32767)
{
    SeedRandom(1);
    EXPECT_DOUBLE_EQ(Random01(), 41 * (1.0 / 32767.0));
    // The state wraps modulo 2^32: a large seed must not overflow into wrong values.
    SeedRandom(0xffffffffu);
    const std::uint32_t next = 0xffffffffu * 214013u + 2531011u;
    EXPECT_EQ(NextRandom(), static_cast<int>((next >> 16) & 0x7fff));
}

TEST(Random, RandomVectorUsesThreeDrawsAndPutsTheFirstIntoY)
{
    SeedRandom(1);
    const Vec3 v = RandomVector();
    EXPECT_EQ(v.state, kVec3Valid);
    EXPECT_FLOAT_EQ(v.y, static_cast<float>(2.0 * 41 / 32767.0 - 1.0));
    EXPECT_FLOAT_EQ(v.x, static_cast<float>(2.0 * 18467 / 32767.0 - 1.0));
    EXPECT_FLOAT_EQ(v.z, static_cast<float>(2.0 * 6334 / 32767.0 - 1.0));
    EXPECT_EQ(NextRandom(), 26500) << "exactly three draws consumed";
}

}  // namespace
