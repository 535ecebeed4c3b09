// The model contents every model loader fills: meshes, materials, lights, cameras and keyframer
// nodes, with the accessors the model renderer and the surface queries read.
#pragma once
#include <cstdint>
#include <vector>

#include "mesh/anim_node.h"
#include "mesh/mesh.h"
#include "mesh/mesh_records.h"

class MeshSource {
 public:
  MeshSource() = default;
  virtual ~MeshSource() = default;
  virtual bool Load(const char* path) = 0;
  // Empties meshes, lights and materials and sets smoothingMode back to 2; nodes, cameras and
  // frameCount stay (a model is loaded once). Gives the contents a new loadNumber.
  virtual void Clear();

  // Indices are the caller's to keep below the counts.
  int MeshCount() const { return static_cast<int>(meshes.size()); }
  const Mesh& GetMesh(int i) const { return meshes[i]; }
  Mesh& GetMesh(int i) { return meshes[i]; }
  const MeshMaterial& GetMaterial(int index) const { return materials[index]; }
  // Node i at normalised time t (0..1 over frameCount frames): translation, and rotation as
  // (axis x, y, z, angle in radians). A node without frames samples as zero.
  Float3 SamplePosition(int i, double t) const;
  Float4 SampleRotation(int i, double t) const;
  Float4 NodeBaseRotation(int i) const;
  Float3 NodePivot(int i) const;

  std::vector<Mesh> meshes;
  std::vector<MeshMaterial> materials;
  std::vector<MeshLight> lights;
  std::vector<MeshCamera> cameras;
  std::vector<AnimNode> nodes;
  std::uint32_t frameCount = 0;
  std::int32_t smoothingMode = 2;  // 1: one normal per vertex; 2: split by smoothing group
  // Numbers the contents: unique per Clear() in the process, 0 before the first. The model
  // renderer keeps the meshes in buffer objects made from the contents of one number.
  std::uint64_t loadNumber = 0;
  AnimNode scratchNode;            // the node being read
  char objectName[100] = {};       // name of the object chunk being read
};
