// The geometric tests of the sweep: crossings of status neighbours and points on edges. The
// sweep's coordinates are snapped, so its products stay exact in double precision; the near
// misses of a rebuild compare them with the edges as given.
#include <cmath>
#include <vector>

#include "geometry/livarot/LivarotGraph.h"

namespace {

struct LivarotSweepEdgeView {
  int32_t st, en;        // stored start and end
  double stx, sty, enx, eny;
  double vx, vy;         // upper to lower
};

LivarotSweepEdgeView LivarotSweepView(const LivarotSweepNode* n) {
  LivarotGraph* g = n->graph;
  const LivarotGraphEdge& e = g->Edge(n->edge);
  const LivarotEdgeGeometry& geo = g->Geometry(n->edge);
  LivarotSweepEdgeView v;
  v.st = e.start;
  v.en = e.end;
  v.stx = g->PointSweep(e.start).snappedX;
  v.sty = g->PointSweep(e.start).snappedY;
  v.enx = g->PointSweep(e.end).snappedX;
  v.eny = g->PointSweep(e.end).snappedY;
  v.vx = e.end < e.start ? -geo.dx : geo.dx;
  v.vy = e.end < e.start ? -geo.dy : geo.dy;
  return v;
}

inline bool LivarotSweepOpposite(double a, double b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

inline double LivarotSweepRatio(double a, double b) { return a == b ? 0.0 : a / (a - b); }

// The point h (from the edge's start) lies within half a grid step of the edge (dx, dy): the
// edge's line passes through the point's grid square and the point projects inside the edge.
bool LivarotSweepTouches(double hx, double hy, double dx, double dy, double inverseLength,
                         double squaredLength) {
  const float across = static_cast<float>((hy * dx - dy * hx) * inverseLength) * 32.0f;
  if (!(across > -3.0f && across < 3.0f)) return false;
  const double e = static_cast<double>(0.501f) / 32.0;
  auto c = [&](double ox, double oy) { return (hy + oy) * dx - (hx + ox) * dy; };
  if (!LivarotSweepOpposite(c(-e, -e), c(e, e)) && !LivarotSweepOpposite(c(e, -e), c(-e, e)))
    return false;
  const double along = hx * dx + hy * dy;
  return along > 0 && along < squaredLength;
}

}  // namespace

bool LivarotGraph::FindCrossing(LivarotSweepNode* left, LivarotSweepNode* right, bool onlyAcross,
                                double& x, double& y, double& tLeft, double& tRight) const {
  const LivarotSweepEdgeView l = LivarotSweepView(left);
  const LivarotSweepEdgeView r = LivarotSweepView(right);
  if (std::fmax(l.stx, l.enx) < std::fmin(r.stx, r.enx) ||
      std::fmax(r.stx, r.enx) < std::fmin(l.stx, l.enx))
    return false;
  if (!(l.vx * r.vy - l.vy * r.vx > 0)) return false;
  const bool sameGraph = left->graph == right->graph;
  const int32_t lu = std::min(l.st, l.en), lw = std::max(l.st, l.en);
  const int32_t ru = std::min(r.st, r.en), rw = std::max(r.st, r.en);
  if (sameGraph && lu == ru) {
    if (lw == rw) return false;
    x = lu == l.st ? l.stx : l.enx;
    y = lu == l.st ? l.sty : l.eny;
    tLeft = tRight = -1;
    return true;
  }
  if (sameGraph && (lw == rw || onlyAcross)) return false;

  const double u = r.vx * (l.sty - r.sty) - r.vy * (l.stx - r.stx);
  const double yv = r.vx * (l.eny - r.sty) - r.vy * (l.enx - r.stx);
  const double w = l.vy * (r.stx - l.stx) - l.vx * (r.sty - l.sty);
  const double xv = l.vy * (r.enx - l.stx) - l.vx * (r.eny - l.sty);

  auto atLeftStart = [&]() {
    if (!(l.st < l.en)) return false;
    x = l.stx;
    y = l.sty;
    tLeft = 0;
    tRight = LivarotSweepRatio(w, xv);
    return true;
  };
  auto atLeftEnd = [&]() {
    if (!(l.en < l.st)) return false;
    x = l.enx;
    y = l.eny;
    tLeft = 1;
    tRight = LivarotSweepRatio(w, xv);
    return true;
  };
  auto atRightStart = [&]() {
    if (!(r.st < r.en)) return false;
    x = r.stx;
    y = r.sty;
    tRight = 0;
    tLeft = LivarotSweepRatio(u, yv);
    return true;
  };
  auto atRightEnd = [&]() {
    if (!(r.en < r.st)) return false;
    x = r.enx;
    y = r.eny;
    tRight = 1;
    tLeft = LivarotSweepRatio(u, yv);
    return true;
  };

  if (!LivarotSweepOpposite(u, yv)) {
    if (u == 0) return atLeftStart();
    if (yv == 0) return atLeftEnd();
    if (u > 0 && yv > 0 && r.en < r.st) return u < yv ? atLeftStart() : atLeftEnd();
    if (u < 0 && yv < 0 && r.st < r.en) return u > yv ? atLeftStart() : atLeftEnd();
    return false;
  }
  if (!LivarotSweepOpposite(w, xv)) {
    if (w == 0) return atRightStart();
    if (xv == 0) return atRightEnd();
    if (w > 0 && xv > 0 && l.st < l.en) return w < xv ? atRightStart() : atRightEnd();
    if (w < 0 && xv < 0 && l.en < l.st) return w > xv ? atRightStart() : atRightEnd();
    return false;
  }
  tLeft = u / (u - yv);
  tRight = w / (w - xv);
  if (left->graph->Geometry(left->edge).sortedUnitY > right->graph->Geometry(right->edge).sortedUnitY) {
    x = (r.enx * w - r.stx * xv) / (w - xv);
    y = (r.eny * w - r.sty * xv) / (w - xv);
  } else {
    x = (l.enx * u - l.stx * yv) / (u - yv);
    y = (l.eny * u - l.sty * yv) / (u - yv);
  }
  return true;
}

void LivarotGraph::QueueCrossing(LivarotSweepNode* node, int32_t side, bool onlyAcross) {
  if (!node) return;
  LivarotSweepNode* l = side == 1 ? node->Left() : node;
  LivarotSweepNode* r = side == 1 ? node : node->Right();
  if (!l || !r) return;
  double x = 0, y = 0, tl = 0, tr = 0;
  const bool found = FindCrossing(l, r, onlyAcross, x, y, tl, tr);
  if (noteSplits_ && !(found && tl == -1)) NoteNearMisses(l, r, found, x, y);
  if (!found) return;
  // A pair has at most one queued crossing.
  l->DropCrossing(queue_, 0);
  r->DropCrossing(queue_, 1);
  if (queue_.Add(l, r, x, y, tl, tr) < 0) storageFailed_ = true;
}

bool LivarotGraph::ExactCrossing(const LivarotGraph& g, int32_t a, int32_t b, double& x,
                                 double& y, double& t, double& u) {
  const LivarotGraphEdge& ea = g.edges_[a];
  const LivarotGraphEdge& eb = g.edges_[b];
  const LivarotGraphPoint& p = g.points_[ea.start];
  const LivarotGraphPoint& q = g.points_[eb.start];
  const double ax = g.points_[ea.end].x - p.x, ay = g.points_[ea.end].y - p.y;
  const double bx = g.points_[eb.end].x - q.x, by = g.points_[eb.end].y - q.y;
  const double den = ax * by - ay * bx;
  // Lines closer to parallel than rounding can tell apart have no crossing worth keeping.
  if (!(std::fabs(den) > 1e-9 * std::hypot(ax, ay) * std::hypot(bx, by))) return false;
  t = ((q.x - p.x) * by - (q.y - p.y) * bx) / den;
  u = ((q.x - p.x) * ay - (q.y - p.y) * ax) / den;
  if (!(t > 0 && t < 1 && u > 0 && u < 1)) return false;
  x = p.x + t * ax;
  y = p.y + t * ay;
  return std::isfinite(x) && std::isfinite(y);
}

namespace {

// The sine of the angle below which two edges count as meeting at a small angle.
constexpr double kShallow = 0.5;

}  // namespace

void LivarotGraph::NoteNearMisses(const LivarotSweepNode* left, const LivarotSweepNode* right,
                                  bool found, double x, double y) {
  if (left->graph != right->graph) return;
  const LivarotGraph& g = *left->graph;
  // Edges whose boxes lie two grid steps apart neither cross nor touch.
  {
    const LivarotGraphEdge& l = g.edges_[left->edge];
    const LivarotGraphEdge& r = g.edges_[right->edge];
    const LivarotGraphPoint &la = g.points_[l.start], &lb = g.points_[l.end];
    const LivarotGraphPoint &ra = g.points_[r.start], &rb = g.points_[r.end];
    const double reach = 1.0 / 16.0;
    if (std::fmax(la.x, lb.x) + reach < std::fmin(ra.x, rb.x) ||
        std::fmax(ra.x, rb.x) + reach < std::fmin(la.x, lb.x) ||
        std::fmax(la.y, lb.y) + reach < std::fmin(ra.y, rb.y) ||
        std::fmax(ra.y, rb.y) + reach < std::fmin(la.y, lb.y))
      return;
  }
  // A result point this close to where the given edges cross is close enough: 1/16 less a
  // margin for the split point's own rounding.
  const double near = 0.05;
  auto note = [&](const ExactSplit& split) {
    try {
      splits_.push_back(split);
    } catch (...) {
      noteSplits_ = false;  // the rebuild keeps what it has
    }
  };
  auto onSnappedEdge = [&](int32_t v, int32_t e) {
    const LivarotPointSweepData& sv = g.pointSweep_[v];
    const LivarotPointSweepData& sa = g.pointSweep_[g.edges_[e].start];
    const LivarotEdgeGeometry& geo = g.geometry_[e];
    return LivarotSweepTouches(sv.snappedX - sa.snappedX, sv.snappedY - sa.snappedY, geo.dx,
                               geo.dy, geo.inverseLength, geo.squaredLength);
  };
  // Snapping the ends turns the lines of edges that meet at a small angle, which moves their
  // crossing along them, or makes them miss each other and meet at an end of one that lies on
  // the other.
  auto crossing = [&](int32_t a, int32_t b, const double* snapped) {
    double ex = 0, ey = 0, t = 0, u = 0;
    if (!ExactCrossing(g, a, b, ex, ey, t, u)) return;
    const double sx = SnapToGrid(ex), sy = SnapToGrid(ey);
    if (snapped && std::hypot(ex - SnapToGrid(snapped[0]), ey - SnapToGrid(snapped[1])) <= near)
      return;
    // Missed by the snapped edges only while still ahead of the sweep; behind it, the pair
    // crossed there already.
    if (!snapped && sy < levelY_) return;
    for (int k = 0; k < 2; ++k) {
      const int32_t e = k == 0 ? a : b;
      const int32_t other = k == 0 ? b : a;
      for (int32_t end : {g.edges_[e].start, g.edges_[e].end}) {
        const LivarotPointSweepData& s = g.pointSweep_[end];
        if (s.snappedX == sx && s.snappedY == sy) return;  // no edge without length
        // The snapped edges meet at an end that lies on the other edge near the crossing.
        if (!snapped && std::hypot(ex - s.snappedX, ey - s.snappedY) <= near &&
            onSnappedEdge(end, other))
          return;
      }
    }
    note({a, b, -1, ex, ey, t, u});
  };
  // An end of one edge on the other: the snapped edges meet at that end, while the given edges
  // that leave it may cross the other further on. An end that lies on the given edge but off
  // the snapped one is put into it, or the snapped edges could cross where the given do not.
  for (int k = 0; k < 2; ++k) {
    const int32_t e = k == 0 ? left->edge : right->edge;
    const int32_t other = k == 0 ? right->edge : left->edge;
    const LivarotGraphEdge& r = g.edges_[e];
    const LivarotGraphPoint& a = g.points_[r.start];
    const LivarotGraphPoint& b = g.points_[r.end];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double squaredLength = dx * dx + dy * dy;
    if (!(squaredLength > 0)) continue;
    for (int32_t v : {g.edges_[other].start, g.edges_[other].end}) {
      if (v == r.start || v == r.end) continue;
      const LivarotPointSweepData& sv = g.pointSweep_[v];
      const bool onGiven = LivarotSweepTouches(sv.snappedX - a.x, sv.snappedY - a.y, dx, dy,
                                               1 / std::sqrt(squaredLength), squaredLength);
      const bool onSnapped = onSnappedEdge(v, e);
      if (!onGiven && !onSnapped) continue;
      // Only an edge leaving the end at a small angle to this one can cross it far away, or
      // be crossed by its snapped copy where the given edges do not cross.
      bool shallow = false;
      for (int32_t f = g.points_[v].firstEdge; f >= 0;
           f = g.edges_[f].start == v ? g.edges_[f].nextAtStart : g.edges_[f].nextAtEnd) {
        if (f == e) continue;
        const LivarotGraphEdge& fr = g.edges_[f];
        const double fx = g.points_[fr.end].x - g.points_[fr.start].x;
        const double fy = g.points_[fr.end].y - g.points_[fr.start].y;
        if (std::fabs(dx * fy - dy * fx) < kShallow * std::sqrt(squaredLength) * std::hypot(fx, fy)) {
          shallow = true;
          crossing(e, f, nullptr);
        }
      }
      if (onSnapped || !shallow) continue;
      const double t = ((g.points_[v].x - a.x) * dx + (g.points_[v].y - a.y) * dy) / squaredLength;
      if (t > 0 && t < 1) note({e, -1, v, g.points_[v].x, g.points_[v].y, t, 0});
    }
  }
  const double at[2] = {x, y};
  crossing(left->edge, right->edge, found ? at : nullptr);
}

bool LivarotGraph::PointTouchesEdge(LivarotGraph& input, int32_t edge, double x, double y,
                                    int32_t resultPoint) {
  const LivarotEdgeSweepData& sd = input.EdgeSweep(edge);
  if (resultPoint == sd.startResultPoint || resultPoint == sd.endResultPoint) return false;
  const LivarotEdgeGeometry& geo = input.Geometry(edge);
  const LivarotPointSweepData& a = input.PointSweep(input.Edge(edge).start);
  return LivarotSweepTouches(x - a.snappedX, y - a.snappedY, geo.dx, geo.dy, geo.inverseLength,
                             geo.squaredLength);
}
