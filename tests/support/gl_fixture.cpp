// The shared test window and the read-back helpers of gl_fixture.h.
#include "support/gl_fixture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace testgl {
namespace {
// Process-wide: created by the first EnsureWindowContext call and never destroyed here, so all GL
// tests in an executable share one context.
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
}  // namespace

bool EnsureWindowContext()
{
    if (!window) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
            return false;
        }
        // Attributes are read when the window and context are created, so they must be set first;
        // the compatibility profile allows the fixed-function calls in ResetGlState.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        // The hidden window is 800 x 600 to match the size of the show frame used by
        // ShowSizedFrame.
        window = SDL_CreateWindow("gl tests", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            ADD_FAILURE() << "SDL_CreateWindow: " << SDL_GetError();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (!context) {
            ADD_FAILURE() << "SDL_GL_CreateContext: " << SDL_GetError();
            return false;
        }
    }
    // Runs on every call, so a test that switched contexts gets the shared one back.
    SDL_GL_MakeCurrent(window, context);
    return true;
}

SDL_Window* TestWindow() { return window; }
void* TestWindowContext() { return context; }
void* CurrentContext() { return SDL_GL_GetCurrentContext(); }

Rgba ReadPixel(int x, int y)
{
    Rgba p{};
    // Packing with no row padding makes the returned bytes match the RGBA layout of Rgba.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

std::vector<std::uint8_t> ReadPixels(int w, int h)
{
    // Casting to size_t before multiplying keeps w * h * 4 out of int overflow.
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

std::vector<std::uint8_t> ReadTexture(GLuint name, int* width, int* height)
{
    // Leaves this texture bound on the active unit; the size comes from level 0 so the buffer
    // matches what glGetTexImage writes.
    glBindTexture(GL_TEXTURE_2D, name);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Either size pointer may be null when the caller already knows the size.
    if (width) *width = w;
    if (height) *height = h;
    return px;
}

void WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int w, int h)
{
    // On a failed open it returns silently; this helper only writes images for a look and asserts
    // nothing.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any later error, which frees its structs and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // GL rows come bottom first and PNG rows go top first; with h = 600 the first row written
    // starts at byte 599 * w * 4.
    for (int y = h - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * w * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void ResetGlState(int viewportW, int viewportH)
{
    // Unbinds framebuffer, program and pipeline first, so later state applies to the default
    // framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    glBindProgramPipeline(0);
    glViewport(0, 0, viewportW, viewportH);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    // Each matrix stack is reset, and MODELVIEW is left as the current mode, which is GL's
    // default.
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 0);
    // The clear is done after the viewport is set and with the default framebuffer bound.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

ShowSizedFrame::ShowSizedFrame(bool depthStencil, GLenum colourFormat)
{
    // Saves the current binding so the destructor can restore it, which lets frames nest.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Both renderbuffers are always generated, so the destructor deletes both without checking
    // depthStencil.
    glGenRenderbuffers(2, buffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, colourFormat, 800, 600);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
    if (depthStencil) {
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 800, 600);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
    }
    // The viewport is not saved, so the destructor does not restore it.
    glViewport(0, 0, 800, 600);
}

ShowSizedFrame::~ShowSizedFrame()
{
    // Rebinds the earlier framebuffer before deleting this one, so the deletion never affects the
    // current binding.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    glDeleteRenderbuffers(2, buffers_);
    glDeleteFramebuffers(1, &fbo_);
}

GLuint NoiseTexture(int size, std::uint32_t seed)
{
    std::vector<std::uint8_t> rgb(static_cast<size_t>(size) * size * 3);
    std::uint32_t state = seed;
    for (std::uint8_t& v : rgb) {
        // A 32-bit linear congruential step that wraps mod 2^32; the same seed always gives the
        // same texture.
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat with short periods.
        v = static_cast<std::uint8_t>(state >> 24);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // RGB rows are size * 3 bytes, so a size of 5 gives 15-byte rows that the default 4-byte
    // alignment would read as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // The caller owns the texture, which stays bound.
    return name;
}

}  // namespace testgl
