// A hidden 800 x 600 SDL window with a GL compatibility context, shared by every GL test of an
// executable (created once per process, on SDL's offscreen driver when the tests run headless), plus
// small helpers to read pixels back and write them to PNG for a look.
#pragma once
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace testgl {

// Makes the shared test window's context current, creating it on first use. Fails the test
// (and returns false) if no GL context can be had.
bool EnsureWindowContext();
SDL_Window* TestWindow();
void* TestWindowContext();
// The GL context current now (an SDL_GLContext).
void* CurrentContext();

using Rgba = std::array<std::uint8_t, 4>;

// One pixel of the current read framebuffer, (x, y) from the lower left.
Rgba ReadPixel(int x, int y);
// A w x h block from (0, 0) of the current read framebuffer, RGBA rows bottom first.
std::vector<std::uint8_t> ReadPixels(int w, int h);
// Level 0 of a texture as RGBA rows, bottom first.
std::vector<std::uint8_t> ReadTexture(GLuint name, int* width, int* height);
// Writes RGBA rows (bottom first, as GL gives them) to a PNG file, top row first.
void WritePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int w, int h);

// Clears the state the tests touch back to GL defaults (matrices, enables, blending, bindings).
void ResetGlState(int viewportW = 800, int viewportH = 600);

// An 800 x 600 framebuffer like the show's window frame (RGBA8 unless another colour format is
// asked for), with a depth and stencil buffer when asked for, bound (with its viewport) while it
// lives; the framebuffer bound before is bound again after it.
class ShowSizedFrame {
public:
    explicit ShowSizedFrame(bool depthStencil, GLenum colourFormat = GL_RGBA8);
    ~ShowSizedFrame();
    ShowSizedFrame(const ShowSizedFrame&) = delete;
    ShowSizedFrame& operator=(const ShowSizedFrame&) = delete;

private:
    GLint previous_ = 0;
    GLuint fbo_ = 0, buffers_[2] = {};
};

// A size x size RGB8 texture of noise from seed, linear and clamped to its edge as the scene
// captures and glows are.
GLuint NoiseTexture(int size, std::uint32_t seed);

// Creates a w x h RGBA texture from a function of (x, y) (lower-left origin).
template <class F>
GLuint MakeTexture(int w, int h, F colourAt)
{
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = colourAt(x, y);
            for (int k = 0; k < 4; ++k) px[(static_cast<size_t>(y) * w + x) * 4 + k] = c[k];
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return name;
}

}  // namespace testgl
