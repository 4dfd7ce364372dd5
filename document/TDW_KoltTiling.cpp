/*
 * Divides a rectangle into tiles and keeps them as a row-by-row list. The rectangle is stored
 * nowhere but in the tiles themselves: Rebuild takes their union, cuts each axis by its type and
 * swaps in the new list. Changing a type, count or size therefore rebuilds at once, starting from
 * the previous tiles. Overlaps stay out of the stored tiles and are added only when a widened
 * rectangle is asked for.
 */
#include "document/TDW_KoltTiling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kTilingUnitsPerInch = 96.0;

// One axis of a division: n full cells of size w and a remainder cell of size r (0: none).
struct TilingAxis {
  std::int64_t n = 0;
  std::int64_t w = 0;
  std::int64_t r = 0;
};

// Even cells use integer division: 1000 in 3 gives w 333 and r 0. Fixed cells of 2 inches are 192
// units: an extent of 1000 gives five of them and a remainder cell of 40. An extent of 965 leaves
// only 5, which is dropped, and the five cells grow to 193. An extent below one fixed cell becomes
// a single cell.
TilingAxis TilingDivide(std::int32_t type, std::int32_t count, double inches, std::int64_t extent) {
  TilingAxis axis;
  switch (type) {
    case TDW_KoltTiling::kTypeEven:
      axis.n = count;
      axis.w = count > 0 ? extent / count : 0;
      break;
    case TDW_KoltTiling::kTypeFixed: {
      // The setters keep the size at one design unit or more: never a division by zero.
      const std::int64_t f =
          std::max<std::int64_t>(1, static_cast<std::int64_t>(std::trunc(inches * kTilingUnitsPerInch)));
      if (extent >= f) {
        axis.n = extent / f;
        axis.r = extent % f;
        if (axis.r <= TDW_KoltTiling::kDroppedRemainder) axis.r = 0;
        axis.w = (extent - axis.r) / axis.n;
      } else {
        axis.n = 1;
        axis.w = extent;
      }
      break;
    }
    case TDW_KoltTiling::kTypeCustom:
      axis.n = 1;
      axis.w = extent;
      break;
    default:
      break;
  }
  return axis;
}

// The lower limit is tested after truncation, matching TilingDivide: 0.01 inches is 0.96 units and
// fails, while 0.02 is 1.92 and passes as 1.
bool TilingSizeValid(double inches) {
  return std::isfinite(inches) && inches <= TDW_KoltTiling::kMaxInches &&
         std::trunc(inches * kTilingUnitsPerInch) >= 1;
}

bool TilingOverlapValid(double inches) {
  return std::isfinite(inches) && inches >= 0 && inches <= TDW_KoltTiling::kMaxInches;
}

