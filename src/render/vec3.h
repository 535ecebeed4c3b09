// Vec3: three single-precision components with a state word (undefined, valid, normalised), and
// its operations. An undefined operand turns every result into the origin (state 1), so a missing
// value shows up as a point at the origin rather than as garbage. No GL, no allocation.
#pragma once
#include <cstdint>

// Values of Vec3::state.
inline constexpr std::int32_t kVec3Undefined = 0;
inline constexpr std::int32_t kVec3Valid = 1;
inline constexpr std::int32_t kVec3Normalised = 2;

struct Vec3;

// Free forms: operands and result by pointer, the result pointer is returned. The result may be
// one of the operands.
Vec3* Add(const Vec3* a, const Vec3* b, Vec3* out);       // a + b
Vec3* Subtract(const Vec3* a, const Vec3* b, Vec3* out);  // a - b
Vec3* Cross(const Vec3* a, const Vec3* b, Vec3* out);     // a x b
Vec3* Scale(const Vec3* a, float s, Vec3* out);           // a * s, keeps a's state
// In place, only on state 1: becomes unit length (or the origin when shorter than 1e-8) with
// state 2. A vector of state 0 or 2 is left as it is (so a scaled unit vector keeps its length).
Vec3* Normalise(Vec3* a);

struct Vec3 {
    std::int32_t state = kVec3Valid;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vec3(float x_, float y_, float z_, std::int32_t state_) : state(state_), x(x_), y(y_), z(z_) {}

    // Member forms on the first operand, returning a new value; same rules as the free forms.
    Vec3 Add(const Vec3& b) const { Vec3 r; ::Add(this, &b, &r); return r; }
    Vec3 Subtract(const Vec3& b) const { Vec3 r; ::Subtract(this, &b, &r); return r; }
    Vec3 Cross(const Vec3& b) const { Vec3 r; ::Cross(this, &b, &r); return r; }
    Vec3 Scale(float s) const { Vec3 r; ::Scale(this, s, &r); return r; }
};

// Makes b and c perpendicular to a: c = Normalise(a x b), b = Normalise(c x a), both steps twice,
// then c = a x b (not normalised). a is not changed.
void Orthogonalise(const Vec3* a, Vec3* b, Vec3* c);

// Square root of a float, computed and returned in double precision.
double SquareRoot(float v);
