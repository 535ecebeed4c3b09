// The closing scene's part: loads, warm-up, the clock with its slow-downs, the three camera
// shots, the tentacle layer, the main layer, three glow passes and the composite in the window.
#include "parts/tentacle_part.h"

#include "core/frame_input.h"
#include "core/part_registry.h"
#include "core/show_context.h"
#include "core/slot_map.h"
#include "mesh/model_renderer.h"
#include "parts/tentacle_layer.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/ease.h"
#include "render/glow_layers.h"
#include "render/frame_phases.h"
#include "render/passes.h"
#include "render/random.h"
#include "render/render_target.h"
#include "render/scene_math.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"
#include "render/vec3.h"
#include "render/zoom_echo.h"

#include <GL/glu.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

CameraRecord Camera(double ex, double ey, double ez, double tx, double ty, double tz, double ux, double uy, double uz)
{
    CameraRecord c;
    c.eye = Vec3(static_cast<float>(ex), static_cast<float>(ey), static_cast<float>(ez));
    c.target = Vec3(static_cast<float>(tx), static_cast<float>(ty), static_cast<float>(tz));
    c.up = Vec3(static_cast<float>(ux), static_cast<float>(uy), static_cast<float>(uz));
    return c;
}

}  // namespace

CameraRecord ShotCamera(const ShotClock& shots, double T)
{
    const double m = shots.shotTime;
    // Every shot starts from this view and eases into its own moving camera within 1.28 s.
    const CameraRecord start = Camera(20.31125, 0, 0, 0, 0, 0, 0, 1, 0);
    CameraRecord a;
    if (shots.shot == 0)  // an arc around the cube from below, looking at a wandering point
        a = Camera(28 * std::sin(1.1 - 0.4 * m), -3, 28 * std::cos(1.1 - 0.45 * m), 7 * std::sin(0.3 * T),
                   7 * std::sin(0.23 * T), 7 * std::sin(0.43 * T), 0, 1, 0.2);
    else if (shots.shot == 1)  // rising in a spiral, looking at the cube
        a = Camera(23 * std::sin(0.4 * m + 2.7), 4 * m + 8, 23 * std::cos(0.45 * m + 2.7), 0, 0, 0, 0, 1, 0);
    else
        a = Camera(0, 0, 0, 0, 0, 0, 0, 0, 0);
    CameraRecord camera;
    camera.BlendCamera(EaseCurve(Clamp(0.78 * m), 1.0), start, a);
    if (shots.shot != 2) return camera;

    // The last shot: a swing out and under, easing into a slow pan along the greetings, then a
    // pull back to a straight view from -z that keeps drifting away.
    const double x = T - 14.0, X = Max0(x), Y = Max0(T - 18.0);
    const CameraRecord b = Camera(6 * x + 20.31125, -5.4 * x, -0.4 * x * x, 0.7 * X * X, 0, 0, 0, 1, 0);
    const CameraRecord c = Camera(2 * X + 5, 0, -35, 2 * X + 5 - 0.2 * Y * Y, 0, 0, 0.2 - 0.05 * X, 1, 0);
    camera.BlendCamera(EaseCurve(Clamp(0.08 * x), 1.0), b, c);
    const double Z = Max0(0.15 * (T - 25.0));
    const CameraRecord back = Camera(0, 0, -20 - Z, 0, 0, 0, 0, 1, 0);
    camera.BlendCamera(EaseCurve(Clamp((T - 25.0) * 0.1), 1.0), camera, back);
    return camera;
}

TentaclePart* CreateTentaclePart()
{
    static TentaclePart part;
    return &part;
}

void TentaclePart::SetLocalTime(double& time) { clock.localTime = time; }

