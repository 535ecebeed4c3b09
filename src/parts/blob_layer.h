// The blob scene layer: what the blob part renders off screen each frame, as named steps in order
// (the house and its turned copy, the two fractal panels, the picture, the dust, the statues with
// strings and sparkles), and the zoom cycle's frame captures at its end.
#pragma once

struct ShowContext;
class BlobPart;

// Texture, model and program slots of the blob scene.
inline constexpr int kBlobPictureSlot = 100;      // the garden's last frame, then the zoom's captures
inline constexpr int kBlobGlowSlot = 101;         // the garden's second glow, reused for ours
inline constexpr int kBlobCaptureSlot = 200;      // the scene pass
inline constexpr int kBlobDepthSlot = 205;        // the models' depth texture
inline constexpr int kBlobSpriteSlot = 210;       // blob41b: soft round sprite
inline constexpr int kBlobCookieSlot = 211;       // shadow2: the spot light's projected picture
inline constexpr int kBlobPanelSlot = 213;        // gata1: panel picture until T 18
inline constexpr int kBlobLatePanelSlot = 214;    // gata2: panel picture after T 18
inline constexpr int kBlobWarmUpGlowSlot = 216;   // glow of the warm-up passes
inline constexpr int kGlassBoxCaptureSlot = 300;  // read only: the next scene's capture
inline constexpr int kHouseModel = 200;
inline constexpr int kStatueModel = 201;
inline constexpr int kBlobGlowProgram = 200;
inline constexpr int kHouseProgram = 202;        // and 203
inline constexpr int kStatueProgram = 204;       // and 205
inline constexpr int kStatueUnlitProgram = 206;  // and 207: a statue outside the spot light

// The scene callback of the blob part: draws nothing while blobPrepare is up (warm-up passes).
void DrawBlobScene(ShowContext& context, BlobPart& part);
