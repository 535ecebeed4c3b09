// The garden's particle cloud and sphere points (see garden_cloud.h).
#include "parts/garden_cloud.h"

#include "render/ease.h"
#include "render/random.h"
#include "render/scene_math.h"

#include <algorithm>
#include <cmath>

namespace {

struct EmitterColour {
    double bright[3], dim[3];
};
constexpr EmitterColour kEmitterColours[3] = {
    {{1.2 * 1.0, 1.2 * 0.6, 1.2 * 0.3}, {0.2, 0.2, 0.3}},
    {{1.2 * 0.7, 1.2 * 0.3, 1.2 * 0.4}, {0.1, 0.1, 0.1}},
    {{1.2 * 0.5, 1.2 * 0.4, 1.2 * 0.5}, {0.5, 0.1, 0.1}},
};

// The two hits of the cloud: each kicks the spin and the pulse, decaying over its window.
constexpr double kHits[2][2] = {{29.1, 51.6}, {39.7, 61.1}};

}  // namespace

// Rises over t 1 to 3 and from t 49 loses up to 1.1, so the outer clamp holds it at 0 once that
// term reaches 1 at t = 51; at t = 50 the subtracted part is 0.5.
double GardenCloudFill(double t)
{
    return Clamp(EaseCurve(Clamp((t - 1.0) * 0.5), 1.0) - std::min(Max0((t - 49.0) * 0.5), 1.1));
}

// For example, a fill of 0.5 gives trunc(7500) = 7500 particles, always within the 20000 entries
// of the particle vector.
int GardenCloudCount(double t) { return static_cast<int>(std::trunc(GardenCloudFill(t) * kCloudMaxCount)); }

void UpdateGardenCloud(GardenCloud& cloud, double t, double frameDelta)
{
    // Emitter jitter: wild while the cloud forms (t 16..39), nearly still before and after.
    const double jitter =
        23.0 * EaseCurve(Clamp((t - 16.0) * 0.1), 1.0) + 1.5 - 24.0 * EaseCurve(Clamp((t - 39.0) * 0.09), 1.0);
    // Each of the 18 angles takes one random step of at most frameDelta x jitter x 0.012 either
    // way.
    for (double& a : cloud.emitters) a += (2.0 * Random01() - 1.0) * frameDelta * jitter * 0.012;

    const double k =
        (3.7 - 3.2 * EaseCurve(Clamp((t - 15.0) * 0.08), 1.0) + 3.3 * EaseCurve(Clamp((t - 40.0) * 0.12), 1.0)) * 0.2 +
        1.0;
    for (int e = 0; e < 3; ++e) {
        const double* a = cloud.emitters + 6 * e;
        Mat4& m = cloud.emitterMatrices[e];
        Mat4FromEuler(&m, a[0], a[1], a[2]);
        for (double s : {0.7, 90.0, 0.79, 1.0, k}) Mat4ScaleEntries(&m, s);
        cloud.emitterOffsets[e] = Vec3(static_cast<float>(63.0 * std::sin(a[5]) * std::cos(a[3])),
                                       static_cast<float>(63.0 * std::cos(a[3]) * std::sin(a[4])),
                                       static_cast<float>(-63.0 * std::cos(a[5]) * std::cos(a[2])));
    }

    // The rotation's third angle is the spin before this frame's step, while its first angle uses
    // the stepped value.
    const double spinBefore = cloud.cloudSpin;
    // The spin stands still before t = 15 and reaches full speed, 0.2 rad per unit of frameDelta,
    // at t = 20.
    cloud.cloudSpin += Clamp((t - 15.0) * 0.2) * frameDelta * 0.2;
    cloud.pulse = 0.0;
    double spin = -1.3 * cloud.cloudSpin;
    // Each hit adds w squared, with w = 1 / (2.5 (t - start) + 1); at t = 29.5, w = 0.5, so the
    // pulse gains 0.25 and the spin 1.8. Between 39.7 and 51.6 both hits add.
    for (const auto& hit : kHits) {
        if (hit[0] < t && t < hit[1]) {
            const double w = 1.0 / ((t - hit[0]) * 2.5 + 1.0);
            cloud.pulse += w * w;
            spin += 7.2 * w * w;
        }
    }
    Mat4 rotation;
    Mat4FromEuler(&rotation, spin, -0.1 * t, spinBefore);

    cloud.fill = GardenCloudFill(t);
    const int n = GardenCloudCount(t);
    cloud.count = n;
    // s is 0 at t = 28, peaks at t = 34.25 and is 0 again from t = 40.5.
    const double s = std::pow(std::sin(kPi * Clamp((t - 28.0) * 0.08)), 2.0);
    const Vec3 offset(static_cast<float>(0.5 * s), static_cast<float>(-0.75 * s), 0.0f);
    // From t = 45 the scale grows as 1 + grow squared, capped at 101 x 0.035 once grow reaches 10.
    const double grow = std::min(Max0((t - 45.0) * 0.3), 10.0);
    const float scale = static_cast<float>(0.035 * (1.0 + grow * grow));

    // The walk starts from the same point after the same draws each frame, so each frame repeats
    // the previous frame's emitter choices for the same indices.
    DiscardRandom(1000);
    Vec3 p(10.0f, 10.0f, 10.0f);
    const bool early = t < 24.0;
    const double wobble = 0.09 * Clamp((t - 4.0) * 0.2);
    for (int i = 0; i < n; ++i) {
        // Brightness is 0.2 plus a ramp to 0.8 from t = 24, delayed 0.0003 s per index, plus a
        // flash term that stays small except near the sine's peaks, up to 1.04^30, about 3.2.
        const double v =
            std::min(Max0((t - 24.0 - 0.0003 * i) * 0.7), 0.8) + 0.2 + std::pow(1.04 * std::sin(0.0002 * i + t), 30.0);
        const double u = 1.0 - Clamp((t - 22.0 - 0.0002 * i) * 0.3);
        const int e = NextRandom() % 3;
        const Vec3 shrunk = p.Scale(0.0111111f);
        p = Mat4RotateVector(cloud.emitterMatrices[e], shrunk).Add(cloud.emitterOffsets[e]);
        Vec3 q = Mat4RotateVector(rotation, p.Scale(scale));
        // Only before t = 24; the wobble grows over t 4 to 9, and the cubed sine plus 1 spreads it
        // from 0 to 2 times across particles.
        if (early) {
            const double sine = std::sin(0.3 * i);
            q.x = static_cast<float>(q.x +
                                     wobble * (sine * sine * sine + 1.0) *
                                         std::pow(std::abs(1.1 * std::sin(0.6 * q.x + 2.3342033416172163 * t)), 8.0));
        }
        // Only the first 100 particles are kept here; with fewer particles the rest keep earlier
        // frames' values.
        if (i < kBeamPoints) cloud.beamPoints[i] = q;
        GardenParticle& particle = cloud.particles[static_cast<std::size_t>(i)];
        particle.position = q.Add(offset);
        const EmitterColour& c = kEmitterColours[e];
        particle.colour = Vec3(static_cast<float>((c.bright[0] + (c.dim[0] - c.bright[0]) * u) * v),
                               static_cast<float>((c.bright[1] + (c.dim[1] - c.bright[1]) * u) * v),
                               static_cast<float>((c.bright[2] + (c.dim[2] - c.bright[2]) * u) * v));
    }
    SortByDepth(cloud.particles.data(), n);
}

