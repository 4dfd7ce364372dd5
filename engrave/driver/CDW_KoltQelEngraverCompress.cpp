/*
 * Encodes one raster row as a chain of items taken from left to right: a run as count and byte, a
 * lone last byte as a run of one, and differing bytes as 00 03, a count and the bytes themselves.
 * Compress checks its input, allocates a worst-case buffer and passes the work to CompressInto,
 * which relies on the caller's buffer being large enough. Nothing is kept between rows.
 */
#include "engrave/driver/CDW_KoltQelEngraverCompress.h"

#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace {

// Largest count one item carries: a row of 300 equal bytes becomes runs of 128, 128 and 44.
constexpr int kQelCompressMaxItem = 128;

}  // namespace

bool CDW_KoltQelEngraverCompress::Compress(TDW_CompressedRow* output, const std::uint8_t* data,
                                           std::int32_t length) const {
  if (!output) return false;
  output->Release();
  if (!data || length < 1) return false;
  // Worked out in 64 bits, because two and a half times a valid length can pass the 32-bit range.
  const std::int64_t capacity = WorstCaseLength(length);
  if (capacity > std::numeric_limits<std::int32_t>::max()) return false;
  std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[capacity]);
  if (!buffer) return false;
  output->length = CompressInto(buffer.get(), data, length);
  output->bytes = std::move(buffer);
  return true;
}

std::int32_t CDW_KoltQelEngraverCompress::CompressInto(std::uint8_t* buffer, const std::uint8_t* data,
                                                       std::int32_t length) const {
  if (!buffer || !data || length < 1) return -1;
  std::uint8_t* out = buffer;
  std::int32_t p = 0;
  while (p < length) {
    const std::int32_t left = length - p;
    if (left == 1) {
      *out++ = 1;
      *out++ = data[p++];
    } else if (data[p] == data[p + 1]) {
      std::int32_t run = 2;
      const std::int32_t limit = left < kQelCompressMaxItem ? left : kQelCompressMaxItem;
      // Eight bytes at a time while they all repeat the run's byte: rows are mostly blank.
      const std::uint64_t repeated = 0x0101010101010101ull * data[p];
      std::uint64_t eight = 0;
      while (run + 8 <= limit && (std::memcpy(&eight, data + p + run, 8), eight == repeated)) run += 8;
      while (run < limit && data[p + run] == data[p]) ++run;
      *out++ = std::uint8_t(run);
      *out++ = data[p];
      p += run;
    } else {
      // The literal stops on the first byte of a following equal pair, which it carries; the
      // pair's second byte starts the next item.
      std::int32_t i = 0;
      if constexpr (std::endian::native == std::endian::little) {
        // Eight pairs at a time: the lowest byte where two neighbours agree ends the literal.
        const std::int32_t stop = left - 2 < kQelCompressMaxItem - 2 ? left - 2 : kQelCompressMaxItem - 2;
        // Both loads stay inside the row: the second ends at offset i + 9, which i + 8 <= left - 2
        // keeps at or below left - 1.
        while (i + 8 <= stop) {
          std::uint64_t first = 0, second = 0;
          std::memcpy(&first, data + p + i + 1, 8);
          std::memcpy(&second, data + p + i + 2, 8);
          const std::uint64_t differ = first ^ second;
          // Marks the zero bytes of differ. A borrow can add false marks only above a true zero,
          // so the lowest mark, the one used, is exact.
          const std::uint64_t same = (differ - 0x0101010101010101ull) & ~differ & 0x8080808080808080ull;
          if (same != 0) {
            i += std::countr_zero(same) / 8;
            break;
          }
          i += 8;
        }
      }
      while (i != kQelCompressMaxItem - 2 && i != left - 2 && data[p + i + 2] != data[p + i + 1]) ++i;
      // For 1 2 3 3 3 the scan stops at i = 1: the literal is 00 03 03 01 02 03 and the rest
      // becomes the run 02 03.
      const std::int32_t literal = i + 2;
      *out++ = 0x00;
      *out++ = 0x03;
      *out++ = std::uint8_t(literal);
      std::memcpy(out, data + p, std::size_t(literal));
      out += literal;
      p += literal;
    }
  }
  *out++ = 0x00;
  *out++ = 0x00;
  return std::int32_t(out - buffer);
}
