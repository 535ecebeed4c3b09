// The crystal part's pictures: the three unrolling pictures with their masks, and the night sky
// box every part but the blob part draws (one direction function seen through six faces).
#include "art/pictures.h"
#include "art/texture_ops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

struct V3 { float x, y, z; };
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Normalised(V3 a) { return a * (1.0f / std::sqrt(Dot(a, a))); }

struct FaceAxes { V3 centre, right, up; };
// The sky box's face conventions (OpenGL cube-map faces in their usual picture orientation).
constexpr FaceAxes kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // posx
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   // negx
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},   // posy
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},   // negy
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},    // posz
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},  // negz
};
constexpr float kSkyOverlap = 1.01f;
constexpr int kSkySize = 512;

// The sky's smooth part at a unit direction: dark base, a galactic band with dust lanes, and large
// coloured nebulae. Values about 0..0.9.
void SkyColour(V3 d, float& r, float& g, float& b)
{
    const V3 bandNormal = Normalised({0.25f, 0.9f, 0.35f});
    const float across = Dot(d, bandNormal);
    float band = std::exp(-across * across / (2 * 0.15f * 0.15f)) + 0.3f * std::exp(-across * across / (2 * 0.42f * 0.42f));
    const float clumps = Saturate((Fbm3(d.x * 6 + 11, d.y * 6, d.z * 6, 5, 0.55f, 0xBA4Du) + 0.3f) / 0.7f);
    const float lanes = SmoothStep(0.0f, 0.22f, Fbm3(d.x * 3.5f, d.y * 3.5f + 5, d.z * 3.5f, 4, 0.5f, 0x1A4Eu));
    band *= (0.45f + 0.95f * clumps) * (1.0f - 0.8f * lanes * std::exp(-across * across / (2 * 0.1f * 0.1f)));

    const float cloud = Fbm3(d.x * 1.8f + 3, d.y * 1.8f, d.z * 1.8f - 7, 5, 0.55f, 0x4EB1u);
    const float nebula = std::pow(Saturate((cloud - 0.04f) / 0.38f), 1.5f);
    const float hue = Saturate(0.5f + 1.6f * Fbm3(d.x * 1.2f, d.y * 1.2f - 4, d.z * 1.2f, 3, 0.5f, 0x4E0Fu));
    const float wisps = 0.75f + 0.5f * Fbm3(d.x * 14, d.y * 14, d.z * 14, 3, 0.5f, 0x3159u);

    const float glow = 0.5f + 0.5f * d.y;  // a faintly lighter upper sky
    r = 0.035f + 0.02f * glow + band * 0.52f + nebula * wisps * Lerp(0.30f, 0.85f, hue);
    g = 0.040f + 0.025f * glow + band * 0.56f + nebula * wisps * Lerp(0.70f, 0.38f, hue);
    b = 0.060f + 0.04f * glow + band * 0.66f + nebula * wisps * Lerp(0.85f, 0.72f, hue);
}

struct Star { V3 dir; float brightness, sigma, warmth; };

// The star list: uniform stars plus extra stars along the galactic band; a few bright stars get
// halos. Fixed for every face so stars cross the seams.
std::vector<Star> MakeStars()
{
    std::vector<Star> stars;
    Scatter rnd(0x57A75u);
    const V3 bandNormal = Normalised({0.25f, 0.9f, 0.35f});
    auto randomDirection = [&]() {
        const float z = rnd.Range(-1.0f, 1.0f), a = rnd.Range(0.0f, 2 * kPi);
        const float s = std::sqrt(std::max(0.0f, 1 - z * z));
        return V3{s * std::cos(a), s * std::sin(a), z};
    };
    for (int i = 0; i < 14000; ++i) {
        const V3 d = randomDirection();
        const float across = Dot(d, bandNormal);
        // Half the stars are kept only near the band, which makes it denser.
        if (i % 2 == 1 && rnd.Next() > std::exp(-across * across / (2 * 0.2f * 0.2f))) continue;
        const float u = rnd.Next();
        const float brightness = 0.14f + 0.86f * std::pow(u, 6.0f);
        stars.push_back({d, brightness, 0.55f + 0.55f * brightness, rnd.Next()});
    }
    // Light corner texels on the negz face: a surface drawn with this texture bound and no
    // texture coordinates takes the colour of its corners.
    const FaceAxes& negz = kFaces[5];
    for (int corner = 0; corner < 4; ++corner) {
        const float s = (corner & 1) ? 1.0f - 0.5f / kSkySize : 0.5f / kSkySize;
        const float t = (corner & 2) ? 1.0f - 0.5f / kSkySize : 0.5f / kSkySize;
        const V3 d = negz.centre + negz.right * ((2 * s - 1) * kSkyOverlap) + negz.up * ((2 * t - 1) * kSkyOverlap);
        stars.push_back({Normalised(d), 1.0f, 1.3f, 0.4f});
    }
    return stars;
}

} // namespace

