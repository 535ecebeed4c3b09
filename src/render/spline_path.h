// SplinePath: key points interpolated with a uniform Catmull-Rom spline, as a closed loop or an
// open curve clamped at its ends, plus re-spacing of the keys by arc length. The parameter is
// measured in keys (parameter k is key k). Drives the ribbons, floating text lines and spirals.
#pragma once
#include <vector>

#include "render/vec3.h"

struct SplinePath {
    std::vector<Vec3> positions;  // the keys
    std::vector<Vec3> track2;     // second track, filled by ResampleByArcLength
    std::vector<Vec3> track3;     // third track, filled by ResampleByArcLength
    std::vector<Vec3> spare;      // kept empty
    int trackMode = 3;            // 1 = positions only, 2 = and track2, 3 = all three tracks
    bool closed = true;           // true: loops from the last key back to the first
    int keyCount = 0;             // kept equal to positions.size() by whoever adds keys

    // An empty closed path with all three tracks.
    SplinePath() = default;
    // An empty open path with the given track mode.
    explicit SplinePath(int mode) : trackMode(mode), closed(false) {}

    // Appends a key to positions.
    void AddKey(const Vec3& key);
    // Empties the tracks; keyCount 0, trackMode 3.
    void Clear();

    // Position at parameter x, honouring closed. Writes only out's x, y, z (its state stays as the
    // caller set it), except beyond the ends of an open path, where out becomes the end key. On a
    // closed path with x outside (2, N - 2) the fraction is taken from x + 10000 N rounded to
    // float, so it moves in steps of that float's spacing (0.125 for 105..209 keys): scenes
    // depend on this stepping. Nothing is written when the path has no keys.
    void EvaluatePath(float x, Vec3* out) const;
    // Position and, by trackMode, track2 and track3 at x, always as a closed loop with the exact
    // fraction. No keys: all three outputs (100, 0, 0). Fewer than two keys: nothing written.
    void EvaluateTracks(float x, Vec3* out1, Vec3* out2, Vec3* out3) const;
    // Replaces the keys by count keys at equal arc-length steps from parameter 0, measured with
    // samplesPerKey chords per key; all three tracks become the new keys. Meant for start-up.
    void ResampleByArcLength(int count, int samplesPerKey);
};

// A frame laid along the path at parameter u, for letters set on it: the point there, and a
// column matrix (for glMultMatrixf) whose x runs along the path towards u + 0.07, y up and z to
// the side.
struct PathFrame {
    Vec3 point;
    float matrix[16];
};
PathFrame FrameAlongPath(const SplinePath& path, double u);
