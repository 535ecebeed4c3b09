// BlobPart: the third scene. It takes the garden's last frame as a picture and zooms out of it
// endlessly: the camera backs away rolling a quarter turn, and each time it is far enough the
// whole frame is captured into that same picture (three times). Around the picture stand a house
// and two panels on which a fractal cloud grows. Then the camera swings to a side view, the
// house's turned copy mirrors it across the horizon, and twenty statues rise on strings and build
// up face by face. At its time 35.5 it starts the glass box while it fades out; after 38.6 it no
// longer draws.
#pragma once

#include "core/frame_input.h"
#include "core/show_part.h"
#include "parts/blob_timing.h"
#include "parts/sprite_footprint.h"
#include "render/mat4.h"
#include "render/vec3.h"

#include <vector>

inline constexpr int kBlobStatues = 20;

class BlobPart final : public ShowPart {
public:
    void SetLocalTime(double& time) override;
    void Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input) override;
    void Load(ShowContext& context) override;
    const char* ClassName() const override { return "BlobPart"; }
    double LocalTime() const override { return localTime; }

    double localTime = 0.0;          // T, seconds
    double clockSum = 0.0;           // sum of frameDelta; T equals it
    double frameDelta = 0.0;         // this frame's own step, seconds
    int activeFrames = -1;           // frames drawn while active, counted before drawing
    double prepareTime = 0.0;        // seconds of warm-up while blobPrepare is up
    double zoomPhase = 0.0;          // progress of the zoom cycle, 0..4
    int captures = -1;               // frame captures taken, minus one; the zoom cycles while below 2
    double walkA[kWalkAngles] = {};  // drifting angles of the fractal, radians, one array per panel
    double walkB[kWalkAngles] = {};
    Mat4 armMatrices[3];  // the fractal's three maps (rotation and scale) and their offsets
    Vec3 armAnchors[3];
    std::vector<BlobPoint> points;       // the current panel's fractal points
    Vec3 statuePositions[kBlobStatues];  // where the statues hang this frame (second phase)
    SpriteFootprint sparkleFootprint;    // where the sprite is bright enough to add light
    FrameInput input;                    // copy of the frame's input, taken at the start of each active draw

private:
    // The steps of an active frame, in order.
    void SetUpView(ShowContext& context, double T);                // projection, cameras, light
    void RenderScene(ShowContext& context, RenderTarget& target);  // the scene off screen
    void RunGlowPass(ShowContext& context, RenderTarget& target, double T);
    void Compose(ShowContext& context, RenderTarget& target, double T);  // scene and glow in the window
    void MeasureSparkle();  // the footprint of the sprite texture bound last
};

// The one blob part of the process, created on first call.
BlobPart* CreateBlobPart();

// Frame captures taken into the picture so far (0 before the part runs or when it was never created).
int BlobCapturesTaken();
