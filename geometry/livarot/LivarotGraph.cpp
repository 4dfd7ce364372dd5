/*
 * Stores a directed graph in index-linked arrays and keeps its incidence lists consistent while
 * points and edges are added, removed, swapped and sorted. Each attached edge sits in two doubly
 * linked lists, one at its start and one at its end, and the links live in the edge record itself.
 * Optional per-point and per-edge arrays run parallel to the main ones; a flag says whether each
 * is present, and growing, appending and exchanging consult it. Adding or removing an edge marks
 * the angular order stale, and OrderEdgesAroundPoints does its work only while that mark is set.
 */
#include "geometry/livarot/LivarotGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace {

constexpr int32_t kLivarotGraphMaxCount = std::numeric_limits<int32_t>::max() - 1;

// Resizes an array to a record count; false (array unchanged) when it cannot.
template <typename T>
bool LivarotGraphResize(std::vector<T>& v, int32_t n) {
  try {
    v.resize(static_cast<size_t>(n));
  } catch (...) {
    return false;
  }
  return true;
}

template <typename T>
void LivarotGraphFree(std::vector<T>& v) {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<T>().swap(v);
}

// Capacity after a full array: 2 x count + 1, within 32 bits.
int32_t LivarotGraphNextCapacity(int32_t count) {
  // Computed in 64 bits so that doubling cannot overflow: 0 gives 1, 1 gives 3, 3 gives 7, and
  // 1500000000 is cut to 2147483646.
  const int64_t next = 2 * static_cast<int64_t>(count) + 1;
  return static_cast<int32_t>(std::min<int64_t>(next, kLivarotGraphMaxCount));
}

}  // namespace

LivarotGraph::LivarotGraph() = default;

LivarotGraph::~LivarotGraph() { ReleaseStorage(); }

void LivarotGraph::ReleaseStorage() {
  status_.Release();
  queue_.Release();
  LivarotGraphFree(points_);
  LivarotGraphFree(edges_);
  LivarotGraphFree(geometry_);
  LivarotGraphFree(edgeSweep_);
  LivarotGraphFree(windings_);
  LivarotGraphFree(pointSweep_);
  LivarotGraphFree(sources_);
  LivarotGraphFree(changes_);
  pointCount_ = pointCapacity_ = edgeCount_ = edgeCapacity_ = changeCount_ = 0;
  // The flags go together with the optional arrays. A flag left set would make later appends index
  // an empty vector.
  flags_ = 0;
  clean_ = 1;
}

bool LivarotGraph::GrowPoints(int32_t capacity) {
  if (capacity <= pointCapacity_) return true;
  if (!LivarotGraphResize(points_, capacity)) return false;
  if (HasFlag(kFlagPointSweepData) && !LivarotGraphResize(pointSweep_, capacity)) return false;
  // The capacity is published only after every array in use has grown. After a failure some arrays
  // may be longer than the capacity, but none is shorter, so a later attempt can simply resize
  // again.
  pointCapacity_ = capacity;
  return true;
}

bool LivarotGraph::GrowEdges(int32_t capacity) {
  if (capacity <= edgeCapacity_) return true;
  if (!LivarotGraphResize(edges_, capacity)) return false;
  if (HasFlag(kFlagEdgeGeometry) && !LivarotGraphResize(geometry_, capacity)) return false;
  if (HasFlag(kFlagEdgeSweepData) && !LivarotGraphResize(edgeSweep_, capacity)) return false;
  if (HasFlag(kFlagEdgeWindings) && !LivarotGraphResize(windings_, capacity)) return false;
  if (HasFlag(kFlagEdgeSources) && !LivarotGraphResize(sources_, capacity)) return false;
  edgeCapacity_ = capacity;
  return true;
}

