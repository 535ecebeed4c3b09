// Immediate-mode drawing helpers every scene is built from: camera-facing quads (billboards made by
// stripping the rotation from the current modelview matrix), a sprite-sheet quad, the sky box,
// beams and ribbons turned towards the eye, and point-sprite set-up. Plain OpenGL 1.x calls.
//
// The quad helpers change the modelview matrix and do not restore it: push and pop around them.
// Sizes are half-sizes in eye-space units at the current origin; angles are degrees.
#pragma once
#include <epoxy/gl.h>

#include "render/spline_path.h"
#include "render/vec3.h"

#include <cstddef>
#include <vector>

struct RenderContext;

// Keeps only the translation (and fourth row) of the modelview matrix, so whatever is drawn next
// sits at the current origin's eye-space position, facing the viewer, unrotated and unscaled.
void StripModelViewRotation();

// Camera-facing quad at the current origin, rotated by angle about the view axis, texture
// coordinates 0..1. Any rotation and scale of the modelview matrix are dropped.
void DrawBillboard(double angle, double halfX, double halfY);
// The same quad with the picture repeated twice (texture coordinates 0..2).
void DrawBillboardTiled2(double angle, double halfX, double halfY);
// The same quad with the picture repeated three times (texture coordinates 0..3).
void DrawBillboardTiled3(double angle, double halfX, double halfY);
// The same quad without rotation, texture coordinates 0..1.
void DrawBillboardUpright(double halfX, double halfY);

// The used part of a texture, as the screen quad samples it: for a size code of 640 or more the
// lower-left region a screen capture filled in a 1024 x 1024 texture, (0.625, 0.46875) in screen
// mode 1 (640 x 480) and (0.78125, 0.5859375) in screen mode 2 (800 x 600); below 640 the whole
// texture (1, 1).
struct TextureRange {
    float s, t;
};
TextureRange ScreenQuadRange(int sizeCode, int screenMode);

// The screen mode DrawScreenQuad reads, a copy of the engine context's screenMode that the show
// start and the frame driver write beside it (1 = 640 x 480, 2 = 800 x 600).
extern int screenQuadMode;

// Billboard showing a screen capture: texture coordinates 0..ScreenQuadRange(sizeCode,
// screenQuadMode). sizeCode is normally the context's captureSize (800 or 512).
void DrawScreenQuad(int sizeCode, double angle, double halfX, double halfY);
// The same, with the screen mode given.
void DrawScreenQuadInMode(int sizeCode, int screenMode, double angle, double halfX, double halfY);

// Camera-facing quad without rotation showing one quarter of the texture (lower left is (0, 0)):
// type 0 lower left, 1 lower right, 2 upper left, 3 upper right; any other type emits no vertex.
void DrawSpriteQuad(int type, double halfX, double halfY);

// Six faces of a cube of half-size `size` around the current origin, each 1.01 times the face
// so no seam shows. Face i (posx, negx, posy, negy, posz, negz) shows the texture of slot
// firstSlot + i, so the six pictures must be loaded into six consecutive slots in that order.
void DrawSkyBox(const RenderContext& context, int firstSlot, double size);

// A textured quad along a segment, turned towards the eye. With ownBegin false only the four
// vertices are emitted, inside a glBegin(GL_QUADS) batch of the caller.
struct BeamQuad {
    bool ownBegin = true;
    Vec3 eye;
    Vec3 start;
    Vec3 end;
    double halfWidth = 0.0;
};
void DrawBeamQuad(BeamQuad beam);

// A textured quad strip along a spline path, turned towards the eye (texture s across the
// strip, t along it 0..(n-1)/n). tStart..tEnd is the parameter range in keys of the path scaled
// so that tEnd - tStart = segments covers the whole key count.
struct RibbonArgs {
    Vec3 eye;
    SplinePath* path = nullptr;
    int segments = 0;
    double tStart = 0.0;
    double tEnd = 0.0;
    double halfWidth = 0.0;
    GLuint texture = 0;
};
void DrawRibbon(RibbonArgs ribbon);

// What DrawRibbon emits: two vertices per sample along the path, s = 0 then s = 1 across.
struct RibbonVertex {
    Vec3 position;
    float s, t;
};
std::vector<RibbonVertex> RibbonVertices(const RibbonArgs& ribbon);
// A quad strip of count ribbon vertices (a run of whole pairs) with the bound texture; drawn from
// the same vertices, any run of a ribbon's quads rasterises exactly as within the whole ribbon.
void EmitRibbonStrip(const RibbonVertex* vertices, std::size_t count);

// The same along the whole inner range of the path, from key 1 towards key count - 2.
struct RibbonWholeArgs {
    Vec3 eye;
    SplinePath* path = nullptr;
    int segments = 0;
    double halfWidth = 0.0;
    GLuint texture = 0;
};
void DrawRibbonWhole(RibbonWholeArgs ribbon);

// Point sprites for particle points: size falls off as 1 / (sqrt(k) * distance), texture
// coordinates replaced across each point, point size 1.
void EnablePointSprites(double k);
void DisablePointSprites();
