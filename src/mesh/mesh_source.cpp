// Model contents: clearing and the animation accessors.
#include "mesh/mesh_source.h"

void MeshSource::Clear() {
  meshes.clear();
  lights.clear();
  materials.clear();
  smoothingMode = 2;
}

Float3 MeshSource::SamplePosition(int i, double t) const {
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
