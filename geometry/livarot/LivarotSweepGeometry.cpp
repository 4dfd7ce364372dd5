// The geometric tests of the sweep: crossings of status neighbours and points on edges. All
// coordinates are snapped, so the products below stay exact in double precision.
#include <cmath>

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
  if (!FindCrossing(l, r, onlyAcross, x, y, tl, tr)) return;
  // A pair has at most one queued crossing.
  l->DropCrossing(queue_, 0);
  r->DropCrossing(queue_, 1);
  if (queue_.Add(l, r, x, y, tl, tr) < 0) storageFailed_ = true;
}

bool LivarotGraph::PointTouchesEdge(LivarotGraph& input, int32_t edge, double x, double y,
                                    int32_t resultPoint) {
  const LivarotEdgeSweepData& sd = input.EdgeSweep(edge);
  if (resultPoint == sd.startResultPoint || resultPoint == sd.endResultPoint) return false;
  const LivarotEdgeGeometry& geo = input.Geometry(edge);
  const LivarotPointSweepData& a = input.PointSweep(input.Edge(edge).start);
  const double hx = x - a.snappedX;
  const double hy = y - a.snappedY;
  const double dx = geo.dx;
  const double dy = geo.dy;
  const float across = static_cast<float>((hy * dx - dy * hx) * geo.inverseLength) * 32.0f;
  if (!(across > -3.0f && across < 3.0f)) return false;
  const double e = static_cast<double>(0.501f) / 32.0;
  auto c = [&](double ox, double oy) { return (hy + oy) * dx - (hx + ox) * dy; };
  if (!LivarotSweepOpposite(c(-e, -e), c(e, e)) && !LivarotSweepOpposite(c(e, -e), c(-e, e)))
    return false;
  const double along = hx * dx + hy * dy;
  return along > 0 && along < geo.squaredLength;
}
