/*
 * Splits a polyline into lines and least-squares cubics by growing one run of points at a time
 * while its error stays under the squared threshold. Fit drives the loop: ExtendRun loads a longer
 * run into tables_ and tests it, and after a rejection RefitRun solves the last accepted length
 * again in separate scratch arrays. Both leave their answer in end_, startDerivative_ and
 * endDerivative_, from which Fit derives the control points. end_ has to be set before FitArrays
 * runs, because the solver and the error measure read it.
 */
#include "geometry/TDW_ProgressiveFit.h"

#include <algorithm>
#include <cmath>

#include "geometry/SegmentGeometry.h"

#include "geometry/CDW_KoltPath.h"

namespace {

// A cubic stays inside the hull of its control points, so when both inner ones are this close to
// the chord, a line is off by no more than this distance.
constexpr double kLineFlatness = 0.01;

double N03(double t) { return (1 - t) * (1 - t) * (1 - t); }
double N13(double t) { return 3 * t * (1 - t) * (1 - t); }
double N23(double t) { return 3 * t * t * (1 - t); }
double N33(double t) { return t * t * t; }

CDW_PointD Bezier(const CDW_PointD& p0, const CDW_PointD& c1, const CDW_PointD& c2,
                  const CDW_PointD& p3, double t) {
  return p0 * N03(t) + c1 * N13(t) + c2 * N23(t) + p3 * N33(t);
}

double Dist2(const CDW_PointD& a, const CDW_PointD& b) {
  double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}


}  // namespace

// scratchCapacity_ is declared ahead of the vectors, so its default of 2000 is already set when
// they are sized from it. Declaring it after them would break this.
TDW_ProgressiveFit::TDW_ProgressiveFit()
    : scratchX_(scratchCapacity_), scratchY_(scratchCapacity_), scratchT_(scratchCapacity_),
      scratchChord_(scratchCapacity_), scratchRhs_(scratchCapacity_), scratchFlags_(scratchCapacity_) {}

CDW_KoltPath* TDW_ProgressiveFit::Fit(const std::vector<CDW_PointD>& points, double threshold) {
  const int n = static_cast<int>(points.size());
  if (n < 2) return nullptr;
  points_ = &points;
  threshold_ = threshold;
  output_ = new CDW_KoltPath(CDW_KoltPath::kRoleOrdinary);
  output_->MoveTo(points[0].x, points[0].y);
  int cur = 0;
  while (cur < n - 1) {
    start_ = cur;
    // m counts the points of the run and last is the index of its final point, so m equals last -
    // cur + 1 between attempts. A run starts with two points, which guarantees that cur advances.
    int m = 2;
    tables_.loaded = tables_.fitted = 0;
    end_ = startDerivative_ = endDerivative_ = CDW_PointD();
    int last = cur + 1;
    // If 64 more points fit once and then fail, m goes 2, 66, 130 and back to 66, and the next
    // attempt adds 32 for 98.
    for (int step = 64; step >= 1; step /= 2) {
      for (;;) {
        if (last + step >= n) break;
        m += step;
        if (ExtendRun(m)) {
          last += step;
          continue;
        }
        m -= step;
        // The rejected attempt has overwritten end_ and the derivatives, so they are computed
        // again for the shorter run before Fit uses them.
        RefitRun(m);
        break;
      }
    }
    const CDW_PointD e = points[last];
    const CDW_KoltPathNode* s = output_->LastNode();
    const CDW_PointD sp(s->x, s->y);
    if (m > 2) {
      CDW_PointD c1 = sp + startDerivative_ * (1.0 / 3.0);
      CDW_PointD c2 = e - endDerivative_ * (1.0 / 3.0);
      if (DistancePointToSegment(c1, sp, e, nullptr) <= kLineFlatness && DistancePointToSegment(c2, sp, e, nullptr) <= kLineFlatness) {
        output_->LineTo(e.x, e.y);
      } else {
        output_->CurveTo(c1.x, c1.y, c2.x, c2.y, e.x, e.y);
      }
    } else {
      output_->LineTo(e.x, e.y);
    }
    cur = last;
  }
  tables_ = Tables();
  CDW_KoltPath* result = output_;
  output_ = nullptr;
  points_ = nullptr;
  return result;
}

