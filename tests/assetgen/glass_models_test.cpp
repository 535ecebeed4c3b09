// The glass box scene's generated models as the show reads them (scrambled, through its own 3DS
// reader, from the build's data folder): the box closed and outward-facing with its faces in order
// of z and an identity pose; the glass upright where it was modelled at frame 0 although it is
// stored with turned and scaled axes; the material pictures they name.
#include "mesh/mesh3ds_reader.h"
#include "writers/jpeg_writer.h"
#include "writers/scramble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::filesystem::path kMeshes = std::filesystem::path(QUILLABY_BINARY_DIR) / "meshes";

using V3 = std::array<float, 3>;

V3 Sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Cross(const V3& a, const V3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Right-handed rotation of v by angle (radians) about axis, as glRotate does.
V3 Rotate(const V3& v, float angle, V3 axis)
{
    const float length = std::sqrt(Dot(axis, axis));
    if (length == 0.0f || angle == 0.0f) return v;
    for (float& a : axis) a /= length;
    const float c = std::cos(angle), s = std::sin(angle);
    const V3 k = Cross(axis, v);
    const float d = Dot(axis, v);
    return {v[0] * c + k[0] * s + axis[0] * d * (1 - c), v[1] * c + k[1] * s + axis[1] * d * (1 - c),
            v[2] * c + k[2] * s + axis[2] * d * (1 - c)};
}

// Vertex i of mesh j where the renderer puts it at time 0 with no scene transform: the node's
// position, sampled rotation, base rotation and pivot around the mesh-local vertex.
V3 PoseAtFrameZero(const Mesh3dsReader& model, int j, const V3& local)
{
    const auto position = model.SamplePosition(j, 0.0);
    const auto rotation = model.SampleRotation(j, 0.0);
    const auto base = model.NodeBaseRotation(j);
    const auto pivot = model.NodePivot(j);
    V3 p = {local[0] + pivot[0], local[1] + pivot[1], local[2] + pivot[2]};
    p = Rotate(p, base[3], {base[0], base[1], base[2]});
    p = Rotate(p, rotation[3], {rotation[0], rotation[1], rotation[2]});
    return {p[0] + position[0], p[1] + position[1], p[2] + position[2]};
}

DecodedJpeg LoadMaterialPicture(const std::string& name)
{
    std::ifstream in(kMeshes / name, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ScrambleBytes(bytes);
    return DecodeJpeg(bytes);
}

TEST(GlassBoxModels, BoxIsClosedOutwardOrderedAlongZWithIdentityPose)
{
    Mesh3dsReader box;
    ASSERT_TRUE(box.Load((kMeshes / "box2.3ds").string().c_str())) << "build the quillaby_data target";
    EXPECT_TRUE(box.problems.empty()) << box.problems.front();
    ASSERT_EQ(box.MeshCount(), 1);
    const Mesh& mesh = box.GetMesh(0);
    EXPECT_EQ(mesh.name, "box");
    EXPECT_GE(mesh.FaceCount(), 150);
    EXPECT_LE(mesh.FaceCount(), 400);
    ASSERT_EQ(mesh.MaterialRefCount(), 1);
    const MeshMaterial& material = box.GetMaterial(mesh.MaterialRef(0));
    EXPECT_EQ(material.textureMap1.fileName, "BOXMETL.JPG");
    EXPECT_EQ(material.bumpMap.fileName, "BOXBUMP.JPG");
    EXPECT_GT(box.frameCount, 1u);

    // Identity pose: the renderer's node matrix leaves every vertex where the file put it.
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        const V3 p = mesh.positions[std::size_t(i)];
        const V3 q = PoseAtFrameZero(box, 0, p);
        ASSERT_LT(std::abs(q[0] - p[0]) + std::abs(q[1] - p[1]) + std::abs(q[2] - p[2]), 1e-6f);
        ASSERT_LE(std::abs(p[0]), 0.5f);
        ASSERT_LE(std::abs(p[1]), 0.75f);
        ASSERT_LE(std::abs(p[2]), 2.0f);
    }

    // Closed: each edge (by position, since the reader splits vertices per side) is used once in
    // each direction. Outward: every face normal points away from the box's centre line. Faces in
    // order of z, and the side tangents run along z (u along the length).
    std::map<std::pair<V3, V3>, int> edges;
    float lastZ = -10.0f;
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const auto& tri = mesh.indexTriples[std::size_t(f)];
        const V3 a = mesh.positions[tri[0]], b = mesh.positions[tri[1]], c = mesh.positions[tri[2]];
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) ++edges[{from, to}];
        const V3 n = Cross(Sub(b, a), Sub(c, a));
        const V3 centre = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
        EXPECT_GT(Dot(n, centre), 0.0f) << "face " << f;
        const float zMin = std::min({a[2], b[2], c[2]});
        EXPECT_GE(zMin, lastZ - 1e-6f) << "face " << f;
        lastZ = std::max(lastZ, zMin);
        if (std::abs(n[2]) < 1e-6f) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::abs(mesh.tangents[tri[std::size_t(k)]][2]), 1.0f, 1e-4f);
        }
    }
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1);
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
    }
}

