// The generated models as the show reads them: each file under meshes/ in the build's data folder
// goes through the program's own reader, and its frame-0 pose is applied the way the renderer
// applies it, so these check the geometry the scenes will draw or sample: the hanging glass's
// two meshes, their textures and extent, outward faces, and the sampled sphere's surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "mesh/mesh3ds_reader.h"
#include "mesh/model_slots.h"

namespace {

const std::filesystem::path kData = QUILLABY_BINARY_DIR;

using V3 = std::array<double, 3>;

V3 Sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 Cross(const V3& a, const V3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Length(const V3& a) { return std::sqrt(Dot(a, a)); }

// Rotation by the angle (radians) about axis, as glRotate turns it (the axis normalised first).
V3 Rotate(const V3& v, const Float4& r)
{
    const double l = std::sqrt(double(r[0]) * r[0] + double(r[1]) * r[1] + double(r[2]) * r[2]);
    if (!(l > 0) || r[3] == 0) return v;
    const V3 n{r[0] / l, r[1] / l, r[2] / l};
    const double c = std::cos(r[3]), s = std::sin(r[3]);
    const V3 x = Cross(n, v);
    const double d = Dot(n, v) * (1 - c);
    return {v[0] * c + x[0] * s + n[0] * d, v[1] * c + x[1] * s + n[1] * d, v[2] * c + x[2] * s + n[2] * d};
}

// The mesh at animation time 0 in model space: position, rotation, base rotation, pivot, as the
// renderer composes them (with the default placement).
struct Posed {
    std::vector<V3> points, normals;
    std::vector<std::array<int, 3>> faces;
};

Posed Pose(const Mesh3dsReader& model, int j)
{
    const Mesh& mesh = model.GetMesh(j);
    const Float3 position = model.SamplePosition(j, 0.0);
    const Float3 pivot = model.NodePivot(j);
    Posed out;
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        const float* p = mesh.Position(i);
        V3 v{p[0] + pivot[0], p[1] + pivot[1], p[2] + pivot[2]};
        v = Rotate(Rotate(v, model.NodeBaseRotation(j)), model.SampleRotation(j, 0.0));
        out.points.push_back({v[0] + position[0], v[1] + position[1], v[2] + position[2]});
        const float* n = mesh.Normal(i);
        out.normals.push_back(
            Rotate(Rotate({n[0], n[1], n[2]}, model.NodeBaseRotation(j)), model.SampleRotation(j, 0.0)));
    }
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const std::uint16_t* c = mesh.FaceIndices(f);
        out.faces.push_back({c[0], c[1], c[2]});
    }
    return out;
}

// Six times the signed volume the faces enclose: positive when they face outwards.
double SignedVolume(const Posed& m)
{
    double sum = 0;
    for (const auto& f : m.faces)
        sum += Dot(m.points[std::size_t(f[0])], Cross(m.points[std::size_t(f[1])], m.points[std::size_t(f[2])]));
    return sum / 6.0;
}

double Radius(const V3& p) { return std::hypot(p[0], p[1]); }

class GeneratedModel : public testing::Test {
protected:
    static bool Load(Mesh3dsReader& reader, const char* name)
    {
        return reader.Load((kData / "meshes" / name).string().c_str());
    }
};

