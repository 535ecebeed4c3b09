// The hanging garden part: loads, the per-frame clock with its speed profile, projection and
// camera script, the off-screen pass with two glow passes, and the composite in the window (zoom
// echo, glows, film grain); the hand-over to the blob scene.
#include "parts/hanging_garden_part.h"

#include "core/frame_input.h"
#include "core/part_registry.h"
#include "core/show_context.h"
#include "core/slot_map.h"
#include "mesh/model_renderer.h"
#include "mesh/model_slots.h"
#include "mesh/model_surface.h"
#include "parts/garden_scene.h"
#include "platform/exit_status.h"
#include "platform/message_box.h"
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
#include "render/zoom_echo.h"

#include <GL/glu.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The garden cannot play without its models: when one could not be read, start-up ends with a
// box naming the file and a line on stderr with its full path, exit code 1, as for a picture
// that cannot be read.
void RequireModel(const ShowContext& context, int r, const char* path)
{
    // A model counts as read once its reader holds at least one mesh; an empty reader falls
    // through to the box and the exit.
    if (context.modelSlots[r].reader.MeshCount() > 0) return;
    ShowMessageBox("3ds", path, BoxIcon::Information);
    // The error_code overload keeps std::filesystem::absolute from throwing; if it fails, it
    // returns an empty path and the message still goes out.
    std::error_code ec;
    ExitAfterFailure("cannot read the model " + std::filesystem::absolute(path, ec).lexically_normal().string());
}

CameraRecord Camera(double ex, double ey, double ez, double tx, double ty, double tz, double ux, double uy, double uz)
{
    // Vec3 holds floats, so the lambda narrows each double coordinate.
    auto v = [](double x, double y, double z) {
        return Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    };
    return CameraRecord{v(ex, ey, ez), v(tx, ty, tz), v(ux, uy, uz)};
}

}  // namespace

CameraRecord GardenCamera(double t, double pulse)
{
    // Close to the cloud, rolling out of a tilt, pulled back from t = 62; the hit pulse jolts the roll.
    const double a = Max0((t - 63.0) * 0.4), b = Max0((t - 62.0) * 0.4);
    // For s in 0..1, q = 2s² − s³, which reaches 1 with slope 1 at s = 1 (t ≈ 50.3) and then
    // continues as q = s, so the roll speeds up without a kink.
    const double s = Max0(t - 45.0) * 0.19;
    const double q = s * s + (s - s * s) * Clamp(s);
    // The first term starts at 1 rad at t = 0 and is about 0.22 by t = 3; the pulse term is 0 when
    // the pulse is 0.
    const double roll = 1.0 / (1.0 + 0.4 * t * t) + q + 2.0 * pulse * std::sin(6.0 * pulse);
    // A roll of 0 gives up = +y. b grows from t = 62 and a from t = 63; at t = 65, b² = 1.44 and
    // a² = 0.64, so the eye is at (−1.44, 0, 2.64).
    CameraRecord camera = Camera(-b * b, 0, 2.0 + a * a, 0, 0, 0, std::sin(roll), std::cos(roll), 0);
    // Into a slow orbit round the whole row of ornaments.
    const double g = Max0(t - 67.0) * 0.13 - 0.5;
    // The weight rises from 0 at t = 65 to full about 1.92 s later (1 / 0.52). After that the
    // orbit camera alone is left.
    camera.BlendCamera(EaseCurve(Clamp((t - 65.0) * 0.52), 1.0), camera,
                       Camera(34.0 * std::sin(g), 0, 34.0 * std::cos(g), 0, 0, 0, 0, 1, 0));
    // Past t = 76 the cut replaces everything computed above, pulse included.
    if (t > 76.0) {
        // Cut: a dolly back along the row, easing into a wide shot, then flying away.
        const double eyeZ = 14.2 + 3.76 * (t - 76.0);
        camera = Camera(0, 0.02 * (t - 76.0), eyeZ, 0, 0, eyeZ - 2.0, 0, 1, 0);
        // This first blend runs over t = 82.6..87.6 (a factor of 0.2 gives 5 s). The second blend
        // starts from its result.
        camera.BlendCamera(EaseCurve(Clamp((t - 82.6) * 0.2), 2.0), camera, Camera(0, -1.6, 27.2, 0, -1.6, 0, 0, 1, 0));
        // This is 0 until t = 114; at t = 116 it is 1.12⁴ ≈ 1.57 units.
        const double away = std::pow(Max0(t - 114.0) * 0.56, 4.0);
        camera.BlendCamera(EaseCurve(Clamp((t - 106.6) * 0.3), 2.0), camera,
                           Camera(0, -1.6, 34.0 + away, 0, -1.6, 0, 0, 1, 0));
    }
    return camera;
}

