// The crystal scene layer: everything the opening scene renders off screen (floor, night sky,
// glowing grid, sparks, the board of regrowing crystal clusters, glow strips, dark strands, the
// sun, the crumbling rings, the big title, the spiral title, the point cloud and the intro logo).
// No state of its own: each frame is a function of the crystal part's time and fixed seeds.
#pragma once

struct ShowContext;
class CrystalPart;

// The crystal part's scene, drawn inside its scene pass at the part's time.
void DrawCrystalLayer(ShowContext& context, CrystalPart& part);

// Number of spiral title lines at crystal time T: one more each second from 40 to 43, then one
// fewer each half second after 56 (none from 57.5 on).
int SpiralTitleLines(double T);
