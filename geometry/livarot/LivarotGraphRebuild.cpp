// The sweep that rebuilds a raw graph under a fill rule and combines two clean graphs: levels of
// result points, edge emission, merging of parallel edges and winding numbers.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/livarot/LivarotGraph.h"

// Turns one raw graph, or two clean ones, into a clean graph by sweeping over points and edge
// crossings in order of y, then x. Sweep gathers result points of equal y into a level; the
// handlers only record what changed there, and CloseLevel merges the points, stretches edges over
// those they touch and emits result edges. When the sweep ends, parallel edges are merged,
// windings computed and a rule picks the edges that bound the filled area. BuildFromRaw wraps this
// with the folding of repeated contours and the re-sweeping of split copies. State between events
// lives in SweepState and the graphs' sweep arrays.
struct LivarotGraph::SweepState {
  LivarotGraph* inputs[2] = {nullptr, nullptr};
  // For each input, the index of its next point that the sweep has not taken.
  int32_t next[2] = {0, 0};
  // Index of the first result point of the open level. Per-edge marks below this value belong to
  // earlier levels, which spares resetting them.
  int32_t levelStart = 0;
  // Head of the list of input edges recorded in the open level, linked through chainNextGraph and
  // chainNextEdge in their sweep data.
  LivarotGraph* chainGraph = nullptr;
  int32_t chainEdge = -1;
  int32_t operation = 0;
};

namespace {

// An edge hangs in two lists, one at each end, and the point selects the list to follow. The edge
// must touch the point, since any other point selects the links at its end.
inline int32_t LivarotRebuildNextAt(const LivarotGraphEdge& e, int32_t point) {
  return e.start == point ? e.nextAtStart : e.nextAtEnd;
}

inline int32_t LivarotRebuildPrevAt(const LivarotGraphEdge& e, int32_t point) {
  return e.start == point ? e.prevAtStart : e.prevAtEnd;
}

}  // namespace

bool LivarotGraph::CoordinatesUsable() const {
  for (int32_t i = 0; i < pointCount_; ++i) {
    const double x = points_[i].x, y = points_[i].y;
    // The finite test is needed beside the range test, because a comparison with NaN is false and
    // would let it pass.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxCoordinate ||
        std::fabs(y) > kMaxCoordinate)
      return false;
  }
  return true;
}

// Gives each point its snapped position and derives edge directions from those positions, not from
// the given ones, so that the sweep and its geometry agree.
bool LivarotGraph::PrepareSweepInput() {
  if (!BeginSweepInput()) return false;
  for (int32_t i = 0; i < pointCount_; ++i) {
    LivarotPointSweepData& s = pointSweep_[i];
    s = LivarotPointSweepData();
    s.snappedX = SnapToGrid(points_[i].x);
    s.snappedY = SnapToGrid(points_[i].y);
  }
  for (int32_t i = 0; i < edgeCount_; ++i) {
    const LivarotGraphEdge& e = edges_[i];
    LivarotEdgeGeometry& g = geometry_[i];
    g.weight = CopiesOf(i);
    g.dx = pointSweep_[e.end].snappedX - pointSweep_[e.start].snappedX;
    g.dy = pointSweep_[e.end].snappedY - pointSweep_[e.start].snappedY;
    g.squaredLength = g.dx * g.dx + g.dy * g.dy;
    g.length = std::sqrt(g.squaredLength);
    // An edge whose ends snap together has no direction; its inverses stay 0.
    g.inverseSquaredLength = g.squaredLength > 0 ? 1.0 / g.squaredLength : 0.0;
    g.inverseLength = g.length > 0 ? 1.0 / g.length : 0.0;
    g.sortedUnitX = g.dx * g.inverseLength;
    g.sortedUnitY = g.dy * g.inverseLength;
    // Turns the unit vector so that it does not point to smaller y, whichever way the edge runs:
    // dx 3, dy -4 gives (0.6, -0.8), stored as (-0.6, 0.8). A horizontal edge keeps its sign.
    if (g.sortedUnitY < 0) {
      g.sortedUnitX = -g.sortedUnitX;
      g.sortedUnitY = -g.sortedUnitY;
    }
    edgeSweep_[i] = LivarotEdgeSweepData();
  }
  // From here on a lower index means an earlier point of the sweep. HandleInputPoint and
  // CloseLevel rely on this when they compare the indexes of an edge's ends.
  SortPointsBySnapped();
  return true;
}

// The source is changed: repeated contours are folded and its points sorted. A source with fewer
// than two points or edges gives an empty result and kOk.
int32_t LivarotGraph::BuildFromRaw(LivarotGraph& source, int32_t fillRule, bool invert) {
  if (&source == this) return kBadInput;
  Clear(0);
  if (source.pointCount_ < 2 || source.edgeCount_ < 2) return kOk;
  if (!source.IsBalanced(true)) return kBadInput;
  if (!source.CoordinatesUsable()) return kBadCoordinates;
  if (!source.RemoveRepeatedContours()) return kStorageFailed;
  splits_.clear();
  noteSplits_ = true;
  int32_t code = Sweep(&source, nullptr, 0, fillRule, invert);
  noteSplits_ = false;
  // Where snapping parts the edges from the given ones (edges that meet at a small angle cross
  // far from where the given edges cross, or an end lies on a given edge but off its snapped
  // copy), a copy of the source is split there and swept again, so that the crossing stays
  // put. A split can bring new neighbours, so twice at most; a round that fails keeps the
  // result before it.
  constexpr int kSplitRounds = 2;
  std::vector<ExactSplit> splits;
  splits.swap(splits_);
  std::unique_ptr<LivarotGraph> base;
  for (int round = 0; round < kSplitRounds && code == kOk && !splits.empty(); ++round) {
    auto split = std::make_unique<LivarotGraph>();
    // Splits name edges and points by index in the graph that was swept when they were noted, so
    // each round must cut that same graph: the source first, afterwards the copy held in base.
    if (!split->CopySplitting(base ? *base : source, splits)) break;
    LivarotGraph trial;
    // The last round has no successor that could use further splits, so none are noted.
    trial.noteSplits_ = round + 1 < kSplitRounds;
    if (trial.Sweep(split.get(), nullptr, 0, fillRule, invert) != kOk) break;
    TakeResult(trial);
    splits.clear();
    splits.swap(trial.splits_);
    base = std::move(split);
  }
  return code;
}

