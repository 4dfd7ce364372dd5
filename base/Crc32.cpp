/*
 * Computes a reflected CRC-32 byte by byte from a 256-entry table built at compile time; both
 * public functions check their pointers, then share one loop.
 */
#include "base/Crc32.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Eight shift steps for one byte value: n = 128 ends as 0xEDB88320, because its single set bit
    // reaches the bottom only at the last step.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

std::uint32_t Crc32(const unsigned char* bytes, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) crc = kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace

bool Crc32OfText(const char* text, unsigned* crc) {
  if (!text || !crc) return false;
  *crc = Crc32(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
  return true;
}

bool Crc32OfBuffer(const void* data, int length, unsigned* crc) {
  if (!data || !crc) return false;
  const std::size_t count = length > 0 ? static_cast<std::size_t>(length) : 0;
  *crc = Crc32(static_cast<const unsigned char*>(data), count);
  return true;
}
