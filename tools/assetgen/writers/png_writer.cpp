// PNG writing through libpng's simplified interface.
#include "writers/png_writer.h"

#include <cstdio>
#include <cstring>

#include <png.h>

bool WritePng(const std::string& path, std::span<const std::uint8_t> rgb, int width, int height)
{
    // Needs at least width*height*3 bytes; extra bytes are ignored.
    if (width < 1 || height < 1 || rgb.size() < std::size_t(width) * std::size_t(height) * 3) {
        std::fprintf(stderr, "WritePng: bad picture %dx%d for %s\n", width, height, path.c_str());
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of width*3 means rows are packed tightly, top row first. The image is freed
    // only on the failure path before the message is reported.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), width * 3, nullptr)) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}
