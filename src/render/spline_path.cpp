// SplinePath evaluation and arc-length resampling (see spline_path.h). Interpolation runs in
// single precision like the key points; the arc-length table is single precision too, so the
// resampled keys come out exactly as the scenes were tuned with.
#include "render/spline_path.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The segment to interpolate: key indices of p0..p3 and the fraction within p1..p2.
struct Segment {
    int i0, i1, i2, i3;
    float f;
};

// Neighbours on a loop. For i = 0 the wrap of i + 2 matters only below three keys.
Segment LoopNeighbours(int i, float f, int n)
{
    if (i > 0 && i < n - 2)
        return {i - 1, i, i + 1, i + 2, f};
    if (i > 0)
        return {i - 1, i, (i + 1) % n, (i + 2) % n, f};
    return {n - 1, 0, 1 % n, 2 % n, f};
}

// Maps any parameter onto the loop by adding 10000 N. exactFraction false takes the fraction
// from the sum rounded to float (the path evaluation), true from the exact sum (the tracks).
Segment ClosedSegment(float x, int n, bool exactFraction)
{
    if (x > 2.0f && x < n - 2.0f) {
        const int i = static_cast<int>(x);
        return LoopNeighbours(i, x - static_cast<float>(i), n);
    }
    const double shifted = static_cast<double>(x) + 10000.0 * n;
    const double whole = std::trunc(shifted);
    int i = static_cast<int>(std::fmod(whole, static_cast<double>(n)));
    if (i < 0)  // only for parameters below -10000 N
        i += n;
    const float f = exactFraction ? static_cast<float>(shifted - whole)
                                  : static_cast<float>(shifted) - static_cast<float>(whole);
    return LoopNeighbours(i, f, n);
}

int ClampIndex(int i, int n)
{
    return i < 0 ? 0 : (i > n - 1 ? n - 1 : i);
}

Segment OpenSegment(float x, int n)
{
    if (x > 2.0f && x < n - 2.0f) {
        const int i = static_cast<int>(x);
        return LoopNeighbours(i, x - static_cast<float>(i), n);
    }
    const int whole = static_cast<int>(x);
    const int i = ClampIndex(whole, n);
    float f;
    if (x < 0.0f)
        f = 0.0f;
    else if (x > static_cast<float>(n))
        f = 1.0f;
    else
        f = x - static_cast<float>(whole);
    return {ClampIndex(i - 1, n), i, ClampIndex(i + 1, n), ClampIndex(i + 2, n), f};
}

float CatmullRom(float p0, float p1, float p2, float p3, float f)
{
    const float m1 = (p2 - p0) * 0.5f;
    const float m2 = (p3 - p1) * 0.5f;
    return p1 + f * m1 + f * f * (3.0f * (p2 - p1) - 2.0f * m1 - m2) +
           f * f * f * (2.0f * (p1 - p2) + m1 + m2);
}

void Interpolate(const std::vector<Vec3>& keys, const Segment& s, Vec3* out)
{
    const Vec3& p0 = keys[static_cast<std::size_t>(s.i0)];
    const Vec3& p1 = keys[static_cast<std::size_t>(s.i1)];
    const Vec3& p2 = keys[static_cast<std::size_t>(s.i2)];
    const Vec3& p3 = keys[static_cast<std::size_t>(s.i3)];
    out->x = CatmullRom(p0.x, p1.x, p2.x, p3.x, s.f);
    out->y = CatmullRom(p0.y, p1.y, p2.y, p3.y, s.f);
    out->z = CatmullRom(p0.z, p1.z, p2.z, p3.z, s.f);
}

}  // namespace

void SplinePath::AddKey(const Vec3& key)
{
    positions.push_back(key);
    ++keyCount;
}

void SplinePath::Clear()
{
    positions.clear();
    track2.clear();
    track3.clear();
    keyCount = 0;
    trackMode = 3;
}

