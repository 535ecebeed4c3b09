// One triangle mesh of a 3DS model: tightly packed vertex arrays handed to GL as client arrays,
// faces with their smoothing groups, the local axes, and the normal and tangent computations the
// reader runs after loading.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "mesh/anim_node.h"
#include "mesh/mesh_records.h"

using IndexTriple = std::array<std::uint16_t, 3>;

struct MeshFace {
  std::uint16_t a = 0, b = 0, c = 0;
  std::uint32_t smoothingGroup = 1;
  Float3 faceNormal{0, 0, 0};
  Float3 faceTangent{0, 0, 0};
  Float3 faceBinormal{0, 0, 0};
  std::int32_t material = -1;  // -1: the face is in no material group
};

class Mesh : public NamedItem {
 public:
  Mesh();

  int VertexCount() const { return static_cast<int>(positions.size()); }
  int FaceCount() const { return static_cast<int>(faces.size()); }
  int MaterialRefCount() const { return static_cast<int>(materialRefs.size()); }
  // Entry i; the address of entry 0 starts a packed float array (stride 0).
  const float* Position(int i) const { return positions[i].data(); }
  const float* Normal(int i) const { return normals[i].data(); }
  const float* Tangent(int i) const { return tangents[i].data(); }
  const float* Binormal(int i) const { return binormals[i].data(); }
  const float* TexCoord(int i) const { return texCoords[i].data(); }
  const std::uint16_t* FaceIndices(int i) const { return indexTriples[i].data(); }
  std::int32_t MaterialRef(int k) const { return materialRefs[k]; }

  // Resizes all six vertex arrays, zero-filling new entries.
  void ResizeVertices(std::size_t count);
  // Appends a copy of vertex v to all six arrays and returns its index.
  std::uint16_t DuplicateVertex(std::uint16_t v);

  // Moves the file's world-space positions into the frame of localAxes, keeping the axis lengths,
  // and turns node.pivot into the matching translation (scaled by the axis lengths and negated).
  void MoveVerticesToLocal(AnimNode& node);
  // Face normals, then vertex normals as the normalised sum of the normals of the faces around each
  // vertex. With split, a vertex used by faces of several smoothing groups (exact 32-bit words) is
  // copied once per further group, so groups do not share normals; the copies stop at 65535
  // vertices (16-bit indices), after which the remaining groups share the vertex. Ends by copying
  // the faces' corners into indexTriples.
  void ComputeNormals(bool split);
  // Per-face tangent (dP/du) and binormal from the texture mapping, per-vertex tangent as the
  // normalised sum, binormal = normalise(tangent x normal). A face whose mapping has no area gives
  // no contribution.
  void ComputeTangentSpace();

  std::vector<IndexTriple> indexTriples;
  std::vector<Float3> positions;
  std::vector<Float3> normals;
  std::vector<Float3> binormals;
  std::vector<Float3> tangents;
  std::vector<Float2> texCoords;
  std::vector<Float2> texCoords2;  // same values as texCoords
  std::vector<MeshFace> faces;
  std::array<float, 16> localAxes;  // by columns: (X, 0), (Y, 0), (Z, 0), (origin, 1)
  std::vector<std::int32_t> materialRefs;  // one per material group, in file order

 private:
  // Faces around each vertex, as offsets into one list (a face using a vertex twice is listed twice).
  void BuildVertexFaces(std::vector<std::uint32_t>& first, std::vector<std::uint32_t>& list) const;
};

static_assert(sizeof(Float3) == 12 && sizeof(Float2) == 8 && sizeof(IndexTriple) == 6,
              "vertex and index arrays must be tightly packed for GL client arrays");
