// The current path of a graphics state, in device space (one unit is a PostScript point, since the
// interpreter's default matrix is the identity). Points and subpaths count against the memory of
// the run that made the path, so a program cannot grow paths without bound.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TDW_PsPathCharge;

struct TDW_PsPathPoint {
  double x = 0;
  double y = 0;
  bool control = false;  // an off-curve control point of a curve segment
};

// A straight segment ends at every on-curve point that does not follow two control points; a
// curve segment is always stored as control, control, end.
struct TDW_PsSubpath {
  std::vector<TDW_PsPathPoint> points;
  bool closed = false;
};

// What the painting operator that hands the path over asks for. A fill-and-stroke paint hands
// the same path first to the fill callback (kPsPaintFillThenStroke) and then to the stroke callback
// (kPsPaintStrokeAfterFill), and clears it only after both, so the receiver can make one shape.
enum TDW_PsPaintRole : std::int32_t {
  kPsPaintAlone = 0,
  kPsPaintFillThenStroke = 1,
  kPsPaintStrokeAfterFill = 2,
};

struct TDW_PsPath {
  TDW_PsPath();
  TDW_PsPath(const TDW_PsPath&) = delete;
  TDW_PsPath& operator=(const TDW_PsPath&) = delete;
  ~TDW_PsPath();

  std::vector<TDW_PsSubpath> subpaths;        // in the order they were started
  std::int32_t compound = 0;                  // 0 outside an Illustrator compound path
  std::int32_t current = -1;                  // index of the subpath the last MoveTo started, -1 for none
  TDW_PsPaintRole paintRole = kPsPaintAlone;  // set only while a paint callback runs

  // The subpath the last MoveTo started, or none.
  TDW_PsSubpath* CurrentSubpath() { return current >= 0 ? &subpaths[current] : nullptr; }
  const TDW_PsSubpath* CurrentSubpath() const { return current >= 0 ? &subpaths[current] : nullptr; }

  // Starts a new subpath at (x, y), or moves the current one when it is a lone unclosed point (a
  // moveto after a moveto); false (nothing added) when the run's memory refuses it.
  bool StartSubpath(double x, double y);
  // Appends to the current subpath; false when there is none or the run's memory refuses it.
  bool AddPoint(double x, double y, bool control);
  // Deletes every subpath; no current subpath afterwards. The compound counter stays.
  void Clear();
  // This path becomes a deep copy of `source` (points, flags, current subpath); the compound
  // counter stays this path's own.
  void CopyFrom(const TDW_PsPath& source);
  // Total number of points of all subpaths.
  std::size_t PointCount() const;
  // The box of every point, control points included; false for a path without points.
  bool Bounds(double& left, double& bottom, double& right, double& top) const;

 private:
  bool Charge(std::size_t bytes);
  std::unique_ptr<TDW_PsPathCharge> charge_;
  // Point storage of cleared subpaths, emptied but with its capacity, for the next subpaths: a
  // page of paths then grows no vector point by point.
  std::vector<std::vector<TDW_PsPathPoint>> spare_;
};
