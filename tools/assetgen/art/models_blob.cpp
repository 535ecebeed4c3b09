// The house and the statue of the blob scene, built from boxes, walls with openings and a
// signed-distance figure, and written with their material pictures (see models_blob.h).
#include "art/models_blob.h"

#include "art/mesh_kit.h"

#include <algorithm>
#include <cmath>

using meshkit::MeshBuilder;
using meshkit::P3;

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- the house -------------------------------------------------------------------------------

// Model units, Z up. The scene draws the house at 0.75 of its x size, turned so model z points
// down (and, for the turned copy, up): the front at x = -1.30 lands just behind the panel wall.
constexpr double kFront = -1.36, kBack = -3.60;                             // outer wall planes
constexpr double kRidgeX = 0.5 * (kFront + kBack);                          // -2.48
constexpr double kMid = -0.8, kHalfLength = 2.0;                            // symmetric about y = kMid
constexpr double kSouth = kMid - kHalfLength, kNorth = kMid + kHalfLength;  // -2.8, 1.2
constexpr double kFloor = 0.08, kEaves = 1.05, kRidge = 1.75;
constexpr double kWallHeight = kEaves - kFloor;
constexpr double kReveal = 0.07;      // depth of the window and door reveals
constexpr double kGlassDepth = 0.04;  // glass sits this far behind the wall face
constexpr double kSlope = (kRidge - kEaves) / (kFront - kRidgeX);
constexpr double kRoofThickness = 0.06, kEaveOverhang = 0.14, kVergeOverhang = 0.12;

double RoofUnderside(double x) { return kRidge - kSlope * std::abs(x - kRidgeX); }

// One wall of the house: its outer face, its openings, and which of them is a door.
struct Wall {
    P3 origin, a, b;  // a along the wall, b up; a x b points out
    double width;
    std::vector<MeshBuilder::Opening> openings;
    int door = -1;  // index of the door opening, or -1
    P3 Outward() const { return meshkit::Normalised(meshkit::Cross(a, b)); }
    // Point at (s along a, t up, n outward from the face).
    P3 At(double s, double t, double n) const { return origin + a * s + b * t + Outward() * n; }
};

std::vector<Wall> HouseWalls()
{
    // Front and back: six windows per floor placed symmetrically about the middle; the front has
    // the door in the middle with a window above it, the back a window in both places.
    const double columns[6] = {0.35, 0.95, 1.45, 2.55, 3.05, 3.65};
    auto floors = [&](bool door) {
        std::vector<MeshBuilder::Opening> o;
        for (double c : columns) o.push_back({c - 0.15, c + 0.15, 0.14, 0.46});
        for (double c : columns) o.push_back({c - 0.15, c + 0.15, 0.58, 0.86});
        o.push_back({1.85, 2.15, 0.60, 0.86});
        if (door)
            o.push_back({1.83, 2.17, 0.0, 0.50});
        else
            o.push_back({1.85, 2.15, 0.14, 0.46});
        return o;
    };
    std::vector<Wall> walls;
    Wall front{{kFront, kSouth, kFloor}, {0, 1, 0}, {0, 0, 1}, 2 * kHalfLength, floors(true)};
    front.door = int(front.openings.size()) - 1;
    walls.push_back(front);
    walls.push_back({{kBack, kNorth, kFloor}, {0, -1, 0}, {0, 0, 1}, 2 * kHalfLength, floors(false)});
    // Gable ends: two windows per floor, mirror images of each other across y = kMid.
    const double depth = kFront - kBack;
    std::vector<MeshBuilder::Opening> ends;
    for (double c : {0.65, depth - 0.65}) {
        ends.push_back({c - 0.15, c + 0.15, 0.14, 0.46});
        ends.push_back({c - 0.15, c + 0.15, 0.58, 0.86});
    }
    walls.push_back({{kFront, kNorth, kFloor}, {-1, 0, 0}, {0, 0, 1}, depth, ends});
    walls.push_back({{kBack, kSouth, kFloor}, {1, 0, 0}, {0, 0, 1}, depth, ends});
    return walls;
}

