// The metaball tube's polygoniser and field: empty and single-corner lattices, the empty
// four-corner rows, closed and outward-facing surfaces of sphere-like fields, holes only where the
// table leaves them, the precomputed field's last entry, the slice growth order and the frozen
// field at the end of the part.
#include "parts/metaball_surface.h"
#include "render/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// The four-corner cube indices whose rows hold no triangle.
const std::set<int> kEmptyFourCornerRows = {30,  45,  54,  57,  60,  75,  86,  89,  90,  99,  101,
                                            102, 105, 106, 108, 120, 135, 147, 149, 150, 153, 154,
                                            156, 165, 166, 169, 180, 195, 198, 201, 210, 225};

int Corners(int index) { return __builtin_popcount(unsigned(index)); }

// Lattice point value setter: grid values index x + (nx + 1) y + (nx + 1)(ny + 1) z.
float& Value(BlobGrid& g, int x, int y, int z)
{
    return g.values[std::size_t(x + (g.nx + 1) * y + (g.nx + 1) * (g.ny + 1) * z)];
}

void Fill(BlobGrid& g, const std::function<float(float, float, float)>& field)
{
    const float cx = (g.xMax - g.xMin) / g.nx, cy = (g.yMax - g.yMin) / g.ny, cz = (g.zMax - g.zMin) / g.nz;
    for (int z = 0; z <= g.nz; ++z)
        for (int y = 0; y <= g.ny; ++y)
            for (int x = 0; x <= g.nx; ++x)
                Value(g, x, y, z) = field(g.xMin + x * cx, g.yMin + y * cy, g.zMin + z * cz);
}

std::array<float, 3> Position(const BlobGrid& g, int v)
{
    const float* p = &g.vertices[std::size_t(6 * v)];
    return {p[0], p[1], p[2]};
}

std::array<float, 3> Normal(const BlobGrid& g, int v)
{
    const float* p = &g.vertices[std::size_t(6 * v + 3)];
    return {p[0], p[1], p[2]};
}

std::array<float, 3> FaceNormal(const BlobGrid& g, int t)
{
    const int* tri = &g.triangles[std::size_t(3 * t)];
    const auto A = Position(g, tri[0]), B = Position(g, tri[1]), C = Position(g, tri[2]);
    const float ux = B[0] - A[0], uy = B[1] - A[1], uz = B[2] - A[2];
    const float vx = C[0] - A[0], vy = C[1] - A[1], vz = C[2] - A[2];
    return {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
}

float Dot(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A lattice of 2 x 2 x 2 cells of size 1: only the cube at the origin is polygonised.
BlobGrid OneCube()
{
    BlobGrid g;
    SetUpBlobGrid(g, 2, 2, 2, 0, 2, 0, 2, 0, 2, 0.5f);
    return g;
}

void SetCube(BlobGrid& g, int index)
{
    std::fill(g.values.begin(), g.values.end(), 0.0f);
    for (int c = 0; c < 8; ++c)
        if (index & (1 << c)) Value(g, c & 1, (c >> 1) & 1, (c >> 2) & 1) = 1.0f;
}

// Directed triangle edges (vertex index pairs) with their use counts.
std::map<std::pair<int, int>, int> DirectedEdges(const BlobGrid& g)
{
    std::map<std::pair<int, int>, int> edges;
    for (int t = 0; t < g.triangleCount; ++t) {
        const int* tri = &g.triangles[std::size_t(3 * t)];
        for (int i = 0; i < 3; ++i) ++edges[{tri[i], tri[(i + 1) % 3]}];
    }
    return edges;
}

// An edge is closed when it is used once in each direction: two triangles meet there with the
// same facing.
std::vector<std::pair<int, int>> OpenEdges(const BlobGrid& g)
{
    const auto edges = DirectedEdges(g);
    std::vector<std::pair<int, int>> open;
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) open.push_back(edge);
    }
    return open;
}

TEST(BlobPolygonise, AllBelowIsoGivesNothing)
{
    BlobGrid g;
    SetUpBlobGrid(g, 6, 5, 4, -1, 1, -1, 1, -1, 1, 0.3f);
    Fill(g, [](float, float, float) { return 0.2999f; });
    Polygonise(g);
    EXPECT_EQ(g.vertexCount, 0);
    EXPECT_EQ(g.triangleCount, 0);
}

