// CrystalPart: the opening scene. Runs from the first frame with its clock starting at -9 s:
// renders the crystal layer off screen, glows it twice, composes it with a short zoom blur, the
// unrolling pictures, film grain and cinema bars; at its time 57 it starts the hanging garden, and
// after 63 it only clears the window each frame.
#pragma once

#include "core/show_part.h"
#include "render/spline_path.h"

class CrystalPart final : public ShowPart
{
public:
    void SetLocalTime(double& time) override;
    void Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input) override;
    void Load(ShowContext& context) override;
    const char* ClassName() const override { return "CrystalPart"; }
    double LocalTime() const override { return localTime; }

    double localTime = 0.0;   // T, seconds; runs from -9
    double clockSum = 0.0;    // sum of the frame times, from -9
    int activeFrames = -1;    // frames drawn
    SplinePath helixPaths[5]; // the title's spirals; paths 1..4 are drawn

private:
    // The steps of a drawn frame, in order.
    void SetUpView(ShowContext& context, double T);          // projection, camera script, light
    void RenderScene(ShowContext& context, RenderTarget& target);  // the crystal layer off screen
    void RunGlowPasses(ShowContext& context, RenderTarget& target, double T);
    // Zoom blur and glows, and the film grain with them if allowed and fog is off; true when the
    // grain was drawn.
    bool Compose(ShowContext& context, RenderTarget& target, double T, bool grainAllowed);
    void DrawOverlays(ShowContext& context, double T, bool grainDrawn);  // film grain (unless drawn) and cinema bars
};

// The one crystal part of the process, created on first call.
CrystalPart* CreateCrystalPart();

// Builds the five descending spirals the title flows along (seeded; 120 keys each).
void BuildHelixPaths(SplinePath (&paths)[5]);

// Draws the bound picture as a 10 x 10 square in the xz plane cut into 40 strips that curl up from
// a random point each; peel <= 0 draws nothing visible.
void PeelPicture(double peel);
