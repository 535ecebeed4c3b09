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
