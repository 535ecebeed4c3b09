// Where a streak picture can add light. The streak is black towards both sides of a ribbon, and a
// dim ribbon's colour times a dark texel rounds to nothing in 8 bits, so most of a dim wide ribbon
// adds nothing while every fragment costs a texture fetch and a blend. The columns of each
// brightness give the band of the texture coordinate s outside which a ribbon of a given colour
// adds nothing. Free of GL.
#pragma once

#include <array>
#include <cstdint>

// Per threshold 1..255: the first and last texel column (over all rows) holding a channel at or
// above it; first > last when no texel reaches it.
struct StreakColumns {
    int width = 0;
    std::array<int, 256> first{}, last{};
};

// rgb: width x height texels, three bytes each, rows tightly packed.
StreakColumns MeasureStreakColumns(const std::uint8_t* rgb, int width, int height);

// The range of s outside which a ribbon of the picture modulated by colour (largest channel
// colourMax > 0) adds nothing: texels darker than the threshold round to 0, and bilinear
// filtering with a texel of margin. full is true when the whole width can add light.
struct SRange {
    double low = 0.0, high = 1.0;
    bool full = true;
    bool none = false;  // no texel can add anything
};
SRange StreakSRange(const StreakColumns& columns, double colourMax);
