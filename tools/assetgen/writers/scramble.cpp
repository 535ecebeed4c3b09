// XOR scrambling of asset files and the plain binary file writes the generator uses.
#include "writers/scramble.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void ScrambleBytes(std::span<std::uint8_t> bytes, std::uint8_t key)
{
    for (std::uint8_t& b : bytes) b ^= key;
}

std::vector<std::uint8_t> Scrambled(std::span<const std::uint8_t> bytes, std::uint8_t key)
{
    // Copies first so the caller's bytes stay unchanged; only the copy is scrambled in place.
    std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
    ScrambleBytes(out, key);
    return out;
}

bool WritePlainFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    // An empty span counts as written without calling fwrite, so the result is a zero-length file
    // and data() is never passed when there may be no buffer.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write so the handle is released, and its result counts
    // because buffered bytes can fail only when flushed.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "cannot write %s completely\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteScrambledFile(const std::string& path, std::span<const std::uint8_t> bytes, std::uint8_t key)
{
    // WritePlainFile prints the messages, so this adds none of its own.
    return WritePlainFile(path, Scrambled(bytes, key));
}
