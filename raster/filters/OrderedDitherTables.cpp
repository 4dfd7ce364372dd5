// The rank tables of the ordered dither patterns: a cell is white at every level from its rank
// up. The Bayer tiles of sizes 6 and 8 hold one rank twice and miss another; they are kept so,
// since printed results depend on them.
#include "raster/filters/OrderedDitherTables.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Dot tiles keep their lowest ranks together near the middle, so white grows from one spot as the
// level rises: in the 4 x 4 tile ranks 1 to 4 fill the middle four cells.
constexpr std::uint8_t kOrderedDitherDot2[] = {
    1, 4,
    2, 3,
};
constexpr std::uint8_t kOrderedDitherDot3[] = {
    7, 4, 6,
    5, 1, 3,
    8, 2, 9,
};
constexpr std::uint8_t kOrderedDitherDot4[] = {
    13, 5, 9, 16,
    10, 1, 4, 8,
    6, 2, 3, 12,
    14, 11, 7, 15,
};
constexpr std::uint8_t kOrderedDitherDot5[] = {
    24, 19, 11, 15, 23,
    16, 8, 4, 7, 18,
    12, 5, 1, 3, 10,
    20, 9, 2, 6, 14,
    25, 17, 13, 21, 22,
};
constexpr std::uint8_t kOrderedDitherDot6[] = {
    34, 29, 25, 21, 17, 33,
    18, 14, 9, 5, 13, 32,
    22, 6, 1, 4, 12, 28,
    26, 10, 2, 3, 8, 24,
    30, 15, 7, 11, 16, 20,
    35, 19, 23, 27, 31, 36,
};
constexpr std::uint8_t kOrderedDitherDot7[] = {
    46, 38, 30, 26, 34, 42, 49,
    43, 23, 14, 10, 18, 22, 41,
    35, 19, 7, 2, 6, 17, 33,
    27, 11, 3, 1, 5, 13, 29,
    31, 15, 8, 4, 9, 21, 37,
    39, 24, 20, 12, 16, 25, 45,
    47, 44, 36, 28, 32, 40, 48,
};
constexpr std::uint8_t kOrderedDitherDot8[] = {
    61, 53, 45, 37, 41, 49, 57, 64,
    58, 34, 25, 17, 21, 29, 33, 56,
    50, 30, 13, 9, 5, 16, 28, 48,
    42, 22, 6, 1, 4, 12, 20, 40,
    38, 18, 10, 2, 3, 8, 24, 44,
    46, 26, 14, 7, 11, 15, 32, 52,
    54, 35, 31, 23, 19, 27, 36, 60,
    62, 59, 51, 43, 39, 47, 55, 63,
};
// Bayer tiles spread neighbouring ranks apart: in the 4 x 4 tile rank 1 sits at row 0, column 0
// and rank 2 at row 2, column 2.
constexpr std::uint8_t kOrderedDitherBayer2[] = {
    1, 3,
    4, 2,
};
constexpr std::uint8_t kOrderedDitherBayer3[] = {
    1, 8, 4,
    6, 5, 7,
    3, 9, 2,
};
constexpr std::uint8_t kOrderedDitherBayer4[] = {
    1, 13, 4, 16,
    9, 5, 12, 8,
    3, 15, 2, 14,
    11, 7, 10, 6,
};
constexpr std::uint8_t kOrderedDitherBayer5[] = {
    1, 13, 4, 16, 21,
    9, 5, 12, 8, 23,
    3, 15, 2, 14, 19,
    11, 7, 10, 6, 25,
    20, 22, 18, 24, 17,
};
constexpr std::uint8_t kOrderedDitherBayer6[] = {
    1, 16, 7, 19, 5, 24,
    12, 8, 15, 11, 30, 28,
    6, 18, 2, 17, 26, 33,
    14, 10, 13, 9, 32, 21,
    4, 29, 25, 34, 3, 36,
    23, 27, 31, 20, 35, 19,
};
constexpr std::uint8_t kOrderedDitherBayer7[] = {
    1, 33, 6, 41, 10, 39, 16,
    26, 17, 30, 21, 42, 25, 45,
    5, 40, 2, 34, 9, 38, 15,
    29, 20, 27, 18, 43, 24, 47,
    8, 37, 7, 36, 3, 35, 14,
    32, 23, 31, 22, 28, 19, 49,
    13, 44, 12, 46, 11, 48, 4,
};
constexpr std::uint8_t kOrderedDitherBayer8[] = {
    1, 31, 4, 34, 53, 45, 62, 49,
    21, 5, 24, 8, 55, 54, 57, 64,
    3, 33, 2, 32, 11, 48, 37, 47,
    23, 7, 22, 6, 27, 14, 62, 60,
    50, 56, 10, 36, 9, 35, 17, 40,
    41, 63, 26, 13, 25, 12, 30, 20,
    52, 44, 51, 58, 16, 39, 15, 38,
    43, 59, 42, 61, 29, 19, 28, 18,
};
// Each rank occurs twice in a 45 degree tile, since the lower half repeats the upper half shifted
// sideways by half the size. Size 4 therefore has ranks 1 to 8 and 9 levels, not 17.
constexpr std::uint8_t kOrderedDitherDiagonal4[] = {
    8, 4, 1, 7,
    3, 6, 5, 2,
    1, 7, 8, 4,
    5, 2, 3, 6,
};
constexpr std::uint8_t kOrderedDitherDiagonal6[] = {
    18, 14, 6, 1, 11, 17,
    13, 5, 9, 8, 2, 12,
    4, 10, 16, 15, 7, 3,
    1, 11, 17, 18, 14, 6,
    8, 2, 12, 13, 5, 9,
    15, 7, 3, 4, 10, 16,
};
constexpr std::uint8_t kOrderedDitherDiagonal8[] = {
    32, 28, 20, 8, 1, 15, 25, 31,
    27, 19, 7, 12, 11, 2, 16, 26,
    18, 6, 13, 23, 22, 10, 3, 17,
    5, 14, 24, 30, 29, 21, 9, 4,
    1, 15, 25, 31, 32, 28, 20, 8,
    11, 2, 16, 26, 27, 19, 7, 12,
    22, 10, 3, 17, 18, 6, 13, 23,
    29, 21, 9, 4, 5, 14, 24, 30,
};
constexpr std::uint8_t kOrderedDitherDiagonal10[] = {
    50, 46, 38, 26, 10, 1, 19, 33, 43, 49,
    45, 37, 25, 9, 15, 14, 2, 20, 34, 44,
    36, 24, 8, 16, 30, 29, 13, 3, 21, 35,
    23, 7, 17, 31, 41, 40, 28, 12, 4, 22,
    6, 18, 32, 42, 48, 47, 39, 27, 11, 5,
    1, 19, 33, 43, 49, 50, 46, 38, 26, 10,
    14, 2, 20, 34, 44, 45, 37, 25, 9, 15,
    29, 13, 3, 21, 35, 36, 24, 8, 16, 30,
    40, 28, 12, 4, 22, 23, 7, 17, 31, 41,
    47, 39, 27, 11, 5, 6, 18, 32, 42, 48,
};

