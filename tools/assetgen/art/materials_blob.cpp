// Material pictures of the house and the statue: colour pictures (fairly neutral, the scene tints
// both models) and the height pictures their normal maps are made from (red = height, tileable,
// gentle slopes). The window glass is a lit room behind curtains; its alpha marks what glows.
#include "art/models_blob.h"

#include "art/texture_ops.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSize = 256;
constexpr float kPi = 3.14159265358979f;

// ---- house -----------------------------------------------------------------------------------

// Lime plaster: soft mottling, fine grain and a few weathered patches.
Rgb MakeHouseWall()
{
    const Plane mottle = TileableFbm(kSize, kSize, 4, 5, 0.55f, 0xB10A1u);
    const Plane grain = TileableFbm(kSize, kSize, 32, 3, 0.5f, 0xB10A2u);
    const Plane patches = Levels(TileableFbm(kSize, kSize, 3, 4, 0.5f, 0xB10A3u), 0.05f, 0.45f);
    Rgb out(kSize, kSize);
    for (std::size_t i = 0; i < out.r.v.size(); ++i) {
        const float v = 0.84f + 0.07f * mottle.v[i] + 0.05f * grain.v[i] - 0.09f * patches.v[i];
        out.r.v[i] = v;
        out.g.v[i] = v * 0.955f;
        out.b.v[i] = v * 0.87f - 0.03f * patches.v[i];
    }
    return out;
}

Rgb MakeHouseWallHeight()
{
    const Plane mottle = TileableFbm(kSize, kSize, 4, 5, 0.55f, 0xB10A1u);
    const Plane grain = TileableFbm(kSize, kSize, 32, 3, 0.5f, 0xB10A2u);
    Plane h(kSize, kSize);
    for (std::size_t i = 0; i < h.v.size(); ++i) h.v[i] = 0.5f + 0.16f * grain.v[i] + 0.05f * mottle.v[i];
    return GreyRgb(h);
}

// Slate courses running level across the picture (u along the ridge), eight to a picture, each
// course of six slates shifted half a slate from the one below; top of the picture is uphill.
struct SlateCourse {
    float up;    // 0 at a course's lower (exposed) edge .. 1 where the next course covers it
    float gap;   // 1 in the joint between two slates
    float tone;  // -1..1, per slate
};

SlateCourse SlateAt(int x, int y)
{
    const int courses = 8, slates = 6;
    const float fromBottom = (float(kSize - 1 - y) + 0.5f) / kSize * courses;
    const int course = int(std::floor(fromBottom));
    SlateCourse s;
    s.up = fromBottom - float(course);
    const float across = (float(x) + 0.5f) / kSize * slates + (course % 2 ? 0.5f : 0.0f);
    const int slate = int(std::floor(across));
    const float inSlate = across - float(slate);
    const float edge = std::min(inSlate, 1.0f - inSlate) * kSize / slates;  // pixels to the joint
    s.gap = 1.0f - SmoothStep(0.6f, 1.8f, edge);
    s.tone = 2.0f * HashUnit(slate % slates, course, 0xB10B1u) - 1.0f;
    return s;
}

Rgb MakeHouseRoof()
{
    const Plane mottle = TileableFbm(kSize, kSize, 8, 4, 0.6f, 0xB10B2u);
    Rgb out(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const SlateCourse s = SlateAt(x, y);
            // The course above shades the top of this one; its lower edge catches the light.
            const float shade = (1.0f - 0.45f * SmoothStep(0.7f, 1.0f, s.up)) * (1.0f - 0.6f * s.gap) *
                                (1.0f + 0.18f * (1.0f - SmoothStep(0.0f, 0.08f, s.up)));
            const float v = (0.36f + 0.05f * s.tone + 0.05f * mottle.at(x, y)) * shade;
            out.r.at(x, y) = v * 0.92f;
            out.g.at(x, y) = v * 0.97f;
            out.b.at(x, y) = v * 1.08f;
        }
    return out;
}

Rgb MakeHouseRoofHeight()
{
    Plane h(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const SlateCourse s = SlateAt(x, y);
            // Each slate thins uphill, so the surface steps up at every course's lower edge.
            h.at(x, y) = 0.3f + 0.35f * (1.0f - s.up) - 0.25f * s.gap;
        }
    return GreyRgb(Blur(h, 0.7f, Edge::Wrap));
}

// Stained timber with the grain along u.
Plane WoodRings()
{
    const Plane warp = TileableFbm(kSize, kSize, 4, 4, 0.5f, 0xB10C1u);
    Plane rings(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float phase = 20.0f * (float(y) + 0.5f) / kSize + 1.6f * warp.at(x, y);
            rings.at(x, y) = 0.5f + 0.5f * std::sin(2.0f * kPi * phase);
        }
    return rings;
}

