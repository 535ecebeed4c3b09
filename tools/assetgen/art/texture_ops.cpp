// The procedural-texture toolkit. Formulas and ranges are given beside the declarations.
#include "art/texture_ops.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// Remainder always in 0..n-1 for positive n, unlike %, which keeps the sign of a. For example,
// Mod(-1, 12) = 11, so lattice and pixel indices below 0 wrap to the far end.
int Mod(int a, int n) { int m = a % n; return m < 0 ? m + n : m; }

// Quintic fade 6t^5 - 15t^4 + 10t^3: C2-continuous interpolation weight for gradient noise.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Dot product of the offset (dx, dy) from corner (ix, iy) with a unit vector. The vector's angle
// is the corner's hash scaled to 0..2π, so every corner has one fixed direction per seed.
float Gradient2(int ix, int iy, std::uint32_t seed, float dx, float dy)
{
    const float angle = HashUnit(ix, iy, seed) * 2.0f * kPi;
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

// The corner coordinates are scaled by three different odd constants and XORed with the seed
// before hashing. The chosen case gives the dot product of (dx, dy, dz) with an edge vector that
// has no component on one axis.
float Gradient3(int ix, int iy, int iz, std::uint32_t seed, float dx, float dy, float dz)
{
    // Twelve cube-edge directions, as in improved Perlin noise.
    switch (Hash32(std::uint32_t(ix) * 73856093u ^ std::uint32_t(iy) * 19349663u ^
                   std::uint32_t(iz) * 83492791u ^ seed) % 12u) {
    case 0: return dx + dy;
    case 1: return -dx + dy;
    case 2: return dx - dy;
    case 3: return -dx - dy;
    case 4: return dx + dz;
    case 5: return -dx + dz;
    case 6: return dx - dz;
    case 7: return -dx - dz;
    case 8: return dy + dz;
    case 9: return -dy + dz;
    case 10: return dy - dz;
    default: return -dy - dz;
    }
}

// One box pass of radius r along a line of n samples (stride apart), with the given edge rule.
void BoxLine(const float* src, float* dst, int n, int stride, int r, Edge edge)
{
    // Reads sample i. Outside 0..n-1 it applies the edge rule: Wrap reads from the opposite end,
    // Clamp repeats the end sample, and Zero (the default branch) gives 0.
    auto get = [&](int i) -> float {
        if (i >= 0 && i < n) return src[std::size_t(i) * std::size_t(stride)];
        switch (edge) {
        case Edge::Wrap: return src[std::size_t(Mod(i, n)) * std::size_t(stride)];
        case Edge::Clamp: return src[std::size_t(std::clamp(i, 0, n - 1)) * std::size_t(stride)];
        default: return 0.0f;
        }
    };
    // Running sum over the 2r+1 samples centred on index 0, kept in double so the repeated
    // add-and-subtract drifts less. Each step adds the sample entering on the right and drops the
    // one leaving on the left. With r = 1, i = 0 sums get(-1..1), and moving to i = 1 adds get(2)
    // and subtracts get(-1). A line therefore costs O(n + r) at any radius.
    double sum = 0.0;
    for (int k = -r; k <= r; ++k) sum += get(k);
    const double scale = 1.0 / double(2 * r + 1);
    for (int i = 0; i < n; ++i) {
        dst[std::size_t(i) * std::size_t(stride)] = float(sum * scale);
        sum += get(i + r + 1) - get(i - r);
    }
}

} // namespace