TEST(BlobPolygonise, OneCornerInsideGivesOneTriangleFacingAway)
{
    // Each corner of the one polygonised cube alone above iso.
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        BlobGrid g = OneCube();
        SetCube(g, 1 << c);
        Polygonise(g);
        ASSERT_EQ(g.triangleCount, 1);
        const std::array<float, 3> corner = {float(c & 1), float((c >> 1) & 1), float((c >> 2) & 1)};
        const std::array<float, 3> n = FaceNormal(g, 0);
        std::set<int> axes;
        for (int i = 0; i < 3; ++i) {
            const int v = g.triangles[std::size_t(i)];
            const auto p = Position(g, v);
            // Half-way along one of the corner's three edges.
            const std::array<float, 3> d = {p[0] - corner[0], p[1] - corner[1], p[2] - corner[2]};
            for (int a = 0; a < 3; ++a)
                if (d[std::size_t(a)] != 0.0f) axes.insert(a);
            EXPECT_FLOAT_EQ(std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]), 0.5f);
            EXPECT_GT(Dot(n, d), 0.0f) << "the face normal points back at the inside corner";
            EXPECT_NEAR(Dot(Normal(g, v), d), 0.5f / std::sqrt(3.0f), 1e-5f);
        }
        EXPECT_EQ(axes.size(), 3u);
    }

    // A value exactly at iso is inside; just below is outside. At the lattice origin only the
    // three outgoing edges are crossed.
    BlobGrid g = OneCube();
    SetCube(g, 0);
    Value(g, 0, 0, 0) = 0.5f;
    Polygonise(g);
    EXPECT_EQ(g.vertexCount, 3);
    EXPECT_EQ(g.triangleCount, 1);
    Value(g, 0, 0, 0) = 0.4999f;
    Polygonise(g);
    EXPECT_EQ(g.vertexCount, 0);
    EXPECT_EQ(g.triangleCount, 0);
}

TEST(BlobPolygonise, EmptyFourCornerRowsGiveNothingOtherRowsClose)
{
    int emptyRows = 0, fourCornerRowsDrawn = 0;
    for (int index = 1; index < 255; ++index) {
        SCOPED_TRACE(index);
        BlobGrid g = OneCube();
        SetCube(g, index);
        Polygonise(g);
        EXPECT_GT(g.vertexCount, 0);  // edges of the cube are crossed in every row
        if (kEmptyFourCornerRows.count(index)) {
            ++emptyRows;
            EXPECT_EQ(g.triangleCount, 0);
            continue;
        }
        EXPECT_GE(g.triangleCount, 1);
        EXPECT_LE(g.triangleCount, 4);
        if (Corners(index) == 4) ++fourCornerRowsDrawn;
        // Every triangle faces away from each inside corner whose edge it cuts.
        for (int t = 0; t < g.triangleCount; ++t) {
            const std::array<float, 3> n = FaceNormal(g, t);
            for (int i = 0; i < 3; ++i) {
                const auto p = Position(g, g.triangles[std::size_t(3 * t + i)]);
                // The vertex lies half-way along a cube edge; its inside end is the rounded
                // position whose value is 1.
                for (int axis = 0; axis < 3; ++axis) {
                    if (p[std::size_t(axis)] != 0.5f) continue;
                    std::array<float, 3> lo = p, hi = p;
                    lo[std::size_t(axis)] = 0.0f;
                    hi[std::size_t(axis)] = 1.0f;
                    const bool loInside = Value(g, int(lo[0]), int(lo[1]), int(lo[2])) >= 0.5f;
                    const std::array<float, 3> out = loInside ? hi : lo, in = loInside ? lo : hi;
                    EXPECT_GT(Dot(n, {out[0] - in[0], out[1] - in[1], out[2] - in[2]}), 0.0f) << "triangle " << t;
                }
            }
        }
    }
    EXPECT_EQ(emptyRows, 32);
    EXPECT_EQ(fourCornerRowsDrawn, 70 - 32);
}

