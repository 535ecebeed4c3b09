// The debug check of slot ownership (see scene_slots.h).
#include "render/scene_slots.h"

#include <cstdio>
#include <cstdlib>

void CheckSlotOwned([[maybe_unused]] const SceneSlots& owner, [[maybe_unused]] SlotKind kind,
                    [[maybe_unused]] int slot)
{
#ifndef NDEBUG
    // The nested conditional picks the ranges by kind; any kind that is neither Texture nor
    // Program is checked against the model range.
    const bool owned = kind == SlotKind::Texture   ? owner.OwnsTexture(slot)
                       : kind == SlotKind::Program ? owner.OwnsProgram(slot)
                                                   : owner.OwnsModel(slot);
    if (owned) return;
    // Indexed by the enum's value, so the names must stay in the order Texture, Program, Model.
    static const char* const kKindNames[] = {"texture", "program", "model"};
    std::fprintf(stderr, "quillaby: %s loads into %s slot %d, which is not among its slots\n", owner.owner,
                 kKindNames[static_cast<int>(kind)], slot);
    // Ends the process at once, so nothing after the refused load runs.
    std::abort();
#endif
}
