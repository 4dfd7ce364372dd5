/*
 * Projects a point onto a segment and crosses two segments, using parameters that run from 0 at a
 * segment's start to 1 at its end. Zero tests are exact, without tolerance.
 */
#include "geometry/SegmentGeometry.h"

#include <cmath>

double DistancePointToSegment(const CDW_PointD& p, const CDW_PointD& a, const CDW_PointD& b,
                              CDW_PointD* nearest) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  CDW_PointD foot = a;
  if (len2 > 0) {
    double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    foot = CDW_PointD(a.x + t * dx, a.y + t * dy);
  }
  if (nearest != nullptr) *nearest = foot;
  return std::hypot(p.x - foot.x, p.y - foot.y);
}

int IntersectSegments(const CDW_PointD& a1, const CDW_PointD& a2, const CDW_PointD& b1,
                      const CDW_PointD& b2, CDW_PointD* point) {
  const double rx = a2.x - a1.x, ry = a2.y - a1.y;
  const double sx = b2.x - b1.x, sy = b2.y - b1.y;
  const double denom = rx * sy - ry * sx;
  const double qx = b1.x - a1.x, qy = b1.y - a1.y;
  // A zero-length segment also lands here.
  if (denom == 0) {
    return (qx * ry - qy * rx) == 0 ? 2 : -1;
  }
  // Solves a1 + t*r = b1 + u*s: (0,0)-(4,0) with (1,-1)-(1,1) gives denom 8, t 0.25, u 0.5.
  const double t = (qx * sy - qy * sx) / denom;
  const double u = (qx * ry - qy * rx) / denom;
  // Touching ends count as crossing.
  if (t < 0 || t > 1 || u < 0 || u > 1) return 0;
  if (point != nullptr) *point = CDW_PointD(a1.x + t * rx, a1.y + t * ry);
  return 1;
}