HangingGardenPart* CreateHangingGardenPart()
{
    static HangingGardenPart part;
    return &part;
}

// Only localTime is set. The next drawn frame replaces it with clockSum plus that frame's time, so
// a set time lasts only through the hand-over and speed checks of one Draw.
void HangingGardenPart::SetLocalTime(double& time) { localTime = time; }

void HangingGardenPart::Load(ShowContext& context)
{
    // Starting at −1 makes the first drawn frame count as 0 after Draw's increment.
    activeFrames = -1;
    localTime = 0.0;
    clockSum = 0.0;
    // The arrays must already have kSpherePoints entries each, because ScatterOnModelSurface below
    // writes through their raw data() pointers.
    for (std::vector<Vec3>& points : surfacePoints) points.assign(kSpherePoints, Vec3());
    spherePoints.assign(kSpherePoints, GardenParticle{});
    cloud.particles.assign(kCloudCapacity, GardenParticle{});
    FillGardenAngles(angles);
    for (int i = 0; i < kGardenEmitterAngles; ++i) cloud.emitters[i] = angles[i];

    // Slots 101 and 103 are the 128-wide targets that the two glow passes in Draw write.
    const int blanks[4][2] = {{101, 128}, {103, 128}, {100, 1024}, {106, 1024}};
    for (const auto& blank : blanks) CreateClampedBlankTexture(context, blank[0], blank[1]);
    LoadTexture(context, "textures/blob41b.jpg", 110);
    LoadTexture(context, "textures/focal.jpg", 111);
    LoadTexture(context, "textures/bird1.jpg", 112);
    LoadTexture(context, "textures/gradient12.jpg", 113);
    LoadTexture(context, "textures/water.jpg", 114);
    LoadTexture(context, "textures/fish.jpg", 115);
    // Where the backdrop's picture can add light at all (the backdrop is drawn faint).
    glBindTexture(GL_TEXTURE_2D, SlotTexture(context, 115));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &backdropWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &backdropHeight);
    backdropBoxes.clear();
    // A zero size means the picture did not load; backdropBoxes then stays empty.
    if (backdropWidth > 0 && backdropHeight > 0) {
        std::vector<std::uint8_t> rgb(std::size_t(backdropWidth) * backdropHeight * 3);
        // The pack alignment is set to 1 for the tight buffer and then restored. With a
        // 333-texel-wide picture, a row is 999 bytes, and alignment 4 would pad it to 1000 and
        // overrun the vector.
        GLint alignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        backdropBoxes = BackdropLoudBoxes(rgb.data(), backdropWidth, backdropHeight);
    }
    LoadBlurChain(context, "textures/focal.jpg", "textures/focalalpha.jpg", 120, 40);
    LoadTextureWithAlpha(context, "textures/moonalpha.jpg", "textures/moonalpha.jpg", 190);
    LoadTextureWithAlpha(context, "textures/moon1.jpg", "textures/moon1.jpg", 191);
    static const char* const kNightFaces[6] = {"textures/1night_posx.jpg", "textures/1night_negx.jpg",
                                               "textures/1night_posy.jpg", "textures/1night_negy.jpg",
                                               "textures/1night_posz.jpg", "textures/1night_negz.jpg"};
    for (int i = 0; i < 6; ++i) LoadTexture(context, kNightFaces[i], 180 + i);

    LoadShadowedModel(context, "cgeffects/vertex_projection_anisotropic_hang.cpp",
                      "cgeffects/fragment_projection_anisotropic_hang.cpp", "meshes/hang.3ds", 1, 105, 32, 102);
    // The check sits right after the load, so a missing model stops start-up before the remaining
    // programs load.
    RequireModel(context, 1, "meshes/hang.3ds");
    LoadProgramPair(context, "cgeffects/vertex_projection_anisotropic_hang2.cpp",
                    "cgeffects/fragment_projection_anisotropic_hang2.cpp", 104);
    LoadProgramPair(context, "cgeffects/vertex_projection_anisotropic_hang2.cpp",
                    "cgeffects/fragment_projection_anisotropic_hang3.cpp", 108);

    // The sphere is only sampled: its points continue the sequence the angles left.
    LoadModel(context, 0, 1.0, "meshes/sphere4.3ds");
    RequireModel(context, 0, "meshes/sphere4.3ds");
    ScatterOnModelSurface(context, 0, kSpherePoints, 0.0, surfacePoints[0].data(), surfacePoints[1].data(),
                          surfacePoints[2].data(), surfacePoints[3].data());
    pointPairs.assign(2 * kSpherePoints, Vec3());
    for (int i = 0; i < kSpherePoints; ++i) {
        pointPairs[2 * i] = surfacePoints[0][i];
        pointPairs[2 * i + 1] = surfacePoints[1][i];
    }
    LoadFragmentEffect(context, "cgeffects/fragment_Blur256.cpp", 100);
    LoadFragmentEffect(context, "cgeffects/fragment_Blur_circular.cpp", 107);
}

