/*
 * Gathers the points of one contour and reshapes them into the points to cut. Filling adds to the
 * input points only, dropping steps too small to matter except in pierce mode. Rotating the start,
 * extending the ends and recutting the start also change the input points, so they have to run
 * before CopyInputToOutput or Compensate, which rebuild the output from the input. Compensate
 * leads the tool ahead of the blade and calls AddCornerArc at sharp turns.
 */
#include "devices/drivers/CDW_KoltHpglCommandCutPath.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "devices/drivers/CutAngles.h"
#include "geometry/TDW_BezierSegment.h"

using kolt_cut::AngleDifference;
using kolt_cut::Direction;
using kolt_cut::kDegreesPerRadian;
using kolt_cut::NormalizeAngle;

namespace {

TDW_CutPoint* Append(TDW_CutPointList& list, double x, double y, std::int32_t flags = 0, std::int32_t mark = 0) {
  list.push_back(std::make_unique<TDW_CutPoint>(x, y, flags, mark));
  // The pointer stays valid as the list grows, because the list holds pointers to points and not
  // the points themselves; the builder relies on this for its last point.
  return list.back().get();
}

// Unit vector from a to b; zero when they coincide.
void UnitVector(double ax, double ay, double bx, double by, double& ux, double& uy) {
  double dx = bx - ax;
  double dy = by - ay;
  double length = std::hypot(dx, dy);
  if (length > 0) {
    ux = dx / length;
    uy = dy / length;
  } else {
    // Coinciding points would otherwise divide by zero and put NaN into the path; a zero vector
    // just leaves the point unshifted.
    ux = uy = 0;
  }
}

double NormalizedDirection(const TDW_CutPoint& a, const TDW_CutPoint& b) {
  return NormalizeAngle(Direction(a.x, a.y, b.x, b.y));
}

}  // namespace

void CDW_KoltHpglCommandCutPath::AppendOutput(double x, double y, std::int32_t flags, std::int32_t mark) {
  Append(outputPoints, x, y, flags, mark);
}

TDW_CutPoint* CDW_KoltHpglCommandCutPath::AddSegment(double x0, double y0, double x1, double y1) {
  TDW_CutPoint* first = nullptr;
  if (inputPoints.empty()) first = Append(inputPoints, x0, y0);
  // The start stays in the path even when the end is dropped. A step of exactly 1 unit passes the
  // builder's check but is dropped here.
  if (std::fabs(x0 - x1) <= 1 && std::fabs(y0 - y1) <= 1) return first;
  TDW_CutPoint* end = Append(inputPoints, x1, y1);
  return first ? first : end;
}

TDW_CutPoint* CDW_KoltHpglCommandCutPath::AddPiercePoint(double x1, double y1) {
  pierce = 1;
  return Append(inputPoints, x1, y1);
}

TDW_CutPoint* CDW_KoltHpglCommandCutPath::AddCurve(double x0, double y0, double x1, double y1, double x2,
                                                   double y2, double x3, double y3) {
  TDW_CutPoint* result = nullptr;
  if (inputPoints.empty()) result = Append(inputPoints, x0, y0);
  TDW_BezierSegment curve;
  curve.Clear();
  curve.Set(x0, y0, x1, y1, x2, y2, x3, y3);
  double length = curve.Length();
  double step = length < 300 ? 30.0 : 40.0;
  // A length of 290 gives 9 chords and 310 gives 7; a length of 60 gives 2, which is raised to 3.
  double steps = std::isfinite(length) ? std::trunc(length / step) : 3;
  // A hostile length cannot make an unbounded number of chords: one per 30 units of a curve whose
  // control points are finite doubles stays far below this.
  int n = steps < 3 ? 3 : (steps > 1e7 ? 10000000 : static_cast<int>(steps));
  double increment = 1.0 / n;
  double t = 0;
  double refX = x0;
  double refY = y0;
  for (int k = 1; k <= n; ++k) {
    t += increment;
    if (t > 1.0) t = 1.0;
    CDW_PointD p;
    curve.PointAt(static_cast<float>(t), p, false);
    // Measured from the last kept point, not the last sampled one, so small steps add up until
    // they count. The curve's own end is dropped too when it lies this close.
    if (std::fabs(p.x - refX) > 1 || std::fabs(p.y - refY) > 1) {
      TDW_CutPoint* added = Append(inputPoints, p.x, p.y);
      if (!result) result = added;
      refX = p.x;
      refY = p.y;
    }
  }
  return result;
}