TEST_F(GeneratedModel, HangHasTheGlassAndTheBandWithTheirPictures)
{
    Mesh3dsReader hang;
    ASSERT_TRUE(Load(hang, "hang.3ds")) << "build the quillaby_data target";
    ASSERT_EQ(hang.MeshCount(), 2);
    EXPECT_EQ(hang.GetMesh(0).name, "hang_glass");
    EXPECT_EQ(hang.GetMesh(1).name, "hang_band");
    EXPECT_GT(hang.frameCount, 1u);
    ASSERT_EQ(hang.materials.size(), 2u);  // one per mesh
    const ModelTexturePlan plan = PlanModelTextures(hang);
    EXPECT_EQ(plan.table, (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(plan.refused.empty());
    ASSERT_EQ(plan.loads.size(), 2u);
    EXPECT_EQ(plan.loads[0].colourPath, "meshes/HANGGLS.JPG");
    EXPECT_EQ(plan.loads[0].bumpPath, "meshes/HANGBMP.JPG");
    EXPECT_EQ(plan.loads[1].colourPath, "meshes/HGBLEND.JPG");
    EXPECT_EQ(plan.loads[1].alphaPath, "meshes/alphaHGBLEND.JPG");
    EXPECT_EQ(plan.loads[1].bumpPath, "meshes/HGBNDBMP.JPG");
    for (const ModelTextureLoad& load : plan.loads)
        for (const std::string& path : {load.colourPath, load.alphaPath, load.bumpPath}) {
            if (!path.empty()) {
                EXPECT_TRUE(std::filesystem::is_regular_file(kData / path)) << path;
            }
        }
}

TEST_F(GeneratedModel, HangHangsFromTheOriginAndCopiesCannotTouch)
{
    Mesh3dsReader hang;
    ASSERT_TRUE(Load(hang, "hang.3ds"));
    const Posed glass = Pose(hang, 0), band = Pose(hang, 1);
    double top = -1e9, bottom = 1e9, widest = 0;
    for (const Posed* m : {&glass, &band})
        for (const V3& p : m->points) {
            top = std::max(top, p[2]);
            bottom = std::min(bottom, p[2]);
            widest = std::max({widest, std::abs(p[0]), std::abs(p[1])});
        }
    EXPECT_NEAR(top, 0.0, 0.01) << "the thread starts at the suspension point";
    EXPECT_GT(bottom, -32.0);
    EXPECT_LT(bottom, -30.5);
    EXPECT_LT(widest, 1.1) << "copies hang 2.4 apart";
    for (const V3& p : glass.points) {
        EXPECT_LE(p[2], -25.29);
        EXPECT_GE(p[2], -30.51);
    }
}

TEST_F(GeneratedModel, HangFacesOutwardsAndTheBandStaysOutsideTheGlass)
{
    Mesh3dsReader hang;
    ASSERT_TRUE(Load(hang, "hang.3ds"));
    const Posed glass = Pose(hang, 0), band = Pose(hang, 1);
    EXPECT_GT(SignedVolume(glass), 5.0);
    EXPECT_GT(SignedVolume(band), 0.0);
    // The bulb is star-shaped about its middle: every face looks away from it.
    const V3 middle{0, 0, -27.5};
    int inward = 0;
    for (const auto& f : glass.faces) {
        const V3 &a = glass.points[std::size_t(f[0])], &b = glass.points[std::size_t(f[1])],
                 &c = glass.points[std::size_t(f[2])];
        const V3 centre{(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
        if (Dot(Cross(Sub(b, a), Sub(c, a)), Sub(centre, middle)) < 0) ++inward;
    }
    EXPECT_EQ(inward, 0);
    // Mesh 1 is drawn after the opaque bulb: wherever it lies at the bulb's heights (below the
    // crown, which sits over the neck) it must be outside the bulb's widest ring there.
    std::map<int, double> ring;  // z in 0.02 steps -> widest bulb radius
    for (const V3& p : glass.points) {
        double& r = ring[int(std::floor(p[2] / 0.02))];
        r = std::max(r, Radius(p));
    }
    int inside = 0;
    for (const V3& p : band.points) {
        if (p[2] > -25.45 || p[2] < -30.5) continue;
        const int k = int(std::floor(p[2] / 0.02));
        double r = 0;
        for (int d = -1; d <= 1; ++d)
            if (ring.count(k + d)) r = std::max(r, ring[k + d]);
        if (Radius(p) < r) ++inside;
    }
    EXPECT_EQ(inside, 0);
}

TEST_F(GeneratedModel, NormalsAndTangentsAreUnitVectors)
{
    for (const char* name : {"hang.3ds", "sphere4.3ds"}) {
        SCOPED_TRACE(name);
        Mesh3dsReader model;
        ASSERT_TRUE(Load(model, name));
        for (int j = 0; j < model.MeshCount(); ++j) {
            const Mesh& mesh = model.GetMesh(j);
            int bad = 0;
            for (int i = 0; i < mesh.VertexCount(); ++i) {
                const float* n = mesh.Normal(i);
                const float* t = mesh.Tangent(i);
                if (std::abs(Length({n[0], n[1], n[2]}) - 1.0) > 1e-4 ||
                    std::abs(Length({t[0], t[1], t[2]}) - 1.0) > 1e-4)
                    ++bad;
            }
            EXPECT_EQ(bad, 0) << mesh.name;
        }
    }
}

TEST_F(GeneratedModel, SphereIsAnUnmovedGeodesicSphere)
{
    Mesh3dsReader sphere;
    ASSERT_TRUE(Load(sphere, "sphere4.3ds"));
    ASSERT_EQ(sphere.MeshCount(), 1);
    const Mesh& mesh = sphere.GetMesh(0);
    EXPECT_EQ(mesh.FaceCount(), 5120);
    // Identity pose: the surface scatter uses the stored normals as they are.
    const Float3 position = sphere.SamplePosition(0, 0.0), pivot = sphere.NodePivot(0);
    EXPECT_EQ(position, (Float3{0, 0, 0}));
    EXPECT_EQ(pivot, (Float3{0, 0, 0}));
    EXPECT_EQ(sphere.NodeBaseRotation(0)[3], 0.0f);
    double worstRadius = 0, worstNormal = 1;
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        const float* p = mesh.Position(i);
        const float* n = mesh.Normal(i);
        const V3 v{p[0], p[1], p[2]};
        worstRadius = std::max(worstRadius, std::abs(Length(v) - 1.8));
        worstNormal = std::min(worstNormal, Dot({n[0], n[1], n[2]}, v) / Length(v));
    }
    EXPECT_LT(worstRadius, 1e-4);
    EXPECT_GT(worstNormal, 0.99) << "normals point outwards";
    Posed posed = Pose(sphere, 0);
    EXPECT_NEAR(SignedVolume(posed), 4.0 / 3.0 * 3.14159265 * 1.8 * 1.8 * 1.8, 0.3);
    const ModelTexturePlan plan = PlanModelTextures(sphere);
    ASSERT_EQ(plan.loads.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(kData / plan.loads[0].colourPath));
    EXPECT_TRUE(std::filesystem::is_regular_file(kData / plan.loads[0].bumpPath));
}

}  // namespace
