// The mesh model after loading: smoothing-group splitting, normals, tangent space, the local frame
// with its keyframer pose, and the animation frames with their sampling.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"

namespace {

using fixtures::Read;

void ExpectNear3(const float* a, Float3 b, float tol = 1e-5f) {
  EXPECT_NEAR(a[0], b[0], tol);
  EXPECT_NEAR(a[1], b[1], tol);
  EXPECT_NEAR(a[2], b[2], tol);
}

// Three triangles meeting only at vertex 0, tilted so their normals differ.
mesh3ds::Mesh Fan(std::array<std::uint32_t, 3> groups) {
  mesh3ds::Mesh m;
  m.name = "Fan";
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.5f}, {-1, 0, 0}, {-1, -1, 0.5f}, {0, 1, 1}, {-1, 1, 0}};
  m.uvs = {{0, 0}, {1, 0}, {1, 1}, {1, 0}, {1, 1}, {1, 0}, {1, 1}};
  m.faces = {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}};
  m.smoothing = {groups[0], groups[1], groups[2]};
  return m;
}

Mesh LoadOne(const mesh3ds::Mesh& mesh) {
  mesh3ds::Model model;
  model.meshes = {mesh};
  fixtures::AddRestNodes(model);
  Mesh3dsReader r;
  EXPECT_TRUE(Read(r, model));
  EXPECT_EQ(r.MeshCount(), 1);
  return r.MeshCount() ? r.GetMesh(0) : Mesh{};
}

Float3 FaceNormalOf(const Mesh& m, int face) { return m.faces[face].faceNormal; }

TEST(MeshNormals, SmoothingGroupsSplitByExactWord) {
  struct Case {
    std::array<std::uint32_t, 3> groups;
    int vertices;
  } cases[] = {{{1, 1, 1}, 7}, {{1, 2, 1}, 8}, {{1, 2, 4}, 9}, {{3, 1, 3}, 8}, {{3, 1, 1}, 8}};
  for (const Case& c : cases) {
    Mesh m = LoadOne(Fan(c.groups));
    SCOPED_TRACE(testing::Message() << c.groups[0] << "/" << c.groups[1] << "/" << c.groups[2]);
    EXPECT_EQ(m.VertexCount(), c.vertices);
    EXPECT_EQ(m.positions.size(), m.normals.size());
    EXPECT_EQ(m.texCoords2.size(), m.normals.size());
    // Each face's corner at the shared point carries the normal of its own group only.
    for (int f = 0; f < 3; ++f) {
      Float3 sum{0, 0, 0};
      for (int g = 0; g < 3; ++g)
        if (c.groups[g] == c.groups[f])
          for (int q = 0; q < 3; ++q) sum[q] += FaceNormalOf(m, g)[q];
      float l = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
      int corner = m.FaceIndices(f)[0];
      ExpectNear3(m.Normal(corner), {sum[0] / l, sum[1] / l, sum[2] / l});
      ExpectNear3(m.Position(corner), {0, 0, 0});
    }
  }
  // Faces of the first group keep the original vertex; the copy is appended at the end.
  Mesh m = LoadOne(Fan({1, 2, 1}));
  EXPECT_EQ(m.FaceIndices(0)[0], 0);
  EXPECT_EQ(m.FaceIndices(1)[0], 7);
  EXPECT_EQ(m.FaceIndices(2)[0], 0);
}

TEST(MeshNormals, DegenerateFaceAddsNothing) {
  mesh3ds::Mesh mesh = fixtures::Quad("Q");
  mesh.vertices.push_back({5, 5, 5});
  mesh.uvs.push_back({0, 0});
  mesh.faces.push_back({4, 4, 4});
  mesh.faces.push_back({0, 4, 4});
  mesh.smoothing = {1, 1, 1, 1};
  Mesh m = LoadOne(mesh);
  EXPECT_EQ(m.faces[2].faceNormal, (Float3{0, 0, 0}));
  ExpectNear3(m.Normal(0), {0, 0, 1});
  ExpectNear3(m.Normal(4), {0, 0, 0});
}

