// The slot map: every texture, program and model slot each part of the show loads into. A new
// scene takes its numbers from here; the loaders refuse (in debug builds) a load outside the
// numbers of the part that is loading.
//
// Texture numbers are table entries (after the part's slot base). Slots a scene only reads from
// another scene (the blob scene's first picture in the garden's 100, the glass box's capture in
// 300 read by the blob and tentacle scenes) are not listed again: reading is not checked.
#pragma once
#include "render/scene_slots.h"

// The loading screen counts from slot base 900: its picture in 910, blank copy targets in 1000,
// 1001 and 1900.
inline constexpr SceneSlots kLoadingSlots{"the loading screen", {{900, 1999}, {}}, {}, {}};
// The show start loads only the film grain, at its absolute slot.
inline constexpr SceneSlots kShowStartSlots{"the show start", {{90000, 90000}, {}}, {}, {}};

inline constexpr SceneSlots kCrystalSlots{"CrystalPart", {{0, 99}, {}}, {{0, 9}, {}}, {}};
inline constexpr SceneSlots kHangingGardenSlots{"HangingGardenPart", {{100, 199}, {}}, {{100, 109}, {}}, {0, 1}};
inline constexpr SceneSlots kBlobSlots{"BlobPart", {{200, 299}, {}}, {{200, 209}, {}}, {200, 201}};
// The glass box's metaball program pair sits at 10/11, apart from its other programs.
inline constexpr SceneSlots kGlassBoxSlots{"GlassBoxPart", {{300, 399}, {}}, {{300, 309}, {10, 11}}, {300, 301}};
inline constexpr SceneSlots kTentacleSlots{"TentaclePart", {{400, 499}, {}}, {{400, 419}, {}}, {400, 401}};
