// The closing scene's main layer (a scene callback) and the pieces it is built from: text along a
// path, the wall panel, the curling strips over it, and the vines.
#pragma once

#include "parts/tentacle_part.h"
#include "parts/tentacle_streak.h"
#include "render/draw_helpers.h"
#include "render/vec3.h"

#include <vector>

struct ShowContext;
struct SplinePath;

// Draws the part's main layer: nothing while the part only warms up. Advances the shot clock
// and, at a cut, copies the picture drawn so far into the wall picture.
void DrawMainLayer(ShowContext& context, TentaclePart& part);

// One line of lit glyphs along path, from parameter spacing x position on, each glyph swelling
// slightly; runs of two or three spaces switch between the warm (even phase) and cold colour.
// Takes three draws of the random sequence per character. With leaveOutUnseen, a glyph whose box
// lies wholly beyond one side of the view volume is not drawn (it could reach no pixel); the GL
// state after it is the same either way.
void TextOnPath(int phase, ShowContext& context, double position, double spacing, const SplinePath& path,
                const char* text, bool leaveOutUnseen = true);

// Whether the box lo..hi of the current object frame lies wholly beyond one side of the view
// volume (projection x modelview), so that nothing in it can reach a pixel.
bool BoxOutsideView(const double lo[3], const double hi[3]);

// One credit word of set 0 or 1 on row g (1 top .. -1 bottom), letter by letter from the current
// origin: black silhouettes growing in and out at their own times (five or six draws of the
// random sequence per letter). A letter whose size is 0.01 or less is skipped with its advance.
void DrawCreditWord(ShowContext& context, int set, int g, double T, const char* word);

// The 10 x 10 panel quad at y = -0.02 (x 0..10, z -5..5) showing the 800 x 600 part of a capture.
// textured false draws it without the picture, for a black colour: the same pixels, since the
// picture (an RGB capture, alpha 1) would be multiplied to black, without reading it.
void DrawWallPanel(bool textured = true);

// Twenty strips over the panel with the bound texture, each curling upward from a random point
// (peel 0: flat). scaled: texture coordinates cover the 800 x 600 part of a capture. Takes five
// draws of the random sequence per strip. Quads without area are left out; eye: the viewer in the
// panel's own frame, or nullptr; given, the quads that the panel quad (drawn before them)
// provably hides from it are left out too, and with joinFlatRows a stretch of flat quads (before
// the curl) near enough to tell from the panel in depth is drawn as the one quad it makes up: the
// same rectangle and texture mapping, its pixels as the single quads' but for rounding in the
// rasteriser's set-up.
void PeelStrips(bool scaled, double peel, double T, const Vec3* eye = nullptr, bool joinFlatRows = true);

// Whether the panel quad at y = -0.02 (x 0..10, z -5..5), drawn before the strips with depth test
// and depth writes, hides the strip point (x, y >= 0, z) from the viewer at eye (panel frame): seen
// from below the panel, the line of sight crosses it well inside its outline, near enough for the
// depth buffer to tell the two apart. The points it hides form a convex set, so a quad whose four
// corners are hidden is hidden whole.
bool PanelHidesPoint(const Vec3& eye, double x, double y, double z);

// Whether the point (x, y, z) of the panel's frame is near enough to the viewer at eye for the
// depth buffer to tell it from the panel 0.02 below it.
bool NearEnoughToTellFromPanel(const Vec3& eye, double x, double y, double z);

// The viewer (the origin of view space) in the frame the modelview matrix places.
Vec3 EyeInCurrentFrame();

// A wide additive ribbon of the streak picture (ribbon.texture, measured as columns) in the colour
// set, whose largest channel is colourMax. Where the colour is dim (it adds at most four steps of
// 8 bits anywhere) and the streak's sides round to nothing under it, only the band of each of the
// ribbon's triangles where the streak can add light is drawn: pieces of the same triangles, in
// their planes, with their texture coordinates, so each pixel there gets its fragment as before
// up to rounding, and the nearest texel in place of the four blended (a step of 8 bits at most
// under the dim colour). Otherwise, the whole ribbon as DrawRibbon draws it. Leaves the texture
// bound, filtered linearly as loaded.
void DrawStreakRibbon(const RibbonArgs& ribbon, const StreakColumns& columns, double colourMax);

// One vine of 40 segments (quads, inside the caller's glBegin(GL_QUADS)) from start along
// direction, winding, with a five-petal flower at its end whose tip goes into tips; top-level
// vines (depth 0) branch twice. Re-seeds the random sequence; after a branch the sequence goes on
// from where the branch left it.
void GrowVine(std::vector<VineTip>& tips, double phase, double progress, Vec3 start, Vec3 direction, int depth,
              int seedIndex, double petalAngle);
