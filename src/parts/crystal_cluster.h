// A crystal cluster of the crystal scene: up to eight square prism shards with slanted tops, bright
// outlines and thick green stripes, whose size, tilt and spread follow a per-cluster time. It does
// not seed the random sequence: its draws continue the caller's, and their order is part of the
// picture.
#pragma once

struct ShowContext;
struct Vec3;

// Mode that selects the intro style (fewer stripes, shards spun in proportion to the size).
inline constexpr int kIntroClusterMode = 666;

// Draws one cluster at position in the current modelview matrix (left unchanged). size is the
// full size on entry and the size after the time scaling on return: full at time -10 and from 10
// on, 0 at time 0 and at -20 and below. Leaves the cluster light in lightDirection/lightAmbient.
void DrawCrystalCluster(ShowContext& context, Vec3& position, double& size, int mode, double& time);
