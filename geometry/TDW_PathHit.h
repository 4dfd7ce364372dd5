// Result of a nearest-point search on a contour, also the state of a segment drag. It points at
// nodes it does not own; it owns its curve copy.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/TDW_BezierSegment.h"

class CDW_KoltPathNode;

struct TDW_PathHit {
  static constexpr int32_t kLine = 0;
  static constexpr int32_t kCubic = 1;  // also: a hit on a lone handle (path list detail test)

  int32_t kind = kLine;
  CDW_KoltPathNode* start = nullptr;    // anchor where the segment starts
  CDW_KoltPathNode* end = nullptr;      // the line's anchor or the cubic's end anchor
  CDW_KoltPathNode* handle1 = nullptr;  // cubic only
  CDW_KoltPathNode* handle2 = nullptr;  // cubic only
  double nearestX = 0;
  double nearestY = 0;
  double parameter = 0;                 // written when a segment drag starts
  std::unique_ptr<TDW_BezierSegment> curveCopy;  // control points when a drag started
  double dragX = 0;                     // drag position, inches
  double dragY = 0;

  TDW_PathHit() = default;
  TDW_PathHit(const TDW_PathHit&) = delete;
  TDW_PathHit& operator=(const TDW_PathHit&) = delete;

  // Copies kind, the four node pointers and the nearest point; leaves the parameter, the curve
  // copy and the drag position alone.
  void Assign(const TDW_PathHit& other);

  // Starts dragging the hit segment from (x, y), in inches. A cubic keeps a copy of its control
  // points and the parameter of the grab, held within [0.05, 0.95] so the drag stays finite.
  void BeginCurveDrag(double x, double y);
  // Drags to (x, y), in inches: a cubic bends through its handles (measured from the start of the
  // drag), a line moves both its anchors (by the step since the last call). Nothing when the move
  // is not finite.
  void DragSegment(double x, double y);
};
