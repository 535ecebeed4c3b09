// Whether a model can reach the frame at all: the box around a mesh's points against the six
// clip planes, with the matrix that takes the mesh's own coordinates to clip space.
#pragma once
#include "render/vec3.h"

#include <array>

// A 4 x 4 matrix in GL's column-major order.
using ClipMatrix = std::array<double, 16>;

// a times b (b sixteen floats in column-major order, as glGetFloatv returns them).
ClipMatrix MultiplyClip(const ClipMatrix& a, const float* b);

// True when every corner of the box lo..hi lies beyond one and the same clip plane (x, y or z
// beyond +-w), with a margin of 1e-5 |w| against rounding: then no triangle inside the
// box can cover a pixel. A box that reaches behind the eye or across a plane is not outside.
bool BoxOutsideView(const ClipMatrix& clipFromObject, const Vec3& lo, const Vec3& hi);

// True when no point of the box lo..hi can be lit by a spot light whose picture is looked up at
// (x / w, y / w) of clipFromObject's clip coordinates mapped to 0..1: every corner lies behind the
// light (w below zero) or beyond one and the same side of the picture (x or y below -w, or above w
// with w well above zero, so that the lookup's guard against a tiny w cannot bring the point back
// into the picture). The box is convex, so what holds at its corners holds inside it; a relative
// margin of 1e-4 and an absolute one of 1e-6 cover the rounding of interpolated coordinates.
bool BoxOutsideLight(const ClipMatrix& clipFromObject, const Vec3& lo, const Vec3& hi);
