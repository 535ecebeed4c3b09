// The blob part: loads, the clock with its speed profile and gentle start, the warm-up passes, the
// zoom and side-view cameras, the scene pass with one glow pass, the composite in the window and
// the hand-over to the glass box.
#include "parts/blob_part.h"

#include "core/frame_input.h"
#include "core/part_registry.h"
#include "core/show_context.h"
#include "core/slot_map.h"
#include "mesh/model_renderer.h"
#include "parts/blob_layer.h"
#include "render/cg_program_table.h"
#include "render/draw_helpers.h"
#include "render/frame_phases.h"
#include "render/glow_layers.h"
#include "render/passes.h"
#include "render/render_target.h"
#include "render/scene_math.h"
#include "render/texture_loader.h"
#include "render/texture_slots.h"

#include <GL/glu.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

BlobPart* theBlobPart = nullptr;

// The sparkles add the sprite times (0.05, 0.1, 0.14): a texel below 4 adds at most
// 3 x 0.14 = 0.42 of a step of 255 in any channel, which rounds to nothing.
constexpr int kSparkleThreshold = 4;

}  // namespace

BlobPart* CreateBlobPart()
{
    static BlobPart part;
    theBlobPart = &part;
    return &part;
}

int BlobCapturesTaken() { return theBlobPart ? theBlobPart->captures + 1 : 0; }

void BlobPart::SetLocalTime(double&)
{
    // The blob part's time only ever advances with its own frames.
}

void BlobPart::Load(ShowContext& context)
{
    localTime = 0.0;
    clockSum = 0.0;
    frameDelta = 0.0;
    activeFrames = -1;
    prepareTime = 0.0;
    zoomPhase = 0.0;
    captures = -1;
    std::fill(std::begin(walkA), std::end(walkA), 0.0);
    std::fill(std::begin(walkB), std::end(walkB), 0.0);
    points.assign(kFractalPoints, BlobPoint{});

    const int blanks[2][2] = {{kBlobWarmUpGlowSlot, 128}, {kBlobCaptureSlot, 1024}};
    for (const auto& blank : blanks) CreateClampedBlankTexture(context, blank[0], blank[1]);
    LoadTexture(context, "textures/blob41b.jpg", kBlobSpriteSlot);
    MeasureSparkle();
    LoadTexture(context, "textures/shadow2.jpg", kBlobCookieSlot);
    LoadTexture(context, "textures/gata1.jpg", kBlobPanelSlot);
    LoadTexture(context, "textures/gata2.jpg", kBlobLatePanelSlot);
    ClampBoundTextureToEdge();  // the last one loaded: gata2
    LoadShadowedModel(context, "cgeffects/vertex_projection_anisotropic_house.cpp",
                      "cgeffects/fragment_projection_anisotropic_house.cpp", "meshes/base2.3ds", kHouseModel,
                      kBlobDepthSlot, 32, kHouseProgram);
    LoadShadowedModel(context, "cgeffects/vertex_projection_anisotropic_cronus.cpp",
                      "cgeffects/fragment_projection_anisotropic_cronus.cpp", "meshes/cronus.3ds", kStatueModel,
                      kBlobDepthSlot, 32, kStatueProgram);
    LoadProgramPair(context, "cgeffects/vertex_projection_anisotropic_cronus_unlit.cpp",
                    "cgeffects/fragment_projection_anisotropic_cronus_unlit.cpp", kStatueUnlitProgram);
    LoadFragmentEffect(context, "cgeffects/fragment_Blur256.cpp", kBlobGlowProgram);
}

void BlobPart::MeasureSparkle()
{
    // The sprite just loaded is bound: read it back and keep where it can add light.
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    sparkleFootprint = MeasureSpriteFootprint(rgb.data(), width, height, kSparkleThreshold);
}

