// Mat4 operations and RotateEuler (see mat4.h). All arithmetic in double; results that go into a
// Vec3 are rounded to float at the end.
#include "render/mat4.h"

#include <cmath>

// Assigning a fresh Mat4 resets all sixteen elements, translation and bottom row included, not
// just the 3x3 block.
void Mat4Identity(Mat4* m)
{
    *m = Mat4();
}

void Mat4Set(Mat4* m, const double values[16])
{
    for (int i = 0; i < 16; ++i)
        m->m[i] = values[i];
}

// Only the nine block elements are written. Example: a = b = 0, c = pi/2 gives e[0] = 0, e[1] =
// -1, e[4] = 1, e[5] = 0, so (1, 0, 0) turns into (0, 1, 0).
void Mat4FromEuler(Mat4* m, double a, double b, double c)
{
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    double* e = m->m;
    e[0] = cb * cc;
    e[1] = -cb * sc;
    e[2] = sb;
    e[4] = sa * sb * cc + ca * sc;
    e[5] = ca * cc - sa * sb * sc;
    e[6] = -sa * cb;
    e[8] = sa * sc - ca * sb * cc;
    e[9] = ca * sb * sc + sa * cc;
    e[10] = ca * cb;
}

void Mat4ScaleEntries(Mat4* m, double s)
{
    for (double& e : m->m)
        e *= s;
}

void Mat4Inverse3(const Mat4* m, Mat4* out)
{
    const double* e = m->m;
    const double m00 = e[0], m01 = e[1], m02 = e[2];
    const double m10 = e[4], m11 = e[5], m12 = e[6];
    const double m20 = e[8], m21 = e[9], m22 = e[10];
    // Cofactor expansion of the 3x3 block along its first row.
    const double d = m00 * (m11 * m22 - m21 * m12) - m01 * (m22 * m10 - m12 * m20) +
                     m02 * (m21 * m10 - m11 * m20);
    // The limit is absolute, not relative to the matrix size: a uniform scale of 0.002 has det
    // 8e-9 and so yields the identity instead of a scale of 500.
    if (std::fabs(d) < 1e-8) {
        Mat4Identity(out);
        return;
    }
    double* o = out->m;
    // Every input was copied into locals above, so writing out element by element stays correct
    // when out is m.
    o[0] = m11 * m22 - m21 * m12;
    o[1] = m21 * m02 - m01 * m22;
    o[2] = m01 * m12 - m02 * m11;
    o[4] = m20 * m12 - m10 * m22;
    o[5] = m00 * m22 - m20 * m02;
    o[6] = m10 * m02 - m00 * m12;
    o[8] = m21 * m10 - m20 * m11;
    o[9] = m20 * m01 - m21 * m00;
    o[10] = m11 * m00 - m10 * m01;
    Mat4ScaleEntries(out, 1.0 / d);
}

Vec3* Mat4RotateVector(const Mat4* m, const Vec3* v, Vec3* out)
{
    const double* e = m->m;
    // The components are read into doubles before *out is assigned, which is what lets RotateEuler
    // pass the same Vec3 as input and output.
    const double x = v->x, y = v->y, z = v->z;
    *out = Vec3(static_cast<float>(e[0] * x + e[1] * y + e[2] * z),
                static_cast<float>(e[4] * x + e[5] * y + e[6] * z),
                static_cast<float>(e[8] * x + e[9] * y + e[10] * z));
    return out;
}

Vec3* Mat4TransformPoint(const Mat4* m, const Vec3* v, Vec3* out)
{
    const double* e = m->m;
    const double x = v->x, y = v->y, z = v->z;
    *out = Vec3(static_cast<float>(e[0] * x + e[1] * y + e[2] * z + e[3]),
                static_cast<float>(e[4] * x + e[5] * y + e[6] * z + e[7]),
                static_cast<float>(e[8] * x + e[9] * y + e[10] * z + e[11]));
    return out;
}

void Mat4Transpose(Mat4* m)
{
    double* e = m->m;
    // Starting c at r + 1 swaps each off-diagonal pair once; covering every (r, c) would swap each
    // pair twice and leave the matrix unchanged.
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c) {
            const double t = e[4 * r + c];
            e[4 * r + c] = e[4 * c + r];
            e[4 * c + r] = t;
        }
}

void RotateEuler(Vec3* v, double a, double b, double c)
{
    // A new Mat4 starts as the identity, so the translation that Mat4FromEuler leaves alone is
    // zero; Mat4RotateVector ignores it anyway.
    Mat4 rotation;
    Mat4FromEuler(&rotation, a, b, c);
    Mat4RotateVector(&rotation, v, v);
}
