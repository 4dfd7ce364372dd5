/*
 * Turns the dark pixels of an image into one closed outline that can follow their shape more
 * closely than a convex hull. TraceOutlineHull gathers the pixels; BuildOutlineHull wraps them in
 * a convex hull from two HullChain runs, then bends long edges inward through nearby points.
 * HullGrid finds the points near an edge and HullBestCandidate picks one, which then moves from
 * the grid to the hull. Passes repeat until one changes nothing.
 */
#include "raster/trace/TDW_HullParams.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <unordered_set>

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr int32_t kHullCellSize = 10;
constexpr double kHullMinEdgeSquared = 100.0;  // edges shorter than 10 pixels are left alone

struct HullPointHash {
  size_t operator()(const TDW_HullPoint& p) const {
    // The casts through uint32_t keep a negative y from spreading its sign bits over x in the high
    // half.
    return std::hash<uint64_t>()(static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32 |
                                 static_cast<uint32_t>(p.y));
  }
};

// Cells of 10 x 10 pixels over the points' extent, each keeping its points in insertion order.
class HullGrid {
 public:
  // A maximum of 95 gives 95 / 10 + 1 = 10 columns. Points must lie between 0 and these maxima, as
  // Add and Remove index their cell directly.
  HullGrid(int32_t maxX, int32_t maxY)
      : columns_(maxX / kHullCellSize + 1), rows_(maxY / kHullCellSize + 1),
        cells_(static_cast<size_t>(columns_) * rows_) {}
  void Add(const TDW_HullPoint& p) { cells_[Index(p.x / kHullCellSize, p.y / kHullCellSize)].push_back(p); }
  void Remove(const TDW_HullPoint& p) {
    auto& cell = cells_[Index(p.x / kHullCellSize, p.y / kHullCellSize)];
    const auto it = std::find(cell.begin(), cell.end(), p);
    if (it != cell.end()) cell.erase(it);
  }
  // Points of the cells (left / 10, top / 10) .. (right / 10, bottom / 10), row by row.
  void Collect(int32_t left, int32_t top, int32_t right, int32_t bottom, std::vector<TDW_HullPoint>& out) const {
    out.clear();
    // Clamped because a search box can reach past the picture. Whole cells are returned, so points
    // may lie outside the box: 12 to 27 takes columns 1 and 2, x from 10 to 29.
    const int32_t c0 = std::max(left / kHullCellSize, 0), c1 = std::min(right / kHullCellSize, columns_ - 1);
    const int32_t r0 = std::max(top / kHullCellSize, 0), r1 = std::min(bottom / kHullCellSize, rows_ - 1);
    for (int32_t r = r0; r <= r1; ++r)
      for (int32_t c = c0; c <= c1; ++c) {
        const auto& cell = cells_[Index(c, r)];
        out.insert(out.end(), cell.begin(), cell.end());
      }
  }

 private:
  size_t Index(int32_t c, int32_t r) const { return static_cast<size_t>(r) * columns_ + c; }
  int32_t columns_;
  int32_t rows_;
  std::vector<std::vector<TDW_HullPoint>> cells_;
};

bool HullSide(const TDW_HullPoint& p, const TDW_HullPoint& q, const TDW_HullPoint& r) {
  // Multiplied in 64 bits so that large coordinates do not overflow. A point exactly on the line
  // counts as the true side.
  const int64_t cross = int64_t(q.x - p.x) * (r.y - p.y) - int64_t(q.y - p.y) * (r.x - p.x);
  return cross >= 0;
}

bool HullSegmentsCross(const TDW_HullPoint& a, const TDW_HullPoint& b, const TDW_HullPoint& c,
                       const TDW_HullPoint& d) {
  return HullSide(a, b, c) != HullSide(a, b, d) && HullSide(c, d, a) != HullSide(c, d, b);
}

