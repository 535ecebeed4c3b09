// A JPEG decoder (libjpeg-turbo, baseline and progressive) reading from a JpegInputStream and
// delivering rows of 4 bytes per pixel (red, green, blue, unused). Never exits the process and
// never decodes silently past damage: every libjpeg error, and every libjpeg warning (corrupt
// data, premature end of file), turns into a failure the caller reports.
#pragma once
#include <cstdint>
#include <memory>

#include "render/scrambled_file_source.h"

inline constexpr int kMaxJpegSide = 8192;  // pixels; larger pictures are refused

class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Reads the headers from source. 0 on success; non-zero on any failure (not a JPEG, damaged
    // headers, a side larger than kMaxJpegSide, a colour space that has no RGB form).
    // Greyscale pictures are accepted: their grey value becomes red, green and blue.
    int Open(JpegInputStream& source);
    int Width() const;
    int Height() const;
    // Starts decompression; false on failure (for progressive files this reads the whole file).
    bool Start();
    // Reads the next row, top row first, into rgbx (Width() * 4 bytes). False on failure or
    // when every row has been read.
    bool ReadRow(std::uint8_t* rgbx);
    // libjpeg's message for the last failure, empty if none.
    const char* ErrorText() const;

private:
    struct State;
    std::unique_ptr<State> state;
};
