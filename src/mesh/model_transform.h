// ModelTransform: the placement a scene sets in the engine context before it draws a model.
// Composed on the texture-matrix stack by the model renderer and the surface queries.
#pragma once
#include "render/vec3.h"

struct ModelTransform {
  Vec3 translate{0, 0, 0};
  double angle = 0;        // degrees about axis
  Vec3 axis{0, 0, 0};
  Vec3 scale{1, 1, 1};     // applied last, in each mesh's own frame
  // With applyAxes, these replace the rotation columns of the object matrix after translate and
  // angle (column 1 = axisX, 2 = axisY, 3 = axisZ).
  Vec3 axisX{0, 0, 0};
  Vec3 axisZ{0, 0, 0};
  Vec3 axisY{0, 0, 0};
  bool applyAxes = false;
};
