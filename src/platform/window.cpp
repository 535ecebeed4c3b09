// SDL window + GL compatibility context + the show frame FBO. The show always draws into the
// 800 x 600 frame, so every part sees the same framebuffer whatever the window or display size.
#include "platform/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct PlatformWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint frame = 0;         // show frame FBO (window context)
    GLuint frameColour = 0;   // RGB8 renderbuffer
    GLuint frameDepth = 0;    // DEPTH24_STENCIL8 renderbuffer
    int frameWidth = 0, frameHeight = 0;
    bool headless = false;
    GLsync inFlight = nullptr;  // headless: the fence after the last presented frame
};

PlatformWindow gWindow;

}  // namespace

bool StartVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "quillaby: no video: %s\n", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    gWindow.headless = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return true;
}

void StopVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool HeadlessVideo() { return gWindow.headless; }

bool FullscreenAvailable()
{
    SDL_DisplayMode mode;
    return SDL_GetNumVideoDisplays() > 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 &&
           mode.h > 0;
}

bool CreatePlatformWindow(const char* title, int width, int height, bool fullscreen)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    int x = 50, y = 50;
    if (fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        x = y = 0;
        // Made as large as the desktop from the start: a window manager makes a window full
        // screen, but without one (a bare X server) nobody would, and it would stay
        // width x height in the corner while the show drew for the whole screen.
        SDL_Rect desktop;
        if (SDL_GetDisplayBounds(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            x = desktop.x;
            y = desktop.y;
            width = desktop.w;
            height = desktop.h;
        }
    }
    gWindow.window = SDL_CreateWindow(title, x, y, width, height, flags);
    if (!gWindow.window) {
        std::fprintf(stderr, "quillaby: SDL_CreateWindow: %s\n", SDL_GetError());
        return false;
    }
    if (fullscreen) SDL_ShowCursor(SDL_DISABLE);
    SDL_DisableScreenSaver();
    return true;
}

