// The crystal part: loads, the per-frame clock, projection and camera script, the off-screen pass
// with two glow passes, and the composite in the window (zoom blur, glows, unrolling pictures,
// film grain, cinema bars).
#include "parts/crystal_part.h"

#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/part_registry.h"
#include "core/slot_map.h"
#include "parts/crystal_layer.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/ease.h"
#include "render/glow_layers.h"
#include "render/frame_phases.h"
#include "render/passes.h"
#include "render/random.h"
#include "render/scene_math.h"
#include "render/render_target.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"
#include "render/vec3.h"
#include "render/zoom_echo.h"

#include <epoxy/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

// Vertical field of view offset (degrees) of the scene at time T, before the wide-angle opening.
double SceneFovOffset(double T)
{
    if (T > 25.0)
        return 14.0 + 19.0 * EaseCurve(Clamp((T - 40.0) * 0.2), 2.0) + 5.0 / (1.0 + 5.0 * Max0((T - 25.0) * 0.2));
    if (T < 0.0) return 0.0;
    return -20.0;
}

void SetSceneCamera(ShowContext& context, double T)
{
    if (T < 0.0) {
        // A slow circle around the board.
        context.SetCamera(10.0 * std::sin(-0.1 * T), 6.0, 10.0 * std::cos(-0.1 * T), 2.0 * std::sin(0.43 * T), 1.0,
                          2.0 * std::sin(0.23 * T), 0, 1, 0);
    } else if (T < 25.0) {
        // Every 5 s a jump to a new random place, rising for the next 5 s.
        const double whole = std::trunc(0.2 * T);
        const int k = static_cast<int>(whole) + (T > 20.0 ? 1 : 0);
        const double f = 0.2 * T - whole;
        DiscardRandom(k + 1000);
        const double r1 = Random01();
        const double r2 = Random01();
        context.SetCamera(3.0 * f + 16.0 * r1 - 8.0, 4.0 * f + 2.0, 16.0 * r2 - 8.0, 0.0, 5.0 * f, 0.0, 0, 1, 0);
    } else {
        const double x = T - 25.0;
        const double u = 0.8 * x * (0.2 + 0.3 * Clamp((T - 26.0) * 0.2));
        const double A = 6.0 / (1.0 + 3.0 * Max0(0.1 * x));
        const double e = EaseCurve(Clamp(0.3 * u), 2.0);
        context.SetCamera(-0.7, 5.0 + 0.2 * A - 4.8 * e, 8.0 - u, 0.8 - A, u + 3.0 - A, 0.3 * u, 0, 1, 0);
    }
}

// One picture: unrolls from T ~ lead, drifts, and rolls up again after rollUp.
double PictureUnroll(double T, double lead, double rollRate, double rollStart, double& E)
{
    double a = std::max((T - lead) * 0.3, -0.3);
    E = EaseCurve((Clamp(a / 2.0) + 1.0) / 2.0, 1.0) + 0.02 * T;
    a = a - rollRate * Max0(T - rollStart);
    return a;
}

void DrawUnrollingPictures(const ShowContext& context, double T)
{
    glPushMatrix();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLoadIdentity();
    gluLookAt(0, 11.4, 0, 0, 0, 0, -1, 0, 0);   // straight down
    SeedRandom(40000);
    glDisable(GL_CULL_FACE);
    glTranslatef(-0.8f, 0, 0);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 0.4f);
    double E = 0.0;

    BindTextureSlot(context, 13);
    double a = PictureUnroll(T, 5.0, 0.7546, 16.9, E);
    glTranslated(2.0 * E, 0.0, 3.0 * E);
    PeelPicture(0.6 * a + 0.1);

    BindTextureSlot(context, 14);
    a = PictureUnroll(T, 10.0, 0.7742, 19.0, E);
    glTranslated(-1.5 * E, 0.0, -5.0 * E);
    PeelPicture(0.6 * a + 0.1);

    BindTextureSlot(context, 15);
    a = PictureUnroll(T, 14.4, 0.8134, 20.9, E);
    SeedRandom(13000);
    glTranslated(-1.5 * E, 0.0, 3.0 * E);
    PeelPicture(0.82 * a + 0.1);
    glPopMatrix();
}

} // namespace

CrystalPart* CreateCrystalPart()
{
    static CrystalPart part;
    return &part;
}

void BuildHelixPaths(SplinePath (&paths)[5])
{
    SeedRandom(10000);
    for (int i = 0; i < 5; ++i) {
        SplinePath& path = paths[i];
        path.Clear();
        Random01();   // not used
        for (int j = 0; j < 80; ++j) {
            // A descending spiral that widens downward, wider for higher i.
            const double d = 0.0125 * j * (i + 4) * 0.7;
            const double alpha = 0.6518804756198822 * j;
            path.AddKey(Vec3(static_cast<float>(d * std::sin(alpha)), static_cast<float>(14.0 - 0.2 * j),
                             static_cast<float>(d * std::cos(alpha))));
        }
        path.ResampleByArcLength(120, 2);
    }
}

