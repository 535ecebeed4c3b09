// Slot resolution and binding (see texture_slots.h).
#include "render/texture_slots.h"

#include "render/render_context.h"

int ResolveSlot(const RenderContext& context, int slot)
{
    // Numbers at or above kFirstAbsoluteSlot are used as given; smaller ones count from the
    // context's slot base (base 40 and slot 3 give entry 43).
    const int entry = slot >= kFirstAbsoluteSlot ? slot : context.slotBase + slot;
    return (entry >= 0 && entry < kTextureSlotCount) ? entry : -1;
}

GLuint SlotTexture(const RenderContext& context, int slot)
{
    const int entry = ResolveSlot(context, slot);
    // A slot outside the table yields 0, so BindTextureSlot then binds the default texture.
    return entry < 0 ? 0 : context.textureSlots.names[entry];
}

void BindTextureSlot(const RenderContext& context, int slot)
{
    glBindTexture(GL_TEXTURE_2D, SlotTexture(context, slot));
}
