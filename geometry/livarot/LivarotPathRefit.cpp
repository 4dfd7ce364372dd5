// The polyline's two consumers: the polygon graph builder, and refitting into lines and cubics.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/livarot/LivarotGraph.h"
#include "geometry/livarot/LivarotPath.h"

namespace {

constexpr double kLivarotRefitSamePoint = 0.00001;
constexpr double kLivarotRefitMinDet = 0.000001;
// Windows shorter than this are always fitted the plain way.
constexpr int kLivarotStraightMinWindow = 8;

// Each axis is compared on its own, so the region is a square, and a NaN coordinate makes the
// points differ.
bool LivarotRefitNear(double ax, double ay, double bx, double by) {
  return std::fabs(ax - bx) < kLivarotRefitSamePoint && std::fabs(ay - by) < kLivarotRefitSamePoint;
}

struct LivarotRefitCurve {
  double p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y;
};

// Least-squares inner control points for fixed ends over the interior points; false when the
// system is singular.
bool LivarotRefitSolve(const double* x, const double* y, const double* u, int n,
                       LivarotRefitCurve& curve) {
  double a11 = 0, a22 = 0, a12 = 0, b1x = 0, b2x = 0, b1y = 0, b2y = 0;
  for (int i = 1; i < n - 1; ++i) {
    const double t = u[i];
    const double r = 1 - t;
    const double B1 = 3 * t * r * r;
    const double B2 = 3 * t * t * r;
    a11 += B1 * B1;
    a22 += B2 * B2;
    a12 += B1 * B2;
    const double B0 = r * r * r;
    const double B3 = t * t * t;
    // The ends are fixed, so their share is taken off the point first; the inner control points
    // have to match what remains.
    const double rx = x[i] - B0 * curve.p0x - B3 * curve.p3x;
    const double ry = y[i] - B0 * curve.p0y - B3 * curve.p3y;
    b1x += B1 * rx;
    b2x += B2 * rx;
    b1y += B1 * ry;
    b2y += B2 * ry;
  }
  const double det = a11 * a22 - a12 * a12;
  // The negated comparison also rejects a NaN determinant. On false the inner control points keep
  // what they held, so a caller can stay with an earlier curve. With a single interior point the
  // determinant is zero apart from rounding.
  if (!(std::fabs(det) >= kLivarotRefitMinDet)) return false;
  curve.p1x = (a22 * b1x - a12 * b2x) / det;
  curve.p2x = (a11 * b2x - a12 * b1x) / det;
  curve.p1y = (a22 * b1y - a12 * b2y) / det;
  curve.p2y = (a11 * b2y - a12 * b1y) / det;
  return true;
}

double LivarotRefitError(const double* x, const double* y, const double* u, int n,
                         const LivarotRefitCurve& c) {
  double sum = 0;
  for (int i = 1; i < n - 1; ++i) {
    const double t = u[i];
    const double r = 1 - t;
    const double b0 = r * r * r, b1 = 3 * t * r * r, b2 = 3 * t * t * r, b3 = t * t * t;
    const double dx = b0 * c.p0x + b1 * c.p1x + b2 * c.p2x + b3 * c.p3x - x[i];
    const double dy = b0 * c.p0y + b1 * c.p1y + b2 * c.p2y + b3 * c.p3y - y[i];
    sum += dx * dx + dy * dy;
  }
  return sum;
}

// Pair term of the Lagrange identity for the normal equations' determinant: the determinant is
// the sum of these squared over all pairs of interior points, so one pair bounds it from below.
double LivarotRefitPairTerm(double u, double v) {
  // With u = 1/3 and v = 2/3 this is 9 * 2/9 * 2/9 * 1/3 = 4/27, about 0.148. It falls to zero
  // when the parameters meet or one reaches an end.
  return 9 * u * v * (1 - u) * (1 - v) * std::fabs(v - u);
}

}  // namespace

// ---- polyline to graph ----

