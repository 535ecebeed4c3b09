// The hanging garden's scene: everything the garden renders off screen, layer by layer (particle
// cloud, night sky and fish backdrop, rising ribbons, moons with eclipses, depth-of-field points
// and light threads, the sphere of points, the text lines, drifting petals, strands and stems,
// and the row of hanging glass ornaments). Each frame is a function of the part's time, its
// carried state (emitter angles, spin, drift, the sphere points) and fixed seeds.
#pragma once

struct ShowContext;
class HangingGardenPart;

// The garden part's scene, drawn inside its scene pass at the part's time.
void DrawGardenScene(ShowContext& context, HangingGardenPart& part);

// Whether mesh j of model slot r, placed by context.modelTransform (as the model renderer places
// it, at context.modelTime) and seen through context.camera with the current projection, lies
// wholly beyond one side of the view volume, so that a draw of it covers no pixel. Rounding is
// kept on the side of "inside".
bool MeshOutsideView(const ShowContext& context, int r, int j);