void BlobPart::Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& frame)
{
    if (localTime > 38.6) return;
    ApplyBlobSpeedProfile(frameTime, localTime);
    if (handOverFlags.blobPrepare) {
        // Warm-up while the garden ends: the scene draws nothing yet, so this clears and captures.
        partsDrawnBits |= kBlobBit;
        prepareTime += frameTime;
        RenderScene(context, target);
        if (prepareTime > 1.0)
            GlowPass(context, target, kBlobCaptureSlot, kBlobWarmUpGlowSlot, 128, 0.8, 1, kBlobGlowProgram);
    }
    if (!handOverFlags.blobActive) return;

    const double shared = frameTime;  // later parts see only the speed profile above
    frameDelta = BlobFrameDelta(shared, localTime, activeFrames);
    input = frame;
    // The window's context before the attributes are pushed, so they are popped where they were
    // pushed (a warm-up pass leaves the off-screen context current).
    ReturnToWindow(context, target);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    clockSum += frameDelta;
    localTime = clockSum;
    const double T = localTime;
    context.frameInput = &frame;
    ++activeFrames;

    context.nearPlane = 0.01;
    context.farPlane = 30.0;
    ReturnToWindow(context, target);
    glClearColor(0, 0, 0, 0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPushMatrix();  // popped at the end of the composite, back in the window's context
    SetUpView(context, T);
    MarkFramePhase("set-up");
    context.fovOffset = 19.8 + 0.2 * Clamp((T - 4.0) * 0.2);  // about 95 degrees
    RenderScene(context, target);
    context.fovOffset = 0.0;
    MarkFramePhase("scene pass");
    RunGlowPass(context, target, T);
    MarkFramePhase("glow passes");
    Compose(context, target, T);
    glPopMatrix();

    frame.aux = T;
    frameTime = shared;
    glPopAttrib();
    glFlush();
    MarkFramePhase("composite");
}

void BlobPart::SetUpView(ShowContext& context, double T)
{
    // Backing away from the picture on the z axis, rolling.
    const ZoomCamera zoom = BlobZoomCamera(zoomPhase, T);
    const double upX = std::sin(zoom.roll), upY = std::cos(zoom.roll);
    context.SetCamera(0, 0, zoom.eyeZ, 0, 0, 10, upX, upY, 0);
    if (captures >= 2) {
        // After the third capture: the zoom is held back, the camera drifts off the axis and then
        // swings round to look at the house's front from the side.
        HoldBackZoom(zoomPhase, frameDelta);
        const double J = (T - 13.0) * zoom.o;
        context.SetCamera(0.02 * J, 0, zoom.eyeZ + 0.05 * J, -1.3 * J, 0.6 * zoom.o * std::sin(0.3 * T),
                          zoom.eyeZ + 4.0, upX, upY, 0);
        const CameraRecord side{Vec3(static_cast<float>(SideViewEyeX(T)), 0.0f, 0.0f), Vec3(-39.0f, 0.0f, 0.0f),
                                Vec3(0.0f, 1.0f, 0.0f)};
        context.camera.BlendCamera(SideViewBlend(T), context.camera, side);
    }
    // The spot light stands low and to one side and looks where the camera looks.
    context.lightCamera = context.camera;
    context.lightCamera.eye = Vec3(1.3f, -1.491f, 4.290668f);
}

void BlobPart::RenderScene(ShowContext& context, RenderTarget& target)
{
    RenderPassToTexture(
        context, target, [&] { DrawBlobScene(context, *this); }, 0, context.camera.eye, 800, kBlobCaptureSlot);
}

void BlobPart::RunGlowPass(ShowContext& context, RenderTarget& target, double T)
{
    context.captureSize = 800;
    if (T < 35.5) GlowPass(context, target, kBlobCaptureSlot, kBlobGlowSlot, 128, 0.8, 3, kBlobGlowProgram);
    context.captureSize = 512;
    if (T >= 35.5) handOverFlags.glassActive = 1;
}

void BlobPart::Compose(ShowContext& context, RenderTarget& target, double T)
{
    ReturnToWindow(context, target);
    DisableProfiles(context);
    gluLookAt(1.675, 0.03833, 0, 0, 0.03833, 0, 0, 1, 0);
    // The scene replaces what the window holds (the finished crystal part cleared it); the glow
    // on top, twice as bright in the first second, fading out from T 35.
    glEnable(GL_TEXTURE_2D);
    ZoomEcho scene;
    scene.scale[0] = 1.3;
    scene.firstReplaces = true;
    const double H = BlobGlowLevel(T);
    const GlowLayer glow{kBlobGlowSlot, H, H, H, T < 38.2};
    DrawEchoAndGlowLayers(context, kBlobCaptureSlot, scene, 800, glow, {kBlobGlowSlot, H, H, H, false}, 1.3);
    if (T > 34.0) {
        // Touch the glass box's capture once before it is shown (a triangle without area, in black).
        glColor3f(0, 0, 0);
        BindTextureSlot(context, kGlassBoxCaptureSlot);
        glEnable(GL_TEXTURE_2D);
        glBegin(GL_TRIANGLES);
        glTexCoord2f(0, 0);
        glVertex3f(0, 0, 0);
        glTexCoord2f(1, 0);
        glVertex3f(0, 0, 0);
        glTexCoord2f(0, 1);
        glVertex3f(0, 0, 0);
        glEnd();
    }
}

namespace {

const PartRegistrar registration{{kBlobDrawSlot, &kBlobSlots, [] { return static_cast<ShowPart*>(CreateBlobPart()); }}};

}  // namespace
