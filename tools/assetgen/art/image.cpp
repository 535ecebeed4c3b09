// Plain picture buffers: wrapped and clamped access, bilinear sampling, conversion to bytes.
#include "art/image.h"

#include <algorithm>
#include <cmath>

namespace {
// C++ % keeps the sign of a, so negatives are shifted up: Mod(-1, 256) = 255.
int Mod(int a, int n) { int m = a % n; return m < 0 ? m + n : m; }
} // namespace

float Plane::Wrap(int x, int y) const { return at(Mod(x, width), Mod(y, height)); }

float Plane::Clamp(int x, int y) const
{
    return at(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1));
}

float Plane::SampleWrap(float x, float y) const
{
    // Subtracting 0.5 makes pixel centres land exactly: x = 3.5 gives fx = 3, tx = 0, which is
    // pixel 3 alone. x = 0.2 gives x0 = -1, which wraps to the last column.
    const float fx = x - 0.5f, fy = y - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const int x0 = int(x0f), y0 = int(y0f);
    const float tx = fx - x0f, ty = fy - y0f;
    const float top = Wrap(x0, y0) + (Wrap(x0 + 1, y0) - Wrap(x0, y0)) * tx;
    const float bottom = Wrap(x0, y0 + 1) + (Wrap(x0 + 1, y0 + 1) - Wrap(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

Rgb GreyRgb(const Plane& p)
{
    // Copies the same plane into all three channels.
    Rgb out;
    out.r = p;
    out.g = p;
    out.b = p;
    return out;
}

Rgb Tinted(const Plane& p, float cr, float cg, float cb)
{
    Rgb out(p.width, p.height);
    for (std::size_t i = 0; i < p.v.size(); ++i) {
        out.r.v[i] = p.v[i] * cr;
        out.g.v[i] = p.v[i] * cg;
        out.b.v[i] = p.v[i] * cb;
    }
    return out;
}

std::vector<std::uint8_t> ToBytes(const Rgb& picture)
{
    const std::size_t n = picture.r.v.size();
    std::vector<std::uint8_t> out(n * 3);
    // Out-of-range values are clipped first, then rounded: 0.5 gives 127.5, which rounds to 128.
    auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (std::size_t i = 0; i < n; ++i) {
        out[i * 3 + 0] = byte(picture.r.v[i]);
        out[i * 3 + 1] = byte(picture.g.v[i]);
        out[i * 3 + 2] = byte(picture.b.v[i]);
    }
    return out;
}