// One row of the search list. The level count is stored because it does not follow from the size
// alone: size 4 has 17 levels in pattern 0 but 9 in pattern 3.
struct OrderedDitherTableEntry {
  int pattern;
  int size;
  int levelCount;
  const std::uint8_t* ranks;
};

// Sizes must ascend within a pattern, as the search keeps the first of two equally near rows.
// Pattern 2 has no row here; its tiles are computed below.
constexpr OrderedDitherTableEntry kOrderedDitherTables[] = {
    {0, 2, 5, kOrderedDitherDot2},
    {0, 3, 10, kOrderedDitherDot3},
    {0, 4, 17, kOrderedDitherDot4},
    {0, 5, 26, kOrderedDitherDot5},
    {0, 6, 37, kOrderedDitherDot6},
    {0, 7, 50, kOrderedDitherDot7},
    {0, 8, 65, kOrderedDitherDot8},
    {1, 2, 5, kOrderedDitherBayer2},
    {1, 3, 10, kOrderedDitherBayer3},
    {1, 4, 17, kOrderedDitherBayer4},
    {1, 5, 26, kOrderedDitherBayer5},
    {1, 6, 37, kOrderedDitherBayer6},
    {1, 7, 50, kOrderedDitherBayer7},
    {1, 8, 65, kOrderedDitherBayer8},
    {3, 4, 9, kOrderedDitherDiagonal4},
    {3, 6, 19, kOrderedDitherDiagonal6},
    {3, 8, 33, kOrderedDitherDiagonal8},
    {3, 10, 51, kOrderedDitherDiagonal10},
};