// Alternating xor-shifts and odd multiplications. Each step is invertible, so distinct inputs
// never collide.
std::uint32_t Hash32(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float HashUnit(int x, int y, std::uint32_t seed)
{
    // y is mixed with the seed and hashed, then XORed with the scaled x and hashed again, so all
    // three inputs feed the result.
    const std::uint32_t h = Hash32(std::uint32_t(x) * 0x8da6b343u ^ Hash32(std::uint32_t(y) * 0xd8163841u ^ seed));
    // The top 24 bits times 2^-24 are exact in a float and stop at 1 - 2^-24, so 1 is never
    // returned.
    return float(h >> 8) * (1.0f / 16777216.0f);
}

float HashUnit3(int x, int y, int z, std::uint32_t seed)
{
    // Folds y and z into one integer that serves as the y coordinate of the 2-D hash, with z
    // offset by a constant before hashing.
    return HashUnit(x, int(Hash32(std::uint32_t(y) ^ Hash32(std::uint32_t(z) + 0x51ed27u))), seed);
}

float SmoothStep(float e0, float e1, float x)
{
    // With e0 > e1 both the numerator and the divisor flip sign, so the step falls. For example,
    // e0 = 2, e1 = 1: x = 1.5 gives 0.5, and x = 0 gives t = 2, saturated to 1.
    const float t = Saturate((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

float Saturate(float x) { return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x; }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

float Scatter::Next()
{
    // Linear congruential step; the modulo 2^32 comes from unsigned wraparound. The state is
    // hashed before use because the low bits of such a step repeat with short periods. The top 24
    // bits then give 0..1 without 1, as in HashUnit.
    state = state * 1664525u + 1013904223u;
    return float(Hash32(state) >> 8) * (1.0f / 16777216.0f);
}

float GradientNoise2(float x, float y, int period, std::uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const float dx = x - fx, dy = y - fy;
    // Corners wrap modulo period, but dx and dy come from the unwrapped position, so noise at x
    // and x + period is equal. For example, period 4, x = 3.5: the corners are 3 and Mod(4, 4) =
    // 0.
    auto lattice = [&](int c) { return period > 0 ? Mod(c, period) : c; };
    const int x0 = lattice(ix), x1 = lattice(ix + 1), y0 = lattice(iy), y1 = lattice(iy + 1);
    const float n00 = Gradient2(x0, y0, seed, dx, dy);
    const float n10 = Gradient2(x1, y0, seed, dx - 1.0f, dy);
    const float n01 = Gradient2(x0, y1, seed, dx, dy - 1.0f);
    const float n11 = Gradient2(x1, y1, seed, dx - 1.0f, dy - 1.0f);
    // The fade weights have zero slope at 0 and 1, so neighbouring cells join without a visible
    // crease.
    const float u = Fade(dx), w = Fade(dy);
    // Bilinear blend of the four corner dot products. At a lattice point dx = dy = 0, so n00 = 0
    // and u = w = 0, which gives 0.
    return Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), w);
}

float GradientNoise3(float x, float y, float z, std::uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = int(fx), iy = int(fy), iz = int(fz);
    const float dx = x - fx, dy = y - fy, dz = z - fz;
    const float u = Fade(dx), v = Fade(dy), w = Fade(dz);
    float corners[8];
    for (int c = 0; c < 8; ++c) {
        // Corner index bits: bit 0 steps x, bit 1 steps y, bit 2 steps z. The corners are blended
        // along x, then y, then z below.
        const int ox = c & 1, oy = (c >> 1) & 1, oz = (c >> 2) & 1;
        corners[c] = Gradient3(ix + ox, iy + oy, iz + oz, seed, dx - float(ox), dy - float(oy), dz - float(oz));
    }
    const float x00 = Lerp(corners[0], corners[1], u), x10 = Lerp(corners[2], corners[3], u);
    const float x01 = Lerp(corners[4], corners[5], u), x11 = Lerp(corners[6], corners[7], u);
    return Lerp(Lerp(x00, x10, v), Lerp(x01, x11, v), w);
}

float Fbm3(float x, float y, float z, int octaves, float gain, std::uint32_t seed)
{
    // Each octave doubles the frequency, multiplies the amplitude by gain and shifts the seed by
    // 1013 so octaves differ. Dividing by the summed amplitudes keeps the range of one octave. For
    // example, gain 0.5 with 3 octaves gives weight 1 + 0.5 + 0.25 = 1.75.
    float sum = 0.0f, weight = 0.0f, amplitude = 1.0f, scale = 1.0f;
    for (int k = 0; k < octaves; ++k) {
        sum += amplitude * GradientNoise3(x * scale, y * scale, z * scale, seed + std::uint32_t(k) * 1013u);
        weight += amplitude;
        amplitude *= gain;
        scale *= 2.0f;
    }
    return sum / weight;
}

Plane TileableFbm(int w, int h, int baseCells, int octaves, float gain, std::uint32_t seed)
{
    Plane out(w, h);
    float weight = 0.0f, amplitude = 1.0f;
    int cells = baseCells;
    // Octave k has baseCells·2^k cells across and uses that count as its period. Every octave
    // therefore repeats exactly once across the picture, and the sum tiles.
    for (int k = 0; k < octaves; ++k) {
        const std::uint32_t octaveSeed = seed + std::uint32_t(k) * 7919u;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Pixel centre in lattice units. For example, x = 0 with w = 256 and 4 cells gives
                // 0.5·4/256 ≈ 0.0078.
                const float px = (float(x) + 0.5f) * float(cells) / float(w);
                const float py = (float(y) + 0.5f) * float(cells) / float(h);
                out.at(x, y) += amplitude * GradientNoise2(px, py, cells, octaveSeed);
            }
        weight += amplitude;
        amplitude *= gain;
        cells *= 2;
    }
    for (float& v : out.v) v /= weight;
    return out;
}

CellularField Cellular(int w, int h, int cells, std::uint32_t seed)
{
    // Each cell's feature point is a hashed 0..1 offset inside it. The hash uses the wrapped cell
    // index, but the point sits at the unwrapped one, so points past the right edge copy those at
    // the left and the pattern tiles.
    CellularField field{Plane(w, h), Plane(w, h), Plane(w, h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = (float(x) + 0.5f) * float(cells) / float(w);
            const float py = (float(y) + 0.5f) * float(cells) / float(h);
            const int cx = int(std::floor(px)), cy = int(std::floor(py));
            // 1e9 acts as "no point yet"; the first two cells searched replace it.
            float d1 = 1e9f, d2 = 1e9f, id = 0.0f;
            for (int oy = -2; oy <= 2; ++oy)
                for (int ox = -2; ox <= 2; ++ox) {
                    const int nx = Mod(cx + ox, cells), ny = Mod(cy + oy, cells);
                    const float fx = float(cx + ox) + HashUnit(nx, ny, seed);
                    const float fy = float(cy + oy) + HashUnit(nx, ny, seed ^ 0xA5A5A5u);
                    const float d = std::hypot(px - fx, py - fy);
                    // Keeps the two smallest distances: a new nearest pushes the old nearest into
                    // second place. Only the nearest point's cell hash, from a third seed
                    // variation, is kept as id.
                    if (d < d1) {
                        d2 = d1;
                        d1 = d;
                        id = HashUnit(nx, ny, seed ^ 0x5EEDu);
                    } else if (d < d2) {
                        d2 = d;
                    }
                }
            field.f1.at(x, y) = d1;
            field.f2.at(x, y) = d2;
            field.id.at(x, y) = id;
        }
    return field;
}

Plane Blur(const Plane& p, float sigma, Edge edge)
{
    // sigma ≤ 0 returns a copy. Otherwise r is at least 1. For example, sigma 2 gives sqrt(17)/2 ≈
    // 2.06, rounded to 2.
    if (sigma <= 0.0f) return p;
    const int r = std::max(1, int(std::lround(std::sqrt(4.0f * sigma * sigma + 1.0f) / 2.0f)));
    Plane a = p, b(p.width, p.height);
    // Each pass runs rows from a into b, then columns (stride width, starting at element x) from b
    // back into a. After every pass the result is back in a.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < p.height; ++y)
            BoxLine(&a.v[std::size_t(y) * std::size_t(p.width)], &b.v[std::size_t(y) * std::size_t(p.width)],
                    p.width, 1, r, edge);
        for (int x = 0; x < p.width; ++x) BoxLine(&b.v[std::size_t(x)], &a.v[std::size_t(x)], p.height, p.width, r, edge);
    }
    return a;
}

Rgb Blur(const Rgb& p, float sigma, Edge edge)
{
    Rgb out;
    out.r = Blur(p.r, sigma, edge);
    out.g = Blur(p.g, sigma, edge);
    out.b = Blur(p.b, sigma, edge);
    return out;
}

void Normalize(Plane& p)
{
    // An empty plane is left as is. A constant plane has range 0 and becomes all 0. For example,
    // lo -0.5 and hi 0.5 map 0 to 0.5.
    if (p.v.empty()) return;
    const auto [lo, hi] = std::minmax_element(p.v.begin(), p.v.end());
    const float l = *lo, range = *hi - *lo;
    for (float& v : p.v) v = range > 0.0f ? (v - l) / range : 0.0f;
}

Plane Levels(const Plane& p, float lo, float hi, float gamma)
{
    Plane out(p.width, p.height);
    for (std::size_t i = 0; i < p.v.size(); ++i) {
        // Example: lo 0.2, hi 0.6, v 0.4 gives t = 0.5. With gamma 2 this becomes 0.25; gamma 1
        // skips pow.
        const float t = Saturate((p.v[i] - lo) / (hi - lo));
        out.v[i] = gamma == 1.0f ? t : std::pow(t, gamma);
    }
    return out;
}

Rgb ColourRamp(const Plane& p, const std::vector<RampStop>& stops)
{
    Rgb out(p.width, p.height);
    for (std::size_t i = 0; i < p.v.size(); ++i) {
        const float v = p.v[i];
        // Values below the first stop meet s = 1 with t saturated to 0, so they keep the first
        // stop's colour. Values at or above the last stop take its colour. Example: stops (0,
        // 0,0,0), (0.5, 1,0,0), (1, 1,1,1) with v = 0.75 pick s = 2, t = 0.5, giving (1, 0.5,
        // 0.5).
        RampStop c = stops.front();
        if (v >= stops.back().at) {
            c = stops.back();
        } else {
            for (std::size_t s = 1; s < stops.size(); ++s) {
                if (v < stops[s].at) {
                    const RampStop& a = stops[s - 1];
                    const RampStop& b = stops[s];
                    // The divisor is floored at 1e-6 so two stops at the same position do not
                    // divide by zero.
                    const float t = Saturate((v - a.at) / std::max(1e-6f, b.at - a.at));
                    c = {v, Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)};
                    break;
                }
            }
        }
        out.r.v[i] = c.r;
        out.g.v[i] = c.g;
        out.b.v[i] = c.b;
    }
    return out;
}

