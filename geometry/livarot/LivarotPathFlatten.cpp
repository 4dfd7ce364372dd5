// Flattening: the command list becomes the polyline, curves by recursive halving (cubics and
// quadratic spline pieces) or by fixed angular steps (elliptical arcs).
#include <cmath>

#include "geometry/livarot/LivarotPath.h"

namespace {

// Each level adds at most one middle point per piece, so 8 levels give at most 255 interior
// points, or 256 pieces, for one curve however small the tolerance.
constexpr int kLivarotFlattenDepth = 8;
// Radians of the ellipse's own angle. Arc sampling does not look at the tolerance: a quarter turn
// gets 15 interior points at any size.
constexpr double kLivarotArcStep = 0.1;
constexpr double kLivarotPi = 3.141592653589793;
constexpr double kLivarotTwoPi = 2 * kLivarotPi;

double LivarotFlattenWeight(const LivarotPathCommand& c) { return c.HasWeight() ? c.weight : 1.0; }

double LivarotFlattenCross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Angle of (vx, vy) on the unit circle, from its x part, in [0, 2 pi).
double LivarotFlattenAngle(double vx, double vy) {
  // Rounding can push the value just past -1 or 1, where acos would answer NaN.
  if (vx < -1) return kLivarotPi;
  if (vx > 1) return 0.0;
  const double a = std::acos(vx);
  // acos covers the upper half circle alone, so the sign of vy picks the half: (0, -1) gives 2 pi
  // - pi/2 = 3 pi/2.
  return vy < 0 ? kLivarotTwoPi - a : a;
}

}  // namespace

struct LivarotPath::FlatState {
  bool tracked = false;
  double maxChord = -1.0;  // below 0: no limit
  // Stays set once raised. The recursions, loops and later pushes test it, so the whole run
  // unwinds without writing more points.
  bool failed = false;
};

int LivarotPath::PushFlat(FlatState& state, double x, double y, double weight, int source,
                          double parameter, bool isStart) {
  if (state.failed) return -1;
  // Worked out before the push, because PushRecord answers -1 for a duplicate as well as for a
  // real failure, and a duplicate must not end the run.
  const bool duplicate = pointCount_ > 0 && !isStart && [&] {
    const LivarotPolylinePoint last = Point(pointCount_ - 1);
    return x == last.x && y == last.y;
  }();
  LivarotPolylinePoint point;
  point.x = x;
  point.y = y;
  point.weight = weight;
  point.sourceCommand = state.tracked ? source : -1;
  point.sourceParameter = state.tracked ? parameter : 0.0;
  const int index = PushRecord(point, isStart);
  // A refusal that is not a duplicate is a full buffer or a point that overflowed.
  if (index < 0 && !duplicate) state.failed = true;
  return index;
}