// Whether end-p crosses a hull edge that does not touch end.
bool HullCrossesEdges(const std::vector<TDW_HullPoint>& hull, const TDW_HullPoint& end, const TDW_HullPoint& p) {
  // The hull repeats its first point at the end, so these pairs include the closing edge.
  for (size_t j = 0; j + 1 < hull.size(); ++j) {
    const TDW_HullPoint& q1 = hull[j];
    const TDW_HullPoint& q2 = hull[j + 1];
    if (q1 == end || q2 == end) continue;
    if (HullSegmentsCross(end, p, q1, q2)) return true;
  }
  return false;
}

double HullSquaredLength(const TDW_HullPoint& a, const TDW_HullPoint& b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
  return std::trunc(dx * dx + dy * dy);
}

// The last point that improves both cosines and crosses no hull edge; false when none.
bool HullBestCandidate(const std::vector<TDW_HullPoint>& hull, const std::vector<TDW_HullPoint>& points,
                       const TDW_HullPoint& a, const TDW_HullPoint& b, const TDW_HullParams& params,
                       TDW_HullPoint& best) {
  // A point has to beat the best so far at both ends, so the order of the points matters. For the
  // edge (0,0) to (20,0), (10,5) gives about 0.89 at both ends and (10,10) about 0.71, so the
  // flatter point wins.
  double bestCosA = params.cosineLimit, bestCosB = params.cosineLimit;
  const double lengthAB = HullSquaredLength(a, b);
  bool found = false;
  for (const TDW_HullPoint& p : points) {
    const double cosB = (double(p.x - b.x) * (a.x - b.x) + double(p.y - b.y) * (a.y - b.y)) /
                        std::sqrt(HullSquaredLength(p, b) * lengthAB);
    const double cosA = (double(p.x - a.x) * (b.x - a.x) + double(p.y - a.y) * (b.y - a.y)) /
                        std::sqrt(HullSquaredLength(p, a) * lengthAB);
    // Written as a negation so that a NaN from a zero length is passed over too.
    if (!(cosB > bestCosB && cosA > bestCosA)) continue;
    // Last because it walks the whole hull, which is worth doing just for points that improve both
    // cosines.
    if (hull.size() >= 2 && (HullCrossesEdges(hull, a, p) || HullCrossesEdges(hull, b, p))) continue;
    bestCosA = cosA;
    bestCosB = cosB;
    best = p;
    found = true;
  }
  return found;
}

// Lower or upper chain of the points in the given order, its last point dropped.
template <typename It>
std::vector<TDW_HullPoint> HullChain(It first, It last) {
  std::vector<TDW_HullPoint> chain;
  for (It it = first; it != last; ++it) {
    const TDW_HullPoint& p = *it;
    while (chain.size() >= 2) {
      const TDW_HullPoint& a = chain[chain.size() - 2];
      const TDW_HullPoint& b = chain.back();
      // Drops b when it bends the wrong way or lies on the line from a to p: (0,0), (1,0), (2,0)
      // gives 0 >= 0, so the middle point goes.
      if (int64_t(p.x - a.x) * (b.y - a.y) >= int64_t(p.y - a.y) * (b.x - a.x))
        chain.pop_back();
      else
        break;
    }
    chain.push_back(p);
  }
  // The last point starts the opposite chain and would otherwise appear twice in the joined hull.
  if (!chain.empty()) chain.pop_back();
  return chain;
}

}  // namespace

// A limit just above 0 asks for an angle below 90 degrees at both ends of the edge.
TDW_HullParams::TDW_HullParams() : cosineLimit(6.123233995736766e-17), margin(5), boxFactor(0.8) {}