bool TDW_ProgressiveFit::ExtendRun(int m) {
  const std::vector<CDW_PointD>& pts = *points_;
  Tables& tb = tables_;
  if (m >= tb.capacity) {
    tb.capacity = 2 * m + 1;
    for (auto* v : {&tb.x, &tb.y, &tb.t, &tb.chord, &tb.rhs}) v->resize(tb.capacity);
    tb.flags.resize(tb.capacity);
  }
  if (m > tb.loaded) {
    double prev = 0;
    for (int i = 1; i < tb.loaded; ++i) prev += tb.chord[i];
    int from = tb.loaded == 0 ? 1 : tb.loaded;
    if (tb.loaded == 0) {
      tb.x[0] = pts[start_].x;
      tb.y[0] = pts[start_].y;
    }
    tb.chord[0] = 0;
    tb.t[0] = 0;
    double total = prev;
    for (int i = from; i < m; ++i) {
      tb.x[i] = pts[start_ + i].x;
      tb.y[i] = pts[start_ + i].y;
      tb.flags[i] = 0;
      tb.chord[i] = std::hypot(tb.x[i] - tb.x[i - 1], tb.y[i] - tb.y[i - 1]);
      total += tb.chord[i];
      tb.t[i] = total;
    }
    if (total > 0) {
      // Older parameters are taken as fractions of the previous length and only rescaled, which
      // keeps earlier refinement: with prev 10 and total 40, 0.5 becomes 0.125. The new ones are
      // still running lengths and are divided by total.
      for (int i = 1; i < from; ++i) tb.t[i] = tb.t[i] * prev / total;
      for (int i = from; i < m; ++i) tb.t[i] /= total;
    }
    tb.total = total;
    tb.loaded = m;
  } else if (m < tb.fitted) {
    // A run shorter than the last one tried starts again from plain chord fractions, since its
    // parameters were scaled for the longer run. The stored chords are reused.
    double total = 0;
    for (int i = 1; i < m; ++i) {
      total += tb.chord[i];
      tb.t[i] = total;
    }
    if (total > 0)
      for (int i = 1; i < m; ++i) tb.t[i] /= total;
    tb.total = total;
  }
  tb.fitted = m;
  end_ = pts[start_ + m - 1];
  startDerivative_ = endDerivative_ = CDW_PointD();
  // Zero derivatives put the control points on the end points, so a run of coincident or nearly
  // coincident points comes out as a line and never reaches the solver.
  if (m <= 2 || tb.total < 1e-4) return true;
  return TryTablesFit();
}

bool TDW_ProgressiveFit::TryTablesFit() {
  const std::vector<CDW_PointD>& pts = *points_;
  const int n = tables_.fitted;
  if (pts.size() == 2) return true;
  // The size tested is that of the whole polyline, not of the run. A three-point polyline takes
  // its end tangents from its two edges, without an error test.
  if (pts.size() == 3) {
    startDerivative_ = pts[1] - pts[0];
    endDerivative_ = pts[n - 1] - pts[1];
    return true;
  }
  return FitArrays(tables_.x.data(), tables_.y.data(), tables_.t.data(), tables_.chord.data(), n,
                   tables_.total, true);
}

bool TDW_ProgressiveFit::RefitRun(int m) {
  const std::vector<CDW_PointD>& pts = *points_;
  end_ = pts[start_ + m - 1];
  startDerivative_ = endDerivative_ = CDW_PointD();
  if (m == 2) return true;
  if (m == 3) {
    startDerivative_ = pts[start_ + 1] - pts[start_];
    endDerivative_ = end_ - pts[start_ + 1];
    return true;
  }
  if (m > scratchCapacity_) {
    scratchCapacity_ = m + 1000;
    for (auto* v : {&scratchX_, &scratchY_, &scratchT_, &scratchChord_, &scratchRhs_}) v->resize(scratchCapacity_);
    scratchFlags_.resize(scratchCapacity_);
  }
  // Parameters restart from chord lengths in the scratch arrays, so the points and chords in
  // tables_ stay loaded for the next ExtendRun.
  double total = 0;
  scratchChord_[0] = scratchT_[0] = 0;
  for (int i = 0; i < m; ++i) {
    scratchX_[i] = pts[start_ + i].x;
    scratchY_[i] = pts[start_ + i].y;
    if (i > 0) {
      scratchChord_[i] = std::hypot(scratchX_[i] - scratchX_[i - 1], scratchY_[i] - scratchY_[i - 1]);
      total += scratchChord_[i];
      scratchT_[i] = total;
    }
  }
  if (total < 1e-5) return false;
  for (int i = 1; i < m; ++i) scratchT_[i] /= total;
  return FitArrays(scratchX_.data(), scratchY_.data(), scratchT_.data(), scratchChord_.data(), m, total, false);
}

double TDW_ProgressiveFit::Error(const double* x, const double* y, const double* t, const double* chord,
                                 int n, double total, bool withChords, const CDW_PointD& c1,
                                 const CDW_PointD& c2) const {
  const CDW_PointD p0(x[0], y[0]);
  double delta = 0;
  // Long runs return a plain sum, so the test tightens as points are added. With threshold 0.5 the
  // limit is 0.25: 19 inner points each off by 0.1 give 0.19 and pass, 28 give 0.28 and fail.
  if (n > 20) {
    for (int i = 1; i <= n - 2; ++i) delta += Dist2(Bezier(p0, c1, c2, end_, t[i]), {x[i], y[i]});
    return delta;
  }
  double previous = 0;
  for (int i = 1; i <= n - 2; ++i) {
    double e = Dist2(Bezier(p0, c1, c2, end_, t[i]), {x[i], y[i]});
    CDW_PointD mid((x[i] + x[i - 1]) / 2, (y[i] + y[i - 1]) / 2);
    double m = Dist2(Bezier(p0, c1, c2, end_, (t[i] + t[i - 1]) / 2), mid);
    // Each interval averages the squared distances at its two ends and its middle. Weighting by
    // chord and dividing by total then approximates a mean along the run.
    double term = 0.3333 * (e + previous + m);
    delta += withChords ? term * chord[i] : term;
    previous = e;
  }
  return total > 0 ? delta / total : delta;
}