TEST(MeshNormals, SplittingStopsAtTheLastSixteenBitIndex) {
  Mesh m;
  m.ResizeVertices(65535);
  for (std::uint32_t g : {1u, 2u, 4u}) {
    MeshFace f;
    f.a = 0;
    f.b = 1;
    f.c = 65534;
    f.smoothingGroup = g;
    m.faces.push_back(f);
  }
  m.ComputeNormals(true);
  EXPECT_EQ(m.VertexCount(), 65535);
  for (const IndexTriple& t : m.indexTriples)
    for (std::uint16_t i : t) EXPECT_LT(i, 65535);
}

TEST(MeshTangents, FollowTheMappingAndStayFiniteWhenItIsDegenerate) {
  Mesh quad = LoadOne(fixtures::Quad("Q"));
  for (int v = 0; v < 4; ++v) {
    ExpectNear3(quad.Tangent(v), {1, 0, 0});
    ExpectNear3(quad.Binormal(v), {0, -1, 0});  // tangent x normal
  }
  ExpectNear3(quad.faces[0].faceBinormal.data(), {0, 1, 0});

  mesh3ds::Mesh flat = fixtures::Quad("Flat");
  flat.uvs = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};  // no area in texture space
  Mesh m = LoadOne(flat);
  for (int v = 0; v < m.VertexCount(); ++v)
    for (int q = 0; q < 3; ++q) {
      EXPECT_TRUE(std::isfinite(m.Tangent(v)[q]));
      EXPECT_TRUE(std::isfinite(m.Binormal(v)[q]));
    }
  EXPECT_EQ(m.faces[0].faceTangent, (Float3{0, 0, 0}));
  ExpectNear3(m.Normal(0), {0, 0, 1});

  // A degenerate face beside a good one: the good one alone sets the shared vertices' tangents.
  mesh3ds::Mesh half = fixtures::Quad("Half");
  half.uvs[3] = half.uvs[2];
  half.faces[1] = {0, 2, 3};
  half.uvs[0] = {0, 0};
  half.uvs[2] = {1, 1};
  half.uvs[3] = {0.5f, 0.5f};  // (0,0) (1,1) (0.5,0.5): collinear
  Mesh h = LoadOne(half);
  EXPECT_EQ(h.faces[1].faceTangent, (Float3{0, 0, 0}));
  ExpectNear3(h.Tangent(0), {1, 0, 0});
}

// Rotation of p by angle (radians) about axis, right-handed like glRotate.
Float3 Rotate(Float3 p, Float3 axis, float angle) {
  double l = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  if (l == 0) return p;
  double x = axis[0] / l, y = axis[1] / l, z = axis[2] / l, c = std::cos(angle), s = std::sin(angle);
  double d = x * p[0] + y * p[1] + z * p[2];
  Float3 cr{float(y * p[2] - z * p[1]), float(z * p[0] - x * p[2]), float(x * p[1] - y * p[0])};
  return {float(p[0] * c + cr[0] * s + x * d * (1 - c)), float(p[1] * c + cr[1] * s + y * d * (1 - c)),
          float(p[2] * c + cr[2] * s + z * d * (1 - c))};
}

