// Material pictures of the closing scene's models: the cube's metal panels with their height map,
// the tentacle's skin (spotted above, pale on the sucker side) and the suckers' cups. Height maps
// hold the height in all three channels (the loader reads red) and tile, as the normal-map
// loader wraps its neighbours.
#include "art/tentacle_models.h"
#include "art/texture_ops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- cube panels --------------------------------------------------------------------------------

// One panel of a side: a rectangle in pixels and what is built into it.
struct Panel {
    float x0, y0, x1, y1;
    float tone;  // brightness factor of its metal
    int kind;    // 0 plain, 1 lit vents, 2 round hatch, 3 warm accent, 4 light window
};

// Splits the side into panels: a fixed 2 x 2 frame, each quarter split at random on a 1/32 grid,
// twice at least and up to five times. Every border between panels is a seam; the side's own edges are seams too,
// so neighbouring cube sides meet on a seam and the picture tiles.
std::vector<Panel> PanelLayout(int n)
{
    std::vector<Panel> done;
    Scatter rnd(0xC0B1u);
    struct Open {
        float x0, y0, x1, y1;
        int depth;
    };
    std::vector<Open> open;
    const float h = 0.5f * n;
    for (int q = 0; q < 4; ++q) open.push_back({(q % 2) * h, (q / 2) * h, (q % 2 + 1) * h, (q / 2 + 1) * h, 0});
    const float grid = float(n) / 32.0f;
    while (!open.empty()) {
        const Open o = open.back();
        open.pop_back();
        const float w = o.x1 - o.x0, ht = o.y1 - o.y0;
        const bool split = o.depth < 2 || (o.depth < 5 && std::max(w, ht) > 2.5f * grid && rnd.Next() < 0.7f);
        if (!split) {
            const float pick = rnd.Next();
            const int kind = pick < 0.16f ? 1 : pick < 0.26f ? 2 : pick < 0.31f ? 3 : pick < 0.37f ? 4 : 0;
            done.push_back({o.x0, o.y0, o.x1, o.y1, rnd.Range(0.82f, 1.12f), kind});
            continue;
        }
        const bool vertical = w > ht * 1.3f ? true : ht > w * 1.3f ? false : rnd.Next() < 0.5f;
        const float length = vertical ? w : ht;
        const int cells = std::max(2, int(std::lround(length / grid)));
        const float cut = grid * float(1 + int(rnd.Next() * float(cells - 1)));
        if (vertical) {
            open.push_back({o.x0, o.y0, o.x0 + cut, o.y1, o.depth + 1});
            open.push_back({o.x0 + cut, o.y0, o.x1, o.y1, o.depth + 1});
        } else {
            open.push_back({o.x0, o.y0, o.x1, o.y0 + cut, o.depth + 1});
            open.push_back({o.x0, o.y0 + cut, o.x1, o.y1, o.depth + 1});
        }
    }
    return done;
}

// Height and colour mask of every pixel of the cube side, from the layout.
struct PanelField {
    Plane height;  // 0 in seams, ~0.7 on panels, vents and hatches cut in, rivets raised
    Plane seam;    // 1 in seams, soft
    Plane tone;    // the panel's tone
    Plane accent;  // 1 on warm accent panels
    Plane detail;  // 1 on cut-in details (vent slits, hatch ring), for darkening
    Plane light;   // 0..1 where the cube glows: lit vent slits (warm), light windows (cool)
    Plane cool;    // 1 where that light is cool
};