// An axis-aligned box given in a wall's own coordinates (s along it, t up, n out of it).
void AddWallBox(MeshBuilder& mesh, const Wall& w, double s0, double s1, double t0, double t1, double n0, double n1,
                double uvScale, bool shared, bool withBack = false)
{
    const P3 p = w.At(s0, t0, n0), q = w.At(s1, t1, n1);
    const P3 lo{std::min(p.x, q.x), std::min(p.y, q.y), std::min(p.z, q.z)};
    const P3 hi{std::max(p.x, q.x), std::max(p.y, q.y), std::max(p.z, q.z)};
    // The face against the wall is never seen.
    const unsigned back = 1u << unsigned(meshkit::BoxDirection(w.Outward() * -1.0));
    mesh.AddBox(lo, hi, 1, uvScale, withBack ? 63u : 63u & ~back, shared);
}

// A quad with its own texture coordinates (corners counter-clockwise seen from outside).
void AddQuadUv(MeshBuilder& mesh, const P3 (&p)[4], const double (&uv)[4][2], std::uint32_t group)
{
    int v[4];
    for (int i = 0; i < 4; ++i) v[i] = mesh.AddVertex(p[i], uv[i][0], uv[i][1]);
    mesh.AddTriangle(v[0], v[1], v[2], group);
    mesh.AddTriangle(v[0], v[2], v[3], group);
}

MeshBuilder HouseWallMesh(const std::vector<Wall>& walls)
{
    MeshBuilder mesh;
    const double uv = 1.0 / 0.6;  // the plaster picture repeats every 0.6 units
    for (const Wall& w : walls) mesh.AddWall(w.origin, w.a, w.b, w.width, kWallHeight, w.openings, kReveal, 1, uv);
    // Gable triangles up to the ridge.
    for (double y : {kNorth, kSouth})
        mesh.AddPolygonFacing({{kFront, y, kEaves}, {kBack, y, kEaves}, {kRidgeX, y, kRidge}},
                              {0, y > kMid ? 1.0 : -1.0, 0}, 1, uv);
    return mesh;
}

MeshBuilder HouseRoofMesh()
{
    MeshBuilder mesh;
    const double south = kSouth - kVergeOverhang, north = kNorth + kVergeOverhang;
    const double k = 1.0 / 0.5;  // tile courses: the picture repeats every 0.5 units
    for (double side : {1.0, -1.0}) {
        const double eave = (side > 0 ? kFront : kBack) + side * kEaveOverhang;
        const double zRidge = RoofUnderside(kRidgeX), zEave = RoofUnderside(eave);
        const double run = std::hypot(eave - kRidgeX, zRidge - zEave);
        // Top: u along the ridge, v up the slope, so courses run level and tiles overlap downhill.
        const double u0 = side * south * k, u1 = side * north * k;
        const P3 top[4] = {{eave, south, zEave + kRoofThickness},
                           {eave, north, zEave + kRoofThickness},
                           {kRidgeX, north, zRidge + kRoofThickness},
                           {kRidgeX, south, zRidge + kRoofThickness}};
        const double topUv[4][2] = {{u0, 0}, {u1, 0}, {u1, run * k}, {u0, run * k}};
        if (side > 0)
            AddQuadUv(mesh, top, topUv, 1);
        else {
            const P3 flipped[4] = {top[1], top[0], top[3], top[2]};
            const double flippedUv[4][2] = {{u1, 0}, {u0, 0}, {u0, run * k}, {u1, run * k}};
            AddQuadUv(mesh, flipped, flippedUv, 1);
        }
        // Underside, eave board and the two verge edges.
        mesh.AddPolygonFacing(
            {{eave, south, zEave}, {eave, north, zEave}, {kRidgeX, north, zRidge}, {kRidgeX, south, zRidge}},
            {0, 0, -1}, 2, k);
        mesh.AddPolygonFacing({{eave, south, zEave},
                               {eave, north, zEave},
                               {eave, north, zEave + kRoofThickness},
                               {eave, south, zEave + kRoofThickness}},
                              {side, 0, 0}, 4, k);
        for (double y : {south, north})
            mesh.AddPolygonFacing({{eave, y, zEave},
                                   {kRidgeX, y, zRidge},
                                   {kRidgeX, y, zRidge + kRoofThickness},
                                   {eave, y, zEave + kRoofThickness}},
                                  {0, y > kMid ? 1.0 : -1.0, 0}, 8, k);
    }
    // Ridge cap.
    const double capZ = RoofUnderside(kRidgeX) + kRoofThickness;
    mesh.AddBox({kRidgeX - 0.05, south - 0.01, capZ - 0.04}, {kRidgeX + 0.05, north + 0.01, capZ + 0.03}, 16, k, 63,
                true);
    return mesh;
}