Rgb MakeHouseWood()
{
    const Plane rings = WoodRings();
    const Plane fibre = TileableFbm(kSize, kSize, 64, 2, 0.5f, 0xB10C2u);
    Rgb out(kSize, kSize);
    for (std::size_t i = 0; i < rings.v.size(); ++i) {
        const float t = std::pow(rings.v[i], 2.0f) + 0.15f * fibre.v[i];
        out.r.v[i] = Lerp(0.30f, 0.50f, t);
        out.g.v[i] = Lerp(0.18f, 0.32f, t);
        out.b.v[i] = Lerp(0.10f, 0.18f, t);
    }
    return out;
}

Rgb MakeHouseWoodHeight()
{
    const Plane rings = WoodRings();
    Plane h(kSize, kSize);
    for (std::size_t i = 0; i < h.v.size(); ++i) h.v[i] = 0.45f + 0.12f * rings.v[i];
    return GreyRgb(h);
}

// One window pane (the picture spans the pane): a warm lit room behind drawn-back curtains, a
// valance along the top and a faint reflection of the sky running across the glass.
void WindowLayers(int x, int y, float& r, float& g, float& b, float& glow)
{
    const float s = (float(x) + 0.5f) / kSize, t = 1.0f - (float(y) + 0.5f) / kSize;  // t = 1 at the top
    // Room light: brightest low in the middle, a lamp's warmth.
    const float room = 0.62f + 0.38f * std::exp(-((s - 0.5f) * (s - 0.5f) / 0.08f + (t - 0.38f) * (t - 0.38f) / 0.12f));
    r = 1.0f * room;
    g = 0.74f * room;
    b = 0.42f * room;
    glow = 1.0f;
    // Curtains at both sides with folds, and a valance.
    const float side = std::min(s, 1.0f - s);
    const float curtainEdge = 0.2f + 0.03f * std::sin(t * 9.0f);
    const float curtain = 1.0f - SmoothStep(curtainEdge - 0.02f, curtainEdge + 0.02f, side);
    const float valance = SmoothStep(0.86f, 0.9f, t);
    const float cloth = std::max(curtain, valance);
    const float folds = 0.75f + 0.25f * std::sin(side * 70.0f);
    r = Lerp(r, 0.62f * folds, cloth);
    g = Lerp(g, 0.22f * folds, cloth);
    b = Lerp(b, 0.16f * folds, cloth);
    glow = Lerp(glow, 0.45f, cloth);
    // Sill shadow along the bottom.
    const float low = SmoothStep(0.0f, 0.07f, t);
    r *= low;
    g *= low;
    b *= low;
    glow *= low;
    // Sky reflection across the glass.
    const float band = std::exp(-std::pow((s + 0.8f * t - 0.75f) / 0.12f, 2.0f));
    r += 0.12f * band;
    g += 0.15f * band;
    b += 0.2f * band;
}

Rgb MakeWindowGlass()
{
    Rgb out(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float glow = 0;
            WindowLayers(x, y, out.r.at(x, y), out.g.at(x, y), out.b.at(x, y), glow);
        }
    return out;
}

// Alpha of the glass, read from green: low where the room light shines through (the house program
// lets 1 - alpha of the picture glow), high on the sill shadow.
Rgb MakeWindowGlassAlpha()
{
    Plane a(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float r, g, b, glow;
            WindowLayers(x, y, r, g, b, glow);
            a.at(x, y) = 1.0f - 0.8f * glow;
        }
    return GreyRgb(a);
}

// Old glass: nearly flat with a slow ripple.
Rgb MakeWindowGlassHeight()
{
    Plane h = TileableFbm(kSize, kSize, 3, 3, 0.5f, 0xB10D1u);
    for (float& v : h.v) v = 0.5f + 0.1f * v;
    return GreyRgb(h);
}

// Dressed stone blocks in running bond, four courses to a picture.
struct Block {
    float inset;  // pixels from the block's edge (0 in the joint)
    float tone;   // -1..1 per block
};

Block BlockAt(int x, int y)
{
    const int rows = 4, perRow = 3;
    const float fy = (float(y) + 0.5f) / kSize * rows;
    const int row = int(std::floor(fy));
    const float fx = (float(x) + 0.5f) / kSize * perRow + (row % 2 ? 0.5f : 0.0f);
    const int column = int(std::floor(fx));
    const float ix = fx - float(column), iy = fy - float(row);
    Block b;
    b.inset = std::min(std::min(ix, 1.0f - ix) * kSize / perRow, std::min(iy, 1.0f - iy) * kSize / rows) - 1.5f;
    b.tone = 2.0f * HashUnit(column % perRow, row, 0xB10E1u) - 1.0f;
    return b;
}

Rgb MakeHouseBase()
{
    const Plane mottle = TileableFbm(kSize, kSize, 8, 5, 0.6f, 0xB10E2u);
    Rgb out(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Block b = BlockAt(x, y);
            const float stone = 0.5f + 0.05f * b.tone + 0.08f * mottle.at(x, y);
            const float v = Lerp(0.26f, stone, SmoothStep(-0.5f, 1.0f, b.inset));
            out.r.at(x, y) = v;
            out.g.at(x, y) = v * 0.96f;
            out.b.at(x, y) = v * 0.9f;
        }
    return out;
}

