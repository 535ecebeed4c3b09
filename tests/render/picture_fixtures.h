// Scrambled JPEG fixtures for the loader tests, written with the asset generator's writers into
// a per-process scratch folder.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "writers/jpeg_writer.h"

namespace testpics {

using Rgb = std::array<std::uint8_t, 3>;

// A scratch folder for this test process (created on first use).
std::string ScratchDir();

// Encodes a width x height picture (colourAt(x, y), y = 0 at the top) and writes it scrambled
// to ScratchDir()/name. Returns the full path.
std::string WritePicture(const std::string& name, int width, int height,
                         const std::function<Rgb(int x, int y)>& colourAt, const JpegOptions& options = {});

// Writes raw bytes scrambled (for damaged files). Returns the full path.
std::string WriteScrambled(const std::string& name, const std::vector<std::uint8_t>& bytes);

// The encoded (unscrambled) bytes of a picture, for cutting and damaging.
std::vector<std::uint8_t> EncodePicture(int width, int height, const std::function<Rgb(int x, int y)>& colourAt,
                                        const JpegOptions& options = {});

}  // namespace testpics
