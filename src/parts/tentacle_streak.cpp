// Columns of a streak picture by brightness, and the s range a ribbon colour leaves (see
// tentacle_streak.h). Generous: the range carries a texel of margin beyond what bilinear
// filtering reads.
#include "parts/tentacle_streak.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A texel value v under a colour c adds c v / 255 before rounding to 8 bits: below half a step
// it rounds to nothing. Texels count as bright from 0.4 of a step, well clear of the rounding.
constexpr double kBrightFromSteps = 0.4;

}  // namespace

StreakColumns MeasureStreakColumns(const std::uint8_t* rgb, int width, int height)
{
    StreakColumns columns;
    columns.width = width;
    std::vector<int> brightest(static_cast<std::size_t>(width), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* texel = rgb + 3 * (static_cast<std::size_t>(y) * width + x);
            brightest[x] = std::max<int>(brightest[x], std::max({texel[0], texel[1], texel[2]}));
        }
    for (int threshold = 0; threshold < 256; ++threshold) {
        int first = width, last = -1;
        for (int x = 0; x < width; ++x)
            if (brightest[x] >= threshold) {
                first = std::min(first, x);
                last = x;
            }
        columns.first[threshold] = first;
        columns.last[threshold] = last;
    }
    return columns;
}

SRange StreakSRange(const StreakColumns& columns, double colourMax)
{
    SRange range;
    const int W = columns.width;
    if (W <= 0 || !(colourMax > 0.0)) return range;  // full
    // Texels below this value add nothing under the colour.
    const double threshold = std::ceil(kBrightFromSteps / colourMax);
    if (threshold > 255.0) {
        range.full = false;
        range.none = true;
        return range;
    }
    const int t = std::max(1, static_cast<int>(threshold));
    const int a = columns.first[t], b = columns.last[t];
    if (a > b) {
        range.full = false;
        range.none = true;
        return range;
    }
    // Bilinear filtering reads texels floor(u - 0.5) and the next (u = s W), a texel of margin;
    // near an edge the repeat wraps to the other side, so there the whole width counts.
    if (a <= 1 || b >= W - 2) return range;
    range.low = (a - 1.5) / W;
    range.high = (b + 2.5) / W;
    range.full = false;
    return range;
}