TEST(GlassBoxModels, GlassStandsUprightAtFrameZero)
{
    Mesh3dsReader glass;
    ASSERT_TRUE(glass.Load((kMeshes / "glass.3ds").string().c_str()));
    EXPECT_TRUE(glass.problems.empty()) << glass.problems.front();
    ASSERT_EQ(glass.MeshCount(), 1);
    const Mesh& mesh = glass.GetMesh(0);
    const MeshMaterial& material = glass.GetMaterial(mesh.MaterialRef(0));
    EXPECT_EQ(material.textureMap1.fileName, "GLBLEND.JPG");
    EXPECT_EQ(material.bumpMap.fileName, "GLBUMP.JPG");
    EXPECT_EQ(material.reflectionMap.fileName, "auto");
    ASSERT_EQ(glass.lights.size(), 1u);
    ASSERT_EQ(glass.cameras.size(), 1u);

    // The file's axes are turned and scaled, so the local vertices differ from the modelled ones;
    // the pose of frame 0 brings them back: a tumbler on y = 0, 1.68 tall, 0.78 in radius.
    float lowest = 1e9f, highest = -1e9f, widest = 0.0f;
    bool moved = false;
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        const V3 local = mesh.positions[std::size_t(i)];
        const V3 p = PoseAtFrameZero(glass, 0, local);
        moved = moved || std::abs(p[1] - local[1]) > 0.05f;
        lowest = std::min(lowest, p[1]);
        highest = std::max(highest, p[1]);
        widest = std::max(widest, std::hypot(p[0], p[2]));
    }
    EXPECT_TRUE(moved);
    EXPECT_NEAR(lowest, 0.0f, 1e-4f);
    EXPECT_NEAR(highest, 1.68f, 1e-4f);
    EXPECT_NEAR(widest, 0.78f, 1e-4f);
}

TEST(GlassBoxModels, MaterialPicturesAreColourJpegsOfPowerOfTwoSizes)
{
    struct Picture {
        const char* name;
        int size;
    };
    const Picture pictures[] = {
        {"BOXMETL.JPG", 256}, {"BOXBUMP.JPG", 256}, {"GLBLEND.JPG", 64}, {"alphaGLBLEND.JPG", 64}, {"GLBUMP.JPG", 64}};
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        const DecodedJpeg picture = LoadMaterialPicture(p.name);
        ASSERT_TRUE(picture.ok()) << picture.error;
        EXPECT_EQ(picture.components, 3);
        EXPECT_EQ(picture.width, p.size);
        EXPECT_EQ(picture.height, p.size);
    }
}

}  // namespace
