// An 800 x 600 frame with 8-bit colour and no alpha (as the window is), with depth and stencil,
// bound for the life of the object.
#pragma once

#include <epoxy/gl.h>

class ColourOnlyFrame {
public:
    ColourOnlyFrame()
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glGenRenderbuffers(2, buffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, 800, 600);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 800, 600);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
        glViewport(0, 0, 800, 600);
    }
    ~ColourOnlyFrame()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
        glDeleteRenderbuffers(2, buffers_);
        glDeleteFramebuffers(1, &fbo_);
    }
    ColourOnlyFrame(const ColourOnlyFrame&) = delete;
    ColourOnlyFrame& operator=(const ColourOnlyFrame&) = delete;

    // Complete, and really without alpha bits (what the drawing code asks about).
    bool Usable() const
    {
        GLint alphaBits = -1;
        glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && alphaBits == 0;
    }

private:
    GLint previous_ = 0;
    GLuint fbo_ = 0, buffers_[2] = {};
};
