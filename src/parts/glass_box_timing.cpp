// The glass box part's time arithmetic (see glass_box_timing.h).
#include "parts/glass_box_timing.h"

#include <algorithm>
#include <cmath>

#include "render/ease.h"
#include "render/scene_math.h"

namespace {

double SinSquared(double x) { return std::pow(std::sin(x), 2.0); }

}  // namespace

// Five factors multiply: the base 1.14 rises to 1.22 over 55..60, +13% from t = 17.5, −7% from t =
// 45, and two half-sine swings of 8%, up over 23.5..27.5 and down over 49.5..53.5.
void ApplyGlassSpeedProfile(double& frameTime, double t)
{
    frameTime *= 1.14 + 0.08 * Clamp((t - 55.0) * 0.2);
    frameTime *= 1.0 + 0.13 * Clamp((t - 17.5) * 0.86);
    frameTime *= 1.0 - 0.07 * Clamp((t - 45.0) * 0.7);
    frameTime *= 1.0 + 0.08 * std::sin(kPi * Clamp((t - 23.5) * 0.25));
    frameTime *= 1.0 - 0.08 * std::sin(kPi * Clamp((t - 49.5) * 0.25));
}

EchoLayout GlassEchoLayout(double t)
{
    EchoLayout echo;
    // m is 1 outside 41.6..43.4 and peaks at 7 near t = 42.5. For example, at t = 67.7, e = 0.5
    // gives 5 copies of weight 0.255.
    const int m = int(std::trunc(1.0 + 6.0 * SinSquared(kPi * Clamp((t - 41.6) * 0.55))));
    const double e = Clamp((t - 66.7) * 0.5);
    echo.count = int(std::trunc(m + 8.0 * e));
    echo.weight = 1.0 / echo.count + 0.11 * e;
    echo.centre = (echo.count - 1) / 2.0;
    echo.step = t > 50.0 ? 0.01 : 0.035;
    return echo;
}

double GlassBrightness(double t)
{
    return (EaseCurve(Clamp((t - 2.0) * 0.2), 2.0) - SinSquared(kPi * Clamp((t - 15.0) * 0.25)) -
            SinSquared(kPi * Clamp((t - 25.5) * 0.3))) *
           (1.0 - SinSquared(kPi * Clamp((t - 31.0) * 0.25)));
}

// Gives 0 iterations at t = 0, then 1, 2 and 3 from t = 1/9, 2/9 and 1/3.
int GlassGlowIterations(double t) { return int(std::trunc(3.0 * Clamp(3.0 * t))); }

double GlassFovOffset(double t)
{
    double fov = 15.0;
    if (t < 17.0)
        fov = 15.0 + 80.0 * std::pow(Max0(t - 15.0) / 2.0, 2.0);
    else if (t < 33.0)
        fov = 15.0 + 80.0 / (Max0(t - 17.0) + 1.0);
    // It rises to 95 at t = 17, falls to about 31 by t = 21, and is then pulled toward 105 with a
    // peak at t = 33.
    fov += (105.0 - fov) * std::pow(std::sin(kPi * Clamp((t - 31.0) * 0.25)), 4.2);
    if (t > 33.0) fov += 15.0 * Clamp((t - 33.0) * 0.08);
    return fov;
}

double GlassSkyBrightness(double t)
{
    return (1.0 - 0.7 * EaseCurve(Clamp((t - 33.0) * 0.1), 2.0)) * Clamp(0.4 * t) *
           (1.0 + 6.0 * Clamp((t - 66.0) * 0.2)) * (1.0 + std::pow(Max0(t - 66.0), 2.0));
}

double GlassStreakSharpness(double t)
{
    if (t > 33.0) return 6.0 + 12.0 * (Clamp((t - 33.0) * 0.1) + Clamp((t - 57.0) * 0.2));
    return 4.0;
}