void PeelPicture(double peel)
{
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glColor4f(1, 1, 1, 0.9f);   // as every strip's points have it
    DiscardRandom(3);
    struct Point {
        double qx, qy;
    };
    Point points[100];
    for (int i = 0; i < 40; ++i) {
        const double r = 0.025 * i;   // the strip's texture s
        DiscardRandom(3);
        const double B = peel * (4.0 * Random01() + 0.5);   // where the strip starts to curl
        const double v = EaseCurve(Clamp(9.0 * peel - 0.4 * r), 1.0) * (1.0 - B);
        RandomVector();   // not used
        const double z = 0.25 * i - 5.0;
        int flat = 0;   // points 0 .. flat - 1 lie flat on the floor
        for (int j = 0; j < 100; ++j) {
            const double A = 0.01 * j;
            if (A < B) {
                points[j] = {10.0 * A, 0.0};
                flat = j + 1;
            } else {
                // Curls up with a radius shrinking along the strip.
                const double theta = kPi - 16.0 * (A - B);
                const double rho = v * (1.0 - (A - B));
                points[j] = {10.0 * B + rho * std::sin(theta), rho * std::cos(theta) + v};
            }
        }
        // The flat part is one quad: its points lie on the strip's two straight edges, and the
        // texture's t runs along them in step with x, so the quads between them only split it.
        // With no curl (v = 0) every curled point sits on the first one, and the quads between
        // them cover no pixel.
        const int curledEnd = v == 0.0 ? std::min(flat + 1, 100) : 100;
        const auto emit = [&](int j) {
            const double A = 0.01 * j;
            glColor4f(1, 1, 1, 0.9f);
            glTexCoord2d(r, 1.0 - A);
            glVertex3d(points[j].qx - 5.0, points[j].qy, z);
            glTexCoord2d(r + 0.025, 1.0 - A);
            glVertex3d(points[j].qx - 5.0, points[j].qy, z + 0.25);
        };
        if (curledEnd < 2) continue;   // one pair of points: no quad
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j < curledEnd; ++j)
            if (j == 0 || j >= flat - 1) emit(j);
        glEnd();
    }
    glPopMatrix();
}

void CrystalPart::SetLocalTime(double& time)
{
    localTime = time;
}

void CrystalPart::Load(ShowContext& context)
{
    localTime = 0.0;
    clockSum = 0.0;
    activeFrames = -1;
    BuildHelixPaths(helixPaths);
    const int blanks[3][2] = {{1, 128}, {2, 128}, {0, 1024}};
    for (const auto& blank : blanks) CreateClampedBlankTexture(context, blank[0], blank[1]);
    LoadTexture(context, "textures/blob41b.jpg", 10);
    LoadTexture(context, "textures/clouds4.jpg", 11);
    LoadTexture(context, "textures/zorvex.jpg", 12);
    LoadTextureWithAlpha(context, "textures/cr1.jpg", "textures/cr1a.jpg", 13);
    LoadTextureWithAlpha(context, "textures/cr2.jpg", "textures/cr2a.jpg", 14);
    LoadTextureWithAlpha(context, "textures/cr3.jpg", "textures/cr3a.jpg", 15);
    static const char* const kNightFaces[6] = {
        "textures/1night_posx.jpg", "textures/1night_negx.jpg", "textures/1night_posy.jpg",
        "textures/1night_negy.jpg", "textures/1night_posz.jpg", "textures/1night_negz.jpg"};
    for (int i = 0; i < 6; ++i) LoadTexture(context, kNightFaces[i], 80 + i);
    LoadFragmentEffect(context, "cgeffects/fragment_Blur256.cpp", 0);
    LoadFragmentEffect(context, "cgeffects/fragment_Blur_circular.cpp", 5);
    clockSum = -9.0;
}

