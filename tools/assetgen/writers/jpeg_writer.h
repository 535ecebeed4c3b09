// JPEG encoding of generated pictures (libjpeg-turbo), in memory, plus a small decoder the tests
// and the generator's self-checks use to read the result back.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct JpegOptions {
    int quality = 92;         // 1..100; masks and height maps want >= 90
    bool progressive = false; // false: baseline sequential DCT
    bool fullChroma = false;  // true: 4:4:4 sampling (masks, height maps, grain); false: 4:2:0
    bool grayscale = false;   // true: one-component file from the red channel (test fixtures only)
};

// Encodes an RGB picture (rows top first, 3 bytes per pixel, width*height*3 bytes) as a
// three-component YCbCr JPEG (one component when options.grayscale). Returns an empty vector
// after a message on stderr when the encoder fails or the size is not 1..65500.
std::vector<std::uint8_t> EncodeJpeg(std::span<const std::uint8_t> rgb, int width, int height,
                                     const JpegOptions& options = {});

struct DecodedJpeg {
    int width = 0, height = 0;
    int components = 0;                // components stored in the file (3 for our pictures)
    bool progressive = false;
    std::vector<std::uint8_t> rgb;     // width*height*3, rows top first
    std::string error;                 // empty on success
    bool ok() const { return error.empty(); }
};

// Decodes a plain (unscrambled) JPEG to RGB rows, top row first. Never exits: errors come back
// in DecodedJpeg::error.
DecodedJpeg DecodeJpeg(std::span<const std::uint8_t> bytes);
