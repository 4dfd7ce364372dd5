/*
 * Copies, flattens and trims a single cubic cut. Flatten adds points to the end of the polyline
 * and TrimStart shortens it from the front; neither changes the control points.
 */
#include "devices/drivers/CDW_KoltHpglCommandCutLine.h"

#include <cmath>

#include "geometry/TDW_BezierSegment.h"

CDW_KoltHpglCommandCutCurve::CDW_KoltHpglCommandCutCurve(const TDW_CutPoint& p0, const TDW_CutPoint& p1,
                                                         const TDW_CutPoint& p2, const TDW_CutPoint& p3)
    : control{p0, p1, p2, p3}, kept{p0, p1, p2, p3} {}

CDW_KoltHpglCommand* CDW_KoltHpglCommandCutCurve::Clone() const {
  // The copy takes the current control points for both of its sets, so the source's kept points
  // are not carried over.
  return new CDW_KoltHpglCommandCutCurve(control[0], control[1], control[2], control[3]);
}

void CDW_KoltHpglCommandCutCurve::Flatten(const TDW_CutPoint& p0, const TDW_CutPoint& p1,
                                          const TDW_CutPoint& p2, const TDW_CutPoint& p3, int n) {
  if (n < 3) n = 4;
  TDW_BezierSegment curve;
  curve.Clear();
  curve.Set(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  double increment = 1.0 / n;
  double t = 0;
  // The start p0 is not added: n = 4 gives points at 0.25, 0.5, 0.75 and 1.
  for (int k = 1; k <= n; ++k) {
    t += increment;
    if (t > 1.0) t = 1.0;
    CDW_PointD p;
    curve.PointAt(static_cast<float>(t), p, false);
    flattened.push_back(std::make_unique<TDW_CutPoint>(p.x, p.y));
  }
}

// With points at 0, 10 and 20 on a line, a length of 15 leaves 15 and 20, a length of 10 leaves 10
// and 20, and a length of 30 leaves only 20.
void CDW_KoltHpglCommandCutCurve::TrimStart(double length) {
  if (flattened.size() < 2) return;
  double walked = 0;
  size_t i = 1;
  for (; i < flattened.size(); ++i) {
    TDW_CutPoint& a = *flattened[i - 1];
    const TDW_CutPoint& b = *flattened[i];
    double segment = std::hypot(b.x - a.x, b.y - a.y);
    if (walked + segment == length) {
      flattened.erase(flattened.begin(), flattened.begin() + static_cast<long>(i));
      return;
    }
    if (walked + segment > length) {
      double along = length - walked;
      // For a length of zero or more the segment is longer than zero here, so the division is
      // defined.
      a.x += (b.x - a.x) * along / segment;
      a.y += (b.y - a.y) * along / segment;
      flattened.erase(flattened.begin(), flattened.begin() + static_cast<long>(i - 1));
      return;
    }
    walked += segment;
  }
  // Shorter than the length: only the last point is left.
  flattened.erase(flattened.begin(), flattened.end() - 1);
}