// Storage and the optional-array flags survive, so a graph can be refilled without allocating. The
// counts are reset even when growing fails, and a negative capacity counts as zero.
bool LivarotGraph::Clear(int32_t capacity) {
  pointCount_ = edgeCount_ = 0;
  copies_.clear();
  clean_ = 1;
  SetFlag(kFlagStaleOrder, false);
  if (capacity < 0) capacity = 0;
  const bool grown = GrowPoints(capacity) && GrowEdges(capacity);
  return grown;
}

bool LivarotGraph::SetFlag(uint32_t bits, bool on) {
  const uint32_t before = flags_;
  flags_ = on ? (flags_ | bits) : (flags_ & ~bits);
  return before != flags_;
}

int32_t LivarotGraph::AppendPoint(double x, double y) {
  if (pointCount_ >= pointCapacity_) {
    if (pointCount_ >= kLivarotGraphMaxCount) return -1;
    if (!GrowPoints(LivarotGraphNextCapacity(pointCount_))) return -1;
  }
  const int32_t n = pointCount_++;
  LivarotGraphPoint& p = points_[n];
  // After Clear the slot may still hold an old point, whose list heads would lead into unrelated
  // edges.
  p = LivarotGraphPoint();
  p.x = x;
  p.y = y;
  // Only the working links are reset here. The snapped position and the two indexes keep what the
  // slot held, so they must be filled before anything sorts by them.
  if (HasFlag(kFlagPointSweepData)) {
    LivarotPointSweepData& s = pointSweep_[n];
    s.pendingOrMerged = 0;
    s.nextWaiting = -1;
    s.leftEdgeGraph = nullptr;
    s.leftEdge = -1;
  }
  return n;
}

int32_t LivarotGraph::AppendEdge(int32_t start, int32_t end) {
  // An edge from a point to itself is refused because the link helpers pick a side by comparing
  // the point with start; with both ends equal, the links at the end could never be reached.
  if (start == end || start < 0 || end < 0 || start >= pointCount_ || end >= pointCount_) return -1;
  if (edgeCount_ >= edgeCapacity_) {
    if (edgeCount_ >= kLivarotGraphMaxCount) return -1;
    if (!GrowEdges(LivarotGraphNextCapacity(edgeCount_))) return -1;
  }
  clean_ = 0;
  SetFlag(kFlagStaleOrder, true);
  const int32_t e = edgeCount_++;
  LivarotGraphEdge& r = edges_[e];
  // The reset has to come before attaching: with a stale start or end, AttachStart and AttachEnd
  // would first unlink the slot from the lists of points it no longer belongs to.
  r = LivarotGraphEdge();
  // copies_ may be shorter than the edge array, and CopiesOf reads a missing entry as 1. Only an
  // existing entry can be stale and needs the reset.
  if (e < static_cast<int32_t>(copies_.size())) copies_[e] = 1;
  r.dx = points_[end].x - points_[start].x;
  r.dy = points_[end].y - points_[start].y;
  AttachStart(start, e);
  AttachEnd(end, e);
  if (HasFlag(kFlagEdgeGeometry)) {
    geometry_[e] = LivarotEdgeGeometry();
    geometry_[e].weight = 1;
    geometry_[e].dx = r.dx;
    geometry_[e].dy = r.dy;
  }
  if (HasFlag(kFlagEdgeSweepData)) edgeSweep_[e] = LivarotEdgeSweepData();
  if (HasFlag(kFlagEdgeWindings)) windings_[e] = LivarotEdgeWindings();
  if (HasFlag(kFlagEdgeSources)) sources_[e] = LivarotEdgeSource();
  return e;
}

// The incidence links of an edge at one of its points.
namespace {

// The edge must touch the point. If its start is another point, the end side is taken without a
// check.
inline int32_t& LivarotGraphNextAt(LivarotGraphEdge& e, int32_t point) {
  return e.start == point ? e.nextAtStart : e.nextAtEnd;
}

inline int32_t& LivarotGraphPrevAt(LivarotGraphEdge& e, int32_t point) {
  return e.start == point ? e.prevAtStart : e.prevAtEnd;
}

}  // namespace

