// The crystal scene's title along a spline path: glyph by glyph, each glyph standing upright on
// the path and facing along it, in a cyan material that flashes now and then. One random draw per
// character, continuing the caller's sequence.
#pragma once

struct ShowContext;
struct SplinePath;

// Writes text along path: glyph i stands at parameter spacing * x, where x starts at start and
// grows by the advance (em) of each glyph before it; glyphSize scales the glyphs. Letters past the
// end of the path follow the path's evaluation beyond its keys. Leaves the matrix unchanged.
void TitleOnPath(ShowContext& context, double& T, double& glyphSize, double& start, double& spacing,
                 SplinePath& path, const char* text);
