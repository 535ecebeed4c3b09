// The registry of the parts (see part_registry.h): one entry per draw slot, filled during static
// initialisation. Plain arrays, so the order in which files register does not matter.
#include "core/part_registry.h"

#include <cassert>

namespace {

PartRegistration registrations[kDrawSlots];

}  // namespace

PartRegistrar::PartRegistrar(const PartRegistration& registration)
{
    assert(registration.drawSlot >= 0 && registration.drawSlot < kDrawSlots && "draw slot out of range");
    assert(registration.create && "a part registers a factory");
    assert(!registrations[registration.drawSlot].create && "two parts register the same draw slot");
    registrations[registration.drawSlot] = registration;
}

const PartRegistration* RegisteredPart(int drawSlot)
{
    if (drawSlot < 0 || drawSlot >= kDrawSlots || !registrations[drawSlot].create) return nullptr;
    return &registrations[drawSlot];
}
