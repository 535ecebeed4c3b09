// TentaclePart: the closing scene, from the glass box's hand-over to the end of the show. Warms
// up while only its prepare flag is up (passes that show nothing); once active it renders the
// tentacle layer (two turning tentacles and light streaks, 512 x 512) and the main layer (cube,
// greetings, wall panels, sky, ribbons, credits, vines) off screen, glows them three times and
// composes them with a zoom blur after each camera cut, cinema bars and film grain. Past its
// time 53 it raises tentacleLate; the show ends by itself at 347.
#pragma once

#include "core/show_part.h"
#include "mesh/model_transform.h"
#include "parts/tentacle_streak.h"
#include "parts/tentacle_timing.h"
#include "render/render_context.h"

#include <vector>

// A vine tip of the current frame: where its flower glows and how large.
struct VineTip {
    float x, y, z;
    double size;
};

// Texture slots of the scene.
inline constexpr int kWallPictureSlot = 300;     // the main layer at the last cut (the glass box's capture)
inline constexpr int kMainGlowSlot = 302;        // 128 x 128 glow of the main layer (the glass box's)
inline constexpr int kMainLayerSlot = 400;       // 1024 x 1024 capture of the main layer
inline constexpr int kOwnWallPictureSlot = 401;  // 1024 x 1024, in place of 300 when no glass box loaded it
inline constexpr int kCircularGlowSlot = 403;    // 128 x 128
inline constexpr int kOwnMainGlowSlot = 404;     // 128 x 128, in place of 302 when no glass box loaded it
inline constexpr int kTentacleDepthSlot = 405;   // 32 x 32 depth texture ("decal" of both models)
inline constexpr int kTentacleLayerSlot = 408;   // 512 x 512 capture of the tentacle layer
inline constexpr int kTentacleGlowSlot = 409;    // 128 x 128 glow of the tentacle layer
inline constexpr int kFlowerGlowSlot = 410;      // textures/blob41b.jpg
inline constexpr int kStreakSlot = 411;          // textures/gradient13a.jpg
inline constexpr int kWarmUpGlowSlot = 473;      // never created: the warm-up glow's target
inline constexpr int kNightSkySlot = 480;        // 480..485, the six night faces
inline constexpr int kNeverLoadedSlot = 1000;    // "light" of both models
// Model and program slots.
inline constexpr int kCubeModelSlot = 400;
inline constexpr int kTentacleModelSlot = 401;
inline constexpr int kCubeProgramSlot = 402;      // 402/403
inline constexpr int kTentacleProgramSlot = 408;  // 408/409: the same programs loaded again
inline constexpr int kBlurProgramSlot = 400;
inline constexpr int kCircularBlurProgramSlot = 410;

class TentaclePart final : public ShowPart {
public:
    void SetLocalTime(double& time) override;
    void Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input) override;
    void Load(ShowContext& context) override;
    const char* ClassName() const override { return "TentaclePart"; }
    double LocalTime() const override { return clock.localTime; }

    double prewarmTime = 0.0;  // seconds of warm-up so far
    TentacleClock clock;       // clockSum, localTime (T), activeFrames
    double frameDelta = 0.0;   // this frame's scaled delta, read by the main layer
    ShotClock shots;           // shot 0..2 and its shotTime (advanced by the main layer)
    std::vector<VineTip> tipList;
    // Where the wall picture and the main glow live: the glass box's 300 and 302, or this part's
    // own stand-ins when the show runs without a glass box (a single part).
    int wallPictureSlot = kWallPictureSlot;
    int mainGlowSlot = kMainGlowSlot;
    // Where the streak picture holds texels of each brightness (read back once at load), so the
    // wide ribbons skip what they cannot light.
    StreakColumns streakColumns;

private:
    // The steps of an active frame, in order.
    void SetUpView(ShowContext& context, double T);  // projection, shot camera, light, lens
    void RenderLayers(ShowContext& context, RenderTarget& target, double T);
    void RunGlowPasses(ShowContext& context, RenderTarget& target);
    void Compose(ShowContext& context, RenderTarget& target, double T);  // zoom blur, glows, bars
};

// The one tentacle part of the process, created on first call.
TentaclePart* CreateTentaclePart();

// The camera of the current shot at time T (shot clock as it stands before this frame's advance),
// before the lens and the rise of the opening seconds.
CameraRecord ShotCamera(const ShotClock& shots, double T);

// Turns copy 0 or 1 of the tentacle for time T: 19 degrees a second about (1, 1, 0), and -7
// degrees a second about (0.2, -0.6, 0.3).
void TurnTentacle(ModelTransform& transform, int copy, double T);

// The tentacle layer: its own camera circling two copies of the tentacle model turning about
// different axes, 400 light streaks and last frame's glow fed back. Nothing while the part only
// warms up. Leaves the context's camera as it found it.
void DrawTentacleLayer(ShowContext& context, const TentaclePart& part);

// The tentacle layer's 400 thin light streaks at time T (three draws of the random sequence each),
// with the bound texture and the current colour, from the current modelview: upright billboards
// whose centres run along z, each wrapping every 4 units. oneDraw: all in one draw, the corners
// placed in view space on the CPU, so a pixel centre within the rasteriser's subpixel step of a
// streak's edge may fall on the other side; otherwise one billboard each.
void DrawLightStreaks(double T, bool oneDraw = true);