// Adds the edge at the tail of the point's list, after taking it out of the list it was in. It
// does not mark the angular order stale; AppendEdge does that itself.
void LivarotGraph::AttachStart(int32_t point, int32_t edge) {
  LivarotGraphEdge& e = edges_[edge];
  if (e.start >= 0) DetachStart(edge);
  e.start = point;
  LivarotGraphPoint& p = points_[point];
  e.prevAtStart = p.lastEdge;
  e.nextAtStart = -1;
  if (p.lastEdge >= 0) LivarotGraphNextAt(edges_[p.lastEdge], point) = edge;
  else p.firstEdge = edge;
  p.lastEdge = edge;
  p.outgoing++;
}

void LivarotGraph::AttachEnd(int32_t point, int32_t edge) {
  LivarotGraphEdge& e = edges_[edge];
  if (e.end >= 0) DetachEnd(edge);
  e.end = point;
  LivarotGraphPoint& p = points_[point];
  e.prevAtEnd = p.lastEdge;
  e.nextAtEnd = -1;
  if (p.lastEdge >= 0) LivarotGraphNextAt(edges_[p.lastEdge], point) = edge;
  else p.firstEdge = edge;
  p.lastEdge = edge;
  p.incoming++;
}

void LivarotGraph::DetachStart(int32_t edge) {
  LivarotGraphEdge& e = edges_[edge];
  const int32_t s = e.start;
  if (s < 0) return;
  LivarotGraphPoint& p = points_[s];
  // The neighbours may touch this point with either end, so the helpers choose which of their
  // links to patch. A missing neighbour means that the head or tail of the list moves instead.
  if (e.prevAtStart >= 0) LivarotGraphNextAt(edges_[e.prevAtStart], s) = e.nextAtStart;
  else p.firstEdge = e.nextAtStart;
  if (e.nextAtStart >= 0) LivarotGraphPrevAt(edges_[e.nextAtStart], s) = e.prevAtStart;
  else p.lastEdge = e.prevAtStart;
  p.outgoing--;
  e.start = -1;
  e.prevAtStart = e.nextAtStart = -1;
}

void LivarotGraph::DetachEnd(int32_t edge) {
  LivarotGraphEdge& e = edges_[edge];
  const int32_t t = e.end;
  if (t < 0) return;
  LivarotGraphPoint& p = points_[t];
  if (e.prevAtEnd >= 0) LivarotGraphNextAt(edges_[e.prevAtEnd], t) = e.nextAtEnd;
  else p.firstEdge = e.nextAtEnd;
  if (e.nextAtEnd >= 0) LivarotGraphPrevAt(edges_[e.nextAtEnd], t) = e.prevAtEnd;
  else p.lastEdge = e.prevAtEnd;
  p.incoming--;
  e.end = -1;
  e.prevAtEnd = e.nextAtEnd = -1;
}

// The last edge moves into the gap, so its index changes: with 5 edges, removing edge 1 turns edge
// 4 into edge 1. A loop that removes edges can run from the highest index down to avoid skipping
// one.
void LivarotGraph::RemoveEdge(int32_t edge) {
  if (edge < 0 || edge >= edgeCount_) return;
  clean_ = 0;
  SetFlag(kFlagStaleOrder, true);
  // Detaching first leaves the removed record without points, so the exchange below only has to
  // rewrite the lists of the edge that stays.
  DetachStart(edge);
  DetachEnd(edge);
  if (edge < edgeCount_ - 1) ExchangeEdges(edge, edgeCount_ - 1);
  edgeCount_--;
}

