// Segment helpers used by the design objects (points in any one unit).
#pragma once

#include "base/CDW_Point.h"

// Distance from p to the segment a-b (to a when a and b coincide, to the nearer end when the foot
// falls outside); nearest receives the closest point when not null.
double DistancePointToSegment(const CDW_PointD& p, const CDW_PointD& a, const CDW_PointD& b,
                              CDW_PointD* nearest);
// 1 with the crossing point, 0 when the segments do not cross, 2 when collinear (overlapping or
// not), -1 when parallel.
int IntersectSegments(const CDW_PointD& a1, const CDW_PointD& a2, const CDW_PointD& b1,
                      const CDW_PointD& b2, CDW_PointD* point);
