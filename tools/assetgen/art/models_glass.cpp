// The glass box scene's models and material pictures (see models_glass.h). Geometry is built in
// world units with outward (counter-clockwise) winding; the pictures are small procedural ones.
#include "art/models.h"

#include "art/image.h"
#include "art/texture_ops.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using mesh3ds::Float2;
using mesh3ds::Float3;

namespace {

constexpr float kPi = 3.14159265358979f;

Float3 Sub(const Float3& a, const Float3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Float3 Cross(const Float3& a, const Float3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Float3& a, const Float3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Appends triangle (a, b, c), turned over when its normal does not point along outward.
void AddFace(mesh3ds::Mesh& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c, const Float3& outward,
             std::uint32_t group)
{
    const Float3 n = Cross(Sub(mesh.vertices[b], mesh.vertices[a]), Sub(mesh.vertices[c], mesh.vertices[a]));
    if (Dot(n, outward) < 0) std::swap(b, c);
    mesh.faces.push_back({a, b, c});
    mesh.smoothing.push_back(group);
}

std::uint16_t AddVertex(mesh3ds::Mesh& mesh, const Float3& p, const Float2& uv)
{
    mesh.vertices.push_back(p);
    mesh.uvs.push_back(uv);
    return std::uint16_t(mesh.vertices.size() - 1);
}

mesh3ds::Node IdentityNode(const std::string& name)
{
    mesh3ds::Node node;
    node.name = name;
    node.lastFrame = 100;
    node.pivot = Float3{0, 0, 0};
    node.position = {{0, {0, 0, 0}}};
    node.rotation = {{0, 0.0f, {0, 0, 1}}};
    return node;
}

// ---- the box ---------------------------------------------------------------------------------

constexpr float kBoxHalfX = 0.5f, kBoxHalfY = 0.75f, kBoxHalfZ = 2.0f;
constexpr float kChamfer = 0.1f;  // the long edges are bevelled for the streak highlight
constexpr int kBoxRings = 20;     // segments along z

// The cross-section, counter-clockwise seen from +z.
std::array<Float2, 8> BoxSection()
{
    const float x = kBoxHalfX, y = kBoxHalfY, c = kChamfer;
    return {{{x, -y + c}, {x, y - c}, {x - c, y}, {-x + c, y}, {-x, y - c}, {-x, -y + c}, {-x + c, -y}, {x - c, -y}}};
}

// ---- the glass -------------------------------------------------------------------------------

constexpr int kGlassSlices = 32;

// Profile of the tumbler, (radius, height), from the outer bottom centre out and up the outside,
// over the rim and down the inside to the inner bottom centre; the smoothing group of the segment
// that starts at each point.
struct ProfilePoint {
    float r, y;
    std::uint32_t group;
};
constexpr ProfilePoint kGlassProfile[] = {
    {0.0f, 0.0f, 2},                        // bottom
    {0.52f, 0.0f, 1},                       // foot bevel and outer wall
    {0.6f, 0.07f, 1},   {0.78f, 1.62f, 4},  // rim
    {0.755f, 1.68f, 4}, {0.73f, 1.62f, 8},  // inner wall
    {0.57f, 0.24f, 2},                      // inner bottom
    {0.0f, 0.21f, 2},
};
constexpr int kProfileCount = int(sizeof kGlassProfile / sizeof kGlassProfile[0]);

// Rotation by angle about a unit axis (right-handed), as a 3 x 3 matrix of columns.
std::array<Float3, 3> Rotation(float angle, Float3 axis)
{
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const float x = axis[0], y = axis[1], z = axis[2];
    return {{{t * x * x + c, t * x * y + s * z, t * x * z - s * y},
             {t * x * y - s * z, t * y * y + c, t * y * z + s * x},
             {t * x * z + s * y, t * y * z - s * x, t * z * z + c}}};
}

Float3 Apply(const std::array<Float3, 3>& m, const Float3& v)
{
    return {m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2], m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
            m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]};
}

}  // namespace

// ---- pictures ----------------------------------------------------------------------------------