// Works on end points and derivatives rather than on control points. It pushes interior points;
// the caller pushes p3 afterwards.
void LivarotPath::SubdivideCubic(FlatState& state, Point2 p0, Point2 t0, double w0, Point2 p3,
                                 Point2 t1, double w1, double tolerance, int depth,
                                 double t0Param, double t1Param, int source, double maxChord) {
  if (state.failed || depth <= 0) return;
  const double dx = p3.x - p0.x;
  const double dy = p3.y - p0.y;
  const double length = std::hypot(dx, dy);
  // So short a chord gives no reliable direction, so the squared tangent lengths are tested
  // instead. A loop that returns to its start with long tangents is therefore still split.
  if (length < 0.01) {
    const double s0 = t0.x * t0.x + t0.y * t0.y;
    const double s1 = t1.x * t1.x + t1.y * t1.y;
    if (s0 < tolerance && s1 < tolerance) return;
  } else {
    // The part of each end tangent perpendicular to the chord measures how far the curve bends
    // away from it.
    const double e0 = std::fabs(LivarotFlattenCross(t0.x, t0.y, dx, dy)) / length;
    const double e1 = std::fabs(LivarotFlattenCross(t1.x, t1.y, dx, dy)) / length;
    const bool chordTooLong = maxChord > 0 && length > maxChord;
    if (e0 < tolerance && e1 < tolerance && !chordTooLong) return;
  }
  // The cubic's point at the middle parameter, and its derivative there, halved because each half
  // is run over 0 to 1 again. For p0 (0, 0), p3 (4, 0), t0 (0, 8), t1 (0, -8) the middle is (2, 2)
  // and its tangent (3, 0).
  const Point2 m{(p0.x + p3.x) / 2 + (t0.x - t1.x) / 8, (p0.y + p3.y) / 2 + (t0.y - t1.y) / 8};
  const Point2 tm{0.75 * dx - (t0.x + t1.x) / 8, 0.75 * dy - (t0.y + t1.y) / 8};
  const double wm = (w0 + w1) / 2;
  const double middle = (t0Param + t1Param) / 2;
  // First half, middle point, second half: this order is what puts the points into the polyline in
  // path order. The outer tangents are halved for the same reason as tm.
  SubdivideCubic(state, p0, {t0.x / 2, t0.y / 2}, w0, m, tm, wm, tolerance, depth - 1, t0Param,
                 middle, source, maxChord);
  PushFlat(state, m.x, m.y, wm, source, middle, false);
  SubdivideCubic(state, m, tm, wm, p3, {t1.x / 2, t1.y / 2}, w1, tolerance, depth - 1, middle,
                 t1Param, source, maxChord);
}

void LivarotPath::SubdivideSpline(FlatState& state, Point2 s, double ws, Point2 c, double wc,
                                  Point2 e, double we, double tolerance, int depth,
                                  double t0Param, double t1Param, int source, double maxChord) {
  if (state.failed || depth <= 0) return;
  // Twice the area of the triangle s, c, e, compared directly with the tolerance. For (0, 0), (2,
  // 4), (4, 0) it is 16.
  const double spread =
      std::fabs(LivarotFlattenCross(s.x - c.x, s.y - c.y, e.x - c.x, e.y - c.y));
  const bool chordTooLong = maxChord > 0 && std::hypot(e.x - s.x, e.y - s.y) > maxChord;
  if (spread < tolerance && !chordTooLong) return;
  // Halving of a quadratic with control point c: the same triangle gives middle (2, 2) and new
  // control points (1, 2) and (3, 2). Weights are blended by the same rule and do not affect the
  // coordinates.
  const Point2 m{(s.x + 2 * c.x + e.x) / 4, (s.y + 2 * c.y + e.y) / 4};
  const double wm = (ws + 2 * wc + we) / 4;
  const double middle = (t0Param + t1Param) / 2;
  SubdivideSpline(state, s, ws, {(s.x + c.x) / 2, (s.y + c.y) / 2}, (ws + wc) / 2, m, wm,
                  tolerance, depth - 1, t0Param, middle, source, maxChord);
  PushFlat(state, m.x, m.y, wm, source, middle, false);
  SubdivideSpline(state, m, wm, {(c.x + e.x) / 2, (c.y + e.y) / 2}, (wc + we) / 2, e, we,
                  tolerance, depth - 1, middle, t1Param, source, maxChord);
}

