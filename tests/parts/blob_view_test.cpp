// The clip-plane test that lets the blob scene leave out statues outside the view: a box is out
// only when all its corners lie beyond one and the same plane, never when it straddles a plane,
// surrounds the eye or sits just at an edge within the rounding margin. The light test is the same
// against the sides of the light's picture and its back, with no near or far limit.
#include "parts/blob_view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// gluPerspective(90, 1, 0.01, 30) in column-major order: the eye looks down -z.
ClipMatrix Perspective()
{
    const double n = 0.01, f = 30.0;
    ClipMatrix m{};
    m[0] = 1.0;
    m[5] = 1.0;
    m[10] = -(f + n) / (f - n);
    m[11] = -1.0;
    m[14] = -2.0 * f * n / (f - n);
    return m;
}

struct BoxCase {
    const char* what;
    Vec3 lo, hi;
    bool outside;
};

TEST(BlobView, BoxIsOutsideOnlyWhenWhollyBeyondOnePlane)
{
    // At depth 1 the view spans x and y from -1 to 1.
    const BoxCase cases[] = {
        {"in front", Vec3(-0.1f, -0.1f, -1.1f), Vec3(0.1f, 0.1f, -0.9f), false},
        {"across the right edge", Vec3(0.9f, -0.1f, -1.1f), Vec3(1.2f, 0.1f, -0.9f), false},
        {"right of the view", Vec3(1.2f, -0.1f, -1.0f), Vec3(1.5f, 0.1f, -0.9f), true},
        {"left of the view", Vec3(-1.5f, -0.1f, -1.0f), Vec3(-1.2f, 0.1f, -0.9f), true},
        {"above", Vec3(-0.1f, 1.2f, -1.0f), Vec3(0.1f, 1.5f, -0.9f), true},
        {"below", Vec3(-0.1f, -1.5f, -1.0f), Vec3(0.1f, -1.2f, -0.9f), true},
        {"beyond the far plane", Vec3(-0.1f, -0.1f, -40.0f), Vec3(0.1f, 0.1f, -31.0f), true},
        {"behind the eye", Vec3(-0.1f, -0.1f, 0.5f), Vec3(0.1f, 0.1f, 1.0f), true},
        {"around the eye", Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, 0.5f, 0.5f), false},
        // Right and above at once, but no single plane has all eight corners: kept.
        {"beyond the corner, split between planes", Vec3(0.5f, 0.5f, -1.0f), Vec3(3.0f, 3.0f, -0.9f), false},
        // Within the rounding margin of the right edge: kept.
        {"touching the right edge", Vec3(1.000005f, -0.1f, -1.0f), Vec3(1.1f, 0.1f, -1.0f), false},
    };
    for (const BoxCase& c : cases) EXPECT_EQ(BoxOutsideView(Perspective(), c.lo, c.hi), c.outside) << c.what;
}

TEST(BlobView, ObjectMatrixMovesTheBox)
{
    // The same small box, moved by the object matrix from in front of the eye to its right.
    const float moveRight[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Vec3 lo(-0.1f, -0.1f, -1.1f), hi(0.1f, 0.1f, -0.9f);
    EXPECT_FALSE(BoxOutsideView(MultiplyClip(Perspective(), identity), lo, hi));
    EXPECT_TRUE(BoxOutsideView(MultiplyClip(Perspective(), moveRight), lo, hi));
}

TEST(BlobView, BoxIsOutsideTheLightOnlyWhenNoPointCanBeLit)
{
    // The light at the origin looks down -z; at depth 1 its picture spans x and y from -1 to 1.
    const BoxCase cases[] = {
        {"in the picture", Vec3(-0.1f, -0.1f, -1.1f), Vec3(0.1f, 0.1f, -0.9f), false},
        {"across the right side", Vec3(0.9f, -0.1f, -1.1f), Vec3(1.2f, 0.1f, -0.9f), false},
        {"right of the picture", Vec3(1.2f, -0.1f, -1.0f), Vec3(1.5f, 0.1f, -0.9f), true},
        {"left of the picture", Vec3(-1.5f, -0.1f, -1.0f), Vec3(-1.2f, 0.1f, -0.9f), true},
        {"above", Vec3(-0.1f, 1.2f, -1.0f), Vec3(0.1f, 1.5f, -0.9f), true},
        {"below", Vec3(-0.1f, -1.5f, -1.0f), Vec3(0.1f, -1.2f, -0.9f), true},
        {"behind the light", Vec3(-0.1f, -0.1f, 0.5f), Vec3(0.1f, 0.1f, 1.0f), true},
        // The light has no far limit: a box far away in its cone is lit.
        {"beyond the far plane, in the cone", Vec3(-0.1f, -0.1f, -40.0f), Vec3(0.1f, 0.1f, -31.0f), false},
        {"around the light", Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, 0.5f, 0.5f), false},
        {"beyond the corner, split between sides", Vec3(0.5f, 0.5f, -1.0f), Vec3(3.0f, 3.0f, -0.9f), false},
        {"touching the right side", Vec3(1.000005f, -0.1f, -1.0f), Vec3(1.1f, 0.1f, -1.0f), false},
        // Right of the picture by x > w, but with w so close to zero that the lookup's guard
        // (w held to at least 1e-5) can put the point back into the picture.
        {"right of the picture at the light's eye", Vec3(5e-6f, -1e-6f, -2e-6f), Vec3(8e-6f, 1e-6f, -1e-6f), false},
        // Left needs no such guard: x < -w keeps the lookup below 0 whatever w is.
        {"left of the picture at the light's eye", Vec3(-8e-6f, -1e-6f, -2e-6f), Vec3(-4e-6f, 1e-6f, -1e-6f), true},
    };
    for (const BoxCase& c : cases) EXPECT_EQ(BoxOutsideLight(Perspective(), c.lo, c.hi), c.outside) << c.what;
}

}  // namespace
