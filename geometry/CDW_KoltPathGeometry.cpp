// Contour geometry: flattening, refitting, length, containment and nearest point.
#include <algorithm>
#include <cmath>

#include "geometry/TDW_BezierSegment.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/ContourContainment.h"
#include "geometry/ContourWalk.h"
#include "geometry/TDW_ProgressiveFit.h"

using kolt_geometry::ContourSegment;
using kolt_geometry::WalkSegments;

namespace {

// Point tests flatten finer than the containment tests: a chord of one unit strays from a curve
// by far less than the hit tolerances.
constexpr double kPointTestTolerance = 1.0;
constexpr double kRefitFlattening = 0.03;
constexpr double kRefitThreshold = 0.2;

CDW_PointD LocalOf(const CDW_KoltPathNode* n) { return {n->localX, n->localY}; }

// The test is per axis, not by straight distance, and the limit itself does not count as
// different: with limit 0.5, points 0.4 apart on both axes are the same point here although they
// lie about 0.57 apart.
bool Differs(const CDW_PointD& a, const CDW_PointD& b, double limit) {
  return std::fabs(a.x - b.x) > limit || std::fabs(a.y - b.y) > limit;
}

double CubicLength(const CDW_PointD& p0, const CDW_PointD& p1, const CDW_PointD& p2, const CDW_PointD& p3) {
  TDW_BezierSegment segment;
  segment.Set(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  return segment.Length();
}

// Runs the curve steps of one cubic: n = length / tolerance steps of equal parameter.
template <typename Emit>
double CurveSteps(CDW_PointD p0, CDW_PointD p1, CDW_PointD p2, CDW_PointD p3, double tolerance,
                  Emit emit) {
  // By value: the emitters move the caller's current position while the steps run.
  double length = CubicLength(p0, p1, p2, p3);
  // The step count is rounded down: a curve of length 10.7 at tolerance 2 gives 5 steps of
  // parameter 0.2. A curve shorter than the tolerance gives none, so a caller that needs its end
  // point must emit that itself.
  double steps = tolerance > 0 ? std::trunc(length / tolerance) : 0;
  // A hostile tolerance must not make the walk endless; a length that is not a number takes none.
  const int n = steps > 0 ? static_cast<int>(std::min(steps, 1e6)) : 0;
  if (n > 0) {
    double delta = 1.0 / n;
    // Starting one step in leaves out the start point, which the caller has already placed. The
    // additions can drift by rounding, hence the cap at 1.0 below, which keeps the last point from
    // running past the end of the curve.
    double t = delta;
    for (int i = 0; i < n; ++i) {
      emit(CDW_KoltPath::EvaluateCubic(p0, p1, p2, p3, static_cast<float>(t)));
      t = std::min(1.0, t + delta);
    }
  }
  // The full curve length is returned even when no step ran, so FlattenToList can add it to its
  // total without measuring again.
  return length;
}

// Line steps: points at tolerance, 2 x tolerance, ... then the end unless equal to the last one.
template <typename Emit>
void LineSteps(CDW_PointD p, CDW_PointD a, double tolerance, Emit emit) {
  double d = std::hypot(a.x - p.x, a.y - p.y);
  // The negated comparison also turns away a length that is not a number. A line no longer than
  // the tolerance emits nothing, not even its end, and a tolerance of zero or less would keep the
  // loop below from advancing.
  if (!(d > tolerance) || tolerance <= 0) return;
  CDW_PointD last = p;
  // With a line of length 10 and tolerance 4 this emits the points at 4 and 8, and the end follows
  // after the loop. With length 8 the loop stops after 4, because s must stay below d, and the end
  // is still emitted once.
  for (double s = tolerance; s < d; s += tolerance) {
    last = {p.x + (a.x - p.x) * s / d, p.y + (a.y - p.y) * s / d};
    emit(last);
  }
  if (!(last == a)) emit(a);
}

// Returns the distance and puts the nearest point of the line piece into q. A piece of zero length
// has no direction to project on, so its end point is the answer and the division by len2 is
// avoided.
double DistanceToLine(const CDW_PointD& p, const CDW_PointD& s, const CDW_PointD& e, CDW_PointD& q) {
  double vx = e.x - s.x, vy = e.y - s.y;
  double len2 = vx * vx + vy * vy;
  if (len2 == 0) {
    q = e;
  } else {
    // u is the position of the projection along the piece; clamping keeps q between the ends. For
    // s (0,0), e (10,0) and p (13,4), u is 1.3 and becomes 1, so q is (10,0) and the distance is
    // 5.
    double u = std::clamp(((p.x - s.x) * vx + (p.y - s.y) * vy) / len2, 0.0, 1.0);
    q = {s.x + u * vx, s.y + u * vy};
  }
  return std::hypot(p.x - q.x, p.y - q.y);
}

// Common distance measure of FindNearestPoint and IsNearStroke: lines are solved directly, cubics
// through the Bezier helper. It works on the document position of the nodes, not on their local
// one.
double DistanceToSegment(const ContourSegment& s, double x, double y, CDW_PointD& nearest) {
  if (!s.cubic) return DistanceToLine({x, y}, PointOf(s.start), PointOf(s.end), nearest);
  TDW_BezierSegment segment;
  segment.Set(s.start->x, s.start->y, s.handle1->x, s.handle1->y, s.handle2->x, s.handle2->y,
              s.end->x, s.end->y);
  double t = 0;
  segment.NearestPoint({x, y}, nearest, t);
  return std::hypot(x - nearest.x, y - nearest.y);
}

CDW_KoltPathNode* NewPolylineNode(const CDW_PointD& p, double scale) {
  return new CDW_KoltPathNode(p.x * scale, p.y * scale, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp);
}

// The points after the first node of a polyline through the contour: curves in tolerance steps
// (a step not further than minStep from the last point is dropped, and a curve too short for any
// step still ends at its anchor), lines whole or, with subdivideLines, in steps too.
template <typename PointFn, typename Emit>
void EmitPolyline(const std::vector<CDW_KoltPathNode*>& nodes, PointFn pointOf, double tolerance,
                  bool subdivideLines, double minStep, Emit emit) {
  // p is the last point passed on, and curve steps are compared with it. pointOf decides which
  // coordinates are used: PointOf for the document position, LocalOf for the local one.
  CDW_PointD p = pointOf(nodes.front());
  WalkSegments(nodes, [&](const ContourSegment& s) {
    const CDW_PointD a = pointOf(s.end);
    if (s.cubic) {
      bool stepped = false;
      CurveSteps(p, pointOf(s.handle1), pointOf(s.handle2), a, tolerance, [&](const CDW_PointD& q) {
        stepped = true;
        // p moves only when a step is emitted, so short steps add up until one lies far enough
        // away. With minStep 0 just the exact repeats are dropped.
        if (Differs(q, p, minStep)) {
          emit(q);
          p = q;
        }
      });
      if (!stepped && Differs(a, p, minStep)) emit(a);
    } else if (subdivideLines) {
      LineSteps(p, a, tolerance, emit);
    } else {
      emit(a);
    }
    // The next segment starts from the true anchor, even where the last curve step was dropped or
    // rounded a little short of it.
    p = a;
    return true;
  });
}

}  // namespace

namespace kolt_geometry {

// Even-odd test: counts the edges crossed by a ray from the point towards larger x, and an odd
// count means inside. Starting with the last vertex as previous brings in the closing edge, so the
// polygon need not repeat its first point.
bool PolygonContainsPoint(const std::vector<CDW_PointD>& polygon, double x, double y) {
  if (polygon.empty()) return false;
  bool inside = false;
  CDW_PointD previous = polygon.back();
  for (const CDW_PointD& current : polygon) {
    // Each edge covers its lower y but not its higher one, so a vertex shared by two edges is not
    // counted twice. A horizontal edge can never pass this test, which also keeps the division
    // below from having a zero divisor. In the square from (0,0) to (10,10), the point (5,5)
    // crosses just the edge at x = 10 and is inside.
    if (((y >= current.y && y < previous.y) || (y < current.y && y >= previous.y)) &&
        x < (y - current.y) * (previous.x - current.x) / (previous.y - current.y) + current.x)
      inside = !inside;
    previous = current;
  }
  return inside;
}

// Cheap box test ahead of the flattening. With slack it compares the curve boxes, otherwise the
// point boxes; both must be up to date, as nothing is recomputed here.
bool ContainmentBoundsPass(const CDW_KoltPath& outer, const CDW_KoltPath& inner, bool slack) {
  const double* o = slack ? outer.curveBounds : outer.pointBounds;
  const double* i = slack ? inner.curveBounds : inner.pointBounds;
  bool inside = !(i[0] < o[0] || i[2] > o[2] || i[1] < o[1] || i[3] > o[3]);
  if (inside) return true;
  if (!slack) return false;
  // Reached when the inner box sticks out. It still passes if all four sides lie near those of the
  // outer box, in either direction, so nearly equal boxes get through while a much smaller box
  // poking out of one side does not. Truncation drops the fraction: a difference of 2.9 counts as
  // 2.
  const double differences[4] = {o[0] - i[0], o[2] - i[2], o[1] - i[1], o[3] - i[3]};
  for (double d : differences)
    if (std::fabs(std::trunc(d)) > kContainmentSlack) return false;
  return true;
}

// The vertices of inner are tested one by one, not the edges between them. An empty inner line
// counts as inside, while an empty outer line holds nothing but an empty one.
bool PolylineInsidePolyline(const std::vector<CDW_PointD>& outer, const std::vector<CDW_PointD>& inner) {
  if (outer.empty()) return inner.empty();
  for (const CDW_PointD& p : inner)
    if (!PolygonContainsPoint(outer, p.x, p.y)) return false;
  return true;
}

}  // namespace kolt_geometry

// Repeated halving-style interpolation: three points on the control lines, two between those, then
// one. For (0,0), (0,10), (10,10), (10,0) at t = 0.5 the rows are (0,5), (5,10), (10,5), then
// (2.5,7.5), (7.5,7.5), and the result is (5,7.5).
CDW_PointD CDW_KoltPath::EvaluateCubic(const CDW_PointD& p0, const CDW_PointD& p1, const CDW_PointD& p2,
                                       const CDW_PointD& p3, float t) {
  const double u = t;
  CDW_PointD a = p0 + (p1 - p0) * u, b = p1 + (p2 - p1) * u, c = p2 + (p3 - p2) * u;
  CDW_PointD d = a + (b - a) * u, e = b + (c - b) * u;
  return d + (e - d) * u;
}

// Appends to out without clearing it, and returns the contour length in unscaled units; scale
// affects the emitted points alone. Without an anchor out stays as it was and the result is 0.
double CDW_KoltPath::FlattenToList(double tolerance, double scale, bool subdivideLines,
                                   std::vector<CDW_PointD>& out) const {
  int first = kolt_geometry::FirstAnchorIndex(nodes);
  if (first < 0) return 0;
  auto emit = [&out, scale](const CDW_PointD& q) { out.push_back(q * scale); };
  CDW_PointD p = PointOf(nodes[first]);
  emit(p);
  double total = 0;
  WalkSegments(nodes, [&](const ContourSegment& s) {
    CDW_PointD a = PointOf(s.end);
    if (s.cubic) {
      total += CurveSteps(p, PointOf(s.handle1), PointOf(s.handle2), a, tolerance, [&](const CDW_PointD& q) {
        if (Differs(q, p, 0.5)) {
          emit(q);
          p = q;
        }
      });
      if (Differs(a, p, 0.5)) {
        emit(a);
        p = a;
      }
    } else if (Differs(a, p, 0.5)) {
      total += std::hypot(a.x - p.x, a.y - p.y);
      if (subdivideLines) {
        LineSteps(p, a, tolerance, emit);
      } else {
        emit(a);
      }
      p = a;
    }
    return true;
  });
  return total;
}

void CDW_KoltPath::Flatten(double tolerance, double scale, bool subdivideLines) {
  // The polyline is collected in full before DeleteNodes, because the flattening reads the very
  // nodes that are about to go. Every new node is a cusp anchor, so the former handles do not
  // survive.
  std::vector<CDW_PointD> polyline;
  FlattenToList(tolerance, scale, subdivideLines, polyline);
  DeleteNodes();
  for (const CDW_PointD& q : polyline)
    AppendNode(new CDW_KoltPathNode(q.x, q.y, CDW_KoltPathNode::kAnchor, CDW_KoltPathNode::kCusp));
}

// The caller owns the new path, or gets null when there are no nodes. The closed state and the
// role are carried over at the end, the role replacing the ordinary one given at construction.
CDW_KoltPath* CDW_KoltPath::FlattenToPath(double tolerance, double scale, bool subdivideLines) const {
  if (nodes.empty()) return nullptr;
  auto* result = new CDW_KoltPath(kRoleOrdinary);
  result->AppendFirstNode(NewPolylineNode(PointOf(nodes.front()), scale));
  EmitPolyline(nodes, PointOf, tolerance, subdivideLines, 0.0,
               [result, scale](const CDW_PointD& q) { result->AppendLineNode(NewPolylineNode(q, scale)); });
  result->closed = closed;
  result->role = role;
  return result;
}

void CDW_KoltPath::FlattenLocalToList(double tolerance, double scale, std::vector<CDW_PointD>& out) const {
  int first = kolt_geometry::FirstAnchorIndex(nodes);
  if (first < 0) return;
  CDW_PointD p = LocalOf(nodes[first]);
  out.push_back(p * scale);
  // Curve steps and segment ends go through this one filter, and p is shared with the walk below.
  // A curve therefore starts at the last point kept, which can lie up to half a unit per axis from
  // its real start.
  auto emit = [&](const CDW_PointD& q) {
    if (Differs(q, p, 0.5)) {
      out.push_back(q * scale);
      p = q;
    }
  };
  WalkSegments(nodes, [&](const ContourSegment& s) {
    if (s.cubic) CurveSteps(p, LocalOf(s.handle1), LocalOf(s.handle2), LocalOf(s.end), tolerance, emit);
    emit(LocalOf(s.end));
    return true;
  });
}

CDW_KoltPath* CDW_KoltPath::FlattenLocalToPath(double tolerance, double scale, bool subdivideLines) const {
  if (nodes.empty()) return nullptr;
  auto* result = new CDW_KoltPath(kRoleOrdinary);
  result->AppendFirstNode(NewPolylineNode(LocalOf(nodes.front()), scale));
  EmitPolyline(nodes, LocalOf, tolerance, subdivideLines, 0.1,
               [result, scale](const CDW_PointD& q) { result->AppendNode(NewPolylineNode(q, scale)); });
  result->closed = closed;
  result->role = role;
  return result;
}

bool CDW_KoltPath::Refit() {
  // The steps are 0.03 long but curve points closer than 0.1 on both axes are dropped, so on a
  // level stretch about every fourth step remains (4 x 0.03 = 0.12). Lines are subdivided too,
  // giving the fitter points along them and not just their ends.
  CDW_KoltPath* dense = FlattenLocalToPath(kRefitFlattening, 1, true);
  if (dense == nullptr) return false;
  std::vector<CDW_PointD> points;
  points.reserve(dense->nodes.size());
  for (const CDW_KoltPathNode* n : dense->nodes) points.push_back(PointOf(n));
  delete dense;
  TDW_ProgressiveFit fitter;
  CDW_KoltPath* fitted = fitter.Fit(points, kRefitThreshold);
  // Up to here the path is untouched, so a failed fit leaves the old nodes in place.
  if (fitted == nullptr) return false;
  DeleteNodes();
  for (CDW_KoltPathNode* n : fitted->nodes) {
    n->owner = this;
    nodes.push_back(n);
  }
  // The nodes now belong to this path. The list must be emptied before fitted is deleted, or the
  // nodes would be reachable from two paths while one of them is destroyed.
  fitted->nodes.clear();
  delete fitted;
  return true;
}

// Measures between the segment ends themselves, so lines too short for FlattenToList to count are
// included here.
double CDW_KoltPath::GetLength() const {
  double total = 0;
  WalkSegments(nodes, [&total](const ContourSegment& s) {
    if (s.cubic) {
      total += CubicLength(PointOf(s.start), PointOf(s.handle1), PointOf(s.handle2), PointOf(s.end));
    } else {
      total += std::hypot(s.end->x - s.start->x, s.end->y - s.start->y);
    }
    return true;
  });
  return total;
}

bool CDW_KoltPath::ContainsPoint(double x, double y) const {
  if (nodes.empty()) return false;
  // Tested against the drawn curve: a handle's corner is not part of the filled area.
  std::vector<CDW_PointD> polygon;
  // The polygon test joins the last point to the first, so an open path is treated as if it were
  // closed.
  FlattenToList(kPointTestTolerance, 1, false, polygon);
  return kolt_geometry::PolygonContainsPoint(polygon, x, y);
}

// An open outer path contains nothing. The test is not free of side effects: on success inner is
// marked as an inner contour, while on failure its role stays as it was.
bool CDW_KoltPath::ContainsPath(CDW_KoltPath* inner, bool slack) const {
  if (inner == nullptr || closed == 0) return false;
  if (!kolt_geometry::ContainmentBoundsPass(*this, *inner, slack)) return false;
  std::vector<CDW_PointD> outerLine, innerLine;
  FlattenToList(kolt_geometry::kContainmentTolerance, 1, false, outerLine);
  inner->FlattenToList(kolt_geometry::kContainmentTolerance, 1, false, innerLine);
  if (!kolt_geometry::PolylineInsidePolyline(outerLine, innerLine)) return false;
  inner->role = kRoleInner;
  return true;
}

bool CDW_KoltPath::OverlapsPath(const CDW_KoltPath* other) const {
  if (other == nullptr) return false;
  const double* a = curveBounds;
  const double* b = other->curveBounds;
  // Boxes that merely touch go on to the full test. Afterwards just the vertices of other are
  // looked up in this path, so the answer can depend on which of the two paths is asked.
  if (b[0] > a[2] || a[0] > b[2] || b[1] > a[3] || a[1] > b[3]) return false;
  std::vector<CDW_PointD> thisLine, otherLine;
  FlattenToList(kolt_geometry::kContainmentTolerance, 1, false, thisLine);
  if (thisLine.empty()) return false;
  other->FlattenToList(kolt_geometry::kContainmentTolerance, 1, false, otherLine);
  for (const CDW_PointD& p : otherLine)
    if (kolt_geometry::PolygonContainsPoint(thisLine, p.x, p.y)) return true;
  return false;
}

// True means that a nearest point exists, not that it is within tolerance; NearestHit adds that
// check. Without a usable segment it returns false and leaves hit and distance alone.
bool CDW_KoltPath::FindNearestPoint(double x, double y, TDW_PathHit* hit, double tolerance,
                                    double* distance) const {
  double best = 999999999.0;
  bool found = false;
  bool early = false;
  WalkSegments(nodes, [&](const ContourSegment& s) {
    CDW_PointD nearest;
    double w = DistanceToSegment(s, x, y, nearest);
    if (w < best) {
      if (hit != nullptr) {
        hit->kind = s.cubic ? TDW_PathHit::kCubic : TDW_PathHit::kLine;
        hit->start = s.start;
        hit->end = s.end;
        // The handles are written for cubics alone, so a caller must look at kind before using
        // them.
        if (s.cubic) {
          hit->handle1 = s.handle1;
          hit->handle2 = s.handle2;
        }
        hit->nearestX = nearest.x;
        hit->nearestY = nearest.y;
      }
      if (distance != nullptr) *distance = w;
      found = true;
      best = w;
      // The first segment closer than tolerance ends the walk, even if a later one is closer
      // still. A tolerance of 0 turns this off and gives the true nearest segment.
      if (w < tolerance) {
        early = true;
        return false;
      }
    }
    return true;
  });
  if (early) return true;
  if (!found) return false;
  if (distance != nullptr) *distance = best;
  return true;
}

// Like FindNearestPoint it stops at the first segment within tolerance, but it fills in just the
// two end nodes of hit. These are written for the best segment so far, so hit can be changed even
// when the result is false.
bool CDW_KoltPath::IsNearStroke(double x, double y, TDW_PathHit* hit, double tolerance, int flags) const {
  if ((flags & kStrokeSkipInner) != 0 && role == kRoleInner) return false;
  const CDW_KoltPathNode* last = LastNode();
  double best = 999999;
  bool near = false;
  WalkSegments(nodes, [&](const ContourSegment& s) {
    if ((flags & kStrokeSkipLastSegment) != 0 && s.end == last) return true;
    CDW_PointD nearest;
    double w = DistanceToSegment(s, x, y, nearest);
    if (w < best) {
      if (hit != nullptr) {
        hit->start = s.start;
        hit->end = s.end;
      }
      if (w < tolerance) {
        near = true;
        return false;
      }
      best = w;
    }
    return true;
  });
  return near || tolerance > std::fabs(best);
}

bool CDW_KoltPath::NearestHit(double x, double y, TDW_PathHit* hit, double tolerance, double allowance,
                              double* distance) const {
  // A local distance is used because the caller's pointer may be null while the final comparison
  // needs the value. With tolerance 3 and allowance 2, a stroke 4.5 away is a hit and one 5.5 away
  // is not, yet hit and distance are filled in both cases.
  double d = 0;
  if (!FindNearestPoint(x, y, hit, tolerance, &d)) return false;
  if (distance != nullptr) *distance = d;
  return d <= tolerance + allowance;
}
