// The texture slot table: one flat array of GL texture names addressed by small slot numbers,
// and the rule that turns a slot number into a table entry. Lives in the RenderContext.
#pragma once
#include <epoxy/gl.h>

struct RenderContext;

inline constexpr int kTextureSlotCount = 300000;  // slots 0..299999
inline constexpr int kFirstAbsoluteSlot = 85000;  // numbers from here up are absolute entries
inline constexpr int FilmSlot = 90000;            // the film-grain texture

struct TextureSlots {
    GLuint names[kTextureSlotCount] = {};  // 0 = never loaded (binds the default texture)
};

// Slot numbers from 85000 up are absolute (slot n is entry n); smaller numbers are relative to
// the context's slotBase. Returns -1 for a number that lands outside the table.
int ResolveSlot(const RenderContext& context, int slot);
// The GL texture name a slot resolves to; 0 for a slot never loaded or outside the table.
GLuint SlotTexture(const RenderContext& context, int slot);
// glBindTexture(GL_TEXTURE_2D) with the slot's texture name.
void BindTextureSlot(const RenderContext& context, int slot);
