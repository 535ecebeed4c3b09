// The off-screen drawing context: a second GL context sharing textures, display lists and
// programs with the window's context, drawing into its own framebuffer object (RGBA8 colour,
// 24-bit depth, 8-bit stencil) that stays bound whenever the context is current, and into smaller
// frames for passes that need only a corner. Each context keeps its own
// GL state, as the passes rely on.
#pragma once

// A smaller frame of the off-screen context (see BindOffscreenFrame).
struct OffscreenFrame {
    unsigned framebuffer = 0;
    unsigned colourBuffer = 0;
    unsigned depthBuffer = 0;  // 0: colour only
    int width = 0;
    int height = 0;
};
inline constexpr int kOffscreenFrameCount = 4;  // sizes kept at once

struct OffscreenContext {
    void* window = nullptr;          // the SDL window both contexts are made current on
    void* context = nullptr;         // the off-screen GL context
    void* windowContext = nullptr;   // the window's GL context, current when this was created
    unsigned windowDrawFramebuffer = 0;  // frame bound in the window context at creation
    unsigned windowReadFramebuffer = 0;
    unsigned framebuffer = 0;        // objects of the off-screen context
    unsigned colourBuffer = 0;
    unsigned depthBuffer = 0;
    int width = 0;
    int height = 0;
    OffscreenFrame frames[kOffscreenFrameCount];  // made on first use, in that order
    int framesMade = 0;
};

// Creates the context and its width x height frame, with the window's context current; the
// window's context is current again afterwards. False (after a message on stderr) when there is
// no current context, the context cannot be created or the frame is incomplete.
bool CreateOffscreenContext(OffscreenContext& offscreen, int width, int height);
// Makes the off-screen context current with its frame bound.
void MakeOffscreenCurrent(const OffscreenContext& offscreen);
// With the off-screen context current: binds a width x height frame of that context (RGBA8
// colour, and 24-bit depth with 8-bit stencil when withDepth) in place of the full frame, made on
// first use. For passes that draw and copy only that lower-left corner: clearing it costs
// width x height pixels, not the whole frame. kOffscreenFrameCount frames are kept; a further size
// remakes the last one. MakeOffscreenCurrent binds the full frame again.
void BindOffscreenFrame(OffscreenContext& offscreen, int width, int height, bool withDepth);
// Makes the window's context current with its 800 x 600 show frame bound (the window layer's
// frame, or else the frame bound when the off-screen context was created).
void MakeWindowCurrent(const OffscreenContext& offscreen);