// Folds closed contours that match after snapping into their first copy and keeps the number of
// copies in copies_, counting a copy in the same direction as +1 and an opposite one as -1. Two
// forward copies and one backward leave a single contour with count 1. Returns false only when
// memory runs out.
bool LivarotGraph::RemoveRepeatedContours() {
  if (edgeCount_ < 2) return true;
  struct KeyHash {
    // The hash only selects a bucket. The map still compares whole keys, so two different contours
    // with equal hashes are not folded together.
    std::size_t operator()(const std::vector<int64_t>& key) const {
      std::size_t h = key.size();
      for (int64_t v : key) h = (h ^ static_cast<std::size_t>(v)) * 1099511628211u;
      return h;
    }
  };
  try {
    // The one outgoing edge of each point that has one edge in and one out.
    std::vector<int32_t> next(static_cast<std::size_t>(pointCount_), -1);
    for (int32_t p = 0; p < pointCount_; ++p) {
      // Where contours share a point, it is not clear which edge continues which, so contours
      // through such points are left alone.
      if (points_[p].incoming != 1 || points_[p].outgoing != 1) continue;
      for (int32_t e = points_[p].firstEdge; e >= 0;
           e = edges_[e].start == p ? edges_[e].nextAtStart : edges_[e].nextAtEnd)
        if (edges_[e].start == p) next[static_cast<std::size_t>(p)] = e;
    }
    std::vector<char> seenEdge(static_cast<std::size_t>(edgeCount_), 0);
    // Each first copy: its edges, whether its key reads them forward, and the first copy that
    // runs against it.
    struct Kept {
      std::vector<int32_t> edges;
      bool forward;
      std::vector<int32_t> against;
    };
    std::vector<Kept> kept;
    std::unordered_map<std::vector<int64_t>, std::size_t, KeyHash> contours;
    std::vector<int32_t> repeated, cycle;
    std::vector<int64_t> grid, key;
    for (int32_t first = 0; first < edgeCount_; ++first) {
      if (seenEdge[static_cast<std::size_t>(first)] != 0) continue;
      cycle.clear();
      bool closed = false;
      for (int32_t e = first; e >= 0 && seenEdge[static_cast<std::size_t>(e)] == 0;) {
        seenEdge[static_cast<std::size_t>(e)] = 1;
        cycle.push_back(e);
        e = next[static_cast<std::size_t>(edges_[e].end)];
        // Only a walk that comes back to its first edge is a contour. One that stops at a shared
        // point, or at an edge seen before, is skipped below.
        if (e == first) closed = true;
      }
      if (!closed || cycle.size() < 2) continue;
      const std::size_t n = cycle.size();
      grid.clear();
      for (int32_t e : cycle) {
        const LivarotGraphPoint& p = points_[edges_[e].start];
        // Snapped coordinates are multiples of 1/32, so the product is a whole number and keys
        // compare exactly: 1.5 becomes 48.
        grid.push_back(static_cast<int64_t>(SnapToGrid(p.x) * 32.0));
        grid.push_back(static_cast<int64_t>(SnapToGrid(p.y) * 32.0));
      }
      // Read from the least point, towards the lesser of its two neighbours.
      const auto at = [&](std::size_t i) { return std::make_pair(grid[2 * i], grid[2 * i + 1]); };
      std::size_t start = 0;
      for (std::size_t i = 1; i < n; ++i)
        if (at(i) < at(start)) start = i;
      // The square (0,0), (32,0), (32,32), (0,32) starts at (0,0); its previous neighbour (0,32)
      // is the lesser, so it is read backward. The opposite copy is read forward and gives the
      // same key, and the differing flags reveal the direction.
      const bool forward = !(at((start + n - 1) % n) < at((start + 1) % n));
      key.clear();
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = forward ? (start + i) % n : (start + n - i) % n;
        key.push_back(grid[2 * k]);
        key.push_back(grid[2 * k + 1]);
      }
      const auto found = contours.emplace(key, kept.size());
      if (found.second) {
        kept.push_back({cycle, forward, {}});
        continue;
      }
      // The counts are created at the first repeat, with 1 for each edge. An empty copies_
      // therefore means that nothing was folded, which the early return below uses.
      if (copies_.empty()) copies_.assign(static_cast<std::size_t>(edgeCount_), 1);
      Kept& original = kept[found.first->second];
      const bool same = original.forward == forward;
      for (int32_t e : original.edges) copies_[static_cast<std::size_t>(e)] += same ? 1 : -1;
      // The first opposite copy is set aside instead of dropped, as it is still needed if the two
      // directions turn out to cancel.
      if (!same && original.against.empty()) {
        original.against = cycle;
        continue;
      }
      repeated.insert(repeated.end(), cycle.begin(), cycle.end());
    }
    if (copies_.empty()) return true;
    for (Kept& k : kept) {
      if (k.against.empty()) continue;
      // Copies that run both ways in equal numbers stay as one pair, which winds nothing but
      // keeps its points in the result; otherwise the opposite copy is folded as well.
      if (copies_[static_cast<std::size_t>(k.edges.front())] == 0) {
        // Both contours of the pair now count 1, and MergeParallelEdges later subtracts one from
        // the other to give weight 0.
        for (int32_t e : k.edges) copies_[static_cast<std::size_t>(e)] = 1;
      } else {
        repeated.insert(repeated.end(), k.against.begin(), k.against.end());
      }
    }
    // From the highest index down: a removal moves the last edge into the freed slot.
    std::sort(repeated.begin(), repeated.end(), std::greater<int32_t>());
    for (int32_t e : repeated) RemoveEdge(e);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Makes this graph a copy of source in which edges are cut at the given splits. A split with b >=
// 0 is a crossing of edges a and b at parameters t and u and gets a new point; one with b < 0 cuts
// edge a at an existing point. On false the graph may be partly filled, and the caller discards
// it.
bool LivarotGraph::CopySplitting(const LivarotGraph& source, const std::vector<ExactSplit>& splits) {
  // Each split once; the points each edge is split at, by parameter.
  std::vector<ExactSplit> pairs;
  struct Cut {
    int32_t edge;
    double t;
    int32_t point;
  };
  std::vector<Cut> cuts;
  try {
    pairs = splits;
    cuts.reserve(2 * pairs.size());
  } catch (...) {
    return false;
  }
  // Puts the lower edge index first, so that a pair noted both ways becomes equal: a 7, b 3, t
  // 0.2, u 0.9 turns into a 3, b 7, t 0.9, u 0.2.
  for (ExactSplit& s : pairs)
    if (s.b >= 0 && s.a > s.b) {
      std::swap(s.a, s.b);
      std::swap(s.t, s.u);
    }
  auto key = [](const ExactSplit& s) { return std::make_tuple(s.a, s.b, s.point); };
  std::sort(pairs.begin(), pairs.end(),
            [&](const ExactSplit& p, const ExactSplit& q) { return key(p) < key(q); });
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [&](const ExactSplit& p, const ExactSplit& q) { return key(p) == key(q); }),
              pairs.end());
  const bool sources = source.HasFlag(kFlagEdgeSources);
  if (!Clear(0) || !UseEdgeSources(sources)) return false;
  // The old points go in first and in order, so the indexes in the source edges and in the splits
  // still fit; crossing points follow after them.
  for (int32_t i = 0; i < source.pointCount_; ++i)
    if (AppendPoint(source.points_[i].x, source.points_[i].y) < 0) return false;
  for (const ExactSplit& s : pairs) {
    if (s.b < 0) {
      cuts.push_back({s.a, s.t, s.point});
      continue;
    }
    const int32_t p = AppendPoint(s.x, s.y);
    if (p < 0) return false;
    cuts.push_back({s.a, s.t, p});
    cuts.push_back({s.b, s.u, p});
  }
  // Sorted by edge and then along the edge, the cuts can be used up by a single cursor while the
  // loop below goes through the edges.
  std::sort(cuts.begin(), cuts.end(), [](const Cut& p, const Cut& q) {
    return p.edge != q.edge ? p.edge < q.edge : p.t < q.t;
  });
  size_t next = 0;
  for (int32_t e = 0; e < source.edgeCount_; ++e) {
    const LivarotGraphEdge& r = source.edges_[e];
    int32_t from = r.start;
    double fromT = 0;
    // Adds the part of the edge from the last cut to the given point; from and fromT are captured
    // by reference and moved on after each call. The part inherits the copy count and its share of
    // the source range.
    auto piece = [&](int32_t to, double toT) {
      const int32_t made = AppendEdge(from, to);
      // A cut that falls on the point where the part begins leaves nothing to add and is no error.
      // With two different points, a refused edge means failure.
      if (made < 0) return from == to;
      if (const int32_t copies = source.CopiesOf(e); copies != 1) {
        try {
          if (copies_.size() < static_cast<std::size_t>(edgeCount_)) copies_.resize(static_cast<std::size_t>(edgeCount_), 1);
        } catch (const std::bad_alloc&) {
          return false;
        }
        copies_[static_cast<std::size_t>(made)] = copies;
      }
      if (sources) {
        const LivarotEdgeSource& o = source.sources_[e];
        LivarotEdgeSource& d = sources_[made];
        d.pathId = o.pathId;
        d.piece = o.piece;
        // With a source range of 0.2 to 0.6 and a cut at 0.25, the parts cover 0.2 to 0.3 and 0.3
        // to 0.6.
        d.tStart = o.tStart + fromT * (o.tEnd - o.tStart);
        d.tEnd = o.tStart + toT * (o.tEnd - o.tStart);
      }
      return true;
    };
    for (; next < cuts.size() && cuts[next].edge == e; ++next) {
      if (!piece(cuts[next].point, cuts[next].t)) return false;
      from = cuts[next].point;
      fromT = cuts[next].t;
    }
    if (!piece(r.end, 1)) return false;
  }
  return true;
}

