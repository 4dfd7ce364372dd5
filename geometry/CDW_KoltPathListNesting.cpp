// Marking inner contours (holes). A contour is inner when some other closed contour of the list
// contains it: the bounds pass and every point of its polyline lies inside the other's polygon.
// Each contour looks for one such container among the contours whose bounds nearly enclose its
// own (a 4-d tree over the bound corners) and stops at the first; the point tests go through a
// per-container index of edges by horizontal band, so nesting depth does not multiply the work.
// Most contours are answered from their nodes without being flattened: a line's flattened points
// are among its anchors, and a curve's lie in its control box; when every anchor is inside and no
// edge of the container comes near any curve's box, every flattened point is inside too. Each
// band keeps its widest stretch clear of edges with its answer, so a point there costs no edge
// tests: deep nesting then costs about what as many side-by-side contours cost.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/ContourContainment.h"
#include "geometry/ContourWalk.h"

namespace {

// The loose bounds test accepts a side that sticks out by less than slack + 1 (truncation).
constexpr double kCandidateMargin = kolt_geometry::kContainmentSlack + 1.0;
constexpr int kMaxGridSide = 1024;
// Wider than the slack test's reach, so rounding never hides a pair the bounds test accepts.
constexpr double kNestingEncloseMargin = kolt_geometry::kContainmentSlack + 12.0;
// Beyond this the spans of the bounds could overflow; such lists take the grid path.
constexpr double kNestingCoordinateLimit = 1e150;
constexpr int kNestingLeafSize = 8;
// Two bands per polygon point, at most this many, keep each band to a couple of edges.
constexpr size_t kNestingMaxBands = size_t{1} << 26;
// Relative distance a curve's box keeps from a container's edges: far above the rounding of the
// curve evaluation and of the crossing test, so every point of the box gets the same answer.
constexpr double kNestingBoxClearance = 1e-9;

// Buckets contour indices by the minimum corner of their curve bounds.
class CornerGrid {
 public:
  explicit CornerGrid(const std::vector<CDW_KoltPath*>& paths) {
    minX_ = minY_ = HUGE_VAL;
    double maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    std::vector<double> sizes;
    sizes.reserve(paths.size());
    for (const CDW_KoltPath* p : paths) {
      const double* b = p->curveBounds;
      minX_ = std::min(minX_, b[0]);
      minY_ = std::min(minY_, b[1]);
      maxX = std::max(maxX, b[0]);
      maxY = std::max(maxY, b[1]);
      sizes.push_back(std::max(b[2] - b[0], b[3] - b[1]));
    }
    // Cells about the size of a typical contour keep every query to a few cells.
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    double cell = std::max(sizes[sizes.size() / 2], 1.0);
    const double spanX = maxX - minX_, spanY = maxY - minY_;
    cell = std::max({cell, spanX / kMaxGridSide, spanY / kMaxGridSide});
    cell_ = std::isfinite(cell) ? cell : 1.0;
    columns_ = std::clamp(static_cast<int>(spanX / cell_) + 1, 1, kMaxGridSide + 1);
    rows_ = std::clamp(static_cast<int>(spanY / cell_) + 1, 1, kMaxGridSide + 1);
    start_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
    std::vector<int> cellOf(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      cellOf[i] = CellIndex(Column(paths[i]->curveBounds[0]), Row(paths[i]->curveBounds[1]));
      ++start_[cellOf[i] + 1];
    }
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    entries_.resize(paths.size());
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < paths.size(); ++i) entries_[fill[cellOf[i]]++] = static_cast<int>(i);
  }

  // Calls visit(index) for every contour whose minimum corner lies in the rectangle.
  template <typename Visit>
  void Query(double x0, double y0, double x1, double y1, Visit visit) const {
    const int c0 = Column(x0), c1 = Column(x1), r0 = Row(y0), r1 = Row(y1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        const int cell = CellIndex(c, r);
        for (int k = start_[cell]; k < start_[cell + 1]; ++k) visit(entries_[k]);
      }
  }

