// GlassBoxPart: the fourth scene. Starts when the blob part raises glassActive and runs about 68 s
// of its own time: a ring of thin boxes streaming along a tunnel in a dark sky box, a swirl of
// shards, and from its time 33 a writhing metaball tube under an orbit camera, all drawn off
// screen, glowed and composed as a bluish, echoing picture. Raises tentaclePrepare after 64.5 and
// tentacleActive after 67.7, where it stops.
#pragma once
#include <vector>

#include "core/frame_input.h"
#include "core/show_part.h"
#include "parts/metaball_surface.h"
#include "render/vec3.h"

// One shard's glow: where it flashes and how far its shard has gathered (0..1).
struct ShardGlow {
    Vec3 position{0.0f, 0.0f, 0.0f};
    double value = 0.0;
};
inline constexpr int kShardCount = 100;

class GlassBoxPart final : public ShowPart {
public:
    void SetLocalTime(double& time) override;
    void Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input) override;
    void Load(ShowContext& context) override;
    const char* ClassName() const override { return "GlassBoxPart"; }
    double LocalTime() const override { return localTime; }

    double localTime = 0.0;            // t, seconds
    double accumTime = 0.0;            // sum of the scaled frame times
    int drawCount = -1;                // frames drawn
    int baseNumber = 300;              // texture, model and program numbers start here
    BlobGrid blobGrid;                 // the metaball tube's lattice and surface
    std::vector<double> fieldSamples;  // the tube's precomputed field
    BlobPoints blobPoints;             // where the shards gather, from the last field
    ShardGlow shardGlows[kShardCount];
    FrameInput frameInputCopy;  // this frame's input, copied at its start
    int echoCount = 0;          // echo copies of the last composite (for the trace)

private:
    // The steps of a drawn frame, in order.
    void SetUpView(ShowContext& context, double t);                        // projection, camera script, light
    void RunPasses(ShowContext& context, RenderTarget& target, double t);  // scene and glows
    void Compose(ShowContext& context, double t);                          // echo copies, glows, grain, veil
};

// The one glass box part of the process, created on first call.
GlassBoxPart* CreateGlassBoxPart();

// Echo copies the glass box composed in its last drawn frame (0 before it first draws).
int GlassBoxEchoCount();
