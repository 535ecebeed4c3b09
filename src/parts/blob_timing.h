// Frame arithmetic of the blob scene, free of GL so it can be checked by table: the speed profile
// it puts on the shared frame time, its own step with the gentle start, the endless zoom (camera
// distance and roll, the cycle and its capture rule), the timed fades and sizes of the scene, and
// the fractal cloud that grows on the two panels. T is the part's own time in seconds.
#pragma once
#include "render/mat4.h"
#include "render/vec3.h"

// ---- clock -----------------------------------------------------------------------------------

// The scene's speed profile on the frame time every later part sees: a 2 % speed-up over T 6..7,
// another over 10..11, then a 10 % slow-down over 16..18. Applied factor by factor, in this order.
void ApplyBlobSpeedProfile(double& frameTime, double T);

// The part's own step from the profiled frame time R, with T and activeFrames as they were before
// this frame: 0.9 of it, faster (x1.35 easing to x1) over the first three seconds, slower again
// from T 34.3, and only 0.64 and 0.85 of it in the first two active frames (activeFrames -1, 0).
double BlobFrameDelta(double R, double T, int activeFrames);

// ---- the endless zoom ------------------------------------------------------------------------

inline constexpr double kZoomCycle = 4.0;  // zoomPhase units per cycle; one quarter turn each

// The camera on the zoom axis: it backs away from the picture as the phase grows (o = (phase/4)^1.33,
// eye z = 0.368 - 2.0705 o) and rolls by phase * pi/8 radians once T is past 3.83 (less before).
struct ZoomCamera {
    double o;     // 0..1 over a cycle
    double eyeZ;  // 0.368 at phase 0 (the picture fills the view) .. -1.7025 at phase 4
    double roll;  // radians
};
ZoomCamera BlobZoomCamera(double zoomPhase, double T);

// The end of a frame's zoom cycle: the phase grows by 0.75 of the step. While fewer than three
// captures were taken (captures < 2) a phase past 4 takes one capture of the frame and drops by 4;
// a phase below 0 takes a capture and rises by 4. Returns the number of captures to take (0..2).
int AdvanceZoomCycle(double& zoomPhase, int& captures, double frameDelta);

// After the third capture the zoom is held back each frame by 0.62 * clamp(0.35 phase) of the step.
void HoldBackZoom(double& zoomPhase, double frameDelta);

// Eye x of the side view: 0.2 at T 29, drifting through it at 0.1 per second (a little slower from 34).
double SideViewEyeX(double T);
// Share of the way from the zoom camera to the side view: eased over T 18..25.1.
double SideViewBlend(double T);

// ---- timed fades and sizes -------------------------------------------------------------------

// Brightness of the glow composed over the scene: 0.6 at T 0 settling to 0.3 at T 1, fading out
// over T 35..38.3.
double BlobGlowLevel(double T);
// Share of the house's faces drawn: all of them up to T 35, none after.
double HouseDrawFraction(double T);
// Share of each statue's faces drawn: builds over T 18.5..19.5, vanishes over 33.7..34.7.
double StatueDrawFraction(double T);
// Panel p (0 or 1): share of the 5000 points used, and the panel's size.
double PanelFade(int p, double T);
double PanelSize(int p, double T, bool phase2);
// How far the panel pictures are whitened (also their alpha): 0.5 until T 28, up to 1 at 33, and
// back to nothing over T 35..38.3.
double PanelWhitening(double T);
// Dust points drawn (1000 until T 32, none from 35.3).
double DustCount(double T);

// ---- the fractal cloud -----------------------------------------------------------------------

inline constexpr int kFractalPoints = 5000;
inline constexpr int kWalkAngles = 18;

struct BlobPoint {
    Vec3 position;   // x 0.929 s; y, z on the panel (within +-0.6 s^2)
    Vec3 attribute;  // x: the map that made the point (0, 1 or 2)
};

// Both panels' angles drift every frame at rates fixed by the seed 40200 (walkA by up to 0.392 k
// per second, walkB by up to 0.224 k, with k = (1 - phase/4) * 3). Reseeds the generator.
void DriftFractalAngles(double (&walkA)[kWalkAngles], double (&walkB)[kWalkAngles], double zoomPhase,
                        double frameDelta);

// The three maps of the iterated function system from a panel's angles w; the offsets come from
// walkA for both panels.
void BuildFractalMaps(const double (&w)[kWalkAngles], const double (&walkA)[kWalkAngles], Mat4 (&armMatrices)[3],
                      Vec3 (&armAnchors)[3]);

// Iterates the maps from the origin into points[0 .. count), each step through the map picked by
// the next draw of the generator (after 1000 discarded draws), scaled onto a panel of size s.
// count <= kFractalPoints.
void IterateFractalCloud(const Mat4 (&armMatrices)[3], const Vec3 (&armAnchors)[3], double s, int count,
                         BlobPoint* points);

// Points used for a point share F: point k is used while k < 5000 F.
int FractalPointsUsed(double F);
