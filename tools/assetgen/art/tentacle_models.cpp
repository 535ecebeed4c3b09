// Geometry of the closing scene's two models, laid out as the program's 3DS reader takes them:
// vertices in world space with local axes and a keyframer pose that reproduces them at frame 0,
// exactly one textured material group per mesh, counter-clockwise faces seen from outside.
#include "art/tentacle_models.h"

#include "art/texture_ops.h"
#include "writers/jpeg_writer.h"
#include "writers/scramble.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numeric>

using mesh3ds::Float2;
using mesh3ds::Float3;

namespace {

constexpr float kPi = 3.14159265358979f;

// ---- small vector arithmetic on Float3 ------------------------------------------------------

Float3 operator+(const Float3& a, const Float3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Float3 operator-(const Float3& a, const Float3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Float3 operator*(const Float3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float Dot(const Float3& a, const Float3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Float3 Cross(const Float3& a, const Float3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Float3 Unit(const Float3& a)
{
    const float l = std::sqrt(Dot(a, a));
    return l > 0 ? a * (1.0f / l) : a;
}

// Rotation by angle (radians, right-handed) about the unit axis n, applied to v.
Float3 Rotate(const Float3& v, const Float3& n, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + Cross(n, v) * s + n * (Dot(n, v) * (1.0f - c));
}

// ---- the frame-0 pose ---------------------------------------------------------------------------

// Local frame of a mesh: the axes are a rotation (angle about axis) times per-axis lengths; the
// origin and the pivot are free. The reader moves the world vertices into this frame, and the
// node's frame-0 pose (position key O + A p, base rotation angle about -axis in the file, pivot p)
// moves them back, so the drawn mesh is exactly the world vertices.
struct LocalFrame {
    float angle = 0;       // radians
    Float3 axis{0, 0, 1};  // unit
    Float3 lengths{1, 1, 1};
    Float3 origin{0, 0, 0};
    Float3 pivot{0, 0, 0};
};

mesh3ds::Axes AxesOf(const LocalFrame& f)
{
    mesh3ds::Axes a;
    a.x = Rotate(Float3{f.lengths[0], 0, 0}, f.axis, f.angle);
    a.y = Rotate(Float3{0, f.lengths[1], 0}, f.axis, f.angle);
    a.z = Rotate(Float3{0, 0, f.lengths[2]}, f.axis, f.angle);
    a.origin = f.origin;
    return a;
}

// The node of a mesh in that frame, with a few later keys (frames > 0 are never shown) so the
// tracks look like an exported animation.
mesh3ds::Node NodeFor(const std::string& name, const LocalFrame& f, bool scaleTrack)
{
    const mesh3ds::Axes a = AxesOf(f);
    const Float3 p = f.pivot;
    const Float3 key0 = f.origin + a.x * p[0] + a.y * p[1] + a.z * p[2];
    mesh3ds::Node node;
    node.name = name;
    node.pivot = p;
    node.lastFrame = 100;
    node.position = {{0, key0}, {40, key0 + Float3{0, 0, 0.6f}}, {100, key0 + Float3{0.2f, -0.3f, 0}}};
    node.rotation = {{0, f.angle, f.axis * -1.0f}, {100, 0.35f, Float3{0, 0, 1}}};
    if (scaleTrack) {
        node.writeScale = true;
        node.scale = {{0, Float3{1, 1, 1}}, {100, Float3{1.1f, 1.1f, 0.9f}}};
    }
    return node;
}

// Applies the frame to a mesh whose vertices are already in world space.
void PlaceMesh(mesh3ds::Mesh& mesh, const LocalFrame& f) { mesh.axes = AxesOf(f); }

// Two counter-clockwise triangles of the quad a b c d (counter-clockwise seen from outside).
void AddQuad(std::vector<mesh3ds::Face>& faces, int a, int b, int c, int d)
{
    faces.push_back({std::uint16_t(a), std::uint16_t(b), std::uint16_t(c)});
    faces.push_back({std::uint16_t(a), std::uint16_t(c), std::uint16_t(d)});
}

std::vector<std::uint16_t> AllFaces(std::size_t count)
{
    std::vector<std::uint16_t> list(count);
    std::iota(list.begin(), list.end(), std::uint16_t(0));
    return list;
}

// A spot light and a camera as an exported scene carries them; the reader reads and ignores them.
void AddSceneExtras(mesh3ds::Model& model, const Float3& lightAt, const Float3& cameraAt)
{
    mesh3ds::Light light;
    light.name = "key_light";
    light.position = lightAt;
    light.colour = mesh3ds::Colour{0x0010, {1.0f, 0.95f, 0.9f}};
    light.spot = true;
    light.target = {0, 0, 0};
    light.hotspot = 30;
    light.falloff = 45;
    light.innerRange = 5.0f;
    light.outerRange = 80.0f;
    model.lights.push_back(light);
    mesh3ds::Camera camera;
    camera.name = "view";
    camera.position = cameraAt;
    camera.lens = 35;
    camera.ranges = Float2{0.1f, 200.0f};
    model.cameras.push_back(camera);
}

// A material with a colour map and a bump map, written with the colour and percentage forms an
// exporter mixes.
mesh3ds::Material TexturedMaterial(const std::string& name, const std::string& colourMap, const std::string& bumpMap,
                                   std::uint16_t colourForm, float bumpAmount)
{
    mesh3ds::Material m;
    m.name = name;
    m.ambient = mesh3ds::Colour{colourForm, {0.2f, 0.2f, 0.22f}};
    m.diffuse = mesh3ds::Colour{std::uint16_t(colourForm == 0x0011 ? 0x0010 : 0x0012), {0.8f, 0.8f, 0.8f}};
    m.specular = mesh3ds::Colour{0x0013, {0.9f, 0.9f, 0.9f}};
    m.shininess = mesh3ds::Percent{0x0030, 0.45f};
    m.shininessStrength = mesh3ds::Percent{0x0031, 1.3f};  // above 1: the reader clamps it
    m.transparency = mesh3ds::Percent{0x0031, -0.1f};      // below 0: the reader clamps it
    m.shadingType = 3;
    mesh3ds::Map colour;
    colour.chunk = 0xA200;
    colour.amount = 1.0f;
    colour.fileName = colourMap;
    colour.writeParameters = true;
    mesh3ds::Map bump;
    bump.chunk = 0xA230;
    bump.amount = bumpAmount;
    bump.fileName = bumpMap;
    m.maps = {colour, bump};
    return m;
}

// ---- the cube -----------------------------------------------------------------------------------

constexpr int kCubeCells = 12;     // quads along each side of each face
constexpr float kCubeHalf = 4.0f;  // edge 8

}  // namespace

mesh3ds::Model MakeCubeModel()
{
    const int n = kCubeCells;
    const float h = kCubeHalf;
    mesh3ds::Mesh mesh;
    mesh.name = "cube";
    struct Quad {
        int a, b, c, d;
        std::uint32_t group;
    };
    std::vector<Quad> quads;
    auto addVertex = [&](const Float3& p, float u, float v) {
        mesh.vertices.push_back(p);
        mesh.uvs.push_back({u, v});
        return int(mesh.vertices.size() - 1);
    };

    // The four upright sides as one strip around z: side k faces (cos, sin) of k * 90 degrees,
    // u runs k .. k + 1 across it (the picture repeats per side), so neighbouring sides share
    // their edge vertices (the reader splits them by smoothing group); u = 4 closes the strip
    // with its own column.
    const int columns = 4 * n + 1;
    std::vector<int> strip(std::size_t(columns) * (n + 1));
    for (int c = 0; c < columns; ++c) {
        const int k = std::min(c / n, 3);
        const int i = c - k * n;
        const float angle = 0.5f * kPi * float(k);
        const Float3 normal{std::cos(angle), std::sin(angle), 0};
        const Float3 right{-std::sin(angle), std::cos(angle), 0};
        for (int j = 0; j <= n; ++j) {
            const float s = -h + 2 * h * float(i) / n, t = -h + 2 * h * float(j) / n;
            Float3 p = normal * h + right * s + Float3{0, 0, t};
            for (float& x : p) x = std::round(x * 1e5f) / 1e5f;  // shared edges meet exactly
            strip[std::size_t(c) * (n + 1) + j] = addVertex(p, float(c) / n, float(j) / n);
        }
    }
    for (int c = 0; c < 4 * n; ++c)
        for (int j = 0; j < n; ++j) {
            auto at = [&](int cc, int jj) { return strip[std::size_t(cc) * (n + 1) + jj]; };
            quads.push_back({at(c, j), at(c + 1, j), at(c + 1, j + 1), at(c, j + 1), 1u << (c / n)});
        }
    // Top (+z) and bottom (-z), each with its own vertices and the whole picture.
    for (int side = 0; side < 2; ++side) {
        const float z = side == 0 ? h : -h;
        const float flip = side == 0 ? 1.0f : -1.0f;  // bottom: up is -y so right x up = -z
        std::vector<int> grid(std::size_t(n + 1) * (n + 1));
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const float s = -h + 2 * h * float(i) / n, t = -h + 2 * h * float(j) / n;
                grid[std::size_t(j) * (n + 1) + i] = addVertex({s, flip * t, z}, float(i) / n, float(j) / n);
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                auto at = [&](int ii, int jj) { return grid[std::size_t(jj) * (n + 1) + ii]; };
                quads.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), 1u << (4 + side)});
            }
    }

    // Dissolve order: the last faces vanish first. Sorting by a mix of height and a random share
    // puts the top and scattered patches at the end, so the cube crumbles from above. The scene
    // draws the model without turning it, so model y is up.
    Scatter rnd(0xC0BEu);
    std::vector<float> key(quads.size());
    for (std::size_t q = 0; q < quads.size(); ++q) {
        const Quad& quad = quads[q];
        const float y = 0.25f * (mesh.vertices[quad.a][1] + mesh.vertices[quad.b][1] + mesh.vertices[quad.c][1] +
                                 mesh.vertices[quad.d][1]);
        key[q] = 0.55f * (y + h) / (2 * h) + 0.45f * rnd.Next();
    }
    std::vector<std::size_t> order(quads.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key[a] < key[b]; });
    for (std::size_t q : order) {
        const Quad& quad = quads[q];
        AddQuad(mesh.faces, quad.a, quad.b, quad.c, quad.d);
        mesh.smoothing.push_back(quad.group);
        mesh.smoothing.push_back(quad.group);
    }
    mesh.groups = {{"CUBE_PANEL", AllFaces(mesh.faces.size())}};
    mesh.meshColour = Float3{0.5f, 0.5f, 0.5f};

