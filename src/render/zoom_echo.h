// The zoom echo of a composite: several copies of a screen capture at slightly different scales,
// in one colour, added up in the window. Drawn in one pass by a small fragment program that
// takes one tap per copy and rounds each tap to 8 bits before adding, as blending each copy into
// the 8-bit window would; one copy, or state the program does not reproduce, draws the copies.
#pragma once

constexpr int kMaxEchoCopies = 24;

struct ZoomEcho {
    int count = 1;                     // copies, 0..kMaxEchoCopies
    double scale[kMaxEchoCopies] = {}; // half-size of copy i's screen quad (DrawScreenQuad's halfX = halfY)
    double red = 1.0, green = 1.0, blue = 1.0;  // every copy's colour, 0..1
    bool firstReplaces = false;        // copy 0 replaces the window's colour (blending off), the
                                       // others add; otherwise every copy adds (GL_ONE, GL_ONE)
};

// Draws the copies as DrawScreenQuad(sizeCode, 0, scale[i], scale[i]) would, one after another at
// the current origin with the texture bound to unit 0 (modulated by the colour), each added with
// GL_ONE, GL_ONE. Leaves blending on with GL_ONE, GL_ONE and the colour set, as those copies do;
// the modelview matrix is restored.
void DrawZoomEcho(const ZoomEcho& echo, int sizeCode);

// What the echo's pass adds after the copies (see glow_layers.h): layer i is the texture on unit
// 1 + i on the billboard of half-size scale[i] (texture coordinates 0..1) in its colour; the grain
// is the texture on the next unit at s = grainMap[0] x + grainMap[1] y + grainMap[2],
// t = grainMap[3] x + grainMap[4] y + grainMap[5] for window position (x, y), its 8-bit colour
// times its 8-bit alpha, as GL_SRC_ALPHA, GL_ONE blending adds it. Each tap is read at the
// window position, like the copies. A layer's colour is taken as given (the caller clamps it as
// its draws would) and, with its alpha, times its gain (2 for a texture kept at half its level).
struct EchoOverlay {
    int layers = 0;
    double scale[2] = {};
    float colour[2][3] = {};
    float gain[2] = {1.0f, 1.0f};
    bool grain = false;
    float grainColour[4] = {};
    float grainMap[6] = {};
};

// The copies and the overlay in one pass, the textures bound by the caller, who also checks that
// the state is what the separate draws expect; false (nothing drawn) when the echo is a single
// copy, the state is not one the echo reproduces or the program does not build.
bool DrawZoomEchoWithOverlay(const ZoomEcho& echo, int sizeCode, const EchoOverlay& overlay);