PanelField BuildPanelField(int n)
{
    const std::vector<Panel> panels = PanelLayout(n);
    PanelField f{Plane(n, n), Plane(n, n, 1.0f), Plane(n, n, 1.0f), Plane(n, n), Plane(n, n), Plane(n, n), Plane(n, n)};
    const float gap = 1.4f, bevel = 3.0f;
    for (const Panel& p : panels) {
        for (int y = int(p.y0); y < int(std::ceil(p.y1)) && y < n; ++y)
            for (int x = int(p.x0); x < int(std::ceil(p.x1)) && x < n; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // Distance inside the panel from its nearest edge, in pixels.
                const float inside = std::min(std::min(px - p.x0, p.x1 - px), std::min(py - p.y0, p.y1 - py));
                if (inside < 0) continue;
                const float e = SmoothStep(gap, gap + bevel, inside);
                float hgt = 0.15f + 0.55f * e;
                float cut = 0.0f;
                const float w = p.x1 - p.x0, ht = p.y1 - p.y0;
                const float u = (px - p.x0) / w, v = (py - p.y0) / ht;
                if (p.kind == 1 && inside > 5) {
                    // Vent slits across the longer side.
                    const float along = w > ht ? v : u;
                    const float count = std::max(3.0f, std::round((w > ht ? ht : w) / 7.0f));
                    const float s = std::abs(std::fmod(along * count, 1.0f) - 0.5f);
                    cut = SmoothStep(0.24f, 0.16f, s) * SmoothStep(5.0f, 8.0f, inside);
                } else if (p.kind == 4) {
                    // An inset window of light with a dark frame.
                    const float frame = SmoothStep(6.0f, 8.0f, inside);
                    cut = 0.4f * SmoothStep(4.0f, 6.0f, inside) * (1.0f - frame);
                    f.light.at(x, y) = frame;
                    f.cool.at(x, y) = 1.0f;
                } else if (p.kind == 2) {
                    // A round hatch: a groove ring and a raised lid.
                    const float r = std::hypot(px - 0.5f * (p.x0 + p.x1), py - 0.5f * (p.y0 + p.y1));
                    const float R = 0.32f * std::min(w, ht);
                    cut = SmoothStep(1.6f, 0.6f, std::abs(r - R));
                    if (r < R - 1.0f) hgt += 0.08f * SmoothStep(R - 1.0f, R - 4.0f, r);
                }
                if (p.kind == 1) f.light.at(x, y) = cut;
                hgt -= 0.45f * cut;
                f.height.at(x, y) = hgt;
                f.seam.at(x, y) = 1.0f - e;
                f.tone.at(x, y) = p.tone;
                f.accent.at(x, y) = p.kind == 3 ? 1.0f : 0.0f;
                f.detail.at(x, y) = cut;
            }
        // Rivets a little inside each corner of larger panels.
        if (std::min(p.x1 - p.x0, p.y1 - p.y0) > 20) {
            const float inset = 5.5f;
            const float cx[2] = {p.x0 + inset, p.x1 - inset}, cy[2] = {p.y0 + inset, p.y1 - inset};
            for (float rx : cx)
                for (float ry : cy) AddSpot(f.height, rx, ry, 1.1f, 0.22f, true);
        }
    }
    f.height = Blur(f.height, 0.6f, Edge::Wrap);
    f.seam = Blur(f.seam, 0.8f, Edge::Wrap);
    f.light = Blur(f.light, 0.6f, Edge::Wrap);
    return f;
}

// ---- skin helpers -------------------------------------------------------------------------------

// Soft elliptical spots, wrapping: extents sx along x and sy along y (pixels), added into p.
void AddEllipse(Plane& p, float cx, float cy, float sx, float sy, float value)
{
    const int rx = int(std::ceil(2.5f * sx)), ry = int(std::ceil(2.5f * sy));
    for (int dy = -ry; dy <= ry; ++dy)
        for (int dx = -rx; dx <= rx; ++dx) {
            const int x = int(std::floor(cx)) + dx, y = int(std::floor(cy)) + dy;
            const float ex = (float(x) + 0.5f - cx) / sx, ey = (float(y) + 0.5f - cy) / sy;
            const float d2 = ex * ex + ey * ey;
            if (d2 > 6.25f) continue;
            const int wx = ((x % p.width) + p.width) % p.width, wy = ((y % p.height) + p.height) % p.height;
            p.at(wx, wy) += value * std::exp(-0.5f * d2 * d2);  // flat-topped
        }
}

// How far round from the sucker side a picture row lies: 0 on the sucker side (top and bottom
// rows), 1 on the back of the arm (middle rows).
float BackOfArm(int y, int n)
{
    const float v = 1.0f - (float(y) + 0.5f) / float(n);
    return 0.5f - 0.5f * std::cos(2 * kPi * v);
}

}  // namespace