std::int32_t TilingClamp(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TDW_KoltTiling::TDW_KoltTiling() { Reset(); }

TDW_KoltTiling::~TDW_KoltTiling() = default;

// Sets the fields directly, since the setters would rebuild tiles on the way. Pointers from TileAt
// or AppendTile dangle afterwards.
void TDW_KoltTiling::Reset() {
  prepared_.reset();
  tiles_.clear();
  spacing_ = 0.1;
  columnType_ = kTypeEven;
  rowType_ = kTypeEven;
  columnCount_ = 1;
  rowCount_ = 1;
  columnWidth_ = 1.0;
  rowHeight_ = 1.0;
  columnOverlap_ = 0.0;
  rowOverlap_ = 0.0;
  columnOverlapOn_ = false;
  rowOverlapOn_ = false;
  extra_ = 0;
}

void TDW_KoltTiling::ClearTiles() { tiles_.clear(); }

// An unchanged type returns early and keeps the tiles with their active flags. A rebuild replaces
// them all with new, active tiles, so tile pointers held outside become stale.
void TDW_KoltTiling::SetColumnType(std::int32_t type) {
  if (type == columnType_) return;
  columnType_ = type;
  Rebuild();
}

void TDW_KoltTiling::SetRowType(std::int32_t type) {
  if (type == rowType_) return;
  rowType_ = type;
  Rebuild();
}

// True means the count was accepted and stored; the answer of Rebuild is not passed on.
bool TDW_KoltTiling::SetColumnCount(std::int32_t count) {
  if (count < 0 || count > kMaxTilesPerAxis) return false;
  if (count != columnCount_) {
    columnCount_ = count;
    Rebuild();
  }
  return true;
}

bool TDW_KoltTiling::SetRowCount(std::int32_t count) {
  if (count < 0 || count > kMaxTilesPerAxis) return false;
  if (count != rowCount_) {
    rowCount_ = count;
    Rebuild();
  }
  return true;
}

bool TDW_KoltTiling::SetColumnWidth(double inches) {
  if (!TilingSizeValid(inches)) return false;
  if (inches != columnWidth_) {
    columnWidth_ = inches;
    Rebuild();
  }
  return true;
}

bool TDW_KoltTiling::SetRowHeight(double inches) {
  if (!TilingSizeValid(inches)) return false;
  if (inches != rowHeight_) {
    rowHeight_ = inches;
    Rebuild();
  }
  return true;
}

bool TDW_KoltTiling::SetColumnOverlap(double inches) {
  if (!TilingOverlapValid(inches)) return false;
  columnOverlap_ = inches;
  return true;
}

bool TDW_KoltTiling::SetRowOverlap(double inches) {
  if (!TilingOverlapValid(inches)) return false;
  rowOverlap_ = inches;
  return true;
}

TDW_KoltTile* TDW_KoltTiling::TileAt(std::int32_t index) const {
  if (index < 0 || index >= TileCount()) return nullptr;
  return tiles_[static_cast<std::size_t>(index)].get();
}

// Each tile is allocated on its own, so the returned pointer survives later appends, until a
// rebuild, ClearTiles or Reset drops the tile.
TDW_KoltTile* TDW_KoltTiling::AppendTile(std::int32_t left, std::int32_t top, std::int32_t right,
                                         std::int32_t bottom) {
  if (TileCount() >= kMaxTiles) return nullptr;
  auto tile = std::make_unique<TDW_KoltTile>();
  tile->left = left;
  tile->top = top;
  tile->right = right;
  tile->bottom = bottom;
  tile->owner = this;
  tiles_.push_back(std::move(tile));
  return tiles_.back().get();
}

void TDW_KoltTiling::GetBounds(TDW_KoltTileRect& rect) const {
  rect = TDW_KoltTileRect();
  if (tiles_.empty()) return;
  rect.left = rect.top = std::numeric_limits<std::int32_t>::max();
  rect.right = rect.bottom = std::numeric_limits<std::int32_t>::min();
  for (const auto& tile : tiles_) {
    rect.left = std::min(rect.left, tile->left);
    rect.top = std::min(rect.top, tile->top);
    rect.right = std::max(rect.right, tile->right);
    rect.bottom = std::max(rect.bottom, tile->bottom);
  }
}

// Each side moves out by the whole overlap: 0.5 inches is 48 units, so a tile from 0 to 960
// becomes -48 to 1008 and two neighbours share 96.
void TDW_KoltTiling::GetTileRectWithOverlap(const TDW_KoltTile& tile, TDW_KoltTileRect& rect) const {
  std::int64_t left = tile.left, top = tile.top, right = tile.right, bottom = tile.bottom;
  if (columnOverlapOn_) {
    const auto d = static_cast<std::int64_t>(std::trunc(columnOverlap_ * kTilingUnitsPerInch));
    left -= d;
    right += d;
  }
  if (rowOverlapOn_) {
    const auto e = static_cast<std::int64_t>(std::trunc(rowOverlap_ * kTilingUnitsPerInch));
    top -= e;
    bottom += e;
  }
  rect.left = TilingClamp(left);
  rect.top = TilingClamp(top);
  rect.right = TilingClamp(right);
  rect.bottom = TilingClamp(bottom);
}

bool TDW_KoltTiling::Rebuild() {
  TDW_KoltTileRect area;
  GetBounds(area);
  const std::int64_t x0 = area.left, y0 = area.top;
  // 64 bits: tiles read from a file may span the whole 32-bit range.
  const std::int64_t width = std::int64_t{area.right} - x0;
  const std::int64_t height = std::int64_t{area.bottom} - y0;
  const TilingAxis columns = TilingDivide(columnType_, columnCount_, columnWidth_, width);
  const TilingAxis rows = TilingDivide(rowType_, rowCount_, rowHeight_, height);
  // Tested before anything is built, so a refusal leaves the list as it was. The remainder cell is
  // not counted here, which is why an axis can reach 257 tiles.
  if (columns.n > kMaxTilesPerAxis || rows.n > kMaxTilesPerAxis) return false;

  std::vector<std::unique_ptr<TDW_KoltTile>> made;
  auto addRow = [&](std::int64_t top, std::int64_t bottom) {
    auto add = [&](std::int64_t left, std::int64_t right) {
      auto tile = std::make_unique<TDW_KoltTile>();
      tile->left = TilingClamp(left);
      tile->top = TilingClamp(top);
      tile->right = TilingClamp(right);
      tile->bottom = TilingClamp(bottom);
      tile->owner = this;
      made.push_back(std::move(tile));
    };
    // Edges are computed from x0, so one full cell's right is the next one's left. Five full
    // columns and a remainder make six tiles per row; counting from zero, row 1, column 2 has
    // index 8.
    for (std::int64_t j = 0; j < columns.n; ++j) add(x0 + j * columns.w, x0 + (j + 1) * columns.w);
    if (columns.r > 0) add(x0 + columns.n * columns.w, x0 + columns.n * columns.w + columns.r);
  };
  for (std::int64_t i = 0; i < rows.n; ++i) addRow(y0 + i * rows.w, y0 + i * rows.w + rows.w);
  if (rows.r > 0) addRow(y0 + rows.n * rows.w, y0 + rows.n * rows.w + rows.r);
  tiles_ = std::move(made);
  return true;
}
