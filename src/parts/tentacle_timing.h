// The closing scene's frame arithmetic, kept free of GL so it can be checked by table: the speed
// profile and the first frame's head start, the shot clock with its two cuts, the zoom-blur copy
// count, lens and bar offsets, glow levels, and the main layer's timed values (greeting
// positions, wall-panel peel and fade, credit letters, vine growth, the cube's dissolve).
// T is the part's own time in seconds (0 when it takes over, about 55.2 when the show ends);
// m is the time since the current shot began.
#pragma once

// The part's clock: clockSum collects the scaled frame deltas; the first active frame adds its
// delta four times over, so the scene starts a little way in.
struct TentacleClock {
    double clockSum = 0.0;
    double localTime = 0.0;  // T
    int activeFrames = -1;

    // One active frame with its scaled delta (seconds).
    void Advance(double frameDelta);
};

// The scaled frame time: 95 % speed, slowed by a further 0.87 between T = 25 and 27 and by a
// further 0.9001 between T = 37 and 41. previousT is the part's time before this frame.
double TentacleFrameDelta(double frameTime, double previousT);

// Camera shots 0, 1, 2: shots 0 and 1 last 7 s of shot time each, shot 2 to the end.
struct ShotClock {
    int shot = 0;
    double shotTime = 0.0;  // m

    // Adds the frame's delta; true when this frame ends shot 0 or 1 (the frame is captured for
    // the wall panels and the next shot begins). After the second cut it never cuts again.
    bool Advance(double frameDelta);
};

// Warm-up while only the prepare flag is up: the scene callback pass after 2 s of warm-up, the
// glow pass after 1 s (prewarmTime is the warm-up time before this frame).
inline bool WarmUpScenePass(double prewarmTime) { return prewarmTime > 2.0; }
inline bool WarmUpGlowPass(double prewarmTime) { return prewarmTime > 1.0; }

// Zoom blur after a cut: 5 copies at the cut, down to 1 copy about 2 s later; always exactly one
// in shot 2.
int ZoomBlurCopies(int shot, double m);
// Half-size of copy i of n (copies spread by 1 % around 1.3).
double ZoomCopyScale(int i, int n);

// Degrees added to the field of view: up to 25 in the first second, back to 0 between T = 2.5
// and 5.
double WideLensOffset(double T);
// Added to the y of the camera's eye and target: -0.3 at T = 0, rising to 0 by T = 3.33.
double ViewRise(double T);

// Composite brightness of the main glow (v / 2 per channel is drawn) and of the circular glow
// (g, g, blue factor x g).
double MainGlowLevel(double T);      // v: 2 falling to 1 by T = 7.14
double CircularGlowLevel(double T);  // g
double CircularGlowBlue(double T);   // 1 falling to 0.83 during the first second
// Brightness of last frame's glow fed back into the tentacle layer.
double TentacleGlowFeedback(double T);
// Eye offset of the cinema bars: 1.6 until T = 17, then the bars recede.
double CinemaBarOffset(double T);
// Raised for good once T passes 53.
inline bool TentacleLate(double T) { return T > 53.0; }
// The layer of the two tentacles is rendered only from T > 2.
inline bool TentacleLayerDrawn(double T) { return T > 2.0; }

// ---- main layer ---------------------------------------------------------------------------------

// Share of the cube's faces drawn: 1 until T = 34, then gone face by face by T = 35.
double CubeDrawFraction(double T);
// The greetings are drawn while T < 33 (the strips over the walls stop with them, except panel 3).
inline bool GreetingsShown(double T) { return T < 33.0; }
// Where greeting line g (0..2) starts along its path, and its letter spacing.
double GreetingStart(int g, int shot, double T);
double GreetingSpacing(int shot);
// Wall panels (k = 0, 2..5): alpha, brightness and how far their strips peel (not yet limited
// to 0..2).
double PanelAlpha(double m);
double PanelBrightness(int k, double m);
double PanelPeel(int k, int shot, double m, double T);
// Sky brightness factor: 1 until T = 22, 0 at 32, negative after (drawn as black).
double SkyShade(double T);
// Colour shift of the strips from T = 43.
double StripTint(double T);
// A credit letter's appearance before easing: in - out, with the letter's four draws.
// set 0 comes in from T ~ 34 and goes from ~ 40, set 1 from ~ 41 and ~ 47; row g = -1, 0, 1.
double CreditLetterShare(int set, int g, double T, double r1, double r2, double r3, double r4);
// Growth of the vines of column g (0, 1): 0..2, from T = 23 + g, withdrawing from T = 45 + g.
double VineProgress(int g, double T);
// Only from T > 23 are vines drawn, and only from T > 30 the credits step runs.
inline bool VinesDrawn(double T) { return T > 23.0; }
inline bool CreditsRun(double T) { return T > 30.0; }