// Exchanges the result records with the other graph without allocating, so it cannot fail halfway.
// The noted splits are not exchanged; BuildFromRaw fetches them from the trial right after this
// call.
void LivarotGraph::TakeResult(LivarotGraph& other) {
  std::swap(pointCount_, other.pointCount_);
  std::swap(pointCapacity_, other.pointCapacity_);
  points_.swap(other.points_);
  std::swap(edgeCount_, other.edgeCount_);
  std::swap(edgeCapacity_, other.edgeCapacity_);
  edges_.swap(other.edges_);
  std::swap(clean_, other.clean_);
  std::swap(flags_, other.flags_);
  geometry_.swap(other.geometry_);
  edgeSweep_.swap(other.edgeSweep_);
  windings_.swap(other.windings_);
  pointSweep_.swap(other.pointSweep_);
  sources_.swap(other.sources_);
}

void LivarotGraph::ReleaseSweep(LivarotGraph* first, LivarotGraph* second) {
  status_.Release();
  queue_.Release();
  SetFlag(kFlagSweepAllocated, false);
  // Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
  std::vector<LivarotLevelChange>().swap(changes_);
  changeCount_ = 0;
  UsePointSweepData(false);
  UseEdgeGeometry(false);
  UseEdgeSweepData(false);
  UseEdgeWindings(false);
  if (first) first->EndSweepInput();
  if (second) second->EndSweepInput();
}

// Leaves an empty graph and hands the code back, so a caller can clean up and return in one
// statement. Unlike ReleaseSweep alone, it also drops the edge sources, which a successful result
// keeps.
int32_t LivarotGraph::FailSweep(LivarotGraph* first, LivarotGraph* second, int32_t code) {
  ReleaseSweep(first, second);
  UseEdgeSources(false);
  Clear(0);
  return code;
}

// Takes the earliest event, an input point or a queued crossing, until neither is left, and turns
// each into a result point. Handlers report lack of storage through storageFailed_, which is
// checked after each event. With a second input the operation rule is applied at the end,
// otherwise the fill rule.
int32_t LivarotGraph::Sweep(LivarotGraph* first, LivarotGraph* second, int32_t operation,
                            int32_t fillRule, bool invert) {
  storageFailed_ = false;
  onlyAcross_ = second != nullptr;
  if (!first->PrepareSweepInput() || (second && !second->PrepareSweepInput()))
    return FailSweep(first, second, kStorageFailed);
  // The counts are added in 64 bits, so that the limit check below sees the true sum instead of an
  // overflowed one.
  const int64_t inputEdges =
      static_cast<int64_t>(first->edgeCount_) + (second ? second->edgeCount_ : 0);
  const int64_t inputPoints =
      static_cast<int64_t>(first->pointCount_) + (second ? second->pointCount_ : 0);
  if (inputEdges >= std::numeric_limits<int32_t>::max() / 2)
    return FailSweep(first, second, kStorageFailed);
  if (!status_.Init(static_cast<int32_t>(inputEdges)) ||
      !queue_.Init(static_cast<int32_t>(inputEdges)))
    return FailSweep(first, second, kStorageFailed);
  SetFlag(kFlagSweepAllocated, true);
  const bool sources = first->HasFlag(kFlagEdgeSources) &&
                       (!second || second->HasFlag(kFlagEdgeSources));
  if (!UsePointSweepData(true) || !UseEdgeGeometry(true) || !UseEdgeSweepData(true) ||
      !UseEdgeWindings(true) || !UseEdgeSources(sources))
    return FailSweep(first, second, kStorageFailed);
  changeCount_ = 0;

  SweepState state;
  state.inputs[0] = first;
  state.inputs[1] = second;
  state.operation = operation;
  // Starts one unit before the first point, which makes the first event open a new level: with a
  // first y of 10 this is 9. The CloseLevel call that follows then finds an empty level.
  levelY_ = first->pointSweep_[0].snappedY;
  if (second) levelY_ = std::min(levelY_, second->pointSweep_[0].snappedY);
  levelY_ -= 1.0;
  // Exact arithmetic lets each pair of edges cross once between point events; far more means
  // the sweep went round in circles.
  const int64_t crossingLimit = std::min<int64_t>(inputEdges * (inputEdges + inputPoints) + 1024, kMaxSweepCrossings);
  int64_t crossings = 0;

  for (;;) {
    LivarotGraph* pg = nullptr;
    int32_t pi = -1;
    for (int k = 0; k < 2; ++k) {
      LivarotGraph* g = state.inputs[k];
      if (!g) continue;
      int32_t& nx = state.next[k];
      while (nx < g->pointCount_ && g->points_[nx].firstEdge < 0) nx++;
      if (nx >= g->pointCount_) continue;
      if (pg) {
        const LivarotPointSweepData& a = pg->pointSweep_[state.next[pi]];
        const LivarotPointSweepData& b = g->pointSweep_[nx];
        // On a complete tie the second input's point goes first.
        if (a.snappedY < b.snappedY || (a.snappedY == b.snappedY && a.snappedX < b.snappedX))
          continue;
      }
      pg = g;
      pi = k;
    }
    LivarotCrossing crossing;
    const bool hasCrossing = queue_.Peek(crossing);
    bool takePoint = false;
    if (pg) {
      const LivarotPointSweepData& s = pg->pointSweep_[state.next[pi]];
      // At equal positions the input point goes before the crossing. A point whose pendingOrMerged
      // is positive has to wait as long as a crossing is queued.
      takePoint = !hasCrossing ||
                  (s.pendingOrMerged <= 0 &&
                   (s.snappedY < crossing.y || (s.snappedY == crossing.y && s.snappedX <= crossing.x)));
    }
    if (!takePoint && !hasCrossing) break;
    int32_t p = -1;
    double x, y;
    if (takePoint) {
      p = state.next[pi]++;
      x = pg->pointSweep_[p].snappedX;
      y = pg->pointSweep_[p].snappedY;
    } else {
      queue_.Pop(crossing);
      if (++crossings > crossingLimit) return FailSweep(first, second, kTooManyCrossings);
      x = SnapToGrid(crossing.x);
      y = SnapToGrid(crossing.y);
    }
    // The point is appended before the old level is closed, because CloseLevel has to carry it
    // over as the first point of the next level.
    int32_t n = AppendPoint(x, y);
    if (n < 0) return FailSweep(first, second, kStorageFailed);
    pointSweep_[n].snappedX = x;
    pointSweep_[n].snappedY = y;
    if (y > levelY_) {
      CloseLevel(state, n);
      // Merging may have shortened the level, so n is out of date. If points 3 to 6 shrink to 3 to
      // 5, the new point moves from 7 to 6, which is now levelStart.
      n = state.levelStart;
    }
    if (takePoint) HandleInputPoint(state, pg, p, n);
    else HandleCrossing(state, crossing, n);
    if (storageFailed_) return FailSweep(first, second, kStorageFailed);
  }
  // No further point follows here, so the level ends at pointCount_ and nothing is carried over.
  CloseLevel(state, pointCount_);
  if (storageFailed_) return FailSweep(first, second, kStorageFailed);
  std::vector<LivarotLevelChange>().swap(changes_);
  changeCount_ = 0;
  // The order matters: windings need the summed weights of merged edges and a fresh order around
  // each point, and the rules need the windings.
  MergeParallelEdges();
  SetFlag(kFlagStaleOrder, true);
  ComputeWindings();
  if (second) ApplyOperationRule(operation);
  else ApplyFillRule(fillRule, invert);
  ReleaseSweep(first, second);
  if (!IsBalanced(true)) {
    pointCount_ = edgeCount_ = 0;
    return kResultUnbalanced;
  }
  clean_ = 1;
  return kOk;
}

