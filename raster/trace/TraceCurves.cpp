/*
 * Turns the pixel outlines of a traced bitmap into closed curves. For each path, prefix sums and
 * straight-run limits feed a search for the polygon with the fewest edges; its vertices then shift
 * by up to half a pixel, corners are told from curves, and neighbouring curves may be merged.
 * These steps hand their results on through one TDW_TracePathData and must run in that order.
 * ProcessTracePaths fits a finished list, while TraceBitmapPaths lets helper threads fit paths
 * from a locked queue as the outline search is still adding to it.
 */
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "raster/trace/TDW_TraceParams.h"
#include "raster/trace/TraceOutline.h"
#include "raster/trace/TraceParallel.h"

namespace {

using CurvePt = TDW_TraceDPoint;
using CurveSums = std::array<double, 5>;

// Wraps an index into 0 .. n - 1 for negative values too, where % alone would stay negative:
// CurveMod(-1, 5) is 4. n must be positive.
int CurveMod(int a, int n) { return a >= n ? a % n : a >= 0 ? a : n - 1 - (-1 - a) % n; }
// Rounds towards minus infinity, for a positive n: -7 over 2 gives -4, not -3.
int CurveFloorDiv(int a, int n) { return a >= 0 ? a / n : -1 - (-1 - a) / n; }
int CurveSign(long v) { return (v > 0) - (v < 0); }
double CurveSignD(double v) { return (v > 0) - (v < 0); }
// True when b lies in the ring's half-open range from a up to, not including, c. The range may
// pass the seam: (8, 1, 3) is true. With a equal to c it is empty.
bool CurveCyclic(int a, int b, int c) { return a <= c ? (a <= b && b < c) : (a <= b || b < c); }
long CurveXprod(TDW_TracePoint a, TDW_TracePoint b) {
  return static_cast<long>(a.x) * b.y - static_cast<long>(a.y) * b.x;
}

// Twice the signed area of the triangle. Divided by the length of p0 p1 it is the signed distance
// of p2 from that line, which is how CurveTryJoin uses it.
double CurveDpara(CurvePt p0, CurvePt p1, CurvePt p2) {
  return (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
}
double CurveCprod(CurvePt p0, CurvePt p1, CurvePt p2, CurvePt p3) {
  return (p1.x - p0.x) * (p3.y - p2.y) - (p3.x - p2.x) * (p1.y - p0.y);
}
double CurveIprod(CurvePt p0, CurvePt p1, CurvePt p2) {
  return (p1.x - p0.x) * (p2.x - p0.x) + (p1.y - p0.y) * (p2.y - p0.y);
}
double CurveIprod1(CurvePt p0, CurvePt p1, CurvePt p2, CurvePt p3) {
  return (p1.x - p0.x) * (p3.x - p2.x) + (p1.y - p0.y) * (p3.y - p2.y);
}
double CurveDist(CurvePt p, CurvePt q) { return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y)); }
// l is not clamped, so values above 1 extend the line beyond b.
CurvePt CurveInterval(double l, CurvePt a, CurvePt b) { return {a.x + l * (b.x - a.x), a.y + l * (b.y - a.y)}; }
CurvePt CurveBezier(double t, CurvePt p0, CurvePt p1, CurvePt p2, CurvePt p3) {
  const double s = 1 - t;
  return {s * s * s * p0.x + 3 * (s * s * t) * p1.x + 3 * (t * t * s) * p2.x + t * t * t * p3.x,
          s * s * s * p0.y + 3 * (s * s * t) * p1.y + 3 * (t * t * s) * p2.y + t * t * t * p3.y};
}

// sums[i] covers the points before i, so any run i .. j costs one subtraction, sums[j + 1] -
// sums[i]. Coordinates are taken relative to the first point, which callers must add back. The
// path needs at least one point.
void CurveCalcSums(TDW_TracePathData& pd) {
  const int n = pd.n;
  pd.x0 = pd.pt[0].x;
  pd.y0 = pd.pt[0].y;
  pd.sums.assign(n + 1, CurveSums{0, 0, 0, 0, 0});
  for (int i = 0; i < n; ++i) {
    const double x = pd.pt[i].x - pd.x0, y = pd.pt[i].y - pd.y0;
    const CurveSums& s = pd.sums[i];
    pd.sums[i + 1] = {s[0] + x, s[1] + y, s[2] + x * x, s[3] + x * y, s[4] + y * y};
  }
}