SkyDirection SkyFaceDirection(int face, float s, float t)
{
    const FaceAxes& f = kFaces[face];
    const V3 d = f.centre + f.right * ((2 * s - 1) * kSkyOverlap) + f.up * ((2 * t - 1) * kSkyOverlap);
    return {d.x, d.y, d.z};
}

Rgb MakeSkyFace(int face)
{
    const int n = kSkySize;
    Rgb out(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const SkyDirection sd = SkyFaceDirection(face, (float(x) + 0.5f) / n, 1.0f - (float(y) + 0.5f) / n);
            float r, g, b;
            SkyColour(Normalised({sd.x, sd.y, sd.z}), r, g, b);
            out.r.at(x, y) = r;
            out.g.at(x, y) = g;
            out.b.at(x, y) = b;
        }
    // Stars: soft 2-3 pixel spots (no mipmaps, the box turns), bright ones with a halo.
    static const std::vector<Star> stars = MakeStars();
    const FaceAxes& f = kFaces[face];
    Plane cool(n, n), warm(n, n);
    for (const Star& star : stars) {
        const float depth = Dot(star.dir, f.centre);
        if (depth < 0.5f) continue;
        const float s = (Dot(star.dir, f.right) / depth / kSkyOverlap + 1) * 0.5f;
        const float t = (Dot(star.dir, f.up) / depth / kSkyOverlap + 1) * 0.5f;
        if (s < -0.03f || s > 1.03f || t < -0.03f || t > 1.03f) continue;
        const float px = s * n, py = (1 - t) * n;
        Plane& target = star.warmth > 0.7f ? warm : cool;
        AddSpot(target, px, py, star.sigma, star.brightness, false);
        if (star.brightness > 0.45f) AddSpot(target, px, py, 4.0f * star.brightness, 0.16f * star.brightness, false);
    }
    AddInto(out, Tinted(cool, 0.86f, 0.93f, 1.0f));
    AddInto(out, Tinted(warm, 1.0f, 0.92f, 0.78f));
    return out;
}

