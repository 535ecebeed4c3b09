// Part table, hand-over flags and the per-frame part schedule (see show_part.h).
#include "core/show_part.h"

#include <epoxy/gl.h>


PartTable partTable;
HandOverFlags handOverFlags;
std::uint8_t partsDrawnBits = 0;

void ClearHandOverFlags()
{
    // Assigning a default-constructed record sets every flag back to 0.
    handOverFlags = HandOverFlags();
}

void DrawParts(bool singlePart, double& frameTime, RenderTarget& target, ShowContext& context, FrameInput& input)
{
    if (singlePart) {
        // Single-part mode clears all three buffers and sets additive blending before slot 0
        // draws.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glBlendFunc(GL_ONE, GL_ONE);
        if (partTable.draw[0])
            partTable.draw[0]->Draw(frameTime, target, context, input);
        return;
    }
    // Only parts that draw in this frame set their bits again.
    partsDrawnBits = 0;
    // Null slots are skipped. frameTime is shared by reference, so a part's scaling carries over
    // to the later slots.
    for (ShowPart* part : partTable.draw)
        if (part)
            part->Draw(frameTime, target, context, input);
}
