// An 800 x 600 frame with 8-bit colour and no alpha (as the window is), with depth and stencil,
// bound for the life of the object.
#pragma once

#include <epoxy/gl.h>

#include "support/gl_fixture.h"

class ColourOnlyFrame : public testgl::ShowSizedFrame {
public:
    ColourOnlyFrame() : ShowSizedFrame(true, GL_RGB8) {}

    // Complete, and really without alpha bits (what the drawing code asks about).
    bool Usable() const
    {
        GLint alphaBits = -1;
        glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && alphaBits == 0;
    }
};
