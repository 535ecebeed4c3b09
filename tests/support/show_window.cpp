// The show window of show_window.h.
#include "support/show_window.h"

#include "core/show_context.h"
#include "mesh/model_slots.h"
#include "platform/window.h"
#include "render/cg_program_table.h"
#include "render/texture_slots.h"

bool OpenShowWindow(const char* title, int width, int height)
{
    // Steps run in dependency order; the first failure stops the chain and returns false, leaving
    // earlier steps in place.
    if (!StartVideo() || !CreatePlatformWindow(title, width, height, false) || !CreateWindowContext() ||
        !MakeWindowContextCurrent() || !CreateShowFrame(width, height))
        return false;
    // Resets the shared showContext's program, texture and model tables and its font list base to
    // defaults, so the new context starts with empty tables.
    showContext.programTable = CgProgramTable();
    showContext.textureSlots = TextureSlots();
    for (ModelSlot& slot : showContext.modelSlots) slot = ModelSlot();
    showContext.fontListBase = 0;
    return true;
}
