#include "designtools/CDW_KoltFxRandomEdge.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "draw/DrawHelpers.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/ClipperOperations.h"
#include "shapes/TDW_ClipperOptions.h"

namespace {

using RandomEdgeRing = ClipperLib::Path;
using RandomEdgeRings = ClipperLib::Paths;

// Rounds of Clipper's simplification, each followed by the repair of what it left crossing.
constexpr int kRandomEdgeCleanRounds = 6;
// Clipper units per document unit (the Clipper layer's scale).
constexpr double kRandomEdgeGrid = 100.0;
// Edge pairs examined per check at most; past it the outline is left as Clipper made it.
constexpr std::size_t kRandomEdgePairBudget = 20000000;

int RandomEdgeOrient(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b,
                     const ClipperLib::IntPoint& c) {
  const __int128 v =
      static_cast<__int128>(b.X - a.X) * (c.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (c.X - a.X);
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// p on the line through a and b: whether it lies on the segment.
bool RandomEdgeWithin(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b,
                      const ClipperLib::IntPoint& p) {
  return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
         p.Y <= std::max(a.Y, b.Y);
}

// Whether the closed segments ab and cd have any point in common.
bool RandomEdgeSegmentsMeet(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b,
                            const ClipperLib::IntPoint& c, const ClipperLib::IntPoint& d) {
  const int o1 = RandomEdgeOrient(a, b, c), o2 = RandomEdgeOrient(a, b, d);
  const int o3 = RandomEdgeOrient(c, d, a), o4 = RandomEdgeOrient(c, d, b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  return (o1 == 0 && RandomEdgeWithin(a, b, c)) || (o2 == 0 && RandomEdgeWithin(a, b, d)) ||
         (o3 == 0 && RandomEdgeWithin(c, d, a)) || (o4 == 0 && RandomEdgeWithin(c, d, b));
}

// Twice the area of the corner a vertex cuts off: what dropping it changes.
__int128 RandomEdgeCornerArea(const RandomEdgeRing& ring, std::size_t i) {
  const std::size_t n = ring.size();
  const ClipperLib::IntPoint& p = ring[(i + n - 1) % n];
  const ClipperLib::IntPoint& v = ring[i];
  const ClipperLib::IntPoint& q = ring[(i + 1) % n];
  const __int128 a =
      static_cast<__int128>(v.X - p.X) * (q.Y - p.Y) - static_cast<__int128>(v.Y - p.Y) * (q.X - p.X);
  return a < 0 ? -a : a;
}

struct RandomEdgeEdge {
  ClipperLib::cInt minX, maxX, minY, maxY;
  std::size_t ring, index;
};

// Exact faults on Clipper's grid, as a validity check of the outline sees them: a ring meeting
// itself anywhere but at the shared vertex of neighbouring edges (a crossing, a touch or a fold
// back along itself), or two rings crossing (rings may share vertices and edges, as Clipper's
// strictly simple polygons do). Repeated points are dropped from the rings first. Fills drop with
// one vertex per fault, the one whose removal changes the outline least (ring, index; sorted,
// unique). False when the check would pass the work budget.
bool RandomEdgeFindFaults(RandomEdgeRings& rings, std::vector<std::pair<std::size_t, std::size_t>>& drop) {
  drop.clear();
  for (RandomEdgeRing& ring : rings) {
    RandomEdgeRing kept;
    kept.reserve(ring.size());
    for (const ClipperLib::IntPoint& p : ring)
      if (kept.empty() || !(kept.back() == p)) kept.push_back(p);
    while (kept.size() > 1 && kept.back() == kept.front()) kept.pop_back();
    ring.swap(kept);
  }
  std::vector<RandomEdgeEdge> edges;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const RandomEdgeRing& ring = rings[r];
    if (ring.size() < 3) {
      for (std::size_t i = 0; i < ring.size(); ++i) drop.emplace_back(r, i);
      continue;
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const ClipperLib::IntPoint& a = ring[i];
      const ClipperLib::IntPoint& b = ring[(i + 1) % ring.size()];
      edges.push_back({std::min(a.X, b.X), std::max(a.X, b.X), std::min(a.Y, b.Y), std::max(a.Y, b.Y), r, i});
    }
  }
  std::sort(edges.begin(), edges.end(),
            [](const RandomEdgeEdge& l, const RandomEdgeEdge& r) { return l.minX < r.minX; });
  std::size_t pairs = 0;
  for (std::size_t e = 0; e < edges.size(); ++e) {
    const RandomEdgeEdge& E = edges[e];
    const RandomEdgeRing& R = rings[E.ring];
    const std::size_t eNext = (E.index + 1) % R.size();
    for (std::size_t f = e + 1; f < edges.size() && edges[f].minX <= E.maxX; ++f) {
      if (++pairs > kRandomEdgePairBudget) return false;
      const RandomEdgeEdge& F = edges[f];
      if (F.minY > E.maxY || F.maxY < E.minY) continue;
      const RandomEdgeRing& S = rings[F.ring];
      const std::size_t fNext = (F.index + 1) % S.size();
      const ClipperLib::IntPoint& a = R[E.index];
      const ClipperLib::IntPoint& b = R[eNext];
      const ClipperLib::IntPoint& c = S[F.index];
      const ClipperLib::IntPoint& d = S[fNext];
      bool fault;
      if (E.ring != F.ring) {
        fault = RandomEdgeOrient(a, b, c) * RandomEdgeOrient(a, b, d) < 0 &&
                RandomEdgeOrient(c, d, a) * RandomEdgeOrient(c, d, b) < 0;
      } else if (F.index == eNext || E.index == fNext) {
        // Neighbours share one vertex; they may not run back along each other from it.
        const bool eFirst = F.index == eNext;
        const ClipperLib::IntPoint& shared = eFirst ? b : a;
        const ClipperLib::IntPoint& x = eFirst ? a : b;
        const ClipperLib::IntPoint& y = eFirst ? d : c;
        fault = RandomEdgeOrient(x, shared, y) == 0 &&
                static_cast<__int128>(x.X - shared.X) * (y.X - shared.X) +
                        static_cast<__int128>(x.Y - shared.Y) * (y.Y - shared.Y) >
                    0;
      } else {
        fault = RandomEdgeSegmentsMeet(a, b, c, d);
      }
      if (!fault) continue;
      const std::pair<std::size_t, std::size_t> candidates[4] = {
          {E.ring, E.index}, {E.ring, eNext}, {F.ring, F.index}, {F.ring, fNext}};
      std::size_t best = 0;
      for (std::size_t k = 1; k < 4; ++k)
        if (RandomEdgeCornerArea(rings[candidates[k].first], candidates[k].second) <
            RandomEdgeCornerArea(rings[candidates[best].first], candidates[best].second))
          best = k;
      drop.push_back(candidates[best]);
    }
  }
  std::sort(drop.begin(), drop.end());
  drop.erase(std::unique(drop.begin(), drop.end()), drop.end());
  return true;
}

// Removes the vertices (sorted, unique) and the rings left with fewer than three.
void RandomEdgeDropVertices(RandomEdgeRings& rings,
                            const std::vector<std::pair<std::size_t, std::size_t>>& drop) {
  for (auto it = drop.rbegin(); it != drop.rend(); ++it)
    rings[it->first].erase(rings[it->first].begin() + it->second);
  rings.erase(
      std::remove_if(rings.begin(), rings.end(), [](const RandomEdgeRing& r) { return r.size() < 3; }),
      rings.end());
}

// The shape's straight-line contours as Clipper points: closed ones as rings, open ones as lines.
// Every point of Clipper's results lies on its grid, so the points are those Clipper gave. False
// for a contour with curves or a point off the grid's range.
bool RandomEdgeReadOutline(const CDW_KoltObjectShape& shape, RandomEdgeRings& rings, RandomEdgeRings& lines) {
  for (const CDW_KoltPath* contour : shape.GetPathList()->paths) {
    RandomEdgeRing points;
    points.reserve(contour->nodes.size());
    for (const CDW_KoltPathNode* node : contour->nodes) {
      if (node->IsHandle()) return false;
      const double x = node->x * kRandomEdgeGrid, y = node->y * kRandomEdgeGrid;
      if (!(std::fabs(x) < 1e15 && std::fabs(y) < 1e15)) return false;
      points.emplace_back(static_cast<ClipperLib::cInt>(std::llround(x)),
                          static_cast<ClipperLib::cInt>(std::llround(y)));
    }
    (contour->closed != 0 ? rings : lines).push_back(std::move(points));
  }
  return true;
}

// The shape's outline replaced by the rings (closed) and lines (open).
void RandomEdgeReplaceOutline(CDW_KoltObjectShape& shape, const RandomEdgeRings& rings,
                              const RandomEdgeRings& lines, const TDW_ClipperOptions& options) {
  std::unique_ptr<CDW_KoltObjectShape> rebuilt(ClipperShapeFromPaths(rings, lines, options));
  shape.ReplacePaths(rebuilt->GetPathList(), 0);
  shape.GetPathList()->UpdateBounds();
  shape.MarkModified();
}

}  // namespace

bool CDW_KoltFxRandomEdgeSettings::SetAmount(double value) {
  if (!(value >= 0)) return false;
  amount_ = value;
  return true;
}

bool CDW_KoltFxRandomEdgeSettings::SetMaximum(double value) {
  return std::isfinite(value) && value >= 1 && SetAmount(value);
}

void CDW_KoltTranslateCurve_Random::TranslatePoint(double x, double y, double& outX, double& outY) {
  outX = x;
  outY = y;
  // The range is the amount's integer part; below 1 it is empty and nothing moves.
  if (!(amount >= 1)) return;
  const long long n = static_cast<long long>(std::fmin(std::trunc(amount), static_cast<double>(INT_MAX)));
  const long long half = n / 2;
  outX = x + static_cast<double>(RandomInt() % n - half);
  outY = y + static_cast<double>(RandomInt() % n - half);
}

CDW_KoltFxRandomEdge::CDW_KoltFxRandomEdge() = default;

CDW_KoltFxRandomEdge::~CDW_KoltFxRandomEdge() { ClearResults(); }

bool CDW_KoltFxRandomEdge::Update() {
  ClearResults();
  warp.SetAmount(settings.GetAmount());
  return TranslateSources(warp);
}

void CDW_KoltFxRandomEdge::OnCommitShape(CDW_KoltObjectShape* shape) {
  if (shape == nullptr) return;
  // Clipper's strictly simple polygons as they are: refitting them into curves (the options'
  // default) can make the outline cross itself again.
  TDW_ClipperOptions options;
  options.simplifyResult = false;
  // Clipper rounds the crossings it resolves to its 0.01-unit grid, and now and then that leaves a
  // tip poking across a neighbouring edge. Each round checks the result exactly on that grid and
  // drops one vertex of every fault (a corner of a sliver, the smallest change) before Clipper
  // runs again; the last resort drops vertices alone until no fault is left.
  std::vector<std::pair<std::size_t, std::size_t>> drop;
  bool clipper = true;
  for (int round = 0;; ++round) {
    if (clipper && round < kRandomEdgeCleanRounds && !ClipperCleanObject(shape, options)) {
      if (round == 0) return;  // refused (past Clipper's work budget): the shape stays as it is
      clipper = false;
    }
    RandomEdgeRings rings, lines;
    if (!RandomEdgeReadOutline(*shape, rings, lines)) return;
    if (!RandomEdgeFindFaults(rings, drop) || drop.empty()) return;
    RandomEdgeDropVertices(rings, drop);
    RandomEdgeReplaceOutline(*shape, rings, lines, options);
  }
}
