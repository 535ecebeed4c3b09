// The closing scene's frame arithmetic (see tentacle_timing.h for the meaning of each value).
#include "parts/tentacle_timing.h"

#include "render/ease.h"
#include "render/scene_math.h"

#include <cmath>

void TentacleClock::Advance(double frameDelta)
{
    clockSum += frameDelta;
    // activeFrames is compared before its increment, so only the frame that finds it at -1 counts
    // four times: a 0.02 s delta then adds 0.08 to clockSum.
    if (activeFrames++ == -1) clockSum += 3.0 * frameDelta;
    localTime = clockSum;
}

double TentacleFrameDelta(double frameTime, double previousT)
{
    // The delta is scaled three times using the previous frame's T: by 0.95, then down to 0.87
    // between T 25 and 27, then down to 0.9001 between 37 and 41. From T 41 on, a frame advances
    // about 0.744 of its real time.
    double delta = frameTime * 0.95;
    delta *= 1.0 - 0.13 * Clamp((previousT - 25.0) * 0.5);
    delta *= 1.0 - 0.0999 * Clamp((previousT - 37.0) * 0.25);
    return delta;
}

bool ShotClock::Advance(double frameDelta)
{
    shotTime += frameDelta;
    // Shots 0 and 1 last 7 s each and keep the overshoot: a shotTime of 7.03 becomes 0.03 of the
    // next shot. Shot 2 never cuts, so its shotTime keeps growing.
    if (shot < 2 && shotTime > 7.0) {
        ++shot;
        shotTime -= 7.0;
        return true;
    }
    return false;
}

int ZoomBlurCopies(int shot, double m)
{
    // At a cut (m = 0) there are 5 copies. At m = 1, k is 0.556, giving trunc(3.22) = 3 copies.
    // Shot 2 always draws 1 copy.
    const double k = shot < 2 ? 1.0 / (1.0 + 0.8 * m * m) : 0.0;
    return static_cast<int>(std::trunc(4.0 * k + 1.0));
}

// The copies are centred on 1.3 and spaced 1% apart: for n = 5, they run from 1.274 to 1.326.
double ZoomCopyScale(int i, int n) { return 1.3 * (1.0 + (i - (n - 1) / 2.0) * 0.01); }

double WideLensOffset(double T) { return 25.0 * EaseCurve(Clamp(T), 1.0) * (1.0 - Clamp((T - 2.5) * 0.4)); }

double ViewRise(double T) { return -0.3 * (1.0 - EaseCurve(Clamp(0.3 * T), 1.0)); }

double MainGlowLevel(double T) { return 2.0 - Clamp(0.14 * T); }

double CircularGlowLevel(double T) { return 0.95 * (Max0(0.027 * T) + 0.73 * (MainGlowLevel(T) - 1.0)); }

double CircularGlowBlue(double T) { return 1.0 - 0.17 * Clamp(T); }

double TentacleGlowFeedback(double T) { return 0.6 + 0.04 * Clamp((T - 26.0) * 0.3); }

double CinemaBarOffset(double T)
{
    // The offset stays at 1.6 until T 17, is 1.1 at T 17.5, and falls towards 0.6 after that.
    const double W = Max0(2.0 * (T - 17.0));
    return 0.6 + 1.0 / (1.0 + W * W);
}

double CubeDrawFraction(double T) { return 1.0 - Clamp(T - 34.0); }

double GreetingStart(int g, int shot, double T)
{
    if (shot == 2) {
        const double a = 1.55 * (T - 14.0);
        const double rates[3] = {2.4, 2.0, 1.6}, offsets[3] = {-24.0, -19.0, -14.0};
        return rates[g] * a + offsets[g];
    }
    const double rates[3] = {3.2, 2.2, 1.2}, offsets[3] = {-8.0, 2.0, 12.0};
    return rates[g] * T + offsets[g];
}

double GreetingSpacing(int shot) { return shot == 2 ? 1.8 : 1.5; }

double PanelAlpha(double m) { return 1.0 - 0.2 * Clamp(m); }

double PanelBrightness(int k, double m) { return EaseCurve(Clamp(1.5 - 0.35 * m + 0.24 * k), 1.0); }

double PanelPeel(int k, int shot, double m, double T)
{
    if (T > 26.0) return 3.0 - 0.115 * (T - 26.0);
    if (shot == 2) return Max0((0.7 * m - 0.1 - 0.16 * k) * 0.6);
    return Max0((0.7 * m - 1.8 - 0.2 * k) * 0.5);
}

double SkyShade(double T) { return 1.0 - Max0((T - 22.0) * 0.1); }

double StripTint(double T) { return Clamp((T - 43.0) * 0.24); }

double CreditLetterShare(int set, int g, double T, double r1, double r2, double r3, double r4)
{
    const double inStart = set == 0 ? 34.0 : 41.0, outStart = set == 0 ? 40.0 : 47.0;
    const double in = Clamp(0.8 * (r2 + 1.0) * (T - inStart - g - 1.8 * r1));
    const double out = Clamp(0.8 * (r4 + 1.0) * (T - outStart - g - 1.8 * r3));
    return in - out;
}

double VineProgress(int g, double T)
{
    // The vine grows from T 23 + g over about 3.85 s and shrinks from T 45 + g over 5 s, peaking
    // at 2.
    return 2.0 * EaseCurve(Clamp((T - 23.0 - g) * 0.26) - Clamp((T - 45.0 - g) * 0.2), 1.0);
}