bool CreateWindowContext()
{
    // The software GL driver allocates and frees its buffers for client vertex arrays and shaded
    // vertices with every draw, several hundred kilobytes each. With the C library's defaults
    // those come from fresh mmap or heap growth that is handed back on free, so every draw of a
    // big model faults its pages in anew; keeping freed memory in the heap reuses them.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    gWindow.context = SDL_GL_CreateContext(gWindow.window);
    if (!gWindow.context) {
        std::fprintf(stderr, "quillaby: SDL_GL_CreateContext: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool MakeWindowContextCurrent()
{
    if (SDL_GL_MakeCurrent(gWindow.window, gWindow.context) != 0) {
        std::fprintf(stderr, "quillaby: SDL_GL_MakeCurrent: %s\n", SDL_GetError());
        return false;
    }
    // Vertical sync where the driver offers it; without it the loop simply runs faster.
    if (!gWindow.headless && SDL_GL_SetSwapInterval(1) != 0)
        std::fprintf(stderr, "quillaby: no vertical sync (%s)\n", SDL_GetError());
    return true;
}

bool CreateShowFrame(int width, int height)
{
    glGenRenderbuffers(1, &gWindow.frameColour);
    glBindRenderbuffer(GL_RENDERBUFFER, gWindow.frameColour);
    // No alpha: nothing reads the frame's alpha (it is shown, captured as RGB, never blended
    // against), and the composite programs leave out the alpha work for a frame without it.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width, height);
    glGenRenderbuffers(1, &gWindow.frameDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, gWindow.frameDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &gWindow.frame);
    glBindFramebuffer(GL_FRAMEBUFFER, gWindow.frame);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gWindow.frameColour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, gWindow.frameDepth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "quillaby: show frame incomplete (0x%x)\n", status);
        return false;
    }
    gWindow.frameWidth = width;
    gWindow.frameHeight = height;
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void ShowPlatformWindow()
{
    SDL_ShowWindow(gWindow.window);
    SDL_RaiseWindow(gWindow.window);
}

void BindShowFrame()
{
    if (!gWindow.context) return;
    if (SDL_GL_GetCurrentContext() != gWindow.context) SDL_GL_MakeCurrent(gWindow.window, gWindow.context);
    glBindFramebuffer(GL_FRAMEBUFFER, gWindow.frame);
}

void PresentShowFrame()
{
    if (!gWindow.context) return;
    if (SDL_GL_GetCurrentContext() != gWindow.context) SDL_GL_MakeCurrent(gWindow.window, gWindow.context);
    if (gWindow.headless) {
        // Nobody sees the drawable, and the offscreen driver's swap neither flushes nor waits, so
        // the driver would queue frames without end. Keep one frame in flight, as a swap chain
        // does: send this frame off and wait for the one before it. The next frame's work on
        // this thread then overlaps the rasteriser finishing this one.
        const GLsync previous = gWindow.inFlight;
        gWindow.inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        if (previous) {
            glClientWaitSync(previous, 0, GL_TIMEOUT_IGNORED);
            glDeleteSync(previous);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, gWindow.frame);
        return;
    }
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(gWindow.window, &dw, &dh);
    const double scale = std::min(double(dw) / gWindow.frameWidth, double(dh) / gWindow.frameHeight);
    const int w = int(gWindow.frameWidth * scale + 0.5), h = int(gWindow.frameHeight * scale + 0.5);
    const int x0 = (dw - w) / 2, y0 = (dh - h) / 2;

    // The scenes may leave scissoring, colour masks or a clear colour set; none of that may
    // touch the blit or the black bars.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gWindow.frame);
    if (w != dw || h != dh) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBlitFramebuffer(0, 0, gWindow.frameWidth, gWindow.frameHeight, x0, y0, x0 + w, y0 + h,
                      GL_COLOR_BUFFER_BIT, (w == gWindow.frameWidth && h == gWindow.frameHeight) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(gWindow.window);

    glBindFramebuffer(GL_FRAMEBUFFER, gWindow.frame);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

void ReadShowFrame(std::uint8_t* rgba)
{
    const int w = gWindow.frameWidth, h = gWindow.frameHeight;
    if (!gWindow.context || w == 0) return;
    if (SDL_GL_GetCurrentContext() != gWindow.context) SDL_GL_MakeCurrent(gWindow.window, gWindow.context);
    GLint packBuffer = 0, alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, gWindow.frame);
    std::vector<std::uint8_t> bottomUp(std::size_t(w) * h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t row = std::size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(rgba + row * y, bottomUp.data() + row * (h - 1 - y), row);

    glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
    glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
}

void SetPlatformWindowTitle(const char* title)
{
    if (gWindow.window) SDL_SetWindowTitle(gWindow.window, title);
}

void ShowPlatformCursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void DestroyShowFrame()
{
    if (!gWindow.frame) return;
    if (SDL_GL_GetCurrentContext() == gWindow.context) {
        if (gWindow.inFlight) glDeleteSync(gWindow.inFlight);
        gWindow.inFlight = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &gWindow.frame);
        glDeleteRenderbuffers(1, &gWindow.frameColour);
        glDeleteRenderbuffers(1, &gWindow.frameDepth);
    }
    gWindow.frame = gWindow.frameColour = gWindow.frameDepth = 0;
    gWindow.frameWidth = gWindow.frameHeight = 0;
}

void DestroyWindowContext()
{
    if (!gWindow.context) return;
    DestroyShowFrame();
    SDL_GL_MakeCurrent(gWindow.window, nullptr);
    SDL_GL_DeleteContext(gWindow.context);
    gWindow.context = nullptr;
}

void DestroyPlatformWindow()
{
    if (!gWindow.window) return;
    SDL_DestroyWindow(gWindow.window);
    gWindow.window = nullptr;
}

bool CopyTextToClipboard(const char* text)
{
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text) == 0;
}

SDL_Window* PlatformWindowHandle() { return gWindow.window; }

void* WindowGlContext() { return gWindow.context; }
