// Keyframer animation of one mesh: the keys read from a 3DS object node, the per-frame arrays built
// from them, and sampling at a normalised time. Mesh i is animated by node i (pairing by position).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh_records.h"

struct PositionKey {
  float x = 0, y = 0, z = 0;
  std::uint32_t frame = 0;
};

// axis is the file's axis negated; angle in radians, relative to the previous key.
struct RotationKey {
  float axisX = 0, axisY = 0, axisZ = 0;
  float angle = 0;
  std::uint32_t frame = 0;
};

struct AnimNode {
  std::string name;  // from the node header, for inspection; matching is by position
  std::vector<Float4> pivotList;  // (x, y, z, 0); only the first entry is used
  std::vector<RotationKey> rotationKeys;
  std::vector<PositionKey> positionKeys;
  std::vector<Float4> rotationFrames;  // (axis x, y, z, angle in radians) per frame
  std::vector<Float3> positionFrames;  // per frame
  Float3 pivot{0, 0, 0};               // after MoveVerticesToLocal: scaled, negated translation
  Float4 baseRotation{0, 0, 0, 0};     // the first rotation key (axis, angle)
};

// Fills the frame arrays of node from its keys for frameCount frames (one frame when frameCount is 0)
// and releases the key lists. Rotation angles accumulate from key to key; key 0 is the base rotation.
void BuildFrameTracks(AnimNode& node, std::uint32_t frameCount);

// Linear blend of frames trunc(n t) and trunc(n t) + 1, both wrapped into the n frames, where n is
// the number of frames held. t runs over [0, 1); t = 1 gives frame 0 again.
Float3 SampleFrames(const std::vector<Float3>& frames, double t);
Float4 SampleFrames(const std::vector<Float4>& frames, double t);
