// The hanging garden's two point sets, computed on the CPU every frame and drawn as depth-of-field
// sprites: the particle cloud (the attractor of three jittering affine maps, found by the chaos
// game) and the rotating sphere of points scattered over the sphere model. Both take their random
// draws from the show's sequence in a fixed order, so each frame repeats the same choices.
#pragma once
#include <vector>

#include "render/mat4.h"
#include "render/vec3.h"

struct GardenParticle {
    Vec3 position;
    Vec3 colour;  // red, green, blue
};

inline constexpr int kCloudCapacity = 20000;
inline constexpr int kCloudMaxCount = 15000;
inline constexpr int kBeamPoints = 100;
inline constexpr int kSpherePoints = 18000;

// The cloud's state carried from frame to frame (the emitter angles drift by their jitter, the
// spin accumulates) and the particles of the current frame.
struct GardenCloud {
    double emitters[18] = {};  // a0..a5 of emitters 0, 1, 2
    Mat4 emitterMatrices[3];
    Vec3 emitterOffsets[3];
    double cloudSpin = 0.0;        // radians
    double pulse = 0.0;            // decaying value of the two hits, 0 outside them
    Vec3 beamPoints[kBeamPoints];  // the first particles' positions before the cloud offset
    std::vector<GardenParticle> particles = std::vector<GardenParticle>(kCloudCapacity);
    double fill = 0.0;  // 0..1: share of the 15000 particles in the cloud this frame
    int count = 0;      // particles of this frame (trunc(15000 fill)), sorted by z
};

// Share of the cloud's 15000 particles present at t: 0 until t = 1, 1 from t = 3, thinning out
// from t = 49 and gone by t = 51.
double GardenCloudFill(double t);
// Particles in the cloud at t: trunc(15000 x the fill).
int GardenCloudCount(double t);

// One frame of the cloud at garden time t with this frame's scaled frame time: jitters the
// emitters (18 draws), builds their maps, advances the spin and the hit pulse, spends 1000 draws,
// iterates the chaos game over the particles (one draw each) and sorts them by z.
void UpdateGardenCloud(GardenCloud& cloud, double t, double frameDelta);

// Sphere points entered this frame: 0 outside 46 < t < 92, ceil(18000 K) with K the layer's
// strength.
double SpherePointStrength(double t);

// One frame of the sphere points: from seed 50004, the first entries of `points` (18000) are
// moved from their sources (a quarter fly in from behind, the rest start on a neighbour) toward
// the turning sphere and coloured by how their normal faces +x; then the first trunc(18000 K) are
// sorted by z. pairs holds position i at 2i and normal i at 2i + 1. Entries beyond this frame's
// count keep what an earlier frame stored.
void UpdateSpherePoints(double t, const Vec3* pairs, GardenParticle* points);

// Sorts particles by position z, ascending.
void SortByDepth(GardenParticle* first, int count);