// Finds for each point how far along the outline one straight line can still follow it. First each
// start gets its own limit in pivk, then the limits are tightened so that no run outlasts the one
// starting right after it.
void CurveCalcLon(TDW_TracePathData& pd) {
  const int n = pd.n;
  const std::vector<TDW_TracePoint>& pt = pd.pt;
  std::vector<int> pivk(n), nc(n);
  // The direction bit of the step from each point to its next corner: the walks below meet the
  // same steps again from every start point.
  std::vector<unsigned> ncDir(n);
  int k = 0;
  for (int i = n - 1; i >= 0; --i) {
    // Going backwards, k stays put while point i shares a row or column with it. Once both
    // coordinates differ, the straight run from i ends at i + 1. Starting with k = 0 lets the last
    // run close at the first point.
    if (pt[i].x != pt[k].x && pt[i].y != pt[k].y) k = i + 1;
    nc[i] = k;
  }
  for (int i = 0; i < n; ++i) {
    const TDW_TracePoint& to = pt[nc[i]];
    // The formula maps the four axis steps to bits 0 to 3: x - 1 gives 0, y - 1 gives 1, y + 1
    // gives 2 and x + 1 gives 3.
    ncDir[i] = 1u << ((3 + 3 * CurveSign(to.x - pt[i].x) + CurveSign(to.y - pt[i].y)) / 2);
  }
  pd.lon.assign(n, 0);
  for (int i = n - 1; i >= 0; --i) {
    // Only whether each of the four directions occurred matters, so a bit per direction will do.
    const int i1 = CurveMod(i + 1, n);
    unsigned seen = 1u << ((3 + 3 * (pt[i1].x - pt[i].x) + (pt[i1].y - pt[i].y)) / 2);
    const long px = pt[i].x, py = pt[i].y;
    // c0 and c1 bound the cone of directions that still pass near every corner met so far. As zero
    // vectors they give zero cross products, so at first nothing is rejected.
    long c0x = 0, c0y = 0, c1x = 0, c1y = 0;
    k = nc[i];
    int k1 = i;
    bool found = false;
    for (;;) {
      seen |= ncDir[k1];
      // A run that has stepped in all four directions cannot be straight, so the limit is the last
      // corner reached and the cone need not be consulted.
      if (seen == 15u) {
        pivk[i] = k1;
        found = true;
        break;
      }
      const long cx = pt[k].x - px, cy = pt[k].y - py;
      if (c0x * cy - c0y * cx < 0 || c1x * cy - c1y * cx > 0) break;
      // Points within one pixel of the start leave the cone as it is.
      if (cx > 1 || cx < -1 || cy > 1 || cy < -1) {
        // The constraints narrow to the corners of the pixel around cur; the choices are made
        // without branches, which the long walks along straight runs cannot predict.
        const long o0x = cx + (((cy > 0) | ((cy == 0) & (cx < 0))) ? 1 : -1);
        const long o0y = cy + (((cx < 0) | ((cx == 0) & (cy < 0))) ? 1 : -1);
        // The new bound replaces the old one only where it is at least as tight, so the cone never
        // widens.
        const bool take0 = c0x * o0y - c0y * o0x >= 0;
        c0x = take0 ? o0x : c0x;
        c0y = take0 ? o0y : c0y;
        const long o1x = cx + (((cy < 0) | ((cy == 0) & (cx < 0))) ? 1 : -1);
        const long o1y = cy + (((cx > 0) | ((cx == 0) & (cy < 0))) ? 1 : -1);
        const bool take1 = c1x * o1y - c1y * o1x <= 0;
        c1x = take1 ? o1x : c1x;
        c1y = take1 ? o1y : c1y;
      }
      k1 = k;
      k = nc[k1];
      // Goes on only while the start i still lies ahead, between k and k1 around the ring. Without
      // this a small closed outline would be walked again and again.
      if (!CurveCyclic(k, i, k1)) break;
    }
    if (found) continue;
    // Corner k1 still fitted and k did not, so the limit lies on the straight run between them. dk
    // is the unit step along that run.
    const TDW_TracePoint dk{CurveSign(pt[k].x - pt[k1].x), CurveSign(pt[k].y - pt[k1].y)};
    const TDW_TracePoint cur{pt[k1].x - pt[i].x, pt[k1].y - pt[i].y};
    const TDW_TracePoint c0{static_cast<int32_t>(c0x), static_cast<int32_t>(c0y)};
    const TDW_TracePoint c1{static_cast<int32_t>(c1x), static_cast<int32_t>(c1y)};
    const long a = CurveXprod(c0, cur), b = CurveXprod(c0, dk), c = CurveXprod(c1, cur), d = CurveXprod(c1, dk);
    long j = 10000000;
    // Finds the largest number of steps j that keeps c0 x (cur + j dk) at or above 0 and c1 x (cur
    // + j dk) at or below 0. With a = 7 and b = -2, j is 3: 7 - 6 is still positive, while a
    // fourth step gives -1.
    if (b < 0) j = CurveFloorDiv(static_cast<int>(a), static_cast<int>(-b));
    if (d > 0) j = std::min(j, static_cast<long>(CurveFloorDiv(static_cast<int>(-c), static_cast<int>(d))));
    pivk[i] = CurveMod(static_cast<int>(k1 + j), n);
  }
  int j = pivk[n - 1];
  pd.lon[n - 1] = j;
  for (int i = n - 2; i >= 0; --i) {
    // A limit is taken over only if it comes earlier than the one carried from the following
    // point.
    if (CurveCyclic(i + 1, pivk[i], j)) j = pivk[i];
    pd.lon[i] = j;
  }
  // The first pass never showed the last points the limits found near the start of the ring. This
  // one carries them back across the seam until a point is already as tight.
  for (int i = n - 1; CurveCyclic(CurveMod(i + 1, n), j, pd.lon[i]); --i) pd.lon[i] = j;
}

