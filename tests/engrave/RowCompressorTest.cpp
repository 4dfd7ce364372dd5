// The engraver's row encoding: hand-made rows with their expected bytes, and rows decoded back
// the way the engraver reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engrave/driver/CDW_KoltQelEngraverCompress.h"

namespace {

using RowBytes = std::vector<std::uint8_t>;

// A refusal is recorded without stopping the test, and the empty record then gives an empty
// vector, which differs from every valid encoding since even the shortest ends in 0 0.
RowBytes RowCompressed(const RowBytes& row) {
  TDW_CompressedRow out;
  EXPECT_TRUE(CDW_KoltQelEngraverCompress().Compress(&out, row.data(), std::int32_t(row.size())));
  return RowBytes(out.bytes.get(), out.bytes.get() + out.length);
}

// The engraver's reading: b != 0 repeats the next byte b times; 0 0 ends the row; 0 3 L copies
// L bytes. Anything else, or running past the end, is a broken row.
std::optional<RowBytes> RowDecoded(const RowBytes& encoded) {
  // For example 04 41 01 42 00 00 gives four bytes 41 and one 42, and then the end mark stops the
  // walk.
  RowBytes row;
  std::size_t i = 0;
  while (i < encoded.size()) {
    const std::uint8_t b = encoded[i++];
    if (b != 0) {
      // A repeat count as the last byte has no value to repeat, so the row is broken.
      if (i >= encoded.size()) return std::nullopt;
      row.insert(row.end(), b, encoded[i++]);
      continue;
    }
    if (i >= encoded.size()) return std::nullopt;
    const std::uint8_t t = encoded[i++];
    // The end mark must be the last two bytes of the encoding; anything behind it makes the row
    // broken as well.
    if (t == 0) return i == encoded.size() ? std::optional<RowBytes>(row) : std::nullopt;
    if (t != 3 || i >= encoded.size()) return std::nullopt;
    const std::size_t length = encoded[i++];
    // The literal's length is checked against what is left before the copy, so a cut-off literal
    // is reported and not read past the end.
    if (i + length > encoded.size()) return std::nullopt;
    row.insert(row.end(), encoded.begin() + std::ptrdiff_t(i),
               encoded.begin() + std::ptrdiff_t(i + length));
    i += length;
  }
  // The bytes ran out before an end mark was seen.
  return std::nullopt;
}

RowBytes RowRepeated(std::size_t count, std::uint8_t value) { return RowBytes(count, value); }

RowBytes RowConcat(std::initializer_list<RowBytes> parts) {
  RowBytes all;
  for (const RowBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// 0, 1, 2, ... without equal neighbours.
RowBytes RowDistinct(std::size_t count, int start = 0) {
  RowBytes row;
  // The value wraps from 255 to 0, which still leaves no equal neighbours. A start of 128 with 72
  // bytes gives 128 to 199, the second part of the 200 distinct bytes below.
  for (std::size_t i = 0; i < count; ++i) row.push_back(std::uint8_t(start + i));
  return row;
}

}  // namespace

TEST(RowCompressor, Vectors) {
  struct Case {
    const char* what;
    RowBytes row, encoded;
  };
  // Runs and literals both stop at 128 bytes, so 300 equal bytes split into 128 + 128 + 44 (0x2C).
  // A literal takes the first byte of a pair with it: 41 42 42 becomes the literal 41 42 and a run
  // of one 42. A single byte left over is written as a run of one, as literals have at least two
  // bytes.
  const Case cases[] = {
      {"run then single", {0x41, 0x41, 0x41, 0x41, 0x42}, {0x04, 0x41, 0x01, 0x42, 0x00, 0x00}},
      {"literal to the end", {0x41, 0x42, 0x43, 0x44}, {0x00, 0x03, 0x04, 0x41, 0x42, 0x43, 0x44, 0x00, 0x00}},
      {"literal carries the first of a pair", {0x41, 0x42, 0x42}, {0x00, 0x03, 0x02, 0x41, 0x42, 0x01, 0x42, 0x00, 0x00}},
      {"single byte", {0x7f}, {0x01, 0x7f, 0x00, 0x00}},
      {"zero bytes run", {0, 0, 0}, {0x03, 0x00, 0x00, 0x00}},
      {"two different", {0x00, 0x03}, {0x00, 0x03, 0x02, 0x00, 0x03, 0x00, 0x00}},
      {"pair then literal", {9, 9, 1, 2}, {0x02, 0x09, 0x00, 0x03, 0x02, 0x01, 0x02, 0x00, 0x00}},
      {"300 equal", RowRepeated(300, 0xAA),
       {0x80, 0xAA, 0x80, 0xAA, 0x2C, 0xAA, 0x00, 0x00}},
      {"run of 129 leaves one", RowRepeated(129, 5), {0x80, 0x05, 0x01, 0x05, 0x00, 0x00}},
      {"200 distinct", RowDistinct(200),
       RowConcat({{0x00, 0x03, 0x80}, RowDistinct(128), {0x00, 0x03, 72}, RowDistinct(72, 128), {0x00, 0x00}})},
      {"literal ends on the first of three", RowConcat({RowDistinct(10, 1), RowRepeated(3, 0)}),
       RowConcat({{0x00, 0x03, 11}, RowDistinct(10, 1), {0x00, 0x02, 0x00, 0x00, 0x00}})},
      {"literal capped before a pair", RowConcat({RowDistinct(127, 1), RowRepeated(3, 0)}),
       RowConcat({{0x00, 0x03, 128}, RowDistinct(127, 1), {0x00, 0x02, 0x00, 0x00, 0x00}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RowCompressed(c.row), c.encoded);
  }
}

TEST(RowCompressor, DecodesBackAndStaysWithinTheBound) {
  std::mt19937 random(6122);
  std::vector<RowBytes> rows;
  // The worst case: every literal of two bytes.
  RowBytes worst = {0x41};
  // The row reads 41 42 42 43 43 and so on. Each literal stops after the first byte of a pair, and
  // the second byte starts the next literal, so every two bytes cost five.
  for (int v = 0x42; v < 0x42 + 100; ++v) worst.insert(worst.end(), 2, std::uint8_t(v));
  rows.push_back(worst);
  // Without its last byte the row has 200 bytes and splits into 100 two-byte literals with no
  // single byte left over: 5 * 100 + 2 = 502.
  worst.pop_back();
  rows.push_back(worst);
  // The lengths lie around the 128-byte limit of an item and around 256, where a count would no
  // longer fit a byte.
  for (int length : {1, 2, 3, 127, 128, 129, 130, 255, 256, 257, 1000}) {
    RowBytes noise(length), runs(length), sparse(length);
    // Noise gives mostly literals, three values give short runs mixed with short literals, and the
    // sparse row gives long runs of zeros broken by single bytes.
    for (int i = 0; i < length; ++i) {
      noise[i] = std::uint8_t(random());
      runs[i] = std::uint8_t(random() % 3);
      sparse[i] = random() % 17 == 0 ? std::uint8_t(random()) : 0;
    }
    rows.insert(rows.end(), {noise, runs, sparse});
  }
  for (const RowBytes& row : rows) {
    SCOPED_TRACE("length " + std::to_string(row.size()));
    const RowBytes encoded = RowCompressed(row);
    EXPECT_LE(std::int64_t(encoded.size()),
              CDW_KoltQelEngraverCompress::WorstCaseLength(std::int64_t(row.size())));
    EXPECT_EQ(RowDecoded(encoded), std::optional<RowBytes>(row));
  }
  // The bound is reached exactly by the worst case: 201 bytes take 5 * 100 + 2 + 2.
  EXPECT_EQ(RowCompressed(rows[0]).size(), 504u);
  // An odd length leaves one byte over after the pairs. The bound allows 505 for 201 bytes, one
  // more than the 504 used, while for 200 bytes it is met exactly.
  EXPECT_EQ(CDW_KoltQelEngraverCompress::WorstCaseLength(201), 505);
  EXPECT_EQ(CDW_KoltQelEngraverCompress::WorstCaseLength(200), 502);
}

TEST(RowCompressor, RefusesWhatCannotBeCompressed) {
  const std::uint8_t data[] = {1, 2, 3};
  CDW_KoltQelEngraverCompress compress;
  TDW_CompressedRow out;
  // A row is compressed first so that the record holds bytes which the refusal below has to drop.
  ASSERT_TRUE(compress.Compress(&out, data, 3));
  ASSERT_NE(out.bytes, nullptr);
  // A refused row leaves the record empty, not with the previous row's bytes.
  EXPECT_FALSE(compress.Compress(&out, data, 0));
  EXPECT_EQ(out.bytes, nullptr);
  EXPECT_EQ(out.length, 0);
  EXPECT_FALSE(compress.Compress(&out, nullptr, 3));
  EXPECT_FALSE(compress.Compress(&out, data, -5));
  EXPECT_EQ(out.length, 0);
  EXPECT_FALSE(compress.Compress(nullptr, data, 3));
  // A length whose encoding would not fit a 32-bit count is refused before any allocation.
  EXPECT_FALSE(compress.Compress(&out, data, 0x7fffffff));
  // The array has only three bytes, so this length has to be turned down before the data is read.
  EXPECT_EQ(out.bytes, nullptr);
}

TEST(RowCompressor, EncodingIntoABufferGivesTheSameBytesWithinTheWorstCase) {
  std::mt19937 random(7);
  std::vector<RowBytes> rows = {RowBytes(1, 9), RowBytes(300, 0), RowBytes(201), RowBytes(777)};
  // The bytes run 0 2 2 4 4 6 6, the pattern of pairs that costs the most, so this row comes
  // closest to filling its buffer.
  for (std::size_t i = 0; i < rows[2].size(); ++i) rows[2][i] = static_cast<std::uint8_t>(i % 2 == 0 ? i : i + 1);
  for (auto& byte : rows[3]) byte = static_cast<std::uint8_t>(random() % 3 == 0 ? 0 : random() & 0xFF);
  const CDW_KoltQelEngraverCompress compress;
  for (const RowBytes& row : rows) {
    SCOPED_TRACE(row.size());
    // Exactly the worst case: writing past it is caught by the sanitizers.
    RowBytes buffer(static_cast<std::size_t>(CDW_KoltQelEngraverCompress::WorstCaseLength(std::int64_t(row.size()))));
    const std::int32_t length = compress.CompressInto(buffer.data(), row.data(), std::int32_t(row.size()));
    ASSERT_GT(length, 0);
    // Only the first length bytes belong to the encoding; the rest of the buffer is left out of
    // the comparison.
    EXPECT_EQ(RowBytes(buffer.begin(), buffer.begin() + length), RowCompressed(row));
  }
  // The fill value shows up any write: after the three refusals all eight bytes must still be
  // 0xAA.
  RowBytes untouched(8, 0xAA);
  const std::uint8_t data[] = {1, 2, 3};
  EXPECT_EQ(compress.CompressInto(untouched.data(), data, 0), -1);
  EXPECT_EQ(compress.CompressInto(untouched.data(), nullptr, 3), -1);
  EXPECT_EQ(compress.CompressInto(nullptr, data, 3), -1);
  EXPECT_EQ(untouched, RowBytes(8, 0xAA));
}