 private:
  int Column(double x) const { return Clamp((x - minX_) / cell_, columns_); }
  int Row(double y) const { return Clamp((y - minY_) / cell_, rows_); }
  static int Clamp(double v, int count) {
    if (!(v > 0)) return 0;
    return v >= count - 1 ? count - 1 : static_cast<int>(v);
  }
  int CellIndex(int column, int row) const { return row * columns_ + column; }

  double minX_ = 0, minY_ = 0, cell_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<int> start_;
  std::vector<int> entries_;
};

// Lists whose bounds are not finite and ordered are marked by the grid over minimum corners.
void MarkInnerPathsByGrid(std::vector<CDW_KoltPath*>& paths) {
  const size_t count = paths.size();
  std::vector<std::vector<CDW_PointD>> polylines(count);
  std::vector<uint8_t> flattened(count, 0);
  auto polyline = [&](size_t i) -> const std::vector<CDW_PointD>& {
    if (flattened[i] == 0) {
      paths[i]->FlattenToList(kolt_geometry::kContainmentTolerance, 1, false, polylines[i]);
      flattened[i] = 1;
    }
    return polylines[i];
  };
  CornerGrid grid(paths);
  for (size_t a = 0; a < count; ++a) {
    CDW_KoltPath* outer = paths[a];
    if (outer->closed == 0) continue;
    const double* b = outer->curveBounds;
    grid.Query(b[0] - kCandidateMargin, b[1] - kCandidateMargin, b[2] + kCandidateMargin,
               b[3] + kCandidateMargin, [&](int index) {
                 CDW_KoltPath* inner = paths[index];
                 if (static_cast<size_t>(index) == a || inner->role == CDW_KoltPath::kRoleInner) return;
                 if (!kolt_geometry::ContainmentBoundsPass(*outer, *inner, true)) return;
                 if (kolt_geometry::PolylineInsidePolyline(polyline(a), polyline(index)))
                   inner->role = CDW_KoltPath::kRoleInner;
               });
  }
}

bool NestingBoundsUsable(const CDW_KoltPath* p) {
  const double* b = p->curveBounds;
  for (int k = 0; k < 4; ++k)
    if (!(std::fabs(b[k]) <= kNestingCoordinateLimit)) return false;
  return b[0] <= b[2] && b[1] <= b[3];
}

// Key of a container candidate: {left, top, -right, -bottom}. A contour can only lie inside a
// candidate whose key is at most its query key in every coordinate.
using NestingKey = std::array<double, 4>;

// A static 4-d tree over the keys of the closed contours.
class NestingEncloserTree {
 public:
  NestingEncloserTree(std::vector<int> items, std::vector<NestingKey> keys)
      : items_(std::move(items)), keys_(std::move(keys)) {
    if (!items_.empty()) Build(0, static_cast<int>(items_.size()));
  }