MeshBuilder HouseFrameMesh(const std::vector<Wall>& walls)
{
    MeshBuilder mesh;
    const double uv = 1.0 / 0.25;
    const double bar = 0.035, out = 0.04;  // frame width and how far it stands out of the wall
    for (const Wall& w : walls)
        for (int i = 0; i < int(w.openings.size()); ++i) {
            const MeshBuilder::Opening& o = w.openings[std::size_t(i)];
            const bool door = i == w.door;
            AddWallBox(mesh, w, o.a0 - bar, o.a0, o.b0, o.b1 + bar, 0, out, uv, true);
            AddWallBox(mesh, w, o.a1, o.a1 + bar, o.b0, o.b1 + bar, 0, out, uv, true);
            AddWallBox(mesh, w, o.a0, o.a1, o.b1, o.b1 + bar, 0, out, uv, true);
            if (door) continue;
            // Sill, standing further out; cross bars in the glass plane.
            AddWallBox(mesh, w, o.a0 - bar - 0.02, o.a1 + bar + 0.02, o.b0 - 0.035, o.b0, 0, out + 0.02, uv, true);
            const double mid = 0.5 * (o.a0 + o.a1), transom = o.b0 + 0.62 * (o.b1 - o.b0);
            AddWallBox(mesh, w, mid - 0.012, mid + 0.012, o.b0, o.b1, -kGlassDepth, -kGlassDepth + 0.02, uv, true);
            AddWallBox(mesh, w, o.a0, mid - 0.012, transom - 0.012, transom + 0.012, -kGlassDepth, -kGlassDepth + 0.02,
                       uv, true);
            AddWallBox(mesh, w, mid + 0.012, o.a1, transom - 0.012, transom + 0.012, -kGlassDepth, -kGlassDepth + 0.02,
                       uv, true);
        }
    // Corner boards and an eave board along the top of the long walls.
    for (double x : {kFront, kBack})
        for (double y : {kSouth, kNorth}) {
            const double sx = x > kRidgeX ? 1.0 : -1.0, sy = y > kMid ? 1.0 : -1.0;
            mesh.AddBox({std::min(x - 0.06 * sx, x + 0.03 * sx), std::min(y - 0.06 * sy, y + 0.03 * sy), kFloor},
                        {std::max(x - 0.06 * sx, x + 0.03 * sx), std::max(y - 0.06 * sy, y + 0.03 * sy), kEaves}, 1, uv,
                        63 & ~(16u | 32u), true);
        }
    for (const Wall& w : {walls[0], walls[1]})
        AddWallBox(mesh, w, -0.03, w.width + 0.03, kWallHeight - 0.07, kWallHeight, 0, 0.035, uv, true);
    return mesh;
}

MeshBuilder HouseDoorMesh(const Wall& front)
{
    MeshBuilder mesh;
    const MeshBuilder::Opening& o = front.openings[std::size_t(front.door)];
    const double uv = 1.0 / 0.25;
    // The leaf fills the opening behind the frame; four raised panels and a knob stand on it.
    AddWallBox(mesh, front, o.a0, o.a1, o.b0, o.b1, -kReveal, -0.045, uv, false);
    const double w = o.a1 - o.a0, h = o.b1 - o.b0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const double s0 = o.a0 + w * (0.14 + 0.4 * i), t0 = o.b0 + h * (j == 0 ? 0.08 : 0.52);
            AddWallBox(mesh, front, s0, s0 + w * 0.32, t0, t0 + h * (j == 0 ? 0.38 : 0.4), -0.045, -0.033, uv, false);
        }
    AddWallBox(mesh, front, o.a1 - 0.07, o.a1 - 0.045, o.b0 + 0.24, o.b0 + 0.265, -0.045, -0.02, uv, false);
    return mesh;
}

