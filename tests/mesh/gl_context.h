// The mesh GL tests draw in the shared headless test window (support/gl_fixture.h), in its
// lower-left 256 x 256 corner, with the matrices reset before each test.
#pragma once
#include "support/gl_fixture.h"

namespace meshgl {

inline bool EnsureContext() {
  if (!testgl::EnsureWindowContext()) return false;
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glViewport(0, 0, 256, 256);
  return true;
}

}  // namespace meshgl
