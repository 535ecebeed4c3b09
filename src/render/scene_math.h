// The small arithmetic the scenes write their formulas with: clamp (to 0..1 unless limits are
// given), max0, the fractional part, pi, and the seed taken from a large time-based value.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

inline constexpr double kPi = std::numbers::pi;

inline double Clamp(double x, double lo = 0.0, double hi = 1.0) { return std::clamp(x, lo, hi); }
inline double Max0(double x) { return std::max(x, 0.0); }
// Fractional part towards zero: negative for negative u.
inline double Frac(double u) { return u - std::trunc(u); }

// The generator takes the low 32 bits of the truncated value (times scaled by large factors give
// a new layout every frame).
inline std::uint32_t SeedFromTime(double value)
{
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(value)));
}
