// The blob scene's generated models as the show reads them: meshes/base2.3ds (the house) and
// meshes/cronus.3ds (the statue) through the program's own reader, with the material pictures they
// name, and the placement rules the scene depends on (the house clear of the panels and mirrored
// by its turned copy, the statue hanging from its head and building up from its feet).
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
#include <set>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kMeshes = std::filesystem::path(QUILLABY_BINARY_DIR) / "meshes";

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Bounds {
    std::array<float, 3> lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    void Add(const Float3& p)
    {
        for (int k = 0; k < 3; ++k) {
            lo[std::size_t(k)] = std::min(lo[std::size_t(k)], p[std::size_t(k)]);
            hi[std::size_t(k)] = std::max(hi[std::size_t(k)], p[std::size_t(k)]);
        }
    }
};

Bounds MeshBounds(const Mesh& m)
{
    Bounds b;
    for (const Float3& p : m.positions) b.Add(p);
    return b;
}

float FaceHeight(const Mesh& m, const MeshFace& f)
{
    return (m.positions[f.a][2] + m.positions[f.b][2] + m.positions[f.c][2]) / 3.0f;
}

// What the show needs of every model it draws: each mesh has exactly one material group naming a
// colour picture ("JPG" in its name) that exists, with its alpha companion for BLEND names and its
// bump picture when one is named; every face has a usable texture mapping (a finite tangent); the
// mesh rests at frame 0 where the file puts it.
void CheckDrawnModel(const Mesh3dsReader& model, std::set<std::string>& pictures)
{
    ASSERT_GT(model.MeshCount(), 1);
    for (int j = 0; j < model.MeshCount(); ++j) {
        const Mesh& m = model.GetMesh(j);
        SCOPED_TRACE(m.name);
        EXPECT_LE(m.name.size(), 18u);
        ASSERT_EQ(m.MaterialRefCount(), 1);
        const MeshMaterial& material = model.GetMaterial(m.MaterialRef(0));
        const std::string& colour = material.textureMap1.fileName;
        EXPECT_NE(colour.find("JPG"), std::string::npos) << colour;
        pictures.insert(colour);
        if (colour.find("BLEND") != std::string::npos) pictures.insert("alpha" + colour);
        if (!material.bumpMap.fileName.empty()) pictures.insert(material.bumpMap.fileName);
        int unusable = 0;
        for (const MeshFace& f : m.faces) {
            const Float3& t = f.faceTangent;
            unusable += !(std::isfinite(t[0]) && std::hypot(t[0], t[1], t[2]) > 0.0f);
        }
        EXPECT_EQ(unusable, 0) << "faces with a degenerate texture mapping";
        for (int k = 0; k < 3; ++k) EXPECT_EQ(model.SamplePosition(j, 0.0)[std::size_t(k)], 0.0f);
        EXPECT_EQ(model.SampleRotation(j, 0.0)[3], 0.0f);
        EXPECT_EQ(model.NodeBaseRotation(j)[3], 0.0f);
    }
}

TEST(BlobModels, HouseAndStatueLoadWithTheirPictures)
{
    std::set<std::string> pictures;
    for (const char* file : {"base2.3ds", "cronus.3ds"}) {
        SCOPED_TRACE(file);
        Mesh3dsReader model;
        ASSERT_TRUE(model.Load((kMeshes / file).c_str())) << "build the quillaby_data target";
        CheckDrawnModel(model, pictures);
    }
    for (const std::string& name : pictures) {
        SCOPED_TRACE(name);
        std::vector<std::uint8_t> bytes = ReadBytes(kMeshes / name);
        ASSERT_FALSE(bytes.empty());
        ScrambleBytes(bytes);
        const DecodedJpeg p = DecodeJpeg(bytes);
        ASSERT_TRUE(p.ok()) << p.error;
        EXPECT_EQ(p.components, 3);
        EXPECT_EQ(p.width, 256);
        EXPECT_EQ(p.height, 256);
    }
}

TEST(BlobModels, HouseStaysClearOfThePanelsAndMirrorsAcrossTheHorizon)
{
    Mesh3dsReader house;
    ASSERT_TRUE(house.Load((kMeshes / "base2.3ds").c_str()));
    int faces = 0;
    Bounds all;
    for (int j = 0; j < house.MeshCount(); ++j) {
        const Mesh& m = house.GetMesh(j);
        SCOPED_TRACE(m.name);
        faces += m.FaceCount();
        const Bounds b = MeshBounds(m);
        for (const Float3& p : m.positions) all.Add(p);
        // Drawn at 0.75 of its x size, nothing may come past world x -0.975 (the panels hang at
        // -0.969) below the eaves, nor below the floor (the two copies meet there).
        for (const Float3& p : m.positions) {
            if (p[2] < 0.9f) {
                EXPECT_LE(p[0], -1.3f + 1e-5f) << p[1] << " " << p[2];
            }
        }
        EXPECT_GE(b.lo[2], 0.0f);
        // Symmetric along its length about y = -0.8: the turned copy is its mirror image.
        EXPECT_NEAR(b.lo[1] + b.hi[1], -1.6f, 1e-4f);
    }
    EXPECT_LE(faces, 5000);
    // A two-storey house with a pitched roof, well away from the camera's path on the axis.
    EXPECT_GT(all.hi[2] - all.lo[2], 1.5f);
    EXPECT_LT(all.hi[0] * 0.75f, -0.9f);
}

TEST(BlobModels, StatueHangsFromItsHeadAndBuildsUpFromItsFeet)
{
    Mesh3dsReader statue;
    ASSERT_TRUE(statue.Load((kMeshes / "cronus.3ds").c_str()));
    ASSERT_EQ(statue.MeshCount(), 3);
    int faces = 0;
    for (int j = 0; j < statue.MeshCount(); ++j) {
        const Mesh& m = statue.GetMesh(j);
        SCOPED_TRACE(m.name);
        faces += m.FaceCount();
        for (int f = 1; f < m.FaceCount(); ++f)
            EXPECT_LE(FaceHeight(m, m.faces[std::size_t(f - 1)]), FaceHeight(m, m.faces[std::size_t(f)]) + 1e-6f);
    }
    EXPECT_LE(faces, 4000);
    const Bounds body = MeshBounds(statue.GetMesh(0));
    // The figure: about 0.3 tall below its origin, facing +x, only the raised hand above the head.
    EXPECT_NEAR(body.lo[2], -0.3f, 0.005f);
    EXPECT_GT(body.hi[2], 0.0f);
    EXPECT_LT(body.hi[2], 0.02f);
    EXPECT_NEAR(body.lo[0] + body.hi[0], 0.0f, 0.04f);
    EXPECT_GT(body.hi[1] - body.lo[1], 0.08f);
    EXPECT_LT(body.hi[1] - body.lo[1], 0.2f);
    // The plinth under the feet; the sickle above the raised hand.
    EXPECT_LE(MeshBounds(statue.GetMesh(1)).hi[2], -0.3f + 1e-4f);
    EXPECT_GT(MeshBounds(statue.GetMesh(2)).hi[2], body.hi[2]);
    // The body is closed and faces outward: its signed volume is positive and near a figure's.
    double volume = 0.0;
    const Mesh& m = statue.GetMesh(0);
    for (const MeshFace& f : m.faces) {
        const Float3 &a = m.positions[f.a], &b = m.positions[f.b], &c = m.positions[f.c];
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0])) /
                  6.0;
    }
    EXPECT_GT(volume, 0.0005);
    EXPECT_LT(volume, 0.003);
}

}  // namespace
