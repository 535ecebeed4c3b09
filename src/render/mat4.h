// Mat4: a 4x4 double matrix, row-major (element (r, c) at m[4r + c]); the upper-left 3x3 block is
// rotation/scale, m[3], m[7], m[11] the translation. Used for mesh axes and particle frames.
// Plus RotateEuler, the Euler rotation of a Vec3 through it.
#pragma once
#include "render/vec3.h"

struct Mat4 {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // created as the identity
};

void Mat4Identity(Mat4* m);
// Sixteen doubles in row-major order.
void Mat4Set(Mat4* m, const double values[16]);
// Writes the rotation block Rx(a) * Ry(b) * Rz(c), angles in radians; the translation and the
// bottom row are left as they are.
void Mat4FromEuler(Mat4* m, double a, double b, double c);
// All sixteen elements times s.
void Mat4ScaleEntries(Mat4* m, double s);
// Inverse of the 3x3 block into out. When |det| < 1e-8 out becomes the identity. Otherwise the
// adjugate goes into out's block and then all sixteen elements of out are divided by det: the
// elements outside the block keep out's previous values, scaled too (callers rely on only the
// block). out may be m.
void Mat4Inverse3(const Mat4* m, Mat4* out);
// The 3x3 block times v (v's state is not looked at); result state 1.
Vec3* Mat4RotateVector(const Mat4* m, const Vec3* v, Vec3* out);
// The block times v plus the translation column; result state 1.
Vec3* Mat4TransformPoint(const Mat4* m, const Vec3* v, Vec3* out);
// Rows and columns exchanged, in place.
void Mat4Transpose(Mat4* m);

// Value forms for callers that prefer them.
inline Vec3 Mat4RotateVector(const Mat4& m, const Vec3& v) { Vec3 r; Mat4RotateVector(&m, &v, &r); return r; }
inline Vec3 Mat4TransformPoint(const Mat4& m, const Vec3& v) { Vec3 r; Mat4TransformPoint(&m, &v, &r); return r; }

// v = Rx(a) * Ry(b) * Rz(c) * v, angles in radians; result state 1.
void RotateEuler(Vec3* v, double a, double b, double c);
