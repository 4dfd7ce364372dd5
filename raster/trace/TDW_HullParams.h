// The outline hull: one polygon around every black pixel of an 8-bit picture, a convex hull dug
// inwards edge by edge (gift opening) while a nearby pixel can be taken in without an angle at an
// edge's ends reaching 90 degrees and without the new edges crossing the hull.
#pragma once

#include <cstdint>
#include <vector>

class CDW_KoltObjectShape;

struct TDW_HullParams {
  double cosineLimit;  // candidates must beat the cosine of 90 degrees at both edge ends
  int32_t margin;      // pixels around an edge's bounding box before the first search
  double boxFactor;    // the search box stops growing at this fraction of the points' extent

  TDW_HullParams();
};

struct TDW_HullPoint {
  int32_t x = 0;  // column
  int32_t y = 0;  // row
  bool operator==(const TDW_HullPoint& o) const { return x == o.x && y == o.y; }
};

// The hull of the points, its last entry repeating the first; points is sorted and reordered.
// Fewer than two points give an empty hull.
std::vector<TDW_HullPoint> BuildOutlineHull(std::vector<TDW_HullPoint>& points, const TDW_HullParams& params);

// Wraps the bytes equal to 0 in one open contour that returns to its start, in pixel indices (no
// resolution applied); a shape without contours for fewer than two such bytes. Null for a
// negative size or rows shorter than the width.
CDW_KoltObjectShape* TraceOutlineHull(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes);
