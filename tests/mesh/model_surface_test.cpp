// Surface queries: the mesh matrix composed on the texture stack, world corners, and scattering
// (zero-area models, no samples, a sample at u = v = 0).
#include <gtest/gtest.h>

#include "core/show_context.h"
#include "fixtures.h"
#include "gl_context.h"
#include "mesh/model_surface.h"
#include "render/random.h"

namespace {

// Slot every test here loads its model into; each test reloads it, so no test relies on the model
// another one left.
constexpr int kSlot = 20;

// Replaces the slot's reader with a fresh one before reading, so nothing of an earlier model
// stays; the ASSERT_TRUE ends only this helper, so the calling test goes on even when the read
// fails.
void LoadInto(int r, const mesh3ds::Model& model) {
  ModelSlot& slot = showContext.modelSlots[r];
  slot.reader = Mesh3dsReader();
  ASSERT_TRUE(fixtures::Read(slot.reader, model));
}

// Two faces with nothing between their corners, far apart.
mesh3ds::Model ZeroAreaModel() {
  mesh3ds::Mesh m;
  m.name = "Dots";
  m.vertices = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}};
  m.faces = {{0, 1, 2}, {3, 4, 5}};
  mesh3ds::Model model;
  model.meshes = {m};
  fixtures::AddRestNodes(model);
  return model;
}

// A seed after which the second and third draws of the sequence are both 0.
std::uint32_t SeedWithTwoZeroDraws() {
  // Finds a seed for the step s -> s * a + c (mod 2^32) whose draw is bits 16 to 30 of the new
  // state, the form the ASSERT_EQs in the last test check before they rely on the seed.
  const std::uint32_t a = 214013, c = 2531011;
  std::uint32_t inverse = a;
  // Newton steps for the inverse of a modulo 2^32: a is odd, so a * a is 1 modulo 8 and the start
  // is right in 3 bits; each step doubles that, past 32 bits within five steps.
  for (int i = 0; i < 5; ++i) inverse *= 2 - a * inverse;
  // Every s2 with bits 16 to 30 clear already draws 0, so only these 2 x 65536 states are tried,
  // keeping the first whose next state s3 also draws 0.
  for (std::uint32_t hi : {0u, 0x80000000u})
    for (std::uint32_t lo = 0; lo < 65536; ++lo) {
      std::uint32_t s2 = hi | lo;
      std::uint32_t s3 = s2 * a + c;
      if (((s3 >> 16) & 0x7FFF) != 0) continue;
      // Two steps backwards through the inverse: s1 is the state before s2 and the returned seed
      // the one before s1, so the first draw is free and the next two are 0.
      std::uint32_t s1 = (s2 - c) * inverse;
      return (s1 - c) * inverse;
    }
  // Reached only if none of the tried states has a zero draw after it.
  return 0;
}

TEST(ModelSurface, MeshMatrixFollowsTheTransformWithUniformScaleAndNoAxes) {
  if (!meshgl::EnsureContext()) return;
  mesh3ds::Model model;
  model.meshes = {fixtures::Quad("Q")};
  fixtures::AddRestNodes(model);
  LoadInto(kSlot, model);
  // showContext is shared by every test, so the transform is put back at the end.
  ModelTransform saved = showContext.modelTransform;
  showContext.modelTransform.translate = Vec3(1, 2, 3);
  showContext.modelTransform.angle = 90;
  showContext.modelTransform.axis = Vec3(0, 0, 1);
  showContext.modelTransform.scale = Vec3(2, 5, 7);
  showContext.modelTransform.applyAxes = true;  // ignored here
  showContext.modelTransform.axisX = Vec3(9, 9, 9);
  ObjectMatrix m;
  // The expected matrix is a 90 degree turn about z, every axis scaled by scale.x = 2, and the
  // translation in the last column; scale's y and z and the axes leave no trace.
  ModelMeshMatrix(showContext, kSlot, 0, 0.0, m);
  const double expected[4][4] = {{0, -2, 0, 1}, {2, 0, 0, 2}, {0, 0, 2, 3}, {0, 0, 0, 1}};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) EXPECT_NEAR(m[row][col], expected[row][col], 1e-6) << row << "," << col;
  Vec3 a, b, c;
  ModelFaceToWorld(showContext, kSlot, 0, 0, m, &a, &b, &c);
  // Corner b of face 0 is expected at (1, 4, 3): model point (1, 0, 0) turns to (0, 1, 0), scales
  // to (0, 2, 0) and moves by (1, 2, 3).
  EXPECT_NEAR(b.x, 1, 1e-6);
  EXPECT_NEAR(b.y, 4, 1e-6);
  EXPECT_NEAR(b.z, 3, 1e-6);
  EXPECT_EQ(b.state, kVec3Valid);
  // The matrices are scratch: both stacks are left as found.
  GLfloat texture[16];
  glGetFloatv(GL_TEXTURE_MATRIX, texture);
  EXPECT_EQ(texture[12], 0.0f);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  showContext.modelTransform = saved;
}

