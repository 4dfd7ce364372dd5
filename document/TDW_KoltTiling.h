// TDW_KoltTiling: how a page is divided into tiles for a design larger than the material. The
// columns and rows each follow a type (an even number, a fixed size, or custom tiles), neighbouring
// tiles may overlap, and every tile can be switched off.
//
// Units: tile edges in design units (96 per inch); column widths, row heights and overlaps in
// inches. The page owns one tiling; the tiling owns its tiles. Main thread only; nothing throws.
//
// Every value that reaches the arithmetic is bounded: counts from 0 to kMaxTilesPerAxis, sizes and
// overlaps finite and within kMaxInches (a fixed size must be at least one design unit). A setter
// given anything else answers false and changes nothing, so a damaged project file can neither
// divide by zero nor ask for millions of tiles.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TDW_KoltTiling;

struct TDW_KoltTileRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct TDW_KoltTile {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool active = true;
  TDW_KoltTiling* owner = nullptr;  // not owned
};

class TDW_KoltTiling {
 public:
  enum Type : std::int32_t { kTypeEven = 0, kTypeFixed = 1, kTypeCustom = 2 };
  // A fixed remainder of this many design units or less is dropped rather than given a tile.
  static constexpr std::int32_t kDroppedRemainder = 10;
  static constexpr std::int32_t kMaxTilesPerAxis = 256;
  // Most tiles one list holds (full columns and rows with their remainders).
  static constexpr std::int32_t kMaxTiles = (kMaxTilesPerAxis + 1) * (kMaxTilesPerAxis + 1);
  static constexpr double kMaxInches = 10000.0;

  // Scratch data of the tile preparation, dropped by Reset.
  struct Prepared {
    std::vector<double> arrays[4];
  };

  TDW_KoltTiling();
  ~TDW_KoltTiling();
  TDW_KoltTiling(const TDW_KoltTiling&) = delete;
  TDW_KoltTiling& operator=(const TDW_KoltTiling&) = delete;

  // No tiles, no prepared data, every value at its default.
  void Reset();
  void ClearTiles();

  // Store a changed value and rebuild the tiles. Types are any code (unknown ones give no tiles).
  void SetColumnType(std::int32_t type);
  void SetRowType(std::int32_t type);
  bool SetColumnCount(std::int32_t count);
  bool SetRowCount(std::int32_t count);
  bool SetColumnWidth(double inches);
  bool SetRowHeight(double inches);
  // Store the value without rebuilding.
  bool SetColumnOverlap(double inches);
  bool SetRowOverlap(double inches);
  void SetColumnOverlapOn(bool on) { columnOverlapOn_ = on; }
  void SetRowOverlapOn(bool on) { rowOverlapOn_ = on; }

  std::int32_t GetColumnType() const { return columnType_; }
  std::int32_t GetRowType() const { return rowType_; }
  std::int32_t GetColumnCount() const { return columnCount_; }
  std::int32_t GetRowCount() const { return rowCount_; }
  double GetColumnWidth() const { return columnWidth_; }
  double GetRowHeight() const { return rowHeight_; }
  double GetColumnOverlap() const { return columnOverlap_; }
  double GetRowOverlap() const { return rowOverlap_; }
  bool IsColumnOverlapOn() const { return columnOverlapOn_; }
  bool IsRowOverlapOn() const { return rowOverlapOn_; }
  double GetSpacing() const { return spacing_; }
  std::int32_t GetExtra() const { return extra_; }
  const Prepared* GetPrepared() const { return prepared_.get(); }

  std::int32_t TileCount() const { return static_cast<std::int32_t>(tiles_.size()); }
  // The tile at an index, or null for an index out of range.
  TDW_KoltTile* TileAt(std::int32_t index) const;
  // Appends an active tile; null (nothing added) when the list already holds kMaxTiles.
  TDW_KoltTile* AppendTile(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

  // The union of all tiles, active or not; four zeros when there are none.
  void GetBounds(TDW_KoltTileRect& rect) const;
  // The tile's rectangle widened by the overlaps that are on (clamped to 32 bits).
  void GetTileRectWithOverlap(const TDW_KoltTile& tile, TDW_KoltTileRect& rect) const;
  // The same rectangle under the name the exporters use.
  void WidenTile(const TDW_KoltTile& tile, TDW_KoltTileRect& rect) const { GetTileRectWithOverlap(tile, rect); }

  // Divides the union of the current tiles by the column and row rules. A division that would
  // give more than kMaxTilesPerAxis columns or rows keeps the current tiles and answers false.
  bool Rebuild();

 private:
  std::vector<std::unique_ptr<TDW_KoltTile>> tiles_;
  std::unique_ptr<Prepared> prepared_;
  double spacing_ = 0.1;
  std::int32_t columnType_ = kTypeEven;
  std::int32_t rowType_ = kTypeEven;
  std::int32_t columnCount_ = 1;
  std::int32_t rowCount_ = 1;
  double columnWidth_ = 1.0;
  double rowHeight_ = 1.0;
  double columnOverlap_ = 0.0;
  double rowOverlap_ = 0.0;
  bool columnOverlapOn_ = false;
  bool rowOverlapOn_ = false;
  std::int32_t extra_ = 0;
};