// Cost of replacing points i .. j by one edge: the edge's length times the root mean square
// distance of those points from it, obtained from the sums without visiting them. For (0,0),
// (1,0), (1,1) the terms a, b, c are 0.25, 0.083 and 0.25, and the result is sqrt(1/3), about
// 0.577.
double CurvePenalty(const TDW_TracePathData& pd, int i, int j) {
  const int n = pd.n;
  const std::vector<CurveSums>& s = pd.sums;
  bool wrap = false;
  // CurveBestPolygon passes j = n for the closing edge. It becomes point 0, and a whole lap of
  // sums is added back.
  if (j >= n) {
    j -= n;
    wrap = true;
  }
  double v[5];
  for (int q = 0; q < 5; ++q) v[q] = s[j + 1][q] - s[i][q] + (wrap ? s[n][q] : 0.0);
  const double k = j + 1 - i + (wrap ? n : 0);
  const double px = (pd.pt[i].x + pd.pt[j].x) / 2.0 - pd.pt[0].x;
  const double py = (pd.pt[i].y + pd.pt[j].y) / 2.0 - pd.pt[0].y;
  // (ex, ey) is the edge turned by a quarter, its unnormalised normal; that is where the length
  // factor comes from.
  const double ey = pd.pt[j].x - pd.pt[i].x;
  const double ex = -(pd.pt[j].y - pd.pt[i].y);
  const double a = (v[2] - 2 * v[0] * px) / k + px * px;
  const double b = (v[3] - v[0] * py - v[1] * px) / k + px * py;
  const double c = (v[4] - 2 * v[1] * py) / k + py * py;
  return std::sqrt(ex * ex * a + 2 * ex * ey * b + ey * ey * c);
}

// Picks the closed polygon through point 0 with the fewest edges, and among those the one with the
// least total penalty. Greedy walks from both ends bound where each vertex may lie, and dynamic
// programming then searches only within these bounds.
void CurveBestPolygon(TDW_TracePathData& pd) {
  const int n = pd.n;
  std::vector<double> pen(n + 1);
  std::vector<int> prev(n + 1), clip0(n), clip1(n + 1), seg0(n + 1), seg1(n + 1);
  for (int i = 0; i < n; ++i) {
    // clip0 is the farthest point an edge from i may reach. It is read from the point before i and
    // cut by one, so the run has a point to spare at both ends.
    int c = CurveMod(pd.lon[CurveMod(i - 1, n)] - 1, n);
    // An edge must advance by at least one point, or the walk below would never reach n.
    if (c == i) c = CurveMod(i + 1, n);
    // A limit past the seam becomes n, since the polygon has to close at the first point.
    clip0[i] = c < i ? n : c;
  }
  // Inverts clip0: clip1[j] is the earliest point whose edge can reach j. One forward sweep is
  // enough because later starts never have a smaller limit.
  int j = 1;
  for (int i = 0; i < n; ++i)
    while (j <= clip0[i]) clip1[j++] = i;
  int i = 0;
  // Taking the longest edge each time gives the least number of edges m, and seg0[j] is the
  // farthest point j edges can reach.
  for (j = 0; i < n; ++j) {
    seg0[j] = i;
    i = clip0[i];
  }
  seg0[j] = n;
  const int m = j;
  i = n;
  // The same walk backwards from n: seg1[j] is the earliest position of vertex j that still lets
  // the remaining edges finish.
  for (j = m; j > 0; --j) {
    seg1[j] = i;
    i = clip1[i];
  }
  seg1[0] = 0;
  pen[0] = 0;
  for (j = 1; j <= m; ++j) {
    // Because m is the least count, the ranges seg1[j] .. seg0[j] of different j do not overlap.
    // One pen and one prev entry per point is therefore enough.
    for (i = seg1[j]; i <= seg0[j]; ++i) {
      double best = -1;
      for (int k = seg0[j - 1]; k >= clip1[i]; --k) {
        const double thispen = CurvePenalty(pd, k, i) + pen[k];
        if (best < 0 || thispen < best) {
          prev[i] = k;
          best = thispen;
        }
      }
      pen[i] = best;
    }
  }
  pd.m = m;
  pd.po.assign(m, 0);
  // Follows the best predecessors back from n, so po comes out ascending and begins with point 0.
  for (i = n, j = m - 1; j >= 0; --j) {
    i = prev[i];
    pd.po[j] = i;
  }
}

using CurveQuad = std::array<std::array<double, 3>, 3>;

// Evaluates the form at (x, y, 1). For forms built by CurveAddLine this is the sum of the squared
// distances from w to the added lines.
double CurveQuadForm(const CurveQuad& q, CurvePt w) {
  const double v[3] = {w.x, w.y, 1};
  double sum = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) sum += v[i] * q[i][j] * v[j];
  return sum;
}

