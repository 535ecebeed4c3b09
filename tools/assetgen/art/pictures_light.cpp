// Light pictures of the blob, glass and tentacle parts: the spot-light cookie, the two panel
// pictures, the final light-burst overlay and the light strip of streaks and ribbons.
#include "art/pictures.h"
#include "art/texture_ops.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
} // namespace

Rgb MakeLightCookie()
{
    // Spot light through a four-pane window with leaves outside: soft bright centre, shadow bars,
    // dappled foliage, exactly black from 0.47 of the width outwards (the cookie wraps).
    const int n = 256;
    const Plane leaves = Levels(TileableFbm(n, n, 5, 5, 0.6f, 0x5AD0u), -0.15f, 0.25f);
    Plane window(n, n, 1.0f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The window seen at a slant: bars converge slightly towards the top.
            const float u = (float(x) + 0.5f) / n - 0.5f, v = (float(y) + 0.5f) / n - 0.5f;
            const float skew = 1.0f + 0.25f * v;
            const float bars = std::min(std::abs(u * skew - 0.0f) - 0.018f, std::abs(v - 0.04f) - 0.014f);
            const float frame = 0.33f - std::max(std::abs(u * skew), std::abs(v - 0.02f) * 1.1f);
            window.at(x, y) = SmoothStep(-0.004f, 0.004f, bars) * SmoothStep(-0.004f, 0.004f, frame);
        }
    window = Blur(window, 2.0f, Edge::Clamp);
    Plane out(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float r = std::hypot((float(x) + 0.5f) / n - 0.5f, (float(y) + 0.5f) / n - 0.5f);
            const float spot = std::pow(1.0f - SmoothStep(0.08f, 0.47f, r), 1.5f);
            const float through = Lerp(0.18f, 1.0f, window.at(x, y)) * (0.45f + 0.55f * leaves.at(x, y));
            out.at(x, y) = spot * through;
        }
    return Tinted(out, 1.0f, 0.98f, 0.94f);
}

Rgb MakePanelPicture(int which)
{
    // Light, low-contrast panels: aged paper with a faded ornament (1: a rosette tile, 2: a lattice
    // of circles). The scene tints them green and red and whitens them.
    const int n = 256;
    const Plane blotch = TileableFbm(n, n, 4, 5, 0.55f, which == 1 ? 0x6A71u : 0x6A72u);
    const Plane fibre = TileableFbm(n, n, 64, 2, 0.5f, 0x6A73u);
    Plane ink(n, n);
    const float c = 0.5f * n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float px = float(x) + 0.5f - c, py = float(y) + 0.5f - c;
            const float r = std::hypot(px, py) / c, a = std::atan2(py, px);
            float line = 0.0f;
            auto stroke = [](float distance, float width) { return 1.0f - SmoothStep(width * 0.5f, width, std::abs(distance)); };
            if (which == 1) {
                // Rosette: two rings, eight petals (r = 0.55 |cos 4a|) and a small star at the centre.
                line = std::max(line, stroke(r - 0.78f, 0.012f));
                line = std::max(line, stroke(r - 0.72f, 0.006f));
                line = std::max(line, stroke(r - 0.58f * std::abs(std::cos(4.0f * a)), 0.012f));
                line = std::max(line, stroke(r - 0.3f * std::abs(std::cos(4.0f * a + kPi / 4)), 0.01f));
                line = std::max(line, 0.6f * stroke(r - 0.12f, 0.02f));
            } else {
                // Lattice: diamonds and circles at the crossings, tiling the panel 3 x 3.
                const float u = (float(x) + 0.5f) / n * 3.0f, v = (float(y) + 0.5f) / n * 3.0f;
                const float du = u - std::floor(u) - 0.5f, dv = v - std::floor(v) - 0.5f;
                line = std::max(line, stroke(std::abs(du) + std::abs(dv) - 0.5f, 0.03f));
                line = std::max(line, stroke(std::hypot(du, dv) - 0.22f, 0.025f));
                line = std::max(line, 0.7f * stroke(std::hypot(du, dv) - 0.1f, 0.02f));
            }
            ink.at(x, y) = line;
        }
    ink = Blur(ink, 0.8f, Edge::Wrap);
    Rgb out(n, n);
    for (std::size_t i = 0; i < ink.v.size(); ++i) {
        const float paper = 0.86f + 0.06f * blotch.v[i] + 0.025f * fibre.v[i];
        const float k = 0.16f * ink.v[i] * (0.7f + 0.6f * (0.5f + blotch.v[i]));
        if (which == 1) {
            out.r.v[i] = paper * 1.0f - k * 0.8f;
            out.g.v[i] = paper * 0.95f - k * 0.95f;
            out.b.v[i] = paper * 0.82f - k * 1.0f;
        } else {
            out.r.v[i] = paper * 0.9f - k * 1.0f;
            out.g.v[i] = paper * 0.93f - k * 0.8f;
            out.b.v[i] = paper * 0.95f - k * 0.6f;
        }
    }
    return out;
}

Rgb MakeLightBurst()
{
    // Radial burst: a bright core, rays whose strength varies with angle (periodic noise), and a
    // faint ring; the outer 14 % is never seen, the visible square fills the screen.
    const int n = 512;
    Plane v(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (float(x) + 0.5f) / n - 0.5f, dy = (float(y) + 0.5f) / n - 0.5f;
            const float r = std::hypot(dx, dy);
            const float turns = (std::atan2(dy, dx) / (2 * kPi) + 0.5f) * 64.0f;
            const float rays = Saturate(0.5f + 1.4f * GradientNoise2(turns, r * 3.0f, 64, 0xB125u));
            const float fineRays = Saturate(0.5f + 1.4f * GradientNoise2(turns * 3.0f, r * 6.0f, 192, 0xB126u));
            const float core = std::exp(-r * r / (2 * 0.05f * 0.05f));
            const float glow = std::exp(-r / 0.16f);
            const float ring = std::exp(-(r - 0.26f) * (r - 0.26f) / (2 * 0.012f * 0.012f));
            v.at(x, y) = core + 0.45f * glow + (0.55f * std::pow(rays, 3.0f) + 0.25f * std::pow(fineRays, 4.0f)) *
                         std::exp(-r / 0.3f) + 0.12f * ring;
        }
    return Tinted(v, 1.0f, 1.0f, 1.0f);
}

Rgb MakeStreakGradient()
{
    // Across s: a narrow core plus a wide halo, windowed to black at s = 0 and 1; along t:
    // sin(pi t)^0.5 so dash and ribbon ends fade out. Warm-neutral white.
    const int n = 256;
    Plane v(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // t runs 0..1 from the bottom row to the top row exactly, so both end rows are black.
            const float s = (float(x) + 0.5f) / n, t = 1.0f - float(y) / float(n - 1);
            const float d = s - 0.5f;
            const float across = (std::exp(-d * d / (2 * 0.035f * 0.035f)) + 0.4f * std::exp(-d * d / (2 * 0.16f * 0.16f))) *
                                 SmoothStep(0.0f, 0.2f, s) * SmoothStep(1.0f, 0.8f, s);
            v.at(x, y) = across * std::sqrt(std::max(0.0f, std::sin(kPi * t)));
        }
    return Tinted(v, 1.0f, 0.95f, 0.86f);
}