// Exchanges two edges that meet at n. The crossing is ignored if the two nodes are no longer
// direct neighbours, since something between or around them has changed after it was queued.
void LivarotGraph::HandleCrossing(SweepState& state, const LivarotCrossing& crossing, int32_t n) {
  LivarotSweepNode* l = crossing.leftNode;
  LivarotSweepNode* r = crossing.rightNode;
  if (!l || !r || l->Right() != r) return;
  l->DropCrossing(queue_, 1);
  r->DropCrossing(queue_, 0);
  // Recorded before the exchange, because RecordChange reads the left neighbour of l and the right
  // neighbour of r from the status as it stands.
  RecordChange(n, state.levelStart, state.chainGraph, state.chainEdge, 2, l->graph, l->edge,
               r->graph, r->edge);
  l->ExchangeWithRight();
  QueueCrossing(l, 1, onlyAcross_);
  QueueCrossing(r, 0, onlyAcross_);
}

// Takes the edges that end at p out of the status and puts in those that start there. Since points
// are sorted, an edge whose other end has a lower index ends here. If both kinds exist, one ending
// edge hands its status node over to a starting one, which saves searching for the place.
void LivarotGraph::HandleInputPoint(SweepState& state, LivarotGraph* g, int32_t p, int32_t n) {
  int32_t lastEnding = -1, lastStarting = -1;
  for (int32_t e = g->points_[p].firstEdge; e >= 0; e = LivarotRebuildNextAt(g->edges_[e], p)) {
    const LivarotGraphEdge& r = g->edges_[e];
    const int32_t other = r.start == p ? r.end : r.start;
    if (other < p) lastEnding = e;
    else lastStarting = e;
  }
  int32_t reuse = lastEnding;
  if (lastStarting < 0 || (reuse >= 0 && !g->edgeSweep_[reuse].node)) reuse = -1;

  // Edges that end here leave the status; their neighbours become adjacent.
  for (int32_t e = g->points_[p].firstEdge; e >= 0; e = LivarotRebuildNextAt(g->edges_[e], p)) {
    const LivarotGraphEdge& r = g->edges_[e];
    const int32_t other = r.start == p ? r.end : r.start;
    if (other >= p || e == reuse || !g->edgeSweep_[e].node) continue;
    // Has to come before the node is detached and removed, as the neighbours are read through it.
    RecordChange(n, state.levelStart, state.chainGraph, state.chainEdge, 1, g, e, nullptr, -1);
    LivarotSweepNode* node = g->edgeSweep_[e].node;
    g->edgeSweep_[e].node = nullptr;
    LivarotSweepNode* ln = node->Left();
    LivarotSweepNode* rn = node->Right();
    // Graph and edge of the neighbours are copied before the removal, and their nodes are looked
    // up again afterwards, so the code does not depend on which node objects the removal leaves in
    // place.
    LivarotGraph* lg = ln ? ln->graph : nullptr;
    const int32_t le = ln ? ln->edge : -1;
    LivarotGraph* rg = rn ? rn->graph : nullptr;
    const int32_t re = rn ? rn->edge : -1;
    status_.RemoveNode(node, queue_, true);
    if (!lg || !rg) continue;
    auto touches = [&](LivarotGraph* ng, int32_t ne) {
      return ng == g && (ng->edges_[ne].start == p || ng->edges_[ne].end == p);
    };
    // A neighbour that also touches p is about to be removed or reassigned itself, and the
    // crossings are looked for then.
    if (touches(lg, le) || touches(rg, re)) continue;
    QueueCrossing(lg->edgeSweep_[le].node, 0, onlyAcross_);
  }
  if (lastStarting < 0) return;

  LivarotSweepNode* node = nullptr;
  bool leftRecorded = false;
  if (reuse < 0) {
    node = status_.NewNode(g, lastStarting);
    if (!node) {
      storageFailed_ = true;
      return;
    }
    g->edgeSweep_[lastStarting].node = node;
    status_.InsertAtPoint(node, queue_, *this, n, true);
    LivarotSweepNode* ln = node->Left();
    // Remembers the edge just left of the point. WindingLeftOfPoint uses it later to find the
    // winding that surrounds a separate part of the result.
    pointSweep_[n].leftEdgeGraph = ln ? ln->graph : nullptr;
    pointSweep_[n].leftEdge = ln ? ln->edge : -1;
    leftRecorded = true;
  } else {
    RecordChange(n, state.levelStart, state.chainGraph, state.chainEdge, 1, g, reuse, nullptr, -1);
    node = g->edgeSweep_[reuse].node;
    g->edgeSweep_[reuse].node = nullptr;
    // Crossings queued for the ending edge would be wrong for the starting one that takes over its
    // node.
    node->DropCrossings(queue_);
    node->Reassign(g, lastStarting);
    g->edgeSweep_[lastStarting].node = node;
  }
  QueueCrossing(node, 0, onlyAcross_);
  QueueCrossing(node, 1, onlyAcross_);
  // Preliminary index: the level may still be sorted and merged, so EmitLevelEdges sets this again
  // with the final one.
  g->edgeSweep_[lastStarting].lastEmittedPoint = n;
  RecordChange(n, state.levelStart, state.chainGraph, state.chainEdge, 0, g, lastStarting, nullptr,
               -1);

  for (int32_t e = g->points_[p].firstEdge; e >= 0; e = LivarotRebuildNextAt(g->edges_[e], p)) {
    const LivarotGraphEdge& r = g->edges_[e];
    const int32_t other = r.start == p ? r.end : r.start;
    if (other < p || e == lastStarting) continue;
    LivarotSweepNode* extra = status_.NewNode(g, e);
    if (!extra) {
      storageFailed_ = true;
      return;
    }
    g->edgeSweep_[e].node = extra;
    status_.InsertBeside(extra, queue_, node, p, true);
    if (!leftRecorded) {
      LivarotSweepNode* ln = extra->Left();
      pointSweep_[n].leftEdgeGraph = ln ? ln->graph : nullptr;
      pointSweep_[n].leftEdge = ln ? ln->edge : -1;
      leftRecorded = true;
    }
    QueueCrossing(extra, 0, onlyAcross_);
    QueueCrossing(extra, 1, onlyAcross_);
    g->edgeSweep_[e].lastEmittedPoint = n;
    RecordChange(n, state.levelStart, state.chainGraph, state.chainEdge, 0, g, e, nullptr, -1);
  }
}

