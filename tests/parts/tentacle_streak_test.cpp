// Where a streak picture's columns of each brightness lie, and the s range that follows from a
// ribbon's colour: the texels that can add light, a bilinear reach and a texel of margin.
#include "parts/tentacle_streak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// A 32 x 4 streak: across, a ramp up to 184 in the two middle columns and down again, lit from
// column 10 to 21; row 1 at half strength, row 0 dark.
std::vector<std::uint8_t> Streak()
{
    std::vector<std::uint8_t> rgb(32 * 4 * 3, 0);
    for (int y = 1; y < 4; ++y)
        for (int x = 0; x < 32; ++x) {
            const int v = std::max(0, 200 - 16 * std::abs(2 * x - 31));
            rgb[3 * (y * 32 + x) + 1] = static_cast<std::uint8_t>(y == 1 ? v / 2 : v);  // green only
        }
    return rgb;
}

TEST(StreakColumns, ColumnsOfEachBrightnessAndTheSRangeAColourLeaves)
{
    const std::vector<std::uint8_t> rgb = Streak();
    const StreakColumns c = MeasureStreakColumns(rgb.data(), 32, 4);
    EXPECT_EQ(c.first[1], 10);
    EXPECT_EQ(c.last[1], 21);
    EXPECT_EQ(c.first[184], 15);
    EXPECT_EQ(c.last[184], 16);
    EXPECT_GT(c.first[185], c.last[185]);  // nothing that bright

    // Under colour 0.004 a texel needs 100 to count (0.4 of a step): columns 13..18, with a
    // texel and a half of margin below and two and a half above (bilinear reach and one more).
    const SRange dim = StreakSRange(c, 0.004);
    EXPECT_FALSE(dim.full);
    EXPECT_FALSE(dim.none);
    EXPECT_DOUBLE_EQ(dim.low, (13 - 1.5) / 32);
    EXPECT_DOUBLE_EQ(dim.high, (18 + 2.5) / 32);
    const SRange bright = StreakSRange(c, 0.5);  // every lit texel counts
    EXPECT_DOUBLE_EQ(bright.low, (10 - 1.5) / 32);
    EXPECT_DOUBLE_EQ(bright.high, (21 + 2.5) / 32);
    EXPECT_TRUE(StreakSRange(c, 0.0021).none);  // needs 191: no texel is that bright
    EXPECT_TRUE(StreakSRange(c, 0.0015).none);  // needs more than 255
    EXPECT_TRUE(StreakSRange(StreakColumns(), 0.1).full);  // nothing measured: draw it all
    // Lit up to the edge column, the repeat wraps the sample round: the whole width counts.
    std::vector<std::uint8_t> edge = rgb;
    edge[3 * (2 * 32 + 31) + 1] = 255;
    EXPECT_TRUE(StreakSRange(MeasureStreakColumns(edge.data(), 32, 4), 0.004).full);
}

}  // namespace
