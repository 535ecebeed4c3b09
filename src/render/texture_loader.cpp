// Texture loaders (see texture_loader.h): the open sequence, the CPU filters and the uploads.
#include "render/texture_loader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/exit_status.h"
#include "platform/message_box.h"
#include "render/jpeg_decoder.h"
#include "render/load_list.h"
#include "render/render_context.h"
#include "render/scrambled_file_source.h"
#include "render/texture_slots.h"

namespace {

constexpr double kLoadStep = 0.1;  // seconds of loading-screen time reported per picture file

// The picture could not be read: the box names the file, stderr says what failed and where the
// file was looked for, and the show ends (exit code 1: it cannot play without its pictures).
[[noreturn]] void FailPicture(const char* caption, const char* path, const char* detail)
{
    ShowMessageBox(caption, path, BoxIcon::Information);
    std::error_code ec;
    const std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
    ExitAfterFailure(std::string("cannot read the picture ") + full + (detail && detail[0] ? ": " : "") +
                     (detail ? detail : ""));
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgbx;  // width * height * 4; the fourth byte of each pixel is 255
};

// Opens path on source and reads the whole picture (rows top first unless bottomFirst).
// recordSlot >= 0 adds the file to the load list. openCaption is the caption used when the file
// cannot be opened.
Picture ReadPicture(ScrambledFileSource& source, const char* path, const char* openCaption, bool bottomFirst,
                    int recordSlot)
{
    if (!source.Open(path)) FailPicture(openCaption, path, "cannot open");
    JpegDecoder decoder;
    if (decoder.Open(source) != 0) FailPicture("Jpg !", path, decoder.ErrorText());
    Picture picture;
    picture.width = decoder.Width();
    picture.height = decoder.Height();
    if (recordSlot >= 0) AddLoadRecord(path, recordSlot, picture.width, picture.height, kLoadKindTexture);
    if (!decoder.Start()) FailPicture("Jpg !", path, decoder.ErrorText());
    // The decoder writes each row in place, in the layout the driver stores RGB textures in, so
    // an upload is a plain copy.
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
    picture.rgbx.resize(rowBytes * picture.height);
    for (int k = 0; k < picture.height; ++k) {
        const int r = bottomFirst ? picture.height - 1 - k : k;
        if (!decoder.ReadRow(picture.rgbx.data() + static_cast<size_t>(r) * rowBytes))
            FailPicture("Jpg !", path, decoder.ErrorText());
    }
    return picture;
}

// Generates a texture into the slot's entry, binds it, sets linear filtering (no mipmaps) and
// uploads the pixels (null: undefined contents). Rows are tightly packed. Returns the name.
GLuint CreateTexture(RenderContext& context, int slot, int width, int height, bool rgba, const void* pixels)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    const int entry = ResolveSlot(context, slot);
    if (entry >= 0) {
        CheckSlotOwned(*context.loadingSlots, SlotKind::Texture, entry);
        context.textureSlots.names[entry] = name;
    } else {
        std::fprintf(stderr, "texture slot %d is outside the slot table\n", slot);
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // RGB rows of odd widths are not 4-byte aligned
    glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_RGB8, width, height, 0, rgba ? GL_RGBA : GL_RGB,
                 GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return name;
}

// Colour from the first picture (bottom row first) and alpha from the second picture's green
// channel. Buffer row 0 stays transparent black: file row k goes to row max(height - 1 - k, 1),
// so the last file row lands on row 1 together with the row above it.
std::vector<std::uint8_t> ReadColourWithAlpha(const char* colourPath, const char* alphaPath,
                                              int slot, int* width, int* height)
{
    ScrambledFileSource source;
    const Picture colour = ReadPicture(source, colourPath, "Jpg !", true, slot);
    const Picture alpha = ReadPicture(source, alphaPath, "Jpg !", false, -1);
    if (alpha.width != colour.width || alpha.height != colour.height)
        FailPicture("Jpg !", alphaPath, "alpha picture size differs from the colour picture");
    const int w = alpha.width, h = alpha.height;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int k = 0; k < h; ++k) {
        int r = h - 1 - k;
        if (r < 1) r = 1;
        if (r >= h) continue;  // a one-row picture has no row 1
        const std::uint8_t* a = alpha.rgbx.data() + static_cast<size_t>(k) * w * 4;
        const std::uint8_t* c = colour.rgbx.data() + static_cast<size_t>(r) * w * 4;
        std::uint8_t* out = rgba.data() + static_cast<size_t>(r) * w * 4;
        for (int x = 0; x < w; ++x) {
            out[x * 4 + 0] = c[x * 4 + 0];
            out[x * 4 + 1] = c[x * 4 + 1];
            out[x * 4 + 2] = c[x * 4 + 2];
            out[x * 4 + 3] = a[x * 4 + 1];
        }
    }
    *width = w;
    *height = h;
    return rgba;
}

}  // namespace

void LoadTexture(RenderContext& context, const char* path, int slot)
{
    context.Present(kLoadStep);
    ScrambledFileSource source;
    const Picture picture = ReadPicture(source, path, "Jpg", true, slot);
    // Stored as RGBA with alpha 1 everywhere, which samples as the RGB texture it stands for.
    CreateTexture(context, slot, picture.width, picture.height, true, picture.rgbx.data());
}

