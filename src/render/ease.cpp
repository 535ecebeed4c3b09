// EaseCurve (see ease.h).
#include "render/ease.h"

#include <cmath>
#include <numbers>

double EaseCurve(double t, double k)
{
    // t = 0 gives x = 1 (result 0); t = 1 gives x = 0 (result 1).
    const double x = std::pow((std::cos(std::numbers::pi * t) + 1.0) / 2.0, (k - 1.0) / 2.0 + 1.0);
    return std::pow(1.0 - x, k);
}