// Each end keeps its links, which only change sides in the record, so the point lists need no
// edit. The direction seen from each point is also unchanged, so the angular order stays valid.
void LivarotGraph::ReverseEdge(int32_t edge) {
  if (edge < 0 || edge >= edgeCount_) return;
  LivarotGraphEdge& e = edges_[edge];
  std::swap(e.start, e.end);
  std::swap(e.nextAtStart, e.nextAtEnd);
  std::swap(e.prevAtStart, e.prevAtEnd);
  e.dx = -e.dx;
  e.dy = -e.dy;
  // The ends are already swapped: e.end is the former start, which loses an outgoing edge and
  // gains an incoming one.
  if (e.end >= 0) {
    points_[e.end].outgoing--;
    points_[e.end].incoming++;
  }
  if (e.start >= 0) {
    points_[e.start].incoming--;
    points_[e.start].outgoing++;
  }
  if (HasFlag(kFlagEdgeGeometry)) geometry_[edge].weight = -geometry_[edge].weight;
  // Swapping the sides while the weight changes sign keeps right = left + weight: 0, 1 with weight
  // 1 becomes 1, 0 with weight -1.
  if (HasFlag(kFlagEdgeWindings))
    std::swap(windings_[edge].leftWinding, windings_[edge].rightWinding);
  if (HasFlag(kFlagEdgeSources)) std::swap(sources_[edge].tStart, sources_[edge].tEnd);
}

void LivarotGraph::ExchangeEdges(int32_t a, int32_t b) {
  if (a == b || a < 0 || b < 0 || a >= edgeCapacity_ || b >= edgeCapacity_) return;
  // The incidence lists of the points of both edges are read, renamed and written back.
  int32_t touched[4] = {edges_[a].start, edges_[a].end, edges_[b].start, edges_[b].end};
  std::vector<std::pair<int32_t, std::vector<int32_t>>> lists;
  for (int32_t p : touched) {
    if (p < 0) continue;
    bool seen = false;
    for (auto& l : lists) seen = seen || l.first == p;
    if (seen) continue;
    std::vector<int32_t> list;
    for (int32_t e = points_[p].firstEdge; e >= 0; e = LivarotGraphNextAt(edges_[e], p))
      list.push_back(e == a ? b : (e == b ? a : e));
    lists.emplace_back(p, std::move(list));
  }
  std::swap(edges_[a], edges_[b]);
  if (HasFlag(kFlagEdgeGeometry)) std::swap(geometry_[a], geometry_[b]);
  if (a < static_cast<int32_t>(copies_.size()) && b < static_cast<int32_t>(copies_.size()))
    std::swap(copies_[a], copies_[b]);
  if (HasFlag(kFlagEdgeSweepData)) std::swap(edgeSweep_[a], edgeSweep_[b]);
  if (HasFlag(kFlagEdgeWindings)) std::swap(windings_[a], windings_[b]);
  if (HasFlag(kFlagEdgeSources)) std::swap(sources_[a], sources_[b]);
  for (auto& [p, list] : lists) {
    const int32_t n = static_cast<int32_t>(list.size());
    points_[p].firstEdge = n ? list.front() : -1;
    points_[p].lastEdge = n ? list.back() : -1;
    for (int32_t i = 0; i < n; ++i) {
      // The records have been swapped by now, so a renamed index leads to the record that really
      // touches p, and the helpers pick the right side.
      LivarotGraphEdge& e = edges_[list[i]];
      LivarotGraphPrevAt(e, p) = i > 0 ? list[i - 1] : -1;
      LivarotGraphNextAt(e, p) = i + 1 < n ? list[i + 1] : -1;
    }
  }
  // Sweep nodes name their edge by index.
  if (HasFlag(kFlagEdgeSweepData)) {
    if (edgeSweep_[a].node) edgeSweep_[a].node->edge = a;
    if (edgeSweep_[b].node) edgeSweep_[b].node->edge = b;
  }
}

