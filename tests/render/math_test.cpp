// Vec3 state rules, Mat4 operations and EaseCurve: the quirks the scenes were tuned with.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/ease.h"
#include "render/mat4.h"
#include "render/vec3.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Checks each component to within the tolerance but the state exactly, so a right value with a
// wrong state still fails.
void ExpectVec(const Vec3& v, float x, float y, float z, int state, float tolerance = 1e-6f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_EQ(v.state, state);
}

using BinaryOp = Vec3* (*)(const Vec3*, const Vec3*, Vec3*);

// Add, Subtract and Cross share one pointer signature, so a single table drives all three. The
// checks are that each returns its out pointer, that an undefined operand on either side yields
// the origin with state kVec3Valid, and that the output may alias an operand.
TEST(Vec3, BinaryOperationsComputeAndTurnUndefinedOperandsIntoTheOrigin)
{
    struct Case {
        const char* name;
        BinaryOp op;
        Vec3 expected;  // for a = (1, 2, 3), b = (4, -5, 6)
    };
    // Cross of (1, 2, 3) and (4, -5, 6) works out to (27, 6, -13), which the member-form check
    // below also uses.
    const Case cases[] = {
        {"Add", Add, Vec3(5, -3, 9)},
        {"Subtract", Subtract, Vec3(-3, 7, -3)},
        {"Cross", Cross, Vec3(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4)},
    };
    const Vec3 a(1, 2, 3, kVec3Normalised);  // any defined state gives a result of state 1
    const Vec3 b(4, -5, 6);
    const Vec3 undefined(7, 8, 9, kVec3Undefined);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Out starts undefined and full of nines, so the checks show that both the components and
        // the state are overwritten.
        Vec3 out(9, 9, 9, kVec3Undefined);
        EXPECT_EQ(c.op(&a, &b, &out), &out);
        ExpectVec(out, c.expected.x, c.expected.y, c.expected.z, kVec3Valid);
        c.op(&a, &undefined, &out);
        ExpectVec(out, 0, 0, 0, kVec3Valid);
        c.op(&undefined, &b, &out);
        ExpectVec(out, 0, 0, 0, kVec3Valid);
        // The result may overwrite an operand.
        Vec3 alias = a;
        c.op(&alias, &b, &alias);
        ExpectVec(alias, c.expected.x, c.expected.y, c.expected.z, kVec3Valid);
    }
    // Member forms follow the same rules.
    ExpectVec(a.Cross(b), 27, 6, -13, kVec3Valid);
    ExpectVec(a.Add(undefined), 0, 0, 0, kVec3Valid);
}

// Scaling the normalised (0, 0.6, 0.8) by 3 gives (0, 1.8, 2.4) but keeps state kVec3Normalised. A
// later Normalise therefore leaves the length at 3 instead of bringing it back to 1.
TEST(Vec3, ScaleKeepsTheStateSoAScaledUnitVectorIsNotRenormalised)
{
    Vec3 unit(0, 3, 4);
    Normalise(&unit);
    ExpectVec(unit, 0, 0.6f, 0.8f, kVec3Normalised);
    Vec3 scaled;
    Scale(&unit, 3.0f, &scaled);
    ExpectVec(scaled, 0, 1.8f, 2.4f, kVec3Normalised);
    Normalise(&scaled);
    ExpectVec(scaled, 0, 1.8f, 2.4f, kVec3Normalised);

    const Vec3 undefined(1, 1, 1, kVec3Undefined);
    // Scale of an undefined vector follows the binary rule: the origin, state kVec3Valid.
    ExpectVec(undefined.Scale(2.0f), 0, 0, 0, kVec3Valid);
}

