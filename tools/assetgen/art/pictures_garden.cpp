// The hanging garden's pictures: the depth-of-field disc, the rising-ribbon strip, the faint fish
// backdrop, the moons, and the two pictures it loads but never draws (bird, water).
#include "art/pictures.h"
#include "art/texture_ops.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// A koi seen from above. The spine starts at the head (hx, hy) heading at angle (radians), turns
// with curvature (1/pixels) and sways slightly towards the tail; length and half width in pixels.
// Body coverage goes into body (max), translucent tail and pectoral fins into fins (added).
void DrawKoi(Plane& body, Plane& fins, float hx, float hy, float angle, float curvature, float length,
             float halfWidth, float phase)
{
    const int samples = 96;
    float sx[samples], sy[samples], sw[samples], sa[samples];
    float x = hx, y = hy;
    for (int i = 0; i < samples; ++i) {
        const float u = float(i) / (samples - 1);  // 0 head .. 1 tail stalk
        const float a = angle - curvature * length * u + 0.28f * u * std::sin(2 * kPi * 0.9f * u + phase);
        sx[i] = x;
        sy[i] = y;
        sa[i] = a;
        // Round nose, widest at a fifth, tapering to a stalk of a fifth of the width.
        sw[i] = u < 0.2f ? halfWidth * std::sqrt(u / 0.2f) * (0.8f + u) : halfWidth * (1.0f - 0.8f * std::pow((u - 0.2f) / 0.8f, 1.4f));
        x += std::cos(a) * length / (samples - 1);
        y += std::sin(a) * length / (samples - 1);
    }
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int i = 0; i < samples; ++i) {
        x0 = std::min(x0, sx[i]); x1 = std::max(x1, sx[i]);
        y0 = std::min(y0, sy[i]); y1 = std::max(y1, sy[i]);
    }
    const float pad = halfWidth + 3;
    for (int py = std::max(0, int(y0 - pad)); py < std::min(body.height, int(y1 + pad)); ++py)
        for (int px = std::max(0, int(x0 - pad)); px < std::min(body.width, int(x1 + pad)); ++px) {
            float d = 1e9f;
            for (int i = 0; i < samples; ++i)
                d = std::min(d, std::hypot(float(px) + 0.5f - sx[i], float(py) + 0.5f - sy[i]) - sw[i]);
            body.at(px, py) = std::max(body.at(px, py), 1.0f - SmoothStep(-1.5f, 1.5f, d));
        }
    // Fin as a fan of soft rays from (ox, oy) around direction dir, spread radians wide.
    auto fan = [&](float ox, float oy, float dir, float spread, float reach, float value) {
        const int rays = 14;
        for (int k = 0; k < rays; ++k) {
            const float f = float(k) / (rays - 1) - 0.5f;
            const float a = dir + spread * f;
            const float len = reach * (0.75f + 0.25f * std::cos(f * kPi * 2.0f));
            AddSegment(fins, ox, oy, ox + std::cos(a) * len, oy + std::sin(a) * len, 1.6f, 1.2f, value, false);
        }
    };
    const int last = samples - 1;
    const float tailDir = sa[last];
    fan(sx[last], sy[last], tailDir - 0.38f, 0.55f, length * 0.32f, 0.22f);
    fan(sx[last], sy[last], tailDir + 0.38f, 0.55f, length * 0.32f, 0.22f);
    const int pec = samples / 4;
    for (int side = -1; side <= 1; side += 2) {
        const float a = sa[pec] + float(side) * 2.0f;
        const float ox = sx[pec] + std::cos(sa[pec] + float(side) * kPi / 2) * sw[pec] * 0.8f;
        const float oy = sy[pec] + std::sin(sa[pec] + float(side) * kPi / 2) * sw[pec] * 0.8f;
        fan(ox, oy, a, 0.6f, length * 0.2f, 0.2f);
    }
}

} // namespace

Rgb MakeFocalColour() { return Rgb(64, 64, 1.0f); }

Rgb MakeFocalAlpha()
{
    // Bokeh disc: radius 13 texels, interior 0.85 with a rim rising to 1, one-texel anti-aliased
    // edge. After the strongest blur of the chain (sigma about 8.5) its centre stays above 0.24.
    const int n = 64;
    Plane a(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float r = std::hypot(float(x) + 0.5f - 32.0f, float(y) + 0.5f - 32.0f);
            const float inside = 1.0f - SmoothStep(12.5f, 13.5f, r);
            const float rim = SmoothStep(9.5f, 12.5f, r);
            a.at(x, y) = inside * (0.85f + 0.15f * rim);
        }
    return GreyRgb(a);
}

