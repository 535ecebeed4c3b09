// The glow layers of a composite: two glow textures on the same full-screen billboard, each in its
// own colour, added to the window. With both layers drawn they take one pass of a small fragment
// program (one screenful of fill instead of two) that reproduces the two blended draws exactly;
// one layer, or state the program does not reproduce, draws the layers as before.
#pragma once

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
