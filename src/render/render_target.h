// The off-screen render target: a 1024 x 1024 frame (32 colour bits, depth 24, stencil 8) with
// its own GL context that shares textures, lists and programs with the window's context. The
// scene and glow passes draw there; ReturnToWindow goes back to the window's show frame.
#pragma once
#include "platform/offscreen_context.h"

struct RenderContext;

inline constexpr int kRenderTargetSize = 1024;  // pixels, both sides

struct RenderTarget {
    // The off-screen context and frame (the "pixel buffer"), and the window context that was
    // current when the target was created, which ReturnToWindow makes current again.
    OffscreenContext pbuffer;
};

// The one render target of the show.
extern RenderTarget renderTarget;

// With the window's context current: multiplies a 65-degree, 4:3 perspective (near 0.001, far
// 157) onto the projection, creates the off-screen context and frame, and resets the window
// context's state for plain pixel copies. Ends the process (exit code 1, no message box; the
// reason on stderr) when the target cannot be created.
void CreateRenderTarget(RenderTarget& target);
// Makes the window's context current with its show frame bound; projection = 75 + fovOffset
// degrees, aspect 1.0, nearPlane..farPlane; modelview identity.
void ReturnToWindow(RenderContext& context, RenderTarget& target);
// Makes the target's context current with its frame bound (the passes start with this).
void MakeTargetCurrent(RenderTarget& target);
// Makes the target's context current with a colour-only size x size frame bound in place of the
// full one, for a pass that draws and copies only that corner (the glow pass).
void MakeTargetCornerCurrent(RenderTarget& target, int size);
// Makes the target's context current with a width x height frame with depth and stencil bound in place of the
// full one, for a pass that draws and copies only that corner (the scene pass): its clears cost
// that corner, not the whole 1024 x 1024.
void MakeTargetRegionCurrent(RenderTarget& target, int width, int height);
