// Joins of the offset outline at a vertex: bevel, miter clipped at a distance, rounded arcs, and
// the path through the vertex on the inner side of a corner.
#include <cmath>

#include "geometry/livarot/LivarotGraph.h"

namespace {

struct LivarotJoinFrame {
  double k, d;          // cross and dot product of p and q
  double mx, my;        // bisector
  double gamma, s;      // q . m and m x q
};

LivarotJoinFrame LivarotJoinMake(double px, double py, double qx, double qy) {
  LivarotJoinFrame f;
  f.k = px * qy - py * qx;
  f.d = px * qx + py * qy;
  f.mx = px + qx;
  f.my = py + qy;
  const double len2 = f.mx * f.mx + f.my * f.my;
  if (len2 > 0.0001) {
    const double len = std::sqrt(len2);
    f.mx /= len;
    f.my /= len;
  }
  f.gamma = qx * f.mx + qy * f.my;
  f.s = f.mx * qy - f.my * qx;
  return f;
}

// The outer side of a corner, built from A toward B; right-hand joins emit every edge backward.
// The offset of the incoming edge (A) lies on the -m side of the vertex, the outgoing one's (B)
// on the +m side, on both hands: the clip points and arc controls are placed by that, so the
// chain never folds over itself.
void LivarotJoinOuter(LivarotGraph& g, double w, int32_t kind, double vx, double vy, double nx,
                      double ny, const LivarotJoinFrame& f, double limit, int32_t a, int32_t b,
                      double ax, double ay, double bx, double by, bool backward) {
  auto edge = [&](int32_t from, int32_t to) {
    if (backward) g.AppendEdge(to, from);
    else g.AppendEdge(from, to);
  };
  auto arc = [&](int32_t from, int32_t to, double cx, double cy, double sx, double sy, double ex,
                 double ey) {
    if (backward) LivarotGraph::AppendQuadraticArc(g, to, from, cx, cy, ex, ey, sx, sy, 5, 8);
    else LivarotGraph::AppendQuadraticArc(g, from, to, cx, cy, sx, sy, ex, ey, 5, 8);
  };
  if (kind == LivarotGraph::kJoinMiter && f.gamma > 0) {
    const double dist = w / f.gamma;
    const double lim = std::fmax(limit, w * f.gamma);
    if (lim >= dist) {
      const int32_t mp = g.AppendPoint(vx + dist * nx, vy + dist * ny);
      edge(a, mp);
      edge(mp, b);
      return;
    }
    const double h = f.s != 0 ? std::fabs(f.gamma * (dist - lim) / f.s) : 0.0;
    const double cx = vx + lim * nx, cy = vy + lim * ny;
    const int32_t qa = g.AppendPoint(cx - h * f.mx, cy - h * f.my);
    const int32_t qb = g.AppendPoint(cx + h * f.mx, cy + h * f.my);
    edge(a, qa);
    edge(qa, qb);
    edge(qb, b);
    return;
  }
  if (kind == LivarotGraph::kJoinRound && f.gamma > 0) {
    if (f.d >= 0) {
      arc(a, b, vx + (w / f.gamma) * nx, vy + (w / f.gamma) * ny, ax, ay, bx, by);
      return;
    }
    const double mx = vx + w * nx, my = vy + w * ny;
    const int32_t mid = g.AppendPoint(mx, my);
    const double t = f.s != 0 ? std::fabs(w * (1 - f.gamma) / f.s) : 0.0;
    arc(a, mid, mx - t * f.mx, my - t * f.my, ax, ay, mx, my);
    arc(mid, b, mx + t * f.mx, my + t * f.my, mx, my, bx, by);
    return;
  }
  edge(a, b);
}

void LivarotJoinAppend(LivarotGraph& g, double w, int32_t kind, double vx, double vy, double px,
                       double py, double qx, double qy, double limit, int32_t& a, int32_t& b,
                       bool rightHand) {
  // Offset directions: L(v) = (-v.y, v.x) on the left, R(v) = (v.y, -v.x) on the right.
  const double sign = rightHand ? -1.0 : 1.0;
  const double opx = -py * sign, opy = px * sign;
  const double oqx = -qy * sign, oqy = qx * sign;
  const double ax = vx + w * opx, ay = vy + w * opy;
  const double bx = vx + w * oqx, by = vy + w * oqy;
  const LivarotJoinFrame f = LivarotJoinMake(px, py, qx, qy);
  if (std::fabs(f.k) < 0.0001) {
    a = g.AppendPoint(ax, ay);
    if (f.d > 0.9999) {
      b = a;
      return;
    }
    b = g.AppendPoint(vx - w * opx, vy - w * opy);
    if (rightHand) g.AppendEdge(b, a);
    else g.AppendEdge(a, b);
    return;
  }
  a = g.AppendPoint(ax, ay);
  b = g.AppendPoint(bx, by);
  const bool outer = rightHand ? f.k > 0 : f.k < 0;
  if (outer) {
    const double nx = -f.my * sign, ny = f.mx * sign;
    LivarotJoinOuter(g, w, kind, vx, vy, nx, ny, f, limit, a, b, ax, ay, bx, by, rightHand);
    return;
  }
  const int32_t v = g.AppendPoint(vx, vy);
  if (rightHand) {
    g.AppendEdge(b, v);
    g.AppendEdge(v, a);
  } else {
    g.AppendEdge(a, v);
    g.AppendEdge(v, b);
  }
}

}  // namespace

void LivarotGraph::AppendJoinLeft(LivarotGraph& graph, double width, int32_t joinKind, double vx,
                                  double vy, double px, double py, double qx, double qy,
                                  double miterLimit, int32_t& a, int32_t& b) {
  LivarotJoinAppend(graph, width, joinKind, vx, vy, px, py, qx, qy, miterLimit, a, b, false);
}

void LivarotGraph::AppendJoinRight(LivarotGraph& graph, double width, int32_t joinKind, double vx,
                                   double vy, double px, double py, double qx, double qy,
                                   double miterLimit, int32_t& a, int32_t& b) {
  LivarotJoinAppend(graph, width, joinKind, vx, vy, px, py, qx, qy, miterLimit, a, b, true);
}

void LivarotGraph::AppendQuadraticArc(LivarotGraph& graph, int32_t from, int32_t to, double cx,
                                      double cy, double sx, double sy, double ex, double ey,
                                      double tolerance, int32_t depth) {
  while (depth > 0 &&
         std::fabs((sx - cx) * (ey - cy) - (sy - cy) * (ex - cx)) >= tolerance) {
    const double mx = (sx + 2 * cx + ex) / 4, my = (sy + 2 * cy + ey) / 4;
    const int32_t mid = graph.AppendPoint(mx, my);
    if (mid < 0) return;
    AppendQuadraticArc(graph, from, mid, (sx + cx) / 2, (sy + cy) / 2, sx, sy, mx, my, tolerance,
                       depth - 1);
    from = mid;
    cx = (cx + ex) / 2;
    cy = (cy + ey) / 2;
    sx = mx;
    sy = my;
    depth--;
  }
  graph.AppendEdge(from, to);
}
