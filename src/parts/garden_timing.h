// The hanging garden's clock arithmetic as pure functions of its own time t (seconds since the
// garden started): the speed profile that stretches and squeezes its two minutes against the
// music, the hand-over to the blob scene, the zoom echo's copy count, the field of view, the
// glass copy count and the load-time angle table. No GL here, so all of it is tested by tables.
#pragma once

// The six speed factors multiplied together, each taken at the t of the previous frame: the
// frame time of a garden frame is scaled by this. Slowest around t = 39 (-11 %) and t = 69
// (-28 %); from t = 115.5 the fly-away speeds up to x 1.5.
double GardenSpeedFactor(double t);

// The hand-over gate at the start of a garden frame (t as the previous frame left it). Above
// 118.5 the blob scene takes over (blobActive up, blobPrepare down); above 113.5 the blob scene
// warms up (blobPrepare up) unless it already took over. Returns whether the garden draws.
bool GardenHandOver(double t, int& blobPrepare, int& blobActive);

// Copies of the scene picture in the zoom echo: 1, rising to 12, 6 and 9 at the three swells
// (t = 65.65, 85.72, 109.11), back to 1 between them.
int GardenEchoCopies(double t);

// Field of view offset of the scene pass in degrees (the view angle is 75 + this): 35 degrees at
// t = 0, widening to 95 by t = 35 and a little past it at the cut to the glass row.
double GardenFovOffset(double t);

// Hanging glass copies drawn at t: none before the layer's fade-in reaches 0.15 (t = 63.3), up to
// seven, a single one from t = 87 and back up to seven from t = 105.
int GardenGlassCopies(double t);

// Number of load-time angles drawn from seed 54540; the first 18 are the cloud's emitter angles.
inline constexpr int kGardenAngleCount = 68;
inline constexpr int kGardenEmitterAngles = 18;
// Seeds the show's random sequence with 54540 and fills the angles (each draw x 2 pi), leaving
// the sequence where the surface scatter of the sphere model continues it.
void FillGardenAngles(double (&angles)[kGardenAngleCount]);