// Brushed metal, light and neutral (the scene tints it): fine streaks along s (the box's length),
// two faint seams across it and darker ends. 256 x 256.
Rgb MakeBoxMetal()
{
    const int n = 256;
    Plane v(n, n);
    for (int y = 0; y < n; ++y) {
        // One brushing value per row with slow drift along it: streaks along s.
        for (int x = 0; x < n; ++x) {
            const float s = (float(x) + 0.5f) / n;
            const float streak = GradientNoise2(s * 2.0f, float(y) * 0.9f, 256, 0xB0B1u) +
                                 0.5f * GradientNoise2(s * 6.0f, float(y) * 0.35f, 256, 0xB0B2u);
            const float seam = std::exp(-std::pow((std::fmod(s + 0.25f, 0.5f) - 0.25f) / 0.006f, 2.0f));
            const float ends = SmoothStep(0.0f, 0.06f, s) * SmoothStep(1.0f, 0.94f, s);
            v.at(x, y) = (0.72f + 0.16f * streak) * (0.75f + 0.25f * ends) - 0.3f * seam;
        }
    }
    return Tinted(v, 0.93f, 0.95f, 1.0f);
}

// Height of the brushing and the seams for the normal map (red channel), tileable. 256 x 256.
Rgb MakeBoxBump()
{
    const int n = 256;
    Plane h(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float s = (float(x) + 0.5f) / n;
            const float grooves = GradientNoise2(s * 4.0f, float(y) * 0.7f, 256, 0xB0B3u);
            const float seam = std::exp(-std::pow((std::fmod(s + 0.25f, 0.5f) - 0.25f) / 0.008f, 2.0f));
            h.at(x, y) = 0.5f + 0.12f * grooves - 0.35f * seam;
        }
    return GreyRgb(h);
}

// Pale glass with a frosted band (the band's alpha is the companion picture). 64 x 64 each.
Rgb MakeGlassColour()
{
    Plane v(64, 64, 0.85f);
    return Tinted(v, 0.86f, 0.95f, 1.0f);
}

Rgb MakeGlassBandAlpha()
{
    Plane a(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float t = 1.0f - (float(y) + 0.5f) / 64;  // 0 at the foot, 1 at the rim
            a.at(x, y) = 0.15f + 0.8f * SmoothStep(0.3f, 0.34f, t) * SmoothStep(0.5f, 0.46f, t);
        }
    return GreyRgb(a);
}

Rgb MakeGlassBump()
{
    Plane h = TileableFbm(64, 64, 4, 3, 0.5f, 0x61A55u);
    Normalize(h);
    return GreyRgb(Levels(h, 0.0f, 1.0f, 1.0f));
}

mesh3ds::Model MakeBoxModel()
{
    mesh3ds::Mesh mesh;
    mesh.name = "box";
    const std::array<Float2, 8> section = BoxSection();
    // Perimeter position of each section corner, 0..1, for v around the box.
    std::array<float, 9> around{};
    for (int i = 0; i < 8; ++i) {
        const Float2& a = section[std::size_t(i)];
        const Float2& b = section[std::size_t((i + 1) % 8)];
        around[std::size_t(i + 1)] = around[std::size_t(i)] + std::hypot(b[0] - a[0], b[1] - a[1]);
    }
    for (float& a : around) a /= around[8];

    // Side vertices: one ring of nine per z step (the ninth repeats the first with v = 1: the seam).
    // Neighbouring sides share their corner vertices; the smoothing groups split them again.
    auto ringVertex = [](int ring, int corner) { return std::uint16_t(ring * 9 + corner); };
    for (int k = 0; k <= kBoxRings; ++k) {
        const float z = -kBoxHalfZ + 2 * kBoxHalfZ * float(k) / kBoxRings;
        for (int i = 0; i <= 8; ++i) {
            const Float2& p = section[std::size_t(i % 8)];
            AddVertex(mesh, {p[0], p[1], z}, {float(k) / kBoxRings, around[std::size_t(i)]});
        }
    }
    // Cap vertices, mapped flat (u along x).
    auto addCap = [&](float z) {
        const std::uint16_t first = std::uint16_t(mesh.vertices.size());
        for (const Float2& p : section)
            AddVertex(mesh, {p[0], p[1], z}, {p[0] + kBoxHalfX, (p[1] + kBoxHalfY) / (2 * kBoxHalfY)});
        return first;
    };
    const std::uint16_t backCap = addCap(-kBoxHalfZ);
    const std::uint16_t frontCap = addCap(kBoxHalfZ);

    // Faces in order of z: the back cap, the sides ring by ring, the front cap.
    for (int i = 1; i + 1 < 8; ++i)
        AddFace(mesh, backCap, std::uint16_t(backCap + i), std::uint16_t(backCap + i + 1), {0, 0, -1}, 1u << 8);
    for (int k = 0; k < kBoxRings; ++k)
        for (int i = 0; i < 8; ++i) {
            const Float2& a = section[std::size_t(i)];
            const Float2& b = section[std::size_t((i + 1) % 8)];
            const Float3 outward = {b[1] - a[1], a[0] - b[0], 0};
            const std::uint16_t v00 = ringVertex(k, i), v10 = ringVertex(k, i + 1);
            const std::uint16_t v01 = ringVertex(k + 1, i), v11 = ringVertex(k + 1, i + 1);
            AddFace(mesh, v00, v10, v11, outward, 1u << i);
            AddFace(mesh, v00, v11, v01, outward, 1u << i);
        }
    for (int i = 1; i + 1 < 8; ++i)
        AddFace(mesh, frontCap, std::uint16_t(frontCap + i), std::uint16_t(frontCap + i + 1), {0, 0, 1}, 1u << 9);

    std::vector<std::uint16_t> all(mesh.faces.size());
    for (std::size_t f = 0; f < all.size(); ++f) all[f] = std::uint16_t(f);
    mesh.groups = {{"BOX_METAL", all}};
    mesh.axes = mesh3ds::Axes{};  // identity, origin 0

    mesh3ds::Material metal;
    metal.name = "BOX_METAL";
    metal.ambient = mesh3ds::Colour{0x0011, {0.1f, 0.1f, 0.12f}};
    metal.diffuse = mesh3ds::Colour{0x0011, {0.8f, 0.82f, 0.85f}};
    metal.specular = mesh3ds::Colour{0x0012, {1, 1, 1}};
    metal.shininess = mesh3ds::Percent{0x0030, 0.6f};
    metal.shininessStrength = mesh3ds::Percent{0x0030, 0.9f};
    metal.shadingType = 3;
    mesh3ds::Map colour{0xA200, 1.0f, std::string("BOXMETL.JPG")};
    colour.writeParameters = true;
    metal.maps = {colour, mesh3ds::Map{0xA230, 0.6f, std::string("BOXBUMP.JPG")}};

    mesh3ds::Model model;
    model.materials = {metal};
    model.meshes = {mesh};
    model.nodes = {IdentityNode("box")};
    return model;
}

