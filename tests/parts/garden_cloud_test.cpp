// The garden's CPU point sets: how many particles the cloud holds over time, that a frame takes
// exactly its draws from the show's sequence (so the layers after it see the same numbers every
// frame), that the particles come out sorted and finite, the hit pulse, and the sphere points'
// flight onto the turning sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "parts/garden_cloud.h"
#include "parts/garden_timing.h"
#include "render/mat4.h"
#include "render/random.h"

namespace {

// The show's generator written out independently: draw number `draws` after seeding.
int DrawAfter(std::uint32_t seed, int draws)
{
    std::uint32_t state = seed;
    for (int i = 0; i <= draws; ++i) state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(GardenCloud, CountOverTime)
{
    const struct {
        double t;
        int count;
    } cases[] = {
        {0.0, 0}, {1.0, 0}, {2.0, 7500}, {3.0, 15000}, {30.0, 15000}, {49.0, 15000}, {50.0, 7500}, {51.0, 0}, {80.0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GardenCloudCount(c.t), c.count) << c.t;
}

GardenCloud StartedCloud()
{
    GardenCloud cloud;
    double angles[kGardenAngleCount];
    FillGardenAngles(angles);
    for (int i = 0; i < 18; ++i) cloud.emitters[i] = angles[i];
    return cloud;
}

TEST(GardenCloud, FrameTakesItsDrawsInOrderAndSortsByDepth)
{
    for (double t : {5.0, 20.0, 30.0, 48.0}) {
        SCOPED_TRACE(t);
        GardenCloud cloud = StartedCloud();
        SeedRandom(40200);
        UpdateGardenCloud(cloud, t, 0.04);
        const int n = GardenCloudCount(t);
        ASSERT_EQ(cloud.count, n);
        // 18 jitter draws, 1000 spent, one per particle: the next draw is the one after them.
        EXPECT_EQ(NextRandom(), DrawAfter(40200, 18 + 1000 + n));
        int unsorted = 0, infinite = 0;
        for (int i = 0; i < n; ++i) {
            const GardenParticle& p = cloud.particles[std::size_t(i)];
            if (i > 0 && p.position.z < cloud.particles[std::size_t(i - 1)].position.z) ++unsorted;
            if (!Finite(p.position) || !Finite(p.colour)) ++infinite;
        }
        EXPECT_EQ(unsorted, 0);
        EXPECT_EQ(infinite, 0);
        for (const Vec3& b : cloud.beamPoints) EXPECT_TRUE(Finite(b));
    }
}

TEST(GardenCloud, SameFrameTwiceGivesTheSameCloud)
{
    GardenCloud a = StartedCloud(), b = StartedCloud();
    SeedRandom(40200);
    UpdateGardenCloud(a, 12.0, 0.04);
    SeedRandom(40200);
    UpdateGardenCloud(b, 12.0, 0.04);
    ASSERT_EQ(a.count, b.count);
    for (int i = 0; i < a.count; i += 97) {
        EXPECT_EQ(a.particles[std::size_t(i)].position.x, b.particles[std::size_t(i)].position.x);
        EXPECT_EQ(a.particles[std::size_t(i)].position.z, b.particles[std::size_t(i)].position.z);
    }
}

TEST(GardenCloud, HitsPulseAndKickTheSpin)
{
    const struct {
        double t, pulse;
    } cases[] = {
        {29.0, 0.0},
        {29.5, 0.25},  // (1 / (0.4 * 2.5 + 1))^2
        {40.2, 1.0 / std::pow(11.1 * 2.5 + 1.0, 2.0) + 1.0 / std::pow(0.5 * 2.5 + 1.0, 2.0)},  // both hits
        {61.2, 0.0},
    };
    for (const auto& c : cases) {
        GardenCloud cloud = StartedCloud();
        SeedRandom(40200);
        UpdateGardenCloud(cloud, c.t, 0.0);
        EXPECT_NEAR(cloud.pulse, c.pulse, 1e-9) << c.t;
    }
    // The spin only grows once the cloud has formed, by 0.2 x frame time at full rate.
    GardenCloud cloud = StartedCloud();
    UpdateGardenCloud(cloud, 10.0, 0.04);
    EXPECT_EQ(cloud.cloudSpin, 0.0);
    UpdateGardenCloud(cloud, 30.0, 0.04);
    EXPECT_NEAR(cloud.cloudSpin, 0.008, 1e-12);
}

TEST(GardenCloud, SpherePointsFlyOntoTheTurningSphere)
{
    // A small stand-in for the scattered sphere: points on a radius-1.8 sphere, normals outward.
    std::vector<Vec3> pairs(2 * kSpherePoints);
    for (int i = 0; i < kSpherePoints; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / kSpherePoints, phi = 2.39996 * i, r = std::sqrt(1.0 - z * z);
        const Vec3 n(float(r * std::cos(phi)), float(r * std::sin(phi)), float(z));
        pairs[std::size_t(2 * i)] = n.Scale(1.8f);
        pairs[std::size_t(2 * i + 1)] = n;
    }
    std::vector<GardenParticle> points(kSpherePoints);
    EXPECT_EQ(SpherePointStrength(46.0), 0.0);
    EXPECT_EQ(SpherePointStrength(50.0), 1.0);
    EXPECT_EQ(SpherePointStrength(67.0), 0.5);

    // Half strength: the first 9000 entries are written and sorted, the rest stay untouched.
    UpdateSpherePoints(67.0, pairs.data(), points.data());
    for (int i = 1; i < 9000; ++i) ASSERT_LE(points[std::size_t(i - 1)].position.z, points[std::size_t(i)].position.z);
    EXPECT_EQ(points[9000].colour.y, 0.0f);
    EXPECT_EQ(points[0].colour.y, 1.0f);

    // At t = 67.5 the layer enters its first 4500 points, all of which have finished their flight:
    // each sits on the sphere shrunk to 0.8, moved by the sway and the recession; brightness
    // follows the turned normal's x.
    const double t = 67.5;
    std::vector<GardenParticle> settled(kSpherePoints);
    UpdateSpherePoints(t, pairs.data(), settled.data());
    const Vec3 centre(float(1.1 * std::sin(0.4 * t)), float(1.1 * std::sin(0.43 * t)),
                      float(-((t - 58.0) * 0.21 + 1.1)));
    for (int i = 0; i < 4500; ++i) {
        const GardenParticle& p = settled[std::size_t(i)];
        const Vec3 d = p.position.Subtract(centre);
        ASSERT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.44, 1e-3) << i;
        ASSERT_GE(p.colour.x, 0.1f);
        ASSERT_LE(p.colour.x, 0.7f + 1e-6f);
        ASSERT_EQ(p.colour.y, 1.0f);
    }
    EXPECT_EQ(settled[4500].colour.y, 0.0f);
}

}  // namespace
