// The show window: SDL window, its GL compatibility context, and the 800 x 600 show frame (an FBO
// of the window context) every picture is drawn into. Presenting scales the frame to the drawable
// with its aspect kept. One window per process; all calls on the main thread.
#pragma once
#include <cstdint>

struct SDL_Window;

inline constexpr int kShowFrameWidth = 800;   // pixels
inline constexpr int kShowFrameHeight = 600;

// The video subsystem. False (with the reason on stderr) when no display can be had.
bool StartVideo();
void StopVideo();

// Whether a full-screen window can be had (a desktop display mode is known).
bool FullscreenAvailable();

// Creates the (hidden) window: windowed, the client area is width x height at (50, 50);
// full screen, the desktop full screen with the cursor hidden.
bool CreatePlatformWindow(const char* title, int width, int height, bool fullscreen);
// GL compatibility context for the window, made current, vsync on where available.
bool CreateWindowContext();
bool MakeWindowContextCurrent();
// The width x height show frame in the window context; bound on success.
bool CreateShowFrame(int width, int height);
void ShowPlatformWindow();  // show, raise and focus

// Makes the window context current and binds the show frame for drawing and reading.
// The render target returns to the window through this.
void BindShowFrame();

// Blits the show frame to the window (aspect kept, black bars) and swaps buffers. Leaves the
// show frame bound.
void PresentShowFrame();

// Copies the show frame into rgba (width * height * 4 bytes, top row first).
void ReadShowFrame(std::uint8_t* rgba);

void SetPlatformWindowTitle(const char* title);
void ShowPlatformCursor(bool shown);
void DestroyShowFrame();
void DestroyWindowContext();
void DestroyPlatformWindow();

// Puts text on the clipboard; false when it cannot.
bool CopyTextToClipboard(const char* text);

// Handles for the other platform layers (the render target's shared context needs both).
SDL_Window* PlatformWindowHandle();
void* WindowGlContext();

// True while running on the offscreen or dummy video driver (nobody sees the window).
bool HeadlessVideo();
