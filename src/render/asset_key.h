// The one-byte XOR key every scrambled picture and 3DS file is stored with. It comes from the
// build setting QUILLABY_ASSET_KEY, shared by the program and the asset generator.
#pragma once
#include <cstdint>

#ifndef QUILLABY_ASSET_KEY
#error "QUILLABY_ASSET_KEY is set by the build (CMake cache variable of the same name)"
#endif

inline constexpr std::uint8_t kAssetKey = QUILLABY_ASSET_KEY;