// Line through the boundary points i .. j (j may pass n): centre and unit direction.
void CurvePointSlope(const TDW_TracePathData& pd, int i, int j, CurvePt& ctr, CurvePt& dir) {
  const int n = pd.n;
  int r = 0;
  // r counts the whole laps between i and j. Each one adds the full sums and n points, so a run
  // crossing the seam is measured as one piece.
  while (j >= n) { j -= n; ++r; }
  while (i >= n) { i -= n; --r; }
  while (j < 0) { j += n; --r; }
  while (i < 0) { i += n; ++r; }
  const std::vector<CurveSums>& s = pd.sums;
  double v[5];
  for (int q = 0; q < 5; ++q) v[q] = s[j + 1][q] - s[i][q] + r * s[n][q];
  const double k = j + 1 - i + r * n;
  ctr = {v[0] / k, v[1] / k};
  double a = (v[2] - v[0] * v[0] / k) / k;
  const double b = (v[3] - v[0] * v[1] / k) / k;
  double c = (v[4] - v[1] * v[1] / k) / k;
  // lambda2 is the larger eigenvalue of the points' covariance matrix, and its eigenvector is the
  // direction of greatest spread.
  const double lambda2 = (a + c + std::sqrt((a - c) * (a - c) + 4 * b * b)) / 2;
  a -= lambda2;
  c -= lambda2;
  double l;
  dir = {0, 0};
  // After the subtraction both matrix rows are perpendicular to that direction. The longer one is
  // used, because the other may be nearly zero. If both vanish the points favour no direction and
  // dir stays (0, 0), which the caller tests.
  if (std::fabs(a) >= std::fabs(c)) {
    l = std::sqrt(a * a + b * b);
    if (l != 0) dir = {-b / l, a / l};
  } else {
    l = std::sqrt(c * c + b * b);
    if (l != 0) dir = {-c / l, b / l};
  }
}

// v holds the line v0 x + v1 y + v2 = 0. Dividing by d normalises it, so lines weigh the same
// whatever the scale of v. v0 and v1 must not both be zero.
void CurveAddLine(CurveQuad& q, const double v[3]) {
  const double d = v[0] * v[0] + v[1] * v[1];
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 3; ++k) q[l][k] += v[l] * v[k] / d;
}

// Moves each polygon vertex to where the lines fitted to its two edges nearly meet, but by no more
// than half a pixel in x and in y from its outline point.
void CurveAdjustVertices(TDW_TracePathData& pd) {
  const int m = pd.m, n = pd.n;
  const std::vector<int>& po = pd.po;
  std::vector<CurveQuad> forms(m);
  for (int i = 0; i < m; ++i) {
    int j = po[CurveMod(i + 1, m)];
    // Lifts the end index to at least the start: from 90 to 0 on a ring of 100 points gives 100,
    // which CurvePointSlope reads as one lap.
    j = CurveMod(j - po[i], n) + po[i];
    CurvePt ctr, dir;
    CurvePointSlope(pd, po[i], j, ctr, dir);
    forms[i] = {};
    const double d = dir.x * dir.x + dir.y * dir.y;
    if (d != 0) {
      const double v[3] = {dir.y, -dir.x, dir.x * ctr.y - dir.y * ctr.x};
      CurveAddLine(forms[i], v);
    }
  }
  pd.curve.Resize(m);
  for (int i = 0; i < m; ++i) {
    const CurvePt s{static_cast<double>(pd.pt[po[i]].x - pd.x0), static_cast<double>(pd.pt[po[i]].y - pd.y0)};
    // Edge j arrives at vertex i and edge i leaves it; the sum of their forms is smallest at the
    // best common point.
    const int j = CurveMod(i - 1, m);
    CurveQuad q;
    for (int l = 0; l < 3; ++l)
      for (int k = 0; k < 3; ++k) q[l][k] = forms[j][l][k] + forms[i][l][k];
    CurvePt w;
    for (;;) {
      // A zero determinant means the two lines are parallel or absent, with no single best point.
      // A line through s at right angles to them is then added and the solution retried. With no
      // lines at all this happens twice, and the result is s itself.
      const double det = q[0][0] * q[1][1] - q[0][1] * q[1][0];
      if (det != 0) {
        w = {(-q[0][2] * q[1][1] + q[1][2] * q[0][1]) / det, (q[0][2] * q[1][0] - q[1][2] * q[0][0]) / det};
        break;
      }
      double v[3];
      if (q[0][0] > q[1][1]) {
        v[0] = -q[0][1];
        v[1] = q[0][0];
      } else if (q[1][1] != 0) {
        v[0] = -q[1][1];
        v[1] = q[1][0];
      } else {
        v[0] = 1;
        v[1] = 0;
      }
      v[2] = -v[1] * s.y - v[0] * s.x;
      CurveAddLine(q, v);
    }
    if (std::fabs(w.x - s.x) <= 0.5 && std::fabs(w.y - s.y) <= 0.5) {
      pd.curve.vertex[i] = {w.x + pd.x0, w.y + pd.y0};
      continue;
    }
    // The form is convex, so when its minimum lies outside the square the best allowed point is on
    // the border. s is the starting candidate.
    double best = CurveQuadForm(q, s);
    CurvePt pick = s;
    if (q[0][0] != 0) {
      for (int z = 0; z < 2; ++z) {
        CurvePt c{0, s.y - 0.5 + z};
        // With y held on one horizontal side, this x makes the form smallest. It counts only if it
        // falls within the side.
        c.x = -(q[0][1] * c.y + q[0][2]) / q[0][0];
        const double cand = CurveQuadForm(q, c);
        if (std::fabs(c.x - s.x) <= 0.5 && cand < best) {
          best = cand;
          pick = c;
        }
      }
    }
    if (q[1][1] != 0) {
      for (int z = 0; z < 2; ++z) {
        CurvePt c{s.x - 0.5 + z, 0};
        c.y = -(q[1][0] * c.x + q[1][2]) / q[1][1];
        const double cand = CurveQuadForm(q, c);
        if (std::fabs(c.y - s.y) <= 0.5 && cand < best) {
          best = cand;
          pick = c;
        }
      }
    }
    // Corners cover the sides whose own minimum lies beyond their ends.
    for (int l = 0; l < 2; ++l)
      for (int k = 0; k < 2; ++k) {
        const CurvePt c{s.x - 0.5 + l, s.y - 0.5 + k};
        const double cand = CurveQuadForm(q, c);
        if (cand < best) {
          best = cand;
          pick = c;
        }
      }
    pd.curve.vertex[i] = {pick.x + pd.x0, pick.y + pd.y0};
  }
}

