// Model contents: clearing and the animation accessors.
#include "mesh/mesh_source.h"

#include <atomic>

// One counter for every MeshSource in the process; pre-incrementing makes the first Clear yield 1,
// so loadNumber 0 still means never cleared, which CurrentBuffers treats as having no buffers.
void MeshSource::Clear() {
  static std::atomic<std::uint64_t> lastLoadNumber{0};
  meshes.clear();
  lights.clear();
  materials.clear();
  smoothingMode = 2;
  loadNumber = ++lastLoadNumber;
}

Float3 MeshSource::SamplePosition(int i, double t) const {
  // DrawModel passes mesh indices as node indices, so a model with fewer nodes than meshes lands
  // here and gets zero translation.
  if (i < 0 || i >= static_cast<int>(nodes.size())) return {0, 0, 0};
  return SampleFrames(nodes[i].positionFrames, t);
}

Float4 MeshSource::SampleRotation(int i, double t) const {
  if (i < 0 || i >= static_cast<int>(nodes.size())) return {0, 0, 0, 0};
  return SampleFrames(nodes[i].rotationFrames, t);
}

Float4 MeshSource::NodeBaseRotation(int i) const {
  if (i < 0 || i >= static_cast<int>(nodes.size())) return {0, 0, 0, 0};
  return nodes[i].baseRotation;
}

Float3 MeshSource::NodePivot(int i) const {
  if (i < 0 || i >= static_cast<int>(nodes.size())) return {0, 0, 0};
  return nodes[i].pivot;
}
