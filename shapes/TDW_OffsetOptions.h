// TDW_OffsetOptions: what the offset utility is asked to do, filled by its callers (the path
// offset and shadow layer dialogs, an object building its shadow outline).
// Distances are internal units (1/96 inch).
#pragma once

#include <cstdint>

struct TDW_OffsetOptions {
  // Clipper join kinds: 0 square, 1 rounded, 2 miter.
  std::int32_t joinKind = 2;
  // Offset distance; negative values inset.
  double distance = 1.0;
  double miterLimit = 8.0;
  double tolerance = 0.1;
  // Simplify the result shapes.
  bool simplify = true;
  // Ignore contours lying inside another contour of the same object.
  bool outerContoursOnly = false;
  // ComputeUnited only: leave locked or invisible objects out.
  bool skipLocked = false;
  bool visibleOnly = false;
  // Kept for the dialogs that fill them; the utility does not read them.
  bool extraFlag = false;
  std::int32_t extraValue = 0;
};
