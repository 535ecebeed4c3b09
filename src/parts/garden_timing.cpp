// The hanging garden's clock arithmetic (see garden_timing.h).
#include "parts/garden_timing.h"

#include "render/ease.h"
#include "render/random.h"
#include "render/scene_math.h"

#include <algorithm>
#include <cmath>

namespace {

// Squared sine of pi x: 0 at x = 0 and 1, peaking at 1 for x = 0.5, so each clamped echo term is a
// single smooth swell.
double SineSquared(double x)
{
    const double s = std::sin(kPi * x);
    return s * s;
}

}  // namespace

double GardenSpeedFactor(double t)
{
    // Example: at t = 117 the clamp gives 0.5, so this base factor is 1.25 x 0.968 = 1.21.
    double f = (1.0 + 0.5 * Clamp((t - 115.5) * 0.3333)) * 0.968;
    f *= 1.0 - 0.11 * std::sin(kPi * Clamp((t - 35.5) * 0.1333));
    f *= 1.0 - 0.28 * std::sin(kPi * Clamp((t - 66.0) * 0.1633));
    f *= 1.0 + 0.03 * std::sin(kPi * Clamp((t - 74.5) * 0.2893));
    f *= 1.0 + 0.034 * Clamp(t - 80.0);
    f *= 1.0 + 0.084 * Clamp(t - 90.5);
    return f;
}

bool GardenHandOver(double t, int& blobPrepare, int& blobActive)
{
    if (t > 118.5) {
        blobActive = 1;
        blobPrepare = 0;
        return false;
    }
    // Once blobActive is set, blobPrepare is left as it is, so the warm-up flag is raised only
    // while the blob scene has not taken over.
    if (t > 113.5 && !blobActive) blobPrepare = 1;
    return !blobActive;
}

int GardenEchoCopies(double t)
{
    // At the first swell's peak p1 = 1 and the others are 0, giving trunc(12) = 12 copies.
    const double p1 = SineSquared(Clamp((t - 64.3) * 0.37));
    const double p2 = SineSquared(Clamp((t - 84.5) * 0.41));
    const double p3 = SineSquared(Clamp((t - 107.5) * 0.31));
    // Truncated after each term, as the copies are counted.
    return static_cast<int>(std::trunc(std::trunc(std::trunc(11.0 * p1 + 1.0) + 5.0 * p2) + 8.0 * p3));
}

double GardenFovOffset(double t)
{
    return 10.0 * std::sin(kPi * Clamp((t - 18.0) * 0.06)) - 40.0 + 50.0 * EaseCurve(Clamp(0.06 * t), 1.0) +
           10.0 * EaseCurve(Clamp((t - 66.0) * 0.3), 1.0);
}

int GardenGlassCopies(double t)
{
    const double o = Clamp((t - 63.0) * 0.5);
    // The negated test also returns 0 if o is NaN.
    if (!(o > 0.15)) return 0;
    if (t > 105.0) return static_cast<int>(std::trunc(Clamp((t - 105.0) * 0.4) * 6.0 + 1.0));
    if (t > 87.0) return 1;
    // Example: at t = 70, o = 1 and the inner clamp is 0, so trunc(5 + 2) x 1 = 7 copies.
    return static_cast<int>(std::trunc(std::trunc((1.0 - Clamp((t - 85.5) * 0.7)) * 5.0 + 2.0) * o));
}

void FillGardenAngles(double (&angles)[kGardenAngleCount])
{
    SeedRandom(54540);
    for (double& a : angles) a = Random01() * 6.283185307179586;
}