// Gives each vertex one segment running from the midpoint of its incoming edge to the midpoint of
// its outgoing edge, either a corner or a curve. Neighbouring segments share these midpoints, so
// the outline stays connected.
void CurveSmooth(TDW_TracePrivateCurve& curve, double alphaMax) {
  const int m = curve.n;
  for (int i = 0; i < m; ++i) {
    const int j = CurveMod(i + 1, m), k = CurveMod(i + 2, m);
    const CurvePt p4 = CurveInterval(0.5, curve.vertex[k], curve.vertex[j]);
    const double denom = std::fabs(curve.vertex[k].x - curve.vertex[i].x) + std::fabs(curve.vertex[k].y - curve.vertex[i].y);
    double alpha;
    if (denom != 0.0) {
      // dd grows with how far the vertex stands out from the chord between its neighbours. For
      // (0,0), (4,0), (4,4) it is 16 / 8 = 2, so alpha is 0.5 / 0.75 = 0.667, a curve at threshold
      // 1.0.
      const double dd = std::fabs(CurveDpara(curve.vertex[i], curve.vertex[j], curve.vertex[k])) / denom;
      alpha = (dd > 1 ? (1 - 1.0 / dd) : 0) / 0.75;
    } else {
      // The neighbours coincide, a full reversal. 4/3 is the limit alpha approaches for ever
      // sharper vertices.
      alpha = 4.0 / 3.0;
    }
    curve.alpha0[j] = alpha;
    // A value equal to the threshold is a corner, as in the published method (threshold 0 makes
    // every vertex a corner).
    if (alpha >= alphaMax) {
      curve.tag[j] = kTraceSegmentCorner;
      // A corner uses only c[1] and c[2]; c[0] is not written.
      curve.c[j][1] = curve.vertex[j];
      curve.c[j][2] = p4;
    } else {
      // The clamp shapes the control points only, and alpha0 keeps the measured value. For alpha
      // 0.667 the controls lie 0.833 of the way towards the vertex.
      alpha = std::clamp(alpha, 0.55, 1.0);
      curve.tag[j] = kTraceSegmentCurve;
      curve.c[j][0] = CurveInterval(0.5 + 0.5 * alpha, curve.vertex[i], curve.vertex[j]);
      curve.c[j][1] = CurveInterval(0.5 + 0.5 * alpha, curve.vertex[k], curve.vertex[j]);
      curve.c[j][2] = p4;
    }
    curve.alpha[j] = alpha;
    curve.beta[j] = 0.5;
  }
  curve.alphaCurve = 1;
}

// One candidate merge: its penalty, the two inner control points, and t and s, which locate the
// meeting point of the end tangents along p0 p1 and p3 p2. alpha tells how far the controls go
// towards that point.
struct CurveJoin {
  double pen = 0;
  CurvePt c[2];
  double t = 0, s = 0, alpha = 0;
};

// Finds the parameter at which the Bezier curve runs parallel to q0 q1, by setting the cross
// product of its derivative with that line to zero. It answers the first root within 0 .. 1, or
// -1, also when the quadratic term vanishes.
double CurveTangent(CurvePt p0, CurvePt p1, CurvePt p2, CurvePt p3, CurvePt q0, CurvePt q1) {
  const double a0 = CurveCprod(p0, p1, q0, q1), a1 = CurveCprod(p1, p2, q0, q1), a2 = CurveCprod(p2, p3, q0, q1);
  const double a = a0 - 2 * a1 + a2, b = -2 * a0 + 2 * a1, c = a0;
  const double disc = b * b - 4 * a * c;
  if (a == 0 || disc < 0) return -1.0;
  const double r = std::sqrt(disc);
  const double r1 = (-b + r) / (2 * a), r2 = (-b - r) / (2 * a);
  if (r1 >= 0 && r1 <= 1) return r1;
  if (r2 >= 0 && r2 <= 1) return r2;
  return -1.0;
}

