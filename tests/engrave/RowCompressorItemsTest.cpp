// The row encoding's items are as long as the rules allow wherever an equal pair falls: a run
// takes every repeat up to 128, a literal ends just before the second byte of the first equal
// pair (or at 128 bytes, or at the row's end). Rows of literals with one pair at every position
// relative to eight-byte words, and random rows of few values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engrave/driver/CDW_KoltQelEngraverCompress.h"

namespace {

using ItemsRow = std::vector<std::uint8_t>;

// Walks the items of an encoded row against the row, checking each item's length.
void ItemsCheck(const ItemsRow& row) {
  TDW_CompressedRow out;
  ASSERT_TRUE(CDW_KoltQelEngraverCompress().Compress(&out, row.data(), std::int32_t(row.size())));
  const std::uint8_t* e = out.bytes.get();
  const std::size_t size = static_cast<std::size_t>(out.length);
  std::size_t i = 0, p = 0;
  while (p < row.size()) {
    ASSERT_LT(i + 1, size);
    const std::size_t left = row.size() - p;
    if (e[i] != 0) {
      const std::size_t run = e[i];
      ASSERT_EQ(e[i + 1], row[p]) << "run at " << p;
      for (std::size_t k = 0; k < run; ++k) ASSERT_EQ(row[p + k], row[p]) << "run at " << p;
      // A run stops only at 128 bytes, the row's end or a different byte.
      if (run < 128 && run < left) {
        EXPECT_NE(row[p + run], row[p]) << "run at " << p;
      }
      i += 2;
      p += run;
      continue;
    }
    ASSERT_EQ(e[i + 1], 3) << "item at " << p;
    const std::size_t literal = e[i + 2];
    ASSERT_GE(literal, 2u);
    ASSERT_LE(literal, left);
    ASSERT_NE(row[p], row[p + 1]) << "a literal starts on a pair at " << p;
    for (std::size_t k = 1; k + 1 < literal; ++k) {
      ASSERT_NE(row[p + k + 1], row[p + k]) << "literal at " << p << " runs over a pair at " << p + k;
    }
    if (literal < 128 && literal < left) {
      EXPECT_EQ(row[p + literal], row[p + literal - 1]) << "literal at " << p << " ends early";
    }
    EXPECT_TRUE(std::equal(row.begin() + std::ptrdiff_t(p), row.begin() + std::ptrdiff_t(p + literal), e + i + 3));
    i += 3 + literal;
    p += literal;
  }
  ASSERT_EQ(i + 2, size);
  EXPECT_EQ(e[i], 0);
  EXPECT_EQ(e[i + 1], 0);
}

TEST(RowCompressorItems, LiteralsEndAtTheFirstPairWhereverItFalls) {
  for (int length : {3, 9, 10, 17, 40, 127, 128, 129, 130, 300}) {
    for (int pair = 1; pair + 1 < length && pair < 140; ++pair) {
      SCOPED_TRACE("length " + std::to_string(length) + " pair " + std::to_string(pair));
      ItemsRow row;
      for (int k = 0; k < length; ++k) row.push_back(static_cast<std::uint8_t>(k * 7 + 1));
      row[static_cast<std::size_t>(pair + 1)] = row[static_cast<std::size_t>(pair)];
      ItemsCheck(row);
    }
  }
}

TEST(RowCompressorItems, RandomRowsOfFewValues) {
  std::mt19937 random(1522);
  for (int n = 0; n < 400; ++n) {
    const int length = 1 + static_cast<int>(random() % 700);
    const int values = 2 + static_cast<int>(random() % 30);
    ItemsRow row(static_cast<std::size_t>(length));
    for (auto& b : row) b = static_cast<std::uint8_t>(random() % static_cast<unsigned>(values));
    SCOPED_TRACE("row " + std::to_string(n));
    ItemsCheck(row);
  }
}

}  // namespace