// Sorts the caller's points in place and leaves them in descending order. The hull is empty for
// fewer than two points, otherwise closed, with its first point repeated at the end.
std::vector<TDW_HullPoint> BuildOutlineHull(std::vector<TDW_HullPoint>& points, const TDW_HullParams& params) {
  std::vector<TDW_HullPoint> hull;
  if (points.size() < 2) return hull;
  std::sort(points.begin(), points.end(),
            [](const TDW_HullPoint& l, const TDW_HullPoint& r) { return l.x != r.x ? l.x < r.x : l.y < r.y; });
  std::vector<TDW_HullPoint> lower = HullChain(points.begin(), points.end());
  std::vector<TDW_HullPoint> upper = HullChain(points.rbegin(), points.rend());
  std::reverse(points.begin(), points.end());
  hull = upper;
  hull.insert(hull.end(), lower.begin(), lower.end());
  // After the reversal front() is the point upper starts with, so this closes the ring.
  hull.push_back(points.front());

  // The extent is measured by the largest point: the smallest one would shrink the search of a
  // wide picture to nothing.
  int32_t maxHullY = 0;
  for (const TDW_HullPoint& p : hull) maxHullY = std::max(maxHullY, p.y);
  // Points reaching x 200 and y 100 give 0.8 * 200 = 160.
  const double searchLimit = params.boxFactor * std::max(points.front().x, maxHullY);

  int32_t maxX = 0, maxY = 0;
  for (const TDW_HullPoint& p : points) {
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  HullGrid grid(maxX, maxY);
  {
    // Hull points stay out of the grid, or an edge could be offered its own end as a candidate.
    const std::unordered_set<TDW_HullPoint, HullPointHash> onHull(hull.begin(), hull.end());
    for (const TDW_HullPoint& p : points)
      if (onHull.count(p) == 0) grid.Add(p);
  }

  std::vector<TDW_HullPoint> collected;
  bool changed = true;
  // This ends because each insertion takes a point out of the grid.
  while (changed && hull.size() >= 2) {
    changed = false;
    // Fixed for the pass. After an insertion the next step looks at the edge from the candidate to
    // b and uses up one of these steps, so edges at the tail may wait for the next pass, which
    // changed brings about.
    const size_t edges = hull.size() - 1;
    size_t i = 0;
    for (size_t e = 0; e < edges; ++e) {
      const TDW_HullPoint a = hull[i];
      const TDW_HullPoint b = hull[i + 1];
      ++i;
      if (HullSquaredLength(a, b) < kHullMinEdgeSquared) continue;
      int32_t left = std::min(a.x, b.x) - params.margin, right = std::max(a.x, b.x) + params.margin;
      int32_t top = std::min(a.y, b.y) - params.margin, bottom = std::max(a.y, b.y) + params.margin;
      TDW_HullPoint candidate;
      bool found = false;
      // The growth adds up: margins of 5, 15, 35 and 65 pixels. An edge 30 wide gets boxes 40, 60,
      // 100 and 160 wide and stops there at a limit of 160. The width is tested after the search,
      // so one search is always made.
      for (int32_t r = 0;; ++r) {
        const int32_t grow = kHullCellSize * r;
        left -= grow;
        top -= grow;
        right += grow;
        bottom += grow;
        grid.Collect(left, top, right, bottom, collected);
        found = HullBestCandidate(hull, collected, a, b, params, candidate);
        if (found || double(right - left) >= searchLimit) break;
      }
      if (found) {
        hull.insert(hull.begin() + static_cast<std::ptrdiff_t>(i), candidate);
        grid.Remove(candidate);
        changed = true;
      }
    }
  }
  return hull;
}

CDW_KoltObjectShape* TraceOutlineHull(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes) {
  if (pixels == nullptr || width < 0 || height < 0 || rowBytes < width) return nullptr;
  std::vector<TDW_HullPoint> points;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
    for (int32_t x = 0; x < width; ++x)
      if (row[x] == 0) points.push_back({x, y});
  }
  const std::vector<TDW_HullPoint> hull = BuildOutlineHull(points, TDW_HullParams());
  auto* shape = new CDW_KoltObjectShape();
  // With fewer than two dark pixels the shape is still returned, just without a path; null is kept
  // for unusable arguments.
  if (hull.size() >= 2) {
    CDW_KoltPathList* list = shape->GetPathList();
    list->MoveTo(hull[0].x, hull[0].y, 0);
    // The last point equals hull[0], so the final line returns to the start.
    for (size_t k = 1; k < hull.size(); ++k) list->LineTo(hull[k].x, hull[k].y);
    list->EndPath(0);
    list->UpdateBounds();
  }
  return shape;
}
