// LoadingPart: the loading screen. A picture that fades in, holds and fades out while the show
// loads, with a faint cyan film grain over it. Never drawn by the frame driver: the progress
// callback draws it once per loaded resource, so its clock runs with loading progress (0.3 of
// each step it is given), not with wall time.
#pragma once
#include "core/show_part.h"

class LoadingPart final : public ShowPart {
public:
    void SetLocalTime(double& time) override;
    // Advances localTime by 0.3 * frameTime and draws the card and the grain in the window.
    void Draw(double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input) override;
    // Moves the screen on as Draw would, without drawing: the clock by 0.3 * frameTime and the
    // show's random sequence by the grain's three draws (a load that comes before the display
    // could show another frame).
    void Advance(double frameTime);
    // localTime = 0, slot base 900; loads "textures/loading.jpg" into slot 910 and the blank
    // copy targets 1000, 1001 (128 x 128) and 1900 (1024 x 1024).
    void Load(ShowContext& context) override;
    const char* ClassName() const override { return "LoadingPart"; }
    double LocalTime() const override { return localTime; }

    double localTime = 0.0;  // seconds of loading-screen time
    int slotBase = 900;      // the part's texture slots are counted from here
    int pictureSlot = 10;    // offset of the card picture: slot 910
};

// The card's brightness at loading time t: 1.7 * (clamp(0.6 t) - clamp(0.8 (t - 2.2))), 0..1.7
// (above 1 the picture saturates). Full at t = 0.98, fading from 2.2, black from 3.45.
double LoadingBrightness(double t);

// The grain of the loading screen: the film texture (FilmSlot) repeated 3 x 3 on a 6 x 6 quad at a
// new random offset (+-0.05) and angle each call, tinted (0.7, 1, 1) and added with alpha
// (clamped to 0..1). Draws kLoadingGrainDraws numbers from the show's random sequence.
inline constexpr int kLoadingGrainDraws = 3;
void DrawLoadingGrain(double alpha, ShowContext& context);