TEST(BlobPolygonise, TableRowCountsAndOpeningRows)
{
    std::map<int, int> rowsWithTriangles;
    for (int index = 0; index < 256; ++index) {
        int n = 0;
        while (n < 4 && kBlobTriangleTable[index][n][0] != kBlobTriangleTable[index][n][1]) ++n;
        ++rowsWithTriangles[n];
    }
    EXPECT_EQ(rowsWithTriangles, (std::map<int, int>{{0, 34}, {1, 16}, {2, 62}, {3, 112}, {4, 32}}));
    // Rows 7 and 19 as the pentagons are split in the show.
    const std::int8_t row7[3][3] = {{1, 10, 8}, {1, 8, 5}, {5, 8, 9}};
    const std::int8_t row19[3][3] = {{4, 6, 2}, {4, 2, 9}, {4, 9, 5}};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(kBlobTriangleTable[7][t][k], row7[t][k]);
            EXPECT_EQ(kBlobTriangleTable[19][t][k], row19[t][k]);
        }
}

TEST(BlobPolygonise, SphereIsClosedAndFacesOutward)
{
    // Off-centre spheres of several sizes, the field falling with distance: every triangle edge
    // is met by exactly one other triangle with the same facing, and the normals point outward.
    struct Case {
        float cx, cy, cz, radius;
    };
    const Case cases[] = {{0.13f, -0.21f, 0.07f, 0.55f}, {-0.3f, 0.11f, 0.2f, 0.31f}, {0.02f, 0.03f, -0.01f, 0.83f}};
    for (const Case& s : cases) {
        SCOPED_TRACE(s.radius);
        BlobGrid g;
        SetUpBlobGrid(g, 21, 23, 19, -1, 1, -1, 1, -1, 1, 0.3f);
        Fill(g, [&](float x, float y, float z) {
            const float d = std::sqrt((x - s.cx) * (x - s.cx) + (y - s.cy) * (y - s.cy) + (z - s.cz) * (z - s.cz));
            return 0.3f * s.radius / (d + 1e-4f);
        });
        Polygonise(g);
        ASSERT_GT(g.triangleCount, 100);
        EXPECT_TRUE(OpenEdges(g).empty()) << OpenEdges(g).size() << " open edges";
        for (int v = 0; v < g.vertexCount; ++v) {
            const auto p = Position(g, v);
            const std::array<float, 3> out = {p[0] - s.cx, p[1] - s.cy, p[2] - s.cz};
            EXPECT_GT(Dot(Normal(g, v), out), 0.9f * std::sqrt(Dot(out, out))) << "vertex " << v;
        }
    }
}