Rgb MakeCrystalPicture(int which)
{
    const int n = 512;
    if (which == 1) {
        // Ice macro: large facets shaded by their own tilt, glinting boundaries, fine cracks.
        const CellularField big = Cellular(n, n, 7, 0x1CE1u);
        const CellularField fine = Cellular(n, n, 26, 0x1CE2u);
        const Plane frost = Levels(TileableFbm(n, n, 16, 3, 0.6f, 0x1CE3u), 0.0f, 0.45f, 2.0f);
        Plane v(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float id = big.id.at(x, y);
                const float tilt = id * 2 * kPi;
                const float gx = (float(x) / n) * std::cos(tilt) + (float(y) / n) * std::sin(tilt);
                const float facet = 0.18f + 0.5f * id + 0.25f * (0.5f + 0.5f * std::sin(gx * 9.0f + id * 20.0f));
                const float edge = 1.0f - SmoothStep(0.0f, 0.05f, big.f2.at(x, y) - big.f1.at(x, y));
                const float crack = 1.0f - SmoothStep(0.0f, 0.035f, fine.f2.at(x, y) - fine.f1.at(x, y));
                v.at(x, y) = facet * (1.0f - 0.35f * big.f1.at(x, y)) + 0.75f * edge + 0.18f * crack + 0.3f * frost.at(x, y);
            }
        const Plane glints = Blur(v, 6.0f, Edge::Wrap);
        AddInto(v, Levels(glints, 0.6f, 1.0f), 0.5f);
        return ColourRamp(v, {{0.0f, 0.02f, 0.06f, 0.16f}, {0.35f, 0.08f, 0.3f, 0.55f},
                              {0.7f, 0.45f, 0.78f, 0.92f}, {1.05f, 0.95f, 0.98f, 1.0f}});
    }
    if (which == 2) {
        // A crystalline landscape at dusk, drawn at its on-screen 4:3 shape and squeezed.
        const int w = 683, h = 512;
        const float horizon = 0.62f * h;
        Rgb out(w, h);
        Plane stars(w, h);
        Scatter rnd(0xC2A5u);
        for (int i = 0; i < 220; ++i)
            AddSpot(stars, rnd.Range(0, w), rnd.Range(0, horizon * 0.8f), rnd.Range(0.5f, 1.0f),
                    0.15f + 0.7f * std::pow(rnd.Next(), 4.0f), false);
        const float planetX = 0.73f * w, planetY = 0.22f * h, planetR = 0.085f * h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float fy = (float(y) + 0.5f);
                float r, g, b;
                if (fy < horizon) {
                    const float k = std::pow(fy / horizon, 2.2f);
                    r = Lerp(0.04f, 0.95f, k);
                    g = Lerp(0.04f, 0.42f, k);
                    b = Lerp(0.18f, 0.42f, k);
                    const float s = stars.at(x, y) * (1.0f - k);
                    r += s; g += s; b += s;
                    // A pale planet with a lit limb.
                    const float dx = float(x) + 0.5f - planetX, dy = fy - planetY;
                    const float d = std::hypot(dx, dy);
                    const float disc = 1.0f - SmoothStep(planetR - 1.0f, planetR + 1.0f, d);
                    const float lit = Saturate(0.35f + 0.9f * (-dx * 0.6f - dy * 0.5f) / planetR);
                    r = Lerp(r, 0.55f + 0.4f * lit, disc);
                    g = Lerp(g, 0.5f + 0.38f * lit, disc);
                    b = Lerp(b, 0.62f + 0.33f * lit, disc);
                } else {
                    // Dark glassy ground mirroring the horizon glow.
                    const float k = std::pow(Saturate(1.0f - (fy - horizon) / (h - horizon)), 6.0f);
                    r = Lerp(0.03f, 0.55f, k);
                    g = Lerp(0.03f, 0.25f, k);
                    b = Lerp(0.09f, 0.3f, k);
                }
                out.r.at(x, y) = r;
                out.g.at(x, y) = g;
                out.b.at(x, y) = b;
            }
        // Crystal clusters from the back row to the front: far ones small and hazy, near ones large.
        // Each shard is drawn mirrored in the glassy ground first, then upright.
        Plane glow(w, h);
        auto drawShard = [&](float bx, float by, float angle, float length, float halfWidth, float haze,
                             bool mirrored) {
            const float dx = std::sin(angle), dy = mirrored ? std::cos(angle) : -std::cos(angle);
            const float reach = length + halfWidth + 3;
            for (int y = std::max(0, int(by - reach)); y < std::min(h, int(by + reach)); ++y)
                for (int x = std::max(0, int(bx - reach)); x < std::min(w, int(bx + reach)); ++x) {
                    const float px = float(x) + 0.5f - bx, py = float(y) + 0.5f - by;
                    const float v = (px * dx + py * dy) / length;  // 0 at the base, 1 at the tip
                    if (v < -0.05f || v > 1.0f) continue;
                    const float across = px * (-dy) + py * dx;
                    const float u = across / halfWidth;
                    const float widthHere = v < 0.74f ? 1.0f - 0.12f * v : (1.0f - v) / 0.26f * 0.91f;
                    const float cover = SmoothStep(-0.7f, 0.7f, (widthHere - std::abs(u)) * halfWidth) *
                                        SmoothStep(-0.05f, 0.0f, v);
                    if (cover <= 0.0f) continue;
                    // Lit face, shaded face, a bright ridge between them and a glowing tip.
                    const float ridge = std::exp(-u * u * 60.0f);
                    const float lit = u < 0 ? 1.0f : 0.0f;
                    float r = Lerp(0.16f, 0.55f, lit) + 0.25f * v + 0.5f * ridge;
                    float g = Lerp(0.1f, 0.8f, lit) + 0.2f * v + 0.5f * ridge;
                    float b = Lerp(0.36f, 1.0f, lit) + 0.1f * v + 0.45f * ridge;
                    r = Lerp(r, 0.75f, haze);
                    g = Lerp(g, 0.45f, haze);
                    b = Lerp(b, 0.5f, haze);
                    float a = cover;
                    if (mirrored) a *= 0.35f * (1.0f - v);
                    else glow.at(x, y) += 0.02f * cover * v * v;
                    out.r.at(x, y) = Lerp(out.r.at(x, y), r, a);
                    out.g.at(x, y) = Lerp(out.g.at(x, y), g, a);
                    out.b.at(x, y) = Lerp(out.b.at(x, y), b, a);
                }
        };
        for (int row = 0; row < 3; ++row) {
            const int clusters = row == 0 ? 7 : row == 1 ? 4 : 2;
            for (int c = 0; c < clusters; ++c) {
                const float scale = 0.4f + 0.55f * float(row) * float(row);
                const float haze = 0.55f - 0.25f * float(row);
                const float cx = row == 2 ? (c == 0 ? 0.14f : 0.86f) * w : rnd.Range(0.02f, 0.98f) * w;
                const float cy = horizon + 8.0f + 36.0f * float(row) * float(row) + rnd.Range(0.0f, 10.0f);
                const int shards = 3 + int(rnd.Next() * 4);
                for (int k = 0; k < shards; ++k) {
                    const float spread = (float(k) / float(shards - 1) - 0.5f) * 1.1f;
                    const float angle = spread + rnd.Range(-0.12f, 0.12f);
                    const float length = scale * rnd.Range(60.0f, 120.0f) * (1.0f - 0.5f * std::abs(spread));
                    const float halfWidth = scale * rnd.Range(7.0f, 12.0f);
                    const float bx = cx + spread * 14.0f * scale;
                    drawShard(bx, cy, angle, length, halfWidth, haze, true);
                    drawShard(bx, cy, angle, length, halfWidth, haze, false);
                }
            }
        }
        const Plane halo = Blur(glow, 10.0f, Edge::Zero);
        AddInto(out, Tinted(halo, 0.5f, 0.8f, 1.0f), 6.0f);
        return Resample(out, n, n);
    }
    // Geode: agate bands around a cavity lined with quartz points, inside a rough rind.
    const Plane warpA = TileableFbm(n, n, 3, 5, 0.5f, 0x6E0Du);
    const Plane warpB = TileableFbm(n, n, 5, 4, 0.5f, 0x6E0Eu);
    const CellularField quartz = Cellular(n, n, 18, 0x6E0Fu);
    const Plane rock = TileableFbm(n, n, 12, 5, 0.6f, 0x6E10u);
    Rgb out(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (float(x) + 0.5f) / n - 0.5f, dy = (float(y) + 0.5f) / n - 0.52f;
            const float d = std::hypot(dx, dy * 1.1f) + 0.07f * warpA.at(x, y);
            float r, g, b;
            if (d < 0.17f) {
                const float facet = 0.45f + 0.55f * quartz.id.at(x, y);
                const float edge = 1.0f - SmoothStep(0.0f, 0.06f, quartz.f2.at(x, y) - quartz.f1.at(x, y));
                const float depth = SmoothStep(0.0f, 0.17f, d);
                const float v = (facet * (1.0f - 0.5f * quartz.f1.at(x, y)) + 0.5f * edge) * (0.45f + 0.55f * depth);
                r = 0.85f * v; g = 0.78f * v; b = 1.0f * v;
            } else if (d < 0.43f) {
                const float bands = 0.5f + 0.5f * std::sin(d * 2 * kPi * 16.0f + 2.5f * warpB.at(x, y));
                const float fine = 0.5f + 0.5f * std::sin(d * 2 * kPi * 61.0f);
                const float k = std::pow(bands, 1.5f) * 0.8f + 0.2f * fine;
                const float rim = SmoothStep(0.36f, 0.41f, d);  // pale chalcedony outer band
                r = Lerp(Lerp(0.22f, 0.78f, k), 0.86f, rim);
                g = Lerp(Lerp(0.08f, 0.6f, k), 0.84f, rim);
                b = Lerp(Lerp(0.34f, 0.92f, k), 0.88f, rim);
                const float inner = 1.0f - SmoothStep(0.17f, 0.19f, d);  // bright lip of the cavity
                r += 0.3f * inner; g += 0.3f * inner; b += 0.3f * inner;
            } else {
                const float v = 0.18f + 0.22f * (0.5f + rock.at(x, y));
                const float fade = 1.0f - SmoothStep(0.43f, 0.6f, d) * 0.5f;
                r = 0.5f * v * fade; g = 0.42f * v * fade; b = 0.36f * v * fade;
            }
            out.r.at(x, y) = r;
            out.g.at(x, y) = g;
            out.b.at(x, y) = b;
        }
    return out;
}