// Notes one event of the open level: kind 0 for an edge that starts, 1 for one that ends, 2 for a
// crossing of two edges. It also stores the neighbours on both sides, so it must run while the
// nodes are still in place. The work on these edges waits until CloseLevel knows the final points.
void LivarotGraph::RecordChange(int32_t point, int32_t levelStart, LivarotGraph*& chainGraph,
                                int32_t& chainEdge, int32_t kind, LivarotGraph* firstGraph,
                                int32_t firstEdge, LivarotGraph* secondGraph, int32_t secondEdge) {
  if (changeCount_ >= static_cast<int32_t>(changes_.size())) {
    // The list grows from 0 to 1, 3, 7 and so on. The new size is computed in 64 bits to keep the
    // limit test free of overflow.
    const int64_t grown = 2 * static_cast<int64_t>(changeCount_) + 1;
    if (grown >= std::numeric_limits<int32_t>::max() || changeCount_ >= kMaxSweepChanges) {
      storageFailed_ = true;
      return;
    }
    try {
      changes_.resize(static_cast<size_t>(grown));
    } catch (...) {
      storageFailed_ = true;
      return;
    }
  }
  LivarotLevelChange& c = changes_[changeCount_++];
  c = LivarotLevelChange();
  c.kind = kind;
  c.point = point;
  c.firstGraph = firstGraph;
  c.firstEdge = firstEdge;
  c.secondGraph = secondGraph;
  c.secondEdge = secondEdge;
  LivarotSweepNode* a = firstGraph->edgeSweep_[firstEdge].node;
  LivarotSweepNode* b = kind == 2 && secondGraph ? secondGraph->edgeSweep_[secondEdge].node : a;
  if (a && a->Left()) {
    c.leftGraph = a->Left()->graph;
    c.leftEdge = a->Left()->edge;
  }
  if (b && b->Right()) {
    c.rightGraph = b->Right()->graph;
    c.rightEdge = b->Right()->edge;
  }
  auto widen = [&](LivarotGraph* g, int32_t e) {
    LivarotEdgeSweepData& s = g->edgeSweep_[e];
    // A mark from an earlier level means that this is the edge's first event here, so its span
    // begins anew and it joins the chain exactly once.
    if (s.levelLeftmost < levelStart) {
      s.levelLeftmost = s.levelRightmost = point;
      s.chainNextGraph = chainGraph;
      s.chainNextEdge = chainEdge;
      chainGraph = g;
      chainEdge = e;
      return;
    }
    // The level is not sorted yet, so left and right must be judged by x; the indexes still follow
    // the order of creation.
    const double px = pointSweep_[point].snappedX;
    if (px < pointSweep_[s.levelLeftmost].snappedX) s.levelLeftmost = point;
    if (px > pointSweep_[s.levelRightmost].snappedX) s.levelRightmost = point;
  };
  widen(firstGraph, firstEdge);
  if (secondGraph) widen(secondGraph, secondEdge);
}

// Sorts the points of a level, joins those at equal positions and returns the new end. Afterwards
// finalIndex, read at a point's old index, gives its new one. Points 4, 5, 6 with x 2, 1, 2 and
// equal y end as two points: old 5 becomes 4, old 4 and 6 both become 5, and the end is 6.
int32_t LivarotGraph::MergeCoincidentPoints(int32_t first, int32_t end) {
  if (end <= first) return first;
  for (int32_t i = first; i < end; ++i) pointSweep_[i].creationIndex = i;
  SortPointRangeByPosition(first, end - 1);
  for (int32_t i = first; i < end; ++i) pointSweep_[pointSweep_[i].creationIndex].finalIndex = i;
  int32_t k = first;
  for (int32_t i = first; i < end; ++i) {
    LivarotPointSweepData& s = pointSweep_[i];
    if (i > first && points_[i].x == points_[i - 1].x && points_[i].y == points_[i - 1].y) {
      s.pendingOrMerged = pointSweep_[i - 1].pendingOrMerged;
      LivarotPointSweepData& m = pointSweep_[s.pendingOrMerged];
      // The joined point takes over a known left edge if the point kept so far has none, otherwise
      // its winding could not be looked up.
      if (m.leftEdge < 0 && s.leftEdge >= 0) {
        m.leftEdgeGraph = s.leftEdgeGraph;
        m.leftEdge = s.leftEdge;
      }
      continue;
    }
    s.pendingOrMerged = k;
    if (k < i) {
      points_[k].x = points_[i].x;
      points_[k].y = points_[i].y;
      // Only the position and left edge move to slot k. The pendingOrMerged and finalIndex values
      // stay where they are, because the last loop still reads them by sorted and by old index.
      LivarotPointSweepData& d = pointSweep_[k];
      d.snappedX = s.snappedX;
      d.snappedY = s.snappedY;
      d.leftEdgeGraph = s.leftEdgeGraph;
      d.leftEdge = s.leftEdge;
    }
    k++;
  }
  for (int32_t c = first; c < end; ++c)
    pointSweep_[c].finalIndex = pointSweep_[pointSweep_[c].finalIndex].pendingOrMerged;
  return k;
}

