// The off-screen drawing context: a second GL context sharing textures, display lists and
// programs with the window's context, drawing into its own framebuffer object (RGBA8 colour,
// 24-bit depth, 8-bit stencil) that stays bound whenever the context is current. Each context
// keeps its own GL state, as the passes rely on.
#pragma once

struct OffscreenContext {
    void* window = nullptr;          // the SDL window both contexts are made current on
    void* context = nullptr;         // the off-screen GL context
    void* windowContext = nullptr;   // the window's GL context, current when this was created
    unsigned windowDrawFramebuffer = 0;  // frame bound in the window context at creation
    unsigned windowReadFramebuffer = 0;
    unsigned framebuffer = 0;        // objects of the off-screen context
    unsigned colourBuffer = 0;
    unsigned depthStencilBuffer = 0;
    int width = 0;
    int height = 0;
    unsigned cornerFramebuffer = 0;  // colour-only cornerSize x cornerSize frame (see below)
    unsigned cornerColourBuffer = 0;
    int cornerSize = 0;
};

// Creates the context and its width x height frame, with the window's context current; the
// window's context is current again afterwards. False (after a message on stderr) when there is
// no current context, the context cannot be created or the frame is incomplete.
bool CreateOffscreenContext(OffscreenContext& offscreen, int width, int height);
// Makes the off-screen context current with its frame bound.
void MakeOffscreenCurrent(const OffscreenContext& offscreen);
// With the off-screen context current: binds a colour-only size x size frame of that context
// (made on first use, remade when the size changes) in place of the full frame. For passes that
// draw and copy only that lower-left corner: clearing it costs size x size pixels, not the whole
// frame's colour. MakeOffscreenCurrent binds the full frame again.
void BindOffscreenCorner(OffscreenContext& offscreen, int size);
// Makes the window's context current with its 800 x 600 show frame bound (the window layer's
// frame, or else the frame bound when the off-screen context was created).
void MakeWindowCurrent(const OffscreenContext& offscreen);
