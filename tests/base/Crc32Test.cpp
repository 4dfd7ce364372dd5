/*
 * Checks the CRC-32 of texts and buffers against the standard check value, the empty input, null
 * input and zlib as an independent reference.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "base/Crc32.h"

namespace {

TEST(Crc32Test, CheckValueAndEmptyInput) {
  // Starts at a nonzero value so that the empty input has to write its 0.
  unsigned crc = 1;
  ASSERT_TRUE(Crc32OfText("123456789", &crc));
  EXPECT_EQ(crc, 0xCBF43926u);
  ASSERT_TRUE(Crc32OfText("", &crc));
  EXPECT_EQ(crc, 0u);
  ASSERT_TRUE(Crc32OfBuffer("123456789", 9, &crc));
  EXPECT_EQ(crc, 0xCBF43926u);
  ASSERT_TRUE(Crc32OfBuffer("x", 0, &crc));
  EXPECT_EQ(crc, 0u);
}

TEST(Crc32Test, NullInputsFailAndLeaveTheResult) {
  // The 77 must survive both failures.
  unsigned crc = 77;
  EXPECT_FALSE(Crc32OfText(nullptr, &crc));
  EXPECT_FALSE(Crc32OfBuffer(nullptr, 4, &crc));
  EXPECT_EQ(crc, 77u);
}

TEST(Crc32Test, AgreesWithZlibOnRandomBuffers) {
  // A fixed seed gives the same bytes on every run, so a failing length can be reproduced.
  std::mt19937 random(7);
  for (int length : {1, 2, 31, 256, 4097}) {
    std::string bytes(static_cast<std::size_t>(length), '\0');
    for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
    unsigned crc = 0;
    ASSERT_TRUE(Crc32OfBuffer(bytes.data(), length, &crc));
    const auto expected =
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    EXPECT_EQ(crc, static_cast<unsigned>(expected)) << "length " << length;
  }
}

}  // namespace
