// Table-driven, non-reflected CRC-32 (entry 1 of the table is the polynomial itself).
#include "mesh/name_hash.h"

#include <array>

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i << 24;
    // Shifts out the top bit and XORs in the polynomial whenever that bit was set, which processes
    // the bits most significant first.
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();
static_assert(kTable[1] == 0x04C11DB7u);

}  // namespace

std::uint32_t NameHash(std::string_view text) {
  std::uint32_t hash = 0;
  // Each byte is combined with the top eight bits of the running hash to pick its table entry.
  for (unsigned char byte : text) hash = (hash << 8) ^ kTable[(byte ^ (hash >> 24)) & 0xFF];
  // With an initial value of 0, runs of zero bytes all give a CRC of 0. The length keeps them
  // apart: "\0" gives 1 and "\0\0" gives 2.
  return hash ^ static_cast<std::uint32_t>(text.size());
}