void TentaclePart::Load(ShowContext& context)
{
    clock = TentacleClock();
    CreateClampedBlankTexture(context, kTentacleGlowSlot, 128);
    CreateClampedBlankTexture(context, kMainLayerSlot, 1024);
    CreateClampedBlankTexture(context, kCircularGlowSlot, 128);
    CreateClampedBlankTexture(context, kTentacleLayerSlot, 512);
    // The wall picture and the main glow belong to the glass box, which loads first; without it
    // (a single part) the part keeps its own.
    wallPictureSlot = kWallPictureSlot;
    mainGlowSlot = kMainGlowSlot;
    if (!SlotTexture(context, kWallPictureSlot)) {
        wallPictureSlot = kOwnWallPictureSlot;
        CreateClampedBlankTexture(context, wallPictureSlot, 1024);
    }
    if (!SlotTexture(context, kMainGlowSlot)) {
        mainGlowSlot = kOwnMainGlowSlot;
        CreateClampedBlankTexture(context, mainGlowSlot, 128);
    }

    static const char* const kNightFaces[6] = {"textures/1night_posx.jpg", "textures/1night_negx.jpg",
                                               "textures/1night_posy.jpg", "textures/1night_negy.jpg",
                                               "textures/1night_posz.jpg", "textures/1night_negz.jpg"};
    for (int i = 0; i < 6; ++i) LoadTexture(context, kNightFaces[i], kNightSkySlot + i);
    LoadTexture(context, "textures/blob41b.jpg", kFlowerGlowSlot);
    LoadTexture(context, "textures/gradient13a.jpg", kStreakSlot);
    // The streak just loaded is bound: read it back and keep where each brightness lies.
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!rgb.empty()) glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    streakColumns = rgb.empty() ? StreakColumns() : MeasureStreakColumns(rgb.data(), width, height);

    const char* vertex = "cgeffects/vertex_projection_anisotropic_tentacle.cpp";
    const char* fragment = "cgeffects/fragment_projection_anisotropic_tentacle.cpp";
    LoadShadowedModel(context, vertex, fragment, "meshes/thecube.3ds", kCubeModelSlot, kTentacleDepthSlot, 32,
                      kCubeProgramSlot);
    // The second call replaces the depth texture of the first by a new one.
    LoadShadowedModel(context, vertex, fragment, "meshes/tentacle.3ds", kTentacleModelSlot, kTentacleDepthSlot, 32,
                      kTentacleProgramSlot);

    LoadFragmentEffect(context, "cgeffects/fragment_Blur256.cpp", kBlurProgramSlot);
    LoadFragmentEffect(context, "cgeffects/fragment_Blur_circular.cpp", kCircularBlurProgramSlot);

    shots = ShotClock();
    prewarmTime = 0.0;

    // Keep the show's large captures resident.
    static const int kKept[8] = {100, 200, 201, 300, 302, 303, 400, 403};
    GLuint names[8];
    GLclampf priorities[8];
    for (int i = 0; i < 8; ++i) {
        names[i] = SlotTexture(context, kKept[i]);
        priorities[i] = 1.0f;
    }
    glPrioritizeTextures(8, names, priorities);
}

void TentaclePart::Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input)
{
    if (handOverFlags.tentaclePrepare) {
        // Warm-up: the passes run before the first real frame; the main layer draws nothing yet
        // and the glow goes to a slot no texture was made for, so nothing shows.
        if (WarmUpScenePass(prewarmTime))
            RenderPassToTexture(
                context, target, [&] { DrawMainLayer(context, *this); }, 0, context.camera.eye, 800, kMainLayerSlot);
        if (WarmUpGlowPass(prewarmTime))
            GlowPass(context, target, kMainLayerSlot, kWarmUpGlowSlot, 128, 0.8, 1, kBlurProgramSlot);
        prewarmTime += frameTime;
    }
    if (!handOverFlags.tentacleActive) return;

    context.modelTransform.translate = Vec3(0.0f, 0.0f, 0.0f);
    // The glass box leaves axis replacement on, which would pin both tentacles to one fixed pose:
    // this scene's models turn by their angle and axis, so it is switched off for its draws (and
    // the leftover angle cleared, so the cube stands square until the tentacle layer sets it).
    context.modelTransform.applyAxes = false;
    context.modelTransform.angle = 0.0;
    frameTime = TentacleFrameDelta(frameTime, clock.localTime);
    frameDelta = frameTime;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    context.frameInput = &input;
    clock.Advance(frameDelta);
    const double T = clock.localTime;
    context.nearPlane = 0.01;
    context.farPlane = 130.0;
    partsDrawnBits |= kTentacleBit;
    ReturnToWindow(context, target);
    glClearColor(0, 0, 0, 0);
    // Colour too: the zoom blur's smallest copy leaves a thin border that must not show an older
    // frame when no part before this one cleared the window.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPushMatrix();  // popped after the composite, back in the window's context

    SetUpView(context, T);
    MarkFramePhase("set-up");
    RenderLayers(context, target, T);
    MarkFramePhase("scene pass");
    RunGlowPasses(context, target);
    MarkFramePhase("glow passes");
    Compose(context, target, T);
    glPopMatrix();

    SeedRandom(SeedFromTime(T * 10000000.0));
    DrawFilmOverlay(0.2, 0.1, context);
    glPopAttrib();
    glFlush();
    input.aux = T;
    if (TentacleLate(T)) handOverFlags.tentacleLate = 1;
    MarkFramePhase("composite");
}

