// The show's random sequence (see random.h). One process-wide state, main thread only.
#include "render/random.h"

namespace {
std::uint32_t randomState = 1;
}

void SeedRandom(std::uint32_t n)
{
    randomState = n;
}

int NextRandom()
{
    randomState = randomState * 214013u + 2531011u;  // wraps modulo 2^32 by design
    return static_cast<int>((randomState >> 16) & 0x7fffu);
}

double Random01()
{
    return NextRandom() * (1.0 / 32767.0);
}

Vec3 RandomVector()
{
    // The first draw goes to y: the draws are made in order r1, r2, r3 and y takes r1.
    const double r1 = Random01();
    const double r2 = Random01();
    const double r3 = Random01();
    return Vec3(static_cast<float>(2.0 * r2 - 1.0), static_cast<float>(2.0 * r1 - 1.0),
                static_cast<float>(2.0 * r3 - 1.0));
}

void DiscardRandom(int draws)
{
    for (int i = 0; i < draws; ++i) NextRandom();
}
