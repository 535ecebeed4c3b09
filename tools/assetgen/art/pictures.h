// One function per picture of the show. Each returns the finished colour picture at its file
// size (rows top first: the top row becomes texture t = 1). Sizes are powers of two.
#pragma once
#include "art/glyphs.h"
#include "art/image.h"

// Shared by every part.
Rgb MakeFilmGrain();                          // superfilm3: 512x512, additive, tileable
Rgb MakeGlowSprite();                         // blob41b: 128x128, additive, black border
Rgb MakeLoadingCard(const GlyphFace& font);   // loading: 1024x1024, screen-like blend on black

// Crystal part.
Rgb MakeLogo(const GlyphFace& font);          // zorvex: 1024x512, darkens where bright
Rgb MakeClouds();                             // clouds4: 128x128, loaded only
Rgb MakeCrystalPicture(int which);            // cr1..cr3 (which 1..3): 512x512 colour
Rgb MakeCrystalMask(int which);               // cr1a..cr3a: 512x512 mask, read from green

// Night sky box, one direction function seen through six cube faces.
// Face order and axes: 0 posx, 1 negx, 2 posy, 3 negy, 4 posz, 5 negz (OpenGL cube-map faces).
struct SkyDirection { float x, y, z; };
// Direction of face pixel (s, t) in 0..1 (t = 1 at the top row): centre + (2s-1)*1.01*right +
// (2t-1)*1.01*up; the 1.01 matches the one-percent overlap of the sky box quads.
SkyDirection SkyFaceDirection(int face, float s, float t);
Rgb MakeSkyFace(int face);                    // 1night_*: 512x512 each

// Hanging garden part.
Rgb MakeFocalColour();                        // focal: 64x64 white
Rgb MakeFocalAlpha();                         // focalalpha: 64x64 disc
Rgb MakeBird();                               // bird1: 128x128, loaded only
Rgb MakeRibbonGradient();                     // gradient12: 128x128, additive strip
Rgb MakeWater();                              // water: 128x128, loaded only
Rgb MakeFishBackdrop();                       // fish: 1024x512, faint additive backdrop
Rgb MakeMoon(int variant);                    // moonalpha (0), moon1 (1): 256x256, alpha = green

// Blob, glass and tentacle parts.
Rgb MakeLightCookie();                        // shadow2: 256x256 spot-light cookie
Rgb MakePanelPicture(int which);              // gata1 (1), gata2 (2): 256x256 light panels
Rgb MakeLightBurst();                         // try: 512x512 additive cyan veil
Rgb MakeStreakGradient();                     // gradient13a: 256x256 light strip