  // Calls visit(index) for each candidate whose key is at most query until visit returns true.
  template <typename Visit>
  bool Find(const NestingKey& query, Visit visit) const {
    if (nodes_.empty() || !AtMost(nodes_[0].low, query)) return false;
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& node = nodes_[stack[--top]];
      if (node.left < 0) {
        for (int k = node.begin; k < node.end; ++k)
          if (AtMost(keys_[items_[k]], query) && visit(items_[k])) return true;
        continue;
      }
      // Lower keys first: larger candidates are likelier containers.
      if (AtMost(nodes_[node.right].low, query)) stack[top++] = node.right;
      if (AtMost(nodes_[node.left].low, query)) stack[top++] = node.left;
    }
    return false;
  }

 private:
  struct Node {
    NestingKey low;  // per-coordinate minimum over the subtree
    int begin = 0, end = 0;
    int left = -1, right = -1;
  };

  static bool AtMost(const NestingKey& a, const NestingKey& b) {
    return a[0] <= b[0] && a[1] <= b[1] && a[2] <= b[2] && a[3] <= b[3];
  }

  int Build(int begin, int end) {
    const int id = static_cast<int>(nodes_.size());
    nodes_.push_back(Node{});
    NestingKey low, high;
    low.fill(HUGE_VAL);
    high.fill(-HUGE_VAL);
    for (int k = begin; k < end; ++k)
      for (int d = 0; d < 4; ++d) {
        low[d] = std::min(low[d], keys_[items_[k]][d]);
        high[d] = std::max(high[d], keys_[items_[k]][d]);
      }
    nodes_[id].low = low;
    nodes_[id].begin = begin;
    nodes_[id].end = end;
    if (end - begin <= kNestingLeafSize) return id;
    int axis = 0;
    for (int d = 1; d < 4; ++d)
      if (high[d] - low[d] > high[axis] - low[axis]) axis = d;
    const int middle = begin + (end - begin) / 2;
    std::nth_element(items_.begin() + begin, items_.begin() + middle, items_.begin() + end,
                     [&](int a, int b) { return keys_[a][axis] < keys_[b][axis]; });
    const int left = Build(begin, middle);
    const int right = Build(middle, end);
    nodes_[id].left = left;
    nodes_[id].right = right;
    return id;
  }

  std::vector<int> items_;
  std::vector<NestingKey> keys_;
  std::vector<Node> nodes_;
};

// The even-odd crossing test of kolt_geometry::PolygonContainsPoint with the edges bucketed by
// horizontal band: only edges whose y range reaches the point's band can cross its ray, and each
// is tested with the same expression (or, clear of its x range, a comparison that gives the same
// answer), so the answer is the same. Horizontal edges never cross a ray but are kept: they tie
// the polygon together for the clear-stretch and box tests.
class NestingPolygonIndex {
 public:
  NestingPolygonIndex(const CDW_PointD* polygon, size_t count) {
    bool finite = true;
    minY_ = HUGE_VAL;
    maxY_ = -HUGE_VAL;
    for (size_t i = 0; i < count; ++i) {
      finite = finite && std::isfinite(polygon[i].x) && std::isfinite(polygon[i].y);
      minY_ = std::min(minY_, polygon[i].y);
      maxY_ = std::max(maxY_, polygon[i].y);
      magnitude_ = std::max({magnitude_, std::fabs(polygon[i].x), std::fabs(polygon[i].y)});
    }
    const double span = maxY_ - minY_;
    banded_ = finite && count > 0 && std::isfinite(span);
    bands_ = banded_ ? static_cast<int>(std::clamp<size_t>(2 * count, 1, kNestingMaxBands)) : 1;
    for (;;) {
      SetBandHeight(span);
      size_t total = 0;
      ForEachEdge(polygon, count, [&](int first, int last, size_t) { total += last - first + 1; });
      if (bands_ == 1 || total <= 8 * count + 16) break;
      bands_ /= 2;
    }
    start_.assign(bands_ + 1, 0);
    ForEachEdge(polygon, count, [&](int first, int last, size_t) {
      for (int b = first; b <= last; ++b) ++start_[b + 1];
    });
    for (int b = 0; b < bands_; ++b) start_[b + 1] += start_[b];
    edges_.resize(start_[bands_]);
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    ForEachEdge(polygon, count, [&](int first, int last, size_t i) {
      const CDW_PointD& current = polygon[i];
      const CDW_PointD& previous = polygon[i == 0 ? count - 1 : i - 1];
      const Edge edge = MakeEdge(current, previous);
      for (int b = first; b <= last; ++b) edges_[fill[b]++] = edge;
    });
    if (banded_) FindClearStretches();
  }

  bool Contains(double x, double y) const {
    if (!banded_) {
      bool inside = false;
      for (const Edge& e : edges_)
        if (((y >= e.cy && y < e.py) || (y < e.cy && y >= e.py)) && x < Crossing(e, y)) inside = !inside;
      return inside;
    }
    if (!(y >= minY_ && y < maxY_)) return false;
    const int band = Band(y);
    if (x > clearLow_[band] && x < clearHigh_[band]) return clearInside_[band] != 0;
    return CrossingParity(band, x, y);
  }

