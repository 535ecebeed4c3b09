// PNG writing (libpng) for review pictures such as the contact sheet; never used for show data.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// Writes an 8-bit RGB picture (rows top first, width*height*3 bytes) to path. False after a
// message on stderr when the file cannot be written.
bool WritePng(const std::string& path, std::span<const std::uint8_t> rgb, int width, int height);