    LocalFrame frame;
    frame.angle = kPi / 6;
    frame.axis = {0, 0, 1};
    frame.origin = {0.5f, -0.3f, 0.2f};
    frame.pivot = {0.25f, 0, -0.1f};
    PlaceMesh(mesh, frame);

    mesh3ds::Model model;
    mesh3ds::Material panel = TexturedMaterial("CUBE_PANEL", "CUBEPNL.JPG", "CUBEBUMP.JPG", 0x0011, 0.7f);
    mesh3ds::Map reflection;  // an automatic reflection map: no file name
    reflection.chunk = 0xA220;
    reflection.amount = 0.2f;
    reflection.fileName = std::string();
    panel.maps.push_back(reflection);
    model.materials = {panel};
    model.meshes = {mesh};
    model.nodes = {NodeFor("cube", frame, false)};
    AddSceneExtras(model, {12, -18, 20}, {20, -25, 10});
    return model;
}

namespace {

// ---- the tentacle -------------------------------------------------------------------------------

constexpr float kArmLength = 9.6f;  // arc length from the base to the tip
constexpr int kArmRings = 120;      // rings along the arm
constexpr int kArmSides = 20;       // vertices around a ring (plus the seam copy)
constexpr int kDomeRings = 5;       // rings of the rounded base
constexpr int kSuckerSides = 8;

// The arm's centre line, integrated from the base: a gentle bend one way, then a curl the other
// way that tightens towards the tip, twisting out of its plane as it goes. frame(l) gives the
// point, the direction and the two normals (n towards the inside of the curl, where the suckers
// sit; b = t x n) at arc length l.
struct ArmFrame {
    Float3 p, t, n, b;
};

std::vector<ArmFrame> ArmCentreLine(int steps)
{
    std::vector<ArmFrame> line(std::size_t(steps) + 1);
    ArmFrame f{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    const float dl = kArmLength / float(steps);
    line[0] = f;
    for (int i = 1; i <= steps; ++i) {
        const float x = (float(i) - 0.5f) / float(steps);
        const float curvature = -0.11f + 2.6f * std::pow(x, 2.6f);  // 1 / radius of the bend
        const float torsion = 0.10f + 0.22f * x;                    // twist of the bend plane
        const Float3 t = Unit(f.t * std::cos(curvature * dl) + f.n * std::sin(curvature * dl));
        Float3 n = Unit(f.n * std::cos(curvature * dl) - f.t * std::sin(curvature * dl));
        Float3 b = Cross(t, n);
        const Float3 n2 = Unit(n * std::cos(torsion * dl) + b * std::sin(torsion * dl));
        b = Cross(t, n2);
        f.p = f.p + (f.t + t) * (0.5f * dl);
        f.t = t;
        f.n = n2;
        f.b = b;
        line[std::size_t(i)] = f;
    }
    return line;
}

// Radius at fraction x (0 base .. 1 tip) of the arm, before the segment rings.
float ArmRadius(float x) { return 0.035f + 0.765f * std::pow(1.0f - x, 1.15f); }

// Segment phase: one unit per segment; segments are longer where the arm is thick.
std::vector<float> SegmentPhase(int steps)
{
    std::vector<float> phase(std::size_t(steps) + 1, 0.0f);
    const float dl = kArmLength / float(steps);
    for (int i = 1; i <= steps; ++i) {
        const float x = (float(i) - 0.5f) / float(steps);
        phase[std::size_t(i)] = phase[std::size_t(i) - 1] + dl / (0.18f + 0.5f * ArmRadius(x));
    }
    return phase;
}

// The ring profile: each segment swells slightly between shallow grooves.
float SegmentSwell(float phase)
{
    const float f = phase - std::floor(phase);
    return 0.94f + 0.06f * std::pow(std::sin(kPi * f), 0.6f);
}

// The side with the suckers (around the inner normal n) is a little flatter.
float CrossSection(float angle)
{
    const float c = std::max(0.0f, std::cos(angle));
    return 1.0f - 0.12f * c * c;
}

}  // namespace

mesh3ds::Model MakeTentacleModel()
{
    const int fine = kArmRings * 4;
    const std::vector<ArmFrame> line = ArmCentreLine(fine);
    const std::vector<float> phase = SegmentPhase(fine);

    // ---- body: a rounded base (dome), the tapering rings, and a point at the tip.
    mesh3ds::Mesh body;
    body.name = "tentacle";
    auto vertex = [](mesh3ds::Mesh& m, const Float3& p, float u, float v) {
        m.vertices.push_back(p);
        m.uvs.push_back({u, v});
        return int(m.vertices.size() - 1);
    };
    const float baseRadius = ArmRadius(0.0f);
    std::vector<std::vector<int>> rings;
    auto addRing = [&](const ArmFrame& f, float radius, float u) {
        std::vector<int> ring;
        for (int j = 0; j <= kArmSides; ++j) {
            const float angle = 2 * kPi * float(j % kArmSides) / kArmSides;
            const Float3 dir = f.n * std::cos(angle) + f.b * std::sin(angle);
            ring.push_back(vertex(body, f.p + dir * (radius * CrossSection(angle)), u, float(j) / kArmSides));
        }
        rings.push_back(ring);
    };
    // Dome: quarter circle behind the base, from a pole at -baseRadius along the axis.
    const float domeU = -baseRadius / kArmLength;
    const int basePole = vertex(body, line[0].p - line[0].t * baseRadius, domeU - 0.02f, 0.5f);
    for (int k = 1; k <= kDomeRings; ++k) {
        const float a = 0.5f * kPi * float(k) / (kDomeRings + 1);  // 0 at the pole
        ArmFrame f = line[0];
        f.p = line[0].p - line[0].t * (baseRadius * std::cos(a));
        addRing(f, baseRadius * std::sin(a), domeU * std::cos(a));
    }
    for (int i = 0; i <= kArmRings; ++i) {
        const int s = i * 4;
        const float x = float(s) / float(fine);
        addRing(line[std::size_t(s)], ArmRadius(x) * SegmentSwell(phase[std::size_t(s)]), x);
    }
    const ArmFrame& tip = line.back();
    const int tipPole = vertex(body, tip.p + tip.t * ArmRadius(1.0f), 1.0f + 0.02f, 0.5f);
    for (int j = 0; j < kArmSides; ++j)  // fan around the base pole, facing backwards
        body.faces.push_back({std::uint16_t(basePole), std::uint16_t(rings[0][j + 1]), std::uint16_t(rings[0][j])});
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (int j = 0; j < kArmSides; ++j)
            AddQuad(body.faces, rings[r][j], rings[r][j + 1], rings[r + 1][j + 1], rings[r + 1][j]);
    for (int j = 0; j < kArmSides; ++j)
        body.faces.push_back(
            {std::uint16_t(rings.back()[j]), std::uint16_t(rings.back()[j + 1]), std::uint16_t(tipPole)});
    body.smoothing.assign(body.faces.size(), 1u);
    body.groups = {{"TENTACLE_SKIN", AllFaces(body.faces.size())}};

    // ---- suckers: two rows along the inner side, one cup per segment and row, alternating.
    mesh3ds::Mesh suckers;
    suckers.name = "suckers";
    suckers.uvsBeforeVertices = true;  // an exporter's chunk order the reader must take
    const float lastPhase = phase.back();
    for (int k = 0; k <= int(lastPhase); ++k) {
        for (int row = 0; row < 2; ++row) {
            const float want = float(k) + (row == 0 ? 0.3f : 0.8f);
            const auto at = std::lower_bound(phase.begin(), phase.end(), want);
            if (at == phase.end()) break;
            const std::size_t s = std::size_t(at - phase.begin());
            const float x = float(s) / float(fine);
            const float armRadius = ArmRadius(x) * SegmentSwell(phase[s]);
            if (armRadius < 0.07f) continue;  // the thin tip carries none
            const ArmFrame& f = line[s];
            const float angle = row == 0 ? 0.42f : -0.42f;
            const Float3 normal = f.n * std::cos(angle) + f.b * std::sin(angle);
            const Float3 foot = f.p + normal * (armRadius * CrossSection(angle));
            const Float3 along = Unit(f.t - normal * Dot(f.t, normal));
            const Float3 side = Cross(normal, along);
            const float a = 0.3f * armRadius, height = 0.38f * a;
            // Rings from the foot (sunk into the skin) over the rim into the cup.
            const float ringRadius[4] = {a, 0.88f * a, 0.58f * a, 0.42f * a};
            const float ringLift[4] = {-0.25f * a, height, 1.04f * height, 0.12f * height};
            const float ringV[4] = {0.0f, 0.3f, 0.55f, 0.8f};
            int first[4];
            for (int r = 0; r < 4; ++r) {
                first[r] = int(suckers.vertices.size());
                for (int j = 0; j <= kSuckerSides; ++j) {
                    const float phi = 2 * kPi * float(j % kSuckerSides) / kSuckerSides;
                    const Float3 radial = along * std::cos(phi) + side * std::sin(phi);
                    vertex(suckers, foot + normal * ringLift[r] + radial * ringRadius[r], float(j) / kSuckerSides,
                           ringV[r]);
                }
            }
            const int centre = vertex(suckers, foot + normal * (0.02f * height), 0.5f, 1.0f);
            for (int r = 0; r < 3; ++r)
                for (int j = 0; j < kSuckerSides; ++j) {
                    AddQuad(suckers.faces, first[r] + j, first[r] + j + 1, first[r + 1] + j + 1, first[r + 1] + j);
                    // Outer wall and rim are one smooth surface, the inner wall and floor another:
                    // the rim's inner edge stays crisp.
                    const std::uint32_t group = r < 2 ? 2u : 4u;
                    suckers.smoothing.push_back(group);
                    suckers.smoothing.push_back(group);
                }
            for (int j = 0; j < kSuckerSides; ++j) {
                suckers.faces.push_back(
                    {std::uint16_t(first[3] + j), std::uint16_t(first[3] + j + 1), std::uint16_t(centre)});
                suckers.smoothing.push_back(4u);
            }
        }
    }
    suckers.groups = {{"SUCKER_SKIN", AllFaces(suckers.faces.size())}};

    // Centre the bounding box of both meshes on the origin.
    Float3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const mesh3ds::Mesh* m : {&body, &suckers})
        for (const Float3& p : m->vertices)
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::min(lo[c], p[c]);
                hi[c] = std::max(hi[c], p[c]);
            }
    const Float3 centre = (lo + hi) * 0.5f;
    for (mesh3ds::Mesh* m : {&body, &suckers})
        for (Float3& p : m->vertices) p = p - centre;

    // Local frames as an exporter leaves them: the body's at its base, turned; the suckers' turned
    // and with scaled axes. Both with a pivot.
    LocalFrame bodyFrame;
    bodyFrame.angle = 0.35f;
    bodyFrame.axis = Unit({0.3f, 1.0f, 0.2f});
    bodyFrame.origin = line[0].p - centre;
    bodyFrame.pivot = {0.15f, -0.1f, 0.2f};
    PlaceMesh(body, bodyFrame);
    LocalFrame suckerFrame;
    suckerFrame.angle = -0.6f;
    suckerFrame.axis = Unit({1.0f, 0.2f, -0.4f});
    suckerFrame.lengths = {1.25f, 0.8f, 1.1f};
    suckerFrame.origin = {0.3f, 0.1f, -1.0f};
    suckerFrame.pivot = {-0.2f, 0.05f, 0.1f};
    PlaceMesh(suckers, suckerFrame);

    mesh3ds::Model model;
    model.materials = {TexturedMaterial("TENTACLE_SKIN", "TENTSKIN.JPG", "TENTBUMP.JPG", 0x0012, 0.8f),
                       TexturedMaterial("SUCKER_SKIN", "SUCKSKIN.JPG", "SUCKBUMP.JPG", 0x0011, 0.6f)};
    model.meshes = {body, suckers};
    model.nodes = {NodeFor("tentacle", bodyFrame, true), NodeFor("suckers", suckerFrame, false)};
    AddSceneExtras(model, {-10, 14, 18}, {0, -22, 4});
    return model;
}

