// Frame arithmetic of the blob scene (see blob_timing.h).
#include "parts/blob_timing.h"

#include "render/ease.h"
#include "render/random.h"
#include "render/scene_math.h"

#include <algorithm>
#include <cmath>

// Scales the caller's frame time in place, and the three factors multiply: once each Clamp has
// reached 1, the step is 1.02 x 1.02 x 0.9, about 0.936 of the frame time.
void ApplyBlobSpeedProfile(double& frameTime, double T)
{
    frameTime *= 1.0 + 0.02 * Clamp(T - 6.0);
    frameTime *= 1.0 + 0.02 * Clamp(T - 10.0);
    frameTime *= 1.0 - 0.1 * Clamp((T - 16.0) * 0.5);
}

double BlobFrameDelta(double R, double T, int activeFrames)
{
    // The boost of up to 35% wears off over T 0 to 3, and from T 34.3 the step slows. The first
    // two active frames are damped further: at T 0 with R 0.02 the first step is 0.02 x 0.9 x 1.35
    // x 0.64 = 0.015552.
    double d = R * 0.9;
    d *= 1.0 + 0.35 * (1.0 - Clamp(T * 0.3333));
    d *= 1.0 - 0.35 * Clamp((T - 34.3) * 0.63);
    if (activeFrames == -1) d *= 0.64;
    if (activeFrames == 0) d *= 0.85;
    return d;
}

ZoomCamera BlobZoomCamera(double zoomPhase, double T)
{
    ZoomCamera c;
    // At phase 4, o is 1, so the eye reaches z 0.368 - 2.0705 = -1.7025 and, once the T factor is
    // 1, the roll reaches pi/2, a quarter turn.
    c.o = std::pow(0.25 * zoomPhase, 1.33);
    c.eyeZ = 0.368 - 2.0705 * c.o;
    c.roll = std::sqrt(Clamp((T - 0.5) * 0.3)) * zoomPhase * kPi / 8.0;
    return c;
}

// Returns how many wraps happened this step. A forward wrap counts a capture only while captures
// is below 2, so from -1 at most three are taken. After that the phase may grow past kZoomCycle,
// and a negative phase wraps back without counting a capture.
int AdvanceZoomCycle(double& zoomPhase, int& captures, double frameDelta)
{
    int taken = 0;
    zoomPhase += frameDelta * 0.75;
    if (captures < 2 && zoomPhase > kZoomCycle) {
        ++taken;
        ++captures;
        zoomPhase -= kZoomCycle;
    }
    if (zoomPhase < 0.0) {
        ++taken;
        zoomPhase += kZoomCycle;
    }
    return taken;
}

// The pull back is proportional to the phase itself: at phase 2 the phase loses 0.7 x 0.62 of
// frameDelta.
void HoldBackZoom(double& zoomPhase, double frameDelta) { zoomPhase -= Clamp(0.35 * zoomPhase) * frameDelta * 0.62; }

// At T 29 the eye is at x 0.2. It moves back 0.1 per second, and from T 34 that rate shrinks.
double SideViewEyeX(double T) { return 0.2 - (0.1 - 0.027 * Clamp((T - 34.0) * 0.13)) * (T - 29.0); }

double SideViewBlend(double T) { return EaseCurve(Clamp((T - 18.0) * 0.14), 1.0); }

// Gives 0.6 at T 0 and 0.3 after T 1, then falls to 0 near T 38.33.
double BlobGlowLevel(double T) { return (1.0 - Clamp((T - 35.0) * 0.3)) * (2.0 - Clamp(T)) * 0.3; }

double HouseDrawFraction(double T) { return T <= 35.0 ? 1.0 : 0.0; }

// Rises over T 18.5 to 19.5 and falls over T 33.7 to 34.7.
double StatueDrawFraction(double T) { return Clamp(T - 18.5) - Clamp(T - 33.7); }

double PanelFade(int p, double T)
{
    return p == 0 ? 1.0 - EaseCurve(Clamp((T - 32.0) * 0.5), 1.0) : 1.0 - Clamp(T - 31.0);
}