Rgb MakeCrystalMask(int which)
{
    // Masks are 1 inside, 0 outside, and 0 on every border texel (the picture wraps).
    const int n = 512;
    Plane m(n, n);
    const Plane tear = TileableFbm(n, n, 24, 4, 0.55f, 0x7EA2u);
    const float c = 0.5f * n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float v;
            if (which == 1) {
                // Rounded card with a soft 6-pixel edge.
                v = 1.0f - SmoothStep(-6.0f, 6.0f, RoundRectDistance(px, py, c, c, c - 22, c - 22, 46));
            } else if (which == 2) {
                // Torn paper: the outline wanders by up to about 14 pixels, with a crisp edge.
                const float d = RoundRectDistance(px, py, c, c, c - 34, c - 34, 12) + 26.0f * tear.at(x, y);
                v = 1.0f - SmoothStep(-1.2f, 1.2f, d);
            } else {
                // An old photograph's oval vignette inside a rounded frame.
                const float frame = 1.0f - SmoothStep(-3.0f, 3.0f, RoundRectDistance(px, py, c, c, c - 18, c - 18, 24));
                const float ox = (px - c) / (c - 30), oy = (py - c) / (c - 30);
                const float oval = 1.0f - SmoothStep(0.82f, 1.02f, std::pow(std::pow(std::abs(ox), 3.0f) + std::pow(std::abs(oy), 3.0f), 1.0f / 3.0f));
                v = frame * (0.25f + 0.75f * oval);
            }
            m.at(x, y) = v;
        }
    return GreyRgb(m);
}