MeshBuilder HouseWindowMesh(const std::vector<Wall>& walls)
{
    // One pane per window, its picture spread over it (0..1 each way).
    MeshBuilder mesh;
    for (const Wall& w : walls)
        for (int i = 0; i < int(w.openings.size()); ++i) {
            if (i == w.door) continue;
            const MeshBuilder::Opening& o = w.openings[std::size_t(i)];
            const P3 p[4] = {w.At(o.a0, o.b0, -kGlassDepth), w.At(o.a1, o.b0, -kGlassDepth),
                             w.At(o.a1, o.b1, -kGlassDepth), w.At(o.a0, o.b1, -kGlassDepth)};
            const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            AddQuadUv(mesh, p, uv, 1);
        }
    return mesh;
}

MeshBuilder HouseBaseMesh()
{
    MeshBuilder mesh;
    const double uv = 1.0 / 0.5;
    mesh.AddBox({kBack - 0.06, kSouth - 0.1, 0.0}, {kFront + 0.06, kNorth + 0.1, kFloor}, 1, uv);
    return mesh;
}

MeshBuilder HouseChimneyMesh()
{
    MeshBuilder mesh;
    const double uv = 1.0 / 0.5;
    for (double y : {kMid - 1.55, kMid + 1.55}) {
        mesh.AddBox({kRidgeX - 0.11, y - 0.13, RoofUnderside(kRidgeX) - 0.1}, {kRidgeX + 0.11, y + 0.13, 2.02}, 1, uv,
                    63 & ~32u);
        mesh.AddBox({kRidgeX - 0.14, y - 0.16, 2.02}, {kRidgeX + 0.14, y + 0.16, 2.07}, 2, uv);
    }
    return mesh;
}

mesh3ds::Material TexturedMaterial(const std::string& name, const std::string& texture, const std::string& bump,
                                   float bumpAmount)
{
    mesh3ds::Material m;
    m.name = name;
    m.ambient = mesh3ds::Colour{0x0011, {0.2f, 0.2f, 0.2f}};
    m.diffuse = mesh3ds::Colour{0x0011, {0.9f, 0.9f, 0.9f}};
    m.specular = mesh3ds::Colour{0x0011, {0.5f, 0.5f, 0.5f}};
    m.shininess = mesh3ds::Percent{0x0030, 0.3f};
    m.shadingType = 3;
    mesh3ds::Map colour{0xA200, 1.0f, texture};
    colour.writeParameters = true;
    m.maps.push_back(colour);
    if (!bump.empty()) m.maps.push_back(mesh3ds::Map{0xA230, bumpAmount, bump});
    return m;
}

}  // namespace

