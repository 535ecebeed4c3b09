// The closing scene's two generated models as the show reads them (meshes/thecube.3ds and
// meshes/tentacle.3ds in the build's data folder, through the program's reader): the frame-0
// pose puts every vertex where it was authored, every mesh carries one textured material, faces
// face outward with a usable texture mapping, the cube dissolves from the top, and the tentacle
// is a centred, tapering arm with its suckers on it.
#include "mesh/mesh3ds_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using V = std::array<double, 3>;

V Sub(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V Cross(const V& a, const V& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Rotation about an axis (normalised here, as glRotate does) by an angle in radians.
V Rotate(const V& v, const Float4& r)
{
    const double l = std::sqrt(double(r[0]) * r[0] + double(r[1]) * r[1] + double(r[2]) * r[2]);
    if (l < 1e-12 || r[3] == 0.0f) return v;
    const V n{r[0] / l, r[1] / l, r[2] / l};
    const double c = std::cos(r[3]), s = std::sin(r[3]);
    const V x = Cross(n, v);
    const double d = Dot(n, v);
    return {v[0] * c + x[0] * s + n[0] * d * (1 - c), v[1] * c + x[1] * s + n[1] * d * (1 - c),
            v[2] * c + x[2] * s + n[2] * d * (1 - c)};
}

// Where the renderer puts vertex v of mesh j at time 0 with no scene transform: the node's
// position, sampled rotation, base rotation and pivot applied to the mesh-local vertex.
V Drawn(const MeshSource& model, int j, int v)
{
    const Float3& p = model.GetMesh(j).positions[std::size_t(v)];
    const Float3 pivot = model.NodePivot(j);
    V q{double(p[0]) + pivot[0], double(p[1]) + pivot[1], double(p[2]) + pivot[2]};
    q = Rotate(q, model.NodeBaseRotation(j));
    q = Rotate(q, model.SampleRotation(j, 0.0));
    const Float3 at = model.SamplePosition(j, 0.0);
    return {q[0] + at[0], q[1] + at[1], q[2] + at[2]};
}

struct Box {
    V lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
};
void Grow(Box& b, const V& p)
{
    for (int c = 0; c < 3; ++c) {
        b.lo[c] = std::min(b.lo[c], p[c]);
        b.hi[c] = std::max(b.hi[c], p[c]);
    }
}

class FinaleModel : public ::testing::Test {
protected:
    bool Read(const char* name)
    {
        const std::filesystem::path path = std::filesystem::path(QUILLABY_BINARY_DIR) / "meshes" / name;
        if (!std::filesystem::exists(path)) {
            ADD_FAILURE() << "missing " << path << " (build the quillaby_data target)";
            return false;
        }
        return model.Load(path.string().c_str());
    }

    // Every mesh: one material group naming a material whose colour map contains "JPG" and which
    // has a bump map; every face with a mapping of non-zero area.
    void ExpectDrawableMeshes()
    {
        for (int j = 0; j < model.MeshCount(); ++j) {
            const Mesh& mesh = model.GetMesh(j);
            SCOPED_TRACE(mesh.name);
            ASSERT_EQ(mesh.MaterialRefCount(), 1);
            const MeshMaterial& material = model.GetMaterial(mesh.MaterialRef(0));
            EXPECT_NE(material.textureMap1.fileName.find("JPG"), std::string::npos) << material.textureMap1.fileName;
            EXPECT_FALSE(material.bumpMap.fileName.empty());
            for (const MeshFace& f : mesh.faces) {
                const Float2 &a = mesh.texCoords[f.a], &b = mesh.texCoords[f.b], &c = mesh.texCoords[f.c];
                const double area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
                ASSERT_GT(std::abs(area), 1e-9) << "a face with a flat texture mapping has no tangent";
            }
        }
    }

    Mesh3dsReader model;
};

TEST_F(FinaleModel, CubeSitsOnItsSidesFacesOutwardAndCrumblesFromTheTop)
{
    ASSERT_TRUE(Read("thecube.3ds"));
    ASSERT_EQ(model.MeshCount(), 1);
    ExpectDrawableMeshes();
    const Mesh& cube = model.GetMesh(0);
    EXPECT_EQ(cube.FaceCount(), 6 * 12 * 12 * 2);
    // The pose in the file (turned local axes, an origin, a pivot) must put every vertex back on
    // the surface of the 8-unit cube centred on the origin.
    for (int v = 0; v < cube.VertexCount(); ++v) {
        const V p = Drawn(model, 0, v);
        const double m = std::max({std::abs(p[0]), std::abs(p[1]), std::abs(p[2])});
        ASSERT_NEAR(m, 4.0, 1e-3) << "vertex " << v;
    }
    // Outward faces (the scene culls back faces) and the dissolve order: the faces drawn last
    // (first to go) lie higher on average than those drawn first.
    double early = 0, late = 0;
    const int n = cube.FaceCount();
    for (int i = 0; i < n; ++i) {
        const MeshFace& f = cube.faces[std::size_t(i)];
        const V a = Drawn(model, 0, f.a), b = Drawn(model, 0, f.b), c = Drawn(model, 0, f.c);
        const V centre{(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
        ASSERT_GT(Dot(Cross(Sub(b, a), Sub(c, a)), centre), 0.0) << "face " << i << " faces inward";
        (i < n / 2 ? early : late) += centre[1];
    }
    EXPECT_GT(late / (n - n / 2) - early / (n / 2), 1.5);
}

TEST_F(FinaleModel, TentacleIsACentredTaperingArmWithSuckersOnIt)
{
    ASSERT_TRUE(Read("tentacle.3ds"));
    ASSERT_EQ(model.MeshCount(), 2);
    ExpectDrawableMeshes();
    int faces = 0;
    Box all, body;
    for (int j = 0; j < 2; ++j) {
        faces += model.GetMesh(j).FaceCount();
        for (int v = 0; v < model.GetMesh(j).VertexCount(); ++v) {
            const V p = Drawn(model, j, v);
            Grow(all, p);
            if (j == 0) Grow(body, p);
        }
    }
    EXPECT_LE(faces, 8000);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(all.lo[c] + all.hi[c], 0.0, 1e-3) << "bounding box centred, axis " << c;
        EXPECT_LT(all.hi[c] - all.lo[c], 9.6) << "curled up, it spans less than its length";
    }
    const double span = std::max({all.hi[0] - all.lo[0], all.hi[1] - all.lo[1], all.hi[2] - all.lo[2]});
    EXPECT_GT(span, 4.0);
    // The suckers were placed with a pose of their own (turned, scaled axes): drawn, every cup
    // vertex lies within a cup's height of the arm's surface, so each is close to a body vertex.
    const Mesh& arm = model.GetMesh(0);
    const Mesh& cups = model.GetMesh(1);
    for (int v = 0; v < cups.VertexCount(); v += 7) {
        const V p = Drawn(model, 1, v);
        double nearest = 1e9;
        for (int w = 0; w < arm.VertexCount(); ++w) {
            const V d = Sub(Drawn(model, 0, w), p);
            nearest = std::min(nearest, Dot(d, d));
        }
        ASSERT_LT(std::sqrt(nearest), 0.35) << "sucker vertex " << v << " is off the arm";
    }
    // Tapering: ring radius (distance of a ring's vertices from their mean) along the arm, read
    // from the file's ring layout (21 vertices a ring after a pole and five dome rings).
    const int ring = 21, first = 1 + 5 * ring;
    auto radius = [&](int r) {
        V mean{0, 0, 0};
        for (int k = 0; k < ring; ++k)
            for (int c = 0; c < 3; ++c) mean[c] += Drawn(model, 0, first + r * ring + k)[c] / ring;
        double sum = 0;
        for (int k = 0; k < ring; ++k)
            sum += std::sqrt(Dot(Sub(Drawn(model, 0, first + r * ring + k), mean),
                                 Sub(Drawn(model, 0, first + r * ring + k), mean)));
        return sum / ring;
    };
    EXPECT_NEAR(radius(0), 0.75, 0.06);
    EXPECT_GT(radius(30), radius(60));
    EXPECT_GT(radius(60), radius(90));
    EXPECT_LT(radius(120), 0.06);
}

}  // namespace