Rgb MakeBird()
{
    const int n = 128;
    Rgb out(n, n);
    Plane bird(n, n);
    // Body and two swept wings as capsules.
    AddSegment(bird, 52, 70, 78, 66, 5.0f, 1.0f, 1.0f, false);
    AddSegment(bird, 78, 66, 86, 62, 3.0f, 1.0f, 1.0f, false);
    for (int i = 0; i < 10; ++i) {
        const float f = float(i) / 9.0f;
        AddSegment(bird, 64, 66, 64 - 40 * f, 66 - 30 * f + 14 * f * f, 3.5f - 2.5f * f, 1.0f, 0.3f, false);
        AddSegment(bird, 66, 66, 70 + 36 * f, 66 - 36 * f + 12 * f * f, 3.5f - 2.5f * f, 1.0f, 0.3f, false);
    }
    AddSegment(bird, 52, 70, 40, 76, 2.0f, 1.5f, 1.0f, false);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float k = float(y) / n;
            const float b = Saturate(bird.at(x, y));
            out.r.at(x, y) = Lerp(Lerp(0.45f, 0.95f, k), 0.08f, b);
            out.g.at(x, y) = Lerp(Lerp(0.6f, 0.7f, k), 0.07f, b);
            out.b.at(x, y) = Lerp(Lerp(0.9f, 0.55f, k), 0.1f, b);
        }
    return out;
}

Rgb MakeRibbonGradient()
{
    // Across s: sin(pi s)^1.5 (black at both edges); along t: 0.3 .. 1 towards the bright end (top
    // rows, t = 1); faint lengthwise fibres. Warm-neutral white, tinted by the scene.
    const int n = 128;
    Plane v(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float s = (float(x) + 0.5f) / n, t = 1.0f - (float(y) + 0.5f) / n;
            const float across = std::pow(std::sin(kPi * s), 1.5f);
            const float fibres = 0.9f + 0.1f * std::sin(s * 2 * kPi * 9.0f + 2.0f * std::sin(s * 2 * kPi * 3.0f));
            v.at(x, y) = across * fibres * (0.3f + 0.7f * std::pow(t, 1.3f));
        }
    return Tinted(v, 1.0f, 0.94f, 0.84f);
}

Rgb MakeWater()
{
    // Caustic light network on blue-green water: thin bright lines where cellular cells meet.
    const int n = 128;
    const CellularField cells = Cellular(n, n, 6, 0x3A7Eu);
    const Plane depth = TileableFbm(n, n, 3, 3, 0.5f, 0x3A7Fu);
    Rgb out(n, n);
    for (std::size_t i = 0; i < cells.f1.v.size(); ++i) {
        const float line = 1.0f - SmoothStep(0.0f, 0.12f, cells.f2.v[i] - cells.f1.v[i]);
        const float d = 0.5f + depth.v[i];
        out.r.v[i] = 0.05f + 0.12f * d + 0.7f * line;
        out.g.v[i] = 0.25f + 0.2f * d + 0.7f * line;
        out.b.v[i] = 0.4f + 0.25f * d + 0.6f * line;
    }
    return out;
}

