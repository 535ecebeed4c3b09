// The hanging garden's scene: everything the garden renders off screen, layer by layer (particle
// cloud, night sky and fish backdrop, rising ribbons, moons with eclipses, depth-of-field points
// and light threads, the sphere of points, the text lines, drifting petals, strands and stems,
// and the row of hanging glass ornaments). Each frame is a function of the part's time, its
// carried state (emitter angles, spin, drift, the sphere points) and fixed seeds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct ShowContext;
class HangingGardenPart;

// The garden part's scene, drawn inside its scene pass at the part's time.
void DrawGardenScene(ShowContext& context, HangingGardenPart& part);

// Whether mesh j of model slot r, placed by context.modelTransform (as the model renderer places
// it, at context.modelTime) and seen through context.camera with the current projection, lies
// wholly beyond one side of the view volume, so that a draw of it covers no pixel. Rounding is
// kept on the side of "inside".
bool MeshOutsideView(const ShowContext& context, int r, int j);

// The strands and stems layer's fog: GL_EXP2 towards black (the mode and colour the light threads
// set) at this density. The strands and stems take it in their vertex colours with GL's fog off:
// StrandFog is the share of a colour GL's fog keeps at eye z (eye coordinates), exp(-(density
// |zEye|)^2), GL measuring the fog's distance along the eye's axis.
inline constexpr float kStrandFogDensity = 0.177f;
double StrandFog(double zEye);

// The share of the petal glows' square (centred) drawn. The glow picture's texels outside the
// middle 0.75 of its width, and one texel further for the bilinear filter, stay at 8 of 255 or
// below, and at the glows' colour (at most 0.06) such a texel adds less than half a step of the
// 8-bit frame: nothing. A test reads the picture back and holds it to that.
inline constexpr double kPetalGlowShare = 0.75;

// The same for the glows at the bright ends of the rising ribbons (the same picture, at colour
// 0.08 at most): there texels of 6 of 255 or below add nothing (0.08 x 6 = 0.48 of a step).
inline constexpr double kRibbonGlowShare = 0.75;

// The fish backdrop adds its picture times (0.07, 0.06, 0.03) D to the frame, and a texel adds
// nothing to the 8-bit frame while D times its loudness, max(0.07 r, 0.06 g, 0.03 b) with r, g, b
// in 0..255, stays below kBackdropSilent (of a step; below half a step rounds to nothing).
inline constexpr double kBackdropSilent = 0.45;
inline constexpr double kBackdropLoudnessStep = 0.05;

// Texel boxes {x0, y0, x1, y1} (inclusive; x0 > x1 when empty) of an RGB picture: entry k bounds
// every texel whose loudness is at least k kBackdropLoudnessStep. The last entry covers the
// loudest texel, so every loudness has an entry.
std::vector<std::array<int, 4>> BackdropLoudBoxes(const std::uint8_t* rgb, int width, int height);

// The part of the backdrop's square that must be drawn at brightness D, as texture coordinates
// {s0, t0, s1, t1} (the square's corners are 0 and 1): every sample outside it reads (bilinear,
// repeating) only texels that add nothing. s0 > s1 when nothing needs drawing.
std::array<double, 4> BackdropDrawnPart(const std::vector<std::array<int, 4>>& boxes, int width, int height,
                                        double D);