double CDW_KoltHpglCommandCutPath::LastInputDirection() const {
  size_t n = inputPoints.size();
  if (n < 2) return 0;
  return NormalizedDirection(*inputPoints[n - 2], *inputPoints[n - 1]);
}

void CDW_KoltHpglCommandCutPath::RotateClosedStart(double bladeDirection) {
  size_t n = inputPoints.size();
  if (n < 2) return;
  std::vector<size_t> marked;
  for (size_t i = 0; i < n; ++i) {
    if (inputPoints[i]->flags & TDW_CutPoint::kPassMark) marked.push_back(i);
  }
  double best = AngleDifference(NormalizedDirection(*inputPoints[0], *inputPoints[1]), bladeDirection);
  // The path already starts close enough to the blade direction, so it stays as it is.
  if (best < 5) return;
  size_t s = 0;
  for (size_t i = 2; i < n; ++i) {
    double h = AngleDifference(NormalizedDirection(*inputPoints[i - 1], *inputPoints[i]), bladeDirection);
    // The first segment within 5 degrees wins, even if a later one fits better.
    if (h < 5) {
      s = i - 1;
      break;
    }
    if (h < best) {
      best = h;
      s = i - 1;
    }
  }
  if (s == 0) return;
  TDW_CutPointList rotated;
  rotated.reserve(n);
  for (size_t i = s; i < n; ++i) rotated.push_back(std::move(inputPoints[i]));
  // Index 0 is left out because the last point of a closed path repeats it. For A B C D A with s =
  // 2 the result is C D A B C, the same number of points as before.
  for (size_t i = 1; i < s; ++i) rotated.push_back(std::move(inputPoints[i]));
  const TDW_CutPoint& newStart = *rotated.front();
  rotated.push_back(std::make_unique<TDW_CutPoint>(newStart));
  inputPoints = std::move(rotated);  // the old first point (repeated by the last) goes
  // The flags moved along with their points, but passes are marked by position, so they are
  // cleared and set again at the old indexes, numbered from 1.
  for (auto& p : inputPoints) p->flags &= ~TDW_CutPoint::kPassMark;
  std::int32_t number = 0;
  for (size_t index : marked) {
    ++number;
    if (index < inputPoints.size()) {
      inputPoints[index]->flags |= TDW_CutPoint::kPassMark;
      inputPoints[index]->mark = number;
    }
  }
}

void CDW_KoltHpglCommandCutPath::ExtendEnds(double length) {
  size_t n = inputPoints.size();
  if (n < 2) return;
  double ux, uy;
  const TDW_CutPoint& p0 = *inputPoints[0];
  const TDW_CutPoint& p1 = *inputPoints[1];
  // The vector points outwards, from the second point to the first: a path from 0 to 100 extended
  // by 5 runs from -5 to 105.
  UnitVector(p1.x, p1.y, p0.x, p0.y, ux, uy);
  auto head = std::make_unique<TDW_CutPoint>(p0.x + length * ux, p0.y + length * uy);
  const TDW_CutPoint& pn = *inputPoints[n - 1];
  const TDW_CutPoint& pm = *inputPoints[n - 2];
  UnitVector(pm.x, pm.y, pn.x, pn.y, ux, uy);
  Append(inputPoints, pn.x + length * ux, pn.y + length * uy);
  // Inserted last, so that the indexes used for the far end still hold.
  inputPoints.insert(inputPoints.begin(), std::move(head));
}

void CDW_KoltHpglCommandCutPath::RecutStart(double length) {
  // The count is taken before anything is appended, so the loop walks the original points only and
  // ends after one round, even if the length exceeds the path.
  size_t n = inputPoints.size();
  double remaining = length;
  for (size_t i = 1; i < n; ++i) {
    const TDW_CutPoint prev = *inputPoints[i - 1];
    const TDW_CutPoint cur = *inputPoints[i];
    double segment = std::hypot(cur.x - prev.x, cur.y - prev.y);
    remaining -= segment;
    if (remaining > 0) {
      Append(inputPoints, cur.x, cur.y, cur.flags, cur.mark);
      continue;
    }
    if (remaining == 0) {
      Append(inputPoints, cur.x, cur.y, cur.flags, cur.mark);
    } else {
      // With points at 0, 10 and 20 and a length of 15, the point at 10 is repeated, `remaining`
      // falls to -5, and `along` is 5, which ends the recut at 15.
      double along = remaining + segment;
      double ux, uy;
      UnitVector(prev.x, prev.y, cur.x, cur.y, ux, uy);
      Append(inputPoints, prev.x + along * ux, prev.y + along * uy);
    }
    return;
  }
}

