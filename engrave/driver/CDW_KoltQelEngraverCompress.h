// The engraver's own run-length encoding of one raster row (not a PCL method): runs of a repeated
// byte as (length, byte), stretches of differing bytes behind 00 03 length, and 00 00 at the end
// of every row. The row travels behind ESC "*b<length>W".
#pragma once

#include <cstdint>
#include <memory>

// One encoded row; a fresh record has no buffer and length 0.
struct TDW_CompressedRow {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::int32_t length = 0;

  void Release() {
    bytes.reset();
    length = 0;
  }
};

// Stateless; made on the stack for each row.
class CDW_KoltQelEngraverCompress {
 public:
  // Longest encoding of length bytes: all literals of two, ceil(5 n / 2), plus the end mark.
  static std::int64_t WorstCaseLength(std::int64_t length) { return (5 * length + 1) / 2 + 2; }

  CDW_KoltQelEngraverCompress() = default;
  virtual ~CDW_KoltQelEngraverCompress() = default;

  // Encodes length bytes into a new buffer of the output record (sized for the worst case).
  // The record's length is set to 0 first; false, with no buffer, for no record, no data, a
  // length below 1, or a row too long for a 32-bit encoded length.
  bool Compress(TDW_CompressedRow* output, const std::uint8_t* data, std::int32_t length) const;
  // The same encoding into out, which has room for WorstCaseLength(length) bytes; answers its
  // length, or -1 for no data or a length below 1 (out untouched).
  std::int32_t CompressInto(std::uint8_t* out, const std::uint8_t* data, std::int32_t length) const;
};
