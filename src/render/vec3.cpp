// Vec3 operations (see vec3.h). Components are computed in single precision, as stored.
#include "render/vec3.h"

#include <cmath>

// An undefined operand gives the default Vec3, the origin in state 1. Otherwise the three-argument
// constructor also sets state 1, so a sum of normalised vectors can be normalised again.
Vec3* Add(const Vec3* a, const Vec3* b, Vec3* out)
{
    if (a->state == kVec3Undefined || b->state == kVec3Undefined) {
        *out = Vec3();
        return out;
    }
    *out = Vec3(a->x + b->x, a->y + b->y, a->z + b->z);
    return out;
}

Vec3* Subtract(const Vec3* a, const Vec3* b, Vec3* out)
{
    if (a->state == kVec3Undefined || b->state == kVec3Undefined) {
        *out = Vec3();
        return out;
    }
    *out = Vec3(a->x - b->x, a->y - b->y, a->z - b->z);
    return out;
}

Vec3* Cross(const Vec3* a, const Vec3* b, Vec3* out)
{
    if (a->state == kVec3Undefined || b->state == kVec3Undefined) {
        *out = Vec3();
        return out;
    }
    *out = Vec3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    return out;
}

Vec3* Scale(const Vec3* a, float s, Vec3* out)
{
    if (a->state == kVec3Undefined) {
        *out = Vec3();
        return out;
    }
    *out = Vec3(a->x * s, a->y * s, a->z * s, a->state);
    return out;
}

Vec3* Normalise(Vec3* a)
{
    if (a->state != kVec3Valid)
        return a;
    const float length = std::sqrt(a->x * a->x + a->y * a->y + a->z * a->z);
    // A vector shorter than 1e-8 becomes the origin but still gets state 2.
    if (length < 1e-8f) {
        a->x = a->y = a->z = 0.0f;
    } else {
        const float inverse = 1.0f / length;
        a->x *= inverse;
        a->y *= inverse;
        a->z *= inverse;
    }
    a->state = kVec3Normalised;
    return a;
}

void Orthogonalise(const Vec3* a, Vec3* b, Vec3* c)
{
    for (int pass = 0; pass < 2; ++pass) {
        // Cross always yields state 1, so each Normalise here acts; c is made first, then b from
        // it.
        Normalise(Cross(a, b, c));
        Normalise(Cross(c, a, b));
    }
    Cross(a, b, c);
}

double SquareRoot(float v)
{
    return std::sqrt(static_cast<double>(v));
}
