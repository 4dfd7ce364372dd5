// Where the stones of a rhinestone layout go: along flattened contours, or in rows filling the
// area they enclose. A stone is a square box of the stone's size; a candidate whose box overlaps or
// merely touches a box already placed is dropped. Placed boxes are found through a grid of cells
// a box wide, so each candidate looks at the nine cells its neighbours can lie in, each holding
// one box but for boxes a hair apart (the answer is the same as testing every placed box). Stones
// are only placed within kMaxUnits of the origin, where the cell arithmetic stays exact enough.
//
// Units: sizes in millimetres, coordinates in document units (1/96 inch). Plain values; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/CDW_Point.h"
#include "document/TDW_RhinestoneSettings.h"

struct TDW_StoneBox {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  bool operator==(const TDW_StoneBox&) const = default;
};

// One flattened contour: its points in order; a closed contour repeats its first point at the end.
struct TDW_StoneContour {
  std::vector<CDW_PointD> points;
  bool closed = false;
};

struct TDW_StoneMetrics {
  double radius = 0.0;  // R: half the stone size
  double half = 0.0;    // S: half the spacing
  double pitch = 0.0;   // 2R + S, centre to centre
  double step = 0.0;    // R / 2, the walk's candidate step

  // False (all 0) when the size or the spacing is not finite or below kMinimumMm: such settings
  // place nothing.
  bool Set(double sizeMm, double spacingMm);
};

class TDW_StoneLayout {
 public:
  // No build places more stones than this; Capped() tells when a build stopped there.
  static constexpr std::size_t kMaxStones = 1000000;
  static constexpr double kMinimumMm = TDW_RhinestoneSettings::kPlacementMinimumMm;
  // Candidates farther from the origin than this (about ten kilometres) are not placed.
  static constexpr double kMaxUnits = 1e9;

  // Starts an empty layout for stones of the metrics' radius.
  void Begin(const TDW_StoneMetrics& metrics);
  // The box around (x, y) unless it would touch a placed box; true when it was placed.
  bool TryPlace(double x, double y);
  // The outline walk over every contour in order.
  void PlaceAlongContours(const std::vector<TDW_StoneContour>& contours);
  // Rows across the area the closed contours enclose (even-odd), clipped row by row. bounds: left,
  // top, right, bottom of the contours.
  void PlaceFillRows(const std::vector<TDW_StoneContour>& contours, const double bounds[4]);

  const std::vector<TDW_StoneBox>& Boxes() const { return boxes_; }
  std::vector<TDW_StoneBox> TakeBoxes() { return std::move(boxes_); }
  bool Capped() const { return capped_; }
  const TDW_StoneMetrics& Metrics() const { return metrics_; }

 private:
  struct Cell {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int32_t head = -1;  // last box placed in the cell; -1 for an empty slot
  };

  bool Full();
  // TryPlace for a fill row whose boxes can only touch its own and whose stones come from left
  // to right: (x, y) is tested against the row's rightmost box only, which it becomes.
  bool PlaceBeside(double x, double y, std::int32_t& rightmost);
  // Cells over the area (left, top, right, bottom) get a dense table when it is small enough;
  // cells elsewhere stay in the hash table.
  void PrepareGrid(double left, double top, double right, double bottom);
  std::int32_t HeadOf(std::int64_t x, std::int64_t y) const;
  // A box in the nine cells around (cx, cy) that touches box, or -1; through the cells' chains.
  std::int32_t ChainedBlocker(const TDW_StoneBox& box, std::int64_t cx, std::int64_t cy) const;
  void Link(std::int64_t x, std::int64_t y, std::int32_t box);
  // The slot of the cell (x, y): the cell's own or the empty one where it would go.
  std::size_t FindSlot(std::int64_t x, std::int64_t y) const;
  void Grow();

  TDW_StoneMetrics metrics_;
  double cell_ = 1.0;
  double inverseCell_ = 1.0;
  std::vector<TDW_StoneBox> boxes_;
  std::vector<std::int32_t> next_;  // per box: the box placed before it in its cell
  std::vector<Cell> cells_;         // open addressing, a power of two long
  std::size_t usedCells_ = 0;
  std::int32_t lastBlocker_ = -1;
  std::vector<TDW_StoneBox> cellBoxes_;  // what dense_ names: none first, then boxes_
  std::vector<std::int32_t> dense_;        // per cell: 1 + its last box; 0 when empty
  std::int64_t denseX0_ = 0, denseY0_ = 0, denseWidth_ = 0, denseHeight_ = 0;
  bool capped_ = false;
  std::size_t budget_ = 0;  // candidates still allowed in this build
};

// The reference the grid must match: the box around (x, y) touches none of boxes.
bool StoneBoxIsFree(const std::vector<TDW_StoneBox>& boxes, double x, double y, double radius);

// Whether the fill may take the closed contours' outlines for their even-odd union: as the
// clipper reads them in, they neither cross nor touch, each other or themselves. False also when
// telling would take too long, or for a point that is not finite or too far out.
bool StoneOutlinesAreSeparate(const std::vector<TDW_StoneContour>& contours);
