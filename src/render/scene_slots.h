// SceneSlots: the texture, program and model slot numbers one scene owns, and the check the
// loaders make with them. The show's table of every scene is core/slot_map.h.
//
// Texture slots are checked after the slot base is applied (the table entry a load fills), so a
// part that counts from its own base and one that uses absolute numbers are checked alike.
// The pictures LoadModel puts into a model's own texture slots are covered by the model slot.
#pragma once

// Inclusive range of slot numbers; first > last is empty.
struct SlotRange {
    int first = 0;
    int last = -1;

    constexpr bool Contains(int slot) const { return slot >= first && slot <= last; }
};

struct SceneSlots {
    const char* owner;       // who loads into these slots, for the message of a refused load
    SlotRange textures[2];   // texture table entries
    SlotRange programs[2];   // program slots
    SlotRange models;        // model slots

    constexpr bool OwnsTexture(int entry) const { return textures[0].Contains(entry) || textures[1].Contains(entry); }
    constexpr bool OwnsProgram(int slot) const { return programs[0].Contains(slot) || programs[1].Contains(slot); }
    constexpr bool OwnsModel(int slot) const { return models.Contains(slot); }
};

// Every slot: what loads outside any part (tools, tests) may use.
inline constexpr SceneSlots kAnySlots{"any", {{0, 1 << 30}, {}}, {{0, 1 << 30}, {}}, {0, 1 << 30}};

enum class SlotKind { Texture, Program, Model };

// In debug builds: a load into a slot the loading scene does not own stops the program with a
// message naming the owner, the kind and the slot. Release builds load as asked.
void CheckSlotOwned(const SceneSlots& owner, SlotKind kind, int slot);