double PanelSize(int p, double T, bool phase2)
{
    return phase2 ? EaseCurve(Clamp((T - 15.0 - p) * 0.13), 2.0) : EaseCurve(Clamp((T - 2.0 - p) * 0.6), 2.0);
}

double PanelWhitening(double T)
{
    // g never drops below 0.5, so the whitening only falls below EaseCurve(0.5) once l grows after
    // T 35.
    const double g = Clamp((T - 23.0) * 0.1, 0.5, 1.0);
    const double l = Clamp((T - 35.0) * 0.3);
    return EaseCurve(g - l, 1.0);
}

double DustCount(double T) { return (1.0 - Clamp((T - 32.0) * 0.3)) * 1000.0; }

void DriftFractalAngles(double (&walkA)[kWalkAngles], double (&walkB)[kWalkAngles], double zoomPhase, double frameDelta)
{
    // With the fixed seed, each angle gets the same random direction every frame. The drift is
    // strongest (k 3) at phase 0 and stops at phase 4.
    SeedRandom(40200);
    const double k = (1.0 - 0.25 * zoomPhase) * 3.0;
    for (double& a : walkA) a += (2.0 * Random01() - 1.0) * frameDelta * k * 0.392;
    for (double& b : walkB) b += (2.0 * Random01() - 1.0) * frameDelta * k * 0.224;
}

void BuildFractalMaps(const double (&w)[kWalkAngles], const double (&walkA)[kWalkAngles], Mat4 (&armMatrices)[3],
                      Vec3 (&armAnchors)[3])
{
    for (int j = 0; j < 3; ++j) {
        Mat4FromEuler(&armMatrices[j], w[6 * j], w[6 * j + 1], w[6 * j + 2]);
        for (double factor : {0.18, 90.0, 2.79, 1.0}) Mat4ScaleEntries(&armMatrices[j], factor);
        const double a2 = walkA[6 * j + 2], a3 = walkA[6 * j + 3], a4 = walkA[6 * j + 4], a5 = walkA[6 * j + 5];
        armAnchors[j] = Vec3(static_cast<float>(16.2 * std::sin(a5) * std::cos(a3)),
                             static_cast<float>(16.2 * std::sin(a4) * std::cos(a3)),
                             static_cast<float>(-16.2 * std::cos(a5) * std::cos(a2)));
    }
}

void IterateFractalCloud(const Mat4 (&armMatrices)[3], const Vec3 (&armAnchors)[3], double s, int count,
                         BlobPoint* points)
{
    Vec3 running(0.0f, 0.0f, 0.0f);
    // Skips 1000 values of the generator's current sequence before choosing maps.
    for (int i = 0; i < 1000; ++i) Random01();
    const double limit = 0.6 * s;
    for (int k = 0; k < count; ++k) {
        const int m = NextRandom() % 3;
        running = Mat4RotateVector(armMatrices[m], running.Scale(0.011111111f)).Add(armAnchors[m]);
        const Vec3 q = running.Scale(0.035f);
        // Every point lies in the plane x = 0.929 s, with its y and z clamped to within 0.6 s.
        points[k].position =
            Vec3(static_cast<float>(s * 0.929), static_cast<float>(s * std::clamp<double>(q.y, -limit, limit)),
                 static_cast<float>(s * std::clamp<double>(q.x, -limit, limit)));
        // The x of the attribute keeps which of the three maps placed the point.
        points[k].attribute = Vec3(static_cast<float>(m), 0.0f, 0.0f);
    }
}

int FractalPointsUsed(double F)
{
    // Point k is used while k < 5000 F: that is ceil(5000 F) points, at most all of them.
    const double n = kFractalPoints * F;
    // This test also returns 0 for NaN, and any tiny positive F still yields one point.
    if (!(n > 0.0)) return 0;
    return std::min(kFractalPoints, static_cast<int>(std::ceil(n)));
}
