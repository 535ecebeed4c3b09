// The procedural-texture toolkit: noise, cellular patterns, blurs, gradients, soft shapes,
// height-field lighting, colour remaps and compositing, as plain functions over Plane and Rgb.
// Everything is deterministic: randomness comes from integer hashes of (position, seed) only.
#pragma once
#include "art/image.h"

#include <cstdint>
#include <vector>

// ---- scalar helpers --------------------------------------------------------------------------

// Integer hash (avalanching mix of x): 0..2^32-1.
std::uint32_t Hash32(std::uint32_t x);
// Hash of a lattice point and seed mapped to 0..1 (exclusive of 1).
float HashUnit(int x, int y, std::uint32_t seed);
// Hash of a 3-D lattice point and seed mapped to 0..1.
float HashUnit3(int x, int y, int z, std::uint32_t seed);
// Hermite step: 0 below e0, 1 above e1, 3u^2-2u^3 between; e0 may exceed e1 for a falling step.
float SmoothStep(float e0, float e1, float x);
// Clamp to 0..1.
float Saturate(float x);
float Lerp(float a, float b, float t);

// A deterministic stream of numbers in 0..1 for placing things (the generator's own, seeded).
struct Scatter {
    std::uint32_t state;
    explicit Scatter(std::uint32_t seed) : state(Hash32(seed ^ 0x9E3779B9u)) {}
    float Next();                          // 0..1
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// ---- noise -----------------------------------------------------------------------------------

// Gradient (Perlin) noise at (x, y) in lattice cells, lattice repeating every period cells so a
// picture spanning whole periods tiles; about -0.7..0.7, 0 at lattice points.
float GradientNoise2(float x, float y, int period, std::uint32_t seed);
// 3-D gradient noise, not periodic; about -0.8..0.8.
float GradientNoise3(float x, float y, float z, std::uint32_t seed);
// Fractal sum of 3-D noise: sum_k gain^k * noise(p * 2^k) / sum_k gain^k; about -0.6..0.6.
float Fbm3(float x, float y, float z, int octaves, float gain, std::uint32_t seed);

// Tileable fractal noise over a w x h picture: sum over octaves k of gain^k * noise with
// baseCells*2^k cells across, normalised by the sum of weights; about -0.6..0.6.
Plane TileableFbm(int w, int h, int baseCells, int octaves, float gain, std::uint32_t seed);

// Tileable cellular (Worley) distances for cells x cells random feature points, one per cell:
// f1 = distance to the nearest point, f2 = to the second nearest, in cell units (0..~1.5);
// id = a 0..1 hash of the nearest point's cell (for flat-shaded facets).
struct CellularField {
    Plane f1, f2, id;
};
CellularField Cellular(int w, int h, int cells, std::uint32_t seed);

// ---- filters ---------------------------------------------------------------------------------

enum class Edge { Wrap, Clamp, Zero };

// Approximate Gaussian blur of standard deviation sigma pixels: three box passes of radius
// r = round(sqrt(4 sigma^2 + 1) / 2) per axis. Output range = input range.
Plane Blur(const Plane& p, float sigma, Edge edge);
Rgb Blur(const Rgb& p, float sigma, Edge edge);

// Linear rescale so the smallest value becomes 0 and the largest 1 (constant planes become 0).
void Normalize(Plane& p);

// Colour remap of a plane: out = clamp((v - lo) / (hi - lo), 0, 1) ^ gamma.
Plane Levels(const Plane& p, float lo, float hi, float gamma = 1.0f);

// Piecewise-linear colour ramp: v (0..1) mapped through sorted stops (position, r, g, b).
struct RampStop { float at, r, g, b; };
Rgb ColourRamp(const Plane& p, const std::vector<RampStop>& stops);

// ---- gradients and shapes (coordinates in pixels, pixel centres at integer + 0.5) --------------

// Distance of every pixel centre from (cx, cy), in pixels; 0..~w.
Plane RadialDistance(int w, int h, float cx, float cy);

// Soft disc added into p: value * (1 - smoothstep(r - feather, r + feather, d)).
void AddDisc(Plane& p, float cx, float cy, float radius, float feather, float value);
// Gaussian spot added into p: value * exp(-d^2 / (2 sigma^2)); wrap: drawn modulo the size.
void AddSpot(Plane& p, float cx, float cy, float sigma, float value, bool wrap);
// Soft capsule from a to b: c = value * (1 - smoothstep(hw - f, hw + f, dist to segment)), added
// into p, or with keepMax p = max(p, c) so chained strokes show no bright joints.
void AddSegment(Plane& p, float ax, float ay, float bx, float by, float halfWidth, float feather,
                float value, bool wrap, bool keepMax = false);
// Signed distance to a rounded rectangle centred at (cx, cy) with half sizes hx, hy and corner
// radius rad: negative inside, in pixels.
float RoundRectDistance(float px, float py, float cx, float cy, float hx, float hy, float rad);

// ---- lighting and compositing ----------------------------------------------------------------

// Lambert lighting of a height field: n = normalize(-strength dh/dx, -strength dh/dy, 1) with
// wrapped central differences, light direction (lx, ly, lz) with y pointing down the picture;
// out = max(0, n . l) in 0..1.
Plane LightHeightField(const Plane& height, float strength, float lx, float ly, float lz);

// In place: a += b * scale (per channel).
void AddInto(Rgb& a, const Rgb& b, float scale = 1.0f);
void AddInto(Plane& a, const Plane& b, float scale = 1.0f);
// In place: a *= m.
void MultiplyBy(Rgb& a, const Plane& m);
void MultiplyBy(Plane& a, const Plane& m);
// In place: a = a + (top - a) * mask (mask 0..1).
void MixInto(Rgb& a, const Rgb& top, const Plane& mask);
// Screen blend in place: a = 1 - (1 - a)(1 - b), for 0..1 values.
void ScreenInto(Rgb& a, const Rgb& b);

// Resize to w x h: each output pixel averages k x k bilinear samples (clamped edges) over its
// footprint, k = ceil(shrink factor), so shrinking does not alias. Range = input range.
Plane Resample(const Plane& p, int w, int h);
Rgb Resample(const Rgb& p, int w, int h);
