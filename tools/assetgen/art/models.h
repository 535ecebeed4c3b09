// The show's models as 3DS descriptions (written scrambled under meshes/ through the 3DS writer),
// with the material pictures their materials name. Every model is built from fixed numbers and the
// generator's own seeded hashes, so two runs write identical bytes.
#pragma once
#include "art/image.h"
#include "writers/mesh3ds_writer.h"

// ---- hanging garden --------------------------------------------------------------------------

// hang.3ds: a hanging glass ornament, authored Z-up with its suspension point at the origin and
// hanging along -Z for about 31.5 units. Exactly two meshes: 0 "hang_glass" (the clear blown-glass
// bulb, drawn refracting the frame behind it) and 1 "hang_band" (thread, crown, two spiral bands
// and a faceted drop, the coloured element; it lies outside the bulb everywhere). Model y stays
// within +-1.07 so copies 2.4 apart never touch.
mesh3ds::Model MakeHangModel();
// sphere4.3ds: a geodesic sphere of radius 1.8 about the origin (5120 faces, identity pose), never
// drawn: the garden scatters points over it.
mesh3ds::Model MakeSphereModel();

// The hang model's key dimensions, shared with the tests (model units, Z up).
inline constexpr float kHangBulbTop = -25.3f;     // z of the bulb's neck
inline constexpr float kHangBulbBottom = -30.5f;  // z of the bulb's tip
inline constexpr float kHangBulbRadius = 0.93f;   // widest radius before fluting
inline constexpr float kSphereRadius = 1.8f;

// Material pictures (names as the materials store them, under meshes/).
Rgb MakeHangGlassColour();  // HANGGLS.JPG 256x256: clear glass tint with faint drawing streaks
Rgb MakeHangGlassBump();    // HANGBMP.JPG 256x256: heights in red, tileable: blown-glass waviness
Rgb MakeHangBandColour();   // HGBLEND.JPG 256x256: gilded filigree band, tinted per copy
Rgb MakeHangBandAlpha();    // alphaHGBLEND.JPG 256x256: opacity of the band (green)
Rgb MakeHangBandBump();     // HGBNDBMP.JPG 256x256: heights in red: raised rims and domed windows
Rgb MakeSphereColour();     // SPHERE4.JPG 32x32, never shown
Rgb MakeSphereBump();       // SPHBUMP.JPG 32x32, never shown

// ---- glass box -------------------------------------------------------------------------------

// box2.3ds: one mesh "box", x +-0.5, y +-0.75, z +-2 with chamfered long edges, its sides cut into
// 20 rings along z and its faces in order of z (drawing a leading share of them extrudes the box
// from z = -2), one smoothing group per side, u along z; identity node pose, because the scenes
// scale it in its own frame.
mesh3ds::Model MakeBoxModel();
// glass.3ds: one mesh "glass", a tumbler turned about y (never drawn), stored with rotated and
// scaled local axes, a pivot and a few animation keys whose frame 0 gives back the modelled
// vertices; a light and a camera.
mesh3ds::Model MakeGlassModel();

Rgb MakeBoxMetal();        // BOXMETL.JPG 256x256: light brushed metal, streaks along s, two seams
Rgb MakeBoxBump();         // BOXBUMP.JPG 256x256: heights in red, tileable: brushing and seams
Rgb MakeGlassColour();     // GLBLEND.JPG 64x64: pale glass, never shown
Rgb MakeGlassBandAlpha();  // alphaGLBLEND.JPG 64x64: a frosted band (green)
Rgb MakeGlassBump();       // GLBUMP.JPG 64x64: heights in red, tileable ripples