void LivarotPath::SubdivideArc(FlatState& state, Point2 p, double wp, Point2 q, double wq,
                               double rx, double ry, double rotation, bool largeArc,
                               bool decreasing, int source) {
  // Returning without points leaves the caller's end point, so a degenerate arc becomes a straight
  // line.
  if (rx <= 0.0001 || ry <= 0.0001) return;
  const double c = std::cos(rotation);
  const double s = std::sin(rotation);
  const double dx = q.x - p.x;
  const double dy = q.y - p.y;
  // Turning the chord back by the rotation and dividing by the radii makes the ellipse a unit
  // circle, where centre and angles are simple to find.
  const double ux = (c * dx + s * dy) / rx;
  const double uy = (c * dy - s * dx) / ry;
  double q2 = ux * ux + uy * uy;
  // A zero chord has no direction (and no sweep); a non-finite one has no arc.
  if (!(q2 > 0) || !std::isfinite(q2)) return;
  // A unit circle has no chord longer than 2. At the clamp h is 0, which puts the centre in the
  // middle of the chord.
  if (q2 > 4) q2 = 4;
  // h is the distance from centre to chord, and (a, b) is the vector of that length perpendicular
  // to the chord. For a unit circle and the chord (0, 0) to (1, 1), h is about 0.707, (a, b) is
  // (0.5, -0.5), angleA is pi and angleB is pi/2.
  const double h = std::sqrt(std::max(0.0, 1 - q2 / 4));
  const double f = h / std::sqrt(q2);
  const double a = f * uy;
  const double b = -f * ux;
  const double angleA = LivarotFlattenAngle(-ux / 2 - a, -uy / 2 - b);
  const double angleB = LivarotFlattenAngle(ux / 2 - a, uy / 2 - b);
  const double kx = (p.x + q.x) / 2;
  const double ky = (p.y + q.y) / 2;
  const double ox = c * a * rx - s * b * ry;
  const double oy = s * a * rx + c * b * ry;
  double cx, cy, start, end;
  // Two circles pass through both points, with centres on opposite sides of the chord. Seen from
  // the second centre the directions are mirrored, hence the swapped angles plus pi. In the
  // example above the centres are (1, 0) and (0, 1).
  if (decreasing != largeArc) {
    cx = kx + ox;
    cy = ky + oy;
    start = angleA;
    end = angleB;
  } else {
    cx = kx - ox;
    cy = ky - oy;
    start = angleB + kLivarotPi;
    end = angleA + kLivarotPi;
    if (start >= kLivarotTwoPi) start -= kLivarotTwoPi;
    if (end >= kLivarotTwoPi) end -= kLivarotTwoPi;
  }
  // Moves the start by one turn where needed, so that the angle runs from start to end in the
  // requested direction.
  if (decreasing) {
    if (end > start) start += kLivarotTwoPi;
  } else if (start > end) {
    start -= kLivarotTwoPi;
  }
  const double sweep = end - start;
  if (!(std::fabs(sweep) > 0)) return;
  for (int k = 1; !state.failed; ++k) {
    // Computed from k each time so that rounding errors do not add up. The loop stops short of the
    // end angle, since the caller pushes the exact end point.
    const double theta = decreasing ? start - kLivarotArcStep * k : start + kLivarotArcStep * k;
    if (decreasing ? !(theta > end) : !(theta < end)) break;
    const double fraction = (theta - start) / sweep;
    const double ct = std::cos(theta);
    const double st = std::sin(theta);
    PushFlat(state, cx + c * rx * ct - s * ry * st, cy + s * rx * ct + c * ry * st,
             wp + (wq - wp) * fraction, source, fraction, false);
  }
}

void LivarotPath::CutStraight(FlatState& state, Point2 from, double wFrom, Point2 to, double wTo,
                              double step, int source) {
  if (state.failed || !(step > 0)) return;
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  if (!(length > step)) return;
  // Refuse at once a cut that cannot fit, instead of pushing until the buffer is full.
  const double pieces = std::ceil(length / step);
  const double room = static_cast<double>(storageLimit_ / static_cast<size_t>(PointRecordSize())) -
                      static_cast<double>(pointCount_);
  if (!(pieces <= room)) {
    state.failed = true;
    return;
  }
  for (int64_t k = 1; !state.failed; ++k) {
    const double d = step * static_cast<double>(k);
    // At an exact multiple, such as length 8 with step 4, the cut at 8 is left to the caller's end
    // point.
    if (!(d < length)) break;
    const double f = d / length;
    PushFlat(state, from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f,
             wFrom + (wTo - wFrom) * f, source, f, false);
  }
}