void LivarotGraph::ExchangePoints(int32_t a, int32_t b) {
  if (a == b || a < 0 || b < 0 || a >= pointCount_ || b >= pointCount_) return;
  // The point count is no valid index, so it can stand in for a while. An edge 2 to 5 among 10
  // points goes through 10 to 5 and 10 to 2 before it becomes 5 to 2; renaming directly would give
  // 5 to 5 and lose which end was which.
  const int32_t t = pointCount_;
  auto rename = [this](int32_t from, int32_t to) {
    for (int32_t e = points_[from].firstEdge; e >= 0;) {
      LivarotGraphEdge& r = edges_[e];
      // The next link is read before the rename, because the side is chosen by comparing start
      // with the old name.
      const int32_t next = r.start == from ? r.nextAtStart : r.nextAtEnd;
      if (r.start == from) r.start = to;
      else if (r.end == from) r.end = to;
      e = next;
    }
  };
  // The walks read the list heads of the named point, which stay in place until the swap.
  rename(a, t);
  rename(b, a);
  for (int32_t e = points_[a].firstEdge; e >= 0;) {
    LivarotGraphEdge& r = edges_[e];
    const int32_t next = r.start == t ? r.nextAtStart : r.nextAtEnd;
    if (r.start == t) r.start = b;
    else if (r.end == t) r.end = b;
    e = next;
  }
  std::swap(points_[a], points_[b]);
  if (HasFlag(kFlagPointSweepData)) std::swap(pointSweep_[a], pointSweep_[b]);
}

void LivarotGraph::CyclePoints(int32_t a, int32_t b, int32_t c) {
  if (a == b || b == c || a == c) return;
  // The result is that a holds the former b, b the former c, and c the former a.
  ExchangePoints(a, b);
  ExchangePoints(b, c);
}

namespace {

// Moves points to new indexes (order[i] = old index of the point that goes to first + i); the
// edges that name them follow. Only the moved points' incidence lists are walked, so sorting a
// short range costs no pass over every edge.
void LivarotGraphPermute(std::vector<LivarotGraphPoint>& points,
                         std::vector<LivarotPointSweepData>* sweep,
                         std::vector<LivarotGraphEdge>& edges, int32_t first,
                         const std::vector<int32_t>& order) {
  const int32_t n = static_cast<int32_t>(order.size());
  struct Rename {
    int32_t edge;
    bool start;
    int32_t to;
  };
  // Renames are collected before anything changes, since the walk recognises an end by its old
  // index. An edge between two moved points appears twice, once for each end. With first = 4 and
  // order 6, 4, 5, the ends at point 6 become 4.
  std::vector<Rename> renames;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t old = order[i];
    for (int32_t e = points[old].firstEdge; e >= 0;) {
      const LivarotGraphEdge& r = edges[e];
      const bool start = r.start == old;
      renames.push_back({e, start, first + i});
      e = start ? r.nextAtStart : r.nextAtEnd;
    }
  }
  std::vector<LivarotGraphPoint> movedPoints(n);
  std::vector<LivarotPointSweepData> movedSweep(sweep ? n : 0);
  for (int32_t i = 0; i < n; ++i) {
    movedPoints[i] = points[order[i]];
    if (sweep) movedSweep[i] = (*sweep)[order[i]];
  }
  for (int32_t i = 0; i < n; ++i) {
    points[first + i] = movedPoints[i];
    if (sweep) (*sweep)[first + i] = movedSweep[i];
  }
  for (const Rename& r : renames) (r.start ? edges[r.edge].start : edges[r.edge].end) = r.to;
}

}  // namespace

void LivarotGraph::SortPointsBySnapped() {
  if (!HasFlag(kFlagPointSweepData) || pointCount_ < 2) return;
  std::vector<int32_t> order(pointCount_);
  for (int32_t i = 0; i < pointCount_; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
    const LivarotPointSweepData& pa = pointSweep_[a];
    const LivarotPointSweepData& pb = pointSweep_[b];
    if (pa.snappedY != pb.snappedY) return pa.snappedY < pb.snappedY;
    if (pa.snappedX != pb.snappedX) return pa.snappedX < pb.snappedX;
    // std::sort does not keep the order of equal elements, so the old index decides ties and makes
    // the result repeatable.
    return a < b;
  });
  LivarotGraphPermute(points_, &pointSweep_, edges_, 0, order);
}

