// Slot resolution and binding (see texture_slots.h).
#include "render/texture_slots.h"

#include "core/show_context.h"

int ResolveSlot(const ShowContext& context, int slot)
{
    const int entry = slot >= kFirstAbsoluteSlot ? slot : context.slotBase + slot;
    return (entry >= 0 && entry < kTextureSlotCount) ? entry : -1;
}

GLuint SlotTexture(const ShowContext& context, int slot)
{
    const int entry = ResolveSlot(context, slot);
    return entry < 0 ? 0 : context.textureSlots.names[entry];
}

void BindTextureSlot(const ShowContext& context, int slot)
{
    glBindTexture(GL_TEXTURE_2D, SlotTexture(context, slot));
}
