#include "geometry/TDW_BezierSegment.h"

#include <algorithm>
#include <cmath>

#include "geometry/SegmentGeometry.h"

namespace {

constexpr int kChordCount = 50;
constexpr double kChordStep = 0.02;
constexpr int kNearestDegree = 5;
constexpr int kNearestMaxDepth = 64;

// The real roots of a t^2 + b t + c in [0, 1] (at most two, written to out); the count.
int QuadraticRootsInUnitInterval(double a, double b, double c, double out[2]) {
  auto inUnit = [](double r) { return r >= 0 && r <= 1; };
  int added = 0;
  double d = b * b - 4 * a * c;
  if (d < 0) return 0;
  if (a != 0) {
    if (d == 0) {
      const double r = -b / (2 * a);
      if (inUnit(r)) out[added++] = r;
      return added;
    }
    // The root whose formula would subtract nearly equal numbers (a next to nothing: a curve
    // nearly symmetric on the axis) is taken from the product of the roots, c / a, instead.
    const double sq = std::sqrt(d);
    double plus = 0, minus = 0;  // (-b + sq) / 2a and (-b - sq) / 2a
    if (b < 0) {
      plus = (sq - b) / (2 * a);
      minus = 2 * c / (sq - b);
    } else {
      minus = (-sq - b) / (2 * a);
      plus = 2 * c / (-sq - b);
    }
    if (inUnit(plus)) out[added++] = plus;
    if (inUnit(minus)) out[added++] = minus;
  } else if (b != 0) {
    double r = -c / b;
    if (inUnit(r)) out[added++] = r;
  }
  return added;
}

CDW_PointD Lerp(const CDW_PointD& a, const CDW_PointD& b, double t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

CDW_PointD DeCasteljau(const CDW_PointD& p0, const CDW_PointD& p1, const CDW_PointD& p2,
                       const CDW_PointD& p3, double t) {
  CDW_PointD a = Lerp(p0, p1, t), b = Lerp(p1, p2, t), c = Lerp(p2, p3, t);
  CDW_PointD d = Lerp(a, b, t), e = Lerp(b, c, t);
  return Lerp(d, e, t);
}

CDW_PointD PowerForm(const CDW_PointD& p0, const CDW_PointD& p1, const CDW_PointD& p2,
                     const CDW_PointD& p3, double t) {
  CDW_PointD b = (p1 - p0) * 3.0;
  CDW_PointD c = (p2 - p1 * 2.0 + p0) * 3.0;
  CDW_PointD e = p3 - p2 * 3.0 + p1 * 3.0 - p0;
  return p0 + b * t + c * (t * t) + e * (t * t * t);
}

// Chord length as the measuring rule defines it: sum of squares and root in single precision.
double ChordLength(const CDW_PointD& a, const CDW_PointD& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}


// A cubic in Bernstein form over [0, 1], coefficients d[0..3].
double BernsteinAt(const double d[4], double t) {
  const double u = 1 - t;
  const double a = d[0] * u + d[1] * t, b = d[1] * u + d[2] * t, c = d[2] * u + d[3] * t;
  const double e = a * u + b * t, f = b * u + c * t;
  return e * u + f * t;
}

// The roots in [0, 1] of the cubic with Bernstein coefficients d, ascending. The closed-form cubic
// divides by the t^3 term, which for a quadratic raised to a cubic (every TrueType curve) is a
// rounding residue: instead the interval is cut where the derivative vanishes, and each
// monotone piece whose ends differ in sign gives its root by bisection, exact to the last bits
// whatever the degree. A piece end where the cubic touches zero within tolerance (a tangent)
// is a root too.
std::vector<double> BernsteinRootsInUnitInterval(const double d[4], double tolerance) {
  std::vector<double> roots;
  // The derivative / 3 in power form: e2 t^2 + e1 t + e0, solved without cancellation; a tiny
  // e2 only sends one root far outside [0, 1].
  const double g0 = d[1] - d[0], g1 = d[2] - d[1], g2 = d[3] - d[2];
  const double e0 = g0, e1 = 2 * (g1 - g0), e2 = g2 - 2 * g1 + g0;
  double cuts[4] = {0, 0, 0, 0};
  int cutCount = 0;
  cuts[cutCount++] = 0;
  const double disc = e1 * e1 - 4 * e2 * e0;
  if (disc >= 0 && (e2 != 0 || e1 != 0)) {
    const double q = -0.5 * (e1 + std::copysign(std::sqrt(disc), e1));
    double found[2];
    int n = 0;
    if (e2 != 0) found[n++] = q / e2;
    if (q != 0) found[n++] = e0 / q;
    if (n == 2 && found[0] > found[1]) std::swap(found[0], found[1]);
    for (int i = 0; i < n; ++i)
      if (found[i] > 0 && found[i] < 1 && found[i] > cuts[cutCount - 1]) cuts[cutCount++] = found[i];
  }
  cuts[cutCount++] = 1;
  auto add = [&roots](double t) {
    if (roots.empty() || t - roots.back() > 1e-12) roots.push_back(t);
  };
  for (int i = 0; i + 1 < cutCount; ++i) {
    double a = cuts[i], b = cuts[i + 1];
    double fa = BernsteinAt(d, a), fb = BernsteinAt(d, b);
    if (std::fabs(fa) <= tolerance) {
      add(a);
      continue;
    }
    if (std::fabs(fb) <= tolerance) continue;  // the next piece (or the end) takes it
    if ((fa < 0) == (fb < 0)) continue;
    for (int step = 0; step < 200 && b - a > 0; ++step) {
      const double m = 0.5 * (a + b);
      if (m <= a || m >= b) break;
      const double fm = BernsteinAt(d, m);
      if (fm == 0) {
        a = b = m;
        break;
      }
      if ((fm < 0) == (fa < 0)) {
        a = m;
        fa = fm;
      } else {
        b = m;
      }
    }
    add(std::fabs(BernsteinAt(d, a)) <= std::fabs(BernsteinAt(d, b)) ? a : b);
  }
  if (std::fabs(BernsteinAt(d, 1.0)) <= tolerance) add(1.0);
  return roots;
}

// ---- nearest point (recursive root finding on the degree-5 Bezier form) ----

int CrossingCount(const CDW_PointD* w) {
  int count = 0;
  bool negative = w[0].y < 0;
  for (int i = 1; i <= kNearestDegree; ++i) {
    bool n = w[i].y < 0;
    if (n != negative) ++count;
    negative = n;
  }
  return count;
}

bool ControlPolygonFlatEnough(const CDW_PointD* w) {
  double a = w[0].y - w[kNearestDegree].y;
  double b = w[kNearestDegree].x - w[0].x;
  double c = w[0].x * w[kNearestDegree].y - w[kNearestDegree].x * w[0].y;
  double above = 0, below = 0;
  for (int i = 1; i < kNearestDegree; ++i) {
    double value = a * w[i].x + b * w[i].y + c;
    if (value > above) {
      above = value;
    } else if (value < below) {
      below = value;
    }
  }
  if (a == 0) return false;
  // The lines parallel to the chord through the farthest points cut y = 0 at these x.
  double i1 = (c - above) / -a;
  double i2 = (c - below) / -a;
  double error = std::fabs(i1 - i2);
  return error < std::ldexp(1.0, -65);
}

double ComputeXIntercept(const CDW_PointD* w) {
  double xnm = w[kNearestDegree].x - w[0].x;
  double ynm = w[kNearestDegree].y - w[0].y;
  if (ynm == 0) return (w[0].x + w[kNearestDegree].x) / 2;
  // Where the chord from the first to the last control point crosses y = 0.
  return w[0].x - w[0].y * xnm / ynm;
}

void SplitDegree5(const CDW_PointD* w, CDW_PointD* left, CDW_PointD* right) {
  CDW_PointD table[kNearestDegree + 1][kNearestDegree + 1];
  for (int j = 0; j <= kNearestDegree; ++j) table[0][j] = w[j];
  for (int i = 1; i <= kNearestDegree; ++i)
    for (int j = 0; j <= kNearestDegree - i; ++j)
      table[i][j] = Lerp(table[i - 1][j], table[i - 1][j + 1], 0.5);
  for (int j = 0; j <= kNearestDegree; ++j) {
    left[j] = table[j][0];
    right[j] = table[kNearestDegree - j][j];
  }
}

void FindRoots(const CDW_PointD* w, int depth, std::vector<double>& roots) {
  int crossings = CrossingCount(w);
  if (crossings == 0) return;
  if (crossings == 1) {
    if (depth >= kNearestMaxDepth) {
      roots.push_back((w[0].x + w[kNearestDegree].x) / 2);
      return;
    }
    if (ControlPolygonFlatEnough(w)) {
      roots.push_back(ComputeXIntercept(w));
      return;
    }
  }
  CDW_PointD left[kNearestDegree + 1], right[kNearestDegree + 1];
  SplitDegree5(w, left, right);
  FindRoots(left, depth + 1, roots);
  FindRoots(right, depth + 1, roots);
}

double DistanceSquared(const CDW_PointD& a, const CDW_PointD& b) {
  double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

void TDW_BezierSegment::Clear() { p0 = p1 = p2 = p3 = CDW_PointD(); }

void TDW_BezierSegment::Set(double x0, double y0, double x1, double y1, double x2, double y2,
                            double x3, double y3) {
  p0 = {x0, y0};
  p1 = {x1, y1};
  p2 = {x2, y2};
  p3 = {x3, y3};
}

void TDW_BezierSegment::CopyFrom(const TDW_BezierSegment& other) {
  p0 = other.p0;
  p1 = other.p1;
  p2 = other.p2;
  p3 = other.p3;
}

double TDW_BezierSegment::Length() {
  double sum = 0;
  double t = 0;
  CDW_PointD previous = p0;
  for (int i = 0; i < kChordCount; ++i) {
    t = std::min(1.0, t + kChordStep);
    CDW_PointD q = DeCasteljau(p0, p1, p2, p3, static_cast<float>(t));
    sum += ChordLength(previous, q);
    previous = q;
  }
  length = sum;
  return sum;
}

bool TDW_BezierSegment::ParameterAtLength(double distance, double& t, bool fromEnd) {
  const CDW_PointD& a = fromEnd ? p3 : p0;
  const CDW_PointD& b = fromEnd ? p2 : p1;
  const CDW_PointD& c = fromEnd ? p1 : p2;
  const CDW_PointD& d = fromEnd ? p0 : p3;
  double sum = 0;
  double u = 0;
  CDW_PointD previous = a;
  for (int i = 0; i < kChordCount; ++i) {
    double uPrev = u;
    u = std::min(1.0, u + kChordStep);
    CDW_PointD q = PowerForm(a, b, c, d, u);
    double chord = ChordLength(previous, q);
    sum += chord;
    if (sum > distance) {
      t = chord > 0 ? uPrev + (u - uPrev) * (chord - (sum - distance)) / chord : u;
      return true;
    }
    previous = q;
  }
  length = sum;
  return false;
}

void TDW_BezierSegment::PointAt(double t, CDW_PointD& point, bool fromEnd) const {
  double tf = static_cast<float>(t);
  point = fromEnd ? DeCasteljau(p3, p2, p1, p0, tf) : DeCasteljau(p0, p1, p2, p3, tf);
}

void TDW_BezierSegment::PointAndDerivativeAt(double t, CDW_PointD& point, CDW_PointD& derivative,
                                             bool fromEnd) const {
  const CDW_PointD& q0 = fromEnd ? p3 : p0;
  const CDW_PointD& q1 = fromEnd ? p2 : p1;
  const CDW_PointD& q2 = fromEnd ? p1 : p2;
  const CDW_PointD& q3 = fromEnd ? p0 : p3;
  CDW_PointD b = (q1 - q0) * 3.0;
  CDW_PointD c = (q2 - q1 * 2.0 + q0) * 3.0;
  CDW_PointD e = q3 - q2 * 3.0 + q1 * 3.0 - q0;
  point = q0 + b * t + c * (t * t) + e * (t * t * t);
  derivative = b + c * (2 * t) + e * (3 * t * t);
}

void TDW_BezierSegment::Split(double t, TDW_BezierSegment& left, TDW_BezierSegment& right) const {
  CDW_PointD a = Lerp(p0, p1, t), b = Lerp(p1, p2, t), c = Lerp(p2, p3, t);
  CDW_PointD d = Lerp(a, b, t), e = Lerp(b, c, t);
  CDW_PointD m = Lerp(d, e, t);
  CDW_PointD start = p0, end = p3;
  left.p0 = start;
  left.p1 = a;
  left.p2 = d;
  left.p3 = m;
  right.p0 = m;
  right.p1 = e;
  right.p2 = c;
  right.p3 = end;
}

void TDW_BezierSegment::SplitThree(TDW_BezierSegment& first, TDW_BezierSegment& middle,
                                   TDW_BezierSegment& last, double t1, double t2) const {
  TDW_BezierSegment head, unused;
  Split(t1, first, unused);
  Split(t2, head, last);
  TDW_BezierSegment headLeft;
  head.Split(t1 / t2, headLeft, middle);
}

void TDW_BezierSegment::GetBounds(double& left, double& top, double& right, double& bottom) const {
  // At most two roots per axis: a fixed array keeps this free of heap traffic (every glyph
  // outline computes it for each curve on every transform). Same roots as
  // SolveQuadraticInUnitInterval, in the same order.
  double roots[4];
  int count = 0;
  auto addRoots = [&roots, &count](double c0, double c1, double c2, double c3) {
    double a = 3 * c3 - 9 * c2 + 9 * c1 - 3 * c0;
    double b = 6 * c0 - 12 * c1 + 6 * c2;
    double c = 3 * c1 - 3 * c0;
    count += QuadraticRootsInUnitInterval(a, b, c, roots + count);
  };
  addRoots(p0.x, p1.x, p2.x, p3.x);
  addRoots(p0.y, p1.y, p2.y, p3.y);
  left = top = 9999999;
  right = bottom = -9999999;
  auto widen = [&](const CDW_PointD& q) {
    left = std::min(left, q.x);
    top = std::min(top, q.y);
    right = std::max(right, q.x);
    bottom = std::max(bottom, q.y);
  };
  widen(p0);
  widen(p3);
  for (int i = 0; i < count; ++i) {
    // A repeated root adds nothing to the box.
    if (i > 0 && roots[i] == roots[i - 1]) continue;
    widen(PowerForm(p0, p1, p2, p3, roots[i]));
  }
}

void TDW_BezierSegment::GetExtent(double box[4]) const { GetBounds(box[0], box[1], box[2], box[3]); }

bool TDW_BezierSegment::IsFlat(double tolerance) const {
  return DistancePointToSegment(p1, p0, p3, nullptr) <= tolerance && DistancePointToSegment(p2, p0, p3, nullptr) <= tolerance;
}

int TDW_BezierSegment::Intersect(const CDW_PointD& lineStart, const CDW_PointD& lineEnd,
                                 std::vector<CDW_PointD>& points,
                                 std::vector<double>& parameters) const {
  points.clear();
  parameters.clear();
  points.reserve(3);
  parameters.reserve(3);
  // Signed distances (times the line's length) of the control points from the line, taken
  // relative to a point on it so that no large position cancels.
  const double nx = lineStart.y - lineEnd.y, ny = lineEnd.x - lineStart.x;
  const CDW_PointD controls[4] = {p0, p1, p2, p3};
  double d[4];
  double extent = 0;
  for (int i = 0; i < 4; ++i) {
    const double dx = controls[i].x - lineStart.x, dy = controls[i].y - lineStart.y;
    d[i] = nx * dx + ny * dy;
    extent = std::max({extent, std::fabs(dx), std::fabs(dy)});
  }
  const double normal = std::hypot(nx, ny);
  if (normal == 0 || !std::isfinite(extent)) return 0;
  // What rounding leaves of a distance: a curve that touches the line within it meets it.
  const double tolerance = 1e-12 * normal * extent;
  // A curve lying along the line has no crossing with it.
  if (std::max({std::fabs(d[0]), std::fabs(d[1]), std::fabs(d[2]), std::fabs(d[3])}) <= tolerance) return 0;
  std::vector<double> roots = BernsteinRootsInUnitInterval(d, tolerance);
  bool horizontal = lineStart.y == lineEnd.y;
  bool vertical = lineStart.x == lineEnd.x;
  double minX = std::min(lineStart.x, lineEnd.x), maxX = std::max(lineStart.x, lineEnd.x);
  double minY = std::min(lineStart.y, lineEnd.y), maxY = std::max(lineStart.y, lineEnd.y);
  for (double t : roots) {
    if (t < 0 || t > 1) continue;
    CDW_PointD q = DeCasteljau(p0, p1, p2, p3, t);
    // A crossing lies on the line.
    if (std::fabs(nx * (q.x - lineStart.x) + ny * (q.y - lineStart.y)) > 1e-9 * normal * (1 + extent)) continue;
    bool inX = q.x >= minX && q.x <= maxX;
    bool inY = q.y >= minY && q.y <= maxY;
    bool keep = horizontal ? inX : (vertical ? inY : (inX && inY));
    if (horizontal && vertical) keep = inX && inY;
    if (!keep) continue;
    points.push_back(q);
    parameters.push_back(t);
  }
  return static_cast<int>(points.size());
}

void TDW_BezierSegment::NearestPoint(const CDW_PointD& point, CDW_PointD& nearest, double& t) const {
  static const double z[3][4] = {{1.0, 0.6, 0.3, 0.1}, {0.4, 0.6, 0.6, 0.4}, {0.1, 0.3, 0.6, 1.0}};
  const CDW_PointD pts[4] = {p0, p1, p2, p3};
  CDW_PointD c[4], d[3];
  for (int i = 0; i < 4; ++i) c[i] = pts[i] - point;
  for (int j = 0; j < 3; ++j) d[j] = (pts[j + 1] - pts[j]) * 3.0;
  CDW_PointD w[kNearestDegree + 1];
  for (int i = 0; i <= kNearestDegree; ++i) w[i] = {static_cast<double>(i) / kNearestDegree, 0.0};
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 4; ++k) w[j + k].y += (d[j].x * c[k].x + d[j].y * c[k].y) * z[j][k];
  std::vector<double> roots;
  FindRoots(w, 0, roots);
  t = 0;
  double best = DistanceSquared(point, p0);
  for (double r : roots) {
    double dist = DistanceSquared(point, DeCasteljau(p0, p1, p2, p3, r));
    if (dist < best) {
      best = dist;
      t = r;
    }
  }
  if (DistanceSquared(point, p3) < best) t = 1.0;
  nearest = DeCasteljau(p0, p1, p2, p3, t);
}

double TDW_BezierSegment::RefineNearestParameter(double x, double y, double t) const {
  CDW_PointD q = DeCasteljau(p0, p1, p2, p3, static_cast<float>(t));
  CDW_PointD d0 = (p1 - p0) * 3.0, d1 = (p2 - p1) * 3.0, d2 = (p3 - p2) * 3.0;
  CDW_PointD e0 = (d1 - d0) * 2.0, e1 = (d2 - d1) * 2.0;
  CDW_PointD q1 = Lerp(Lerp(d0, d1, t), Lerp(d1, d2, t), t);
  CDW_PointD q2 = Lerp(e0, e1, t);
  double px = q.x - x, py = q.y - y;
  double numerator = px * q1.x + py * q1.y;
  double denominator = q1.x * q1.x + q1.y * q1.y + px * q2.x + py * q2.y;
  return denominator != 0 ? t - numerator / denominator : t;
}

int SolveQuadraticInUnitInterval(double a, double b, double c, std::vector<double>& roots) {
  double found[2];
  const int added = QuadraticRootsInUnitInterval(a, b, c, found);
  roots.insert(roots.end(), found, found + added);
  return added;
}
