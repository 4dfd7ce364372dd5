/*
 * Checks the 24-bit BMP encoder by looking at header fields and pixel bytes at fixed offsets in
 * its output. The size is asserted before any indexing, since the little-endian read helper does
 * no bounds check of its own.
 */
#include "base/image/BmpEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The top byte is widened to unsigned first, because a value of 128 or more shifted by 24 would
// not fit a signed int.
std::uint32_t BmpEncoderTestU32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

TEST(BmpEncoderTest, ColourTableGoesBetweenHeadersAndPixels) {
  const unsigned char grey[] = {10, 200};  // one row of two 8-bit pixels
  const unsigned char table[] = {1, 2, 3, 0, 4, 5, 6, 0};
  const std::vector<unsigned char> bmp = EncodeBmp24(2, 1, 8, grey, 0, table, 2);
  // 54 header bytes, two 4-byte table entries, and a row of 2 * 3 = 6 pixel bytes filled up to 8.
  ASSERT_EQ(54u + 8 + 8, bmp.size());
  EXPECT_EQ(bmp.size(), BmpEncoderTestU32(bmp, 2));
  EXPECT_EQ(62u, BmpEncoderTestU32(bmp, 10));  // pixel data after the table
  EXPECT_EQ(0u, BmpEncoderTestU32(bmp, 38));   // no resolution asked for
  EXPECT_EQ(std::vector<unsigned char>(table, table + 8), std::vector<unsigned char>(bmp.begin() + 54, bmp.begin() + 62));
  // Each grey value is repeated for all three channels; the table is stored but not applied to the
  // pixels.
  const std::vector<unsigned char> pixels{10, 10, 10, 200, 200, 200, 0, 0};
  EXPECT_EQ(pixels, std::vector<unsigned char>(bmp.begin() + 62, bmp.end()));
}

TEST(BmpEncoderTest, ResolutionIsWrittenBothWays) {
  const unsigned char rgb[] = {1, 2, 3};
  const std::vector<unsigned char> bmp = EncodeBmp24(1, 1, 24, rgb, 3780);
  ASSERT_EQ(58u, bmp.size());
  EXPECT_EQ(3780u, BmpEncoderTestU32(bmp, 38));
  EXPECT_EQ(3780u, BmpEncoderTestU32(bmp, 42));
  // Pixels are stored blue first, so the RGB input 1, 2, 3 comes out as 3, 2, 1.
  EXPECT_EQ(3, bmp[54]);
  EXPECT_EQ(1, bmp[56]);
}

TEST(BmpEncoderTest, BadInputGivesNothing) {
  const unsigned char pixels[16] = {};
  const unsigned char table[4] = {};
  struct Case {
    int width, height, bits;
    const unsigned char* source;
    const unsigned char* table;
    int tableCount;
  };
  // The arrays are far smaller than some of these sizes claim, so the 257-entry table and the
  // 70000-pixel row must be refused before they are read.
  for (const Case& c : {Case{0, 1, 24, pixels, nullptr, 0}, Case{1, 1, 16, pixels, nullptr, 0},
                        Case{1, 1, 24, nullptr, nullptr, 0}, Case{1, 1, 24, pixels, nullptr, 1},
                        Case{1, 1, 24, pixels, table, -1}, Case{1, 1, 24, pixels, table, 257},
                        Case{70000, 1, 8, pixels, nullptr, 0}})
    EXPECT_TRUE(EncodeBmp24(c.width, c.height, c.bits, c.source, 0, c.table, c.tableCount).empty())
        << c.width << "x" << c.height << " " << c.bits << " table " << c.tableCount;
}

}  // namespace