TEST(BlobPolygonise, MetaballsOpenOnlyAtAmbiguousFaces)
{
    // Three merging balls: where two inside corners face each other across a cube face, cubes on
    // the two sides may close the surface differently (or, for the empty rows, not at all). Every
    // open edge must lie in such a face; everywhere else the surface is closed.
    BlobGrid g;
    SetUpBlobGrid(g, 26, 26, 26, -1, 1, -1, 1, -1, 1, 0.3f);
    const float balls[3][3] = {{-0.25f, 0.05f, 0.1f}, {0.2f, -0.1f, -0.05f}, {0.05f, 0.3f, -0.2f}};
    Fill(g, [&](float x, float y, float z) {
        float f = 0;
        for (const auto& b : balls)
            f += 0.045f /
                 (std::sqrt((x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1]) + (z - b[2]) * (z - b[2])) + 0.001f);
        return f;
    });
    Polygonise(g);
    ASSERT_GT(g.triangleCount, 500);
    // Which lattice edge each vertex lies on, (lower point x, y, z, axis), from the crossed edges.
    const int N = g.nx * g.ny * g.nz;
    std::vector<std::array<int, 4>> edgeOf(std::size_t(g.vertexCount));
    for (int z = 0; z < g.nz; ++z)
        for (int y = 0; y < g.ny; ++y)
            for (int x = 0; x < g.nx; ++x)
                for (int axis = 0; axis < 3; ++axis) {
                    const float a = Value(g, x, y, z);
                    const float b = Value(g, x + (axis == 0), y + (axis == 1), z + (axis == 2));
                    if ((a >= g.iso) == (b >= g.iso)) continue;
                    const int v = g.edgeVertex[std::size_t(axis * N + x + g.nx * y + g.nx * g.ny * z)];
                    edgeOf[std::size_t(v)] = {x, y, z, axis};
                }
    auto latticeEdge = [&](int v) { return edgeOf[std::size_t(v)]; };
    auto inside = [&](const std::array<int, 3>& p) { return Value(g, p[0], p[1], p[2]) >= g.iso; };
    // True when the two lattice edges are sides of one cube face whose corners alternate
    // in-out-in-out.
    auto onAmbiguousFace = [&](const std::array<int, 4>& a, const std::array<int, 4>& b) {
        const int u = a[3];
        for (int w = 0; w < 3; ++w) {
            if (w == u) continue;
            for (int side = -1; side <= 0; ++side) {
                std::array<int, 3> lo = {a[0], a[1], a[2]};
                lo[std::size_t(w)] += side;
                std::array<int, 3> du{}, dw{};
                du[std::size_t(u)] = 1;
                dw[std::size_t(w)] = 1;
                auto plus = [](std::array<int, 3> p, const std::array<int, 3>& d) {
                    for (int k = 0; k < 3; ++k) p[std::size_t(k)] += d[std::size_t(k)];
                    return p;
                };
                // The face's four sides as (lower point, axis).
                const std::array<int, 3> sideLo[4] = {lo, plus(lo, dw), lo, plus(lo, du)};
                const int sideAxis[4] = {u, u, w, w};
                bool hasB = false;
                for (int k = 0; k < 4; ++k)
                    if (sideLo[k] == std::array<int, 3>{b[0], b[1], b[2]} && sideAxis[k] == b[3]) hasB = true;
                if (!hasB) continue;
                const bool i00 = inside(lo), i10 = inside(plus(lo, du)), i11 = inside(plus(plus(lo, du), dw)),
                           i01 = inside(plus(lo, dw));
                if (i00 == i11 && i10 == i01 && i00 != i10) return true;
            }
        }
        return false;
    };
    const auto open = OpenEdges(g);
    for (const auto& [va, vb] : open)
        EXPECT_TRUE(onAmbiguousFace(latticeEdge(va), latticeEdge(vb))) << "open edge " << va << "-" << vb;
}

TEST(BlobField, PrecomputedFramesEndOnTheOverflowEntry)
{
    std::vector<double> samples;
    SeedRandom(77);
    FillFieldSamples(samples);
    ASSERT_EQ(samples.size(), std::size_t(kFieldSampleCount));
    // One unused draw per frame: 1501 frames, the last only partly stored.
    const int after = NextRandom();
    SeedRandom(77);
    for (int i = 0; i < 1501; ++i) NextRandom();
    EXPECT_EQ(NextRandom(), after);

    // Frame k, point (row r, column c) at time 0.002 k; the 1501st frame's last point (time 3.0,
    // p = (1, 1)) is what the last entry keeps.
    auto sample = [](double tau, int r, int c) {
        const double px = (c - 12) / 12.0, py = (r - 12) / 12.0;
        auto d = [&](double ax, double ay) { return std::hypot(px - ax, py - ay) + 0.001; };
        const double d6 = d(0, 0);
        return 0.01575 / d(0.17 * std::sin(6 * tau), 0.47 * std::cos(6 * tau)) +
               0.01075 / d(0.35 * std::sin(5 * tau + 2), 0.5 * std::cos(5 * tau)) +
               0.01275 / d(1.1 * 0.46 * std::sin(3.9 * tau + 1.3), 1.1 * 0.6 * std::cos(3.6 * tau)) +
               0.01075 / d(1.1 * 0.51 * std::sin(3.5 * tau + 1.3), 1.1 * 0.4 * std::cos(2.3 * tau)) +
               0.01075 / d(1.1 * 0.41 * std::sin(2.2 * tau + 1.3), 1.1 * 0.3 * std::cos(5.3 * tau)) -
               0.00575 / (d6 * d6);
    };
    EXPECT_NEAR(samples[0], sample(0.0, 0, 0), 1e-12);
    EXPECT_NEAR(samples[625 * 700 + 25 * 3 + 17], sample(700 * 0.002, 3, 17), 1e-9);
    EXPECT_NEAR(samples[937499], sample(1499 * 0.002, 24, 24), 1e-9);  // frame 1500, last point
    EXPECT_NEAR(samples[937500], sample(1500 * 0.002, 24, 24), 1e-9);
    EXPECT_LT(samples[625 * 9 + 25 * 12 + 12], -5000.0);  // the repelling centre
}

