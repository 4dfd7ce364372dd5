// Offset outline of a clean graph, and its contours written back into a path.
#include <algorithm>
#include <cmath>

#include "geometry/livarot/LivarotGraph.h"
#include "geometry/livarot/LivarotPath.h"

// Builds the outline that lies a given distance beside a clean graph, and writes a graph's
// contours out as path commands. Offset goes over the source edges twice: the first pass puts a
// join at each edge's start point and notes the resulting points in the source's sweep data, the
// second links the two points noted for each edge. A distance of 0 goes to CopyRecords instead.
// ToPath stands apart: it walks a balanced graph from edge to edge and emits moves, lines and
// closes.
int32_t LivarotGraph::Offset(LivarotGraph& source, double distance, int32_t joinKind,
                             double miterLimit) {
  if (&source == this) return kBadInput;
  Clear(0);
  UseEdgeSources(false);
  if (!std::isfinite(distance) || std::isnan(miterLimit)) return kBadCoordinates;
  if (distance == 0) return CopyRecords(source) ? kOk : kStorageFailed;
  if (source.pointCount_ < 2 || source.edgeCount_ < 2 || !source.IsClean()) return kBadInput;
  if (!source.CoordinatesUsable() || std::fabs(distance) > kMaxCoordinate)
    return kBadCoordinates;
  if (joinKind < kJoinBevel || joinKind > kJoinMiter) joinKind = kJoinBevel;
  source.OrderEdgesAroundPoints();
  if (!source.UseEdgeSweepData(true)) return kStorageFailed;
  bool failed = false;
  for (int32_t i = 0; i < source.edgeCount_ && !failed; ++i) {
    const int32_t s = source.edges_[i].start;
    const LivarotGraphEdge& ei = source.edges_[i];
    int32_t e;
    // The links around a point do not close into a ring, so past the last edge the search wraps to
    // the first. The neighbour counts as the edge arriving at s: its end gets point a, while the
    // start of edge i gets b.
    if (distance > 0) {
      e = ei.start == s ? ei.nextAtStart : ei.nextAtEnd;
      if (e < 0) e = source.points_[s].firstEdge;
    } else {
      e = ei.start == s ? ei.prevAtStart : ei.prevAtEnd;
      if (e < 0) e = source.points_[s].lastEdge;
    }
    auto unit = [](double& x, double& y) {
      const double l2 = x * x + y * y;
      // Vectors no longer than 0.01 stay as they are, which avoids dividing by a length near zero:
      // (3, 4) becomes (0.6, 0.8), but (0.005, 0) is unchanged.
      if (l2 > 0.0001) {
        const double l = std::sqrt(l2);
        x /= l;
        y /= l;
      }
    };
    double px = source.edges_[e].dx, py = source.edges_[e].dy;
    double qx = ei.dx, qy = ei.dy;
    unit(px, py);
    unit(qx, qy);
    int32_t a = -1, b = -1;
    const double vx = source.points_[s].x, vy = source.points_[s].y;
    if (distance > 0)
      AppendJoinLeft(*this, distance, joinKind, vx, vy, px, py, qx, qy, miterLimit, a, b);
    else
      AppendJoinRight(*this, -distance, joinKind, vx, vy, px, py, qx, qy, miterLimit, a, b);
    failed = a < 0 || b < 0;
    source.edgeSweep_[e].endResultPoint = a;
    source.edgeSweep_[i].startResultPoint = b;
  }
  // Only join edges exist at this moment. They must be turned before the next loop, whose edges
  // already run the way of their source edges.
  if (!failed && distance < 0) {
    for (int32_t e = 0; e < edgeCount_; ++e) ReverseEdge(e);
  }
  for (int32_t i = 0; i < source.edgeCount_ && !failed; ++i) {
    const int32_t from = source.edgeSweep_[i].startResultPoint;
    const int32_t to = source.edgeSweep_[i].endResultPoint;
    if (from >= 0 && to >= 0 && from != to && AppendEdge(from, to) < 0) failed = true;
  }
  source.UseEdgeSweepData(false);
  if (failed) {
    Clear(0);
    return kStorageFailed;
  }
  return kOk;
}

bool LivarotGraph::CopyRecords(const LivarotGraph& source) {
  // One capacity serves both arrays, so the larger count decides: 3 points and 4 edges ask for
  // room for 4.
  if (!Clear(std::max(source.pointCount_, source.edgeCount_))) {
    Clear(0);
    return false;
  }
  std::copy_n(source.points_.begin(), source.pointCount_, points_.begin());
  std::copy_n(source.edges_.begin(), source.edgeCount_, edges_.begin());
  pointCount_ = source.pointCount_;
  edgeCount_ = source.edgeCount_;
  clean_ = source.clean_;
  SetFlag(kFlagStaleOrder, true);
  return true;
}

void LivarotGraph::ToPath(LivarotPath& path) {
  if (pointCount_ < 2 || edgeCount_ < 2 || !IsBalanced(true)) return;
  path.ClearCommands();
  path.SetWeighted(false);
  if (!UseEdgeWindings(true)) return;
  OrderEdgesAroundPoints();
  for (int32_t e = 0; e < edgeCount_; ++e) {
    windings_[e].visited = 0;
    windings_[e].previous = -1;
  }
  auto after = [this](int32_t e, int32_t c) {
    const LivarotGraphEdge& r = edges_[e];
    const int32_t next = r.start == c ? r.nextAtStart : r.nextAtEnd;
    return next >= 0 ? next : points_[c].firstEdge;
  };
  for (int32_t i = 0; i < pointCount_; ++i) {
    const int32_t fe = points_[i].firstEdge;
    // In a balanced graph one walk takes all edges of a connected part, so the first edge at a
    // point tells whether its part is done.
    if (fe < 0 || windings_[fe].visited) continue;
    int32_t a = fe;
    while (a >= 0 && edges_[a].start != i) a = edges_[a].start == i ? edges_[a].nextAtStart
                                                                      : edges_[a].nextAtEnd;
    if (a < 0) continue;
    // The walk starts at the far end of a, and the close draws a itself: for 0-1-2 with a from 0
    // to 1 the path is move to 1, line to 2, line to 0, close.
    path.AppendMove(points_[edges_[a].end].x, points_[edges_[a].end].y);
    windings_[a].visited = 1;
    windings_[a].previous = -1;
    int32_t cur = a;
    bool movePending = false;
    for (;;) {
      const int32_t c = edges_[cur].end;
      int32_t d = after(cur, c);
      while (d != cur && (windings_[d].visited || edges_[d].start != c)) d = after(d, c);
      if (d != cur) {
        if (movePending) {
          path.AppendMove(points_[c].x, points_[c].y);
          movePending = false;
        }
        windings_[d].visited = 1;
        windings_[d].previous = cur;
        path.AppendLine(points_[edges_[d].end].x, points_[edges_[d].end].y);
        cur = d;
        continue;
      }
      if (!movePending) path.AppendClose();
      movePending = true;
      cur = windings_[cur].previous;
      if (cur < 0) break;
    }
  }
  UseEdgeWindings(false);
}