bool LivarotPath::AddToGraph(LivarotGraph* graph, int pathId, bool keepExisting,
                             bool closeIfNeeded, bool pointsOnly) {
  if (graph == nullptr) return true;
  const int n = pointCount_;
  // Clearing comes before the size test, so a path too short for edges still empties a graph that
  // is not kept.
  if (!keepExisting && !graph->Clear(n)) return false;
  if (n < 2) return true;
  // Points already in a kept graph shift the new ones: polyline point k becomes graph point first
  // + k. Points that get no edge are appended too, since skipping one would break this numbering.
  const int32_t first = graph->PointCount();
  if (static_cast<int64_t>(first) + n > INT32_MAX) return false;
  if (tracksSource_ && !graph->UseEdgeSources(true)) return false;
  if (pointsOnly) return true;

  for (int k = 0; k < n; ++k) {
    const LivarotPolylinePoint p = Point(k);
    if (graph->AppendPoint(p.x, p.y) < 0) return false;
  }

  int last = 0;
  int start = 0;
  int32_t lastEdge = -1;
  bool closed = false;
  LivarotPolylinePoint lastPoint = Point(0);
  LivarotPolylinePoint startPoint = lastPoint;

  const auto closeSubpath = [&]() -> bool {
    // The last kept step ended within the same-point limit of the start, so its end is moved onto
    // the start vertex instead of adding a sliver edge.
    if (closed && lastEdge >= 0) {
      graph->DetachEnd(lastEdge);
      graph->AttachEnd(first + start, lastEdge);
      return true;
    }
    // A sub-path without a kept step has nothing to close.
    if (last == start) return true;
    const int32_t e = graph->AppendEdge(first + last, first + start);
    if (e < 0) return false;
    if (tracksSource_) {
      LivarotEdgeSource& source = graph->Source(e);
      source.pathId = pathId;
      source.piece = startPoint.sourceCommand;
      source.tStart = 0.0;
      source.tEnd = 1.0;
    }
    return true;
  };

  for (int k = 1; k < n; ++k) {
    const LivarotPolylinePoint p = Point(k);
    if (p.kind == LivarotPolylinePoint::kStart) {
      if (closeIfNeeded && !closeSubpath()) return false;
      start = last = k;
      startPoint = lastPoint = p;
      lastEdge = -1;
      closed = false;
      continue;
    }
    // Measured from the last kept point, not the previous one, so tiny steps add up: with steps of
    // 0.000004 along x, the third reaches 0.000012 and gets an edge.
    if (LivarotRefitNear(p.x, p.y, lastPoint.x, lastPoint.y)) continue;
    const int32_t e = graph->AppendEdge(first + last, first + k);
    if (e < 0) return false;
    if (tracksSource_) {
      LivarotEdgeSource& source = graph->Source(e);
      const bool sameCommand = lastPoint.sourceCommand == p.sourceCommand;
      source.pathId = pathId;
      source.piece = p.sourceCommand;
      source.tStart = sameCommand ? lastPoint.sourceParameter : 0.0;
      source.tEnd = p.sourceParameter;
      if (weighted_ && !sameCommand) {
        source.tStart = 0.0;
        source.tEnd = 1.0;
      }
    }
    // Overwritten by each kept step, so closeSubpath learns whether the final edge came back to
    // the start, not whether an earlier one did.
    closed = LivarotRefitNear(p.x, p.y, startPoint.x, startPoint.y);
    last = k;
    lastPoint = p;
    lastEdge = e;
  }
  if (closeIfNeeded && !closeSubpath()) return false;
  return true;
}

// ---- refitting ----

double LivarotPath::RefineCubicParameter(double x, double y, double p0x, double p0y, double p1x,
                                         double p1y, double p2x, double p2y, double p3x,
                                         double p3y, double u) {
  // One Newton step towards the parameter where the distance vector is perpendicular to the curve.
  // Dx and Dy are a third of the first derivative, sx and sy a sixth of the second, which leaves
  // the factors 6, 18 and 12.
  const double r = 1 - u;
  const double b0 = r * r * r, b1 = 3 * u * r * r, b2 = 3 * u * u * r, b3 = u * u * u;
  const double dx = x - (b0 * p0x + b1 * p1x + b2 * p2x + b3 * p3x);
  const double dy = y - (b0 * p0y + b1 * p1y + b2 * p2y + b3 * p3y);
  const double Dx = r * r * (p1x - p0x) + 2 * u * r * (p2x - p1x) + u * u * (p3x - p2x);
  const double Dy = r * r * (p1y - p0y) + 2 * u * r * (p2y - p1y) + u * u * (p3y - p2y);
  const double sx = (p3x - 2 * p2x + p1x) * u + (p2x - 2 * p1x + p0x) * r;
  const double sy = (p3y - 2 * p2y + p1y) * u + (p2y - 2 * p1y + p0y) * r;
  const double S = dx * sx + dy * sy;
  const double den = 18 * (Dx * Dx + Dy * Dy) - 12 * S;
  // With x control values 0, 1, 2, 3 on a straight line, a point at 1.8 and u = 0.5 give dx = 0.3,
  // Dx = 1 and a step of 6 * 0.3 / 18 = 0.1. A denominator near zero leaves u unchanged.
  if (std::fabs(den) > 0.0000001) return u + 6 * (Dx * dx + Dy * dy) / den;
  return u;
}

