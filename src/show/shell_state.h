// ShellSettings (fixed start-up settings, answered by the setup dialog or the command line) and
// ShellState (window, input state and closing fade), one process-wide instance of each. The
// window procedure writes the input state; the main loop and the frame driver read it.
#pragma once
#include <string>

struct ShellSettings {
    bool releaseBuild = true;   // shipped configuration: forces the values below, always asks
    bool showDialog = false;    // consulted only when releaseBuild is false
    bool musicEnabled = true;   // without music the show clock runs free and no sound call is made
    bool fullscreen = false;    // true when "Windowed" is not checked
    bool smallRender = false;   // 640x480 rendering (screen mode 1); no control sets it
    double fadeRate = 0.8;      // closing fade speed, units per second of show clock (1.25 s)
    int partMode = 1;           // 1: all parts; -1: single-part mode
    bool wheelResync = false;   // developer: wheel re-synchronises the music to devClock
    int startScene = -4;        // developer start position; negative starts from the beginning
    int startAtScene = 0;       // 1..5: start at that scene's start (show/scene_start.h); 0 = beginning
    bool writeLoadList = false; // load list and statistics
    bool perfLog = false;       // per-frame performance log
};

struct ShellState {
    // Window and context (the platform layer keeps the handles; these say what exists).
    bool windowOpen = false;
    bool contextCurrent = false;

    // Input state, written by the window procedure.
    bool active = true;          // false while the window is minimised
    bool keys[256] = {};         // key-down flags by Windows virtual-key code
    bool leftButton = false;
    bool rightButton = false;
    double wheel = 0.0;          // 0.2 per notch, unbounded both ways
    std::string cameraText;      // "Cam :"/"Pnt :" lines of the middle-button captures
    double mouseX = 400.0;       // cursor in show-frame pixels; the centre is neutral
    double mouseY = 300.0;

    // Message loop: a close request posts the quit message with its code.
    bool quitPosted = false;
    int quitCode = 0;

    // Closing fade, armed by the main loop on Escape.
    bool fading = false;
    double fadeStart = 0.0;      // show-clock seconds

    // Offline clock (--capture / --fps): every frame advances the show timer by exactly
    // fixedStep seconds instead of reading the performance counter, however long the frame took.
    // Whatever follows the clock in this mode (the virtual music position) reads the show timer.
    bool captureMode = false;    // frames are written to the capture output
    double fixedStep = 0.0;      // seconds per frame (1 / fixedRate); 0 = real time
    int fixedRate = 0;           // frames per second; 0 = real time
};

extern ShellSettings shellSettings;
extern ShellState shellState;

// Window title chosen by smallRender.
const char* ShowWindowTitle(bool smallRender);
