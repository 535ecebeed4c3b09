// The crystal scene's two shape routines: a crystal cluster (up to eight square prism shards with
// slanted tops, bright outlines and thick green stripes, shaped by a per-cluster time) and the
// title written glyph by glyph along a spline path. Neither seeds the random sequence: their draws
// continue the caller's, and their order is part of the picture.
#pragma once

struct ShowContext;
struct SplinePath;
struct Vec3;

// Mode that selects the intro style (fewer stripes, shards spun in proportion to the size).
inline constexpr int kIntroClusterMode = 666;

// Draws one cluster at position in the current modelview matrix (left unchanged). size is the
// full size on entry and the size after the time scaling on return: full at time -10 and from 10
// on, 0 at time 0 and at -20 and below. Leaves the cluster light in lightDirection/lightAmbient.
void DrawCrystalCluster(ShowContext& context, Vec3& position, double& size, int mode, double& time);

// Writes text along path, glyph by glyph, each glyph standing upright on the path at parameter
// spacing * x, where x starts at start and grows by each glyph's advance; cyan, flashing with T.
void TitleOnPath(ShowContext& context, double& T, double& glyphSize, double& start, double& spacing,
                 SplinePath& path, const char* text);