mesh3ds::Model MakeHouseModel()
{
    const std::vector<Wall> walls = HouseWalls();
    mesh3ds::Model model;
    mesh3ds::Material wall = TexturedMaterial("HOUSE_WALL", "HOUSWALL.JPG", "HWALLBMP.JPG", 0.4f);
    wall.ambient = mesh3ds::Colour{0x0010, {0.25f, 0.24f, 0.22f}};
    wall.transparency = mesh3ds::Percent{0x0031, -0.25f};  // out of range on purpose: read as 0
    mesh3ds::Material roof = TexturedMaterial("HOUSE_ROOF", "HOUSROOF.JPG", "HROOFBMP.JPG", 0.6f);
    roof.specular = mesh3ds::Colour{0x0013, {0.3f, 0.32f, 0.35f}};
    roof.shininessStrength = mesh3ds::Percent{0x0030, 0.2f};
    mesh3ds::Material wood = TexturedMaterial("HOUSE_WOOD", "HOUSWOOD.JPG", "HWOODBMP.JPG", 0.3f);
    mesh3ds::Material door = TexturedMaterial("HOUSE_DOOR", "HOUSWOOD.JPG", "", 0.0f);  // shares the frames' picture
    door.diffuse = mesh3ds::Colour{0x0012, {0.6f, 0.4f, 0.25f}};
    mesh3ds::Material glass = TexturedMaterial("HOUSE_GLASS", "WINBLEND.JPG", "HGLASBMP.JPG", 0.1f);
    glass.twoSided = true;
    glass.transparency = mesh3ds::Percent{0x0030, 0.4f};
    glass.maps.push_back(mesh3ds::Map{0xA220, 0.5f, std::string()});  // reflection map: no name, "auto"
    mesh3ds::Material base = TexturedMaterial("HOUSE_BASE", "HOUSBASE.JPG", "HBASEBMP.JPG", 0.5f);
    mesh3ds::Material chimney = TexturedMaterial("HOUSE_CHIMNEY", "HOUSBASE.JPG", "", 0.0f);
    model.materials = {wall, roof, wood, door, glass, base, chimney};

    model.meshes = {
        HouseWallMesh(walls).ToMesh("walls", "HOUSE_WALL"),      HouseRoofMesh().ToMesh("roof", "HOUSE_ROOF"),
        HouseFrameMesh(walls).ToMesh("frames", "HOUSE_WOOD"),    HouseDoorMesh(walls[0]).ToMesh("door", "HOUSE_DOOR"),
        HouseWindowMesh(walls).ToMesh("windows", "HOUSE_GLASS"), HouseBaseMesh().ToMesh("base", "HOUSE_BASE"),
        HouseChimneyMesh().ToMesh("chimneys", "HOUSE_CHIMNEY"),
    };
    // A lamp over the door and a camera looking at the front, as a modelling program leaves them.
    mesh3ds::Light lamp;
    lamp.name = "porch_lamp";
    lamp.position = {float(kFront + 0.3), float(kMid), 0.75f};
    lamp.colour = mesh3ds::Colour{0x0010, {1.0f, 0.85f, 0.6f}};
    lamp.spot = true;
    lamp.target = {float(kFront + 1.0), float(kMid), 0.0f};
    lamp.hotspot = 30.0f;
    lamp.falloff = 50.0f;
    lamp.innerRange = 0.5f;
    lamp.outerRange = 3.0f;
    model.lights = {lamp};
    mesh3ds::Camera camera;
    camera.name = "front_view";
    camera.position = {4.0f, float(kMid), 0.8f};
    camera.target = {float(kRidgeX), float(kMid), 0.6f};
    camera.ranges = mesh3ds::Float2{0.1f, 100.0f};
    model.cameras = {camera};
    meshkit::AddRestNodes(model, 100);
    return model;
}

// ---- the statue ------------------------------------------------------------------------------

