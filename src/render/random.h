// The show's random sequence: the classic run-time generator (state * 214013 + 2531011 mod 2^32,
// result bits 16..30), our own copy so every scene layout repeats exactly on every platform.
// Never use the C library's rand/srand: glibc's sequence differs.
#pragma once
#include <cstdint>

#include "render/vec3.h"

// Largest value NextRandom returns.
inline constexpr int kRandomMax = 32767;

// Sets the generator state to n. The state is 1 at process start.
void SeedRandom(std::uint32_t n);

// Advances the state and returns its bits 16..30: 0..32767.
int NextRandom();

// Advances the generator by `draws` draws whose values nobody uses: a scene keeps its place in
// the sequence where a layout skips values.
void DiscardRandom(int draws);

// One draw scaled to 0..1 (NextRandom times the double 1/32767).
double Random01();

// Three draws r1, r2, r3; x = 2*r2 - 1, y = 2*r1 - 1, z = 2*r3 - 1, state 1. Each component is
// uniform in -1..1; the vector is not normalised.
Vec3 RandomVector();