void HangingGardenPart::Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& frameInput)
{
    if (!handOverFlags.hangingActive) return;
    // GardenHandOver takes int references, so the byte flags are widened here and narrowed back
    // after the call.
    int prepare = handOverFlags.blobPrepare, active = handOverFlags.blobActive;
    const bool draws = GardenHandOver(localTime, prepare, active);
    handOverFlags.blobPrepare = static_cast<std::uint8_t>(prepare);
    handOverFlags.blobActive = static_cast<std::uint8_t>(active);
    // The frame on which the blob scene takes over draws nothing and does not advance the clock.
    if (!draws) return;

    // The factor is taken at the previous frame's t, and the scaled value is also what the caller
    // sees afterwards.
    frameTime *= GardenSpeedFactor(localTime);
    input = frameInput;
    frameDelta = frameTime;
    // No return follows this push, so glPopAttrib below always balances it.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // t is the running sum of scaled frame times.
    clockSum += frameTime;
    localTime = clockSum;
    const double t = localTime;
    context.frameInput = &frameInput;
    ++activeFrames;
    partsDrawnBits |= kHangingGardenBit;

    context.nearPlane = 0.01;
    context.farPlane = 176.0;
    context.fovOffset = GardenFovOffset(t);
    ReturnToWindow(context, target);
    glClearColor(0, 0, 0, 0);
    // The colour buffer is left uncleared here; the composite adds onto the window.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    context.camera = GardenCamera(t, cloud.pulse);

    MarkFramePhase("set-up");
    RenderPassToTexture(
        context, target, [&] { DrawGardenScene(context, *this); }, 0, context.camera.eye, 800, 100);
    MarkFramePhase("scene pass");
    context.fovOffset = 0.0;
    context.captureSize = 800;
    // The first glow blurs the scene target (100) into 101. The second glow reads 101, so it is a
    // glow of the first glow, and the two passes must run in this order.
    if (t > 0.5) GlowPass(context, target, 100, 101, 128, 0.8, 3, 100);
    context.captureSize = 512;
    if (t > 2.5) GlowPass(context, target, 101, 103, 128, 0.8, 3, 107);
    MarkFramePhase("glow passes");

    // Composite: the scene with its zoom echo, then both glows, all added to the window.
    ReturnToWindow(context, target);
    DisableProfiles(context);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    gluLookAt(1.675, 0.03833, 0, 0, 0.03833, 0, 0, 1, 0);
    glEnable(GL_TEXTURE_2D);
    // The weight 0.85 / n keeps the total brightness of the echo at 0.85; with n = 3 each copy
    // gets 0.283.
    const int n = GardenEchoCopies(t);
    const double grey = 0.85 / n;
    glColor3d(grey, grey, grey);
    ZoomEcho echo;
    echo.count = n;
    echo.red = echo.green = echo.blue = grey;
    // The copies are centred on index (n − 1) / 2 in steps of 0.01, then scaled by 1.3. With n =
    // 5, the scales run from 1.274 to 1.326.
    for (int i = 0; i < n; ++i) echo.scale[i] = ((i - (n - 1) / 2.0) * 0.01 + 1.0) * 1.3;
    // The two ramps add up to at most 2: the first is full at t = 27.5 and the second from about t
    // = 50.3. The whole weight fades out over t = 114..117.3.
    const double g = (Clamp((t - 2.5) * 0.04) + Clamp((t - 46.0) * 0.23)) * (1.0 - Clamp((t - 114.0) * 0.3));
    // Seeding from t means the grain changes from frame to frame but repeats exactly for the same
    // t.
    SeedRandom(SeedFromTime(t * 1e9));  // for the film grain
    const GrainOverlay grain{(Clamp(0.3 * t) - Clamp((t - 115.0) * 0.3)) * 0.2 + 4.0 * cloud.pulse, FilmOverlayLook(0.1)};
    // The first glow layer starts at 0.55, after its pass began writing 101 at t > 0.5. The second
    // layer is skipped while its weight is at most 0.001.
    DrawEchoAndGlowLayers(context, 100, echo, 800, {101, 0.6, 0.6, 0.6, t > 0.55},
                          {103, 0.6 * g, 0.6 * g, 0.6 * g, g > 0.001}, 1.3, &grain);
    frameInput.aux = t;
    glPopAttrib();
    glFlush();
    MarkFramePhase("composite");
}

namespace {
// This static registrar adds the part to the registry during static initialisation, and its
// factory hands out the single instance.
const PartRegistrar registration{
    {kHangingGardenDrawSlot, &kHangingGardenSlots, [] { return static_cast<ShowPart*>(CreateHangingGardenPart()); }}};
}  // namespace