// A mesh with rotated, scaled local axes and a pivot, posed at frame 0 so that the drawn mesh
// (translate, base rotation, pivot, local vertices) lands on the file's world vertices.
TEST(MeshLocalFrame, FrameZeroPoseGivesBackTheWorldVertices) {
  const Float3 n{0, 0, 1};
  const float theta = 1.5707963f;  // the axes are X rotated by 90 degrees about z
  const Float3 scale{2, 1, 0.5f};
  mesh3ds::Axes axes;
  axes.x = {0, 2, 0};     // R (1,0,0) * 2
  axes.y = {-1, 0, 0};    // R (0,1,0)
  axes.z = {0, 0, 0.5f};  // R (0,0,1) * 0.5
  axes.origin = {3, 4, 5};
  const Float3 p{0.5f, -1, 2};  // pivot
  // O + A p
  const Float3 position{3 + 0 * 0.5f - 1 * -1 + 0, 4 + 2 * 0.5f, 5 + 0.5f * 2};
  mesh3ds::Mesh mesh = fixtures::Quad("Posed");
  mesh.vertices = {{3, 4, 5}, {4, 4.5f, 5}, {3, 6, 7}, {2, 5, 5.5f}};
  mesh.axes = axes;
  mesh3ds::Model model;
  model.meshes = {mesh};
  mesh3ds::Node node;
  node.name = "Posed";
  node.pivot = p;
  node.lastFrame = 50;
  node.position = {{0, position}, {25, {position[0] + 10, position[1], position[2]}}};
  node.rotation = {{0, theta, {-n[0], -n[1], -n[2]}}};
  model.nodes = {node};
  Mesh3dsReader r;
  ASSERT_TRUE(Read(r, model));
  const Mesh& m = r.GetMesh(0);
  Float4 base = r.NodeBaseRotation(0);
  EXPECT_EQ(base, (Float4{0, 0, 1, theta}));
  Float3 pivot = r.NodePivot(0);
  ExpectNear3(pivot.data(), {-scale[0] * p[0], -scale[1] * p[1], -scale[2] * p[2]});
  Float3 p0 = r.SamplePosition(0, 0.0);
  Float4 rot0 = r.SampleRotation(0, 0.0);
  EXPECT_EQ(rot0, (Float4{0, 0, 0, 0}));
  for (int v = 0; v < 4; ++v) {
    const float* local = m.Position(v);
    Float3 q{local[0] + pivot[0], local[1] + pivot[1], local[2] + pivot[2]};
    q = Rotate(q, {base[0], base[1], base[2]}, base[3]);
    ExpectNear3(q.data(), {mesh.vertices[v][0] - p0[0], mesh.vertices[v][1] - p0[1],
                           mesh.vertices[v][2] - p0[2]}, 1e-4f);
  }
  EXPECT_EQ(r.frameCount, 50u);
  // Halfway between the two position keys.
  EXPECT_NEAR(r.SamplePosition(0, 12.5 / 50)[0], position[0] + 5, 1e-4);
}

TEST(MeshAnimation, FrameCountRules) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> lastFrames;  // one node (and mesh) each
    bool positionTracks;
    std::uint32_t frameCount;
  } cases[] = {
      {"no position track anywhere", {7, 9}, false, 0},
      {"every last frame 0", {0, 0}, true, 1},
      {"the largest wins", {30, 100}, true, 100},
      {"top bit set", {0x80000005u}, true, 1},
  };
  for (const Case& c : cases) {
    mesh3ds::Model model;
    for (std::size_t i = 0; i < c.lastFrames.size(); ++i) {
      model.meshes.push_back(fixtures::Quad("M" + std::to_string(i)));
      mesh3ds::Node n;
      n.name = model.meshes.back().name;
      n.lastFrame = c.lastFrames[i];
      n.writePosition = c.positionTracks;
      n.position = {{0, {1, 2, 3}}};
      model.nodes.push_back(n);
    }
    Mesh3dsReader r;
    ASSERT_TRUE(Read(r, model)) << c.what;
    EXPECT_EQ(r.frameCount, c.frameCount) << c.what;
    for (std::size_t i = 0; i < c.lastFrames.size(); ++i) {
      std::size_t held = c.frameCount == 0 ? 1 : c.frameCount;
      EXPECT_EQ(r.nodes[i].positionFrames.size(), held) << c.what;
      EXPECT_EQ(r.nodes[i].rotationFrames.size(), held) << c.what;
      EXPECT_TRUE(r.nodes[i].positionKeys.empty());
    }
    Float3 expected = c.positionTracks ? Float3{1, 2, 3} : Float3{0, 0, 0};
    EXPECT_EQ(r.SamplePosition(0, 0.0), expected) << c.what;
    EXPECT_EQ(r.SamplePosition(0, 0.7), expected) << c.what;
  }
}