Plane RadialDistance(int w, int h, float cx, float cy)
{
    Plane out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.at(x, y) = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
    return out;
}

void AddDisc(Plane& p, float cx, float cy, float radius, float feather, float value)
{
    // Only a clamped box around the disc is visited; there is no wrap. The term is full below
    // radius - feather, exactly half at radius, and 0 beyond radius + feather.
    const float reach = radius + feather + 1.0f;
    const int x0 = std::max(0, int(cx - reach)), x1 = std::min(p.width - 1, int(cx + reach));
    const int y0 = std::max(0, int(cy - reach)), y1 = std::min(p.height - 1, int(cy + reach));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            p.at(x, y) += value * (1.0f - SmoothStep(radius - feather, radius + feather, d));
        }
}

void AddSpot(Plane& p, float cx, float cy, float sigma, float value, bool wrap)
{
    // At 3.5 sigma the exponential has fallen to about 0.002, so pixels farther out are skipped.
    const int reach = int(std::ceil(sigma * 3.5f)) + 1;
    const int xc = int(std::floor(cx)), yc = int(std::floor(cy));
    const float k = -1.0f / (2.0f * sigma * sigma);
    for (int y = yc - reach; y <= yc + reach; ++y)
        for (int x = xc - reach; x <= xc + reach; ++x) {
            // Without wrap, pixels off the plane are dropped. With wrap, they land modulo the size
            // on the opposite side.
            if (!wrap && (x < 0 || y < 0 || x >= p.width || y >= p.height)) continue;
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            p.at(Mod(x, p.width), Mod(y, p.height)) += value * std::exp((dx * dx + dy * dy) * k);
        }
}

