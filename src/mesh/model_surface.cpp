// Surface queries: matrices on the texture stack like the renderer's, the area table, sampling.
#include "mesh/model_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/model_renderer.h"
#include "mesh/model_slots.h"
#include "render/random.h"

namespace {

Vec3 FromArray(const float* v) { return Vec3(v[0], v[1], v[2]); }

// a + u (b - a) + v (c - a) with the Vec3 operations.
Vec3 Blend(const Vec3& a, const Vec3& b, const Vec3& c, float u, float v) {
  // Expands to a + u b - u a + v c - v a, so u = v = 0 gives a, u = 1 gives b and v = 1 gives c.
  return a.Add(b.Subtract(a).Scale(u)).Add(c.Subtract(a).Scale(v));
}

// One row of a running sum over faces in the order they are visited, so upTo never decreases from
// one entry to the next.
struct AreaEntry {
  double upTo;  // S_(k+1)
  int mesh;
  int face;
};

}  // namespace

// The matrix is built on the texture stack so the modelview matrix stays as the caller left it.
// The opening push is undone by the pop after switching to GL_MODELVIEW, so the caller is expected
// to be in modelview mode. The texture matrix is left at identity afterwards.
void ModelMeshMatrix(ModelContext& context, int r, int j, double t, ObjectMatrix out) {
  const MeshSource& model = context.modelSlots[r].reader;
  const ModelTransform& mt = context.modelTransform;
  glPushMatrix();
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glTranslatef(mt.translate.x, mt.translate.y, mt.translate.z);
  glRotatef(static_cast<float>(mt.angle), mt.axis.x, mt.axis.y, mt.axis.z);
  MultiplyNodeAnimation(model, j, t);
  glScalef(mt.scale.x, mt.scale.x, mt.scale.x);
  GLfloat m[16];
  glPushMatrix();
  glGetFloatv(GL_TEXTURE_MATRIX, m);
  glPopMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  // GL returns m column-major, so element (row, col) sits at 4 * col + row; this transposes it
  // into the row-major out.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) out[row][col] = m[4 * col + row];
}

// Only the top three rows are applied and there is no divide by w, so the bottom row of matrix is
// never read.
void ModelVertexToWorld(ModelContext& context, int r, int j, int vertex, const ObjectMatrix matrix, Vec3* out) {
  const float* p = context.modelSlots[r].reader.GetMesh(j).Position(vertex);
  double w[3];
  for (int row = 0; row < 3; ++row)
    w[row] = matrix[row][0] * p[0] + matrix[row][1] * p[1] + matrix[row][2] * p[2] + matrix[row][3];
  *out = Vec3(static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2]));
}

void ModelFaceToWorld(ModelContext& context, int r, int j, int face, const ObjectMatrix matrix, Vec3* a, Vec3* b,
                      Vec3* c) {
  // Face indices are 16-bit, so a face can address only a mesh's first 65536 vertices.
  const std::uint16_t* idx = context.modelSlots[r].reader.GetMesh(j).FaceIndices(face);
  ModelVertexToWorld(context, r, j, idx[0], matrix, a);
  ModelVertexToWorld(context, r, j, idx[1], matrix, b);
  ModelVertexToWorld(context, r, j, idx[2], matrix, c);
}

void ScatterOnModelSurface(ModelContext& context, int r, int count, double t, Vec3* positions, Vec3* normals,
                           Vec3* binormals, Vec3* crosses) {
  const MeshSource& model = context.modelSlots[r].reader;
  // The matrix of a mesh does not change between faces, so it is computed once per mesh.
  std::vector<std::array<std::array<double, 4>, 4>> matrices(model.MeshCount());
  std::vector<AreaEntry> table;
  double total = 0;
  for (int i = 0; i < model.MeshCount(); ++i) {
    ObjectMatrix m;
    ModelMeshMatrix(context, r, i, t, m);
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) matrices[i][row][col] = m[row][col];
    for (int f = 0; f < model.GetMesh(i).FaceCount(); ++f) {
      Vec3 a, b, c;
      ModelFaceToWorld(context, r, i, f, m, &a, &b, &c);
      Vec3 n = a.Subtract(b).Cross(c.Subtract(b));
      // The cross product's length is twice the face's area. Doubling every face alike leaves the
      // proportions of the sampling unchanged.
      total += std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
      // Worked example: faces with doubled areas 2 and 6 give entries with upTo 2 and 8. A q of 5
      // then selects the second face.
      table.push_back({total, i, f});
    }
  }
  // The table and the matrices are built even when count is below one, but no random draw is made
  // in that case.
  if (count < 1) return;
  for (int k = 0; k < count; ++k) {
    // With no faces, every sample becomes zero vectors and consumes no random draws.
    if (table.empty()) {
      positions[k] = normals[k] = binormals[k] = crosses[k] = Vec3(0, 0, 0);
      continue;
    }
    double q = NextRandom() * total * 0.00003051850947599719;
    // First entry with S_k' <= q <= S_(k'+1); the last one when rounding leaves q above the top.
    auto it = std::lower_bound(table.begin(), table.end(), q,
                               [](const AreaEntry& e, double value) { return e.upTo < value; });
    if (it == table.end()) --it;
    ObjectMatrix m;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) m[row][col] = matrices[it->mesh][row][col];
    Vec3 a, b, c;
    ModelFaceToWorld(context, r, it->mesh, it->face, m, &a, &b, &c);
    const Mesh& mesh = model.GetMesh(it->mesh);
    const std::uint16_t* idx = mesh.FaceIndices(it->face);
    double du = NextRandom() / 32767.0;
    double dv = NextRandom() / 32767.0;
    // Worked example: du = 0.7 and dv = 0.6 sum past 1, so they become 0.3 and 0.4, which lands
    // inside the triangle.
    if (dv > 1 - du) {  // the other half of the parallelogram folds back into the triangle
      du = 1 - du;
      dv = 1 - dv;
    }
    const float u = static_cast<float>(du), v = static_cast<float>(dv);
    positions[k] = Blend(a, b, c, u, v);
    normals[k] = Blend(FromArray(mesh.Normal(idx[0])), FromArray(mesh.Normal(idx[1])), FromArray(mesh.Normal(idx[2])), u, v);
    binormals[k] = Blend(FromArray(mesh.Binormal(idx[0])), FromArray(mesh.Binormal(idx[1])),
                         FromArray(mesh.Binormal(idx[2])), u, v);
    // The cross product uses the interpolated vectors as they are, so its length depends on their
    // unnormalised lengths.
    crosses[k] = binormals[k].Cross(normals[k]);
    glPointSize(1);
  }
}
