/*
 * Builds the lead-in polyline of a start-cut command as evenly spaced points along the line from
 * start to approach.
 */
#include "devices/drivers/CDW_KoltHpglCommand.h"

#include <cmath>

CDW_KoltHpglCommandStartCut::CDW_KoltHpglCommandStartCut(double sx, double sy, double ax, double ay,
                                                         std::int32_t v)
    : start(sx, sy), approach(ax, ay), value(v) {
  leadIn.push_back(std::make_unique<TDW_CutPoint>(sx, sy));
  double distance = std::hypot(ax - sx, ay - sy);
  // Far-apart points (beyond what a mat can hold) get no lead-in rather than a run-away list.
  if (distance > 0 && distance < 1e9) {
    double ux = (ax - sx) / distance;
    double uy = (ay - sy) / distance;
    double along = 10;
    // With the two points 25 apart, `d` runs 25, 15, 5 and gives points 10, 20 and 30 along; the
    // approach point at 25 follows after the loop.
    for (double d = distance; d > 0; d -= 10, along += 10) {
      leadIn.push_back(std::make_unique<TDW_CutPoint>(sx + along * ux, sy + along * uy));
    }
  }
  leadIn.push_back(std::make_unique<TDW_CutPoint>(ax, ay));
}

CDW_KoltHpglCommand* CDW_KoltHpglCommandStartCut::Clone() const {
  // The constructor works the lead-in out again from the two points, so changes made to the list
  // are not carried over.
  return new CDW_KoltHpglCommandStartCut(start.x, start.y, approach.x, approach.y, value);
}
