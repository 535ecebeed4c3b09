// The glass box part: loading, the clock with its speed profile, the hand-over, the camera script
// (tunnel, snap, swell, orbit), the scene pass with two glow passes, and the composite in the
// window (echo copies, glows, film grain, the cyan veil at the end).
#include "parts/glass_box_part.h"

#include "core/frame_input.h"
#include "core/part_registry.h"
#include "core/show_context.h"
#include "core/slot_map.h"
#include "mesh/model_renderer.h"
#include "parts/glass_box_layer.h"
#include "parts/glass_box_timing.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/ease.h"
#include "render/glow_layers.h"
#include "render/frame_phases.h"
#include "render/passes.h"
#include "render/render_target.h"
#include "render/scene_math.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"
#include "render/zoom_echo.h"

#include <epoxy/gl.h>
// epoxy before GLU: glu.h pulls in gl.h, which epoxy must come first for.
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace {

// Slots of this part (texture, model and program slots are separate tables).
constexpr int kCaptureSlot = 300;  // scene capture, 1024 x 1024; also the boxes' decal
// Glow targets: the first glow pass blurs the capture into A, and after kTubeSectionTime a second
// pass blurs A into B; the composite adds both.
constexpr int kGlowSlotA = 302;    // 128 x 128
constexpr int kGlowSlotB = 303;    // 128 x 128
constexpr int kDepthSlot = 305;
constexpr int kGlowSpriteSlot = 310;
constexpr int kSpareSkySlot = 312;  // loaded, not drawn
constexpr int kVeilSlot = 319;
constexpr int kSkySlot = 380;  // 380..385
constexpr int kBoxModel = 300;
constexpr int kGlassModel = 301;
constexpr int kBoxPrograms = 302;
constexpr int kGlassPrograms = 304;
constexpr int kTubePrograms = 10;
constexpr int kBlurProgram = 300;
constexpr int kRoundBlurProgram = 307;

// Tunnel (t < 17), snap to a side view moving down the tunnel (17..33), then the tube section's
// camera blended into an orbit around the tube from t = 41.
void SetSceneCamera(ShowContext& context, double t)
{
    // In the middle segment the sixth argument, t − 23, runs from −6 at t = 17 to 10 at t = 33.
    if (t < 17.0) {
        context.SetCamera(4.0 * std::sin(0.3 * t), 4.0 * std::sin(0.7 * t), 2.0 * std::sin(0.4 * t),
                          3.0 * std::sin(0.58 * t), 2.0 * std::sin(0.23 * t), -9.0, 0, 1, 0);
    } else if (t < 33.0) {
        context.SetCamera(1.0, std::sin(0.7 * t), std::sin(0.4 * t), -1.0, std::sin(0.23 * t), t - 23.0, 0, 1, 0);
    } else {
        const double u = Max0(t - 33.0);
        // R shrinks fast as u grows: 25 at u = 0, 6.25 at u = 1, about 1 at u = 8. It is added in
        // one argument and subtracted in the next, so both shrink together.
        const double R = 25.0 / (3.0 * u + 1.0);
        context.SetCamera(0.0, -4.5, 12.0 - 1.6 * u, R, 0.2 * u - 2.0 - R, -3.0, 0, 1, 0);
        const double rho = std::pow(Max0((t - 52.0) * 0.14), 1.3) + 3.6;
        const double alpha = -1.0 - std::pow(Max0((t - 53.0) * 0.1), 1.3) - 0.29 * u;
        CameraRecord orbit;
        // The orbit's eye circles at radius rho, which is 3.6 until t = 52 and grows after, while
        // its angle falls 0.29 rad a second. From t = 65.8 the z term 3(t − 65.8)² pulls it away,
        // 12 units by t = 67.8.
        orbit.eye = Vec3(float(rho * std::sin(alpha)), float(0.7 * std::sin(0.5 * u) + 2.1),
                         float(rho * std::cos(alpha) + 3.0 * std::pow(Max0(t - 65.8), 2.0)));
        orbit.target =
            Vec3(float(0.7 * std::sin(0.9 * t)), float(0.2 * std::sin(0.6 * t)), float(0.7 * std::sin(0.5 * t)));
        orbit.up = Vec3(0.0f, 1.0f, 0.0f);
        // The blend weight eases from 0 at t = 41 to 1 at t = 46.
        context.camera.BlendCamera(EaseCurve(Clamp((t - 41.0) * 0.2), 1.0), context.camera, orbit);
    }
}

void SetLightCamera(ShowContext& context, double t)
{
    // The light copies the scene camera and moves only its eye, so its target and up follow the
    // scene camera until the tube section. After that it looks up the y axis from below, so up
    // becomes z: an up along y would be parallel to that view direction.
    context.lightCamera = context.camera;
    context.lightCamera.eye = Vec3(35.0f, 1.0f, 0.0f);
    if (t > kTubeSectionTime) {
        context.lightCamera.eye = Vec3(0.0f, -25.0f, 0.0f);
        context.lightCamera.target = Vec3(0.0f, 0.0f, 0.0f);
        context.lightCamera.up = Vec3(0.0f, 0.0f, 1.0f);
    }
}

}  // namespace

