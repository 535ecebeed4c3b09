// Pictures every part shares (film grain, glow sprite), the loading card, the makers' logo and
// the clouds picture of the crystal part.
#include "art/pictures.h"
#include "art/texture_ops.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

void ClampPlane(Plane& p, float lo, float hi)
{
    for (float& v : p.v) v = std::clamp(v, lo, hi);
}

// A quill feather: a curved shaft from base to tip with barbs on both sides, for the loading
// card. Coverage values are added into p (callers clamp).
void DrawFeather(Plane& p, float baseX, float baseY, float tipX, float tipY, float bend, float vaneWidth,
                 std::uint32_t seed)
{
    // Quadratic curve: control point pushed sideways by bend (pixels) from the mid point.
    const float mx = 0.5f * (baseX + tipX), my = 0.5f * (baseY + tipY);
    const float len = std::hypot(tipX - baseX, tipY - baseY);
    const float nx = -(tipY - baseY) / len, ny = (tipX - baseX) / len;
    const float cx = mx + nx * bend, cy = my + ny * bend;
    auto point = [&](float u, float& x, float& y) {
        const float a = (1 - u) * (1 - u), b = 2 * u * (1 - u), c = u * u;
        x = a * baseX + b * cx + c * tipX;
        y = a * baseY + b * cy + c * tipY;
    };
    Scatter rnd(seed);
    // Shaft, tapering from 2.6 px to 0.6 px half width; the bare quill runs the first 18 %.
    const int shaftSteps = 160;
    for (int i = 0; i < shaftSteps; ++i) {
        float x0, y0, x1, y1;
        const float u0 = float(i) / shaftSteps, u1 = float(i + 1) / shaftSteps;
        point(u0, x0, y0);
        point(u1, x1, y1);
        AddSegment(p, x0, y0, x1, y1, Lerp(2.6f, 0.6f, u0), 0.7f, 0.55f, false, true);
    }
    // Barbs: short curved strokes leaning towards the tip, with a few splits in the vane.
    for (int side = -1; side <= 1; side += 2) {
        const float sideWidth = side < 0 ? vaneWidth * 0.78f : vaneWidth;
        float splitUntil = -1.0f;
        for (float u = 0.18f; u < 0.995f; u += 0.0042f) {
            if (u < splitUntil) continue;
            if (rnd.Next() < 0.012f) { splitUntil = u + rnd.Range(0.008f, 0.02f); continue; }
            const float v = (u - 0.18f) / 0.82f;
            const float w = sideWidth * std::pow(std::sin(kPi * std::pow(v, 0.75f)), 0.7f) * rnd.Range(0.93f, 1.0f);
            float x, y, xa, ya;
            point(u, x, y);
            point(std::min(1.0f, u + 0.002f), xa, ya);
            float tx = xa - x, ty = ya - y;
            const float tl = std::max(1e-5f, std::hypot(tx, ty));
            tx /= tl; ty /= tl;
            const float sx = -ty * float(side), sy = tx * float(side);
            // Each barb bends from leaning outwards to leaning along the shaft at its end.
            float px = x, py = y;
            const int pieces = 4;
            for (int k = 1; k <= pieces; ++k) {
                const float f = float(k) / pieces;
                const float qx = x + sx * w * f + tx * w * (0.45f * f + 0.25f * f * f);
                const float qy = y + sy * w * f + ty * w * (0.45f * f + 0.25f * f * f);
                AddSegment(p, px, py, qx, qy, 0.55f, 0.6f, 0.28f * (1.0f - 0.45f * f), false);
                px = qx;
                py = qy;
            }
        }
    }
}

} // namespace