// 0 until t = 46, 1 from about t = 49.3, falling back to 0 over t 66 to 68.
double SpherePointStrength(double t) { return Clamp((t - 46.0) * 0.3) - Clamp((t - 66.0) * 0.5); }

void UpdateSpherePoints(double t, const Vec3* pairs, GardenParticle* points)
{
    const double K = SpherePointStrength(t);
    Mat4 turn;
    Mat4FromEuler(&turn, 0.0, -0.26 * t, 0.14 * t);
    SeedRandom(50004);
    const Vec3 sway(static_cast<float>(1.1 * std::sin(0.4 * t)), static_cast<float>(1.1 * std::sin(0.43 * t)), 0.0f);
    const double recede = std::min(Max0((t - 58.0) * 0.21), 100.0) + 1.1;
    // The test i < 18000 K enters the first ceil(18000 K) points.
    for (int i = 0; i < kSpherePoints && i < kSpherePoints * K; ++i) {
        // Two draws per point after the fixed seed, so each point's r is the same every frame.
        NextRandom();
        const double r = Random01();
        // Each point eases in from t = 47.5, 0.0005 s later per index, arriving after 12.5 s.
        const double a = 1.0 - std::pow(1.0 - Clamp((t - 47.5 - 0.0005 * i) * 0.08), 4.0);
        Vec3 source = pairs[2 * ((i + 1) % kSpherePoints)];
        if (i % 4 == 0) {
            source = pairs[2 * i];
            source.z = static_cast<float>(source.z + 17.0 * r + 9.0);  // flies in from behind
        }
        const Vec3 target = Mat4RotateVector(turn, pairs[2 * i].Scale(0.8f));
        Vec3 p = source.Add(target.Subtract(source).Scale(static_cast<float>(a)));
        p = p.Add(sway);
        p.z = static_cast<float>(p.z - recede);
        // Lit ranges 0.1 to 0.7; green is always 1.
        const double lit = 0.6 * Clamp(Mat4RotateVector(turn, pairs[2 * i + 1]).x) + 0.1;
        points[i].position = p;
        points[i].colour = Vec3(static_cast<float>(lit), 1.0f, static_cast<float>(lit));
    }
    SortByDepth(points, static_cast<int>(std::trunc(kSpherePoints * K)));
}

void SortByDepth(GardenParticle* first, int count)
{
    if (count <= 1) return;
    std::sort(first, first + count,
              [](const GardenParticle& a, const GardenParticle& b) { return a.position.z < b.position.z; });
}