void CDW_KoltHpglCommandCutPath::CopyInputToOutput() {
  outputPoints.clear();
  outputPoints.reserve(inputPoints.size());
  for (const auto& p : inputPoints) outputPoints.push_back(std::make_unique<TDW_CutPoint>(*p));
}

void CDW_KoltHpglCommandCutPath::Compensate(double offset) {
  outputPoints.clear();
  size_t n = inputPoints.size();
  if (n < 2) {
    CopyInputToOutput();
    return;
  }
  const TDW_CutPoint& p0 = *inputPoints[0];
  const TDW_CutPoint& p1 = *inputPoints[1];
  double ux, uy;
  UnitVector(p0.x, p0.y, p1.x, p1.y, ux, uy);
  // The tool axis runs ahead of the blade by the offset, so each point is pushed forward along its
  // segment.
  AppendOutput(p0.x + offset * ux, p0.y + offset * uy, p0.flags, p0.mark);
  AppendOutput(p1.x + offset * ux, p1.y + offset * uy);
  TDW_CutPoint a = *outputPoints.back();
  TDW_CutPoint s = *outputPoints.front();
  TDW_CutPoint v = p1;
  for (size_t i = 2; i < n; ++i) {
    const TDW_CutPoint& next = *inputPoints[i];
    double turn = kolt_cut::SegmentTurnAngle(s.x, s.y, a.x, a.y, v.x, v.y, next.x, next.y);
    UnitVector(v.x, v.y, next.x, next.y, ux, uy);
    // With an offset of 10, the path (0,0), (100,0), (100,100) first gives (10,0) and (110,0). The
    // 90 degree turn then swings about (100,0) to (100,10), and the next point is (100,110).
    if (std::fabs(turn) > 25) {
      // Measured from where the tool really is, since a short segment before the corner may have
      // pushed it 4 units further than the offset.
      double r = std::hypot(a.x - v.x, a.y - v.y);
      TDW_CutPoint e(v.x + r * ux, v.y + r * uy);
      AddCornerArc(a, e, v, r);
      // The flags of the corner go on the point that ends the segment after it, so the arc points
      // stay unmarked.
      AppendOutput(next.x + r * ux, next.y + r * uy, v.flags, v.mark);
      s = e;
    } else {
      double k = offset;
      // A segment shorter than 10 units gets a longer lead: 14 instead of 10 for an offset of 10.
      if (std::hypot(next.x - v.x, next.y - v.y) < 10) k += 4;
      AppendOutput(next.x + k * ux, next.y + k * uy, v.flags, v.mark);
      s = v;
    }
    a = *outputPoints.back();
    v = next;
  }
}

void CDW_KoltHpglCommandCutPath::AddCornerArc(const TDW_CutPoint& a, const TDW_CutPoint& e,
                                              const TDW_CutPoint& v, double r) {
  double thetaA = Direction(v.x, v.y, a.x, a.y);
  double thetaE = Direction(v.x, v.y, e.x, e.y);
  double g = thetaE - thetaA;
  // As the swing must take the shorter way, both directions are brought to one range before they
  // are compared.
  if (g > 180) {
    thetaA = NormalizeAngle(thetaA);
    thetaE = NormalizeAngle(thetaE);
    g -= 360;
  } else if (g < -180) {
    thetaA = NormalizeAngle(thetaA);
    thetaE = NormalizeAngle(thetaE);
    g += 360;
  }
  auto arcPoint = [&](double h) {
    AppendOutput(v.x + r * std::cos(h / kDegreesPerRadian), v.y + r * std::sin(h / kDegreesPerRadian));
  };
  double after = thetaA;
  if (g > 0 && thetaE > thetaA) {
    double h = thetaA;
    arcPoint(h);
    while (thetaE > h + 22) {
      h += 22;
      arcPoint(h);
    }
    after = h + 22;
  } else if (g <= 0 && thetaE < thetaA) {
    double h = thetaA;
    arcPoint(h);
    while (h - 22 > thetaE) {
      h -= 22;
      arcPoint(h);
    }
    after = h - 22;
  }
  // A swing of 40 degrees steps to 0 and 22 and would go on to 44, so a point at 40 is added. A
  // swing of 44 would land on the end, which the append below supplies.
  if (after != thetaE) arcPoint(thetaE);
  AppendOutput(e.x, e.y);
}