void SplinePath::EvaluatePath(float x, Vec3* out) const
{
    // keyCount is trusted only as far as the keys exist.
    const int n = keyCount < static_cast<int>(positions.size()) ? keyCount
                                                                : static_cast<int>(positions.size());
    if (n < 1)
        return;
    if (closed) {
        Interpolate(positions, ClosedSegment(x, n, false), out);
        return;
    }
    Interpolate(positions, OpenSegment(x, n), out);
    if (x > static_cast<float>(n))
        *out = positions[static_cast<std::size_t>(n - 1)];
    else if (x < 0.0f)
        *out = positions[0];
}

void SplinePath::EvaluateTracks(float x, Vec3* out1, Vec3* out2, Vec3* out3) const
{
    if (positions.empty()) {
        *out1 = *out2 = *out3 = Vec3(100.0f, 0.0f, 0.0f);
        return;
    }
    const int n = keyCount < static_cast<int>(positions.size()) ? keyCount
                                                                : static_cast<int>(positions.size());
    if (n < 2)
        return;
    const Segment s = ClosedSegment(x, n, true);
    Interpolate(positions, s, out1);
    // A track shorter than the keys (keys added to positions only) is skipped, not read past.
    if (trackMode > 2 && track3.size() >= static_cast<std::size_t>(n))
        Interpolate(track3, s, out3);
    if (trackMode >= 2 && track2.size() >= static_cast<std::size_t>(n))
        Interpolate(track2, s, out2);
}

void SplinePath::ResampleByArcLength(int count, int samplesPerKey)
{
    const int n = keyCount < static_cast<int>(positions.size()) ? keyCount
                                                                : static_cast<int>(positions.size());
    if (n < 2 || samplesPerKey == 0 || count < 0)
        return;
    const float a = static_cast<float>(samplesPerKey);
    const int samples = samplesPerKey * n;
    if (samples <= 0)
        return;

    // Cumulative chord lengths, single precision like the original tuning.
    std::vector<float> lengths(static_cast<std::size_t>(samples) + 1);
    lengths[0] = 0.0f;
    for (int i = 0; i < samples; ++i) {
        Vec3 p, q;
        EvaluatePath(static_cast<float>(i) / a, &p);
        EvaluatePath(static_cast<float>(i + 1) / a, &q);
        const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
        lengths[static_cast<std::size_t>(i) + 1] = static_cast<float>(
            lengths[static_cast<std::size_t>(i)] + SquareRoot(dx * dx + dy * dy + dz * dz));
    }
    const float total = lengths[static_cast<std::size_t>(samples)];

    std::vector<Vec3> kept;
    kept.reserve(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        const float e = static_cast<float>(j) / static_cast<float>(count) * total;
        int s = samples - 1;  // only reached if rounding left e past every interval
        for (int k = 0; k < samples; ++k)
            if (lengths[static_cast<std::size_t>(k)] <= e && e <= lengths[static_cast<std::size_t>(k) + 1]) {
                s = k;
                break;
            }
        const float ls = lengths[static_cast<std::size_t>(s)];
        float d = lengths[static_cast<std::size_t>(s) + 1] - ls;
        if (!(d > 0.001f))  // coincident keys: no division by a zero chord
            d = 0.001f;
        Vec3 point;
        EvaluatePath(((e - ls) / d + static_cast<float>(s)) / a, &point);
        kept.push_back(point);
    }

    Clear();
    for (const Vec3& point : kept) {
        positions.push_back(point);
        track2.push_back(point);
        track3.push_back(point);
        ++keyCount;
    }
}

PathFrame FrameAlongPath(const SplinePath& path, double u)
{
    PathFrame frame;
    Vec3 ahead;
    path.EvaluatePath(static_cast<float>(u), &frame.point);
    path.EvaluatePath(static_cast<float>(u + 0.07), &ahead);
    Vec3 d = ahead.Subtract(frame.point);
    Normalise(&d);
    const Vec3 side = Vec3(0.0f, 1.0f, 0.0f).Cross(d);
    const float columns[16] = {d.x, d.y, d.z, 0, 0, 1, 0, 0, side.x, side.y, side.z, 0, 0, 0, 0, 1};
    std::copy(columns, columns + 16, frame.matrix);
    return frame;
}
