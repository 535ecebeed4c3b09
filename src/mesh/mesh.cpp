// Mesh arrays and the post-load computations: local frame, normals with smoothing-group
// splitting, tangent space.
#include "mesh/mesh.h"

#include <cmath>

namespace {

Float3 Sub(const Float3& a, const Float3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Swapping the arguments flips the sign of the result, which decides the side a face normal points
// to.
Float3 Cross(const Float3& a, const Float3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A zero vector stays zero.
Float3 Normalised(const Float3& v) {
  // The length is taken in double, and the negated test sends a NaN length to the zero vector as
  // well as a zero length.
  double l = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
  if (!(l > 0)) return {0, 0, 0};
  return {static_cast<float>(v[0] / l), static_cast<float>(v[1] / l), static_cast<float>(v[2] / l)};
}

void AddTo(Float3& sum, const Float3& v) {
  sum[0] += v[0];
  sum[1] += v[1];
  sum[2] += v[2];
}

constexpr std::size_t kMaxVertices = 65535;  // faces hold 16-bit indices

}  // namespace

// Identity in the column layout of localAxes: unit X, Y and Z axes and origin (0, 0, 0, 1), so a
// mesh without an axes chunk keeps its positions in MoveVerticesToLocal.
Mesh::Mesh() : localAxes{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

// All six arrays are kept the same length, because every accessor and every face index addresses
// them by the same vertex number.
void Mesh::ResizeVertices(std::size_t count) {
  positions.resize(count, Float3{0, 0, 0});
  normals.resize(count, Float3{0, 0, 0});
  binormals.resize(count, Float3{0, 0, 0});
  tangents.resize(count, Float3{0, 0, 0});
  texCoords.resize(count, Float2{0, 0});
  texCoords2.resize(count, Float2{0, 0});
}

std::uint16_t Mesh::DuplicateVertex(std::uint16_t v) {
  positions.push_back(positions[v]);
  normals.push_back(normals[v]);
  binormals.push_back(binormals[v]);
  tangents.push_back(tangents[v]);
  texCoords.push_back(texCoords[v]);
  texCoords2.push_back(texCoords2[v]);
  // The narrowing cast holds only while the vertex count stays below 65536; ComputeNormals stops
  // duplicating at kMaxVertices for that reason.
  return static_cast<std::uint16_t>(positions.size() - 1);
}

void Mesh::MoveVerticesToLocal(AnimNode& node) {
  const float* m = localAxes.data();
  // Block element (row r, column c) of the matrix whose columns are the X, Y and Z axes.
  auto a = [m](int r, int c) { return static_cast<double>(m[4 * c + r]); };
  // The fourth column holds the origin, which is subtracted before the inverse is applied.
  const double O[3] = {m[12], m[13], m[14]};
  double inv[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Determinant by expansion along the first row; the nine entries below are the adjugate divided
  // by it.
  double d = a(0, 0) * (a(1, 1) * a(2, 2) - a(2, 1) * a(1, 2)) -
             a(0, 1) * (a(2, 2) * a(1, 0) - a(1, 2) * a(2, 0)) +
             a(0, 2) * (a(2, 1) * a(1, 0) - a(1, 1) * a(2, 0));
  if (std::fabs(d) >= 1e-8) {  // a flat or empty frame keeps the identity
    inv[0][0] = (a(1, 1) * a(2, 2) - a(2, 1) * a(1, 2)) / d;
    inv[0][1] = (a(2, 1) * a(0, 2) - a(0, 1) * a(2, 2)) / d;
    inv[0][2] = (a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1)) / d;
    inv[1][0] = (a(2, 0) * a(1, 2) - a(1, 0) * a(2, 2)) / d;
    inv[1][1] = (a(0, 0) * a(2, 2) - a(2, 0) * a(0, 2)) / d;
    inv[1][2] = (a(1, 0) * a(0, 2) - a(0, 0) * a(1, 2)) / d;
    inv[2][0] = (a(2, 1) * a(1, 0) - a(2, 0) * a(1, 1)) / d;
    inv[2][1] = (a(2, 0) * a(0, 1) - a(2, 1) * a(0, 0)) / d;
    inv[2][2] = (a(1, 1) * a(0, 0) - a(1, 0) * a(0, 1)) / d;
  }
  auto length = [&](int c) { return std::sqrt(a(0, c) * a(0, c) + a(1, c) * a(1, c) + a(2, c) * a(2, c)); };
  const double l[3] = {length(0), length(1), length(2)};
  // Example: axis lengths (2, 2, 2) and pivot (1, 0, 0) give pivot (-2, 0, 0).
  for (int i = 0; i < 3; ++i) node.pivot[i] = static_cast<float>(-l[i] * node.pivot[i]);
  // Example: axes (2,0,0), (0,2,0), (0,0,2) with origin (1,1,1) give d = 8 and an inverse of
  // diag(0.5); p = (3,1,1) gives v = (2,0,0), inverse times v = (1,0,0), and scaled by l =
  // (2,0,0).
  for (Float3& p : positions) {
    const double v[3] = {p[0] - O[0], p[1] - O[1], p[2] - O[2]};
    for (int r = 0; r < 3; ++r)
      p[r] = static_cast<float>(l[r] * (inv[r][0] * v[0] + inv[r][1] * v[1] + inv[r][2] * v[2]));
  }
}

void Mesh::BuildVertexFaces(std::vector<std::uint32_t>& first, std::vector<std::uint32_t>& list) const {
  const std::size_t n = positions.size();
  // Counting sort: first[v + 1] counts the corners on vertex v, and after the prefix sum the faces
  // of v lie in list[first[v]] to list[first[v + 1] - 1]. Example: faces (0,1,2), (0,2,3) give
  // first = [0,2,3,5,6] and list = [0,1, 0, 0,1, 1].
  first.assign(n + 1, 0);
  for (const MeshFace& f : faces) {
    ++first[f.a + 1];
    ++first[f.b + 1];
    ++first[f.c + 1];
  }
  for (std::size_t v = 0; v < n; ++v) first[v + 1] += first[v];
  list.assign(first[n], 0);
  // Write positions per vertex, starting at each vertex's range start; first itself stays
  // unchanged.
  std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
  for (std::uint32_t j = 0; j < faces.size(); ++j) {
    list[fill[faces[j].a]++] = j;
    list[fill[faces[j].b]++] = j;
    list[fill[faces[j].c]++] = j;
  }
}

void Mesh::ComputeNormals(bool split) {
  for (MeshFace& f : faces) {
    Float3 n = Cross(Sub(positions[f.b], positions[f.a]), Sub(positions[f.c], positions[f.a]));
    // Face normals are unit length, so every face counts equally in the vertex sums below,
    // whatever its area; a face with no area gives the zero vector.
    f.faceNormal = Normalised(n);
  }
  std::vector<std::uint32_t> first, list;
  BuildVertexFaces(first, list);

  if (split) {
    const std::size_t existing = positions.size();
    std::vector<std::pair<std::uint32_t, std::uint16_t>> groups;  // group word, vertex for it
    // Only the vertices that existed before splitting are visited; the copies made here already
    // serve a single group.
    for (std::size_t v = 0; v < existing; ++v) {
      groups.clear();
      for (std::uint32_t e = first[v]; e < first[v + 1]; ++e) {
        MeshFace& f = faces[list[e]];
        std::uint16_t target = static_cast<std::uint16_t>(v);
        auto it = groups.begin();
        while (it != groups.end() && it->first != f.smoothingGroup) ++it;
        if (it != groups.end()) {
          target = it->second;
        } else if (groups.empty() || positions.size() >= kMaxVertices) {
          groups.emplace_back(f.smoothingGroup, target);  // first group (or no room): keeps v
        } else {
          target = DuplicateVertex(static_cast<std::uint16_t>(v));
          groups.emplace_back(f.smoothingGroup, target);
        }
        // Faces are rewired in place, and a face that names v at several corners has all of them
        // moved to the same copy.
        if (target == v) continue;
        if (f.a == v) f.a = target;
        if (f.b == v) f.b = target;
        if (f.c == v) f.c = target;
      }
    }
    // The lists are rebuilt because faces now name the copies and positions has grown; the normal
    // sums and ComputeTangentSpace need the new layout.
    BuildVertexFaces(first, list);
  }

  for (std::size_t v = 0; v < positions.size(); ++v) {
    Float3 sum{0, 0, 0};
    for (std::uint32_t e = first[v]; e < first[v + 1]; ++e) AddTo(sum, faces[list[e]].faceNormal);
    normals[v] = Normalised(sum);
  }
  // indexTriples is rewritten from faces because splitting has changed the corners.
  indexTriples.resize(faces.size());
  for (std::size_t j = 0; j < faces.size(); ++j) indexTriples[j] = {faces[j].a, faces[j].b, faces[j].c};
}

void Mesh::ComputeTangentSpace() {
  for (MeshFace& f : faces) {
    const Float3 &pa = positions[f.a], &pb = positions[f.b], &pc = positions[f.c];
    const Float2 &ta = texCoords[f.a], &tb = texCoords[f.b], &tc = texCoords[f.c];
    Float3 tangent{0, 0, 0}, binormal{0, 0, 0};
    bool usable = true;
    // Per position component q, the cross product of (dP, du, dv) rows gives tangent = dP/du and
    // binormal = dP/dv. Example: corners (0,0,0) at uv (0,0), (2,0,0) at (1,0) and (0,3,0) at
    // (0,1) give tangent (2,0,0) and binormal (0,3,0).
    for (int q = 0; q < 3 && usable; ++q) {
      Float3 e1{pb[q] - pa[q], tb[0] - ta[0], tb[1] - ta[1]};
      Float3 e2{pc[q] - pa[q], tc[0] - ta[0], tc[1] - ta[1]};
      Float3 n = Cross(e1, e2);
      // n[0] is the signed area of the face in texture space: zero means the mapping is degenerate
      // and the quotients below would be infinite or undefined.
      usable = n[0] != 0;
      if (!usable) break;
      tangent[q] = -n[1] / n[0];
      binormal[q] = -n[2] / n[0];
      // n[0] is the same for every q, so the first pass alone decides whether the face has texture
      // area; this check also catches overflowing quotients.
      usable = std::isfinite(tangent[q]) && std::isfinite(binormal[q]);
    }
    f.faceTangent = usable ? tangent : Float3{0, 0, 0};
    f.faceBinormal = usable ? binormal : Float3{0, 0, 0};
  }
  std::vector<std::uint32_t> first, list;
  BuildVertexFaces(first, list);
  for (std::size_t v = 0; v < positions.size(); ++v) {
    Float3 sum{0, 0, 0};
    for (std::uint32_t e = first[v]; e < first[v + 1]; ++e) AddTo(sum, faces[list[e]].faceTangent);
    tangents[v] = Normalised(sum);
    // Vertex binormals come from the vertex tangent and normal, not from the face binormals, so
    // ComputeNormals must already have run on the same faces.
    binormals[v] = Normalised(Cross(tangents[v], normals[v]));
  }
}