void TentaclePart::SetUpView(ShowContext& context, double T)
{
    context.camera = ShotCamera(shots, T);
    context.lightCamera = context.camera;
    Vec3 lightEye = context.camera.eye.Subtract(Vec3(8.0f, 0.0f, 0.0f));
    Normalise(&lightEye);
    context.lightCamera.eye = lightEye.Scale(23.0f);
    // The opening: the picture widens by up to 25 degrees and rises by 0.3 as it settles.
    context.fovOffset = WideLensOffset(T);
    const float rise = static_cast<float>(ViewRise(T));
    context.camera.eye.y += rise;
    context.camera.target.y += rise;
}

void TentaclePart::RenderLayers(ShowContext& context, RenderTarget& target, double T)
{
    if (TentacleLayerDrawn(T)) {
        RenderPassToTexture(
            context, target, [&] { DrawTentacleLayer(context, *this); }, 0, context.camera.eye, 512,
            kTentacleLayerSlot);
        glFlush();
    }
    RenderPassToTexture(
        context, target, [&] { DrawMainLayer(context, *this); }, 0, context.camera.eye, 800, kMainLayerSlot);
    glFlush();
}

void TentaclePart::RunGlowPasses(ShowContext& context, RenderTarget& target)
{
    context.fovOffset = 0.0;
    context.captureSize = 800;
    GlowPass(context, target, kMainLayerSlot, mainGlowSlot, 128, 0.8, 2, kBlurProgramSlot);
    context.captureSize = 512;
    GlowPass(context, target, kTentacleLayerSlot, kTentacleGlowSlot, 128, 0.8, 1, kBlurProgramSlot);
    context.captureSize = 512;
    GlowPass(context, target, mainGlowSlot, kCircularGlowSlot, 128, 0.8, 2, kCircularBlurProgramSlot);
}

void TentaclePart::Compose(ShowContext& context, RenderTarget& target, double T)
{
    ReturnToWindow(context, target);
    DisableProfiles(context);
    gluLookAt(1.675, 0.03833, 0, 0, 0.03833, 0, 0, 1, 0);
    glEnable(GL_TEXTURE_2D);
    const int n = ZoomBlurCopies(shots.shot, shots.shotTime);
    ZoomEcho echo;
    echo.count = n;
    echo.red = echo.green = echo.blue = 1.0 / n;
    echo.firstReplaces = true;  // the first copy replaces what the window holds, the others add
    for (int i = 0; i < n; ++i) echo.scale[i] = ZoomCopyScale(i, n);
    const double v = MainGlowLevel(T);
    const double g = CircularGlowLevel(T);
    DrawEchoAndGlowLayers(context, kMainLayerSlot, echo, 800, {mainGlowSlot, v / 2, v / 2, v / 2},
                          {kCircularGlowSlot, g, g, g * CircularGlowBlue(T)}, 1.3);

    DrawCinemaBars(CinemaBarOffset(T));
}

void TurnTentacle(ModelTransform& transform, int copy, double T)
{
    if (copy == 0) {
        transform.angle = 19.0 * T;
        transform.axis = Vec3(1.0f, 1.0f, 0.0f);
    } else {
        transform.angle = -7.0 * T;
        transform.axis = Vec3(0.2f, -0.6f, 0.3f);
    }
}

