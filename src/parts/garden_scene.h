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