// last is inclusive. Without point sweep data, or with a bad range, nothing happens; the data is
// needed because creationIndex settles points at equal positions.
void LivarotGraph::SortPointRangeByPosition(int32_t first, int32_t last) {
  if (!HasFlag(kFlagPointSweepData) || first < 0 || last >= pointCount_ || last <= first) return;
  const int32_t n = last - first + 1;
  std::vector<int32_t> order(n);
  for (int32_t i = 0; i < n; ++i) order[i] = first + i;
  std::sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
    const LivarotGraphPoint& pa = points_[a];
    const LivarotGraphPoint& pb = points_[b];
    if (pa.y != pb.y) return pa.y < pb.y;
    if (pa.x != pb.x) return pa.x < pb.x;
    return pointSweep_[a].creationIndex < pointSweep_[b].creationIndex;
  });
  LivarotGraphPermute(points_, &pointSweep_, edges_, first, order);
}

// Returns 1 when the first direction comes earlier in a turn that starts at negative y and passes
// through positive x, -1 when it comes later and 0 when they match. Even sectors are the axes, odd
// ones the quadrants between them, and a zero vector gets -1 and sorts first.
int32_t LivarotGraph::CompareDirections(double x1, double y1, double x2, double y2) {
  auto sector = [](double x, double y) {
    if (x > 0) return y < 0 ? 1 : (y > 0 ? 3 : 2);
    if (x < 0) return y > 0 ? 5 : (y < 0 ? 7 : 6);
    return y < 0 ? 0 : (y > 0 ? 4 : -1);
  };
  const int c1 = sector(x1, y1);
  const int c2 = sector(x2, y2);
  if (c1 < c2) return 1;
  if (c1 > c2) return -1;
  // Within one quadrant the cross product decides: (2, 1) against (1, 2) gives 3, so the first
  // comes earlier.
  const double cross = x1 * y2 - y1 * x2;
  if (cross > 0) return 1;
  if (cross < 0) return -1;
  return 0;
}

void LivarotGraph::OrderEdgesAroundPoints() {
  if (!HasFlag(kFlagStaleOrder)) return;
  SetFlag(kFlagStaleOrder, false);
  struct Entry {
    int32_t edge;
    bool starts;
    double x, y;
  };
  std::vector<Entry> list;
  try {
    list.reserve(static_cast<size_t>(edgeCount_));
  } catch (...) {
    return;
  }
  for (int32_t p = 0; p < pointCount_; ++p) {
    // A single edge has no order to settle, and this also keeps front() and back() away from an
    // empty list.
    if (points_[p].incoming + points_[p].outgoing < 2) continue;
    list.clear();
    for (int32_t e = points_[p].firstEdge; e >= 0; e = LivarotGraphNextAt(edges_[e], p)) {
      const bool starts = edges_[e].start == p;
      // Directions are taken as leaving the point, so an edge that ends here is negated: (3, 0)
      // counts as (-3, 0).
      list.push_back({e, starts, starts ? edges_[e].dx : -edges_[e].dx,
                      starts ? edges_[e].dy : -edges_[e].dy});
    }
    // A merge sort stays within bounds even for directions that compare inconsistently.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
      return CompareDirections(a.x, a.y, b.x, b.y) > 0;
    });
    const int32_t n = static_cast<int32_t>(list.size());
    points_[p].firstEdge = list.front().edge;
    points_[p].lastEdge = list.back().edge;
    for (int32_t i = 0; i < n; ++i) {
      LivarotGraphEdge& e = edges_[list[i].edge];
      (list[i].starts ? e.prevAtStart : e.prevAtEnd) = i > 0 ? list[i - 1].edge : -1;
      (list[i].starts ? e.nextAtStart : e.nextAtEnd) = i + 1 < n ? list[i + 1].edge : -1;
    }
  }
}

