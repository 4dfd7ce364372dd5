// The 25 rank tables of the ordered dither patterns (dot, Bayer and corner for sizes 2 to 8, 45
// degree for sizes 4, 6, 8 and 10).
#pragma once

#include <cstdint>

// One n x n tile, row 0 first: a cell is white at every level from its rank up; level 0 is all
// black and level levelCount - 1 all white.
struct TDW_OrderedDitherTable {
  int pattern = 0;
  int size = 0;
  int levelCount = 0;
  const std::uint8_t* ranks = nullptr;
};

// The table of the pattern (0 dot, 1 Bayer, 2 corner, 3 45 degree; other values take the nearest
// of these) with the size nearest to size; on a tie the smaller size. Never empty.
TDW_OrderedDitherTable FindOrderedDitherTable(int pattern, int size);