  // True when the box [x0, x1] x [y0, y1], widened by the clearance, meets no edge's range: then,
  // as in a clear stretch, one point of the box answers for all of it.
  bool BoxClear(double x0, double y0, double x1, double y1) const {
    if (!banded_) return false;
    const double m = 2 * kNestingBoxClearance *
                     (1 + std::max({magnitude_, std::fabs(x0), std::fabs(y0), std::fabs(x1), std::fabs(y1)}));
    x0 -= m;
    y0 -= m;
    x1 += m;
    y1 += m;
    const int last = Band(y1);
    for (int k = start_[Band(y0)]; k < start_[last + 1]; ++k) {
      const Edge& e = edges_[k];
      if (std::max(e.cy, e.py) < y0 || std::min(e.cy, e.py) > y1 || RangeHigh(e) < x0 || RangeLow(e) > x1)
        continue;
      return false;
    }
    return true;
  }

  bool Banded() const { return banded_; }

 private:
  struct Edge {
    double cx, cy, px, py;  // current point, previous point
    // The computed crossing lies in [low, high]: left of low it is always counted, from high on
    // never. Infinite where the rounding is not bounded (huge or nearly horizontal edges).
    double low, high;
  };

  // For each band the widest stretch of x between the edges' ranges. Inside it every edge of
  // the band lies wholly right (crossed when its y range holds y) or wholly left (never crossed);
  // at a vertex in the band both of its edges lie on the vertex's side, so the count changes by
  // an even number along y. One exact test per band then answers for the whole stretch.
  void FindClearStretches() {
    clearLow_.assign(bands_, HUGE_VAL);
    clearHigh_.assign(bands_, -HUGE_VAL);
    clearInside_.assign(bands_, 0);
    std::vector<std::pair<double, double>> ranges;
    for (int b = 0; b < bands_; ++b) {
      ranges.clear();
      for (int k = start_[b]; k < start_[b + 1]; ++k) ranges.emplace_back(RangeLow(edges_[k]), RangeHigh(edges_[k]));
      if (ranges.size() < 2) continue;
      std::sort(ranges.begin(), ranges.end());
      double reach = ranges.front().second, low = HUGE_VAL, high = -HUGE_VAL;
      for (const auto& [from, to] : ranges) {
        if (from > reach && from - reach > high - low) {
          low = reach;
          high = from;
        }
        reach = std::max(reach, to);
      }
      // A y of this band for the one exact test.
      const double y = minY_ + (b + 0.5) * height_;
      if (!(low < high) || Band(y) != b || !(y >= minY_ && y < maxY_)) continue;
      clearInside_[b] = CrossingParity(b, low + (high - low) / 2, y) ? 1 : 0;
      clearLow_[b] = low;
      clearHigh_[b] = high;
    }
  }

  // The crossing test over the edges of one band (finite polygon and y).
  bool CrossingParity(int band, double x, double y) const {
    bool inside = false;
    for (int k = start_[band]; k < start_[band + 1]; ++k) {
      const Edge& e = edges_[k];
      // The half-open test of PolygonContainsPoint, without branches on the common path.
      const bool spans = (y >= e.cy) != (y >= e.py);
      bool crosses = spans & (x < e.low);
      // Clear of the edge's x range the crossing's side is known without dividing.
      if (spans & !(x < e.low) & (x < e.high)) crosses = x < Crossing(e, y);
      inside ^= crosses;
    }
    return inside;
  }

  // The x range an edge can affect: where its crossing may fall; a horizontal edge is never
  // crossed but links its end points, so its own extent.
  static double RangeLow(const Edge& e) { return e.cy == e.py ? std::min(e.cx, e.px) : e.low; }
  static double RangeHigh(const Edge& e) { return e.cy == e.py ? std::max(e.cx, e.px) : e.high; }