TEST(Vec3, NormaliseOnlyActsOnValidVectors)
{
    // A vector of length 1e-9 normalises to the origin and is marked normalised, so a second call
    // changes nothing.
    Vec3 tiny(0, 0, 1e-9f);
    Normalise(&tiny);
    ExpectVec(tiny, 0, 0, 0, kVec3Normalised);
    Normalise(&tiny);
    ExpectVec(tiny, 0, 0, 0, kVec3Normalised);

    // An undefined vector keeps both its components and its state through Normalise.
    Vec3 undefined(3, 0, 0, kVec3Undefined);
    Normalise(&undefined);
    ExpectVec(undefined, 3, 0, 0, kVec3Undefined);
}

TEST(Vec3, OrthogonaliseBuildsAFrameAroundA)
{
    const Vec3 a(0, 0, 2);
    Vec3 b(1, 1, 5);
    Vec3 c(7, 7, 7, kVec3Undefined);
    // From (1, 1, 5), the part along a (the z axis) is removed, leaving (1, 1, 0), which is scaled
    // to length 1: (s, s, 0) with s = √0.5. Then c = (0, 0, 2) × (s, s, 0) = (-2s, 2s, 0). The
    // vector a itself is left unchanged.
    Orthogonalise(&a, &b, &c);
    ExpectVec(a, 0, 0, 2, kVec3Valid);
    const float s = static_cast<float>(std::sqrt(0.5));
    ExpectVec(b, s, s, 0, kVec3Normalised, 1e-5f);
    // c = a x b, not normalised: length |a| = 2.
    ExpectVec(c, -2 * s, 2 * s, 0, kVec3Valid, 1e-5f);
}

TEST(Vec3, SquareRootIsComputedInDouble)
{
    // Exact equality with the double root holds only if the float is widened before the square
    // root is taken.
    EXPECT_DOUBLE_EQ(SquareRoot(2.0f), std::sqrt(static_cast<double>(2.0f)));
}

TEST(Mat4, FromEulerIsRxRyRzAndLeavesTranslationAlone)
{
    // Entries 3 and 15 are set first so the test can show that FromEuler writes only the 3 x 3
    // block. A quarter turn about z takes x to y.
    Mat4 m;
    m.m[3] = 5;
    m.m[15] = 2;
    Mat4FromEuler(&m, 0, 0, kPi / 2);
    ExpectVec(Mat4RotateVector(m, Vec3(1, 0, 0)), 0, 1, 0, kVec3Valid);
    EXPECT_EQ(m.m[3], 5);
    EXPECT_EQ(m.m[15], 2);

    // General angles: compare with the product of the three axis rotations.
    const double a = 0.3, b = -1.1, c = 2.0;
    Mat4FromEuler(&m, a, b, c);
    const double rx[3][3] = {{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}};
    const double ry[3][3] = {{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}};
    const double rz[3][3] = {{std::cos(c), -std::sin(c), 0}, {std::sin(c), std::cos(c), 0}, {0, 0, 1}};
    // Entries are stored row-major at 4 * row + column, and the matrix is compared with the
    // product Rx·Ry·Rz in that order.
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l)
                    sum += rx[r][k] * ry[k][l] * rz[l][col];
            EXPECT_NEAR(m.m[4 * r + col], sum, 1e-12) << r << "," << col;
        }

    // RotateEuler goes through the same matrix and yields state 1.
    Vec3 v(1, 2, 3, kVec3Normalised);
    const Vec3 expected = Mat4RotateVector(m, v);
    RotateEuler(&v, a, b, c);
    ExpectVec(v, expected.x, expected.y, expected.z, kVec3Valid);
}