Rgb MakeFilmGrain()
{
    const int n = 512;
    Scatter rnd(0xF11Au);
    // Faint fine grain: hash^3 (mean 0.25) scaled, clumped by low-frequency tileable noise.
    Plane fine(n, n);
    const Plane clumps = Levels(TileableFbm(n, n, 6, 3, 0.55f, 0xC1u), -0.35f, 0.35f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float h = HashUnit(x, y, 0x6A1Eu);
            fine.at(x, y) = 0.2f * h * h * h * (0.35f + 1.1f * clumps.at(x, y));
        }
    fine = Blur(fine, 0.5f, Edge::Wrap);

    // Specks (neutral) and dust with hairs (slightly warm), all drawn wrapping so the tile is seamless.
    Plane specks(n, n), dust(n, n);
    for (int i = 0; i < 700; ++i) {
        const float u = rnd.Next();
        AddSpot(specks, rnd.Range(0, n), rnd.Range(0, n), 0.5f + 0.9f * u * u, 0.18f + 0.82f * std::pow(rnd.Next(), 3.0f), true);
    }
    for (int i = 0; i < 46; ++i) {
        const float cx = rnd.Range(0, n), cy = rnd.Range(0, n);
        const int parts = 2 + int(rnd.Next() * 6);
        const float value = rnd.Range(0.55f, 1.0f);
        for (int k = 0; k < parts; ++k)
            AddSpot(dust, cx + rnd.Range(-3.0f, 3.0f), cy + rnd.Range(-3.0f, 3.0f), rnd.Range(0.5f, 1.3f), value, true);
    }
    Plane hairs(n, n);
    for (int i = 0; i < 9; ++i) {
        float x = rnd.Range(0, n), y = rnd.Range(0, n), angle = rnd.Range(0, 2 * kPi);
        float turn = rnd.Range(-0.06f, 0.06f);
        const int steps = 10 + int(rnd.Next() * 30);
        const float value = rnd.Range(0.5f, 0.85f), width = rnd.Range(0.35f, 0.6f);
        for (int k = 0; k < steps; ++k) {
            const float nx = x + 2.0f * std::cos(angle), ny = y + 2.0f * std::sin(angle);
            AddSegment(hairs, x, y, nx, ny, width, 0.55f, value, true, true);
            x = nx;
            y = ny;
            angle += turn;
            turn = std::clamp(turn + rnd.Range(-0.04f, 0.04f), -0.09f, 0.09f);
        }
    }
    AddInto(dust, hairs);
    // Scratches: long thin near-straight lines whose brightness flickers along their length.
    for (int i = 0; i < 4; ++i) {
        float x = rnd.Range(0, n), y = rnd.Range(0, n);
        const float angle = rnd.Range(0, 2 * kPi);
        const int steps = 20 + int(rnd.Next() * 35);
        const float value = rnd.Range(0.25f, 0.5f);
        float drift = 0.0f;
        for (int k = 0; k < steps; ++k) {
            drift += rnd.Range(-0.01f, 0.01f);
            const float nx = x + 8.0f * std::cos(angle + drift), ny = y + 8.0f * std::sin(angle + drift);
            if (rnd.Next() > 0.12f) AddSegment(specks, x, y, nx, ny, 0.35f, 0.5f, value * rnd.Range(0.5f, 1.0f), true, true);
            x = nx;
            y = ny;
        }
    }
    Rgb out = GreyRgb(fine);
    AddInto(out, GreyRgb(specks));
    AddInto(out, Tinted(dust, 1.0f, 0.95f, 0.86f));
    return out;
}

Rgb MakeGlowSprite()
{
    // v = max(0, 1 - r/0.46)^2.6 with r in texture widths: smooth to exactly black 0.04 before the
    // border, no ring; a slightly warm white the scenes tint.
    const int n = 128;
    Plane v(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float r = std::hypot((float(x) + 0.5f) / n - 0.5f, (float(y) + 0.5f) / n - 0.5f);
            const float q = std::max(0.0f, 1.0f - r / 0.46f);
            v.at(x, y) = std::pow(q, 2.6f);
        }
    return Tinted(v, 1.0f, 0.97f, 0.92f);
}

Rgb MakeLoadingCard(const GlyphFace& font)
{
    // Drawn so the card looks right at its on-screen shape (about 1.06 : 1), then squeezed into the
    // square file. Everything stays below 0.6: the card is shown up to 1.7 times bright.
    const int w = 1086, h = 1024;
    Plane haze = Levels(TileableFbm(w, h, 3, 6, 0.55f, 0x10ADu), -0.25f, 0.45f, 1.6f);
    const Plane hue = Levels(TileableFbm(w, h, 2, 3, 0.5f, 0x10AEu), -0.3f, 0.3f);
    Plane falloff(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (float(x) + 0.5f) / w - 0.5f, dy = (float(y) + 0.5f) / h - 0.42f;
            falloff.at(x, y) = std::exp(-(dx * dx / 0.06f + dy * dy / 0.05f));
        }
    MultiplyBy(haze, falloff);

    Plane feather(w, h);
    DrawFeather(feather, 0.43f * w, 0.50f * h, 0.60f * w, 0.13f * h, -0.035f * w, 0.052f * w, 0xFEA7u);
    ClampPlane(feather, 0.0f, 0.5f);
    const Plane featherGlow = Blur(feather, 14.0f, Edge::Zero);

    Plane title(w, h), small(w, h);
    font.DrawCentred(title, "QUILLABY", 132.0f, 0.5f * w, 0.665f * h, 1.0f, 1.0f, 10.0f);
    const Plane titleGlow = Blur(title, 12.0f, Edge::Zero);
    AddSegment(small, 0.33f * w, 0.705f * h, 0.67f * w, 0.705f * h, 0.8f, 0.6f, 0.6f, false);
    font.DrawCentred(small, "ZORVEX", 30.0f, 0.5f * w, 0.757f * h, 1.0f, 1.0f, 16.0f);

    Plane stars(w, h);
    Scatter rnd(0x57A2u);
    for (int i = 0; i < 260; ++i) {
        const float x = rnd.Range(0.03f, 0.97f) * w, y = rnd.Range(0.08f, 0.82f) * h;
        AddSpot(stars, x, y, rnd.Range(0.6f, 1.2f), 0.05f + 0.3f * std::pow(rnd.Next(), 3.0f), false);
    }
    MultiplyBy(stars, Levels(falloff, 0.0f, 0.5f));

    Rgb out(w, h);
    for (std::size_t i = 0; i < out.r.v.size(); ++i) {
        const float k = hue.v[i];
        const float hz = haze.v[i] * 0.4f;
        out.r.v[i] = hz * Lerp(0.25f, 0.55f, k);
        out.g.v[i] = hz * Lerp(0.55f, 0.35f, k);
        out.b.v[i] = hz * Lerp(0.85f, 0.75f, k);
    }
    AddInto(out, Tinted(stars, 0.9f, 0.95f, 1.0f));
    AddInto(out, Tinted(featherGlow, 0.25f, 0.55f, 0.7f), 1.2f);
    AddInto(out, Tinted(feather, 0.95f, 0.98f, 1.0f));
    AddInto(out, Tinted(titleGlow, 0.3f, 0.6f, 0.8f), 0.5f);
    AddInto(out, Tinted(title, 0.55f, 0.57f, 0.58f));
    AddInto(out, Tinted(small, 0.36f, 0.4f, 0.42f));
    for (Plane* c : {&out.r, &out.g, &out.b}) ClampPlane(*c, 0.0f, 0.6f);
    return Resample(out, 1024, 1024);
}