GlassBoxPart* CreateGlassBoxPart()
{
    // A function-local static: the part is built on the first call, and every caller,
    // GlassBoxEchoCount and the registry included, gets the same object.
    static GlassBoxPart part;
    return &part;
}

// Only localTime is set, not accumTime. The set value steers the next Draw's hand-over checks and
// speed profile, and is then replaced by accumTime.
void GlassBoxPart::SetLocalTime(double& time) { localTime = time; }

void GlassBoxPart::Load(ShowContext& context)
{
    accumTime = 0.0;
    localTime = 0.0;
    drawCount = -1;
    baseNumber = 300;
    SetUpTubeGrid(blobGrid);
    FillFieldSamples(fieldSamples);
    // Each row is {slot, size}: the two glow targets and the scene capture are created blank for
    // the passes to render into.
    const int blanks[3][2] = {{kGlowSlotA, 128}, {kGlowSlotB, 128}, {kCaptureSlot, 1024}};
    for (const auto& blank : blanks) CreateClampedBlankTexture(context, blank[0], blank[1]);
    LoadTexture(context, "textures/blob41b.jpg", kGlowSpriteSlot);
    LoadTexture(context, "textures/try.jpg", kVeilSlot);
    LoadTexture(context, "textures/1night_posx.jpg", kSpareSkySlot);
    static const char* const kNightFaces[6] = {"textures/1night_posx.jpg", "textures/1night_negx.jpg",
                                               "textures/1night_posy.jpg", "textures/1night_negy.jpg",
                                               "textures/1night_posz.jpg", "textures/1night_negz.jpg"};
    // The six night faces go to slots 380..385 in +x, −x, +y, −y, +z, −z order; the layer draws
    // the sky box from kSkySlot.
    for (int i = 0; i < 6; ++i) LoadTexture(context, kNightFaces[i], kSkySlot + i);
    LoadShadowedModel(context, "cgeffects/vertex_projection_anisotropic_fog.cpp",
                      "cgeffects/fragment_projection_anisotropic_simple.cpp", "meshes/box2.3ds", kBoxModel, kDepthSlot,
                      16, kBoxPrograms);
    LoadShadowedModel(context, "cgeffects/vertex_projection_anisotropic_fog2.cpp",
                      "cgeffects/fragment_projection_anisotropic_glass.cpp", "meshes/glass.3ds", kGlassModel,
                      kDepthSlot, 16, kGlassPrograms);
    // The tube's programs sit at slot 10, outside the 300 range. The layer binds them by drawing
    // the box model with a draw fraction of 0.
    LoadProgramPair(context, "cgeffects/vertex_projection_anisotropic_blob.cpp",
                    "cgeffects/fragment_projection_anisotropic_blob.cpp", kTubePrograms);
    LoadFragmentEffect(context, "cgeffects/fragment_Blur256.cpp", kBlurProgram);
    LoadFragmentEffect(context, "cgeffects/fragment_Blur_circular.cpp", kRoundBlurProgram);
    accumTime = 0.0;
}

void GlassBoxPart::Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input)
{
    // Hand-over, judged on the time before this frame's advance; the frame that finds the end
    // passed draws nothing.
    if (localTime > kTentacleActiveTime) handOverFlags.tentacleActive = 1;
    if (localTime > kTentaclePrepareTime) handOverFlags.tentaclePrepare = 1;
    // Nothing here clears tentacleActive, so once it is raised, every later call lowers
    // tentaclePrepare and returns before any GL work.
    if (handOverFlags.tentacleActive) {
        handOverFlags.tentaclePrepare = 0;
        return;
    }
    if (!handOverFlags.glassActive) return;

    partsDrawnBits |= kGlassBoxBit;
    frameInputCopy = input;
    // Pushed only after the early returns, so every push meets the pop at the end, and GL state
    // set by the passes and composite does not reach later parts.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The profile scales the caller's frameTime in place, judged at the time before the advance.
    // At t = 0 the factor is 1.14, so a 1/60 s frame advances about 0.019 s.
    ApplyGlassSpeedProfile(frameTime, localTime);
    accumTime += frameTime;
    localTime = accumTime;
    const double t = localTime;
    context.frameInput = &input;
    ++drawCount;

    context.nearPlane = 0.04;
    context.farPlane = 260.0;
    context.fovOffset = 15.0;
    ReturnToWindow(context, target);
    glClearColor(0, 0, 0, 0);
    glPushMatrix();  // popped after the composite, back in the window's context
    SetUpView(context, t);
    RunPasses(context, target, t);
    Compose(context, t);
    MarkFramePhase("composite");
    glPopMatrix();
    // The advanced time is written back into the caller's input.
    input.aux = localTime;
    glPopAttrib();
    glFlush();
}

