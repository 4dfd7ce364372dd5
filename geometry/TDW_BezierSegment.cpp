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
    double sq = std::sqrt(d);
    double r1 = (sq - b) / (2 * a);
    if (inUnit(r1)) out[added++] = r1;
    if (d != 0) {
      double r2 = (-sq - b) / (2 * a);
      if (inUnit(r2)) out[added++] = r2;
    }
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


// Real roots of c3 t^3 + c2 t^2 + c1 t + c0, ascending; degenerate leading terms fall back to
// lower degrees.
std::vector<double> SolveCubic(double c3, double c2, double c1, double c0) {
  std::vector<double> roots;
  double scale = std::max({std::fabs(c3), std::fabs(c2), std::fabs(c1), std::fabs(c0)});
  if (scale == 0) return roots;
  if (std::fabs(c3) <= 1e-12 * scale) {
    if (std::fabs(c2) <= 1e-12 * scale) {
      if (c1 != 0) roots.push_back(-c0 / c1);
      return roots;
    }
    double d = c1 * c1 - 4 * c2 * c0;
    if (d < 0) return roots;
    double sq = std::sqrt(d);
    roots.push_back((-c1 - sq) / (2 * c2));
    if (d > 0) roots.push_back((-c1 + sq) / (2 * c2));
    std::sort(roots.begin(), roots.end());
    return roots;
  }
  double a = c2 / c3, b = c1 / c3, c = c0 / c3;
  double q = (a * a - 3 * b) / 9;
  double r = (2 * a * a * a - 9 * a * b + 27 * c) / 54;
  double q3 = q * q * q;
  if (r * r < q3) {
    double theta = std::acos(std::clamp(r / std::sqrt(q3), -1.0, 1.0));
    double m = -2 * std::sqrt(q);
    roots = {m * std::cos(theta / 3) - a / 3, m * std::cos((theta + 2 * M_PI) / 3) - a / 3,
             m * std::cos((theta - 2 * M_PI) / 3) - a / 3};
  } else {
    double big = -std::copysign(std::cbrt(std::fabs(r) + std::sqrt(r * r - q3)), r);
    double small = big != 0 ? q / big : 0;
    roots.push_back(big + small - a / 3);
    if (big == small && big != 0) roots.push_back(-0.5 * (big + small) - a / 3);
  }
  // Polish each root with Newton steps on the original polynomial.
  for (double& t : roots) {
    for (int i = 0; i < 3; ++i) {
      double f = ((c3 * t + c2) * t + c1) * t + c0;
      double df = (3 * c3 * t + 2 * c2) * t + c1;
      if (df == 0) break;
      t -= f / df;
    }
  }
  std::sort(roots.begin(), roots.end());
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
  CDW_PointD a3 = p3 - p2 * 3.0 + p1 * 3.0 - p0;
  CDW_PointD a2 = p0 * 3.0 - p1 * 6.0 + p2 * 3.0;
  CDW_PointD a1 = (p1 - p0) * 3.0;
  const CDW_PointD& a0 = p0;
  double nx = lineStart.y - lineEnd.y, ny = lineEnd.x - lineStart.x;
  double k = lineStart.x * lineEnd.y - lineEnd.x * lineStart.y;
  auto dot = [nx, ny](const CDW_PointD& v) { return nx * v.x + ny * v.y; };
  std::vector<double> roots = SolveCubic(dot(a3), dot(a2), dot(a1), dot(a0) + k);
  bool horizontal = lineStart.y == lineEnd.y;
  bool vertical = lineStart.x == lineEnd.x;
  double minX = std::min(lineStart.x, lineEnd.x), maxX = std::max(lineStart.x, lineEnd.x);
  double minY = std::min(lineStart.y, lineEnd.y), maxY = std::max(lineStart.y, lineEnd.y);
  for (double t : roots) {
    if (t < 0 || t > 1) continue;
    CDW_PointD q = DeCasteljau(p0, p1, p2, p3, t);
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
