// InitShow: the show initialisation, run once from SetupGlState with the window context current.
// It loads everything the show needs in a fixed order (loading screen, render target, graphics
// check, film grain, the five parts with the sound started after the second, the music) and
// ends by resetting the clocks, so the first frame starts at show time 0 (or at the start of the
// scene the show was asked to start at).
#pragma once

// Seconds of the show timer, kept for the load statistics: loadStart is taken just before the
// parts load, loadTime runs from there to just after the music started.
struct LoadTiming {
    double loadStart = 0.0;
    double loadTime = 0.0;
};

extern LoadTiming loadTiming;

// Shown, with the information icon, when the GL extensions name no fragment programs.
inline constexpr const char* kFragmentProgramCaption = "  = Quillaby. Zorvex 2006 = ";
inline constexpr const char* kFragmentProgramText =
    "Graphics card does not support fragment programs. \n \nCards supported are: \n"
    "-------------------------- \n NVidia Geforce FX+ \n Radeon 9500+ \n \n"
    " The demo will NOT play properly \n Proceed at your own (planet) risk.";

void InitShow();

// The loading screen's redraw, installed as the engine context's progress callback: draws the
// loading part with step * 0.728 as its frame time and presents the frame.
void PresentLoadingFrame(double step);