mesh3ds::Model MakeGlassModel()
{
    // The glass as it should stand: upright on y = 0, turned about y.
    mesh3ds::Mesh mesh;
    mesh.name = "glass";
    std::vector<float> arc(kProfileCount, 0.0f);  // profile length, 0..1, for v
    for (int j = 1; j < kProfileCount; ++j)
        arc[std::size_t(j)] = arc[std::size_t(j - 1)] + std::hypot(kGlassProfile[j].r - kGlassProfile[j - 1].r,
                                                                   kGlassProfile[j].y - kGlassProfile[j - 1].y);
    for (float& a : arc) a /= arc.back();

    auto position = [](const ProfilePoint& p, float angle) {
        return Float3{p.r * std::cos(angle), p.y, -p.r * std::sin(angle)};
    };
    // Rings for the points off the axis (seam vertex repeated), single vertices per slice on it.
    std::vector<std::uint16_t> firstOf(kProfileCount);
    for (int j = 0; j < kProfileCount; ++j) {
        const ProfilePoint& p = kGlassProfile[j];
        firstOf[std::size_t(j)] = std::uint16_t(mesh.vertices.size());
        const bool onAxis = p.r == 0.0f;
        for (int i = 0; i <= kGlassSlices - (onAxis ? 1 : 0); ++i) {
            const float u = (float(i) + (onAxis ? 0.5f : 0.0f)) / kGlassSlices;
            AddVertex(mesh, position(p, 2 * kPi * u), {u, arc[std::size_t(j)]});
        }
    }
    for (int j = 0; j + 1 < kProfileCount; ++j) {
        const ProfilePoint& a = kGlassProfile[j];
        const ProfilePoint& b = kGlassProfile[j + 1];
        for (int i = 0; i < kGlassSlices; ++i) {
            // Outward in the profile plane: the travel direction turned to its right.
            const float angle = 2 * kPi * (float(i) + 0.5f) / kGlassSlices;
            const float dr = b.r - a.r, dy = b.y - a.y;
            const Float3 outward = {dy * std::cos(angle), -dr, -dy * std::sin(angle)};
            const std::uint16_t a0 = std::uint16_t(firstOf[std::size_t(j)] + i);
            const std::uint16_t b0 = std::uint16_t(firstOf[std::size_t(j + 1)] + i);
            if (a.r == 0.0f) {
                AddFace(mesh, a0, b0, std::uint16_t(b0 + 1), outward, a.group);
            } else if (b.r == 0.0f) {
                AddFace(mesh, a0, std::uint16_t(a0 + 1), b0, outward, a.group);
            } else {
                AddFace(mesh, a0, std::uint16_t(a0 + 1), std::uint16_t(b0 + 1), outward, a.group);
                AddFace(mesh, a0, std::uint16_t(b0 + 1), b0, outward, a.group);
            }
        }
    }
    std::vector<std::uint16_t> all(mesh.faces.size());
    for (std::size_t f = 0; f < all.size(); ++f) all[f] = std::uint16_t(f);
    mesh.groups = {{"GLASS_BAND", all}};
    mesh.uvsBeforeVertices = true;
    mesh.meshColour = Float3{0.6f, 0.8f, 0.9f};

    // Local axes turned and scaled (A = R L) about an origin, with a pivot: frame 0 of the node
    // (position O + A p, rotation angle theta about -n, pivot p) puts the vertices back where they
    // were modelled.
    const Float3 n = [] {
        const Float3 v{1.0f, 2.0f, 0.5f};
        const float l = std::sqrt(Dot(v, v));
        return Float3{v[0] / l, v[1] / l, v[2] / l};
    }();
    const float theta = 0.6f;
    const Float3 lengths{1.5f, 0.8f, 1.2f};
    const Float3 origin{0.3f, -0.2f, 0.5f};
    const Float3 pivot{0.1f, 0.25f, -0.05f};
    const std::array<Float3, 3> R = Rotation(theta, n);
    mesh3ds::Axes axes;
    axes.x = Apply(R, {lengths[0], 0, 0});
    axes.y = Apply(R, {0, lengths[1], 0});
    axes.z = Apply(R, {0, 0, lengths[2]});
    axes.origin = origin;
    mesh.axes = axes;
    const Float3 Ap = Apply(R, {lengths[0] * pivot[0], lengths[1] * pivot[1], lengths[2] * pivot[2]});

    mesh3ds::Node node;
    node.name = "glass";
    node.lastFrame = 100;
    node.pivot = pivot;
    node.position = {{0, {origin[0] + Ap[0], origin[1] + Ap[1], origin[2] + Ap[2]}},
                     {40, {origin[0] + Ap[0], origin[1] + Ap[1] + 0.4f, origin[2] + Ap[2]}},
                     {100, {origin[0] + Ap[0], origin[1] + Ap[1], origin[2] + Ap[2]}}};
    node.rotation = {{0, theta, {-n[0], -n[1], -n[2]}}, {100, 0.5f, {0, 1, 0}}};
    node.writeScale = true;
    node.scale = {{0, {1, 1, 1}}};
    node.tracksFirst = true;

    mesh3ds::Material glass;
    glass.name = "GLASS_BAND";
    glass.ambient = mesh3ds::Colour{0x0010, {0.05f, 0.06f, 0.07f}};
    glass.diffuse = mesh3ds::Colour{0x0013, {0.7f, 0.85f, 0.9f}};
    glass.specular = mesh3ds::Colour{0x0012, {1, 1, 1}};
    glass.shininess = mesh3ds::Percent{0x0031, 1.3f};  // beyond 1: the reader limits it
    glass.transparency = mesh3ds::Percent{0x0030, 0.55f};
    glass.shininessStrength = mesh3ds::Percent{0x0031, -0.2f};
    glass.shadingType = 3;
    glass.twoSided = true;
    mesh3ds::Map colour{0xA200, 1.0f, std::string("GLBLEND.JPG")};
    colour.writeParameters = true;
    colour.uScale = 2.0f;
    glass.maps = {colour, mesh3ds::Map{0xA230, 0.4f, std::string("GLBUMP.JPG")},
                  mesh3ds::Map{0xA220, 0.3f, std::string("")}};  // reflection: automatic
    mesh3ds::Light lamp;
    lamp.name = "lamp";
    lamp.position = {2.0f, 4.0f, 3.0f};
    lamp.colour = mesh3ds::Colour{0x0010, {1.0f, 0.95f, 0.9f}};
    lamp.spot = true;
    lamp.target = {0, 0.8f, 0};
    lamp.hotspot = 30;
    lamp.falloff = 45;
    lamp.innerRange = 1;
    lamp.outerRange = 20;
    mesh3ds::Camera camera;
    camera.name = "view";
    camera.position = {0, 1.5f, 5};
    camera.target = {0, 0.8f, 0};
    camera.lens = 35;
    camera.ranges = Float2{0.1f, 100};

    mesh3ds::Model model;
    model.materials = {glass};
    model.meshes = {mesh};
    model.lights = {lamp};
    model.cameras = {camera};
    model.nodes = {node};
    return model;
}
