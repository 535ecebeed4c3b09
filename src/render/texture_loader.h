// The texture loaders: scrambled JPEG pictures from textures/ and meshes/ into texture slots
// (plain colour, colour with a separate alpha picture, a chain of blurred copies, a normal map
// from heights) and blank copy targets. Start-up work, with the window's GL context current.
//
// A picture that cannot be opened or decoded ends the process (exit code 1) after a message box
// whose text is the file's path: caption "Jpg" when LoadTexture cannot open its file, "Jpg !" for
// every other failure. stderr also says what failed, with the file's full path. Each loaded
// file is added to the load list (path, slot, size, kind 0).
#pragma once
#include <cstdint>
#include <vector>

struct RenderContext;

// RGB texture of the picture. The new texture is left bound.
void LoadTexture(RenderContext& context, const char* path, int slot);
// RGBA texture: colour from colourPath, alpha from the green channel of alphaPath (both pictures
// the same size). The bottom texel row is (0, 0, 0, 0), whatever the pictures hold.
void LoadTextureWithAlpha(RenderContext& context, const char* colourPath, const char* alphaPath, int slot);
// count RGBA textures in slots first .. first + count - 1: the LoadTextureWithAlpha result, then
// each level a blurred copy of the one before (7 levels of a 5-tap cross, then 13-tap crosses).
void LoadBlurChain(RenderContext& context, const char* colourPath, const char* alphaPath, int first, int count);
// RGB normal map from the red channel of the picture taken as heights (Sobel, wrapping at the
// edges), each component c stored as (c + 1) / 2 * 255: a flat picture gives (127, 127, 255).
void LoadNormalMap(RenderContext& context, const char* path, int slot);
// RGB texture of width x height, all zero, linear filtering; a target for framebuffer copies.
void CreateBlankTexture(RenderContext& context, int slot, int width, int height);
// A blank size x size texture that clamps to its edges (no wrap-around, so the copies and glows
// drawn from it keep their borders); left bound.
void CreateClampedBlankTexture(RenderContext& context, int slot, int size);
// On the texture bound now: no wrap-around, clamped to its edges.
void ClampBoundTextureToEdge();
// The film grain: "textures/superfilm3.jpg" into FilmSlot, linear filtering.
void LoadFilmTexture(RenderContext& context);

// The CPU filters of the loaders, on 8-bit pixel buffers (exposed for tests).
//
// One blur-chain step on RGBA rows: every channel of every texel becomes the truncated mean of
// a cross of taps (arm 1, 5 taps, for level < 7; arm 3, 13 taps, from level 7 on), neighbours
// clamped to the picture.
std::vector<std::uint8_t> BlurChainStep(const std::vector<std::uint8_t>& rgba, int width, int height, int level);
// Normal map of heights (one byte per pixel, rows top first) as RGB rows, also top first.
std::vector<std::uint8_t> NormalMapFromHeights(const std::vector<std::uint8_t>& heights, int width, int height);