// Finishes the points from levelStart up to end. Merging comes first, as it fixes the indexes;
// then spans, changes and edge ends are translated to them, and only after that can edges be
// snapped and emitted. A point at end, if there is one, becomes the first of the next level.
void LivarotGraph::CloseLevel(SweepState& state, int32_t end) {
  const int32_t levelStart = state.levelStart;
  const int32_t newEnd = MergeCoincidentPoints(levelStart, end);
  for (int32_t i = levelStart; i < newEnd; ++i) {
    LivarotPointSweepData& s = pointSweep_[i];
    s.nextWaiting = -1;
    if (s.leftEdge >= 0 && s.leftEdgeGraph) {
      LivarotEdgeSweepData& es = s.leftEdgeGraph->edgeSweep_[s.leftEdge];
      // Hangs the point into the waiting list of the input edge on its left. When that edge is
      // next emitted, EmitEdgePiece points these entries to the result edge.
      s.nextWaiting = es.waitingPoints;
      es.waitingPoints = i;
    }
  }
  for (LivarotGraph* g = state.chainGraph; g;) {
    LivarotEdgeSweepData& s = g->edgeSweep_[state.chainEdge];
    s.levelLeftmost = pointSweep_[s.levelLeftmost].finalIndex;
    s.levelRightmost = pointSweep_[s.levelRightmost].finalIndex;
    g = s.chainNextGraph;
    state.chainEdge = s.chainNextEdge;
  }
  state.chainGraph = nullptr;
  state.chainEdge = -1;
  for (int32_t i = 0; i < changeCount_; ++i) {
    LivarotLevelChange& c = changes_[i];
    c.point = pointSweep_[c.point].finalIndex;
    if (c.kind == 2) continue;
    const LivarotGraphEdge& e = c.firstGraph->edges_[c.firstEdge];
    // An edge enters at its upper end and leaves at its lower end.
    const bool atStart = c.kind == 0 ? e.start < e.end : e.start > e.end;
    LivarotEdgeSweepData& s = c.firstGraph->edgeSweep_[c.firstEdge];
    (atStart ? s.startResultPoint : s.endResultPoint) = c.point;
  }
  SnapEdgesToLevelPoints(newEnd, levelStart);
  EmitLevelEdges(newEnd, levelStart, state.inputs[0], state.inputs[1], state.operation);
  if (end < pointCount_) {
    if (newEnd < end) {
      points_[newEnd] = points_[end];
      pointSweep_[newEnd] = pointSweep_[end];
    }
    pointCount_ = newEnd + 1;
    levelY_ = pointSweep_[newEnd].snappedY;
  } else {
    pointCount_ = newEnd;
  }
  state.levelStart = newEnd;
  // Only the count is reset, so the next level reuses the storage.
  changeCount_ = 0;
}

// Makes edges pass through the level points they touch, so that no result point is left lying on
// the inside of an edge. First the edges of each change stretch their spans, then the walk goes
// outward over the neighbours on both sides. It relies on the level being sorted, where index plus
// or minus one is the next point.
void LivarotGraph::SnapEdgesToLevelPoints(int32_t levelEnd, int32_t levelStart) {
  auto touches = [&](LivarotGraph* g, int32_t e, int32_t i) {
    return PointTouchesEdge(*g, e, pointSweep_[i].snappedX, pointSweep_[i].snappedY, i);
  };
  auto widen = [&](LivarotEdgeSweepData& s, int32_t i, bool& any) {
    // A span from an earlier level is replaced by the first point found; after that, indexes can
    // be compared directly because they now follow the sorted order.
    if (!any && s.levelLeftmost < levelStart) {
      s.levelLeftmost = s.levelRightmost = i;
    } else {
      s.levelLeftmost = std::min(s.levelLeftmost, i);
      s.levelRightmost = std::max(s.levelRightmost, i);
    }
    any = true;
  };
  for (int32_t ci = 0; ci < changeCount_; ++ci) {
    const LivarotLevelChange c = changes_[ci];
    int32_t lo = c.point, hi = c.point;
    for (int k = 0; k < 2; ++k) {
      LivarotGraph* g = k == 0 ? c.firstGraph : c.secondGraph;
      const int32_t e = k == 0 ? c.firstEdge : c.secondEdge;
      if (!g) continue;
      LivarotEdgeSweepData& s = g->edgeSweep_[e];
      lo = std::min(lo, s.levelLeftmost);
      hi = std::max(hi, s.levelRightmost);
      while (s.levelLeftmost - 1 >= levelStart && touches(g, e, s.levelLeftmost - 1))
        s.levelLeftmost--;
      while (s.levelRightmost + 1 < levelEnd && touches(g, e, s.levelRightmost + 1))
        s.levelRightmost++;
    }
    for (int side = 0; side < 2; ++side) {
      LivarotGraph* g = side == 0 ? c.leftGraph : c.rightGraph;
      int32_t e = side == 0 ? c.leftEdge : c.rightEdge;
      while (g) {
        LivarotEdgeSweepData& s = g->edgeSweep_[e];
        // An edge that already has a span in this level was reached by another change or walk, so
        // this walk can stop here.
        if (s.levelLeftmost >= levelStart) break;
        bool any = false;
        if (side == 0) {
          for (int32_t i = hi; i >= lo; --i)
            if (touches(g, e, i)) widen(s, i, any);
          for (int32_t i = lo - 1; i >= levelStart && touches(g, e, i); --i) widen(s, i, any);
        } else {
          for (int32_t i = lo; i <= hi; ++i)
            if (touches(g, e, i)) widen(s, i, any);
          for (int32_t i = hi + 1; i < levelEnd && touches(g, e, i); ++i) widen(s, i, any);
        }
        // A neighbour that touches none of the points ends the walk, which keeps the cost near the
        // place of change instead of the whole status.
        if (!any || !s.node) break;
        LivarotSweepNode* nb = side == 0 ? s.node->Left() : s.node->Right();
        g = nb ? nb->graph : nullptr;
        e = nb ? nb->edge : -1;
      }
    }
  }
}

void LivarotGraph::EmitLevelEdges(int32_t levelEnd, int32_t levelStart, LivarotGraph* firstInput,
                                  LivarotGraph* secondInput, int32_t operation) {
  (void)firstInput;
  for (int32_t ci = 0; ci < changeCount_; ++ci) {
    const LivarotLevelChange& c = changes_[ci];
    // Done for all starting edges before anything is emitted, since the walk from one change can
    // reach an edge whose own change comes later in the list.
    if (c.kind == 0) c.firstGraph->edgeSweep_[c.firstEdge].lastEmittedPoint = c.point;
  }
  for (int32_t ci = 0; ci < changeCount_; ++ci) {
    const LivarotLevelChange c = changes_[ci];
    EmitEdgeThroughLevel(levelEnd, levelStart, c.firstGraph, c.firstEdge, secondInput, operation);
    if (c.secondGraph)
      EmitEdgeThroughLevel(levelEnd, levelStart, c.secondGraph, c.secondEdge, secondInput,
                           operation);
    for (int side = 0; side < 2; ++side) {
      LivarotGraph* g = side == 0 ? c.leftGraph : c.rightGraph;
      int32_t e = side == 0 ? c.leftEdge : c.rightEdge;
      while (g) {
        LivarotEdgeSweepData& s = g->edgeSweep_[e];
        // The neighbours follow one another as long as they have a span in this level, matching
        // the edges that SnapEdgesToLevelPoints stretched.
        if ((side == 0 ? s.levelLeftmost : s.levelRightmost) < levelStart) break;
        EmitEdgeThroughLevel(levelEnd, levelStart, g, e, secondInput, operation);
        if (!s.node) break;
        LivarotSweepNode* nb = side == 0 ? s.node->Left() : s.node->Right();
        g = nb ? nb->graph : nullptr;
        e = nb ? nb->edge : -1;
      }
    }
  }
}