// Tries to replace segments i+1 .. j by one curve; false when that is not allowed.
bool CurveTryJoin(const TDW_TracePrivateCurve& cv, int i, int j, CurveJoin& res, double tolerance,
                  const std::vector<int>& convc, const std::vector<double>& areac) {
  const int m = cv.n;
  // Equal ends would mean merging the whole outline into one segment.
  if (i == j) return false;
  const int i1 = CurveMod(i + 1, m);
  const int conv = convc[i1];
  if (conv == 0) return false;
  const double d = CurveDist(cv.vertex[i], cv.vertex[i1]);
  for (int k = i1; k != j; k = CurveMod(k + 1, m)) {
    const int k1 = CurveMod(k + 1, m), k2 = CurveMod(k + 2, m);
    // A merged curve cannot bend both ways, so every vertex must turn like the first. Corners and
    // straight vertices have convexity 0 and therefore end any merge.
    if (convc[k1] != conv) return false;
    if (CurveSignD(CurveCprod(cv.vertex[i], cv.vertex[i1], cv.vertex[k1], cv.vertex[k2])) != conv) return false;
    // The number is the cosine of 179 degrees. Together with the sign test above it keeps the
    // total turn below a half circle, so that the end tangents can meet.
    if (CurveIprod1(cv.vertex[i], cv.vertex[i1], cv.vertex[k1], cv.vertex[k2]) <
        d * CurveDist(cv.vertex[k1], cv.vertex[k2]) * -0.999847695156)
      return false;
  }
  const CurvePt p0 = cv.c[CurveMod(i, m)][2];
  const CurvePt p1 = cv.vertex[i1];
  const CurvePt p2 = cv.vertex[CurveMod(j, m)];
  const CurvePt p3 = cv.c[CurveMod(j, m)][2];
  // Area between the old segments and the chord from the end of i to the end of j, taken from the
  // running totals. When the span passes the seam, the total for the whole outline is added.
  double area = areac[j] - areac[i];
  area -= CurveDpara(cv.vertex[0], cv.c[i][2], cv.c[j][2]) / 2;
  if (i >= j) area += areac[m];
  const double a1 = CurveDpara(p0, p1, p2), a2 = CurveDpara(p0, p1, p3), a3 = CurveDpara(p0, p2, p3);
  const double a4 = a1 + a3 - a2;
  // The end tangents are parallel and have no meeting point.
  if (a2 == a1) return false;
  const double t = a3 / (a3 - a4), s = a2 / (a2 - a1);
  const double aa = a2 * t / 2.0;
  if (aa == 0.0) return false;
  const double r = area / aa;
  // Chooses alpha so that the new curve encloses the same area as the old ones: the share of the
  // tangent triangle is 0.3 alpha (4 - alpha). A share r of 0.9 gives 2 - sqrt(4 - 3) = 1.
  const double alpha = 2 - std::sqrt(4 - r / 0.3);
  res.c[0] = CurveInterval(t * alpha, p0, p1);
  res.c[1] = CurveInterval(s * alpha, p3, p2);
  res.alpha = alpha;
  res.t = t;
  res.s = s;
  const CurvePt q1 = res.c[0], q2 = res.c[1];
  res.pen = 0;
  // The candidate must stay tangent to the polygon edges it replaces...
  for (int k = CurveMod(i + 1, m); k != j; k = CurveMod(k + 1, m)) {
    const int k1 = CurveMod(k + 1, m);
    const double tt = CurveTangent(p0, q1, q2, p3, cv.vertex[k], cv.vertex[k1]);
    if (tt < -0.5) return false;
    const CurvePt pt = CurveBezier(tt, p0, q1, q2, p3);
    const double dd = CurveDist(cv.vertex[k], cv.vertex[k1]);
    if (dd == 0.0) return false;
    const double d1 = CurveDpara(cv.vertex[k], cv.vertex[k1], pt) / dd;
    if (std::fabs(d1) > tolerance) return false;
    // The point of tangency must lie alongside the edge, not beyond either end.
    if (CurveIprod(cv.vertex[k], cv.vertex[k1], pt) < 0 || CurveIprod(cv.vertex[k1], cv.vertex[k], pt) < 0) return false;
    res.pen += d1 * d1;
  }
  // ...and bulge towards each vertex about as far as the smoothed segments did.
  for (int k = i; k != j; k = CurveMod(k + 1, m)) {
    const int k1 = CurveMod(k + 1, m);
    const double tt = CurveTangent(p0, q1, q2, p3, cv.c[k][2], cv.c[k1][2]);
    if (tt < -0.5) return false;
    const CurvePt pt = CurveBezier(tt, p0, q1, q2, p3);
    const double dd = CurveDist(cv.c[k][2], cv.c[k1][2]);
    if (dd == 0.0) return false;
    double d1 = CurveDpara(cv.c[k][2], cv.c[k1][2], pt) / dd;
    double d2 = CurveDpara(cv.c[k][2], cv.c[k1][2], cv.vertex[k1]) / dd;
    // A curve made by CurveSmooth rises 0.75 alpha of the vertex's height above its chord, so d2
    // becomes the old bulge.
    d2 *= 0.75 * cv.alpha[k1];
    // Flips both distances for the other turning direction, so that the comparison below works for
    // either.
    if (d2 < 0) {
      d1 = -d1;
      d2 = -d2;
    }
    // Only falling short is limited and penalised; bulging further costs nothing here.
    if (d1 < d2 - tolerance) return false;
    if (d1 < d2) res.pen += (d1 - d2) * (d1 - d2);
  }
  return true;
}

