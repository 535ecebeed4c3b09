// Second shared SDL GL context with a framebuffer object (see offscreen_context.h).
#include "platform/offscreen_context.h"

#include "platform/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace {

// Makes (or remakes at a new size) a frame's objects and leaves it bound.
void MakeFrame(OffscreenFrame& frame, int width, int height, bool withDepth)
{
    // Names are generated only on the first call for a frame; a remake at a new size keeps the
    // same framebuffer and colour buffer names and only reallocates their storage.
    if (!frame.framebuffer) {
        glGenFramebuffers(1, &frame.framebuffer);
        glGenRenderbuffers(1, &frame.colourBuffer);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, frame.colourBuffer);
    // Storage is given before attaching. Calling this again on the same renderbuffer replaces its
    // size and contents, so a 256x256 frame remade at 512x128 keeps its colourBuffer number.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frame.colourBuffer);
    // With depth, one combined depth-stencil buffer is made once and resized like the colour
    // buffer.
    if (withDepth) {
        if (!frame.depthBuffer) glGenRenderbuffers(1, &frame.depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, frame.depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frame.depthBuffer);
    } else if (frame.depthBuffer) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &frame.depthBuffer);
        frame.depthBuffer = 0;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Draw and read buffer selection is state of the bound framebuffer object, so it is set on
    // each frame as it is made.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    frame.width = width;
    frame.height = height;
}

}  // namespace

bool CreateOffscreenContext(OffscreenContext& o, int width, int height)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext windowContext = SDL_GL_GetCurrentContext();
    if (!window || !windowContext) {
        std::fprintf(stderr, "render target: no current GL context to share with\n");
        return false;
    }
    // The window context's draw and read bindings are saved before the new context becomes
    // current, because MakeWindowCurrent returns to them when there is no window layer frame.
    GLint drawFramebuffer = 0, readFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);

    // The sharing attribute is set only for this one creation and then restored to its earlier
    // value, so contexts made later behave as before.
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

    // The full frame is built while the new context is current, so its framebuffer object belongs
    // to that context; its status is checked before anything else runs.
    OffscreenFrame frame;
    MakeFrame(frame, width, height, true);
    const GLuint framebuffer = frame.framebuffer;
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "render target: %dx%d frame is incomplete (status 0x%x)\n", width, height, status);
        // On failure the window context is made current again before the new one is deleted, so
        // the caller ends with the same context current as on success.
        SDL_GL_MakeCurrent(window, windowContext);
        SDL_GL_DeleteContext(context);
        return false;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Viewport is per-context state: it is set once here to cover the full frame.
    glViewport(0, 0, width, height);

    SDL_GL_MakeCurrent(window, windowContext);
    // Framebuffer objects belong to the context that made them: nothing of an earlier context
    // made in this object (its smaller frames) may be bound in the new one.
    o = OffscreenContext{};
    o.window = window;
    o.context = context;
    o.windowContext = windowContext;
    o.windowDrawFramebuffer = static_cast<unsigned>(drawFramebuffer);
    o.windowReadFramebuffer = static_cast<unsigned>(readFramebuffer);
    o.framebuffer = framebuffer;
    o.colourBuffer = frame.colourBuffer;
    o.depthBuffer = frame.depthBuffer;
    o.width = width;
    o.height = height;
    return true;
}

void MakeOffscreenCurrent(const OffscreenContext& o)
{
    // A default or failed OffscreenContext has a null context, and the call then does nothing.
    if (!o.context) return;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(o.window), static_cast<SDL_GLContext>(o.context));
    glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
}

void BindOffscreenFrame(OffscreenContext& o, int width, int height, bool withDepth)
{
    // Linear search of the frames made so far. A match needs the same width, height and presence
    // of depth: a 128x128 colour-only frame does not serve a 128x128 request with depth.
    for (int i = 0; i < o.framesMade; ++i) {
        const OffscreenFrame& frame = o.frames[i];
        if (frame.width == width && frame.height == height && (frame.depthBuffer != 0) == withDepth) {
            glBindFramebuffer(GL_FRAMEBUFFER, frame.framebuffer);
            return;
        }
    }
    // Each new size takes the next slot until kOffscreenFrameCount are made; after that framesMade
    // stays put and the last slot is remade, so the earlier sizes stay cached. MakeFrame leaves
    // the frame bound.
    if (o.framesMade < kOffscreenFrameCount) ++o.framesMade;
    MakeFrame(o.frames[o.framesMade - 1], width, height, withDepth);
}

void MakeWindowCurrent(const OffscreenContext& o)
{
    // The show's window layer knows its show frame; without it (a bare context, as in tests) the
    // frame bound at creation time is the one to return to.
    if (WindowGlContext() && WindowGlContext() == o.windowContext) {
        BindShowFrame();
        return;
    }
    // Without a recorded window context there is nothing to return to.
    if (!o.windowContext) return;
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(o.window), static_cast<SDL_GLContext>(o.windowContext));
    // Draw and read bindings are restored separately since they may have differed at creation.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, o.windowDrawFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, o.windowReadFramebuffer);
}