// Continues one input edge through the points of its span, in the order in which the edge meets
// them.
void LivarotGraph::EmitEdgeThroughLevel(int32_t levelEnd, int32_t levelStart, LivarotGraph* graph,
                                        int32_t edge, LivarotGraph* secondInput,
                                        int32_t operation) {
  LivarotEdgeSweepData& s = graph->edgeSweep_[edge];
  // Several changes can lead to the same edge, and a second pass would emit its pieces twice.
  if (s.levelDone >= levelStart) return;
  // The second input's edges are turned for these two operations, so its windings are subtracted.
  // For a difference that leaves 1 where only the first covers, 0 under both and -1 where only the
  // second covers.
  const bool keep = !(graph == secondInput && (operation == kDifference ||
                                               operation == kSymmetricDifference));
  const double dx = graph->geometry_[edge].dx;
  const double dy = graph->geometry_[edge].dy;
  bool increasing = true, forward = true;
  // Here increasing means that x does not fall as the sweep advances, and forward that the edge
  // itself runs with the sweep. With dx 3 and dy -4 the sweep sees (-3, 4), so both are false.
  // Horizontal edges are taken from left to right.
  if (dy > 0) {
    increasing = dx >= 0;
  } else if (dy < 0) {
    increasing = dx < 0;
    forward = false;
  } else {
    forward = dx >= 0;
  }
  const int32_t lo = s.levelLeftmost, hi = s.levelRightmost;
  const bool empty = lo < levelStart || hi < lo;
  if (!empty) {
    const int32_t last = s.lastEmittedPoint;
    const double step = 1.0 / 32.0;
    // A sloped edge that left the level above one grid step to the side passes the point
    // under its last one first.
    if (dy != 0 && last >= 0 && pointSweep_[last].snappedY == levelY_ - step) {
      // With the last point at (2, 1) and the span beginning at (2.03125, 1.03125), an existing
      // point at (2, 1.03125) is visited first.
      const double lx = pointSweep_[last].snappedX;
      if (increasing && pointSweep_[lo].snappedX == lx + step && lo - 1 >= levelStart &&
          pointSweep_[lo - 1].snappedX == lx)
        EmitEdgePiece(graph, edge, lo - 1, keep, forward);
      if (!increasing && pointSweep_[hi].snappedX == lx - step && hi + 1 < levelEnd &&
          pointSweep_[hi + 1].snappedX == lx)
        EmitEdgePiece(graph, edge, hi + 1, keep, forward);
    }
    if (increasing) {
      for (int32_t i = lo; i <= hi; ++i) EmitEdgePiece(graph, edge, i, keep, forward);
    } else {
      for (int32_t i = hi; i >= lo; --i) EmitEdgePiece(graph, edge, i, keep, forward);
    }
    s.lastEmittedPoint = increasing ? hi : lo;
  }
  // The next level starts at levelEnd, so this value blocks repeats in the current level and is
  // already below the start of the next.
  s.levelDone = levelEnd - 1;
}

// Adds the result edge from the last emitted point to the given one and moves the edge on. The
// first point met, or the same point again, yields no edge, so pieces of zero length do not arise.
void LivarotGraph::EmitEdgePiece(LivarotGraph* graph, int32_t edge, int32_t point,
                                 bool keepDirection, bool forward) {
  LivarotEdgeSweepData& s = graph->edgeSweep_[edge];
  const int32_t a = s.lastEmittedPoint;
  if (a < 0 || a == point) {
    s.lastEmittedPoint = point;
    return;
  }
  // The piece runs from a to point when both flags agree. An edge that is kept but runs against
  // the sweep, or turned but runs with it, goes from point to a.
  const int32_t made = keepDirection == forward ? AppendEdge(a, point) : AppendEdge(point, a);
  if (made < 0) {
    storageFailed_ = true;
    s.lastEmittedPoint = point;
    return;
  }
  // A folded contour's edge winds as all its copies.
  if (const int32_t copies = graph->CopiesOf(edge); copies != 1) geometry_[made].weight = copies;
  if (HasFlag(kFlagEdgeSources) && graph->HasFlag(kFlagEdgeSources)) {
    const LivarotEdgeSource& from = graph->sources_[edge];
    LivarotEdgeSource& to = sources_[made];
    const LivarotEdgeGeometry& geo = graph->geometry_[edge];
    to.pathId = from.pathId;
    to.piece = from.piece;
    // Lengths come from snapped positions, where even one grid step gives a square of 1/1024. Only
    // an edge whose ends fell together gets here, and it has no direction to project on.
    if (geo.squaredLength < 1e-5) {
      to.tStart = to.tEnd = from.tStart;
    } else {
      const LivarotPointSweepData& origin = graph->pointSweep_[graph->edges_[edge].start];
      auto along = [&](int32_t p) {
        return ((pointSweep_[p].snappedX - origin.snappedX) * geo.dx +
                (pointSweep_[p].snappedY - origin.snappedY) * geo.dy) *
               geo.inverseSquaredLength;
      };
      const double hs = along(edges_[made].start);
      const double he = along(edges_[made].end);
      // Each end is projected onto the input edge and the source range interpolated there: on a
      // horizontal edge of length 4 covering 0 to 1, a piece from offset 1 to 3 gets 0.25 and
      // 0.75.
      to.tStart = (1 - hs) * from.tStart + hs * from.tEnd;
      to.tEnd = (1 - he) * from.tStart + he * from.tEnd;
    }
  }
  s.lastEmittedPoint = point;
  // The points waiting for this input edge are bounded on the left by the new result edge.
  LivarotEdgeSweepData& rs = edgeSweep_[made];
  rs.waitingPoints = s.waitingPoints;
  for (int32_t w = rs.waitingPoints; w >= 0; w = pointSweep_[w].nextWaiting) {
    pointSweep_[w].leftEdgeGraph = this;
    pointSweep_[w].leftEdge = made;
  }
  s.waitingPoints = -1;
}

// Folds one edge into another between the same two points and removes it. Returns the former index
// of the edge that fills the freed slot, so the caller can correct indexes it holds; if the last
// edge itself was removed, this equals merged.
int32_t LivarotGraph::MergeEdgeInto(int32_t keep, int32_t merged) {
  LivarotEdgeGeometry& k = geometry_[keep];
  LivarotEdgeGeometry& m = geometry_[merged];
  // Opposite directions count against each other: weights 1 and 1 give 2 for edges that run alike
  // and 0 for edges that run against each other.
  k.weight += edges_[merged].start == edges_[keep].start ? m.weight : -m.weight;
  m.weight = 0;
  int32_t head = edgeSweep_[merged].waitingPoints;
  if (head >= 0) {
    int32_t tail = head;
    for (int32_t w = head; w >= 0; w = pointSweep_[w].nextWaiting) {
      pointSweep_[w].leftEdge = keep;
      pointSweep_[w].leftEdgeGraph = this;
      tail = w;
    }
    // Puts the waiting points of the removed edge in front of those of the kept one, so that their
    // left edge stays valid.
    pointSweep_[tail].nextWaiting = edgeSweep_[keep].waitingPoints;
    edgeSweep_[keep].waitingPoints = head;
    edgeSweep_[merged].waitingPoints = -1;
  }
  const int32_t last = edgeCount_ - 1;
  RemoveEdge(merged);
  if (merged != last) {
    // The last edge now has the index merged, and the points waiting for it must follow.
    for (int32_t w = edgeSweep_[merged].waitingPoints; w >= 0; w = pointSweep_[w].nextWaiting)
      pointSweep_[w].leftEdge = merged;
  }
  return last;
}