Rgb MakeFishBackdrop()
{
    // Two luminous koi circling in soft light, drawn at the on-screen 3:2 shape and squeezed into
    // the 2:1 file; every border fades to pure black (the backdrop is added over the scene).
    const int w = 768, h = 512;
    Plane body(w, h), fins(w, h);
    DrawKoi(body, fins, 0.60f * w, 0.30f * h, 0.05f * kPi, -1.0f / (0.23f * h), 0.40f * h, 0.042f * h, 0.0f);
    DrawKoi(body, fins, 0.40f * w, 0.70f * h, 1.05f * kPi, -1.0f / (0.23f * h), 0.37f * h, 0.039f * h, 1.7f);
    // Koi markings: soft patches that are brighter and warmer.
    const Plane marks = Levels(TileableFbm(w, h, 10, 3, 0.5f, 0xF15Bu), 0.0f, 0.2f);
    Plane light(w, h);
    Scatter rnd(0xF15Cu);
    // Light shafts from the upper left and rising bubbles.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (float(x) + 0.5f) / w, v = (float(y) + 0.5f) / h;
            // Rays fanning from a sun above the upper left corner, fading with distance.
            const float rx = u - 0.15f, ry = v + 0.6f;
            const float turns = std::atan2(ry, rx) / (2 * kPi) * 96.0f;
            const float shafts = std::pow(Saturate(0.5f + 1.3f * GradientNoise2(turns, 0.5f, 96, 0xF15Eu)), 3.0f);
            light.at(x, y) = 0.3f * shafts * Saturate(1.3f - std::hypot(rx, ry) * 0.8f);
        }
    for (int i = 0; i < 40; ++i) {
        const float bx = rnd.Range(0.15f, 0.85f) * w, by = rnd.Range(0.15f, 0.85f) * h, br = rnd.Range(2.0f, 7.0f);
        AddDisc(light, bx, by, br, 1.0f, 0.25f);
        AddDisc(light, bx, by, br - 1.5f, 1.0f, -0.18f);
    }
    const Plane glow = Blur(body, 28.0f, Edge::Zero);
    const Plane softBody = Blur(body, 2.5f, Edge::Zero);
    const Plane softFins = Blur(fins, 2.0f, Edge::Zero);
    Plane water = Levels(TileableFbm(w, h, 3, 4, 0.5f, 0xF15Du), -0.3f, 0.5f);
    Rgb out(w, h);
    for (std::size_t i = 0; i < body.v.size(); ++i) {
        const float b = softBody.v[i], f = Saturate(softFins.v[i]), m = marks.v[i];
        const float wv = 0.12f * water.v[i] + light.v[i];
        out.r.v[i] = wv * 0.7f + glow.v[i] * 0.55f + b * Lerp(0.85f, 1.0f, m) + f * 0.6f;
        out.g.v[i] = wv * 0.85f + glow.v[i] * 0.45f + b * Lerp(0.82f, 0.55f, m) + f * 0.5f;
        out.b.v[i] = wv * 1.0f + glow.v[i] * 0.35f + b * Lerp(0.78f, 0.3f, m) + f * 0.45f;
    }
    // Vignette: elliptical falloff reaching exactly zero well inside the borders.
    Plane vignette(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = ((float(x) + 0.5f) / w - 0.5f) / 0.47f, dy = ((float(y) + 0.5f) / h - 0.5f) / 0.46f;
            vignette.at(x, y) = std::pow(1.0f - SmoothStep(0.55f, 1.0f, std::hypot(dx, dy)), 1.3f);
        }
    MultiplyBy(out, vignette);
    return Resample(out, 1024, 512);
}

Rgb MakeMoon(int variant)
{
    // A moon disc (radius 0.465 of the width, 1.5 % soft edge) on pure black. The green channel is
    // also the alpha, so the surface stays at or above 0.7 and craters are only a little darker.
    const int n = 256;
    const float c = 0.5f * n, radius = 0.465f * n;
    Plane height(n, n);
    Scatter rnd(variant == 0 ? 0x3001u : 0x3002u);
    const int craters = variant == 0 ? 70 : 110;
    for (int i = 0; i < craters; ++i) {
        const float a = rnd.Range(0, 2 * kPi), d = std::sqrt(rnd.Next()) * radius;
        const float cx = c + d * std::cos(a), cy = c + d * std::sin(a);
        const float cr = 2.0f + 18.0f * std::pow(rnd.Next(), 3.0f);
        for (int y = std::max(0, int(cy - cr * 1.6f)); y < std::min(n, int(cy + cr * 1.6f) + 1); ++y)
            for (int x = std::max(0, int(cx - cr * 1.6f)); x < std::min(n, int(cx + cr * 1.6f) + 1); ++x) {
                const float q = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) / cr;
                // Bowl inside, raised rim at q = 1, fading out by q = 1.6.
                float dh = q < 1.0f ? -(1.0f - q * q) * 0.8f : 0.0f;
                dh += 0.35f * std::exp(-(q - 1.0f) * (q - 1.0f) * 18.0f);
                height.at(x, y) += dh * cr * 0.06f;
            }
    }
    const Plane maria = Levels(TileableFbm(n, n, 3, 5, 0.55f, variant == 0 ? 0x3003u : 0x3004u), variant == 0 ? 0.05f : -0.05f, 0.3f);
    const Plane grit = TileableFbm(n, n, 32, 3, 0.5f, 0x3005u);
    const Plane shading = LightHeightField(height, 2.5f, -0.55f, -0.45f, 0.7f);
    Rgb out(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float r = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            const float disc = 1.0f - SmoothStep(radius - 2.0f, radius + 2.0f, r);
            const float limb = std::sqrt(Saturate(1.0f - (r / radius) * (r / radius)));
            float v = 0.92f - 0.1f * maria.at(x, y) + 0.04f * grit.at(x, y) + 0.22f * (shading.at(x, y) - 0.78f);
            v *= 0.93f + 0.07f * limb;
            v = std::clamp(v, 0.72f, 1.0f) * disc;
            out.r.at(x, y) = v;
            out.g.at(x, y) = v * 0.985f;
            out.b.at(x, y) = v * 0.95f;
        }
    return out;
}
