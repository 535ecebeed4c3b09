// The glass box part's time arithmetic: its speed profile, the hand-over times, the echo copies
// and brightness of the composite, the glow iterations and field of view, the sky's brightness and
// the boxes' streak sharpness. Pure functions of the part's own time t (seconds), no GL.
#pragma once

// Part times of the hand-over: the tentacle part warms up after 64.5 and takes over after 67.7
// (the frame that finds t past 67.7 draws nothing).
inline constexpr double kTentaclePrepareTime = 64.5;
inline constexpr double kTentacleActiveTime = 67.7;
// From here on: the metaball tube, the orbit camera, the second glow.
inline constexpr double kTubeSectionTime = 33.0;

// Multiplies the shared frame time, in place and in order, by the part's five speed factors at
// part time t (between about 1.14 and 1.39 overall).
void ApplyGlassSpeedProfile(double& frameTime, double t);

// The echo copies of the composite: count copies of the scene picture, each of weight times the
// colour, copy i scaled by 1 + step (i - centre). One copy most of the time, up to 7 around
// t = 42.5, and up to 8 more over the last second.
struct EchoLayout {
    int count = 1;
    double weight = 1.0;
    double step = 0.035;
    double centre = 0.0;
    double Scale(int i) const { return 1.0 + step * (i - centre); }
};
EchoLayout GlassEchoLayout(double t);

// Brightness of the composite, 0..1: fades in over t = 2..7, dips at 15..19 and 25.5..28.8, and
// swells to black over 31..35 (0 at t = 33).
double GlassBrightness(double t);

// Blur iterations of the first glow pass: 0 at the start, 3 from t = 1/3.
int GlassGlowIterations(double t);

// Field of view offset of the scene pass (degrees over 75): the tunnel's growing lens up to t = 17,
// the snap back to 95 and its decay, the swell towards 105 around t = 33, and the wider view of the
// tube section.
double GlassFovOffset(double t);

// The sky box's brightness factor B (its colour is (0.08 B, 0.11 B, 0.04 B^2)): fades in over
// 0..2.5, dims with the tube section, and flares over the last two seconds.
double GlassSkyBrightness(double t);

// Sharpness of the boxes' streak highlight: 4 in the tunnel, 6 .. 30 in the tube section.
double GlassStreakSharpness(double t);
