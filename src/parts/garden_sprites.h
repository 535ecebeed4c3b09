// The depth-of-field sprites of the garden's cloud at half size: the same pixels as the
// fixed-function point sprites wherever the alpha test can pass, for a quarter of the fill.
#pragma once

// For the point sprite state EnablePointSprites(attenuation) left, with a picture of the blur
// chain bound on texture unit 0 and the alpha test at 0.24: binds a program that draws every
// sprite of 2 pixels or more at half its size, its texture spread over the smaller square as it
// lay over the middle of the whole one, so the same texel lands on the same pixel. Every picture
// of the chain can pass the test only in the middle half of its square (texels 17 to 46 of 64),
// so the pixels left out are pixels the test throws away. Smaller sprites (which rasterise at
// 1 pixel at least) keep their size. False, with the state unchanged, when the program cannot be
// built: the sprites are then drawn whole.
bool BeginHalfSizeSprites(double attenuation);
// Unbinds the program and the shader-written point size.
void EndHalfSizeSprites();