TEST(Mat4, Inverse3InvertsTheBlockAndScalesEveryElement)
{
    Mat4 m;
    // These are row-major values whose upper-left 3 x 3 block has determinant 25.
    const double values[16] = {2, 1, 0, 7, 0, 3, 1, 8, 1, 0, 4, 9, 0, 0, 0, 1};
    Mat4Set(&m, values);
    Mat4 out;
    out.m[3] = 10;  // outside the block: keeps its value, divided by the determinant
    Mat4Inverse3(&m, &out);
    const double d = 2 * (3 * 4 - 0 * 1) - 1 * (4 * 0 - 1 * 1) + 0;  // 25
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += m.m[4 * r + k] * out.m[4 * k + c];
            EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12);
        }
    // Entries outside the block come out divided by the determinant: 10 / 25 = 0.4, and the
    // default 1 at entry 15 becomes 1 / 25.
    EXPECT_DOUBLE_EQ(out.m[3], 10 / d);
    EXPECT_DOUBLE_EQ(out.m[15], 1 / d);

    // In place works too.
    Mat4 inPlace = m;
    Mat4Inverse3(&inPlace, &inPlace);
    EXPECT_NEAR(inPlace.m[0], out.m[0], 1e-15);

    // Singular: the identity, whatever out held.
    const double singular[16] = {1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Mat4Set(&m, singular);
    Mat4Inverse3(&m, &out);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(out.m[i], Mat4().m[i]);
}

TEST(Mat4, TransposeScaleAndTransformPoint)
{
    Mat4 m;
    double values[16];
    // Entry i holds i. Transposing swaps 1 with 4 and 11 with 14, and ScaleEntries then doubles 14
    // to 28.
    for (int i = 0; i < 16; ++i)
        values[i] = i;
    Mat4Set(&m, values);
    Mat4Transpose(&m);
    EXPECT_EQ(m.m[1], 4);
    EXPECT_EQ(m.m[4], 1);
    EXPECT_EQ(m.m[11], 14);
    Mat4ScaleEntries(&m, 2);
    EXPECT_EQ(m.m[11], 28);

    // Entries 3, 7 and 11 hold a translation of (1, 2, 3). TransformPoint adds it even to an
    // undefined point and returns state kVec3Valid. RotateVector uses only the block, which here
    // is the identity.
    Mat4 t;
    t.m[3] = 1;
    t.m[7] = 2;
    t.m[11] = 3;
    ExpectVec(Mat4TransformPoint(t, Vec3(1, 1, 1, kVec3Undefined)), 2, 3, 4, kVec3Valid);
    ExpectVec(Mat4RotateVector(t, Vec3(1, 1, 1)), 1, 1, 1, kVec3Valid);
}

TEST(EaseCurve, WorkedValues)
{
    struct Case {
        double t, k, expected;
    };
    // Every k maps 0 to 0 and 1 to 1. At k = 2 and t = 0.5 the curve gives (1 − 0.5^1.5)² =
    // 0.64645² ≈ 0.41789, and at k = 1 it is the cosine ease (1 − cos πt) / 2.
    const Case cases[] = {
        {0.0, 2.0, 0.0},
        {1.0, 2.0, 1.0},
        {0.5, 2.0, std::pow(1.0 - std::pow(0.5, 1.5), 2.0)},
        {0.5, 1.0, 0.5},
        {0.25, 1.0, (1.0 - std::cos(kPi * 0.25)) / 2.0},
        {0.0, 0.3, 0.0},
        {1.0, 0.3, 1.0},
        {0.0, 7.0, 0.0},
        {1.0, 7.0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseCurve(c.t, c.k), c.expected, 1e-12) << "t " << c.t << " k " << c.k;
    // Rounds the k = 2 midpoint to four places as an independent check of the closed form above.
    EXPECT_NEAR(EaseCurve(0.5, 2.0), 0.4179, 1e-4);
}

TEST(EaseCurve, MirrorsAndRepeatsOutsideZeroToOne)
{
    // The checks are that the curve is symmetric about t = 1, repeats every 2 and is even in t, so
    // inputs outside 0..1 swing back and forth.
    for (double k : {1.0, 2.0, 3.5})
        for (double t : {0.1, 0.37, 0.5, 0.9}) {
            const double inside = EaseCurve(t, k);
            EXPECT_NEAR(EaseCurve(2.0 - t, k), inside, 1e-12) << t;  // swings back
            EXPECT_NEAR(EaseCurve(t + 2.0, k), inside, 1e-12) << t;  // period 2
            EXPECT_NEAR(EaseCurve(-t, k), inside, 1e-12) << t;
        }
}

}  // namespace