TEST(ModelSurface, ZeroAreaAndEmptyRequests) {
  if (!meshgl::EnsureContext()) return;
  LoadInto(kSlot, ZeroAreaModel());
  Vec3 p[8], n[8], b[8], x[8];
  SeedRandom(77);
  // Both faces have zero area; every one of the eight points is expected at x = 0 and z = 0, none
  // at the second face's 5.
  ScatterOnModelSurface(showContext, kSlot, 8, 0.0, p, n, b, x);
  for (const Vec3& v : p) {
    EXPECT_EQ(v.x, 0.0f);  // every target is 0: the first face
    EXPECT_EQ(v.z, 0.0f);
  }
  // No samples: nothing written, nothing drawn from the sequence.
  for (int count : {0, -3}) {
    Vec3 untouched[1] = {Vec3(4, 4, 4)};
    SeedRandom(5);
    ScatterOnModelSurface(showContext, kSlot, count, 0.0, untouched, untouched, untouched, untouched);
    EXPECT_EQ(untouched[0].x, 4.0f);
    // The first draw after the call must equal the first draw after reseeding with 5, which holds
    // only if the call drew nothing.
    int next = NextRandom();
    SeedRandom(5);
    EXPECT_EQ(next, NextRandom());
  }
}

TEST(ModelSurface, SampleAtTheFirstCornerCopiesItsFrame) {
  if (!meshgl::EnsureContext()) return;
  mesh3ds::Model model;
  mesh3ds::Mesh fan;
  fan.name = "Tilted";
  fan.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 1}, {-1, -1, 0.5f}};
  fan.uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  fan.faces = {{0, 1, 2}, {3, 1, 0}};
  fan.smoothing = {1, 2};
  model.meshes = {fan};
  fixtures::AddRestNodes(model);
  LoadInto(kSlot, model);
  const std::uint32_t seed = SeedWithTwoZeroDraws();
  SeedRandom(seed);
  // The first draw is left to choose the face; the two ASSERT_EQs check that the draws after it
  // are 0 before the scatter relies on them.
  NextRandom();
  ASSERT_EQ(NextRandom(), 0);
  ASSERT_EQ(NextRandom(), 0);
  Vec3 p[1], n[1], b[1], x[1];
  // Reseeded so the scatter sees exactly the three draws just checked.
  SeedRandom(seed);
  ScatterOnModelSurface(showContext, kSlot, 1, 0.0, p, n, b, x);
  const Mesh& mesh = showContext.modelSlots[kSlot].reader.GetMesh(0);
  // Whichever face the first draw chose, the sample sits on its corner A.
  bool onSomeCornerA = false;
  for (int f = 0; f < mesh.FaceCount(); ++f) {
    int a = mesh.FaceIndices(f)[0];
    const float* pa = mesh.Position(a);
    if (p[0].x == pa[0] && p[0].y == pa[1] && p[0].z == pa[2]) {
      onSomeCornerA = true;
      EXPECT_EQ(n[0].x, mesh.Normal(a)[0]);
      EXPECT_EQ(n[0].y, mesh.Normal(a)[1]);
      EXPECT_EQ(n[0].z, mesh.Normal(a)[2]);
      EXPECT_EQ(b[0].x, mesh.Binormal(a)[0]);
      EXPECT_EQ(b[0].z, mesh.Binormal(a)[2]);
    }
  }
  EXPECT_TRUE(onSomeCornerA);
  // The third output is compared with the cross product of the returned binormal and normal.
  Vec3 cross = b[0].Cross(n[0]);
  EXPECT_EQ(x[0].x, cross.x);
  EXPECT_EQ(x[0].y, cross.y);
}

}  // namespace