Rgb MakeLogo(const GlyphFace& font)
{
    // Drawn at the on-screen shape (1.65 : 1) and stretched into the 2 : 1 file. White on black:
    // the scene multiplies by (1 - picture), so white shapes become dark silhouettes.
    const int w = 845, h = 512;
    Plane logo(w, h);
    // Emblem: an isometric cube (three faces at 1.0, 0.72, 0.48) inside a ring, above the name.
    const float ex = 0.5f * w, ey = 0.33f * h, radius = 0.155f * h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = float(x) + 0.5f - ex, py = ey - (float(y) + 0.5f);  // y up
            const float r = std::hypot(px, py);
            // Pointy-top hexagon with its corners on the circle of the given radius: distance to
            // its edge, negative inside.
            const float ax = std::abs(px), ay = std::abs(py);
            const float hex = std::max(ax, ax * 0.5f + ay * 0.8660254f) - radius * 0.8660254f;
            float face = 0.0f;
            const float angle = std::atan2(py, px) * 180.0f / kPi;
            if (angle >= 30.0f && angle < 150.0f) face = 1.0f;
            else if (angle >= 150.0f || angle < -90.0f) face = 0.72f;
            else face = 0.48f;
            // Dark seams along the three rays that part the faces (90, 210 and 330 degrees).
            float seam = 1e9f;
            for (float ray : {30.0f, 150.0f, 270.0f}) {
                const float a = ray * kPi / 180.0f;
                const float along = px * std::cos(a) + py * std::sin(a);
                if (along > 0.0f) seam = std::min(seam, std::abs(-px * std::sin(a) + py * std::cos(a)));
            }
            float v = face * (1.0f - SmoothStep(-1.0f, 1.0f, hex)) * SmoothStep(2.0f, 4.0f, seam);
            const float ring = std::abs(r - radius * 1.32f) - 0.06f * radius;
            v = std::max(v, 1.0f - SmoothStep(-0.8f, 0.8f, ring));
            logo.at(x, y) = v;
        }
    // The name, fitted to 70 % of the width, with a thin slit through the letters.
    const float em = 150.0f;
    const float tracking = 12.0f;
    const float fit = 0.70f * w / font.Measure("ZORVEX", em, 1.0f, tracking);
    Plane name(w, h);
    const float baseline = 0.86f * h;
    font.DrawCentred(name, "ZORVEX", em * fit, 0.5f * w, baseline, 1.0f, 1.0f, tracking * fit);
    const float slitY = baseline - 0.36f * em * fit;
    for (int y = 0; y < h; ++y) {
        const float cut = SmoothStep(2.0f, 3.5f, std::abs(float(y) + 0.5f - slitY));
        for (int x = 0; x < w; ++x) logo.at(x, y) = std::max(logo.at(x, y), name.at(x, y) * cut);
    }
    return GreyRgb(Resample(logo, 1024, 512));
}

Rgb MakeClouds()
{
    const int n = 128;
    const Plane cover = Levels(TileableFbm(n, n, 4, 5, 0.5f, 0xC10Du), -0.05f, 0.4f, 0.8f);
    const Plane light = LightHeightField(cover, 6.0f, -0.5f, -0.6f, 0.6f);
    Rgb out(n, n);
    for (std::size_t i = 0; i < cover.v.size(); ++i) {
        const float c = cover.v[i], l = 0.75f + 0.25f * light.v[i];
        out.r.v[i] = Lerp(0.30f, 0.95f * l, c);
        out.g.v[i] = Lerp(0.50f, 0.95f * l, c);
        out.b.v[i] = Lerp(0.85f, 1.0f * l, c);
    }
    return out;
}
