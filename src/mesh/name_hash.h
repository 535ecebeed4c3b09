// NameHash: the checksum by which model materials recognise texture names they share.
#pragma once
#include <cstdint>
#include <string_view>

// CRC-32 of the bytes, most significant bit first (polynomial 0x04C11DB7, initial value 0, no
// reflection, no final inversion), XORed with the length in bytes. The empty text gives 0, and 0
// is taken to mean "no name".
std::uint32_t NameHash(std::string_view text);