bool LivarotPath::FitCubic(double tolerance, FitResult& result) {
  return FitWindow(viewFirst_, ViewCount(), tolerance, result);
}

// Here first is an absolute polyline index. The result is written just before returning true, so a
// failed attempt leaves the previous tangents in place, and RefitRun depends on that when a window
// stops growing. With two points or fewer it succeeds without touching the result.
bool LivarotPath::FitWindow(int first, int count, double tolerance, FitResult& result) {
  if (count <= 2) return true;
  // One interior point cannot determine two inner control points, so the two chords serve as
  // tangents and the window passes without a tolerance test.
  if (count == 3) {
    const LivarotPolylinePoint p0 = Point(first);
    const LivarotPolylinePoint p1 = Point(first + 1);
    const LivarotPolylinePoint p2 = Point(first + 2);
    result.x = p2.x;
    result.y = p2.y;
    result.startTangentX = p1.x - p0.x;
    result.startTangentY = p1.y - p0.y;
    result.endTangentX = p2.x - p1.x;
    result.endTangentY = p2.y - p1.y;
    return true;
  }
  fitX_.resize(static_cast<size_t>(count));
  fitY_.resize(static_cast<size_t>(count));
  fitU_.resize(static_cast<size_t>(count));
  double* x = fitX_.data();
  double* y = fitY_.data();
  double* u = fitU_.data();
  for (int i = 0; i < count; ++i) {
    const LivarotPolylinePoint p = Point(first + i);
    x[i] = p.x;
    y[i] = p.y;
  }
  u[0] = 0;
  // Parameters follow the distance walked along the polyline, then get scaled: distances 0, 1, 3,
  // 4 become 0, 0.25, 0.75, 1.
  for (int i = 1; i < count; ++i) u[i] = u[i - 1] + std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
  const double total = u[count - 1];
  if (!(total >= kLivarotRefitSamePoint)) return false;
  for (int i = 1; i < count - 1; ++i) u[i] /= total;
  u[count - 1] = 1;

  LivarotRefitCurve curve{x[0], y[0], 0, 0, 0, 0, x[count - 1], y[count - 1]};
  if (!LivarotRefitSolve(x, y, u, count, curve)) return false;
  const double error = LivarotRefitError(x, y, u, count, curve);
  // The sum of squares, not the mean, is held against the squared tolerance. At a tolerance of
  // 0.5, six interior points each 0.2 off give 0.24 and pass, seven give 0.28 and fail.
  if (!(error < tolerance * tolerance)) return false;

  // One Newton step per parameter, kept in order.
  double previous = 0;
  for (int i = 1; i < count - 1; ++i) {
    const double refined =
        RefineCubicParameter(x[i], y[i], curve.p0x, curve.p0y, curve.p1x, curve.p1y, curve.p2x,
                             curve.p2y, curve.p3x, curve.p3y, u[i]);
    u[i] = std::max(previous, refined);
    previous = u[i];
  }
  LivarotRefitCurve better = curve;
  // The second solve works on a copy, so a singular system falls back to the first curve. If the
  // sum has grown by 0.00001 or more, the whole window is refused.
  if (LivarotRefitSolve(x, y, u, count, better)) {
    const double refinedError = LivarotRefitError(x, y, u, count, better);
    if (!(refinedError < error + 0.00001)) return false;
    curve = better;
  }
  result.x = curve.p3x;
  result.y = curve.p3y;
  result.startTangentX = 3 * (curve.p1x - curve.p0x);
  result.startTangentY = 3 * (curve.p1y - curve.p0y);
  result.endTangentX = 3 * (curve.p3x - curve.p2x);
  result.endTangentY = 3 * (curve.p3y - curve.p2y);
  return true;
}

