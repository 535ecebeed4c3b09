// Which faces of a statue mesh can produce a fragment: the statues send far more triangles than
// reach a pixel (behind the figure, beyond the frame, or too small to cover a pixel centre), and
// every triangle sent costs its vertices and set-up even when the rasteriser drops it. A face is
// left out only when that is certain for any rounding of its corners the vertex stage and the
// rasteriser may do; every face in doubt is kept.
#pragma once
#include "mesh/model_renderer.h"

#include <epoxy/gl.h>

#include <vector>

class Mesh;

// The GL state that decides which triangles the rasteriser drops.
struct FaceCullState {
    double viewport[4] = {0, 0, 0, 0};  // x, y, width, height
    bool cullBack = false;              // back faces are culled (GL_CULL_FACE, GL_BACK or both)
    bool cullFront = false;             // front faces are culled (GL_FRONT or both)
    bool frontIsClockwise = false;      // glFrontFace(GL_CW)
    bool pixelCentres = false;          // coverage is decided at pixel centres alone (filled, no
                                        // smoothing, no multisampling)
};

// The state as GL has it now.
FaceCullState CurrentFaceCullState();

// Appends to `ranges`, in ascending order, the runs of faces among mesh's first faceCount that may
// produce a fragment when the vertex stage places vertex v at modelViewProj x (object x v) (both
// float matrices in GL's column-major order, multiplied in float): a face is left out when its
// three corners lie beyond one and the same clip plane, or when all three lie well inside the
// guard band in front of the eye and between the near and far planes and the face is culled
// (backward in the window) or its box in the window holds no pixel centre of the viewport.
void ChooseFragmentFaces(const Mesh& mesh, int faceCount, const GLfloat (&modelViewProj)[16],
                         const GLfloat (&object)[16], const FaceCullState& state, std::vector<FaceRange>& ranges);

// A chooser for the model renderer that sends only the faces ChooseFragmentFaces keeps, under the
// GL state as it is now; for programs that place vertex v at ModelViewProj x ModelViewObject x v.
FaceChooser FragmentFaceChooser();