  static double Crossing(const Edge& e, double y) { return (y - e.cy) * (e.px - e.cx) / (e.py - e.cy) + e.cx; }

  static Edge MakeEdge(const CDW_PointD& current, const CDW_PointD& previous) {
    Edge e{current.x, current.y, previous.x, previous.y, -HUGE_VAL, HUGE_VAL};
    const double largest = std::max({std::fabs(e.cx), std::fabs(e.px), std::fabs(e.cy), std::fabs(e.py)});
    // Below 1e150 the product cannot overflow, above 1e-250 of height the quotient keeps its
    // relative precision; the crossing then strays from the x range by far less than the slack.
    if (largest <= kNestingCoordinateLimit && std::fabs(e.py - e.cy) >= 1e-250) {
      const double slack = 1e-14 * (std::fabs(e.cx) + std::fabs(e.px)) + 1e-60;
      e.low = std::min(e.cx, e.px) - slack;
      e.high = std::max(e.cx, e.px) + slack;
    }
    return e;
  }

  void SetBandHeight(double span) {
    height_ = banded_ ? span / bands_ : 1.0;
    if (!(height_ > 0)) {
      bands_ = 1;
      height_ = 1.0;
    }
    inverseHeight_ = 1.0 / height_;
  }

  // Monotone in y, so an edge's bands cover every y its crossing condition accepts.
  int Band(double y) const {
    if (!banded_) return 0;
    const double v = (y - minY_) * inverseHeight_;
    if (!(v > 0)) return 0;
    return v >= bands_ - 1 ? bands_ - 1 : static_cast<int>(v);
  }

  // Calls visit(firstBand, lastBand, index) for each edge.
  template <typename Visit>
  void ForEachEdge(const CDW_PointD* polygon, size_t count, Visit visit) const {
    for (size_t i = 0; i < count; ++i) {
      const CDW_PointD& current = polygon[i];
      const CDW_PointD& previous = polygon[i == 0 ? count - 1 : i - 1];
      const int a = Band(current.y), b = Band(previous.y);
      visit(std::min(a, b), std::max(a, b), i);
    }
  }

  bool banded_ = false;
  int bands_ = 1;
  double minY_ = 0, maxY_ = 0, height_ = 1, inverseHeight_ = 1, magnitude_ = 0;
  std::vector<int> start_;
  std::vector<Edge> edges_;
  std::vector<double> clearLow_, clearHigh_;  // per band; empty stretch when low >= high
  std::vector<uint8_t> clearInside_;
};

enum class NestingAnswer { kInside, kOutside, kUnknown };

// Reused between contours: the control boxes of the curves of one contour.
struct NestingScratch {
  std::vector<std::array<double, 4>> boxes;  // min x, min y, max x, max y
};

// Answers from the nodes whether every flattened point of `inner` lies inside the indexed
// polygon; kUnknown sends the contour to the full test of its flattened points.
NestingAnswer NestingQuickAnswer(const NestingPolygonIndex& index, const CDW_KoltPath& inner,
                                 NestingScratch& scratch) {
  const int first = kolt_geometry::FirstAnchorIndex(inner.nodes);
  if (first < 0 || !index.Banded()) return NestingAnswer::kUnknown;
  // The first anchor is always a flattened point; later anchors may be dropped as too close.
  const CDW_KoltPathNode* start = inner.nodes[first];
  if (!index.Contains(start->x, start->y)) return NestingAnswer::kOutside;
  scratch.boxes.clear();
  bool inside = true;
  kolt_geometry::WalkSegments(inner.nodes, [&](const kolt_geometry::ContourSegment& s) {
    if (s.cubic) {
      const CDW_KoltPathNode* n[4] = {s.start, s.handle1, s.handle2, s.end};
      std::array<double, 4> box = {n[0]->x, n[0]->y, n[0]->x, n[0]->y};
      for (const CDW_KoltPathNode* q : n) {
        // Checked one by one: min and max pass a NaN over.
        if (!std::isfinite(q->x) || !std::isfinite(q->y)) {
          inside = false;
          return false;
        }
        box[0] = std::min(box[0], q->x);
        box[1] = std::min(box[1], q->y);
        box[2] = std::max(box[2], q->x);
        box[3] = std::max(box[3], q->y);
      }
      scratch.boxes.push_back(box);
    }
    inside = index.Contains(s.end->x, s.end->y);
    return inside;
  });
  if (!inside) return NestingAnswer::kUnknown;
  // Every curve starts at an anchor inside, so a box clear of the edges is inside as a whole.
  for (const std::array<double, 4>& box : scratch.boxes)
    if (!index.BoxClear(box[0], box[1], box[2], box[3])) return NestingAnswer::kUnknown;
  return NestingAnswer::kInside;
}

}  // namespace

