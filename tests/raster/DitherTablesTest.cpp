// The ordered tiles and diffusion kernels that PrepareDither sets up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "raster/filters/CDW_ImageFilterDitherBase.h"

namespace {

// Overriding QuantizeDither makes the base concrete. The tests here read back settings and tables
// and never convert an image, so the cut at 128 doesn't influence what they check.
class TablesDitherFilter : public CDW_ImageFilterDitherBase {
 protected:
  int QuantizeDither(int value) const override { return value < 128 ? 0 : 255; }
};

// Ranks read back through PatternCell: the lowest level at which each cell is white.
std::vector<int> RanksOf(const CDW_ImageFilterDitherBase& dither) {
  // The ranks come out row by row, cell (column, row) at index row * n + column, while PatternCell
  // takes the column before the row.
  const int n = dither.GetTileSize();
  std::vector<int> ranks;
  for (int row = 0; row < n; ++row)
    for (int column = 0; column < n; ++column) {
      // The level count bounds the search. A cell that stays black at all levels gets the count
      // itself, one more than the top level, which the coverage test then rejects.
      int level = 0;
      while (level < dither.GetLevelCount() && !dither.PatternCell(level, column, row)) ++level;
      ranks.push_back(level);
    }
  return ranks;
}

std::unique_ptr<TablesDitherFilter> PreparedOrdered(int pattern, int size) {
  auto dither = std::make_unique<TablesDitherFilter>();
  // Method 1 is the one that sets up a tile; after method 3 alone the tile size is still 0. The
  // three settings have to be in place before PrepareDither, which picks the tile from them.
  dither->SetDitherMethod(1);
  dither->SetOrderedPattern(pattern);
  dither->SetMatrixSize(size);
  dither->PrepareDither();
  return dither;
}

}  // namespace

TEST(DitherTables, LevelCountsAndCoverageOfEveryTile) {
  struct Case {
    int pattern;
    int size;
    int levelCount;
    // Two for pattern 3: its 4 x 4 tile has 16 cells but only 8 steps above black, hence 16 / 2 +
    // 1 = 9 levels.
    int cellsPerLevel;  // cells turned white by each level
  };
  std::vector<Case> cases;
  for (int pattern : {0, 1, 2})
    for (int n = 2; n <= 8; ++n) cases.push_back({pattern, n, n * n + 1, 1});
  for (int n : {4, 6, 8, 10}) cases.push_back({3, n, n * n / 2 + 1, 2});
  for (const Case& c : cases) {
    SCOPED_TRACE("pattern " + std::to_string(c.pattern) + " size " + std::to_string(c.size));
    const auto held = PreparedOrdered(c.pattern, c.size);
    const TablesDitherFilter& dither = *held;
    // Fatal on failure, because the white counts below are only meaningful for a tile of the
    // expected size.
    ASSERT_EQ(dither.GetTileSize(), c.size);
    EXPECT_EQ(dither.GetLevelCount(), c.levelCount);
    const std::vector<int> ranks = RanksOf(dither);
    for (int level = 0; level < c.levelCount; ++level) {
      int white = 0;
      // A cell counts as white from its rank upwards. For pattern 3 at size 4, level 3 takes in
      // ranks 1, 2 and 3, which occur twice, giving 6 white cells.
      for (int r : ranks) white += r <= level ? 1 : 0;
      // These two tiles repeat one rank and lack another, so the even count can't hold throughout.
      // In the 6 x 6 tile 19 occurs twice and 22 is absent: level 20 has 21 white cells, and the
      // count is level again from 22 on.
      const bool irregularBayer = c.pattern == 1 && (c.size == 6 || c.size == 8);
      if (!irregularBayer) {
        EXPECT_EQ(white, level * c.cellsPerLevel) << "level " << level;
      }
    }
    // Level 0 is all black, the top level all white.
    for (int r : ranks) {
      EXPECT_GE(r, 1);
      EXPECT_LE(r, c.levelCount - 1);
    }
  }
}