// Corner tiles: ranks 1 .. n * n in the order of x + y ascending, then x ascending.
constexpr int kOrderedDitherCornerMin = 2;
constexpr int kOrderedDitherCornerMax = 8;
using OrderedDitherCornerTiles =
    std::array<std::array<std::uint8_t, kOrderedDitherCornerMax * kOrderedDitherCornerMax>,
               kOrderedDitherCornerMax - kOrderedDitherCornerMin + 1>;

// Walks the diagonals of constant x + y and hands out ranks on the way. For n = 2 the cells come
// in the x, y order (0,0), (0,1), (1,0), (1,1), which stores the rows 1, 3 and 2, 4.
constexpr OrderedDitherCornerTiles MakeOrderedDitherCornerTiles() {
  OrderedDitherCornerTiles tiles{};
  for (int n = kOrderedDitherCornerMin; n <= kOrderedDitherCornerMax; ++n) {
    auto& tile = tiles[n - kOrderedDitherCornerMin];
    int rank = 1;
    for (int sum = 0; sum <= 2 * (n - 1); ++sum)
      for (int x = 0; x < n; ++x) {
        const int y = sum - x;
        // Cells are packed with n per row, not 8; the entries after n * n stay 0 and are not part
        // of the tile.
        if (y >= 0 && y < n) tile[y * n + x] = std::uint8_t(rank++);
      }
  }
  return tiles;
}

constexpr OrderedDitherCornerTiles kOrderedDitherCornerTiles = MakeOrderedDitherCornerTiles();

}  // namespace

// The returned ranks point into tables of static lifetime, so the caller neither frees them nor
// has to copy them.
TDW_OrderedDitherTable FindOrderedDitherTable(int pattern, int size) {
  // After the clamp the pattern is either 2 or one with rows in the list, so best cannot be null
  // at the end.
  pattern = std::clamp(pattern, 0, 3);
  if (pattern == 2) {
    // Corner sizes have no gaps, so clamping already gives the nearest one: 12 becomes 8, with 65
    // levels.
    const int n = std::clamp(size, kOrderedDitherCornerMin, kOrderedDitherCornerMax);
    return {2, n, n * n + 1, kOrderedDitherCornerTiles[n - kOrderedDitherCornerMin].data()};
  }
  const OrderedDitherTableEntry* best = nullptr;
  long long bestDistance = 0;
  for (const OrderedDitherTableEntry& entry : kOrderedDitherTables) {
    if (entry.pattern != pattern) continue;
    // Taken in 64 bits because an extreme size, such as the smallest int, would overflow 32.
    const long long distance = std::llabs(static_cast<long long>(size) - entry.size);
    // Strictly less keeps the earlier row on a tie: size 5 with pattern 3 is 1 away from both 4
    // and 6, and 4 stays.
    if (!best || distance < bestDistance) {
      best = &entry;
      bestDistance = distance;
    }
  }
  return {pattern, best->size, best->levelCount, best->ranks};
}

