// Where an additive sprite can add light. A soft round sprite is black towards its edges, so a
// big additive quad of it adds exactly nothing over much of its area, yet every fragment costs a
// texture fetch and a blend. The footprint keeps, per texel row, the span of texels bright enough
// to add anything; SpriteBands turns a screen-aligned quad of the sprite into scissor rectangles,
// one per band of screen rows, that together hold every pixel the quad can change and no pixel
// twice. Drawing the same quad once per band, scissored, gives the same picture for less fill.
// Free of GL so it can be checked by brute force.
#pragma once

#include <cstdint>
#include <vector>

struct SpriteFootprint {
    int width = 0, height = 0;
    // Per texel row (row 0 first, as GL stores it): first and last column whose texel has a
    // channel at or above the threshold; first > last when the row has none.
    std::vector<int> first, last;
};

// rgb: width x height texels, three bytes each, rows tightly packed.
SpriteFootprint MeasureSpriteFootprint(const std::uint8_t* rgb, int width, int height, int threshold);

struct ScissorRect {
    int x, y, width, height;
};

// The quad spans window x from x0 (texture s = 0) to x1 (s = 1) and window y from y0 (t = 0) to
// y1 (t = 1), the texture sampled bilinearly with repeat. Returns scissor rectangles inside the
// viewport (0, 0, viewportWidth, viewportHeight), in rising rows, disjoint, covering every pixel
// whose centre lies in the quad and whose sample can reach a texel of the footprint; at most
// maxBands of them, meeting on rows that are multiples of four. Empty when the quad adds nothing
// on screen.
std::vector<ScissorRect> SpriteBands(const SpriteFootprint& footprint, double x0, double x1, double y0, double y1,
                                     int viewportWidth, int viewportHeight, int maxBands);