Rgb MakeCubePanel()
{
    const int n = 256;
    const PanelField f = BuildPanelField(n);
    const Plane grime = TileableFbm(n, n, 6, 5, 0.55f, 0xC0B2u);
    const Plane scratches = TileableFbm(n, n, 48, 2, 0.5f, 0xC0B3u);
    // Grime gathers along the seams: a wide soft copy of the seam mask.
    const Plane seamShadow = Blur(f.seam, 3.5f, Edge::Wrap);
    Rgb out(n, n);
    for (std::size_t i = 0; i < out.r.v.size(); ++i) {
        const float tone = f.tone.v[i] * (0.92f + 0.16f * grime.v[i] + 0.05f * scratches.v[i]);
        const float dark =
            (1.0f - 0.55f * f.seam.v[i]) * (1.0f - 0.35f * seamShadow.v[i]) * (1.0f - 0.5f * f.detail.v[i]);
        // Blue-grey gunmetal; accent panels in a muted amber.
        float r = 0.50f, g = 0.54f, b = 0.60f;
        if (f.accent.v[i] > 0.5f) {
            r = 0.78f;
            g = 0.52f;
            b = 0.24f;
        }
        // The lights: the shading reads texels near full brightness as self-lit, so everything
        // else stays below 0.8 and the lights go to 1.
        const float lit = f.light.v[i];
        const float lr = f.cool.v[i] > 0.5f ? 0.78f : 1.0f, lg = f.cool.v[i] > 0.5f ? 0.94f : 0.74f;
        const float lb = f.cool.v[i] > 0.5f ? 1.0f : 0.42f;
        out.r.v[i] = Lerp(std::min(r * tone * dark, 0.78f), lr, lit);
        out.g.v[i] = Lerp(std::min(g * tone * dark, 0.78f), lg, lit);
        out.b.v[i] = Lerp(std::min(b * tone * dark, 0.78f), lb, lit);
    }
    return out;
}

Rgb MakeCubeBump()
{
    const int n = 256;
    PanelField f = BuildPanelField(n);
    const Plane dents = TileableFbm(n, n, 16, 3, 0.5f, 0xC0B4u);
    AddInto(f.height, dents, 0.04f);
    return GreyRgb(Levels(f.height, 0.0f, 1.0f));
}

Rgb MakeTentacleSkin()
{
    const int n = 256;
    Scatter rnd(0x7E17u);
    // Chromatophores: many small dark spots, denser and stronger on the back of the arm. The arm's
    // circumference is shorter than its length, so spots are drawn taller than wide (y around).
    Plane spots(n, n), freckles(n, n);
    for (int i = 0; i < 520; ++i) {
        const float x = rnd.Range(0, float(n)), y = rnd.Range(0, float(n));
        const float s = rnd.Range(1.4f, 3.6f);
        if (rnd.Next() > 0.25f + 0.75f * BackOfArm(int(y), n)) continue;
        AddEllipse(spots, x, y, s, 1.8f * s, rnd.Range(0.5f, 1.0f));
    }
    for (int i = 0; i < 1400; ++i)
        AddEllipse(freckles, rnd.Range(0, float(n)), rnd.Range(0, float(n)), 0.7f, 1.3f, rnd.Range(0.3f, 0.8f));
    const Plane mottle = TileableFbm(n, n, 5, 5, 0.55f, 0x7E18u);
    const Plane blotch = Levels(TileableFbm(n, n, 9, 3, 0.5f, 0x7E19u), -0.1f, 0.35f);
    Rgb out(n, n);
    for (int y = 0; y < n; ++y) {
        const float back = SmoothStep(0.15f, 0.85f, BackOfArm(y, n));
        for (int x = 0; x < n; ++x) {
            const float m = 0.9f + 0.2f * mottle.at(x, y);
            // Pale, slightly warm underside; a deeper rosy-violet back.
            float r = Lerp(0.95f, 0.78f, back) * m, g = Lerp(0.88f, 0.62f, back) * m, b = Lerp(0.84f, 0.70f, back) * m;
            const float spot = Saturate(spots.at(x, y)) * (0.35f + 0.65f * back);
            const float dark =
                1.0f - 0.55f * spot - 0.18f * Saturate(freckles.at(x, y)) * back - 0.12f * blotch.at(x, y) * back;
            r *= dark;
            g *= dark * (1.0f - 0.1f * spot);
            b *= dark;
            // Kept below the shading's self-lit range (texels near 1 glow).
            out.r.at(x, y) = std::min(0.86f * r, 0.78f);
            out.g.at(x, y) = std::min(0.86f * g, 0.78f);
            out.b.at(x, y) = std::min(0.86f * b, 0.78f);
        }
    }
    return out;
}

