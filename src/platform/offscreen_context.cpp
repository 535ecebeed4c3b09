// Second shared SDL GL context with a framebuffer object (see offscreen_context.h).
#include "platform/offscreen_context.h"

#include "platform/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

bool CreateOffscreenContext(OffscreenContext& o, int width, int height)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext windowContext = SDL_GL_GetCurrentContext();
    if (!window || !windowContext) {
        std::fprintf(stderr, "render target: no current GL context to share with\n");
        return false;
    }
    GLint drawFramebuffer = 0, readFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);

    int shared = 0;
    SDL_GL_GetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, &shared);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);  // becomes current
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, shared);
    if (!context) {
        std::fprintf(stderr, "render target: cannot create a shared GL context: %s\n", SDL_GetError());
        SDL_GL_MakeCurrent(window, windowContext);
        return false;
    }

    GLuint framebuffer = 0, colour = 0, depthStencil = 0;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "render target: %dx%d frame is incomplete (status 0x%x)\n", width, height, status);
        SDL_GL_MakeCurrent(window, windowContext);
        SDL_GL_DeleteContext(context);
        return false;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, width, height);

    SDL_GL_MakeCurrent(window, windowContext);
    // Framebuffer objects belong to the context that made them: nothing of an earlier context
    // made in this object (its corner frame) may be bound in the new one.
    o = OffscreenContext{};
    o.window = window;
    o.context = context;
    o.windowContext = windowContext;
    o.windowDrawFramebuffer = static_cast<unsigned>(drawFramebuffer);
    o.windowReadFramebuffer = static_cast<unsigned>(readFramebuffer);
    o.framebuffer = framebuffer;
    o.colourBuffer = colour;
    o.depthStencilBuffer = depthStencil;
    o.width = width;
    o.height = height;
    return true;
}

void MakeOffscreenCurrent(const OffscreenContext& o)
{
    if (!o.context) return;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(o.window), static_cast<SDL_GLContext>(o.context));
    glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
}

void BindOffscreenCorner(OffscreenContext& o, int size)
{
    if (o.cornerSize != size) {
        if (!o.cornerFramebuffer) {
            glGenFramebuffers(1, &o.cornerFramebuffer);
            glGenRenderbuffers(1, &o.cornerColourBuffer);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, o.cornerColourBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, o.cornerFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, o.cornerColourBuffer);
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        o.cornerSize = size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, o.cornerFramebuffer);
}

void MakeWindowCurrent(const OffscreenContext& o)
{
    // The show's window layer knows its show frame; without it (a bare context, as in tests) the
    // frame bound at creation time is the one to return to.
    if (WindowGlContext() && WindowGlContext() == o.windowContext) {
        BindShowFrame();
        return;
    }
    if (!o.windowContext) return;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(o.window), static_cast<SDL_GLContext>(o.windowContext));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, o.windowDrawFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, o.windowReadFramebuffer);
}
