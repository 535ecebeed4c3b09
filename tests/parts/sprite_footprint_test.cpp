// Scissor bands of a soft sprite's quad, checked by brute force against a small round sprite:
// every pixel whose bilinear sample can reach a bright texel lies in exactly one band, whatever
// the quad's place, size, mirroring or overlap with the screen edges; and a big quad keeps well
// under its whole area.
#include "parts/sprite_footprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 16;

// A soft disc: bright in the middle, fading to black well inside the edges, with one dim ring
// below the threshold of 4 around it.
std::vector<std::uint8_t> SoftDisc()
{
    std::vector<std::uint8_t> rgb(kSize * kSize * 3, 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double r = std::hypot(x + 0.5 - 8.0, y + 0.5 - 7.0);
            const int v = r < 4.0 ? 200 - int(40 * r) : r < 5.0 ? 2 : 0;
            rgb[3 * (y * kSize + x) + 2] = static_cast<std::uint8_t>(v);  // blue only
        }
    return rgb;
}

// Whether the pixel with centre (cx, cy) samples (bilinear, repeat) a texel of the footprint.
bool Reaches(const SpriteFootprint& f, double x0, double x1, double y0, double y1, double cx, double cy)
{
    const double u = (cx - x0) / (x1 - x0) * kSize, v = (cy - y0) / (y1 - y0) * kSize;
    const int i = int(std::floor(u - 0.5)), j = int(std::floor(v - 0.5));
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const int col = ((i + dx) % kSize + kSize) % kSize, row = ((j + dy) % kSize + kSize) % kSize;
            if (f.first[row] <= col && col <= f.last[row]) return true;
        }
    return false;
}

TEST(SpriteFootprint, RowSpansOfTheTexelsAtOrAboveTheThreshold)
{
    const std::vector<std::uint8_t> disc = SoftDisc();
    const SpriteFootprint bright = MeasureSpriteFootprint(disc.data(), kSize, kSize, 4);
    const SpriteFootprint dim = MeasureSpriteFootprint(disc.data(), kSize, kSize, 1);
    EXPECT_GT(bright.first[0], bright.last[0]);  // an empty row
    EXPECT_EQ(bright.first[7], 4);               // the middle row: r < 4 from x 4.5 to 11.5
    EXPECT_EQ(bright.last[7], 11);
    EXPECT_EQ(dim.first[7], 3);  // the dim ring counts at threshold 1
    EXPECT_EQ(dim.last[7], 12);
}

TEST(SpriteBands, EveryPixelThatCanAddLightLiesInExactlyOneBand)
{
    const std::vector<std::uint8_t> disc = SoftDisc();
    const int W = 200, H = 150;
    struct Case {
        const char* what;
        double x0, x1, y0, y1;
    };
    const Case cases[] = {
        {"small, inside", 20.3, 51.7, 40.1, 71.9},
        {"tiny", 100.2, 104.9, 60.6, 64.1},
        {"large, over every edge", -180.5, 390.25, -210.0, 333.3},
        {"mirrored in x and y", 150.0, 30.0, 120.0, 10.0},
        {"partly off the left and top", -40.0, 60.0, 100.0, 200.0},
        {"off screen", 300.0, 400.0, 10.0, 110.0},
        {"fractional edges at pixel centres", 10.5, 138.5, 5.5, 133.5},
    };
    for (const Case& c : cases)
        for (int threshold : {1, 4}) {
            SCOPED_TRACE(std::string(c.what) + " threshold " + std::to_string(threshold));
            const SpriteFootprint f = MeasureSpriteFootprint(disc.data(), kSize, kSize, threshold);
            const std::vector<ScissorRect> bands = SpriteBands(f, c.x0, c.x1, c.y0, c.y1, W, H, 16);
            EXPECT_LE(bands.size(), 16u);
            std::vector<int> hits(W * H, 0);
            for (std::size_t i = 0; i < bands.size(); ++i) {
                const ScissorRect& b = bands[i];
                // Bands meet on rows that are multiples of four (4 x 4 blocks are shaded whole).
                if (i > 0) {
                    EXPECT_EQ(b.y % 4, 0) << "band " << i;
                }
                ASSERT_GE(b.x, 0);
                ASSERT_GE(b.y, 0);
                ASSERT_GT(b.width, 0);
                ASSERT_GT(b.height, 0);
                ASSERT_LE(b.x + b.width, W);
                ASSERT_LE(b.y + b.height, H);
                for (int y = b.y; y < b.y + b.height; ++y)
                    for (int x = b.x; x < b.x + b.width; ++x) ++hits[y * W + x];
            }
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    ASSERT_LE(hits[y * W + x], 1) << "pixel " << x << "," << y << " in two bands";
                    const double cx = x + 0.5, cy = y + 0.5;
                    const bool inside = (cx - c.x0) * (cx - c.x1) <= 0 && (cy - c.y0) * (cy - c.y1) <= 0;
                    if (inside && Reaches(f, c.x0, c.x1, c.y0, c.y1, cx, cy)) {
                        ASSERT_EQ(hits[y * W + x], 1) << "pixel " << x << "," << y << " adds light outside the bands";
                    }
                }
        }
}

TEST(SpriteBands, ABigQuadKeepsWellUnderItsArea)
{
    const std::vector<std::uint8_t> disc = SoftDisc();
    const SpriteFootprint f = MeasureSpriteFootprint(disc.data(), kSize, kSize, 4);
    const std::vector<ScissorRect> bands = SpriteBands(f, 0.0, 800.0, 0.0, 800.0, 800, 800, 16);
    long area = 0;
    for (const ScissorRect& b : bands) area += long(b.width) * b.height;
    // The disc is 8 of 16 texels across; with the bilinear reach and the margins the bands span
    // about 12, and the steps of the bands follow its round edge.
    EXPECT_LT(area, 800L * 800 / 2);
    EXPECT_TRUE(SpriteBands(f, 0.0, 0.0, 0.0, 10.0, 800, 800, 16).empty());  // no area, no draw
}

}  // namespace
