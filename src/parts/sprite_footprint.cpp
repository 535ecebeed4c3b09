// Footprint of a soft sprite and the scissor bands of a screen-aligned quad of it. The bands are
// generous: every estimate of where a pixel samples the texture carries a margin of a texel and
// a pixel or two, so rounding in the rasteriser can never put a pixel that adds light outside them.
#include "parts/sprite_footprint.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinBandRows = 8;  // fewer rows per band save little fill for another draw

// Floor of v held to lo..hi first, so a quad far off screen cannot overflow an int.
int ClampedFloor(double v, int lo, int hi)
{
    return static_cast<int>(std::floor(std::clamp(v, double(lo), double(hi))));
}

}  // namespace

SpriteFootprint MeasureSpriteFootprint(const std::uint8_t* rgb, int width, int height, int threshold)
{
    SpriteFootprint footprint;
    footprint.width = width;
    footprint.height = height;
    footprint.first.assign(static_cast<std::size_t>(height), width);
    footprint.last.assign(static_cast<std::size_t>(height), -1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* texel = rgb + 3 * (static_cast<std::size_t>(y) * width + x);
            if (std::max({texel[0], texel[1], texel[2]}) < threshold) continue;
            footprint.first[y] = std::min(footprint.first[y], x);
            footprint.last[y] = std::max(footprint.last[y], x);
        }
    return footprint;
}

std::vector<ScissorRect> SpriteBands(const SpriteFootprint& footprint, double x0, double x1, double y0, double y1,
                                     int viewportWidth, int viewportHeight, int maxBands)
{
    std::vector<ScissorRect> bands;
    const int W = footprint.width, H = footprint.height;
    if (W <= 0 || H <= 0 || !(x1 != x0) || !(y1 != y0) || maxBands < 1) return bands;
    const double yLow = std::min(y0, y1), yHigh = std::max(y0, y1);
    const int rowBegin = ClampedFloor(yLow - 2.0, 0, viewportHeight);
    const int rowEnd = ClampedFloor(std::ceil(std::clamp(yHigh, -1.0, viewportHeight + 1.0)) + 2.0, 0, viewportHeight);
    if (rowBegin >= rowEnd) return bands;
    // Bands meet on rows that are multiples of four: the rasteriser shades blocks of 4 x 4 pixels
    // whole, so a block cut by a band's edge would be shaded once for each band.
    const int alignedBegin = rowBegin - rowBegin % 4;
    const int rows = rowEnd - alignedBegin;
    const int bandRows = (std::max(kMinBandRows, (rows + maxBands - 1) / maxBands) + 3) / 4 * 4;

    for (int r0 = rowBegin; r0 < rowEnd;) {
        const int r1 = std::min(rowEnd, r0 - r0 % 4 + bandRows);
        // Texture rows (in texels) sampled by the band's pixel centres, a pixel either side.
        const double va = (r0 - 0.5 - y0) / (y1 - y0) * H, vb = (r1 + 0.5 - y0) / (y1 - y0) * H;
        const double vLow = std::clamp(std::min(va, vb), -2.0 * H, 3.0 * H);
        const double vHigh = std::clamp(std::max(va, vb), -2.0 * H, 3.0 * H);
        // Bilinear filtering reads rows floor(v - 0.5) and the one above; one more each side.
        const int texRowBegin = static_cast<int>(std::floor(vLow - 0.5)) - 1;
        const int texRowEnd = static_cast<int>(std::floor(vHigh - 0.5)) + 2;  // inclusive
        int a = W, b = -1;
        for (int r = texRowBegin; r <= texRowEnd && r < texRowBegin + H; ++r) {
            const int row = ((r % H) + H) % H;  // the texture repeats
            a = std::min(a, footprint.first[row]);
            b = std::max(b, footprint.last[row]);
        }
        if (a > b) {
            r0 = r1;
            continue;
        }

        // Columns in texels whose samples can reach texels a..b: bilinear reads floor(u - 0.5)
        // and the next, with a texel of margin; near an edge the repeat wraps to the other side,
        // so there the whole width counts.
        double ua = a - 1.5, ub = b + 2.5;
        if (a <= 1 || b >= W - 2) ua = -1.0, ub = W + 1.0;
        const double xa = x0 + ua / W * (x1 - x0), xb = x0 + ub / W * (x1 - x0);
        const int columnBegin = ClampedFloor(std::min(xa, xb) - 2.0, 0, viewportWidth);
        const int columnEnd =
            ClampedFloor(std::ceil(std::clamp(std::max(xa, xb), -1.0, viewportWidth + 1.0)) + 2.0, 0, viewportWidth);
        if (columnBegin < columnEnd) bands.push_back({columnBegin, r0, columnEnd - columnBegin, r1 - r0});
        r0 = r1;
    }
    return bands;
}