bool TDW_ProgressiveFit::FitArrays(double* x, double* y, double* t, const double* chord, int n,
                                   double total, bool withChords) {
  if (!SolveControlPoints(x, y, t, n)) return false;
  const CDW_PointD p0(x[0], y[0]);
  const CDW_PointD c1 = p0 + startDerivative_ * (1.0 / 3.0);
  const CDW_PointD c2 = end_ - endDerivative_ * (1.0 / 3.0);
  double delta = Error(x, y, t, chord, n, total, withChords, c1, c2);
  if (delta >= threshold_ * threshold_) return false;
  for (int i = 1; i <= n - 2; ++i) {
    t[i] = RefineParameter({x[i], y[i]}, p0, c1, c2, end_, t[i]);
    // Parameters must not run backwards along the curve. t[0] is 0, so this also stops values
    // below zero.
    if (t[i] < t[i - 1]) t[i] = t[i - 1];
  }
  bool kept = false;
  if (SolveControlPoints(x, y, t, n)) {
    double refined = Error(x, y, t, chord, n, total, withChords, c1, c2);
    kept = refined < delta + 1e-5;
  }
  // The second solve has replaced the derivatives, with zeros if it was singular, so the first
  // solution, which already passed the threshold, is put back.
  if (!kept) {
    startDerivative_ = (c1 - p0) * 3.0;
    endDerivative_ = (end_ - c2) * 3.0;
  }
  return true;
}

bool TDW_ProgressiveFit::SolveControlPoints(const double* x, const double* y, const double* t, int n) {
  double a11 = 0, a12 = 0, a22 = 0;
  for (int i = 1; i <= n - 2; ++i) {
    double b1 = N13(t[i]), b2 = N23(t[i]);
    a11 += b1 * b1;
    a12 += b1 * b2;
    a22 += b2 * b2;
  }
  double det = a11 * a22 - a12 * a12;
  // One inner point cannot determine two control points: at t = 0.5 both weights are 0.375, all
  // three sums are 0.140625 and det is 0.
  if (std::fabs(det) < 1e-6) {
    startDerivative_ = endDerivative_ = CDW_PointD();
    return false;
  }
  const CDW_PointD p0(x[0], y[0]);
  double rx1 = 0, rx2 = 0, ry1 = 0, ry2 = 0;
  for (int i = 1; i <= n - 2; ++i) {
    // Taking away the share of the fixed end points leaves the part that the two inner control
    // points have to explain.
    double qx = x[i] - N03(t[i]) * p0.x - N33(t[i]) * end_.x;
    double qy = y[i] - N03(t[i]) * p0.y - N33(t[i]) * end_.y;
    rx1 += N13(t[i]) * qx;
    rx2 += N23(t[i]) * qx;
    ry1 += N13(t[i]) * qy;
    ry2 += N23(t[i]) * qy;
  }
  CDW_PointD c1((a22 * rx1 - a12 * rx2) / det, (a22 * ry1 - a12 * ry2) / det);
  CDW_PointD c2((a11 * rx2 - a12 * rx1) / det, (a11 * ry2 - a12 * ry1) / det);
  startDerivative_ = (c1 - p0) * 3.0;
  endDerivative_ = (end_ - c2) * 3.0;
  return true;
}

double TDW_ProgressiveFit::RefineParameter(const CDW_PointD& p, const CDW_PointD& p0, const CDW_PointD& p1,
                                           const CDW_PointD& p2, const CDW_PointD& p3, double t) {
  CDW_PointD a = p - Bezier(p0, p1, p2, p3, t);
  CDW_PointD b = (p1 - p0) * ((1 - t) * (1 - t)) + (p2 - p1) * (2 * t * (1 - t)) + (p3 - p2) * (t * t);
  CDW_PointD k = (p0 - p1 * 2.0 + p2) * (1 - t) + (p3 - p2 * 2.0 + p1) * t;
  // One Newton step on the squared distance from p to the curve. b is a third of the first
  // derivative and k a sixth of the second, hence the factors 6, 18 and 12.
  double dF = -6 * (a.x * b.x + a.y * b.y);
  double ddF = 18 * (b.x * b.x + b.y * b.y) - 12 * (a.x * k.x + a.y * k.y);
  return std::fabs(ddF) > 1e-7 ? t - dF / ddF : t;
}
