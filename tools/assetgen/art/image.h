// Plain picture buffers the procedural art works on: one float channel (Plane) and a colour
// picture of three planes (Rgb). Values are nominally 0..1; nothing clamps until ToBytes.
#pragma once
#include <cstdint>
#include <vector>

struct Plane {
    int width = 0, height = 0;
    std::vector<float> v;  // row-major, row 0 is the top row of the picture file

    Plane() = default;
    Plane(int w, int h, float fill = 0.0f) : width(w), height(h), v(std::size_t(w) * std::size_t(h), fill) {}
    float& at(int x, int y) { return v[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    float at(int x, int y) const { return v[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    // Pixel with coordinates taken modulo the size (tileable pictures).
    float Wrap(int x, int y) const;
    // Pixel with coordinates limited to the picture.
    float Clamp(int x, int y) const;
    // Bilinear sample at pixel coordinates (pixel centres at integer + 0.5), wrapping.
    float SampleWrap(float x, float y) const;
};

struct Rgb {
    Plane r, g, b;

    Rgb() = default;
    Rgb(int w, int h, float fill = 0.0f) : r(w, h, fill), g(w, h, fill), b(w, h, fill) {}
    int width() const { return r.width; }
    int height() const { return r.height; }
};

// Grey picture: the same plane in red, green and blue (masks, height maps).
Rgb GreyRgb(const Plane& p);

// Plane times a colour: (p*cr, p*cg, p*cb).
Rgb Tinted(const Plane& p, float cr, float cg, float cb);

// 8-bit RGB bytes, rows top first: byte = round(clamp(v, 0, 1) * 255).
std::vector<std::uint8_t> ToBytes(const Rgb& picture);