void CrystalPart::Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input)
{
    if (localTime > 63.0) {
        // Finished: only give the parts after this one a clear window.
        ReturnToWindow(context, target);
        glClearColor(0, 0, 0, 0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glClear(GL_COLOR_BUFFER_BIT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    clockSum += frameTime;
    localTime = clockSum;
    const double T = localTime;
    context.frameInput = &input;
    ++activeFrames;
    partsDrawnBits |= kCrystalBit;

    ReturnToWindow(context, target);
    glClearColor(0, 0, 0, 0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPushMatrix();  // popped at the end of the composite, back in the window's context
    SetUpView(context, T);
    MarkFramePhase("window clear and view");
    RenderScene(context, target);
    RunGlowPasses(context, target, T);
    if (T >= 57.0) handOverFlags.hangingActive = 1;
    // With nothing drawn between them, the film grain joins the composite.
    const bool picturesShown = T >= 4.5 && T <= 25.0;
    const bool grainDrawn = Compose(context, target, T, !picturesShown);
    glPopMatrix();

    if (picturesShown) DrawUnrollingPictures(context, T);
    MarkFramePhase("unrolling pictures");
    DrawOverlays(context, T, grainDrawn);

    glPopAttrib();
    glFlush();
    input.aux = T;
}

void CrystalPart::SetUpView(ShowContext& context, double T)
{
    context.nearPlane = 0.01;
    context.farPlane = 50.0;
    context.fovOffset = SceneFovOffset(T);
    SeedRandom(50002);
    SetSceneCamera(context, T);

    context.lightCamera = context.camera;
    Vec3 lightEye = context.camera.eye.Subtract(Vec3(8.0f, 0.0f, 0.0f));
    Normalise(&lightEye);
    context.lightCamera.eye = lightEye.Scale(23.0f);

    // The opening starts far beyond 180 degrees (turned over and enlarged) and settles within ~3 s.
    const double opening = 1.0 + std::pow(Max0(T + 9.8), 2.0);
    context.fovOffset += (180.0 - context.fovOffset) / opening;
}

void CrystalPart::RenderScene(ShowContext& context, RenderTarget& target)
{
    RenderPassToTexture(context, target, [&] { DrawCrystalLayer(context, *this); }, 0, context.camera.eye, 800, 0);
}

void CrystalPart::RunGlowPasses(ShowContext& context, RenderTarget& target, double T)
{
    context.fovOffset = 0.0;
    context.captureSize = 800;
    if (T < 57.0) GlowPass(context, target, 0, 1, 128, 0.8, 3, 0);
    context.captureSize = 512;
    if (T >= 25.0 && T < 57.0) GlowPass(context, target, 1, 2, 128, 0.8, 0, 5);
}

namespace {

// The film grain's strength: fades in with the picture and out from T = 57.
double FilmGrainAlpha(double T) { return (1.0 - Clamp((T - 57.0) * 0.3)) * Clamp((T + 9.0) / 2.0) * 0.3; }

}  // namespace

bool CrystalPart::Compose(ShowContext& context, RenderTarget& target, double T, bool grainAllowed)
{
    ReturnToWindow(context, target);
    DisableProfiles(context);
    gluLookAt(1.675, 0.03833, 0, 0, 0.03833, 0, 0, 1, 0);
    glEnable(GL_TEXTURE_2D);
    const double b = Clamp((T + 9.0) / 2.0);   // fades in over the first 2 s
    const double A = std::pow(std::sin(kPi * Clamp((T - 28.0) / 4.0)), 2.0);
    const double B = std::pow(std::sin(kPi * Clamp((T - 38.0) * 0.11)), 2.0);
    const double C = std::pow(std::sin(kPi * Clamp((T - 52.5) * 0.15)), 2.0);
    // Zoom blur: up to 5, 9 and 6 copies around T = 30, 42.5 and 55.8, one copy otherwise.
    const int n = static_cast<int>(std::trunc(std::trunc(std::trunc(4.0 * A + 1.0) + 8.0 * B) + 5.0 * C));
    ZoomEcho echo;
    echo.count = n;
    echo.red = echo.green = echo.blue = b / n;
    echo.firstReplaces = true;   // the first copy replaces whatever the window holds, the others add
    for (int i = 0; i < n; ++i) echo.scale[i] = 1.3 * (1.0 + (i - (n - 1) / 2.0) * 0.01);
    const double grey = 1.0 - Clamp((T - 58.5) * 0.3);
    const double c = Clamp((T - 56.0) * 0.3);
    // The overlays draw the grain without fog.
    const bool withGrain = grainAllowed && !glIsEnabled(GL_FOG);
    if (withGrain) SeedRandom(SeedFromTime(T * 1000000000.0));
    const GrainOverlay grain{FilmGrainAlpha(T), FilmOverlayLook(0.1)};
    // A glow faded to black adds nothing: its screenful of fill is skipped.
    DrawEchoAndGlowLayers(context, 0, echo, 800, {1, grey, grey, grey, grey > 0.0},
                          {2, 0.65 * (1.0 - c), 0.65 * (1.0 - c), 0.75 * (1.0 - c), T >= 25.0 && c < 1.0}, 1.3,
                          withGrain ? &grain : nullptr);
    MarkFramePhase("composite: zoom blur, glow layers, grain");
    SeedRandom(SeedFromTime(T * 10000000.0));
    return withGrain;
}

void CrystalPart::DrawOverlays(ShowContext& context, double T, bool grainDrawn)
{
    glDisable(GL_FOG);
    SeedRandom(SeedFromTime(T * 1000000000.0));
    if (grainDrawn) DiscardRandom(3);  // the grain's draws, as if drawn here
    else DrawFilmOverlay(FilmGrainAlpha(T), 0.1, context);
    MarkFramePhase("film grain");
    DrawCinemaBars(0.6 + std::pow(Clamp((T - 54.0) * 0.4), 2.0));   // the bars close in from T = 54
    MarkFramePhase("cinema bars");
}

namespace {

const PartRegistrar registration{{kCrystalDrawSlot, &kCrystalSlots, [] { return static_cast<ShowPart*>(CreateCrystalPart()); }}};

}  // namespace