// Merges runs of curves by dynamic programming over the segment ends: the fewest segments win, and
// the smaller penalty decides between equal counts. The end of segment 0 always stays a joint,
// since the search starts and finishes there.
void CurveOptimize(const TDW_TracePrivateCurve& cv, TDW_TracePrivateCurve& out, double tolerance) {
  const int m = cv.n;
  std::vector<int> pt(m + 1), len(m + 1), convc(m);
  std::vector<double> pen(m + 1), areac(m + 1), s(m + 1), t(m + 1);
  std::vector<CurveJoin> opt(m + 1);
  for (int i = 0; i < m; ++i)
    convc[i] = cv.tag[i] == kTraceSegmentCurve
                   ? static_cast<int>(CurveSignD(CurveDpara(cv.vertex[CurveMod(i - 1, m)], cv.vertex[i], cv.vertex[CurveMod(i + 1, m)])))
                   : 0;
  double area = 0.0;
  areac[0] = 0.0;
  const CurvePt p0 = cv.vertex[0];
  for (int i = 0; i < m; ++i) {
    const int i1 = CurveMod(i + 1, m);
    // Corner segments add no area, because CurveTryJoin refuses any span that contains one.
    if (cv.tag[i1] == kTraceSegmentCurve) {
      const double alpha = cv.alpha[i1];
      area += 0.3 * alpha * (4 - alpha) * CurveDpara(cv.c[i][2], cv.vertex[i1], cv.c[i1][2]) / 2;
      area += CurveDpara(p0, cv.c[i][2], cv.c[i1][2]) / 2;
    }
    areac[i + 1] = area;
  }
  pt[0] = -1;
  pen[0] = 0;
  len[0] = 0;
  CurveJoin o;
  for (int j = 1; j <= m; ++j) {
    // Keeping segment j as it is serves as the fallback, so a solution exists even if no merge is
    // allowed.
    pt[j] = j - 1;
    pen[j] = pen[j - 1];
    len[j] = len[j - 1] + 1;
    for (int i = j - 2; i >= 0; --i) {
      // Once a span is refused, longer ones ending at the same j are not tried.
      if (!CurveTryJoin(cv, i, CurveMod(j, m), o, tolerance, convc, areac)) break;
      if (len[j] > len[i] + 1 || (len[j] == len[i] + 1 && pen[j] > pen[i] + o.pen)) {
        pt[j] = i;
        pen[j] = pen[i] + o.pen;
        len[j] = len[i] + 1;
        opt[j] = o;
      }
    }
  }
  const int om = len[m];
  out.Resize(om);
  int j = m;
  // Rebuilds the outline from its end. pt[j] equal to j - 1 means an untouched segment, which is
  // copied; otherwise the stored merge ending at j is written.
  for (int i = om - 1; i >= 0; --i) {
    const int jm = CurveMod(j, m);
    if (pt[j] == j - 1) {
      out.tag[i] = cv.tag[jm];
      out.c[i] = cv.c[jm];
      out.vertex[i] = cv.vertex[jm];
      out.alpha[i] = cv.alpha[jm];
      out.alpha0[i] = cv.alpha0[jm];
      out.beta[i] = cv.beta[jm];
      s[i] = t[i] = 1.0;
    } else {
      out.tag[i] = kTraceSegmentCurve;
      out.c[i][0] = opt[j].c[0];
      out.c[i][1] = opt[j].c[1];
      out.c[i][2] = cv.c[jm][2];
      // For a merged segment the vertex is the meeting point of its end tangents.
      out.vertex[i] = CurveInterval(opt[j].s, cv.c[jm][2], cv.vertex[jm]);
      out.alpha[i] = opt[j].alpha;
      out.alpha0[i] = opt[j].alpha;
      s[i] = opt[j].s;
      t[i] = opt[j].t;
    }
    j = pt[j];
  }
  for (int i = 0; i < om; ++i) {
    const int i1 = CurveMod(i + 1, om);
    // Between two copied segments s and t are both 1, which gives 0.5, the value CurveSmooth sets.
    out.beta[i] = s[i] / (s[i] + t[i1]);
  }
  out.alphaCurve = 1;
}

}  // namespace

namespace {

void CurveProcessPath(TDW_TracePath& p, const TDW_TraceParams& settings) {
  TDW_TracePathData& pd = *p.data;
  CurveCalcSums(pd);
  CurveCalcLon(pd);
  CurveBestPolygon(pd);
  CurveAdjustVertices(pd);
  // The sums and the straight runs serve only the polygon: their room goes to the next path.
  std::vector<CurveSums>().swap(pd.sums);
  std::vector<int32_t>().swap(pd.lon);
  // The reversal must wait until here, as the earlier steps tie vertices to point indices, and
  // must precede smoothing, which stores each segment's end by direction.
  if (p.sign == '-' && pd.m > 1) std::reverse(pd.curve.vertex.begin(), pd.curve.vertex.end());
  CurveSmooth(pd.curve, settings.cornerThreshold);
  if (settings.optimizeCurves != 0) {
    CurveOptimize(pd.curve, pd.ocurve, settings.curveTolerance);
    pd.fcurve = &pd.ocurve;
  } else {
    pd.fcurve = &pd.curve;
  }
  p.curve.n = pd.fcurve->n;
  // p.curve borrows the arrays inside pd, so it holds only while fcurve's vectors are neither
  // resized nor destroyed.
  p.curve.tag = pd.fcurve->tag.data();
  p.curve.c = pd.fcurve->c.data();
}

}  // namespace