bool LivarotGraph::IsBalanced(bool directed) const {
  for (int32_t p = 0; p < pointCount_; ++p) {
    const LivarotGraphPoint& r = points_[p];
    // Directed asks for as many edges in as out, undirected only for an even number. A point with
    // two incoming and no outgoing edges passes the second test but not the first.
    if (directed ? r.incoming != r.outgoing : ((r.incoming + r.outgoing) & 1) != 0) return false;
  }
  return true;
}

double LivarotGraph::SnapToGrid(double v) {
  // Works in single precision on a grid of 1/32, with halves rounded away from zero: 1.02 becomes
  // 32.64, then 33, then 1.03125.
  float f = static_cast<float>(v) * 32.0f;
  f = std::round(f);
  return static_cast<double>(f / 32.0f);
}

bool LivarotGraph::UsePointSweepData(bool on) {
  if (on == HasFlag(kFlagPointSweepData)) return true;
  if (on) {
    // Sized by capacity, not by count, so AppendPoint can write a new slot without checking this
    // array. The flag is set only once the array exists.
    if (!LivarotGraphResize(pointSweep_, pointCapacity_)) return false;
    std::fill(pointSweep_.begin(), pointSweep_.end(), LivarotPointSweepData());
  } else {
    LivarotGraphFree(pointSweep_);
  }
  SetFlag(kFlagPointSweepData, on);
  return true;
}

// Existing edges start with default records of weight 1 and zero vectors. Their dx and dy are not
// copied here, so the caller has to fill them.
bool LivarotGraph::UseEdgeGeometry(bool on) {
  if (on == HasFlag(kFlagEdgeGeometry)) return true;
  if (on) {
    if (!LivarotGraphResize(geometry_, edgeCapacity_)) return false;
  } else {
    LivarotGraphFree(geometry_);
  }
  SetFlag(kFlagEdgeGeometry, on);
  return true;
}

bool LivarotGraph::UseEdgeSweepData(bool on) {
  if (on == HasFlag(kFlagEdgeSweepData)) return true;
  if (on) {
    if (!LivarotGraphResize(edgeSweep_, edgeCapacity_)) return false;
    std::fill(edgeSweep_.begin(), edgeSweep_.end(), LivarotEdgeSweepData());
  } else {
    LivarotGraphFree(edgeSweep_);
  }
  SetFlag(kFlagEdgeSweepData, on);
  return true;
}

bool LivarotGraph::UseEdgeWindings(bool on) {
  if (on == HasFlag(kFlagEdgeWindings)) return true;
  if (on) {
    if (!LivarotGraphResize(windings_, edgeCapacity_)) return false;
    std::fill(windings_.begin(), windings_.end(), LivarotEdgeWindings());
  } else {
    LivarotGraphFree(windings_);
  }
  SetFlag(kFlagEdgeWindings, on);
  return true;
}

bool LivarotGraph::UseEdgeSources(bool on) {
  if (on == HasFlag(kFlagEdgeSources)) return true;
  if (on) {
    if (!LivarotGraphResize(sources_, edgeCapacity_)) return false;
  } else {
    LivarotGraphFree(sources_);
  }
  SetFlag(kFlagEdgeSources, on);
  return true;
}

// When a later array cannot be had, the earlier ones stay switched on; EndSweepInput drops them.
// Arrays that are already on keep their contents.
bool LivarotGraph::BeginSweepInput() {
  return UsePointSweepData(true) && UseEdgeGeometry(true) && UseEdgeSweepData(true);
}

void LivarotGraph::EndSweepInput() {
  UsePointSweepData(false);
  UseEdgeGeometry(false);
  UseEdgeSweepData(false);
}
