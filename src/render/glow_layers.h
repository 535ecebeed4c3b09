// The glow layers of a composite: two glow textures on the same full-screen billboard, each in its
// own colour, added to the window. With both layers drawn they take one pass of a small fragment
// program (one screenful of fill instead of two) that reproduces the two blended draws exactly;
// one layer, or state the program does not reproduce, draws the layers as before.
// The scene copy under them (the zoom echo) joins that pass when it is a single copy on the same
// quad: its own texture coordinates are interpolated over the same triangles as its own draw.
#pragma once

#include "render/passes.h"
#include "render/zoom_echo.h"

struct RenderContext;

struct GlowLayer {
    int slot = 0;                           // texture slot of the glow
    double red = 1.0, green = 1.0, blue = 1.0;  // its colour
    bool drawn = true;                      // false: the layer adds nothing and is skipped
};

// Draws each drawn layer as the composites did, in order: its slot bound (BindTextureSlot), its
// colour set, DrawBillboard(0, halfSize, halfSize) between glPushMatrix and glPopMatrix, blended
// with the blend function in force (the composites add: GL_ONE, GL_ONE). Leaves the second
// layer's texture bound and its colour current, as those draws did.
void DrawGlowLayers(RenderContext& context, const GlowLayer& first, const GlowLayer& second, double halfSize);

// Film grain drawn right after the layers: DrawGrain(alpha, look, context).
struct GrainOverlay {
    double alpha;
    GrainLook look;
};

// The scene copies and then the glow layers, as
//     BindTextureSlot(context, echoSlot); DrawZoomEcho(echo, sizeCode) (matrix kept);
//     glEnable(GL_BLEND); glBlendFunc(GL_ONE, GL_ONE); DrawGlowLayers(context, first, second, halfSize);
//     if (grain) DrawGrain(grain->alpha, grain->look, context);
// A single copy whose quad is the layers' billboard (scale[0] == halfSize) is drawn in the same
// pass as the layers, byte for byte as the separate draws; leaves the same state as they do.
// The grain joins that pass too when its quad covers the window: its texture coordinates, carried
// over to the copy's quad, differ from its own draw's in the last bits, so a grain pixel may
// differ by a level where a coordinate falls differently between texels.
void DrawEchoAndGlowLayers(RenderContext& context, int echoSlot, const ZoomEcho& echo, int sizeCode,
                           const GlowLayer& first, const GlowLayer& second, double halfSize,
                           const GrainOverlay* grain = nullptr);