void AddSegment(Plane& p, float ax, float ay, float bx, float by, float halfWidth, float feather,
                float value, bool wrap, bool keepMax)
{
    const float reach = halfWidth + feather + 1.0f;
    const int x0 = int(std::floor(std::min(ax, bx) - reach)), x1 = int(std::ceil(std::max(ax, bx) + reach));
    const int y0 = int(std::floor(std::min(ay, by) - reach)), y1 = int(std::ceil(std::max(ay, by) + reach));
    const float ex = bx - ax, ey = by - ay;
    // The squared length is floored so a zero-length segment does not divide by zero and draws as
    // a disc.
    const float len2 = std::max(1e-6f, ex * ex + ey * ey);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!wrap && (x < 0 || y < 0 || x >= p.width || y >= p.height)) continue;
            const float px = float(x) + 0.5f - ax, py = float(y) + 0.5f - ay;
            // t is the pixel's projection onto the segment, clamped to 0..1. Beyond either end,
            // the distance is to the endpoint, giving round caps.
            const float t = Saturate((px * ex + py * ey) / len2);
            const float d = std::hypot(px - ex * t, py - ey * t);
            const float c = 1.0f - SmoothStep(halfWidth - feather, halfWidth + feather, d);
            // Pixels with no coverage are left untouched, even where keepMax would otherwise raise
            // a negative value to 0.
            if (c <= 0.0f) continue;
            float& out = p.at(Mod(x, p.width), Mod(y, p.height));
            out = keepMax ? std::max(out, value * c) : out + value * c;
        }
}

float RoundRectDistance(float px, float py, float cx, float cy, float hx, float hy, float rad)
{
    // Shrinks the half sizes by rad and measures to that inner box, outside part plus negative
    // inside part, then subtracts rad to round the corners. Example: centre 0, hx = hy = 10, rad
    // 2, point (12, 0): qx = 4, qy = -8, 4 + 0 - 2 = 2.
    const float qx = std::abs(px - cx) - (hx - rad), qy = std::abs(py - cy) - (hy - rad);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - rad;
}