bool LivarotPath::FlattenDriver(double tolerance, bool tracked, double maxStep) {
  // An unfinished spline has no end point and is removed from the command list itself. This comes
  // before the sub-path length is recorded, so that the length does not count the removed records.
  DropPendingSpline();
  if ((stateFlags_ & kSubpathOpen) != 0) RecordSubpathLength(0);
  SetSourceTracking(tracked);
  // Follows the tracking option because the room depends on the record size. One point per command
  // is a first guess; pushes grow the buffer further.
  ResetPolyline(commandCount_);
  if (commandCount_ == 0) return true;

  FlatState state;
  state.tracked = tracked;
  const bool cutting = maxStep > 0 && std::isfinite(maxStep);
  state.maxChord = cutting ? maxStep : -1.0;
  const double chord = tracked ? -1.0 : state.maxChord;
  // A tracked run leaves the commands' polylineIndex values as they were.
  const bool indexes = !tracked;

  // The first command supplies the starting point whatever its kind, so the loop begins at 1 and
  // setIndex can look at i - 1.
  Point2 current{commands_[0].x, commands_[0].y};
  double currentWeight = LivarotFlattenWeight(commands_[0]);
  int lastStart = PushFlat(state, current.x, current.y, currentWeight, 0, 0.0, true);
  if (indexes) commands_[0].polylineIndex = lastStart;

  const auto moveCurrent = [&](double x, double y, double weight) {
    currentWeight = weight;
    if (cutting) {
      // When cutting, a step of at most 0.00001 on both axes leaves the current point in place, so
      // several tiny steps are measured together from the same origin. The weight is updated
      // regardless.
      const float fx = static_cast<float>(x) - static_cast<float>(current.x);
      const float fy = static_cast<float>(y) - static_cast<float>(current.y);
      if (!(std::fabs(fx) > 0.00001f || std::fabs(fy) > 0.00001f)) return;
    }
    current = {x, y};
  };
  const auto setIndex = [&](int i, int pushed) {
    // A refused duplicate lies on the point before it, so the command takes over the index of its
    // predecessor.
    if (indexes) commands_[i].polylineIndex = pushed >= 0 ? pushed : commands_[i - 1].polylineIndex;
  };

  int i = 1;
  while (i < commandCount_ && !state.failed) {
    const LivarotPathCommand c = commands_[i];
    const double w = LivarotFlattenWeight(c);
    const Point2 end{c.x, c.y};
    switch (c.Kind()) {
      case LivarotPathCommand::kMove: {
        const int pushed = PushFlat(state, c.x, c.y, w, i, 0.0, true);
        if (pushed >= 0) lastStart = pushed;
        setIndex(i, pushed);
        moveCurrent(c.x, c.y, w);
        break;
      }
      case LivarotPathCommand::kLine: {
        if (cutting) CutStraight(state, current, currentWeight, end, w, maxStep, i);
        setIndex(i, PushFlat(state, c.x, c.y, w, i, 1.0, false));
        moveCurrent(c.x, c.y, w);
        break;
      }
      case LivarotPathCommand::kCubic: {
        SubdivideCubic(state, current, {c.startTangentX, c.startTangentY}, currentWeight, end,
                       {c.endTangentX, c.endTangentY}, w, tolerance, kLivarotFlattenDepth, 0.0,
                       1.0, i, chord);
        setIndex(i, PushFlat(state, c.x, c.y, w, i, 1.0, false));
        moveCurrent(c.x, c.y, w);
        break;
      }
      case LivarotPathCommand::kSpline: {
        int n = c.count;
        if (n < 0) n = 0;
        // The stored count may promise more control points than were appended, so it is cut to the
        // records that remain.
        if (n > commandCount_ - i - 1) n = commandCount_ - i - 1;
        if (n > 0) {
          const auto control = [&](int k) {
            return Point2{commands_[i + 1 + k].x, commands_[i + 1 + k].y};
          };
          const auto controlWeight = [&](int k) {
            return c.HasWeight() ? commands_[i + 1 + k].weight : 1.0;
          };
          const Point2 first = control(0);
          const Point2 last = control(n - 1);
          // Mirrored outer neighbours make the first joint fall on the current point and the last
          // on the end point. From (0, 0) with controls (2, 4), (6, 4) and end (8, 0), before is
          // (-2, -4), after is (10, -4), and the inner joint is (4, 4).
          const Point2 before{2 * current.x - first.x, 2 * current.y - first.y};
          const Point2 after{2 * end.x - last.x, 2 * end.y - last.y};
          const double wBefore = 2 * currentWeight - controlWeight(0);
          const double wAfter = 2 * w - controlWeight(n - 1);
          if (indexes) commands_[i + 1].polylineIndex = -1;
          for (int k = 0; k < n && !state.failed; ++k) {
            const Point2 pk = control(k);
            const double wk = controlWeight(k);
            const Point2 prev = k == 0 ? before : control(k - 1);
            const Point2 next = k == n - 1 ? after : control(k + 1);
            const double wPrev = k == 0 ? wBefore : controlWeight(k - 1);
            const double wNext = k == n - 1 ? wAfter : controlWeight(k + 1);
            const Point2 s{(prev.x + pk.x) / 2, (prev.y + pk.y) / 2};
            const Point2 e{(pk.x + next.x) / 2, (pk.y + next.y) / 2};
            const double ws = (wPrev + wk) / 2;
            const double we = (wk + wNext) / 2;
            // The joint belongs to the piece it ends, hence source i + k - 1 at parameter 1. A
            // spline at index 5 with three control points has pieces with sources 5, 6 and 7.
            if (k >= 1) setIndex(i + 1 + k, PushFlat(state, s.x, s.y, ws, i + k - 1, 1.0, false));
            SubdivideSpline(state, s, ws, pk, wk, e, we, tolerance, kLivarotFlattenDepth, 0.0,
                            1.0, i + k, chord);
          }
        }
        const int pushed = PushFlat(state, c.x, c.y, w, i + n - 1, 1.0, false);
        if (indexes) commands_[i].polylineIndex = pushed >= 0 ? pushed : commands_[i - 1].polylineIndex;
        moveCurrent(c.x, c.y, w);
        // Steps over the control records as well, and continue skips the increment below.
        i += n + 1;
        continue;
      }
      case LivarotPathCommand::kArc: {
        SubdivideArc(state, current, currentWeight, end, w, c.radiusX, c.radiusY, c.rotation,
                     c.largeArc != 0, c.decreasingAngle != 0, i);
        setIndex(i, PushFlat(state, c.x, c.y, w, i, 1.0, false));
        moveCurrent(c.x, c.y, w);
        break;
      }
      case LivarotPathCommand::kClose: {
        // lastStart is valid here: if the first push had failed, the loop would not have been
        // entered, and a failed later start ends it.
        const LivarotPolylinePoint start = Point(lastStart);
        if (cutting) {
          CutStraight(state, current, currentWeight, {start.x, start.y}, start.weight, maxStep, i);
        }
        setIndex(i, PushFlat(state, start.x, start.y, start.weight, i, 1.0, false));
        moveCurrent(start.x, start.y, start.weight);
        break;
      }
      case LivarotPathCommand::kForced: {
        // Bypasses PushFlat, so a refusal, for instance right after a start point, stores -1 and
        // does not fail the run.
        const int pushed = PushForcedRecord();
        if (indexes) commands_[i].polylineIndex = pushed;
        break;
      }
      default:
        // A control point on its own belongs to no spline: nothing to draw.
        break;
    }
    ++i;
  }
  if (state.failed) {
    // Drops the partial polyline so that callers do not see half a path; the buffer stays
    // allocated for the next run.
    ResetPolyline(0);
    return false;
  }
  return true;
}

bool LivarotPath::FlattenTracked(double tolerance) { return FlattenDriver(tolerance, true, -1.0); }

bool LivarotPath::Flatten(double tolerance) { return FlattenDriver(tolerance, false, -1.0); }

bool LivarotPath::FlattenWithMaxStep(double tolerance) {
  return FlattenDriver(tolerance, false, 4 * tolerance);
}