namespace {

// The figure in units of its own height: head top at z = 0, soles at z = -1, facing +x, its right
// hand (at -y) raised beside the head where it holds the sickle. A robed, bearded old man.
double FigureDistance(P3 p)
{
    using meshkit::CapsuleDistance;
    using meshkit::EllipsoidDistance;
    using meshkit::SmoothMin;
    using meshkit::SphereDistance;
    // Head, hair at the back, beard.
    double d = EllipsoidDistance(p, {0.0, 0.0, -0.066}, {0.05, 0.044, 0.066});
    d = SmoothMin(d, EllipsoidDistance(p, {-0.012, 0.0, -0.055}, {0.048, 0.047, 0.058}), 0.015);
    d = SmoothMin(d, EllipsoidDistance(p, {0.03, 0.0, -0.122}, {0.03, 0.036, 0.05}), 0.02);
    d = SmoothMin(d, CapsuleDistance(p, {0.046, 0.0, -0.06}, {0.058, 0.0, -0.08}, 0.008, 0.01), 0.01);  // nose
    // Neck, chest, belly, shoulders.
    d = SmoothMin(d, CapsuleDistance(p, {0.0, 0.0, -0.11}, {0.0, 0.0, -0.19}, 0.027, 0.03), 0.02);
    d = SmoothMin(d, EllipsoidDistance(p, {0.0, 0.0, -0.27}, {0.072, 0.118, 0.1}), 0.04);
    d = SmoothMin(d, EllipsoidDistance(p, {0.006, 0.0, -0.38}, {0.068, 0.1, 0.09}), 0.04);
    for (double side : {-1.0, 1.0}) d = SmoothMin(d, SphereDistance(p, {0.0, 0.128 * side, -0.205}, 0.04), 0.03);
    // Right arm raised: upper arm out and up, forearm upright, hand by the head.
    d = SmoothMin(d, CapsuleDistance(p, {0.0, -0.135, -0.205}, {0.01, -0.225, -0.12}, 0.033, 0.027), 0.02);
    d = SmoothMin(d, CapsuleDistance(p, {0.01, -0.225, -0.12}, {0.015, -0.205, -0.005}, 0.026, 0.021), 0.015);
    d = SmoothMin(d, EllipsoidDistance(p, {0.018, -0.203, 0.01}, {0.024, 0.022, 0.03}), 0.012);
    // Left arm hanging, forearm a little forward, hand by the thigh.
    d = SmoothMin(d, CapsuleDistance(p, {0.0, 0.135, -0.205}, {0.008, 0.165, -0.35}, 0.033, 0.027), 0.02);
    d = SmoothMin(d, CapsuleDistance(p, {0.008, 0.165, -0.35}, {0.045, 0.155, -0.48}, 0.026, 0.021), 0.015);
    d = SmoothMin(d, EllipsoidDistance(p, {0.052, 0.152, -0.51}, {0.024, 0.02, 0.034}), 0.012);
    // Cloak over the left shoulder, falling across the chest to the right hip.
    d = SmoothMin(d, CapsuleDistance(p, {0.01, 0.125, -0.19}, {0.075, -0.09, -0.45}, 0.032, 0.03), 0.03);
    // Robe from the waist to the ankles: an elliptic cone flaring downwards, with folds.
    {
        const double z0 = -0.42, z1 = -0.955;
        const double t = std::clamp((p.z - z0) / (z1 - z0), 0.0, 1.0);
        const double rx = 0.075 + 0.045 * t, ry = 0.105 + 0.05 * t;
        const double angle = std::atan2(p.y / ry, p.x / rx);
        const double folds = 1.0 + (0.035 + 0.05 * t) * std::sin(9.0 * angle + 3.0 * t) * t;
        const double radial = (std::hypot(p.x / rx, p.y / ry) - folds) * std::min(rx, ry);
        const double robe = std::max({radial, p.z - (z0 + 0.02), z1 - p.z});
        d = SmoothMin(d, robe, 0.05);
    }
    // Feet in front of the hem.
    for (double side : {-1.0, 1.0}) {
        const double foot = std::max(
            CapsuleDistance(p, {0.01, 0.05 * side, -0.975}, {0.085, 0.058 * side, -0.982}, 0.024, 0.02), -1.0 - p.z);
        d = SmoothMin(d, foot, 0.015);
    }
    return d;
}

constexpr double kStatueHeight = 0.3;  // model units from the head top to the soles

// The sickle in the raised hand: a short handle and a hooked blade in the y-z plane (seen flat
// from the front), figure units.
MeshBuilder SickleMesh()
{
    MeshBuilder mesh;
    const double hy = -0.203, hx = 0.018;
    // Handle: an octagonal rod through the hand.
    const int sides = 8;
    const double r = 0.011, z0 = -0.05, z1 = 0.1;
    for (int i = 0; i < sides; ++i) {
        const double a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        const P3 p0{hx + r * std::cos(a0), hy + r * std::sin(a0), z0},
            p1{hx + r * std::cos(a1), hy + r * std::sin(a1), z0};
        const P3 q0{p0.x, p0.y, z1}, q1{p1.x, p1.y, z1};
        mesh.AddPolygonFacing({p0, p1, q1, q0}, {std::cos(a0 + kPi / sides), std::sin(a0 + kPi / sides), 0}, 1, 4.0);
    }
    std::vector<P3> bottom, top;
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * kPi * i / sides;
        bottom.push_back({hx + r * std::cos(a), hy + r * std::sin(a), z0});
        top.push_back({hx + r * std::cos(a), hy + r * std::sin(a), z1});
    }
    mesh.AddPolygonFacing(bottom, {0, 0, -1}, 2, 4.0);
    mesh.AddPolygonFacing(top, {0, 0, 1}, 2, 4.0);
    // Blade: from the top of the handle a crescent sweeps out and over, narrowing to a point.
    const double radius = 0.08, thick = 0.009;
    const P3 centre{hx, hy - radius, z1 - 0.01};
    const int steps = 16;
    const double sweep = 1.15 * kPi;
    auto edge = [&](double angle, double inset, double side) {
        return P3{hx + side * 0.5 * thick, centre.y + (radius - inset) * std::cos(angle),
                  centre.z + (radius - inset) * std::sin(angle)};
    };
    auto width = [&](int i) {
        const double f = double(i) / steps;
        return 0.032 * std::pow(std::max(0.0, 1.0 - f * f), 0.7);
    };
    for (int i = 0; i < steps; ++i) {
        const double a0 = sweep * i / steps, a1 = sweep * (i + 1) / steps;
        const double w0 = width(i), w1 = width(i + 1);
        for (double side : {1.0, -1.0}) {
            // Flat faces of the blade.
            std::vector<P3> face = {edge(a0, 0, side), edge(a1, 0, side)};
            if (w1 > 0) face.push_back(edge(a1, w1, side));
            face.push_back(edge(a0, w0, side));
            mesh.AddPolygonFacing(face, {side, 0, 0}, 4, 4.0);
        }
        // Back (outer) and cutting (inner) edges.
        const P3 out{0, std::cos(0.5 * (a0 + a1)), std::sin(0.5 * (a0 + a1))};
        mesh.AddPolygonFacing({edge(a0, 0, 1), edge(a1, 0, 1), edge(a1, 0, -1), edge(a0, 0, -1)}, out, 8, 4.0);
        mesh.AddPolygonFacing({edge(a0, w0, 1), edge(a1, w1, 1), edge(a1, w1, -1), edge(a0, w0, -1)}, out * -1.0, 16,
                              4.0);
    }
    mesh.AddPolygonFacing({edge(0, 0, 1), edge(0, 0, -1), edge(0, width(0), -1), edge(0, width(0), 1)}, {0, 0, -1}, 32,
                          4.0);
    return mesh;
}

