// XOR scrambling of asset files: every byte of every picture and model file is stored XORed with
// one key byte (kAssetKey, a build setting shared with the program's readers).
#pragma once
#include "render/asset_key.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// XORs every byte with key, in place. Applying it twice gives the original bytes back.
void ScrambleBytes(std::span<std::uint8_t> bytes, std::uint8_t key = kAssetKey);

// Returns a scrambled copy of bytes.
std::vector<std::uint8_t> Scrambled(std::span<const std::uint8_t> bytes, std::uint8_t key = kAssetKey);

// Writes bytes to path scrambled with key (binary, replacing the file). False after a message on
// stderr when the file cannot be written completely.
bool WriteScrambledFile(const std::string& path, std::span<const std::uint8_t> bytes,
                        std::uint8_t key = kAssetKey);

// Writes bytes to path as they are. False after a message on stderr on failure.
bool WritePlainFile(const std::string& path, std::span<const std::uint8_t> bytes);