void GlassBoxPart::SetUpView(ShowContext& context, double t)
{
    SetSceneCamera(context, t);
    // Set after the camera; the layer's culling reads it as 75 + fovOffset.
    context.fovOffset = GlassFovOffset(t);
    SetLightCamera(context, t);
}

void GlassBoxPart::RunPasses(ShowContext& context, RenderTarget& target, double t)
{
    MarkFramePhase("set-up");
    RenderPassToTexture(
        context, target, [&] { DrawGlassBoxScene(context, *this); }, 0, context.camera.eye, 800, kCaptureSlot);
    MarkFramePhase("scene pass");
    // The glow passes read fovOffset and captureSize from the context, so both are set before each
    // pass. The first uses 0 blur iterations at t = 0 and 3 from t = 1/3; the second runs only in
    // the tube section.
    context.fovOffset = 0.0;
    context.captureSize = 800;
    GlowPass(context, target, kCaptureSlot, kGlowSlotA, 128, 0.8, GlassGlowIterations(t), kBlurProgram);
    context.captureSize = 512;
    if (t > kTubeSectionTime) GlowPass(context, target, kGlowSlotA, kGlowSlotB, 128, 0.8, 3, kRoundBlurProgram);
    ReturnToWindow(context, target);
    DisableProfiles(context);
    MarkFramePhase("glow passes");
}

// The window picture: the scene copies (several, slightly scaled, during the swells), both
// glows, film grain, and over the last 1.4 s a cyan veil.
void GlassBoxPart::Compose(ShowContext& context, double t)
{
    gluLookAt(1.675, 0.03833, 0, 0, 0.03833, 0, 0, 1, 0);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);

    const double b = GlassBrightness(t);
    const EchoLayout echo = GlassEchoLayout(t);
    echoCount = echo.count;
    const double k = echo.weight;
    ZoomEcho copies;
    copies.count = echo.count;
    // Each copy is weighted by k, which is 1/count plus 0.11e at the end, so the copies add up to
    // about one picture. At b = 0 the colour is (0.15, 0.15, 0.35), so dark stretches turn blue.
    copies.red = copies.green = (0.6 * b + 0.15) * k;
    copies.blue = (0.4 * b + 0.35) * k;
    for (int i = 0; i < echo.count; ++i) copies.scale[i] = 1.3 * echo.Scale(i);
    // Glow A fades in over t 0.3..1.3. Glow B's bracket eases in over 33..43, then falls from 66.5
    // and is back at 0 near t = 68.5.
    const double a = Clamp(t - 0.3);
    const double g = EaseCurve(Clamp((t - 33.0) * 0.1) - 1.05 * Clamp((t - 66.5) * 0.47), 2.0);
    // Grain strength grows to 0.2 over the first 5 s.
    const GrainOverlay grain{0.2 * Clamp(0.2 * t), FilmOverlayLook(0.1)};
    DrawEchoAndGlowLayers(context, kCaptureSlot, copies, 800, {kGlowSlotA, a, a, a},
                          {kGlowSlotB, g, g, g, t > kTubeSectionTime}, 1.3, &grain);

    // The veil is drawn with the depth test off, under an identity matrix and its own look-at. Its
    // strength f would reach 0.8 only near t = 68, so at the 67.7 stop it is about 0.67.
    if (t > 66.3) {
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(0, 0, 4.7, 0, 0, 0, 0, 1, 0);
        glDisable(GL_DEPTH_TEST);
        const double f = 0.8 * Clamp((t - 66.3) * 0.6);
        glColor3d(0.0, 0.17 * f, 0.23 * f);
        BindTextureSlot(context, kVeilSlot);
        DrawBillboard(0.0, 5.0, 5.0);
        glPopMatrix();
    }
}

// Creates the part if needed, so it returns 0 before any draw.
int GlassBoxEchoCount() { return CreateGlassBoxPart()->echoCount; }

namespace {
// Registers during static initialisation; the factory hands out the same single part.
const PartRegistrar registration{
    {kGlassBoxDrawSlot, &kGlassBoxSlots, [] { return static_cast<ShowPart*>(CreateGlassBoxPart()); }}};
}  // namespace