// Leaves at most one edge between two points, with the summed weight. An edge with weight 0 stays
// for now; both its sides get the same winding and the rules remove it.
void LivarotGraph::MergeParallelEdges() {
  for (int32_t p = 0; p < pointCount_; ++p) {
    if (points_[p].incoming + points_[p].outgoing < 2) continue;
    for (int32_t b = points_[p].firstEdge; b >= 0; b = LivarotRebuildNextAt(edges_[b], p)) {
      const int32_t farB = edges_[b].start == p ? edges_[b].end : edges_[b].start;
      for (int32_t e = LivarotRebuildNextAt(edges_[b], p); e >= 0;) {
        // Read before the merge, because removing e takes it out of the list.
        int32_t next = LivarotRebuildNextAt(edges_[e], p);
        const int32_t farE = edges_[e].start == p ? edges_[e].end : edges_[e].start;
        if (farE == farB) {
          const int32_t moved = MergeEdgeInto(b, e);
          if (moved != e) {
            // If edge 4 is removed from ten edges, edge 9 becomes edge 4; a cursor that held 9
            // must change with it.
            if (next == moved) next = e;
            if (b == moved) b = e;
          }
        }
        e = next;
      }
    }
  }
  for (int32_t e = 0; e < edgeCount_; ++e)
    if (geometry_[e].weight < 0) ReverseEdge(e);
}

// Gives the winding on the side of the left edge that faces the point; whether this is its right
// or left value depends on which end comes earlier in the sweep. Without a left edge, or if the
// noted one is not an edge of this result, the point lies outside and the winding is 0.
int32_t LivarotGraph::WindingLeftOfPoint(int32_t point) {
  const LivarotPointSweepData& s = pointSweep_[point];
  const int32_t e = s.leftEdge;
  if (e < 0 || s.leftEdgeGraph != this || e >= edgeCount_) return 0;
  return edges_[e].start < edges_[e].end ? windings_[e].rightWinding : windings_[e].leftWinding;
}

// Gives each edge the winding on both sides, with rightWinding minus leftWinding equal to its
// weight. From one edge of each connected part it goes around the points, carrying the winding of
// the gap it is in, and steps back through previous when a point has no unvisited edge left.
void LivarotGraph::ComputeWindings() {
  for (int32_t e = 0; e < edgeCount_; ++e) {
    windings_[e].visited = 0;
    windings_[e].previous = -1;
  }
  OrderEdgesAroundPoints();
  auto before = [this](int32_t e, int32_t c) {
    const int32_t prev = LivarotRebuildPrevAt(edges_[e], c);
    return prev >= 0 ? prev : points_[c].lastEdge;
  };
  for (int32_t i = 0; i < pointCount_; ++i) {
    int32_t e = points_[i].firstEdge;
    if (e < 0 || windings_[e].visited) continue;
    // Points are taken in sweep order, so the part that owns the edge to the left, begun at an
    // earlier point, already has its windings.
    int32_t w = i == 0 ? 0 : WindingLeftOfPoint(i);
    if (points_[i].incoming + points_[i].outgoing == 1 && edges_[e].end == i) {
      if (geometry_[e].weight == 0) {
        ReverseEdge(e);
      } else {
        LivarotPointSweepData& to = pointSweep_[edges_[e].start];
        to.leftEdgeGraph = pointSweep_[i].leftEdgeGraph;
        to.leftEdge = pointSweep_[i].leftEdge;
      }
    }
    // With 0 outside, an edge of weight 1 that arrives at i gets 1 on the right and 0 on the left;
    // one that leaves i gets 0 and -1.
    if (edges_[e].end == i) w += geometry_[e].weight;
    windings_[e].visited = 1;
    windings_[e].previous = -1;
    windings_[e].rightWinding = w;
    windings_[e].leftWinding = w - geometry_[e].weight;
    int32_t cur = e;
    int32_t c = edges_[e].end;
    for (;;) {
      int32_t carried = edges_[cur].end == c ? windings_[cur].leftWinding
                                             : windings_[cur].rightWinding;
      int32_t f = before(cur, c);
      while (f != cur && windings_[f].visited) {
        // Turning past a visited edge leads into the gap behind it, so the carried winding must be
        // taken from its far side.
        carried = edges_[f].end == c ? windings_[f].leftWinding : windings_[f].rightWinding;
        f = before(f, c);
      }
      if (f != cur) {
        const int32_t wf = geometry_[f].weight;
        if (edges_[f].start == c) {
          windings_[f].leftWinding = carried;
          windings_[f].rightWinding = carried + wf;
        } else {
          windings_[f].rightWinding = carried;
          windings_[f].leftWinding = carried - wf;
        }
        windings_[f].visited = 1;
        windings_[f].previous = cur;
        cur = f;
        c = edges_[f].start == c ? edges_[f].end : edges_[f].start;
        continue;
      }
      const int32_t prev = windings_[cur].previous;
      if (prev < 0) break;
      // Back to the point where the current edge was taken from its previous one.
      const LivarotGraphEdge& pe = edges_[prev];
      const int32_t s = edges_[cur].start;
      c = (s == pe.start || s == pe.end) ? s : edges_[cur].end;
      cur = prev;
    }
  }
}

// Keeps the edges that have the filled area on exactly one side and turns them so that it lies on
// the side of rightWinding. Kept edges get weight 1. A fill rule outside the known range keeps the
// edges as they are, apart from the weight.
void LivarotGraph::ApplyFillRule(int32_t fillRule, bool invert) {
  for (int32_t e = 0; e < edgeCount_;) {
    const int32_t l = windings_[e].leftWinding;
    const int32_t r = windings_[e].rightWinding;
    bool kept = true, reverse = false;
    if (fillRule == kFillEvenOdd) {
      // The remainder of a negative odd number is -1, hence the absolute value. Windings -1 and 0
      // give 1 and 0, so the edge is kept and reversed; 3 and 1 give 1 and 1, so it is removed.
      const int32_t lo = std::abs(l % 2), ro = std::abs(r % 2);
      kept = lo != ro;
      reverse = lo == 1;
    } else if (fillRule == kFillNonZero) {
      kept = (l == 0) != (r == 0);
      // Since only one side of a kept edge is nonzero, a zero on the right means that the filled
      // side is the left.
      reverse = r == 0;
    } else if (fillRule == kFillPositive && !invert) {
      kept = (l >= 1) != (r >= 1);
      reverse = l >= 1;
    } else if (fillRule == kFillPositive) {
      // Inverted, the positive rule takes the areas with a winding below 0 as filled, so 0 still
      // counts as outside.
      kept = (l < 0) != (r < 0);
      reverse = l < 0;
    }
    if (!kept) {
      geometry_[e].weight = 0;
      RemoveEdge(e);
      // The index does not advance, because the slot now holds the former last edge, which still
      // has to be tested.
      continue;
    }
    if (fillRule >= kFillEvenOdd && fillRule <= kFillPositive && reverse) ReverseEdge(e);
    geometry_[e].weight = 1;
    ++e;
  }
}