void CDW_KoltPathList::MarkInnerPaths() {
  rolesStale = 0;
  for (CDW_KoltPath* p : paths) p->role = CDW_KoltPath::kRoleOrdinary;
  if (paths.empty()) return;
  if (paths.size() == 1) {
    paths.front()->role = CDW_KoltPath::kRoleOnly;
    return;
  }
  if (!std::all_of(paths.begin(), paths.end(), NestingBoundsUsable)) {
    MarkInnerPathsByGrid(paths);
    return;
  }
  // A contour is inner when any other contour contains it, so one container is enough and the
  // order of the tests does not change the result.
  const size_t count = paths.size();
  const double m = kNestingEncloseMargin;
  std::vector<NestingKey> keys(count);
  std::vector<int> closedPaths;
  for (size_t i = 0; i < count; ++i) {
    const double* b = paths[i]->curveBounds;
    keys[i] = {b[0], b[1], -b[2], -b[3]};
    if (paths[i]->closed != 0) closedPaths.push_back(static_cast<int>(i));
  }
  NestingEncloserTree tree(std::move(closedPaths), keys);

  // Polylines are flattened once, on first use, into one buffer.
  std::vector<CDW_PointD> points;
  std::vector<size_t> begin(count, 0), end(count, 0);
  std::vector<uint8_t> flattened(count, 0);
  auto flatten = [&](size_t i) {
    if (flattened[i] != 0) return;
    begin[i] = points.size();
    paths[i]->FlattenToList(kolt_geometry::kContainmentTolerance, 1, false, points);
    end[i] = points.size();
    flattened[i] = 1;
  };
  std::vector<std::unique_ptr<NestingPolygonIndex>> indexes(count);
  NestingScratch scratch;
  auto inside = [&](size_t outer, size_t inner) {
    flatten(outer);
    if (begin[outer] == end[outer]) {
      flatten(inner);
      return begin[inner] == end[inner];
    }
    if (!indexes[outer])
      indexes[outer] = std::make_unique<NestingPolygonIndex>(points.data() + begin[outer], end[outer] - begin[outer]);
    const NestingPolygonIndex& index = *indexes[outer];
    const NestingAnswer quick = NestingQuickAnswer(index, *paths[inner], scratch);
    if (quick != NestingAnswer::kUnknown) return quick == NestingAnswer::kInside;
    flatten(inner);
    for (size_t k = begin[inner]; k < end[inner]; ++k)
      if (!index.Contains(points[k].x, points[k].y)) return false;
    return true;
  };

  for (size_t b = 0; b < count; ++b) {
    CDW_KoltPath* inner = paths[b];
    const double* box = inner->curveBounds;
    const NestingKey query = {box[0] + m, box[1] + m, -(box[2] - m), -(box[3] - m)};
    const bool found = tree.Find(query, [&](int a) {
      if (static_cast<size_t>(a) == b) return false;
      if (!kolt_geometry::ContainmentBoundsPass(*paths[a], *inner, true)) return false;
      return inside(static_cast<size_t>(a), b);
    });
    if (found) inner->role = CDW_KoltPath::kRoleInner;
  }
}
