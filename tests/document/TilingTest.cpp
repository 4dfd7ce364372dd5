// The tiling model of a page: dividing the tiles' area by even, fixed and custom rules, keeping
// tiles when nothing changes, the overlap rectangle, and values that must not reach the
// arithmetic (a fixed size under one design unit, NaN, huge counts, 32-bit edges).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltTiling.h"

namespace {

// Copies the edges in index order, so the result stays usable after a rebuild replaces the tiles.
// The active flag and the owner are not part of the copy.
std::vector<TDW_KoltTileRect> TilingRects(const TDW_KoltTiling& tiling) {
  std::vector<TDW_KoltTileRect> rects;
  for (int i = 0; i < tiling.TileCount(); ++i) {
    const TDW_KoltTile* t = tiling.TileAt(i);
    rects.push_back({t->left, t->top, t->right, t->bottom});
  }
  return rects;
}

::testing::AssertionResult TilingSame(const std::vector<TDW_KoltTileRect>& want,
                                      const std::vector<TDW_KoltTileRect>& got) {
  // Turns a list into text for the failure message, one bracketed group of four edges for each
  // tile.
  auto text = [](const std::vector<TDW_KoltTileRect>& rects) {
    std::string s;
    for (const auto& r : rects)
      s += std::string("(").append(std::to_string(r.left)) + "," + std::to_string(r.top) + "," +
           std::to_string(r.right) + "," + std::to_string(r.bottom) + ") ";
    return s;
  };
  // The sizes are compared first, so the loop cannot index past the shorter list; it ends at the
  // first difference.
  bool same = want.size() == got.size();
  for (std::size_t i = 0; same && i < want.size(); ++i)
    same = want[i].left == got[i].left && want[i].top == got[i].top && want[i].right == got[i].right &&
           want[i].bottom == got[i].bottom;
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "want " << text(want) << "\n got " << text(got);
}

TEST(Tiling, DefaultsAfterConstructionAndReset) {
  TDW_KoltTiling tiling;
  // Tiles, rules and overlaps are moved off their defaults first, so that Reset has something to
  // undo.
  tiling.AppendTile(1, 2, 3, 4);
  tiling.SetColumnType(TDW_KoltTiling::kTypeCustom);
  EXPECT_TRUE(tiling.SetRowCount(4));
  EXPECT_TRUE(tiling.SetColumnOverlap(0.5));
  tiling.SetRowOverlapOn(true);
  tiling.Reset();
  EXPECT_EQ(0, tiling.TileCount());
  EXPECT_EQ(nullptr, tiling.GetPrepared());
  EXPECT_EQ(0.1, tiling.GetSpacing());
  EXPECT_EQ(TDW_KoltTiling::kTypeEven, tiling.GetColumnType());
  EXPECT_EQ(TDW_KoltTiling::kTypeEven, tiling.GetRowType());
  EXPECT_EQ(1, tiling.GetColumnCount());
  EXPECT_EQ(1, tiling.GetRowCount());
  EXPECT_EQ(1.0, tiling.GetColumnWidth());
  EXPECT_EQ(1.0, tiling.GetRowHeight());
  EXPECT_EQ(0.0, tiling.GetColumnOverlap());
  EXPECT_EQ(0.0, tiling.GetRowOverlap());
  EXPECT_FALSE(tiling.IsColumnOverlapOn());
  EXPECT_FALSE(tiling.IsRowOverlapOn());
  EXPECT_EQ(0, tiling.GetExtra());
  // An index outside the list gives null, which for an empty list includes 0.
  EXPECT_EQ(nullptr, tiling.TileAt(0));
  EXPECT_EQ(nullptr, tiling.TileAt(-1));
}

// Each case starts from one tile covering the area and applies the rules.
TEST(Tiling, RebuildDividesTheArea) {
  // The rules are raw numbers so that a case can hold one that does not exist, such as 7. In the
  // cases below 0 is the even rule, which uses the count, and 1 is the fixed rule, which uses the
  // size in inches.
  struct Case {
    const char* name;
    TDW_KoltTileRect area;
    std::int32_t columnType, columnCount;
    double columnWidth;
    std::int32_t rowType, rowCount;
    double rowHeight;
    std::vector<TDW_KoltTileRect> want;
  };
  // Fixed sizes are scaled by 96, so 2 in is 192 units. Over 1000, five columns take 960 and the
  // remaining 40 become a sixth tile. Over 970, the remaining 10 are too few for a tile and the
  // five columns stretch to 970 / 5 = 194. Even division truncates: 100 / 3 gives rows of 33 that
  // end at 99. Tiles are listed row by row, left to right.
  const Case cases[] = {
      {"fixed 2 in over 1000: five columns and a remainder of 40",
       {0, 0, 1000, 10},
       1,
       1,
       2.0,
       0,
       1,
       1.0,
       {{0, 0, 192, 10},
        {192, 0, 384, 10},
        {384, 0, 576, 10},
        {576, 0, 768, 10},
        {768, 0, 960, 10},
        {960, 0, 1000, 10}}},
      {"fixed 2 in over 970: the remainder of 10 is dropped",
       {0, 0, 970, 10},
       1,
       1,
       2.0,
       0,
       1,
       1.0,
       {{0, 0, 194, 10}, {194, 0, 388, 10}, {388, 0, 582, 10}, {582, 0, 776, 10}, {776, 0, 970, 10}}},
      {"three even rows over 100 leave the last unit",
       {0, 0, 50, 100},
       0,
       1,
       1.0,
       0,
       3,
       1.0,
       {{0, 0, 50, 33}, {0, 33, 50, 66}, {0, 66, 50, 99}}},
      {"fixed wider than the area: one column", {10, 20, 60, 40}, 1, 1, 1.0, 2, 1, 1.0, {{10, 20, 60, 40}}},
      {"even with no rows gives nothing", {0, 0, 50, 100}, 0, 2, 1.0, 0, 0, 1.0, {}},
      {"an unknown rule gives nothing", {0, 0, 50, 100}, 7, 2, 1.0, 0, 1, 1.0, {}},
      {"fixed both ways with remainders: corner tile last",
       {0, 0, 250, 250},
       1,
       1,
       1.0,
       1,
       1,
       1.0,
       {{0, 0, 96, 96},
        {96, 0, 192, 96},
        {192, 0, 250, 96},
        {0, 96, 96, 192},
        {96, 96, 192, 192},
        {192, 96, 250, 192},
        {0, 192, 96, 250},
        {96, 192, 192, 250},
        {192, 192, 250, 250}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_KoltTiling tiling;
    // The rules first (their rebuilds work on no tiles), then one tile over the area to divide.
    tiling.SetColumnType(c.columnType);
    tiling.SetRowType(c.rowType);
    ASSERT_TRUE(tiling.SetColumnCount(c.columnCount));
    ASSERT_TRUE(tiling.SetRowCount(c.rowCount));
    ASSERT_TRUE(tiling.SetColumnWidth(c.columnWidth));
    ASSERT_TRUE(tiling.SetRowHeight(c.rowHeight));
    // The setters may already have rebuilt the empty tiling into a tile at the origin. Left in
    // place, it would stretch the area of the case that starts at 10, 20.
    tiling.ClearTiles();
    tiling.AppendTile(c.area.left, c.area.top, c.area.right, c.area.bottom);
    ASSERT_TRUE(tiling.Rebuild());
    EXPECT_TRUE(TilingSame(c.want, TilingRects(tiling)));
    for (int i = 0; i < tiling.TileCount(); ++i) {
      // Tiles made by a rebuild start out active. The tests that check whether tiles are kept use
      // this, with an inactive tile as their marker.
      EXPECT_TRUE(tiling.TileAt(i)->active);
      EXPECT_EQ(&tiling, tiling.TileAt(i)->owner);
    }
  }
}

TEST(Tiling, NoTilesRebuildsToOneEmptyTileAtTheOrigin) {
  TDW_KoltTiling tiling;
  ASSERT_TRUE(tiling.Rebuild());
  EXPECT_TRUE(TilingSame({{0, 0, 0, 0}}, TilingRects(tiling)));
  // The rectangle starts with ones, to show that GetBounds writes zeros for an empty tiling and
  // does not leave its argument alone.
  TDW_KoltTileRect bounds{1, 1, 1, 1};
  tiling.ClearTiles();
  tiling.GetBounds(bounds);
  EXPECT_TRUE(TilingSame({{0, 0, 0, 0}}, {bounds}));
}

TEST(Tiling, UnchangedValuesKeepTheTiles) {
  TDW_KoltTiling tiling;
  tiling.AppendTile(0, 0, 400, 400);
  // Setting a new count divides at once, without a call to Rebuild: 400 units become two columns.
  ASSERT_TRUE(tiling.SetColumnCount(2));
  ASSERT_EQ(2, tiling.TileCount());
  // A rebuild would make this tile again as active, so finding it still inactive at the end proves
  // that no rebuild took place.
  tiling.TileAt(1)->active = false;
  // These four calls repeat the values already in force: the count set above, and the default
  // rule, width and height.
  EXPECT_TRUE(tiling.SetColumnCount(2));
  tiling.SetColumnType(TDW_KoltTiling::kTypeEven);
  EXPECT_TRUE(tiling.SetColumnWidth(1.0));
  EXPECT_TRUE(tiling.SetRowHeight(1.0));
  // The overlaps never rebuild.
  EXPECT_TRUE(tiling.SetColumnOverlap(3.0));
  tiling.SetRowOverlapOn(true);
  ASSERT_EQ(2, tiling.TileCount());
  EXPECT_FALSE(tiling.TileAt(1)->active);
}

TEST(Tiling, OverlapWidensTheTileOnTheAxesThatAreOn) {
  TDW_KoltTiling tiling;
  // The pointer stays good for the whole test because setting or switching overlaps does not
  // rebuild the tiles.
  TDW_KoltTile* tile = tiling.AppendTile(100, 200, 300, 400);
  ASSERT_NE(nullptr, tile);
  ASSERT_TRUE(tiling.SetColumnOverlap(0.25));
  ASSERT_TRUE(tiling.SetRowOverlap(0.25));
  TDW_KoltTileRect rect;
  // Overlap values alone change nothing while both axes are switched off.
  tiling.GetTileRectWithOverlap(*tile, rect);
  EXPECT_TRUE(TilingSame({{100, 200, 300, 400}}, {rect}));
  tiling.SetColumnOverlapOn(true);
  tiling.SetRowOverlapOn(true);
  tiling.GetTileRectWithOverlap(*tile, rect);
  // An overlap of 0.25 in is 24 units, added on both sides: 100 - 24 = 76 and 300 + 24 = 324
  // across, 200 - 24 = 176 and 400 + 24 = 424 down.
  EXPECT_TRUE(TilingSame({{76, 176, 324, 424}}, {rect}));
  tiling.SetRowOverlapOn(false);
  ASSERT_TRUE(tiling.SetColumnOverlap(0.01));  // 0.96 units: truncated to nothing
  tiling.GetTileRectWithOverlap(*tile, rect);
  // The rows keep their overlap of 0.25 but are switched off, so the top and bottom return to the
  // tile's own edges.
  EXPECT_TRUE(TilingSame({{100, 200, 300, 400}}, {rect}));
}

TEST(Tiling, ValuesThatCannotBeDividedByAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  TDW_KoltTiling tiling;
  tiling.AppendTile(0, 0, 1000, 1000);
  // A size of 1/100 in is 0.96 units, below the one-unit minimum. NaN is listed because it
  // compares false with every number, and 1e300 because it is finite yet far beyond 32 bits once
  // scaled.
  for (double size : {0.0, 1.0 / 100.0, -2.0, nan, inf, 1e300}) {
    EXPECT_FALSE(tiling.SetColumnWidth(size)) << size;
    EXPECT_FALSE(tiling.SetRowHeight(size)) << size;
  }
  // This is just over one unit; the small addition keeps rounding from taking it below the
  // minimum.
  EXPECT_TRUE(tiling.SetColumnWidth(1.0 / 96.0 + 1e-12));
  for (double overlap : {-0.5, nan, inf, 1e300}) {
    EXPECT_FALSE(tiling.SetColumnOverlap(overlap)) << overlap;
    EXPECT_FALSE(tiling.SetRowOverlap(overlap)) << overlap;
  }
  // Zero is missing from this list because it is a legal count: the division cases above set it
  // and get no tiles.
  for (std::int32_t count :
       {-1, TDW_KoltTiling::kMaxTilesPerAxis + 1, std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_FALSE(tiling.SetColumnCount(count)) << count;
    EXPECT_FALSE(tiling.SetRowCount(count)) << count;
  }
  // A refused value leaves the previous one in place, here still the defaults.
  EXPECT_EQ(0.0, tiling.GetColumnOverlap());
  EXPECT_EQ(1, tiling.GetRowCount());
}

TEST(Tiling, DivisionsPastTheLimitKeepTheTiles) {
  TDW_KoltTiling tiling;
  tiling.AppendTile(0, 0, 100000, 50);
  // One-unit columns over 100000 units would be 100000 tiles.
  ASSERT_TRUE(tiling.SetColumnWidth(1.0 / 96.0 + 1e-12));
  tiling.TileAt(0)->active = false;
  // Switching to the fixed rule brings the tiny width into use. The division is given up before
  // the old tile is touched, so it keeps its inactive mark.
  tiling.SetColumnType(TDW_KoltTiling::kTypeFixed);
  ASSERT_EQ(1, tiling.TileCount());
  EXPECT_FALSE(tiling.TileAt(0)->active);
  // An explicit rebuild reports the refusal through its result.
  EXPECT_FALSE(tiling.Rebuild());
}

TEST(Tiling, EdgesAtTheEndsOf32BitsDoNotOverflow) {
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
  TDW_KoltTiling tiling;
  // The area is 2^32 - 1 = 4294967295 units wide, which a signed 32-bit value cannot hold. Each of
  // the three columns is 1431655765 wide.
  tiling.AppendTile(lo, lo, hi, hi);
  ASSERT_TRUE(tiling.SetColumnCount(3));
  ASSERT_EQ(3, tiling.TileCount());
  EXPECT_EQ(lo, tiling.TileAt(0)->left);
  EXPECT_LE(tiling.TileAt(2)->right, hi);
  // An edge that wrapped around would end up to the left of the tile's start.
  EXPECT_GT(tiling.TileAt(2)->right, tiling.TileAt(2)->left);
  ASSERT_TRUE(tiling.SetColumnOverlap(100.0));
  tiling.SetColumnOverlapOn(true);
  TDW_KoltTileRect rect;
  tiling.GetTileRectWithOverlap(*tiling.TileAt(0), rect);
  // The overlap of 100 in is 9600 units and would push the left edge below the 32-bit minimum, so
  // the edge stops at that minimum.
  EXPECT_EQ(lo, rect.left);
}

TEST(Tiling, EveryPageOwnsOne) {
  TDW_KoltPage page(nullptr);
  page.GetTiling().AppendTile(0, 0, 5, 5);
  EXPECT_EQ(1, page.GetTiling().TileCount());
  // Repeated calls must give the same tiling, as its tile points back to it by address.
  EXPECT_EQ(&page.GetTiling(), page.GetTiling().TileAt(0)->owner);
}

}  // namespace
