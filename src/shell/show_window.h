// The show window's lifecycle: open (window, GL context, show frame, GL state and the whole show
// initialisation), close, and the view set-up on size changes.
#pragma once

// False after the failure was reported in a box; everything opened so far is closed again.
bool OpenShowWindow(const char* title, int width, int height, int bits, bool fullscreen);
// Releases what exists, in order; problems are reported ("SHUTDOWN ERROR") and do not stop it.
void CloseShowWindow();
// Viewport and the default 45-degree projection; a height of 0 counts as 1.
void ResizeView(int width, int height);
// One-time GL defaults, then the show initialisation. Always true.
bool SetupGlState();