void LoadTextureWithAlpha(RenderContext& context, const char* colourPath, const char* alphaPath, int slot)
{
    context.Present(kLoadStep);
    int w = 0, h = 0;
    const std::vector<std::uint8_t> rgba = ReadColourWithAlpha(colourPath, alphaPath, slot, &w, &h);
    CreateTexture(context, slot, w, h, true, rgba.data());
}

void LoadBlurChain(RenderContext& context, const char* colourPath, const char* alphaPath, int first, int count)
{
    context.Present(kLoadStep);
    int w = 0, h = 0;
    std::vector<std::uint8_t> level = ReadColourWithAlpha(colourPath, alphaPath, first, &w, &h);
    for (int i = 0; i < count; ++i) {
        CreateTexture(context, first + i, w, h, true, level.data());
        if (i + 1 < count) level = BlurChainStep(level, w, h, i);
    }
}

void LoadNormalMap(RenderContext& context, const char* path, int slot)
{
    ScrambledFileSource source;
    const Picture picture = ReadPicture(source, path, "Jpg !", false, slot);
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    std::vector<std::uint8_t> heights(count);
    for (size_t i = 0; i < count; ++i) heights[i] = picture.rgbx[i * 4];
    const std::vector<std::uint8_t> topFirst = NormalMapFromHeights(heights, picture.width, picture.height);
    // Bottom row first, as GL expects.
    std::vector<std::uint8_t> rgb(topFirst.size());
    const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(topFirst.data() + static_cast<size_t>(y) * rowBytes, rowBytes,
                    rgb.data() + static_cast<size_t>(picture.height - 1 - y) * rowBytes);
    CreateTexture(context, slot, picture.width, picture.height, false, rgb.data());
}

void CreateBlankTexture(RenderContext& context, int slot, int width, int height)
{
    // Where the driver can fill a texture itself, no pixels are sent: a software driver would
    // otherwise expand 3 MB of zeros for each 1024 x 1024 blank on the processor.
    if (epoxy_has_gl_extension("GL_ARB_clear_texture")) {
        const GLuint name = CreateTexture(context, slot, width, height, false, nullptr);
        glClearTexImage(name, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        return;
    }
    // Else one buffer of zeros, as large as the largest blank so far, serves every blank texture.
    static std::vector<std::uint8_t> zeros;
    const size_t bytes = static_cast<size_t>(width) * height * 3;
    if (zeros.size() < bytes) zeros.assign(bytes, 0);
    CreateTexture(context, slot, width, height, false, zeros.data());
}

void CreateClampedBlankTexture(RenderContext& context, int slot, int size)
{
    CreateBlankTexture(context, slot, size, size);
    ClampBoundTextureToEdge();
}

void ClampBoundTextureToEdge()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

void LoadFilmTexture(RenderContext& context)
{
    LoadTexture(context, "textures/superfilm3.jpg", FilmSlot);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

std::vector<std::uint8_t> BlurChainStep(const std::vector<std::uint8_t>& rgba, int width, int height, int level)
{
    const int arm = level < 7 ? 1 : 3;
    const int taps = 4 * arm + 1;
    std::vector<std::uint8_t> out(rgba.size());
    auto at = [&](int x, int y, int c) {
        x = x < 0 ? 0 : (x >= width ? width - 1 : x);
        y = y < 0 ? 0 : (y >= height ? height - 1 : y);
        return static_cast<int>(rgba[(static_cast<size_t>(y) * width + x) * 4 + c]);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = at(x, y, c);
                for (int d = 1; d <= arm; ++d)
                    sum += at(x - d, y, c) + at(x + d, y, c) + at(x, y - d, c) + at(x, y + d, c);
                out[(static_cast<size_t>(y) * width + x) * 4 + c] = static_cast<std::uint8_t>(sum / taps);
            }
    return out;
}

std::vector<std::uint8_t> NormalMapFromHeights(const std::vector<std::uint8_t>& heights, int width, int height)
{
    std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    const float k = 1.0f / 255.0f;
    auto h = [&](int x, int y) {
        x = (x % width + width) % width;  // neighbours wrap around the edges
        y = (y % height + height) % height;
        return static_cast<float>(heights[static_cast<size_t>(y) * width + x]);
    };
    auto encode = [](float c) { return static_cast<std::uint8_t>((c + 1.0f) * 0.5f * 255.0f); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Left column minus right column; the row below minus the row above (y grows down).
            const float nx = k * ((h(x - 1, y - 1) + 2 * h(x - 1, y) + h(x - 1, y + 1)) -
                                  (h(x + 1, y - 1) + 2 * h(x + 1, y) + h(x + 1, y + 1)));
            const float ny = k * ((h(x - 1, y + 1) + 2 * h(x, y + 1) + h(x + 1, y + 1)) -
                                  (h(x - 1, y - 1) + 2 * h(x, y - 1) + h(x + 1, y - 1)));
            const float s = 1.0f / std::sqrt(nx * nx + ny * ny + 1.0f);
            std::uint8_t* out = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            out[0] = encode(nx * s);
            out[1] = encode(ny * s);
            out[2] = encode(s);
        }
    return rgb;
}