class TubeField : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        samples = new std::vector<double>;
        FillFieldSamples(*samples);
    }
    static void TearDownTestSuite() { delete samples; }
    static std::vector<double>* samples;
};
std::vector<double>* TubeField::samples = nullptr;

TEST_F(TubeField, FarSlicesGrowInFirst)
{
    // Slice s starts growing at t = 34 + 0.03 (70 - s): slice 50 at 34.6, slice 0 at 36.1.
    struct Case {
        double t;
        int firstGrown;
    };
    const Case cases[] = {{34.55, 51}, {34.7, 47}, {35.51, 20}, {36.2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        BlobGrid g;
        SetUpTubeGrid(g);
        BlobPoints points;
        FillBlobField(g, *samples, c.t, points);
        for (int s = 0; s <= 50; ++s) {
            float largest = 0;
            for (int y = 0; y <= 24; ++y)
                for (int x = 0; x <= 24; ++x) largest = std::max(largest, std::abs(Value(g, x, y, s)));
            if (s < c.firstGrown)
                EXPECT_EQ(largest, 0.0f) << "slice " << s;
            else
                EXPECT_GT(largest, 0.0f) << "slice " << s;
        }
    }
}

TEST_F(TubeField, TubeIsASurfaceInsideTheLattice)
{
    BlobGrid g;
    SetUpTubeGrid(g);
    BlobPoints points;
    for (double t : {38.0, 45.0, 55.0, 66.0}) {
        SCOPED_TRACE(t);
        UpdateBlobSurface(g, *samples, t, points);
        EXPECT_GT(g.triangleCount, 1000);
        EXPECT_LE(g.triangleCount, 4 * 24 * 24 * 50);
        EXPECT_NEAR(std::hypot(points.blobPoint1.x, points.blobPoint1.y), 0.47, 1e-5);
        EXPECT_EQ(points.blobPoint1.z, 0.0f);
        // Vertices lie within the lattice, normals are unit or (for a vertex no kept triangle
        // uses) zero.
        for (int v = 0; v < g.vertexCount; ++v) {
            const auto p = Position(g, v);
            ASSERT_LE(std::abs(p[0]), 24.0f);
            ASSERT_LE(std::abs(p[2]), 50.0f);
            const float length = std::sqrt(Dot(Normal(g, v), Normal(g, v)));
            ASSERT_TRUE(length == 0.0f || std::abs(length - 1.0f) < 1e-4f);
        }
    }
}

TEST_F(TubeField, FrozenFrom67_5AndGoneFrom68)
{
    BlobGrid g;
    SetUpTubeGrid(g);
    BlobPoints points;
    UpdateBlobSurface(g, *samples, 33.0, points);  // not yet started
    EXPECT_EQ(g.triangleCount, 0);
    for (float v : g.values) ASSERT_EQ(v, 0.0f);

    UpdateBlobSurface(g, *samples, 67.45, points);
    const std::vector<float> last = g.values;
    const int triangles = g.triangleCount;
    ASSERT_GT(triangles, 0);
    for (double t : {67.5, 67.7, 67.99}) {
        SCOPED_TRACE(t);
        UpdateBlobSurface(g, *samples, t, points);
        EXPECT_EQ(g.values, last);
        EXPECT_EQ(g.triangleCount, triangles);
    }
    UpdateBlobSurface(g, *samples, 68.0, points);
    EXPECT_EQ(g.triangleCount, 0);
    EXPECT_EQ(g.vertexCount, 0);
    EXPECT_EQ(g.values, last);
}

}  // namespace