Plane LightHeightField(const Plane& height, float strength, float lx, float ly, float lz)
{
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    // The light is normalised once, so only its direction matters.
    lx /= ll; ly /= ll; lz /= ll;
    Plane out(height.width, height.height);
    for (int y = 0; y < height.height; ++y)
        for (int x = 0; x < height.width; ++x) {
            // Wrapped central differences make the lighting tile when the height field does.
            // strength scales the slopes, and a flat area gives the normalised lz.
            const float dx = 0.5f * (height.Wrap(x + 1, y) - height.Wrap(x - 1, y)) * strength;
            const float dy = 0.5f * (height.Wrap(x, y + 1) - height.Wrap(x, y - 1)) * strength;
            const float inv = 1.0f / std::sqrt(dx * dx + dy * dy + 1.0f);
            out.at(x, y) = std::max(0.0f, (-dx * lx - dy * ly + lz) * inv);
        }
    return out;
}

void AddInto(Rgb& a, const Rgb& b, float scale)
{
    AddInto(a.r, b.r, scale);
    AddInto(a.g, b.g, scale);
    AddInto(a.b, b.b, scale);
}

void AddInto(Plane& a, const Plane& b, float scale)
{
    // a's size bounds the loop, so b must be at least as large.
    for (std::size_t i = 0; i < a.v.size(); ++i) a.v[i] += b.v[i] * scale;
}

void MultiplyBy(Rgb& a, const Plane& m)
{
    MultiplyBy(a.r, m);
    MultiplyBy(a.g, m);
    MultiplyBy(a.b, m);
}

void MultiplyBy(Plane& a, const Plane& m)
{
    for (std::size_t i = 0; i < a.v.size(); ++i) a.v[i] *= m.v[i];
}

void MixInto(Rgb& a, const Rgb& top, const Plane& mask)
{
    // The loop runs over mask's size. A mask of 0 keeps a and 1 takes top.
    for (std::size_t i = 0; i < mask.v.size(); ++i) {
        const float t = mask.v[i];
        a.r.v[i] += (top.r.v[i] - a.r.v[i]) * t;
        a.g.v[i] += (top.g.v[i] - a.g.v[i]) * t;
        a.b.v[i] += (top.b.v[i] - a.b.v[i]) * t;
    }
}

void ScreenInto(Rgb& a, const Rgb& b)
{
    for (std::size_t i = 0; i < a.r.v.size(); ++i) {
        // For 0..1 inputs the result never darkens. For example, 0.5 screened with 0.5 gives 0.75.
        a.r.v[i] = 1.0f - (1.0f - a.r.v[i]) * (1.0f - b.r.v[i]);
        a.g.v[i] = 1.0f - (1.0f - a.g.v[i]) * (1.0f - b.g.v[i]);
        a.b.v[i] = 1.0f - (1.0f - a.b.v[i]) * (1.0f - b.b.v[i]);
    }
}

Plane Resample(const Plane& p, int w, int h)
{
    Plane out(w, h);
    const float sx = float(p.width) / float(w), sy = float(p.height) / float(h);
    // k per axis is the shrink factor rounded up. 256→128 gives sx = 2, so 2×2 samples per output
    // pixel; enlarging gives k = 1, plain bilinear.
    const int kx = std::max(1, int(std::ceil(sx))), ky = std::max(1, int(std::ceil(sy)));
    auto sample = [&](float x, float y) {
        // Subtracting 0.5 turns pixel-centre coordinates into sample indices. Clamping repeats the
        // edge pixels.
        const float fx = std::clamp(x - 0.5f, 0.0f, float(p.width - 1));
        const float fy = std::clamp(y - 0.5f, 0.0f, float(p.height - 1));
        const int x0 = int(fx), y0 = int(fy);
        const int x1 = std::min(x0 + 1, p.width - 1), y1 = std::min(y0 + 1, p.height - 1);
        const float tx = fx - float(x0), ty = fy - float(y0);
        const float top = Lerp(p.at(x0, y0), p.at(x1, y0), tx);
        const float bottom = Lerp(p.at(x0, y1), p.at(x1, y1), tx);
        return Lerp(top, bottom, ty);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0.0f;
            for (int j = 0; j < ky; ++j)
                for (int i = 0; i < kx; ++i)
                    sum += sample((float(x) + (float(i) + 0.5f) / float(kx)) * sx,
                                  (float(y) + (float(j) + 0.5f) / float(ky)) * sy);
            out.at(x, y) = sum / float(kx * ky);
        }
    return out;
}

Rgb Resample(const Rgb& p, int w, int h)
{
    Rgb out;
    out.r = Resample(p.r, w, h);
    out.g = Resample(p.g, w, h);
    out.b = Resample(p.b, w, h);
    return out;
}