void DrawLightStreaks(double T, bool oneDraw)
{
    // Each streak is an upright billboard: its centre moved by the view, its corners beside it in
    // view space. In one draw, the corners are placed in view space here (the centre as the view's
    // matrix moves it, in single precision) under an identity modelview.
    GLfloat view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    glPushMatrix();
    if (oneDraw) {
        glLoadIdentity();
        glBegin(GL_QUADS);
    }
    const float halfX = 0.072f, halfY = 0.0024f;
    for (int i = 0; i < 400; ++i) {
        const double r1 = Random01(), r2 = Random01(), r3 = Random01();
        const double h = (r3 + 1.0) * T * 0.1;
        const double x = 4.0 * r1 - 4.2, y = 4.0 * r2 - 2.0, z = 4.0 * (h - std::floor(h)) - 2.0;
        if (!oneDraw) {
            glPushMatrix();
            glTranslated(x, y, z);
            DrawBillboardUpright(halfX, halfY);
            glPopMatrix();
            continue;
        }
        const float p[3] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        float c[3];
        for (int k = 0; k < 3; ++k) c[k] = view[k] * p[0] + view[4 + k] * p[1] + view[8 + k] * p[2] + view[12 + k];
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(c[0] - halfX, c[1] - halfY, c[2]);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(c[0] + halfX, c[1] - halfY, c[2]);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(c[0] + halfX, c[1] + halfY, c[2]);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(c[0] - halfX, c[1] + halfY, c[2]);
    }
    if (oneDraw) glEnd();
    glPopMatrix();
}

void DrawTentacleLayer(ShowContext& context, const TentaclePart& part)
{
    if (handOverFlags.tentaclePrepare) return;
    const double T = part.LocalTime();
    glPushMatrix();
    glLoadIdentity();
    const CameraRecord saved = context.camera;
    // Its own camera, circling the pair at distance 8.
    context.SetCamera(8 * std::sin(0.44 * T), 0, 8 * std::cos(0.44 * T), std::sin(0.24 * T), std::sin(0.14 * T),
                      2 * std::sin(0.33 * T), 0, 1, 0.1);
    context.ApplyCamera();
    glClearColor(0.02f, 0.02f, 0.02f, 0);
    // The stencil (unused, just cleared by the pass) goes with the depth: a depth-only clear would
    // have to keep the stencil bits, reading and writing every pixel.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    MarkFramePhase("tentacle layer: clear");

    TurnTentacle(context.modelTransform, 0, T);
    glColor3f(0.4f, 0.8f, 1.0f);
    DrawModelShadowed(context, kTentacleModelSlot, kTentacleDepthSlot, kNeverLoadedSlot, kTentacleProgramSlot,
                      context.camera, context.camera, context.modelTime);
    TurnTentacle(context.modelTransform, 1, T);
    glColor3f(0.3f, 1.0f, 0.7f);
    DrawModelShadowed(context, kTentacleModelSlot, kTentacleDepthSlot, kNeverLoadedSlot, kTentacleProgramSlot,
                      context.camera, context.camera, context.modelTime);
    context.modelTransform.angle = 0.0;
    context.modelTransform.axis = Vec3(-0.2f, -0.2f, 0.7f);
    glDisable(GL_DEPTH_TEST);
    ResetDrawState();
    glPopMatrix();
    MarkFramePhase("tentacle layer: tentacles");

    // Thin light streaks, fixed in place except along z, where each runs at its own speed and
    // wraps every 4 units.
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(1.675, 0.03833, 0, 0, 0.03833, 0, 0, 1, 0);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_CULL_FACE);
    DisableProfiles(context);
    SeedRandom(3000);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    BindTextureSlot(context, kStreakSlot);
    glColor3f(1, 1, 1);
    DrawLightStreaks(T);

    MarkFramePhase("tentacle layer: streaks");

    // Last frame's glow of this layer, fed back.
    glBlendFunc(GL_ONE, GL_ONE);
    BindTextureSlot(context, kTentacleGlowSlot);
    const double g = TentacleGlowFeedback(T);
    glColor4d(g, g, g, 1.0);
    DrawBillboard(0.0, 1.3, 1.3);
    glPopMatrix();
    context.camera = saved;
    MarkFramePhase("tentacle layer: glow fed back");
}

namespace {
const PartRegistrar registration{
    {kTentacleDrawSlot, &kTentacleSlots, [] { return static_cast<ShowPart*>(CreateTentaclePart()); }}};
}  // namespace