TEST(DitherTables, TilesReadAsListed) {
  struct Case {
    int pattern;
    int size;
    // Listed row by row as RanksOf returns them. {1, 4, 2, 3} means that level 1 whitens column 0
    // of row 0, level 2 the cell below it, level 3 the last cell and level 4 the remaining one.
    std::vector<int> ranks;
  };
  const Case cases[] = {
      {0, 2, {1, 4, 2, 3}},
      {0, 4, {13, 5, 9, 16, 10, 1, 4, 8, 6, 2, 3, 12, 14, 11, 7, 15}},
      {1, 2, {1, 3, 4, 2}},
      {1, 3, {1, 8, 4, 6, 5, 7, 3, 9, 2}},
      {1, 4, {1, 13, 4, 16, 9, 5, 12, 8, 3, 15, 2, 14, 11, 7, 10, 6}},
      // The 6 x 6 Bayer tile holds rank 19 twice and no 22; kept as it is.
      {1, 6, {1,  16, 7,  19, 5,  24, 12, 8,  15, 11, 30, 28, 6,  18, 2,  17, 26, 33,
              14, 10, 13, 9,  32, 21, 4,  29, 25, 34, 3,  36, 23, 27, 31, 20, 35, 19}},
      {2, 2, {1, 3, 2, 4}},
      {2, 4, {1, 3, 6, 10, 2, 5, 9, 13, 4, 8, 12, 15, 7, 11, 14, 16}},
      {3, 4, {8, 4, 1, 7, 3, 6, 5, 2, 1, 7, 8, 4, 5, 2, 3, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pattern " + std::to_string(c.pattern) + " size " + std::to_string(c.size));
    EXPECT_EQ(RanksOf(*PreparedOrdered(c.pattern, c.size)), c.ranks);
  }
}

TEST(DitherTables, BayerEightRepeatsOneRankAndSkipsAnother) {
  const std::vector<int> ranks = RanksOf(*PreparedOrdered(1, 8));
  int count62 = 0, count46 = 0;
  for (int r : ranks) {
    count62 += r == 62;
    count46 += r == 46;
  }
  EXPECT_EQ(count62, 2);
  EXPECT_EQ(count46, 0);
  // Two single cells fix the tile's orientation, which the counts alone would not notice: index 1
  // is row 0, column 1 and index 63 is row 7, column 7.
  EXPECT_EQ(ranks[1], 31);
  EXPECT_EQ(ranks[63], 18);
}

TEST(DitherTables, SizesWithoutATableTakeTheNearestOne) {
  struct Case {
    int pattern;
    int size;
    int tileSize;
    int levelCount;
    int tilePattern;  // which pattern's tile is used (compared by ranks)
  };
  // Sizes are clamped to the pattern's range, and pattern 3 also rounds odd sizes down, 5 to 4 and
  // 7 to 6. Pattern numbers are clamped too: -4 acts as 0, and 9 acts as 3, whose 8 x 8 tile has
  // 64 / 2 + 1 = 33 levels.
  const Case cases[] = {
      {0, 1, 2, 5, 0},     {1, 0, 2, 5, 1},    {1, -7, 2, 5, 1},  {2, 9, 8, 65, 2},
      {1, 1000, 8, 65, 1}, {3, 5, 4, 9, 3},    {3, 7, 6, 19, 3},  {3, 2, 4, 9, 3},
      {3, 12, 10, 51, 3},  {-4, 3, 3, 10, 0},  {9, 8, 8, 33, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pattern " + std::to_string(c.pattern) + " size " + std::to_string(c.size));
    const auto held = PreparedOrdered(c.pattern, c.size);
    const TablesDitherFilter& dither = *held;
    EXPECT_EQ(dither.GetTileSize(), c.tileSize);
    EXPECT_EQ(dither.GetLevelCount(), c.levelCount);
    // Comparing with a tile requested directly shows that the right pattern was taken, since
    // patterns 0 to 2 share the same size and level count.
    EXPECT_EQ(RanksOf(dither), RanksOf(*PreparedOrdered(c.tilePattern, c.tileSize)));
    // The user's choice itself stays as given.
    EXPECT_EQ(dither.GetMatrixSize(), c.size);
  }
}

TEST(DitherTables, DiffusionKernels) {
  struct Case {
    int method;
    double divisor;
    int left, right, below;
    std::vector<int> row0, row1, row2;
  };
  // In all three kernels the weights add up to the divisor, such as 7 + 3 + 5 + 1 = 16, so the
  // shares passed on make up the whole error.
  const Case cases[] = {
      {2, 16, -1, 1, 1, {7}, {3, 5, 1}, {}},
      {3, 48, -2, 2, 2, {7, 5}, {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}},
      {4, 42, -2, 2, 2, {8, 4}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("method " + std::to_string(c.method));
    TablesDitherFilter dither;
    dither.SetDitherMethod(c.method);
    dither.PrepareDither();
    EXPECT_EQ(dither.GetDivisor(), c.divisor);
    EXPECT_EQ(dither.GetLeftReach(), c.left);
    EXPECT_EQ(dither.GetRightReach(), c.right);
    EXPECT_EQ(dither.GetRowsBelow(), c.below);
    const std::vector<int>* rows[] = {&c.row0, &c.row1, &c.row2};
    for (int m = 0; m < 3; ++m)
      for (int i = 0; i < CDW_ImageFilterDitherBase::kKernelSide; ++i) {
        // Positions past the listed weights must read as zero, including whole rows: method 2 has
        // nothing in row 2.
        const int weight = i < int(rows[m]->size()) ? (*rows[m])[i] : 0;
        EXPECT_DOUBLE_EQ(dither.GetKernelWeight(m, i), weight / c.divisor) << m << "," << i;
      }
  }
}

TEST(DitherTables, OtherMethodsLeaveTheConfigurationAlone) {
  TablesDitherFilter dither;
  // Preparing method 3 first leaves recognisable values, divisor 48 and two rows below, that a
  // later change would disturb. The methods tried next lie outside 1 to 4.
  dither.SetDitherMethod(3);
  dither.PrepareDither();
  for (int method : {0, 5, -1}) {
    dither.SetDitherMethod(method);
    dither.PrepareDither();
    EXPECT_EQ(dither.GetDivisor(), 48);
    EXPECT_EQ(dither.GetRowsBelow(), 2);
    EXPECT_EQ(dither.GetLevelCount(), 5);
    EXPECT_EQ(dither.GetTileSize(), 0);
  }
  // Before any ordered preparation no cell is white.
  EXPECT_EQ(dither.PatternCell(100, 0, 0), 0);
}

TEST(DitherTables, DefaultsAndSettersStoreAsGiven) {
  TablesDitherFilter dither;
  EXPECT_EQ(dither.GetDitherMethod(), 0);
  EXPECT_EQ(dither.GetOrderedPattern(), 1);
  EXPECT_EQ(dither.GetMatrixSize(), 8);
  EXPECT_EQ(dither.GetLevelCount(), 5);
  // Out-of-range values are kept by the setters; the fallback to a usable tile happens in
  // PrepareDither and doesn't write back to them.
  dither.SetDitherMethod(77);
  dither.SetOrderedPattern(-3);
  dither.SetMatrixSize(0);
  EXPECT_EQ(dither.GetDitherMethod(), 77);
  EXPECT_EQ(dither.GetOrderedPattern(), -3);
  EXPECT_EQ(dither.GetMatrixSize(), 0);
}
