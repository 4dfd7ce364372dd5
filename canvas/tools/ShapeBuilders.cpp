/*
 * Builds the shape tools' unit outlines as path segments and the spiral as a plain list of points.
 * The star and the polygon share one ring walker and differ only in the radius they give for a
 * vertex index, while the triangle is drawn corner by corner. The spiral works directly in the
 * coordinates of its centre and takes one of two loops, for even or for changing spacing. Nothing
 * is kept between calls.
 */
#include "canvas/tools/ShapeBuilders.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/CDW_KoltPathList.h"

namespace kolt_shapes {

int ClampCount(int count) { return std::clamp(count, kMinCount, kMaxCount); }

namespace {

// Points around the unit centre; the first starts the contour, which is closed.
template <typename RadiusAt>
void AddRing(CDW_KoltPathList& list, int count, RadiusAt radiusAt) {
  for (int i = 0; i < count; ++i) {
    // A five-pointed star has count 10, so its vertices lie 36 degrees apart. The full turn itself
    // is not added, since closing the contour leads back to vertex 0.
    const double a = 2 * std::numbers::pi * i / count;
    const double r = radiusAt(i);
    list.LineTo(kUnitRadius + std::cos(a) * r, kUnitRadius + std::sin(a) * r);
  }
  list.EndPath(CDW_KoltPathList::kEndClose);
}

}  // namespace

void AddStar(CDW_KoltPathList& list, int points, double ratio) {
  // Only a ratio that is not finite falls back to 0.5. Others are not clamped: a ratio of 2 puts
  // the inner vertices at radius 96, outside the unit circle.
  const double inner = kUnitRadius * (std::isfinite(ratio) ? ratio : 0.5);
  AddRing(list, 2 * ClampCount(points), [&](int i) { return i % 2 == 0 ? kUnitRadius : inner; });
}

void AddPolygon(CDW_KoltPathList& list, int corners) {
  AddRing(list, ClampCount(corners), [](int) { return kUnitRadius; });
}

void AddTriangle(CDW_KoltPathList& list) {
  const double u = 2 * kUnitRadius;
  list.MoveTo(u / 2, 0, CDW_KoltPathList::kEndCloseIfEndsMeet);
  list.LineTo(u, u);
  list.LineTo(0, u);
  list.EndPath(CDW_KoltPathList::kEndClose);
}

int SpiralPoints(const CDW_PointD& centre, const CDW_PointD& end, const SpiralOptions& options,
                 std::vector<CDW_PointD>& points) {
  points.clear();
  const double turns = options.turns, divergence = options.divergence, r0 = options.innerRadius;
  const double rMax = std::hypot(end.x - centre.x, end.y - centre.y);
  if (!(turns > 0) || !std::isfinite(turns) || !std::isfinite(divergence) || !std::isfinite(r0) ||
      !std::isfinite(rMax) || !std::isfinite(centre.x) || !std::isfinite(centre.y))
    return 0;
  // The at() helper takes sin for x and cos for y, so theta is measured from the y axis; this
  // turns the direction of end into that measure.
  const double theta0 = std::numbers::pi / 2 - std::atan2(end.y - centre.y, end.x - centre.x);
  const double dTheta = (options.clockwise ? -1.0 : 1.0) * std::numbers::pi / 180;
  const double step = rMax / (360 * turns);
  auto at = [&](double r, double theta) {
    return CDW_PointD(centre.x + r * std::sin(theta), centre.y + r * std::cos(theta));
  };

  int computed = 0;
  if (divergence == 1) {
    // 360 points a turn, the last one degree short of the direction of end.
    const double wanted = std::ceil(360 * turns);
    // Compared as a double before the cast, because a huge turn count would not fit an int. 2.5
    // turns give 900 points; 200 turns stop at 36000, halfway out, as step still divides by all
    // 200.
    const int count = wanted >= kMaxSpiralPoints ? kMaxSpiralPoints : std::max(1, static_cast<int>(wanted));
    double r = 0, theta = theta0;
    for (; computed < count; ++computed) {
      // The test uses the next point's radius, so the first point kept can lie up to one step
      // inside innerRadius.
      if (r + step >= r0) points.push_back(at(r, theta));
      theta += dTheta;
      r += step;
    }
    return computed;
  }

  // The spacing changes by a little more at every point; it never falls below a floor, and the
  // point cap ends a spiral whose spacing stays at that floor.
  const double g = (divergence - 1) / ((turns + 1) * 1000000);
  double s = step, r = 0, theta = theta0;
  for (;;) {
    const CDW_PointD p = at(r, theta);
    const double rNext = r + s;
    // The growth is the point index times g. With divergence 2 and 3 turns g is 2.5e-7, which
    // widens the spacing by about 0.125 over 1000 points. Below 1, g is negative and the floor
    // keeps the radius moving outwards.
    s = std::max(0.0002, s + computed * g);
    if (rNext >= r0) points.push_back(p);
    ++computed;
    theta += dTheta;
    r = rNext;
    if (std::hypot(p.x - centre.x, p.y - centre.y) > rMax || computed >= kMaxSpiralPoints) break;
  }
  return computed;
}

}  // namespace kolt_shapes