// Returns 0 when every path has been fitted and 1 when memory ran out, in which case some paths
// may have no curve.
int ProcessTracePaths(TDW_TracePathList& paths, const TDW_TraceParams& settings, int threads) {
  std::vector<TDW_TracePath*> all;
  for (TDW_TracePath* p = paths.first; p != nullptr; p = p->next) all.push_back(p);
  // Each path is fitted from its own outline alone, so the paths may go to different threads;
  // a few paths are fitted before threads would have started.
  if (threads == 0 && all.size() < 256) threads = 1;
  try {
    TraceParallelFor(all.size(), threads, 8, [&](std::size_t begin, std::size_t end) {
      for (std::size_t i = begin; i < end; ++i) CurveProcessPath(*all[i], settings);
    });
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return 0;
}

namespace {

// The paths found so far, handed out to the fitting threads in order as they come free.
class CurvePathFeed {
 public:
  // Paths come in runs: a lock and a wake-up for each of thousands would hold up the outline
  // search that finds them.
  void Add(std::vector<TDW_TracePath*>& run) {
    if (run.empty()) return;
    {
      // The lock covers only the insertion; waking the waiters afterwards spares them from running
      // straight into a held lock.
      const std::lock_guard<std::mutex> hold(lock_);
      paths_.insert(paths_.end(), run.begin(), run.end());
    }
    // Emptied so that the caller can go on filling the same vector.
    run.clear();
    ready_.notify_all();
  }
  void Finish() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      // Set under the lock, so that a waiter cannot check the condition, miss the change and then
      // sleep through the wake-up. Calling Finish again does no harm.
      finished_ = true;
    }
    ready_.notify_all();
  }
  // Up to count paths into batch; false once every path has been handed out and no more come.
  bool Take(std::vector<TDW_TracePath*>& batch, std::size_t count) {
    batch.clear();
    std::unique_lock<std::mutex> hold(lock_);
    ready_.wait(hold, [&] { return next_ < paths_.size() || finished_; });
    // The last batch may be short: with 10 paths, 8 handed out and a count of 8, it holds 2. An
    // empty batch arises only after Finish, with nothing left over.
    const std::size_t end = std::min(paths_.size(), next_ + count);
    batch.assign(paths_.begin() + static_cast<std::ptrdiff_t>(next_), paths_.begin() + static_cast<std::ptrdiff_t>(end));
    next_ = end;
    return !batch.empty();
  }

 private:
  std::mutex lock_;
  std::condition_variable ready_;
  std::vector<TDW_TracePath*> paths_;
  std::size_t next_ = 0;
  bool finished_ = false;
};

}  // namespace

// Returns 0 on success, -1 when the outline search fails and 1 when fitting fails.
int TraceBitmapPaths(const TDW_TraceBitmap& bitmap, const TDW_TraceParams& settings, int threads,
                     TDW_TracePathList& out) {
  // A small bitmap (a brush stroke) is traced before threads would have started.
  constexpr std::int64_t kSmallBitmap = 512 * 512;
  const bool small = static_cast<std::int64_t>(bitmap.width) * bitmap.height < kSmallBitmap;
  // The count includes the calling thread, so count - 1 helpers are started below.
  const int count = threads == 0 && small ? 1 : TraceThreadCount(threads);
  if (count <= 1) {
    if (!DecomposeTraceBitmap(bitmap, settings, out)) return -1;
    return ProcessTracePaths(out, settings, 1);
  }
  CurvePathFeed feed;
  std::atomic<bool> failed{false};
  const auto fit = [&] {
    std::vector<TDW_TracePath*> batch;
    try {
      while (feed.Take(batch, 8))
        for (TDW_TracePath* p : batch)
          if (!failed.load(std::memory_order_relaxed)) CurveProcessPath(*p, settings);
    } catch (...) {
      // Only allocations fail here; the rest of the feed is let go.
      failed = true;
      // Draining empties the feed for the other threads too, and lasts until Finish has been
      // called.
      while (feed.Take(batch, 1 << 20)) {
      }
    }
  };
  std::vector<std::thread> helpers;
  // The helpers are done with every path before the list or the feed go, however this ends.
  struct Join {
    CurvePathFeed& feed;
    std::vector<std::thread>& helpers;
    // Also runs when the outline search throws, since destroying a thread that is still joinable
    // would end the program. Being declared last, join is destroyed before helpers and feed.
    ~Join() {
      feed.Finish();
      for (std::thread& helper : helpers) helper.join();
    }
  } join{feed, helpers};
  for (int i = 1; i < count; ++i) {
    try {
      helpers.emplace_back(fit);
    } catch (const std::system_error&) {
      // If the system refuses another thread, the work goes on with those already started.
      break;
    }
  }
  if (helpers.empty()) {
    if (!DecomposeTraceBitmap(bitmap, settings, out)) return -1;
    return ProcessTracePaths(out, settings, 1);
  }
  constexpr std::size_t kFeedRun = 64;
  std::vector<TDW_TracePath*> run;
  run.reserve(kFeedRun);
  // Fitting may begin while later outlines are still being searched, so a path handed over here
  // must keep its address.
  const bool decomposed = DecomposeTraceBitmap(bitmap, settings, out, [&](TDW_TracePath& p) {
    run.push_back(&p);
    if (run.size() == kFeedRun) feed.Add(run);
  });
  // Hands over the last run, which may hold fewer than 64 paths.
  feed.Add(run);
  // Must come before fit(), which would otherwise wait forever on the emptied feed.
  feed.Finish();
  fit();  // this thread helps with what is left
  for (std::thread& helper : helpers) helper.join();
  helpers.clear();
  // Checked only after joining, because helpers may still be writing to paths in out even when the
  // search has failed.
  if (!decomposed) return -1;
  return failed ? 1 : 0;
}
