// The part registry: each scene's own source file registers the factory of its part for a draw
// slot, so the show start creates and loads the parts in draw order without a shared list, and a
// new scene is added by adding its files:
//
//     namespace {
//     const PartRegistrar registration{{kCrystalDrawSlot, &kCrystalSlots, [] { return CreateCrystalPart(); }}};
//     }
//
// Registration happens during static initialisation (the parts library is linked whole, so a file
// that only registers is kept). Nothing is created until the show start asks.
#pragma once
#include "core/show_part.h"

struct SceneSlots;

struct PartRegistration {
    int drawSlot = -1;                    // kCrystalDrawSlot .. kTentacleDrawSlot
    const SceneSlots* slots = nullptr;    // what its Load may load into (core/slot_map.h)
    ShowPart* (*create)() = nullptr;      // the part of this slot; called once, at start-up
};

struct PartRegistrar {
    // Registers the part of its draw slot; a second registration of a slot is a programming error.
    explicit PartRegistrar(const PartRegistration& registration);
};

// The registration of a draw slot, or null when no scene registered it.
const PartRegistration* RegisteredPart(int drawSlot);