TEST(MeshAnimation, TracksAndSampling) {
  AnimNode node;
  node.positionKeys = {{0, 0, 0, 0}, {100, 0, 0, 50}};
  node.rotationKeys = {{1, 0, 0, 0.5f, 0}, {0, 1, 0, 0.2f, 40}, {0, 0, 1, 0.1f, 80}};
  BuildFrameTracks(node, 100);
  ASSERT_EQ(node.positionFrames.size(), 100u);
  EXPECT_EQ(SampleFrames(node.positionFrames, 0.0), (Float3{0, 0, 0}));
  EXPECT_EQ(SampleFrames(node.positionFrames, 0.5), (Float3{100, 0, 0}));  // frame 50 exactly
  EXPECT_EQ(SampleFrames(node.positionFrames, 0.25)[0], 50);
  EXPECT_EQ(SampleFrames(node.positionFrames, 1.0), (Float3{0, 0, 0}));    // wraps to frame 0
  EXPECT_EQ(node.positionFrames[99], (Float3{100, 0, 0}));
  // Frame 99 blends toward frame 0.
  EXPECT_NEAR(SampleFrames(node.positionFrames, 0.995)[0], 50, 1e-3);
  EXPECT_EQ(SampleFrames(node.positionFrames, -0.25)[0], 100);  // negative times wrap too

  EXPECT_EQ(node.baseRotation, (Float4{1, 0, 0, 0.5f}));
  EXPECT_EQ(node.rotationFrames[0], (Float4{0, 0, 0, 0}));
  EXPECT_NEAR(node.rotationFrames[20][3], 0.1f, 1e-6);  // halfway to key 1
  EXPECT_NEAR(node.rotationFrames[20][1], 0.5f, 1e-6);
  EXPECT_NEAR(node.rotationFrames[40][3], 0.2f, 1e-6);
  EXPECT_NEAR(node.rotationFrames[60][3], 0.25f, 1e-6);  // angles accumulate
  EXPECT_NEAR(node.rotationFrames[80][3], 0.3f, 1e-6);
  EXPECT_NEAR(node.rotationFrames[90][3], 0.35f, 1e-6);  // the last key blends toward itself again
  EXPECT_TRUE(node.rotationKeys.empty());

  AnimNode single;
  single.rotationKeys = {{0, 0, 1, 0.7f, 0}};
  BuildFrameTracks(single, 10);
  EXPECT_EQ(single.baseRotation, (Float4{0, 0, 1, 0.7f}));
  for (const Float4& f : single.rotationFrames) EXPECT_EQ(f, (Float4{0, 0, 0, 0}));

  AnimNode none;
  none.positionKeys = {{4, 5, 6, 0}};
  BuildFrameTracks(none, 0);
  ASSERT_EQ(none.positionFrames.size(), 1u);
  EXPECT_EQ(SampleFrames(none.positionFrames, 0.5), (Float3{4, 5, 6}));
}

TEST(MeshAnimation, NodesPairWithMeshesByPosition) {
  mesh3ds::Model model;
  model.meshes = {fixtures::Quad("A"), fixtures::Quad("B")};
  mesh3ds::Node first, second, stray;
  first.name = "A";
  first.lastFrame = 10;
  first.position = {{0, {1, 0, 0}}};
  second.name = "A";  // the same name again: still read, and it animates mesh 1
  second.position = {{0, {2, 0, 0}}};
  second.tracksFirst = true;
  stray.name = "NOBODY";
  stray.position = {{0, {9, 9, 9}}};
  model.nodes = {first, second, stray};
  Mesh3dsReader r;
  ASSERT_TRUE(Read(r, model));
  ASSERT_EQ(r.nodes.size(), 3u);
  EXPECT_EQ(r.SamplePosition(0, 0)[0], 1);
  EXPECT_EQ(r.SamplePosition(1, 0)[0], 2);
  EXPECT_TRUE(r.nodes[2].positionFrames.empty());  // a node without a mesh keeps no frames

  // Keys whose flags carry the high bits have four bytes per bit to skip.
  mesh3ds::Model flagged;
  flagged.meshes = {fixtures::Quad("A")};
  mesh3ds::Node n;
  n.name = "A";
  n.lastFrame = 4;
  n.position = {{0, {1, 1, 1}, 0x8800, {123, 456}}, {2, {3, 3, 3}, 0x0001, {}}};
  flagged.nodes = {n};
  Mesh3dsReader rf;
  ASSERT_TRUE(Read(rf, flagged));
  EXPECT_EQ(rf.SamplePosition(0, 0.25), (Float3{2, 2, 2}));
}

}  // namespace