// Takes absolute indices. Besides the verdict it leaves the running lengths in blockChord_, with
// entry 0 at s, for StraightDeterminantHolds to read.
bool LivarotPath::StraightWindow(int s, int end, double tolerance) {
  const LivarotPolylinePoint ps = Point(s);
  const LivarotPolylinePoint pe = Point(end);
  const double vx = pe.x - ps.x;
  const double vy = pe.y - ps.y;
  // Chord-length parameters summed exactly as the fit sums them.
  std::vector<double>& chord = blockChord_;
  chord.resize(static_cast<size_t>(end - s + 1));
  chord[0] = 0;
  double px = ps.x, py = ps.y;
  for (int i = s + 1; i <= end; ++i) {
    const LivarotPolylinePoint p = Point(i);
    // A forced point may end the window but not lie inside it, because no segment may run across
    // one.
    if (i < end && p.kind == LivarotPolylinePoint::kForced) return false;
    chord[static_cast<size_t>(i - s)] =
        chord[static_cast<size_t>(i - s - 1)] + std::hypot(p.x - px, p.y - py);
    px = p.x;
    py = p.y;
  }
  const double total = chord[static_cast<size_t>(end - s)];
  if (!(total >= 0.001)) return false;
  // rho: how far each point lies from the straight cubic at its own parameter. A shorter window
  // from s then lies within 2 rho of its own straight cubic, so its least-squares error, and the
  // error after the parameter step, stay far below both limits of the fit.
  double rho = 0;
  for (int i = s + 1; i < end; ++i) {
    const LivarotPolylinePoint p = Point(i);
    const double u = chord[static_cast<size_t>(i - s)] / total;
    rho = std::max(rho, std::hypot(ps.x + u * vx - p.x, ps.y + u * vy - p.y));
  }
  const double n = static_cast<double>(end - s + 1);
  const double spread = n * rho * rho;
  return std::isfinite(spread) && spread <= 1e-8 && spread <= 1e-4 * tolerance * tolerance;
}

// Returns the last index of a straight stretch from s, or -1 if fewer than eight points remain or
// the first eight fail. The window doubles until it fails or reaches limit, then bisection closes
// the gap. With s = 0, a distant limit and points straight up to index 19, 7 and 15 pass, 31 and
// 23 fail, 19 passes, 21 and 20 fail.
int LivarotPath::FindStraightBlock(int s, int limit, double tolerance) {
  int good = s + kLivarotStraightMinWindow - 1;
  if (good > limit || !StraightWindow(s, good, tolerance)) return -1;
  int bad = -1;
  for (int64_t size = 2 * static_cast<int64_t>(kLivarotStraightMinWindow);; size *= 2) {
    const int64_t candidate = std::min<int64_t>(s + size - 1, limit);
    if (StraightWindow(s, static_cast<int>(candidate), tolerance)) {
      good = static_cast<int>(candidate);
      if (candidate == limit) break;
    } else {
      bad = static_cast<int>(candidate);
      break;
    }
  }
  while (bad >= 0 && bad - good > 1) {
    const int middle = good + (bad - good) / 2;
    if (StraightWindow(s, middle, tolerance)) {
      good = middle;
    } else {
      bad = middle;
    }
  }
  // Leaves the chord lengths of the block itself for the determinant bounds.
  if (!StraightWindow(s, good, tolerance)) return -1;
  return good;
}

