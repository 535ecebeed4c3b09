// The hanging garden's models and their material pictures: the hanging glass ornament (hang.3ds)
// and the sampled sphere (sphere4.3ds). Geometry is built in model units, Z up, with every face
// wound counter-clockwise seen from outside; the files also carry the chunk variants a real
// exporter writes (colour and percentage forms, map parameters, an "auto" reflection map, a light
// and a camera, keyframe tracks, a rotated and scaled local frame with its matching frame-0 pose).
#include "art/models.h"

#include "art/texture_ops.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

using mesh3ds::Float2;
using mesh3ds::Float3;

constexpr float kPi = 3.14159265358979f;

Float3 Add(const Float3& a, const Float3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Float3 Sub(const Float3& a, const Float3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Float3 Mul(const Float3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float Dot(const Float3& a, const Float3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Float3 Cross(const Float3& a, const Float3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Float3 Unit(const Float3& a)
{
    const float l = std::sqrt(Dot(a, a));
    return l > 0.0f ? Mul(a, 1.0f / l) : Float3{0, 0, 0};
}

// Collects vertices and faces of one mesh. Every face carries its smoothing-group word.
struct MeshBuilder {
    mesh3ds::Mesh mesh;

    std::uint16_t Vertex(const Float3& p, const Float2& uv)
    {
        assert(mesh.vertices.size() < 65535 && "a 3DS mesh holds at most 65535 vertices");
        mesh.vertices.push_back(p);
        mesh.uvs.push_back(uv);
        return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
    }
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint32_t group)
    {
        mesh.faces.push_back({a, b, c, 7});
        mesh.smoothing.push_back(group);
    }
    // Quad a-b-c-d, counter-clockwise seen from the side it faces.
    void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, std::uint32_t group)
    {
        Triangle(a, b, c, group);
        Triangle(a, c, d, group);
    }
    // Quad wound so that it faces away from the point inside.
    void QuadAwayFrom(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d, std::uint32_t group,
                      const Float3& inside)
    {
        const Float3& pa = mesh.vertices[a];
        const Float3 n = Cross(Sub(mesh.vertices[b], pa), Sub(mesh.vertices[c], pa));
        const Float3 centre = Mul(Add(Add(pa, mesh.vertices[b]), Add(mesh.vertices[c], mesh.vertices[d])), 0.25f);
        if (Dot(n, Sub(centre, inside)) >= 0.0f)
            Quad(a, b, c, d, group);
        else
            Quad(a, d, c, b, group);
    }
    // One material for every face.
    void Finish(const std::string& name, const std::string& material)
    {
        mesh.name = name;
        mesh3ds::MaterialGroup group{material, {}};
        for (std::size_t f = 0; f < mesh.faces.size(); ++f) group.faces.push_back(static_cast<std::uint16_t>(f));
        mesh.groups = {group};
    }
};

// A point of a surface of revolution's profile: radius r at height z, texture v, and the
// smoothing group of the segment that starts here.
struct ProfilePoint {
    float r, z, v;
    std::uint32_t group;
};

// Surface of revolution about the z axis. The profile runs around the solid's cross-section from
// top to bottom (for a closed solid: top centre, out to the rim, down the side, in to the bottom
// centre), which makes every face look outwards. A profile point with r = 0 becomes one apex vertex
// per column. radius(k, angle) may reshape ring k (flutes); texture u = uRepeat * column / columns,
// with the seam column doubled so u runs 0..uRepeat without wrapping back.
void Lathe(MeshBuilder& b, const std::vector<ProfilePoint>& profile, int columns, float uRepeat,
           const std::function<float(int, float)>& radius = {}, float angleOffset = 0.0f,
           std::uint32_t (*facetGroup)(int, int) = nullptr)
{
    const int rows = int(profile.size());
    std::vector<std::vector<std::uint16_t>> ring(static_cast<std::size_t>(rows));
    for (int k = 0; k < rows; ++k) {
        const ProfilePoint& p = profile[std::size_t(k)];
        const bool apex = p.r == 0.0f;
        for (int j = 0; j <= columns; ++j) {
            // Apex vertices sit in the middle of their column so their faces keep a texture area.
            const float column = apex ? float(j) + 0.5f : float(j);
            if (apex && j == columns) break;
            const float angle = angleOffset + 2.0f * kPi * column / float(columns);
            const float r = radius ? radius(k, angle) : p.r;
            ring[std::size_t(k)].push_back(
                b.Vertex({r * std::cos(angle), r * std::sin(angle), p.z}, {uRepeat * column / float(columns), p.v}));
        }
    }
    for (int k = 0; k + 1 < rows; ++k) {
        const auto& top = ring[std::size_t(k)];
        const auto& bottom = ring[std::size_t(k + 1)];
        for (int j = 0; j < columns; ++j) {
            const std::uint32_t group = facetGroup ? facetGroup(k, j) : profile[std::size_t(k)].group;
            if (profile[std::size_t(k)].r == 0.0f) {
                b.Triangle(top[std::size_t(j)], bottom[std::size_t(j)], bottom[std::size_t(j + 1)], group);
            } else if (profile[std::size_t(k + 1)].r == 0.0f) {
                b.Triangle(top[std::size_t(j)], bottom[std::size_t(j)], top[std::size_t(j + 1)], group);
            } else {
                b.Quad(top[std::size_t(j)], bottom[std::size_t(j)], bottom[std::size_t(j + 1)], top[std::size_t(j + 1)],
                       group);
            }
        }
    }
}

// A torus around axis through centre: ring radius major, tube radius minor. u runs around the ring
// (uRepeat times), v around the tube.
void Torus(MeshBuilder& b, const Float3& centre, const Float3& e1, const Float3& e2, float major, float minor,
           int ringSegments, int tubeSegments, float uRepeat, float v0, float v1, std::uint32_t group)
{
    const Float3 axis = Cross(e1, e2);
    std::vector<std::vector<std::uint16_t>> grid;
    for (int i = 0; i <= ringSegments; ++i) {
        const float psi = 2.0f * kPi * float(i) / float(ringSegments);
        const Float3 radial = Add(Mul(e1, std::cos(psi)), Mul(e2, std::sin(psi)));
        grid.emplace_back();
        for (int j = 0; j <= tubeSegments; ++j) {
            const float phi = 2.0f * kPi * float(j) / float(tubeSegments);
            const Float3 p =
                Add(centre, Add(Mul(radial, major + minor * std::cos(phi)), Mul(axis, minor * std::sin(phi))));
            grid.back().push_back(b.Vertex(
                p, {uRepeat * float(i) / float(ringSegments), v0 + (v1 - v0) * float(j) / float(tubeSegments)}));
        }
    }
    for (int i = 0; i < ringSegments; ++i) {
        const float psi = 2.0f * kPi * (float(i) + 0.5f) / float(ringSegments);
        const Float3 tubeCentre = Add(centre, Mul(Add(Mul(e1, std::cos(psi)), Mul(e2, std::sin(psi))), major));
        for (int j = 0; j < tubeSegments; ++j)
            b.QuadAwayFrom(grid[std::size_t(i)][std::size_t(j)], grid[std::size_t(i + 1)][std::size_t(j)],
                           grid[std::size_t(i + 1)][std::size_t(j + 1)], grid[std::size_t(i)][std::size_t(j + 1)],
                           group, tubeCentre);
    }
}

// ---- the glass bulb --------------------------------------------------------------------------

constexpr float kBulbHeight = kHangBulbTop - kHangBulbBottom;
constexpr int kBulbColumns = 64;
constexpr int kBulbRows = 84;
constexpr int kFlutes = 8;
constexpr float kFluteDepth = 0.028f;  // share of the radius

// Radius of the un-fluted bulb at u = 0 (neck) .. 1 (tip): a round shoulder, widest at u ~ 0.38,
// drawn out into a concave point like an onion dome turned over. The neck keeps 0.14.
float BulbRadius(float u)
{
    const float s = std::sin(kPi * std::pow(std::clamp(u, 0.0f, 1.0f), 0.72f));
    const float body = kHangBulbRadius * std::pow(std::max(s, 0.0f), 1.0f + 0.8f * u * u);
    const float neck = 0.14f * (1.0f - SmoothStep(0.0f, 0.12f, u));
    return std::sqrt(body * body + neck * neck);
}

// Rings are spaced closer at the shoulder and the point, where the profile turns fastest.
float BulbRowU(int k) { return 0.5f - 0.5f * std::cos(kPi * float(k) / float(kBulbRows)); }

float FluteWeight(float u) { return std::pow(std::max(std::sin(kPi * u), 0.0f), 1.5f); }

// Outer radius the bulb reaches at u, flutes included.
float BulbOuterRadius(float u) { return BulbRadius(u) * (1.0f + kFluteDepth * FluteWeight(u)); }

// The bulb: a short neck closed by a small disc, the fluted body and the point.
void BuildBulb(MeshBuilder& b)
{
    std::vector<ProfilePoint> profile;
    profile.push_back({0.0f, kHangBulbTop, 1.02f, 2});  // the disc needs an area in texture space too
    for (int k = 0; k < kBulbRows; ++k) {
        const float u = BulbRowU(k);
        profile.push_back({BulbRadius(u), kHangBulbTop - kBulbHeight * u, 1.0f - u, 1});
    }
    profile.push_back({0.0f, kHangBulbBottom, 0.0f, 1});
    auto fluted = [&](int k, float angle) {
        if (k == 0 || k == int(profile.size()) - 1) return 0.0f;
        const float u = BulbRowU(k - 1);
        return BulbRadius(u) * (1.0f + kFluteDepth * FluteWeight(u) * std::cos(float(kFlutes) * angle));
    };
    Lathe(b, profile, kBulbColumns, 2.0f, fluted);
}

// ---- the coloured element ----------------------------------------------------------------------

constexpr float kCapTop = kHangBulbTop + 0.35f;
constexpr float kCapBottom = kHangBulbTop - 0.08f;

// The crown over the neck: a domed top, ribbed sides and a rolled lip. Neighbouring segments carry
// different smoothing groups, so the rims stay crisp.
void BuildCap(MeshBuilder& b)
{
    const std::vector<ProfilePoint> profile = {
        {0.0f, kCapTop + 0.02f, 0.02f, 2},      {0.12f, kCapTop, 0.03f, 2},
        {0.19f, kCapTop - 0.03f, 0.05f, 4},     {0.205f, kCapTop - 0.08f, 0.07f, 4},
        {0.215f, kCapBottom + 0.07f, 0.09f, 8}, {0.25f, kCapBottom + 0.035f, 0.07f, 8},
        {0.235f, kCapBottom, 0.04f, 2},         {0.16f, kCapBottom - 0.005f, 0.03f, 2},
        {0.0f, kCapBottom - 0.01f, 0.02f, 2},
    };
    auto ribbed = [&](int k, float angle) {
        const float r = profile[std::size_t(k)].r;
        return (k == 3 || k == 4) ? r * (1.0f + 0.05f * std::cos(12.0f * angle)) : r;
    };
    Lathe(b, profile, 48, 3.0f, ribbed);
    // The hanging loop on top, standing in the xz plane, and the thread up to the suspension point.
    const float loopCentre = kCapTop + 0.02f + 0.085f;
    Torus(b, {0, 0, loopCentre}, {1, 0, 0}, {0, 0, 1}, 0.07f, 0.016f, 20, 8, 2.0f, 0.0f, 0.08f, 16);
    const float threadBottom = loopCentre + 0.07f;
    Lathe(b, {{0.018f, 0.0f, 12.0f, 1}, {0.018f, threadBottom, 0.0f, 1}}, 6, 1.0f);
}

// Two spiral bands of gilded, coloured glass wound round the bulb just clear of its flutes: thin
// slabs (outer face, two edges, inner face, end caps) tapering at both ends.
void BuildBands(MeshBuilder& b)
{
    constexpr int kSegments = 220;
    constexpr float kClearance = 0.05f, kThickness = 0.022f;
    constexpr float kStart = 0.12f, kEnd = 0.78f;         // bulb u covered
    constexpr float kTurns = 1.15f, kHalfWidth = 0.036f;  // half width in bulb u
    for (int band = 0; band < 2; ++band) {
        const float phase = kPi * float(band) + 0.4f;
        // Surface point at bulb u, angle, lifted by d along the profile's outward normal.
        auto lifted = [&](float u, float angle, float d) {
            const float du = 0.002f;
            const float dr = (BulbOuterRadius(u + du) - BulbOuterRadius(u - du)) / (2.0f * du);
            const float nr = kBulbHeight, nz = dr;  // outward normal of the profile (r(u), top - H u)
            const float l = std::hypot(nr, nz);
            const float r = BulbOuterRadius(u) + d * nr / l;
            return Float3{r * std::cos(angle), r * std::sin(angle), kHangBulbTop - kBulbHeight * u + d * nz / l};
        };
        std::vector<std::array<std::uint16_t, 5>> rows;
        std::vector<Float3> centres;
        float length = 0.0f;
        Float3 previous{};
        for (int i = 0; i <= kSegments; ++i) {
            const float s = float(i) / float(kSegments);
            const float uc = kStart + (kEnd - kStart) * s;
            const float angle = phase + 2.0f * kPi * kTurns * s;
            const float w = kHalfWidth * (0.18f + 0.82f * std::pow(std::max(std::sin(kPi * s), 0.0f), 0.4f));
            const Float3 centre = lifted(uc, angle, kClearance + 0.5f * kThickness);
            if (i > 0) length += std::sqrt(Dot(Sub(centre, previous), Sub(centre, previous)));
            previous = centre;
            centres.push_back(centre);
            // Texture u along the band, one picture per band width; v across the outer face.
            const float u = length / (2.0f * kHalfWidth * kBulbHeight);
            const Float3 corners[5] = {
                lifted(uc - w, angle, kClearance + kThickness),
                lifted(uc + w, angle, kClearance + kThickness),
                lifted(uc + w, angle, kClearance),
                lifted(uc - w, angle, kClearance),
                lifted(uc - w, angle, kClearance + kThickness),
            };
            const float vs[5] = {1.0f, 0.0f, -0.06f, -0.94f, -1.0f};
            std::array<std::uint16_t, 5> row{};
            for (int c = 0; c < 5; ++c) row[std::size_t(c)] = b.Vertex(corners[c], {u, vs[c]});
            rows.push_back(row);
        }
        // Outer face, lower edge, inner face, upper edge: a different group on each side.
        const std::uint32_t sideGroups[4] = {1, 2, 4, 2};
        for (int i = 0; i < kSegments; ++i)
            for (int c = 0; c < 4; ++c)
                b.QuadAwayFrom(rows[std::size_t(i)][std::size_t(c)], rows[std::size_t(i + 1)][std::size_t(c)],
                               rows[std::size_t(i + 1)][std::size_t(c + 1)], rows[std::size_t(i)][std::size_t(c + 1)],
                               sideGroups[c], Mul(Add(centres[std::size_t(i)], centres[std::size_t(i + 1)]), 0.5f));
        // End caps with their own vertices (the band's texture corner).
        for (int end = 0; end < 2; ++end) {
            const auto& row = rows[std::size_t(end ? kSegments : 0)];
            const Float3 inside = centres[std::size_t(end ? kSegments - 1 : 1)];
            std::uint16_t v[4];
            for (int c = 0; c < 4; ++c)
                v[c] = b.Vertex(b.mesh.vertices[row[std::size_t(c)]],
                                {float(c == 1 || c == 2) * 0.1f, float(c >= 2) * 0.1f});
            b.QuadAwayFrom(v[0], v[1], v[2], v[3], 8, inside);
        }
    }
}

// Flat facets: the four quads round any vertex get four different groups, so no vertex is shared
// between faces of one group that meet at an angle.
std::uint32_t FacetGroup(int row, int column) { return 1u << (2 * (row % 2) + (column % 2)); }

// A cut-crystal drop under the bulb's point, hung from a small ring.
void BuildDrop(MeshBuilder& b)
{
    constexpr float top = kHangBulbBottom - 0.12f;
    Torus(b, {0, 0, kHangBulbBottom - 0.065f}, {0, 1, 0}, {0, 0, 1}, 0.038f, 0.011f, 14, 6, 1.0f, 0.0f, 0.08f, 16);
    const std::vector<ProfilePoint> profile = {
        {0.0f, top, 0.0f, 0},           {0.05f, top - 0.025f, 0.1f, 0}, {0.16f, top - 0.12f, 0.3f, 0},
        {0.245f, top - 0.30f, 0.5f, 0}, {0.235f, top - 0.42f, 0.6f, 0}, {0.15f, top - 0.6f, 0.8f, 0},
        {0.06f, top - 0.76f, 0.9f, 0},  {0.0f, top - 0.9f, 1.0f, 0},
    };
    Lathe(b, profile, 8, 1.0f, {}, kPi / 8.0f, FacetGroup);
}

// ---- materials and file layout -----------------------------------------------------------------

mesh3ds::Map TextureMap(const char* name, float amount, bool parameters)
{
    mesh3ds::Map map;
    map.chunk = 0xA200;
    map.amount = amount;
    map.fileName = name;
    map.writeParameters = parameters;
    return map;
}

mesh3ds::Map OtherMap(std::uint16_t chunk, std::optional<std::string> name, float amount, bool parameters = false)
{
    mesh3ds::Map map;
    map.chunk = chunk;
    map.amount = amount;
    map.fileName = std::move(name);
    map.writeParameters = parameters;
    return map;
}

std::vector<mesh3ds::Material> HangMaterials()
{
    mesh3ds::Material glass;
    glass.name = "HANG_GLASS";
    glass.ambient = mesh3ds::Colour{0x0011, {0.10f, 0.12f, 0.14f}};
    glass.diffuse = mesh3ds::Colour{0x0010, {0.82f, 0.9f, 1.0f}};
    glass.specular = mesh3ds::Colour{0x0013, {1.0f, 1.0f, 1.0f}};
    glass.shininess = mesh3ds::Percent{0x0030, 0.9f};
    glass.shininessStrength = mesh3ds::Percent{0x0031, 0.7f};
    glass.transparency = mesh3ds::Percent{0x0031, 1.25f};  // beyond 100 %: the reader clamps it
    glass.twoSided = true;
    glass.shadingType = 3;
    glass.maps = {TextureMap("HANGGLS.JPG", 1.0f, true), OtherMap(0xA230, "HANGBMP.JPG", 0.4f),
                  OtherMap(0xA220, std::string(), 0.3f)};  // reflection with an empty name: "auto"

    mesh3ds::Material band;
    band.name = "HANG_BAND";
    band.ambient = mesh3ds::Colour{0x0012, {0.2f, 0.15f, 0.05f}};
    band.diffuse = mesh3ds::Colour{0x0011, {0.9f, 0.75f, 0.4f}};
    band.specular = mesh3ds::Colour{0x0010, {1.0f, 0.95f, 0.8f}};
    band.shininess = mesh3ds::Percent{0x0031, -0.1f};  // below 0: the reader clamps it
    band.transparency = mesh3ds::Percent{0x0030, 0.2f};
    band.shadingType = 3;
    band.maps = {TextureMap("HGBLEND.JPG", 1.0f, true), OtherMap(0xA230, "HGBNDBMP.JPG", 0.6f),
                 OtherMap(0xA210, "alphaHGBLEND.JPG", 1.0f), OtherMap(0xA204, "HGBLEND.JPG", 0.5f)};

    return {glass, band};
}

// A rotation by angle (radians) about unit axis n applied to v.
Float3 Rotate(const Float3& v, const Float3& n, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return Add(Add(Mul(v, c), Mul(Cross(n, v), s)), Mul(n, Dot(n, v) * (1.0f - c)));
}

// Node animating mesh `name` so that frame 0 shows the vertices exactly where the file puts them,
// for a local frame with axes R * diag(lengths) (R = rotation by angle about n) at origin and the
// pivot p: position key 0 = origin + R diag(lengths) p; rotation key 0 = angle about -n (the reader
// turns the axis round). Later keys only move frames after 0.
mesh3ds::Node PosedNode(const std::string& name, const mesh3ds::Axes& axes, const Float3& n, float angle,
                        const Float3& lengths, const Float3& pivot)
{
    mesh3ds::Node node;
    node.name = name;
    node.pivot = pivot;
    node.lastFrame = 100;
    const Float3 scaledPivot{lengths[0] * pivot[0], lengths[1] * pivot[1], lengths[2] * pivot[2]};
    const Float3 start = Add(axes.origin, Rotate(scaledPivot, n, angle));
    node.position = {{0, start}, {50, Add(start, {0.0f, 0.0f, 0.15f})}, {100, start}};
    node.rotation = {{0, angle, Mul(n, -1.0f)}, {100, 0.2f, {0.0f, 0.0f, 1.0f}}};
    return node;
}

mesh3ds::Axes RotatedAxes(const Float3& n, float angle, const Float3& lengths, const Float3& origin)
{
    mesh3ds::Axes axes;
    axes.x = Rotate({lengths[0], 0, 0}, n, angle);
    axes.y = Rotate({0, lengths[1], 0}, n, angle);
    axes.z = Rotate({0, 0, lengths[2]}, n, angle);
    axes.origin = origin;
    return axes;
}

}  // namespace

mesh3ds::Model MakeHangModel()
{
    mesh3ds::Model model;
    model.materials = HangMaterials();

    MeshBuilder glass;
    BuildBulb(glass);
    glass.Finish("hang_glass", "HANG_GLASS");

    MeshBuilder band;
    BuildCap(band);
    BuildBands(band);
    BuildDrop(band);
    band.Finish("hang_band", "HANG_BAND");
    band.mesh.uvsBeforeVertices = true;  // the mapping list before the vertices, as some exporters do
    band.mesh.meshColour = Float3{0.8f, 0.6f, 0.2f};

    // The glass keeps plain axes at the bulb's middle; the band's frame is turned and scaled, with
    // a pivot, and its node pose undoes all of it at frame 0.
    const Float3 still{0, 0, 1};
    glass.mesh.axes = RotatedAxes(still, 0.0f, {1, 1, 1}, {0.0f, 0.0f, -27.5f});
    const Float3 turn = Unit({0.3f, -0.2f, 1.0f});
    const float turnAngle = 0.6f;
    const Float3 lengths{1.0f, 1.6f, 0.8f};
    band.mesh.axes = RotatedAxes(turn, turnAngle, lengths, {0.1f, -0.05f, -26.0f});

    model.meshes = {glass.mesh, band.mesh};
    model.nodes = {PosedNode("hang_glass", *glass.mesh.axes, still, 0.0f, {1, 1, 1}, {0, 0, 0}),
                   PosedNode("hang_band", *band.mesh.axes, turn, turnAngle, lengths, {0.2f, 0.1f, -0.3f})};
    model.nodes[1].tracksFirst = true;
    model.nodes[1].writeScale = true;
    model.nodes[1].scale = {{0, {1, 1, 1}}, {100, {1, 1, 1}}};

    mesh3ds::Light lamp;
    lamp.name = "garden_lamp";
    lamp.position = {4.0f, -6.0f, -20.0f};
    lamp.colour = mesh3ds::Colour{0x0010, {1.0f, 0.9f, 0.8f}};
    lamp.spot = true;
    lamp.target = {0.0f, 0.0f, -27.0f};
    lamp.hotspot = 30.0f;
    lamp.falloff = 45.0f;
    lamp.innerRange = 1.0f;
    lamp.outerRange = 60.0f;
    model.lights = {lamp};
    mesh3ds::Camera view;
    view.name = "garden_view";
    view.position = {0.0f, -12.0f, -27.0f};
    view.target = {0.0f, 0.0f, -27.0f};
    view.lens = 35.0f;
    view.ranges = Float2{0.1f, 200.0f};
    model.cameras = {view};
    return model;
}

// ---- the sampled sphere ------------------------------------------------------------------------

mesh3ds::Model MakeSphereModel()
{
    // Icosahedron, four times subdivided: 5120 faces. It is turned a little so no vertex lies on
    // the poles, where the texture's u would be undefined.
    const float g = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<Float3> points = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                  {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                             {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                             {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                             {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (Float3& p : points) p = Unit(p);
    for (int level = 0; level < 4; ++level) {
        std::map<std::pair<int, int>, int> middles;
        auto middle = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            auto it = middles.find(key);
            if (it != middles.end()) return it->second;
            points.push_back(Unit(Mul(Add(points[std::size_t(a)], points[std::size_t(b)]), 0.5f)));
            return middles[key] = int(points.size()) - 1;
        };
        std::vector<std::array<int, 3>> finer;
        for (const auto& f : faces) {
            const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            finer.push_back({f[0], ab, ca});
            finer.push_back({f[1], bc, ab});
            finer.push_back({f[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        faces = std::move(finer);
    }
    MeshBuilder b;
    std::vector<float> us(points.size());
    std::vector<std::uint16_t> index(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Float3 p = Rotate(Rotate(points[i], {1, 0, 0}, 0.31f), {0, 0, 1}, 0.17f);
        us[i] = 0.5f + std::atan2(p[1], p[0]) / (2.0f * kPi);
        const float v = 1.0f - std::acos(std::clamp(p[2], -1.0f, 1.0f)) / kPi;
        index[i] = b.Vertex(Mul(p, kSphereRadius), {us[i], v});
    }
    // A face across the u seam takes copies of its low-u corners shifted by one turn.
    std::map<std::uint16_t, std::uint16_t> shifted;
    for (const auto& f : faces) {
        std::uint16_t corner[3];
        const float lo = std::min({us[std::size_t(f[0])], us[std::size_t(f[1])], us[std::size_t(f[2])]});
        const float hi = std::max({us[std::size_t(f[0])], us[std::size_t(f[1])], us[std::size_t(f[2])]});
        for (int c = 0; c < 3; ++c) {
            const std::uint16_t v = index[std::size_t(f[std::size_t(c)])];
            if (hi - lo > 0.5f && us[std::size_t(f[std::size_t(c)])] < 0.5f) {
                auto it = shifted.find(v);
                if (it == shifted.end()) {
                    const Float2 uv = b.mesh.uvs[v];
                    it = shifted.emplace(v, b.Vertex(b.mesh.vertices[v], {uv[0] + 1.0f, uv[1]})).first;
                }
                corner[c] = it->second;
            } else {
                corner[c] = v;
            }
        }
        b.Triangle(corner[0], corner[1], corner[2], 1);
    }
    b.Finish("sphere_shell", "SPHERE");

    mesh3ds::Material material;
    material.name = "SPHERE";
    material.ambient = mesh3ds::Colour{0x0011, {0.1f, 0.1f, 0.1f}};
    material.diffuse = mesh3ds::Colour{0x0011, {0.7f, 0.8f, 0.9f}};
    material.specular = mesh3ds::Colour{0x0011, {1, 1, 1}};
    material.shininess = mesh3ds::Percent{0x0030, 0.3f};
    material.shadingType = 3;
    material.maps = {TextureMap("SPHERE4.JPG", 1.0f, false), OtherMap(0xA230, "SPHBUMP.JPG", 0.3f)};

    mesh3ds::Model model;
    model.materials = {material};
    b.mesh.axes = mesh3ds::Axes{};  // identity frame at the origin: normals are used as stored
    model.meshes = {b.mesh};
    mesh3ds::Node node;
    node.name = "sphere_shell";
    node.lastFrame = 100;
    node.position = {{0, {0, 0, 0}}, {100, {0, 0, 0}}};
    node.rotation = {{0, 0.0f, {0, 0, 1}}};
    model.nodes = {node};
    return model;
}

// ---- material pictures -------------------------------------------------------------------------

Rgb MakeHangGlassColour()
{
    // Nearly white with a cool cast; faint streaks along v (drawn glass) and a soft warm band.
    const int n = 256;
    const Plane streaks = TileableFbm(n, n, 4, 4, 0.55f, 0x4A61u);
    const Plane fine = TileableFbm(n, n, 32, 2, 0.5f, 0x4A62u);
    Rgb out(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Streaks: noise stretched along y by sampling a column-dominant field.
            const float s = streaks.at(x, (y / 16) % n) * 0.5f + streaks.at(x, y) * 0.5f;
            const float f = fine.at(x, y);
            const float v = 0.9f + 0.1f * s + 0.03f * f;
            out.r.at(x, y) = v * 0.9f;
            out.g.at(x, y) = v * 0.96f;
            out.b.at(x, y) = v * 1.0f;
        }
    return out;
}

Rgb MakeHangGlassBump()
{
    // Blown glass: slow waviness, rings left by turning the gather (rows), and a few seeds (tiny
    // bubbles). Heights stay gentle: the normal map only bends the refraction a little.
    const int n = 256;
    const Plane wave = TileableFbm(n, n, 3, 4, 0.5f, 0x4B01u);
    Plane h(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float ring = std::sin(2.0f * kPi * (float(y) / n * 7.0f + 0.6f * wave.at(x, y)));
            h.at(x, y) = 0.5f + 0.35f * wave.at(x, y) + 0.04f * ring;
        }
    Scatter rnd(0x4B02u);
    for (int i = 0; i < 40; ++i) AddSpot(h, rnd.Range(0, n), rnd.Range(0, n), rnd.Range(0.8f, 1.8f), 0.06f, true);
    return GreyRgb(Blur(h, 1.0f, Edge::Wrap));
}

namespace {

// The band's filigree in texture space (x along the band, y across, 0..1): gilded rims along both
// edges, a row of oval windows between them, and small beads in the gaps. rim, window, bead 0..1.
struct Filigree {
    float rim, window, bead;
};

Filigree FiligreeAt(float x, float y)
{
    Filigree f{};
    const float edge = std::min(y, 1.0f - y);
    f.rim = 1.0f - SmoothStep(0.11f, 0.14f, edge);
    // Two windows per picture width: ovals centred at x = 0.25 and 0.75.
    const float wx = std::fmod(x * 2.0f, 1.0f) - 0.5f, wy = y - 0.5f;
    const float oval = std::hypot(wx / 0.36f, wy / 0.28f);
    f.window = 1.0f - SmoothStep(0.92f, 1.0f, oval);
    // Beads between the windows.
    const float bx = std::fmod(x * 2.0f + 0.5f, 1.0f) - 0.5f;
    const float bead = std::hypot(bx / 0.07f, wy / 0.09f);
    f.bead = 1.0f - SmoothStep(0.8f, 1.0f, bead);
    return f;
}

}  // namespace

Rgb MakeHangBandColour()
{
    // Neutral light enamel (the scene colours it per copy) with gilded, warmer rims and beads; the
    // windows are clear glass, brighter toward their middle.
    const int n = 256;
    const Plane grain = TileableFbm(n, n, 16, 3, 0.5f, 0x4C01u);
    Rgb out(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Filigree f = FiligreeAt((float(x) + 0.5f) / n, (float(y) + 0.5f) / n);
            const float enamel = 0.72f + 0.08f * grain.at(x, y);
            float r = enamel, g = enamel, b = enamel;
            const float gold = std::max(f.rim, f.bead);
            r = Lerp(r, 1.0f, gold);
            g = Lerp(g, 0.82f, gold);
            b = Lerp(b, 0.45f, gold);
            r = Lerp(r, 0.95f, f.window * 0.8f);
            g = Lerp(g, 0.95f, f.window * 0.8f);
            b = Lerp(b, 0.98f, f.window * 0.8f);
            out.r.at(x, y) = r;
            out.g.at(x, y) = g;
            out.b.at(x, y) = b;
        }
    return out;
}

Rgb MakeHangBandAlpha()
{
    // Opacity: rims and beads solid, enamel mostly solid, windows clear (they show the refracted
    // frame behind them, tinted).
    const int n = 256;
    Plane a(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Filigree f = FiligreeAt((float(x) + 0.5f) / n, (float(y) + 0.5f) / n);
            a.at(x, y) = std::max({f.rim, f.bead, Lerp(0.75f, 0.12f, f.window)});
        }
    return GreyRgb(a);
}

Rgb MakeHangBandBump()
{
    // Raised rounded rims and beads, windows domed slightly inward.
    const int n = 256;
    Plane h(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Filigree f = FiligreeAt((float(x) + 0.5f) / n, (float(y) + 0.5f) / n);
            h.at(x, y) = 0.4f + 0.35f * f.rim + 0.3f * f.bead - 0.12f * f.window;
        }
    return GreyRgb(Blur(h, 2.0f, Edge::Wrap));
}

Rgb MakeSphereColour()
{
    const Plane v = TileableFbm(32, 32, 2, 2, 0.5f, 0x5A01u);
    Rgb out(32, 32);
    for (std::size_t i = 0; i < v.v.size(); ++i) {
        out.r.v[i] = 0.5f + 0.3f * v.v[i];
        out.g.v[i] = 0.6f + 0.3f * v.v[i];
        out.b.v[i] = 0.7f + 0.3f * v.v[i];
    }
    return out;
}

Rgb MakeSphereBump() { return GreyRgb(Levels(TileableFbm(32, 32, 4, 2, 0.5f, 0x5A02u), -0.5f, 0.5f)); }