bool WriteTentacleSceneModels(const std::string& meshesDir)
{
    const std::filesystem::path dir(meshesDir);
    bool ok = true;
    const std::pair<const char*, mesh3ds::Model (*)()> models[] = {{"thecube.3ds", MakeCubeModel},
                                                                   {"tentacle.3ds", MakeTentacleModel}};
    for (const auto& [name, make] : models) {
        if (!mesh3ds::SaveFile((dir / name).string(), mesh3ds::Write3ds(make()))) {
            std::fprintf(stderr, "meshes/%s: cannot be written\n", name);
            ok = false;
        }
    }
    // Colour pictures baseline 4:2:0; height maps 4:4:4 at high quality (the red channel is read).
    const JpegOptions colour{92, false, false, false}, height{95, false, true, false};
    const JpegOptions colourProgressive{92, true, false, false};
    struct Picture {
        const char* name;
        JpegOptions jpeg;
        Rgb (*make)();
    };
    const Picture pictures[] = {
        {"CUBEPNL.JPG", colour, MakeCubePanel},
        {"CUBEBUMP.JPG", height, MakeCubeBump},
        {"TENTSKIN.JPG", colourProgressive, MakeTentacleSkin},
        {"TENTBUMP.JPG", height, MakeTentacleBump},
        {"SUCKSKIN.JPG", colour, MakeSuckerSkin},
        {"SUCKBUMP.JPG", height, MakeSuckerBump},
    };
    for (const Picture& p : pictures) {
        const Rgb picture = p.make();
        const std::vector<std::uint8_t> jpeg = EncodeJpeg(ToBytes(picture), picture.width(), picture.height(), p.jpeg);
        if (jpeg.empty() || !WriteScrambledFile((dir / p.name).string(), jpeg)) {
            std::fprintf(stderr, "meshes/%s: could not be made\n", p.name);
            ok = false;
        }
    }
    return ok;
}
