// HangingGardenPart: the second scene. Dormant until the crystal scene raises hangingActive, then
// about two minutes of its own time (t, stretched by its speed profile): renders the garden scene
// off screen, glows it twice, composes it in the window with a zoom echo of up to twelve copies
// and film grain; warms up the blob scene from t = 113.5 and hands over to it at 118.5.
#pragma once

#include <array>
#include <vector>

#include "core/frame_input.h"
#include "core/show_context.h"
#include "core/show_part.h"
#include "parts/garden_cloud.h"
#include "parts/garden_timing.h"
#include "render/vec3.h"

class HangingGardenPart final : public ShowPart {
public:
    void SetLocalTime(double& time) override;
    void Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input) override;
    void Load(ShowContext& context) override;
    const char* ClassName() const override { return "HangingGardenPart"; }
    double LocalTime() const override { return localTime; }

    double localTime = 0.0;                 // t, seconds since the garden started
    double drift = 0.0;                     // slow phase of the late layers (ribbons, late sky, late swing)
    double clockSum = 0.0;                  // sum of the scaled frame times
    double frameDelta = 0.0;                // this frame's scaled frame time
    int activeFrames = -1;                  // frames drawn
    double angles[kGardenAngleCount] = {};  // load-time angles; the first 18 seed the emitters
    GardenCloud cloud;                      // particle cloud, its emitters, spin and hit pulse
    // Points scattered over the sphere model at load: positions, normals, binormals, crosses, and
    // position i / normal i interleaved at 2i / 2i + 1.
    std::vector<Vec3> surfacePoints[4];
    std::vector<Vec3> pointPairs;
    // The sphere layer's points as last computed (entries keep their values between frames).
    std::vector<GardenParticle> spherePoints;
    FrameInput input;  // copy of this frame's input
    // The fish backdrop picture's loud boxes (BackdropLoudBoxes) and its size.
    std::vector<std::array<int, 4>> backdropBoxes;
    int backdropWidth = 0, backdropHeight = 0;
};

// The garden's scripted camera at its time t; pulse (the cloud's hit value of the previous frame)
// jolts the roll of the first shot.
CameraRecord GardenCamera(double t, double pulse);

// The one garden part of the process, created on first call.
HangingGardenPart* CreateHangingGardenPart();
