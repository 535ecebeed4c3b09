// The modal setup dialog shown before the show window: "Music" and "Windowed" check boxes,
// "Run ... " (default, Enter) and "Quit" (also Escape and the close box).
#pragma once

struct SetupAnswer {
    bool run = false;      // false: "Quit", Escape or the close box
    bool music = true;     // "Music" was checked
    bool windowed = false; // "Windowed" was checked
};

// False when no dialog can be shown (no display).
bool SetupDialogAvailable();

SetupAnswer RunSetupDialog();