// Bounds the window's determinant without summing over it. The lengths come from blockChord_, so s
// must be the start of the last StraightWindow call and end must lie within its window. Parameters
// near 1/3 and 2/3 are sought because such a pair gives a large bound.
bool LivarotPath::StraightDeterminantHolds(int s, int end) const {
  const std::vector<double>& c = blockChord_;
  const double total = c[static_cast<size_t>(end - s)];
  if (!(total > 0)) return false;
  const auto nearest = [&](double target) {
    const auto begin = c.begin() + 1;
    const auto stop = c.begin() + (end - s);  // interior points only
    auto it = std::lower_bound(begin, stop, target * total);
    if (it == stop) --it;
    if (it != begin && (target * total - *(it - 1)) < (*it - target * total)) --it;
    return static_cast<int>(it - c.begin());
  };
  const int a = nearest(1.0 / 3.0);
  const int b = nearest(2.0 / 3.0);
  if (a == b) return false;
  const double g = LivarotRefitPairTerm(c[static_cast<size_t>(a)] / total, c[static_cast<size_t>(b)] / total);
  // Ten times the fit's own limit, so that rounding in its sums cannot cross it.
  return g * g >= 10 * kLivarotRefitMinDet;
}

// Greedy: each segment grows from s one point at a time as far as the fit allows, and the next one
// starts where it ended. The indices s, j, end and block are relative to base.
void LivarotPath::RefitRun(double tolerance) {
  const int m = ViewCount();
  if (m < 2) return;
  const int base = viewFirst_;
  const LivarotPolylinePoint q0 = Point(base);
  AppendMove(q0.x, q0.y);
  double endX = q0.x, endY = q0.y;
  FitResult fit;
  const auto forced = [&](int j) { return Point(base + j).kind == LivarotPolylinePoint::kForced; };
  int s = 0;
  while (s < m - 1) {
    int j = s + 1;
    // Long straight stretches: a window inside a certified block whose determinant is bounded
    // away from the limit fits exactly, so it is not fitted again from scratch. The last such
    // window is fitted for real before anything else is, which also gives the tangents; should
    // that ever fail, the segment goes back to its first skipped window and grows one by one.
    int block = -1;
    bool blockSought = false;
    bool shortcuts = true;
    int firstSkipped = -1;
    bool lastSkipped = false;
    const auto confirm = [&]() {
      lastSkipped = false;
      if (FitWindow(base + s, j - s + 1, tolerance, fit)) return;
      // The window up to this point passed a real fit before the skipping began, so fitting it
      // again restores its tangents.
      j = firstSkipped;
      FitWindow(base + s, j - s + 1, tolerance, fit);
      shortcuts = false;
    };
    for (;;) {
      if (!(j + 1 < m && !forced(j))) {
        if (lastSkipped) {
          confirm();
          continue;
        }
        break;
      }
      const int end = j + 1;
      if (shortcuts && end - s + 1 >= kLivarotStraightMinWindow) {
        if (!blockSought) {
          blockSought = true;
          const int found = FindStraightBlock(base + s, base + m - 1, tolerance);
          block = found < 0 ? -1 : found - base;
        }
        if (end <= block && StraightDeterminantHolds(base + s, base + end)) {
          if (firstSkipped < 0) firstSkipped = j;
          lastSkipped = true;
          j = end;
          continue;
        }
      }
      if (lastSkipped) {
        confirm();
        continue;
      }
      // The refused window is one point too long; j and fit still describe the last one that
      // passed.
      if (!FitWindow(base + s, end - s + 1, tolerance, fit)) break;
      j = end;
    }
    const LivarotPolylinePoint qj = Point(base + j);
    // Three-point windows pass untested, so a line results just when the point after s is forced
    // or is the last. Points (0,0), (10,0), (10,10) give one cubic with tangents (10,0) and
    // (0,10); with the middle point forced they give two lines.
    if (j == s + 1) {
      AppendLine(qj.x, qj.y);
    } else {
      AppendCubic(qj.x, qj.y, fit.startTangentX, fit.startTangentY, fit.endTangentX,
                  fit.endTangentY);
    }
    endX = qj.x;
    endY = qj.y;
    s = j;
  }
  if (LivarotRefitNear(endX, endY, q0.x, q0.y)) AppendClose();
}

void LivarotPath::Refit(double tolerance) {
  if (pointCount_ < 2) return;
  ClearCommands();
  int k = 0;
  while (k < pointCount_) {
    // Starting past k keeps the sub-path's own start point from ending it at once.
    int e = k + 1;
    while (e < pointCount_ && Point(e).kind != LivarotPolylinePoint::kStart) ++e;
    SetView(k, e - k);
    RefitRun(tolerance);
    k = e;
  }
  ShowAllPoints();
}
