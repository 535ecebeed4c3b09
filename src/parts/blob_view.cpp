// The clip-plane test of a box (see blob_view.h).
#include "parts/blob_view.h"

#include <cmath>

// Product a·b in column-major order: entry (row, col) sums a's row against b's column, with each
// float of b widened to double.
ClipMatrix MultiplyClip(const ClipMatrix& a, const float* b)
{
    ClipMatrix r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) r[col * 4 + row] += a[k * 4 + row] * double(b[col * 4 + k]);
    return r;
}

bool BoxOutsideView(const ClipMatrix& m, const Vec3& lo, const Vec3& hi)
{
    int outside[6] = {0, 0, 0, 0, 0, 0};  // corners beyond +x, -x, +y, -y, +z, -z
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose hi or lo for x, y and z, so i = 5 gives (hi.x, lo.y, hi.z).
        const double x = i & 1 ? hi.x : lo.x, y = i & 2 ? hi.y : lo.y, z = i & 4 ? hi.z : lo.z;
        double clip[4];
        for (int row = 0; row < 4; ++row) clip[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
        // The absolute 1e-9 keeps the margin above zero when w is 0.
        const double w = clip[3], margin = 1e-5 * std::fabs(w) + 1e-9;
        for (int axis = 0; axis < 3; ++axis) {
            if (clip[axis] > w + margin) ++outside[2 * axis];
            if (clip[axis] < -w - margin) ++outside[2 * axis + 1];
        }
    }
    // Only all eight corners beyond one plane count; corners spread across different planes leave
    // the box in view.
    for (int count : outside)
        if (count == 8) return true;
    return false;
}

bool BoxOutsideLight(const ClipMatrix& m, const Vec3& lo, const Vec3& hi)
{
    constexpr double kRelative = 1e-4, kAbsolute = 1e-6, kClearOfEye = 1e-3;
    // Corners behind the light; beyond -x, +x, -y, +y of the picture.
    int behind = 0, beyond[4] = {0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const double x = i & 1 ? hi.x : lo.x, y = i & 2 ? hi.y : lo.y, z = i & 4 ? hi.z : lo.z;
        double clip[4];
        for (int row = 0; row < 4; ++row) clip[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
        const double w = clip[3], margin = kRelative * std::fabs(w) + kAbsolute;
        if (w < -margin) ++behind;
        for (int axis = 0; axis < 2; ++axis) {
            if (clip[axis] < -w - margin) ++beyond[2 * axis];
            // The upper side counts only with w above 1e-3, so corners near the eye plane never
            // settle it.
            if (w > kClearOfEye && clip[axis] > w + margin) ++beyond[2 * axis + 1];
        }
    }
    // All eight corners behind the light are enough on their own.
    if (behind == 8) return true;
    for (int count : beyond)
        if (count == 8) return true;
    return false;
}