Rgb MakeHouseBaseHeight()
{
    const Plane mottle = TileableFbm(kSize, kSize, 8, 5, 0.6f, 0xB10E2u);
    Plane h(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const Block b = BlockAt(x, y);
            h.at(x, y) = 0.25f + 0.35f * SmoothStep(-0.5f, 6.0f, b.inset) + 0.08f * mottle.at(x, y);
        }
    return GreyRgb(h);
}

// ---- statue ----------------------------------------------------------------------------------

// White marble with grey veins (periodic across the picture so it tiles).
Rgb MakeMarble()
{
    const Plane warp = TileableFbm(kSize, kSize, 3, 5, 0.55f, 0xB10F1u);
    const Plane warp2 = TileableFbm(kSize, kSize, 5, 4, 0.5f, 0xB10F2u);
    const Plane cloud = TileableFbm(kSize, kSize, 6, 4, 0.5f, 0xB10F3u);
    Rgb out(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float u = (float(x) + 0.5f) / kSize, v = (float(y) + 0.5f) / kSize;
            const float main =
                std::pow(1.0f - std::abs(std::sin(2.0f * kPi * (2.0f * u + v) + 5.0f * warp.at(x, y))), 10.0f);
            const float thin =
                std::pow(1.0f - std::abs(std::sin(2.0f * kPi * (u - 3.0f * v) + 6.0f * warp2.at(x, y))), 24.0f);
            const float vein = std::min(1.0f, 0.8f * main + 0.5f * thin);
            const float base = 0.92f + 0.04f * cloud.at(x, y);
            out.r.at(x, y) = base - 0.34f * vein;
            out.g.at(x, y) = base * 0.985f - 0.33f * vein;
            out.b.at(x, y) = base * 0.95f - 0.28f * vein;
        }
    return out;
}

Rgb MakeMarbleHeight()
{
    Plane h = TileableFbm(kSize, kSize, 16, 3, 0.5f, 0xB10F4u);
    for (float& v : h.v) v = 0.5f + 0.07f * v;
    return GreyRgb(h);
}

// Cast bronze with a green patina gathering in patches.
Rgb MakeBronze()
{
    const Plane metal = TileableFbm(kSize, kSize, 8, 5, 0.6f, 0xB1101u);
    const Plane patina = Levels(TileableFbm(kSize, kSize, 4, 5, 0.55f, 0xB1102u), 0.0f, 0.35f);
    Rgb out(kSize, kSize);
    for (std::size_t i = 0; i < out.r.v.size(); ++i) {
        const float m = 0.85f + 0.3f * metal.v[i];
        const float p = patina.v[i];
        out.r.v[i] = Lerp(0.66f * m, 0.30f, p);
        out.g.v[i] = Lerp(0.46f * m, 0.54f, p);
        out.b.v[i] = Lerp(0.24f * m, 0.44f, p);
    }
    return out;
}

Rgb MakeBronzeHeight()
{
    const CellularField dents = Cellular(kSize, kSize, 10, 0xB1103u);
    Plane h(kSize, kSize);
    for (std::size_t i = 0; i < h.v.size(); ++i) h.v[i] = 0.4f + 0.25f * std::min(1.0f, dents.f1.v[i]);
    return GreyRgb(Blur(h, 1.0f, Edge::Wrap));
}

}  // namespace

std::vector<MaterialPicture> BlobMaterialPictures()
{
    return {
        {"meshes/HOUSWALL.JPG", kSize, false, MakeHouseWall},
        {"meshes/HWALLBMP.JPG", kSize, true, MakeHouseWallHeight},
        {"meshes/HOUSROOF.JPG", kSize, false, MakeHouseRoof},
        {"meshes/HROOFBMP.JPG", kSize, true, MakeHouseRoofHeight},
        {"meshes/HOUSWOOD.JPG", kSize, false, MakeHouseWood},
        {"meshes/HWOODBMP.JPG", kSize, true, MakeHouseWoodHeight},
        {"meshes/WINBLEND.JPG", kSize, false, MakeWindowGlass},
        {"meshes/alphaWINBLEND.JPG", kSize, true, MakeWindowGlassAlpha},
        {"meshes/HGLASBMP.JPG", kSize, true, MakeWindowGlassHeight},
        {"meshes/HOUSBASE.JPG", kSize, false, MakeHouseBase},
        {"meshes/HBASEBMP.JPG", kSize, true, MakeHouseBaseHeight},
        {"meshes/MARBLE.JPG", kSize, false, MakeMarble},
        {"meshes/MARBLBMP.JPG", kSize, true, MakeMarbleHeight},
        {"meshes/BRONZE.JPG", kSize, false, MakeBronze},
        {"meshes/BRNZBMP.JPG", kSize, true, MakeBronzeHeight},
    };
}