Rgb MakeTentacleBump()
{
    const int n = 256;
    Scatter rnd(0x7E1Au);
    // Fine wrinkles across the arm (x along it): a wavering groove every 8 pixels, 32 across.
    const Plane waver = TileableFbm(n, n, 4, 3, 0.5f, 0x7E1Bu);
    const Plane pores = TileableFbm(n, n, 32, 2, 0.5f, 0x7E1Cu);
    Plane bumps(n, n);
    for (int i = 0; i < 700; ++i) {
        const float y = rnd.Range(0, float(n));
        if (rnd.Next() > 0.2f + 0.8f * BackOfArm(int(y), n)) continue;
        AddEllipse(bumps, rnd.Range(0, float(n)), y, rnd.Range(1.0f, 2.2f), rnd.Range(1.6f, 3.6f),
                   rnd.Range(0.4f, 1.0f));
    }
    Plane h(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float phase = 32.0f * (float(x) + 0.5f) / n + 0.6f * waver.at(x, y);
            const float groove = std::pow(std::abs(std::cos(kPi * phase)), 6.0f);  // narrow dips
            h.at(x, y) = 0.6f - 0.22f * groove + 0.18f * Saturate(bumps.at(x, y)) + 0.06f * pores.at(x, y);
        }
    return GreyRgb(Blur(h, 0.5f, Edge::Wrap));
}

Rgb MakeSuckerSkin()
{
    const int n = 128;
    const Plane noise = TileableFbm(n, n, 8, 3, 0.5f, 0x5C01u);
    Rgb out(n, n);
    for (int y = 0; y < n; ++y) {
        const float v = 1.0f - (float(y) + 0.5f) / n;  // 0 at the foot, 1 at the centre of the cup
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / n;
            const float rim = std::exp(-(v - 0.42f) * (v - 0.42f) / (2 * 0.07f * 0.07f));
            const float inside = SmoothStep(0.5f, 0.85f, v);
            // Radial striations inside the cup, 24 around.
            const float stria = inside * std::pow(std::abs(std::cos(kPi * 24.0f * u)), 4.0f);
            const float m = 0.92f + 0.15f * noise.at(x, y);
            float r = Lerp(0.9f, 0.5f, inside), g = Lerp(0.8f, 0.34f, inside), b = Lerp(0.78f, 0.4f, inside);
            r = Lerp(r, 1.0f, 0.8f * rim);
            g = Lerp(g, 0.95f, 0.8f * rim);
            b = Lerp(b, 0.86f, 0.8f * rim);
            const float dark = (1.0f - 0.25f * stria) * (1.0f - 0.35f * SmoothStep(0.9f, 1.0f, v)) * m;
            out.r.at(x, y) = std::min(0.8f * r * dark, 0.78f);  // below the self-lit range
            out.g.at(x, y) = std::min(0.8f * g * dark, 0.78f);
            out.b.at(x, y) = std::min(0.8f * b * dark, 0.78f);
        }
    }
    return out;
}

Rgb MakeSuckerBump()
{
    const int n = 128;
    Plane h(n, n);
    for (int y = 0; y < n; ++y) {
        const float v = 1.0f - (float(y) + 0.5f) / n;
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / n;
            const float rim = std::exp(-(v - 0.42f) * (v - 0.42f) / (2 * 0.06f * 0.06f));
            const float ridges = SmoothStep(0.5f, 0.7f, v) * std::pow(std::abs(std::cos(kPi * 24.0f * u)), 3.0f);
            h.at(x, y) = 0.45f + 0.3f * rim + 0.2f * ridges;
        }
    }
    return GreyRgb(Blur(h, 0.6f, Edge::Wrap));
}