MeshBuilder PlinthMesh()
{
    MeshBuilder mesh;
    mesh.AddBox({-0.15, -0.19, -1.08}, {0.17, 0.19, -1.045}, 1, 3.0, 63, true);
    mesh.AddBox({-0.13, -0.17, -1.045}, {0.15, 0.17, -1.0}, 1, 3.0, 63 & ~32u, true);
    return mesh;
}

}  // namespace

mesh3ds::Model MakeStatueModel()
{
    // Polygonised finely, then thinned to the face budget where the surface is flattest.
    const meshkit::Surface body =
        meshkit::Simplify(meshkit::Polygonise(FigureDistance, {-0.2, -0.3, -1.04}, {0.2, 0.26, 0.08}, 0.011), 3400);
    MeshBuilder figure = meshkit::BoxMapped(body, 1, 2.5);
    MeshBuilder plinth = PlinthMesh();
    MeshBuilder sickle = SickleMesh();
    mesh3ds::Model model;
    mesh3ds::Material marble = TexturedMaterial("STATUE_MARBLE", "MARBLE.JPG", "MARBLBMP.JPG", 0.2f);
    marble.specular = mesh3ds::Colour{0x0010, {0.9f, 0.9f, 0.9f}};
    marble.shininess = mesh3ds::Percent{0x0031, 0.7f};
    mesh3ds::Material plinthMaterial = TexturedMaterial("PLINTH_MARBLE", "MARBLE.JPG", "", 0.0f);
    mesh3ds::Material bronze = TexturedMaterial("STATUE_BRONZE", "BRONZE.JPG", "BRNZBMP.JPG", 0.4f);
    bronze.diffuse = mesh3ds::Colour{0x0013, {0.7f, 0.5f, 0.3f}};
    model.materials = {marble, plinthMaterial, bronze};
    for (MeshBuilder* m : {&figure, &plinth, &sickle}) {
        m->Transform([](P3 p) { return p * kStatueHeight; });
        m->SortFacesByHeight();
    }
    model.meshes = {figure.ToMesh("statue_body", "STATUE_MARBLE"), plinth.ToMesh("statue_plinth", "PLINTH_MARBLE"),
                    sickle.ToMesh("statue_sickle", "STATUE_BRONZE")};
    meshkit::AddRestNodes(model, 100);
    return model;
}
