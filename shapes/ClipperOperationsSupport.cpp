#include "shapes/ClipperOperationsSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <tuple>
#include <unordered_map>

namespace {

using ClipperLib::cInt;
using ClipperLib::Path;
using ClipperLib::Paths;

// More proper crossings than this and a sweep takes minutes and gigabytes: refused.
constexpr double kSupportCrossingBudget = 2e6;
// Beyond these the estimate itself would cost too much; the input is then left to Clipper.
constexpr std::size_t kSupportCellEntryCap = 40000000;
constexpr double kSupportPairCap = 4e8;
// Regions united in one Clipper call at the leaves of the union.
constexpr std::size_t kSupportLeafRegions = 16;
// Up to this many points Clipper's own strictly simple pass runs; beyond, its cost grows with a
// high power of the point count on spiky outlines, and the layer splits touching rings itself.
constexpr std::size_t kSupportStrictPoints = 2000;

struct SupportSegment {
  double x0, y0, x1, y1;
  double copies = 1;  // segments lying exactly on this one, itself included
};

void SupportAddSegments(const Paths& paths, bool closed, std::vector<SupportSegment>& out) {
  for (const Path& path : paths) {
    const std::size_t n = path.size();
    if (n < 2) continue;
    const std::size_t edges = closed ? n : n - 1;
    for (std::size_t i = 0; i < edges; ++i) {
      const ClipperLib::IntPoint& a = path[i];
      const ClipperLib::IntPoint& b = path[(i + 1) % n];
      if (a == b) continue;
      out.push_back({static_cast<double>(a.X), static_cast<double>(a.Y), static_cast<double>(b.X),
                     static_cast<double>(b.Y)});
    }
  }
}

double SupportCross(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Grid over the segments' extent; each segment is entered into the cells its line passes.
class SupportCrossingGrid {
 public:
  explicit SupportCrossingGrid(const std::vector<SupportSegment>& segments) : segments_(segments) {
    minX_ = minY_ = std::numeric_limits<double>::max();
    double maxX = -minX_, maxY = -minY_;
    for (const SupportSegment& s : segments_) {
      minX_ = std::min({minX_, s.x0, s.x1});
      minY_ = std::min({minY_, s.y0, s.y1});
      maxX = std::max({maxX, s.x0, s.x1});
      maxY = std::max({maxY, s.y0, s.y1});
    }
    const double side = std::ceil(std::sqrt(static_cast<double>(segments_.size())));
    cells_ = static_cast<int>(std::clamp(side, 1.0, 2048.0));
    cellW_ = std::max((maxX - minX_) / cells_, 1.0);
    cellH_ = std::max((maxY - minY_) / cells_, 1.0);
  }

  // Calls visit(cell) for the cells of segment s; false when the entry cap was passed.
  template <typename Visit>
  bool Cover(const SupportSegment& s, Visit visit) const {
    const bool alongX = std::fabs(s.x1 - s.x0) >= std::fabs(s.y1 - s.y0);
    // Walk the major axis column by column, covering the minor axis range inside each column.
    const double a0 = alongX ? s.x0 : s.y0, a1 = alongX ? s.x1 : s.y1;
    const double b0 = alongX ? s.y0 : s.x0, b1 = alongX ? s.y1 : s.x1;
    const double aMin = alongX ? minX_ : minY_, bMin = alongX ? minY_ : minX_;
    const double aCell = alongX ? cellW_ : cellH_, bCell = alongX ? cellH_ : cellW_;
    const double lo = std::min(a0, a1), hi = std::max(a0, a1);
    const int c0 = Index(lo, aMin, aCell), c1 = Index(hi, aMin, aCell);
    for (int c = c0; c <= c1; ++c) {
      const double from = std::max(lo, aMin + c * aCell), to = std::min(hi, aMin + (c + 1) * aCell);
      const double t0 = hi > lo ? (from - a0) / (a1 - a0) : 0.0, t1 = hi > lo ? (to - a0) / (a1 - a0) : 1.0;
      const double p = b0 + (b1 - b0) * t0, q = b0 + (b1 - b0) * t1;
      const int r0 = Index(std::min(p, q), bMin, bCell), r1 = Index(std::max(p, q), bMin, bCell);
      for (int r = r0; r <= r1; ++r) {
        if (!visit(alongX ? r * cells_ + c : c * cells_ + r)) return false;
      }
    }
    return true;
  }

  bool CellHolds(int cell, double x, double y) const {
    const int cx = Index(x, minX_, cellW_), cy = Index(y, minY_, cellH_);
    return cy * cells_ + cx == cell;
  }

  int CellCount() const { return cells_ * cells_; }

 private:
  int Index(double v, double origin, double size) const {
    const double i = std::floor((v - origin) / size);
    return static_cast<int>(std::clamp(i, 0.0, static_cast<double>(cells_ - 1)));
  }

  const std::vector<SupportSegment>& segments_;
  double minX_, minY_, cellW_, cellH_;
  int cells_ = 1;
};

// The segments with exact copies (either way round) folded into one that counts them.
std::vector<SupportSegment> SupportFoldCopies(const std::vector<SupportSegment>& segments) {
  std::vector<SupportSegment> sorted(segments);
  for (SupportSegment& s : sorted)
    if (s.x1 < s.x0 || (s.x1 == s.x0 && s.y1 < s.y0)) std::swap(s.x0, s.x1), std::swap(s.y0, s.y1);
  auto key = [](const SupportSegment& s) { return std::tie(s.x0, s.y0, s.x1, s.y1); };
  std::sort(sorted.begin(), sorted.end(), [&key](const SupportSegment& a, const SupportSegment& b) {
    return key(a) < key(b);
  });
  std::vector<SupportSegment> folded;
  for (const SupportSegment& s : sorted) {
    if (!folded.empty() && key(folded.back()) == key(s)) {
      folded.back().copies += s.copies;
    } else {
      folded.push_back(s);
    }
  }
  return folded;
}

bool SupportCrossingsPassBudget(const std::vector<SupportSegment>& segments, bool folded = false) {
  const double m = static_cast<double>(segments.size());
  if (m * (m - 1) / 2 <= kSupportCrossingBudget) return false;
  SupportCrossingGrid grid(segments);
  std::vector<std::uint32_t> start(static_cast<std::size_t>(grid.CellCount()) + 1, 0);
  std::size_t entries = 0;
  for (const SupportSegment& s : segments) {
    const bool within = grid.Cover(s, [&](int cell) {
      ++start[static_cast<std::size_t>(cell) + 1];
      return ++entries <= kSupportCellEntryCap;
    });
    if (!within) return false;
  }
  // A crossing is counted only for a pair sharing a cell: cells too sparse to hold that many
  // pairs settle it without looking at one.
  double cellPairs = 0;
  for (std::size_t i = 1; i < start.size(); ++i) {
    const double n = static_cast<double>(start[i]);
    cellPairs += n * (n - 1) / 2;
  }
  if (cellPairs <= kSupportCrossingBudget) return false;
  if (!folded) {
    // Copies of one outline crowd the cells with pairs that cannot cross; each copy still
    // crosses what its original crosses.
    const std::vector<SupportSegment> unique = SupportFoldCopies(segments);
    if (unique.size() < segments.size()) return SupportCrossingsPassBudget(unique, true);
  }
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<std::uint32_t> members(entries);
  std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
  for (std::uint32_t i = 0; i < segments.size(); ++i)
    grid.Cover(segments[i], [&](int cell) {
      members[fill[static_cast<std::size_t>(cell)]++] = i;
      return true;
    });
  double crossings = 0, pairs = 0;
  for (int cell = 0; cell < grid.CellCount(); ++cell) {
    const std::uint32_t from = start[static_cast<std::size_t>(cell)], to = start[static_cast<std::size_t>(cell) + 1];
    for (std::uint32_t i = from; i < to; ++i) {
      const SupportSegment& a = segments[members[i]];
      for (std::uint32_t j = i + 1; j < to; ++j) {
        if (++pairs > kSupportPairCap) return false;
        const SupportSegment& b = segments[members[j]];
        const double d1 = SupportCross(a.x0, a.y0, a.x1, a.y1, b.x0, b.y0);
        const double d2 = SupportCross(a.x0, a.y0, a.x1, a.y1, b.x1, b.y1);
        if (!((d1 < 0 && d2 > 0) || (d1 > 0 && d2 < 0))) continue;
        const double d3 = SupportCross(b.x0, b.y0, b.x1, b.y1, a.x0, a.y0);
        const double d4 = SupportCross(b.x0, b.y0, b.x1, b.y1, a.x1, a.y1);
        if (!((d3 < 0 && d4 > 0) || (d3 > 0 && d4 < 0))) continue;
        // Counted once: in the cell that holds the crossing point.
        const double t = d1 / (d1 - d2);
        if (!grid.CellHolds(cell, b.x0 + (b.x1 - b.x0) * t, b.y0 + (b.y1 - b.y0) * t)) continue;
        crossings += a.copies * b.copies;
        if (crossings > kSupportCrossingBudget) return true;
      }
    }
  }
  return false;
}

// Sum over the vertices of the edges whose y range (widened by reach) holds the vertex, each
// vertex counted weight(vertex) times: what Clipper's sweep walks through.
template <typename Weight>
double SupportSweepVisits(const std::vector<const Paths*>& sets, double reach, Weight weight) {
  std::vector<double> lows, highs;
  for (const Paths* set : sets)
    for (const Path& path : *set)
      for (std::size_t i = 0; i < path.size(); ++i) {
        const double a = static_cast<double>(path[i].Y), b = static_cast<double>(path[(i + 1) % path.size()].Y);
        lows.push_back(std::min(a, b) - reach);
        highs.push_back(std::max(a, b) + reach);
      }
  std::sort(lows.begin(), lows.end());
  std::sort(highs.begin(), highs.end());
  double visits = 0;
  for (const Paths* set : sets)
    for (const Path& path : *set)
      for (std::size_t i = 0; i < path.size(); ++i) {
        const double y = static_cast<double>(path[i].Y);
        const auto below = std::lower_bound(lows.begin(), lows.end(), y) - lows.begin();
        const auto ended = std::upper_bound(highs.begin(), highs.end(), y) - highs.begin();
        visits += weight(path, i) * (static_cast<double>(std::max<std::ptrdiff_t>(below - ended, 0)) + 1);
      }
  return visits;
}

struct SupportPointHash {
  std::size_t operator()(const ClipperLib::IntPoint& p) const {
    return std::hash<cInt>()(p.X) * 1000003u ^ std::hash<cInt>()(p.Y);
  }
};

// Splits a ring at every vertex it passes twice into rings that pass none twice, each keeping its
// direction (a pinched-off hole stays wound as a hole). Linear in the ring's length.
void SupportSplitAtRepeats(const Path& ring, Paths& out) {
  Path stack;
  std::unordered_map<ClipperLib::IntPoint, std::size_t, SupportPointHash> at;
  for (const ClipperLib::IntPoint& p : ring) {
    const auto found = at.find(p);
    if (found == at.end()) {
      at.emplace(p, stack.size());
      stack.push_back(p);
      continue;
    }
    const std::size_t from = found->second;
    Path loop(stack.begin() + static_cast<std::ptrdiff_t>(from), stack.end());
    for (std::size_t k = from + 1; k < stack.size(); ++k) at.erase(stack[k]);
    stack.resize(from + 1);
    if (loop.size() >= 3) out.push_back(std::move(loop));
  }
  if (stack.size() >= 3) out.push_back(std::move(stack));
}

struct SupportBox {
  cInt minX = std::numeric_limits<cInt>::max(), minY = std::numeric_limits<cInt>::max();
  cInt maxX = std::numeric_limits<cInt>::min(), maxY = std::numeric_limits<cInt>::min();
  bool Empty() const { return minX > maxX; }
  void Add(const Path& path) {
    for (const ClipperLib::IntPoint& p : path) {
      minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
  }
  void Add(const SupportBox& b) {
    minX = std::min(minX, b.minX), maxX = std::max(maxX, b.maxX);
    minY = std::min(minY, b.minY), maxY = std::max(maxY, b.maxY);
  }
  bool Meets(const SupportBox& b) const {
    return !Empty() && !b.Empty() && minX <= b.maxX && b.minX <= maxX && minY <= b.maxY && b.minY <= maxY;
  }
};

// Whether the proper crossings among the rings pass the budget: what bounds the memory of one
// Clipper call (every crossing becomes intersection records, output points and joins). Sets too
// big even to look at count as passing it.
bool SupportTooCrossed(const std::vector<const Paths*>& closedSets, const std::vector<const Paths*>& openSets) {
  try {
    std::size_t points = 0;
    for (const Paths* set : closedSets)
      for (const Path& path : *set) points += path.size();
    for (const Paths* set : openSets)
      for (const Path& path : *set) points += path.size();
    const double m = static_cast<double>(points);
    if (m * (m - 1) / 2 <= kSupportCrossingBudget) return false;
    std::vector<SupportSegment> segments;
    segments.reserve(points);
    for (const Paths* set : closedSets) SupportAddSegments(*set, true, segments);
    for (const Paths* set : openSets) SupportAddSegments(*set, false, segments);
    return SupportCrossingsPassBudget(segments);
  } catch (const std::bad_alloc&) {
    return true;
  }
}

bool SupportTooCrossed(const Paths& rings) { return SupportTooCrossed({&rings}, {}); }

bool SupportUnionCall(const Paths& subjects, Paths& out) {
  out.clear();
  if (SupportTooCrossed(subjects)) return false;
  try {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subjects, ClipperLib::ptSubject, true);
    if (clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return true;
  } catch (...) {
  }
  out.clear();
  return false;
}

// Sets meetsA[i] (meetsB[j]) for each box of a (b) that meets some box of the other list. The
// boxes are filed in a grid of cells the size of a typical box; the few boxes that would cover
// many cells are tried against every box of the other list instead.
void SupportMarkMeetingBoxes(const std::vector<SupportBox>& a, const std::vector<SupportBox>& b,
                             std::vector<char>& meetsA, std::vector<char>& meetsB) {
  meetsA.assign(a.size(), 0);
  meetsB.assign(b.size(), 0);
  if (a.empty() || b.empty()) return;
  SupportBox all;
  std::vector<double> sides;
  sides.reserve(a.size() + b.size());
  for (const auto* list : {&a, &b})
    for (const SupportBox& box : *list) {
      if (box.Empty()) continue;
      all.Add(box);
      sides.push_back(std::max(static_cast<double>(box.maxX) - static_cast<double>(box.minX),
                               static_cast<double>(box.maxY) - static_cast<double>(box.minY)));
    }
  if (sides.empty()) return;
  std::nth_element(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2), sides.end());
  const double spanX = static_cast<double>(all.maxX) - static_cast<double>(all.minX);
  const double spanY = static_cast<double>(all.maxY) - static_cast<double>(all.minY);
  // About as many cells as boxes at most, and no cell smaller than a typical box.
  const double budget = std::sqrt(static_cast<double>(a.size() + b.size()));
  const double cell = std::max({sides[sides.size() / 2], spanX / budget, spanY / budget, 1.0});
  const auto columns = static_cast<std::size_t>(spanX / cell) + 1;
  const auto rows = static_cast<std::size_t>(spanY / cell) + 1;
  const auto cellOf = [&](cInt v, cInt low) {
    return static_cast<std::size_t>((static_cast<double>(v) - static_cast<double>(low)) / cell);
  };
  constexpr std::size_t kLargeCells = 16;
  // b's boxes by cell; the large ones apart.
  std::vector<std::vector<std::uint32_t>> grid(columns * rows);
  std::vector<std::uint32_t> largeB;
  for (std::size_t j = 0; j < b.size(); ++j) {
    const SupportBox& box = b[j];
    if (box.Empty()) continue;
    const std::size_t x0 = cellOf(box.minX, all.minX), x1 = cellOf(box.maxX, all.minX);
    const std::size_t y0 = cellOf(box.minY, all.minY), y1 = cellOf(box.maxY, all.minY);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kLargeCells) {
      largeB.push_back(static_cast<std::uint32_t>(j));
      continue;
    }
    for (std::size_t y = y0; y <= y1; ++y)
      for (std::size_t x = x0; x <= x1; ++x) grid[y * columns + x].push_back(static_cast<std::uint32_t>(j));
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const SupportBox& box = a[i];
    if (box.Empty()) continue;
    for (std::uint32_t j : largeB)
      if (box.Meets(b[j])) meetsA[i] = meetsB[j] = 1;
    const std::size_t x0 = cellOf(box.minX, all.minX), x1 = cellOf(box.maxX, all.minX);
    const std::size_t y0 = cellOf(box.minY, all.minY), y1 = cellOf(box.maxY, all.minY);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kLargeCells) {
      for (std::size_t j = 0; j < b.size(); ++j)
        if (box.Meets(b[j])) meetsA[i] = meetsB[j] = 1;
      continue;
    }
    for (std::size_t y = y0; y <= y1; ++y)
      for (std::size_t x = x0; x <= x1; ++x)
        for (std::uint32_t j : grid[y * columns + x])
          if (box.Meets(b[j])) meetsA[i] = meetsB[j] = 1;
  }
}

// Union of two regions. A contour of one region whose box meets no contour's box of the other
// cannot change (the other region has nothing there), so only the contours near the seam go to
// Clipper; the others are added back unchanged. Their outline does not cross the new contours,
// and because every contour encloses winding 0 or 1 the whole set still describes the union.
bool SupportMergeRegions(Paths& a, Paths& b, Paths& out) {
  SupportBox boxA, boxB;
  std::vector<SupportBox> boxesA(a.size()), boxesB(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) boxesA[i].Add(a[i]), boxA.Add(boxesA[i]);
  for (std::size_t i = 0; i < b.size(); ++i) boxesB[i].Add(b[i]), boxB.Add(boxesB[i]);
  // Only contours within the other region's box can meet one of its contours.
  std::vector<std::size_t> nearA, nearB;
  std::vector<SupportBox> nearBoxesA, nearBoxesB;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (boxesA[i].Meets(boxB)) nearA.push_back(i), nearBoxesA.push_back(boxesA[i]);
  for (std::size_t i = 0; i < b.size(); ++i)
    if (boxesB[i].Meets(boxA)) nearB.push_back(i), nearBoxesB.push_back(boxesB[i]);
  std::vector<char> meetsA, meetsB;
  SupportMarkMeetingBoxes(nearBoxesA, nearBoxesB, meetsA, meetsB);
  std::vector<char> seamA(a.size(), 0), seamB(b.size(), 0);
  for (std::size_t k = 0; k < nearA.size(); ++k) seamA[nearA[k]] = meetsA[k];
  for (std::size_t k = 0; k < nearB.size(); ++k) seamB[nearB[k]] = meetsB[k];
  Paths seam, kept;
  for (std::size_t i = 0; i < a.size(); ++i) (seamA[i] != 0 ? seam : kept).push_back(std::move(a[i]));
  for (std::size_t i = 0; i < b.size(); ++i) (seamB[i] != 0 ? seam : kept).push_back(std::move(b[i]));
  if (!seam.empty() && !SupportUnionCall(seam, out)) return false;
  if (seam.empty()) out.clear();
  out.reserve(out.size() + kept.size());
  for (Path& path : kept) out.push_back(std::move(path));
  return true;
}

// Interleaves the bits of two 16-bit cell numbers: neighbours in this order lie close together.
std::uint32_t SupportMortonKey(std::uint32_t x, std::uint32_t y) {
  std::uint32_t key = 0;
  for (int bit = 0; bit < 16; ++bit) key |= ((x >> bit) & 1u) << (2 * bit) | ((y >> bit) & 1u) << (2 * bit + 1);
  return key;
}

bool SupportUniteRange(std::vector<Paths>& regions, const std::vector<std::size_t>& order, std::size_t lo,
                       std::size_t hi, Paths& out) {
  if (hi - lo <= kSupportLeafRegions) {
    Paths subjects;
    for (std::size_t i = lo; i < hi; ++i)
      for (Path& path : regions[order[i]]) subjects.push_back(std::move(path));
    return SupportUnionCall(subjects, out);
  }
  const std::size_t mid = lo + (hi - lo) / 2;
  Paths left, right;
  if (!SupportUniteRange(regions, order, lo, mid, left)) return false;
  if (!SupportUniteRange(regions, order, mid, hi, right)) return false;
  return SupportMergeRegions(left, right, out);
}

// The rings (by index) in Morton order of their box centres, so that neighbours come together;
// rings without points are left out.
std::vector<std::size_t> SupportMortonOrder(const std::vector<SupportBox>& boxes) {
  SupportBox all;
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i].Empty()) continue;
    all.Add(boxes[i]);
    order.push_back(i);
  }
  if (order.empty()) return order;
  const double spanX = std::max(1.0, static_cast<double>(all.maxX) - static_cast<double>(all.minX));
  const double spanY = std::max(1.0, static_cast<double>(all.maxY) - static_cast<double>(all.minY));
  std::vector<std::uint32_t> keys(boxes.size(), 0);
  for (std::size_t i : order) {
    const double cx = (static_cast<double>(boxes[i].minX) + static_cast<double>(boxes[i].maxX)) / 2;
    const double cy = (static_cast<double>(boxes[i].minY) + static_cast<double>(boxes[i].maxY)) / 2;
    keys[i] = SupportMortonKey(static_cast<std::uint32_t>((cx - static_cast<double>(all.minX)) / spanX * 65535.0),
                               static_cast<std::uint32_t>((cy - static_cast<double>(all.minY)) / spanY * 65535.0));
  }
  std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  return order;
}

// Rings evened out in one Clipper call at the leaves of the divided even-odd region. One call over
// many coincident rings makes Clipper's memory grow with the cube of their number.
constexpr std::size_t kSupportLeafRings = 16;

// The even-odd region of a few rings in one Clipper call: Clipper's strictly simple pass for small
// sets; larger ones are united with their collinear points kept, their rings still to be split
// where they touch themselves.
bool SupportEvenOddCall(const Paths& in, Paths& out) {
  out.clear();
  std::size_t points = 0;
  for (const Path& path : in) points += path.size();
  if (points > kSupportStrictPoints && SupportTooCrossed(in)) return false;
  try {
    if (points <= kSupportStrictPoints) {
      ClipperLib::SimplifyPolygons(in, out, ClipperLib::pftEvenOdd);
      return true;
    }
    ClipperLib::Clipper clipper;
    clipper.PreserveCollinear(true);
    clipper.AddPaths(in, ClipperLib::ptSubject, true);
    if (clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return true;
  } catch (...) {
  }
  out.clear();
  return false;
}

// Exclusive or of two regions (rings that do not cross, enclosing winding 0 or 1). As in the
// union, rings of one region whose box misses the other region's box stand as they are.
bool SupportXorRegions(Paths& a, Paths& b, Paths& out) {
  out.clear();
  SupportBox boxA, boxB;
  std::vector<SupportBox> boxesA(a.size()), boxesB(b.size());
  for (std::size_t i = 0; i < a.size(); ++i) boxesA[i].Add(a[i]), boxA.Add(boxesA[i]);
  for (std::size_t i = 0; i < b.size(); ++i) boxesB[i].Add(b[i]), boxB.Add(boxesB[i]);
  Paths seamA, seamB, kept;
  for (std::size_t i = 0; i < a.size(); ++i) (boxesA[i].Meets(boxB) ? seamA : kept).push_back(std::move(a[i]));
  for (std::size_t i = 0; i < b.size(); ++i) (boxesB[i].Meets(boxA) ? seamB : kept).push_back(std::move(b[i]));
  if (!seamA.empty() || !seamB.empty()) {
    Paths seam(seamA);
    seam.insert(seam.end(), seamB.begin(), seamB.end());
    if (SupportTooCrossed(seam)) return false;
    try {
      ClipperLib::Clipper clipper;
      clipper.PreserveCollinear(true);
      clipper.AddPaths(seamA, ClipperLib::ptSubject, true);
      clipper.AddPaths(seamB, ClipperLib::ptClip, true);
      if (!clipper.Execute(ClipperLib::ctXor, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) {
        out.clear();
        return false;
      }
    } catch (...) {
      out.clear();
      return false;
    }
  }
  out.reserve(out.size() + kept.size());
  for (Path& path : kept) out.push_back(std::move(path));
  return true;
}

bool SupportEvenOddRange(const Paths& in, const std::vector<std::size_t>& order, std::size_t lo, std::size_t hi,
                         Paths& out) {
  if (hi - lo <= kSupportLeafRings) {
    Paths rings;
    for (std::size_t i = lo; i < hi; ++i) rings.push_back(in[order[i]]);
    return SupportEvenOddCall(rings, out);
  }
  const std::size_t mid = lo + (hi - lo) / 2;
  Paths left, right;
  if (!SupportEvenOddRange(in, order, lo, mid, left)) return false;
  if (!SupportEvenOddRange(in, order, mid, hi, right)) return false;
  return SupportXorRegions(left, right, out);
}

// Beyond these a set is left to Clipper: the check below would cost more than it saves.
constexpr std::size_t kSupportApartRings = 64;
constexpr cInt kSupportApartLimit = cInt{1} << 30;  // products of differences stay within 63 bits

cInt SupportOrient(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c) {
  const cInt d = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
  return (d > 0) - (d < 0);
}

// Whether c, known to lie on the line through a and b, lies on the segment between them.
bool SupportWithin(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c) {
  return std::min(a.X, b.X) <= c.X && c.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= c.Y &&
         c.Y <= std::max(a.Y, b.Y);
}

bool SupportSegmentsMeet(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c,
                         const ClipperLib::IntPoint& d) {
  const cInt o1 = SupportOrient(a, b, c), o2 = SupportOrient(a, b, d);
  const cInt o3 = SupportOrient(c, d, a), o4 = SupportOrient(c, d, b);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  return (o1 == 0 && SupportWithin(a, b, c)) || (o2 == 0 && SupportWithin(a, b, d)) ||
         (o3 == 0 && SupportWithin(c, d, a)) || (o4 == 0 && SupportWithin(c, d, b));
}

// Even-odd test of a point that lies on no edge of the ring.
bool SupportInside(const ClipperLib::IntPoint& p, const Path& ring) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const ClipperLib::IntPoint& a = ring[i];
    const ClipperLib::IntPoint& b = ring[j];
    if ((a.Y > p.Y) == (b.Y > p.Y)) continue;
    // Left of the edge's crossing with the point's row, in exact arithmetic.
    const cInt side = (b.X - a.X) * (p.Y - a.Y) - (p.X - a.X) * (b.Y - a.Y);
    if ((side > 0) == (b.Y > a.Y)) inside = !inside;
  }
  return inside;
}

// Whether every ring is simple and no two rings meet: no edge crosses or touches an edge other
// than its two neighbours, and no two neighbours fold back over each other. Checked by a sweep
// down the edges' y ranges; false (undecided) past a work budget.
bool SupportRingsApart(const Paths& rings) {
  if (rings.empty() || rings.size() > kSupportApartRings) return false;
  struct Edge {
    std::uint32_t ring, index;
    cInt minY, maxY, minX, maxX;
  };
  std::vector<Edge> edges;
  for (std::uint32_t r = 0; r < rings.size(); ++r) {
    const Path& ring = rings[r];
    const std::size_t n = ring.size();
    if (n < 3) return false;
    for (std::uint32_t i = 0; i < n; ++i) {
      const ClipperLib::IntPoint& a = ring[i];
      const ClipperLib::IntPoint& b = ring[(i + 1) % n];
      if (a == b || a.X >= kSupportApartLimit || a.X <= -kSupportApartLimit || a.Y >= kSupportApartLimit ||
          a.Y <= -kSupportApartLimit)
        return false;
      edges.push_back({r, i, std::min(a.Y, b.Y), std::max(a.Y, b.Y), std::min(a.X, b.X), std::max(a.X, b.X)});
    }
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.minY < b.minY; });
  const double budget = 64.0 * static_cast<double>(edges.size()) + 4096.0;
  double pairs = 0;
  std::vector<const Edge*> active;
  for (const Edge& e : edges) {
    std::size_t kept = 0;
    for (const Edge* other : active)
      if (other->maxY >= e.minY) active[kept++] = other;
    active.resize(kept);
    const Path& ring = rings[e.ring];
    const std::size_t n = ring.size();
    const ClipperLib::IntPoint& a = ring[e.index];
    const ClipperLib::IntPoint& b = ring[(e.index + 1) % n];
    for (const Edge* other : active) {
      if (++pairs > budget) return false;
      if (other->maxX < e.minX || e.maxX < other->minX) continue;
      const Path& otherRing = rings[other->ring];
      const ClipperLib::IntPoint& c = otherRing[other->index];
      const ClipperLib::IntPoint& d = otherRing[(other->index + 1) % otherRing.size()];
      if (other->ring == e.ring && (other->index == (e.index + 1) % n || e.index == (other->index + 1) % n)) {
        // Neighbours share one end; they must not run back along each other from it.
        const bool eFirst = other->index == (e.index + 1) % n;
        const ClipperLib::IntPoint& shared = eFirst ? b : a;
        const ClipperLib::IntPoint& p = eFirst ? a : b;
        const ClipperLib::IntPoint& q = eFirst ? d : c;
        const cInt ux = p.X - shared.X, uy = p.Y - shared.Y, vx = q.X - shared.X, vy = q.Y - shared.Y;
        if (ux * vy - uy * vx == 0 && ux * vx + uy * vy > 0) return false;
        // A ring of three has every edge as a neighbour of the other two, and nothing else meets.
        continue;
      }
      if (SupportSegmentsMeet(a, b, c, d)) return false;
    }
    active.push_back(&e);
  }
  return true;
}

}  // namespace

namespace kolt_clipper {

bool EvenOddRegion(const ClipperLib::Paths& in, ClipperLib::Paths& out) {
  bool apart = false;
  try {
    apart = SupportRingsApart(in);
  } catch (const std::bad_alloc&) {
    apart = false;
  }
  if (!apart) return SimplifyEvenOdd(in, out);
  out.clear();
  try {
    // Rings that keep apart nest: a ring inside an even number of others bounds ink, inside an
    // odd number a hole.
    for (std::size_t i = 0; i < in.size(); ++i) {
      int depth = 0;
      for (std::size_t j = 0; j < in.size(); ++j)
        if (j != i && SupportInside(in[i].front(), in[j])) ++depth;
      Path ring = in[i];
      if (ClipperLib::Orientation(ring) != (depth % 2 == 0)) std::reverse(ring.begin(), ring.end());
      out.push_back(std::move(ring));
    }
    return true;
  } catch (...) {
    out.clear();
    return false;
  }
}

bool SimplifyEvenOdd(const ClipperLib::Paths& in, ClipperLib::Paths& out) {
  out.clear();
  if (in.size() > kSupportLeafRings) {
    // Many rings: the region of neighbouring rings first, then exclusive or of the halves, so
    // that no Clipper call meets more than two layers of rings lying on each other.
    try {
      std::vector<SupportBox> boxes(in.size());
      for (std::size_t i = 0; i < in.size(); ++i) boxes[i].Add(in[i]);
      const std::vector<std::size_t> order = SupportMortonOrder(boxes);
      Paths region;
      if (!order.empty() && !SupportEvenOddRange(in, order, 0, order.size(), region)) return false;
      for (const Path& ring : region) SupportSplitAtRepeats(ring, out);
      return true;
    } catch (...) {
      out.clear();
      return false;
    }
  }
  try {
    std::size_t points = 0;
    for (const Path& path : in) points += path.size();
    if (points <= kSupportStrictPoints) {
      ClipperLib::SimplifyPolygons(in, out, ClipperLib::pftEvenOdd);
      return true;
    }
    if (SweepVisits({&in}) > kSweepBudget) return false;
    // Collinear points kept as the strictly simple pass keeps them; rings touching themselves
    // are then split at the shared vertices.
    ClipperLib::Clipper clipper;
    clipper.PreserveCollinear(true);
    clipper.AddPaths(in, ClipperLib::ptSubject, true);
    Paths region;
    if (!clipper.Execute(ClipperLib::ctUnion, region, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return false;
    for (const Path& ring : region) SupportSplitAtRepeats(ring, out);
    return true;
  } catch (...) {
    out.clear();
    return false;
  }
}

double SweepVisits(const std::vector<const ClipperLib::Paths*>& sets) {
  return SupportSweepVisits(sets, 0.0, [](const Path&, std::size_t) { return 1.0; });
}

double OffsetSweepVisits(const ClipperLib::Paths& paths, double delta, double stepsPerTurn) {
  return SupportSweepVisits({&paths}, std::fabs(delta), [stepsPerTurn](const Path& path, std::size_t i) {
    // Every vertex makes up to three points, plus the arc of a round join over its turn.
    const std::size_t n = path.size();
    if (stepsPerTurn <= 0 || n < 3) return 3.0;
    const ClipperLib::IntPoint& a = path[(i + n - 1) % n];
    const ClipperLib::IntPoint& b = path[i];
    const ClipperLib::IntPoint& c = path[(i + 1) % n];
    const double ux = static_cast<double>(b.X - a.X), uy = static_cast<double>(b.Y - a.Y);
    const double vx = static_cast<double>(c.X - b.X), vy = static_cast<double>(c.Y - b.Y);
    const double turn = std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
    return 3.0 + stepsPerTurn * turn / (2 * M_PI);
  });
}

bool SimplifyAndClean(ClipperLib::Paths& paths) {
  ClipperLib::Paths simple;
  if (!SimplifyEvenOdd(paths, simple)) {
    paths.clear();
    return false;
  }
  try {
    ClipperLib::CleanPolygons(simple, paths, 1.415);
    return true;
  } catch (...) {
    paths.clear();
    return false;
  }
}

bool ExecuteTree(ClipperLib::Clipper& clipper, ClipperLib::ClipType type, ClipperLib::PolyTree& tree,
                 ClipperLib::PolyFillType fill) {
  try {
    return clipper.Execute(type, tree, fill, fill);
  } catch (...) {
    return false;
  }
}

bool AddPathsSafely(ClipperLib::Clipper& clipper, const ClipperLib::Paths& paths, ClipperLib::PolyType type,
                    bool closed) {
  try {
    clipper.AddPaths(paths, type, closed);
    return true;
  } catch (...) {
    return false;
  }
}

bool TooCrossedToHold(const std::vector<const ClipperLib::Paths*>& closedSets,
                      const std::vector<const ClipperLib::Paths*>& openSets) {
  return SupportTooCrossed(closedSets, openSets);
}

void CollapseDuplicateContours(Paths& paths) {
  if (paths.size() < 2) return;
  // Each path read from its least point, in the direction whose second point is the lesser.
  const auto canonical = [](const Path& path) {
    const std::size_t n = path.size();
    Path out;
    if (n == 0) return out;
    const auto less = [](const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
      return std::tie(a.X, a.Y) < std::tie(b.X, b.Y);
    };
    const std::size_t start =
        static_cast<std::size_t>(std::min_element(path.begin(), path.end(), less) - path.begin());
    out.reserve(n);
    const bool forward = !less(path[(start + n - 1) % n], path[(start + 1) % n]);
    for (std::size_t i = 0; i < n; ++i) out.push_back(path[forward ? (start + i) % n : (start + n - i) % n]);
    return out;
  };
  struct KeyHash {
    std::size_t operator()(const Path& path) const {
      std::size_t h = path.size();
      for (const ClipperLib::IntPoint& p : path)
        h = (h ^ static_cast<std::size_t>(p.X)) * 1099511628211u ^ static_cast<std::size_t>(p.Y) * 31u;
      return h;
    }
  };
  struct KeyEqual {
    bool operator()(const Path& a, const Path& b) const {
      if (a.size() != b.size()) return false;
      for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].X != b[i].X || a[i].Y != b[i].Y) return false;
      return true;
    }
  };
  std::unordered_map<Path, std::size_t, KeyHash, KeyEqual> seen;
  seen.reserve(paths.size());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // A closing point repeating the start is no vertex of its own.
    Path& path = paths[i];
    while (path.size() > 1 && path.back() == path.front()) path.pop_back();
    if (!seen.emplace(canonical(path), i).second) continue;
    if (kept != i) paths[kept] = std::move(path);
    ++kept;
  }
  paths.resize(kept);
}

bool TooManyCrossings(const std::vector<const ClipperLib::Paths*>& closedSets,
                      const std::vector<const ClipperLib::Paths*>& openSets) {
  try {
    // Every vertex visits at most every edge and itself, and every pair of edges crosses at most
    // once: sets too small to reach either budget need neither count.
    double points = 0;
    for (const Paths* set : closedSets)
      for (const Path& path : *set) points += static_cast<double>(path.size());
    for (const Paths* set : openSets)
      for (const Path& path : *set) points += static_cast<double>(path.size());
    if (points * (points + 1) <= kSweepBudget && points * (points - 1) / 2 <= kSupportCrossingBudget) return false;
    std::vector<const Paths*> all(closedSets);
    all.insert(all.end(), openSets.begin(), openSets.end());
    // The sweep's estimate first: it is cheap where counting the crossings of dense edges is not.
    if (points * (points + 1) > kSweepBudget && SweepVisits(all) > kSweepBudget) return true;
    std::vector<SupportSegment> segments;
    // At most one segment a point: no regrowing on the way.
    segments.reserve(static_cast<std::size_t>(points));
    for (const Paths* set : closedSets) SupportAddSegments(*set, true, segments);
    for (const Paths* set : openSets) SupportAddSegments(*set, false, segments);
    return SupportCrossingsPassBudget(segments);
  } catch (const std::bad_alloc&) {
    // Too big even to look at: Clipper would not manage it either.
    return true;
  }
}

bool UniteRegions(std::vector<ClipperLib::Paths>& regions, ClipperLib::Paths& out) {
  out.clear();
  std::vector<SupportBox> boxes(regions.size());
  for (std::size_t i = 0; i < regions.size(); ++i)
    for (const Path& path : regions[i]) boxes[i].Add(path);
  const std::vector<std::size_t> order = SupportMortonOrder(boxes);
  if (order.empty()) return true;
  try {
    return SupportUniteRange(regions, order, 0, order.size(), out);
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
}

bool UniteRegionsInOneSweep(std::vector<ClipperLib::Paths>& regions, ClipperLib::Paths& out) {
  out.clear();
  // How many regions a sweep line meets, weighed by the points of each region it passes: the
  // active edges Clipper walks at every vertex grow with it.
  std::vector<SupportBox> boxes;
  std::vector<double> points;
  for (const Paths& region : regions) {
    SupportBox box;
    std::size_t count = 0;
    for (const Path& path : region) box.Add(path), count += path.size();
    if (box.Empty()) continue;
    boxes.push_back(box);
    points.push_back(static_cast<double>(count));
  }
  if (boxes.empty()) return true;
  auto crossings = [&boxes, &points](bool alongX) {
    std::vector<cInt> lows, highs;
    for (const SupportBox& b : boxes) {
      lows.push_back(alongX ? b.minX : b.minY);
      highs.push_back(alongX ? b.maxX : b.maxY);
    }
    std::sort(lows.begin(), lows.end());
    std::sort(highs.begin(), highs.end());
    double work = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const cInt lo = alongX ? boxes[i].minX : boxes[i].minY, hi = alongX ? boxes[i].maxX : boxes[i].maxY;
      const cInt mid = lo + (hi - lo) / 2;
      const auto started = std::upper_bound(lows.begin(), lows.end(), mid) - lows.begin();
      const auto ended = std::lower_bound(highs.begin(), highs.end(), mid) - highs.begin();
      work += points[i] * static_cast<double>(std::max<std::ptrdiff_t>(started - ended, 1));
    }
    return work;
  };
  const double alongX = crossings(true), alongY = crossings(false);
  double total = 0;
  for (double count : points) total += count;
  // A sweep line that meets more regions than a leaf of the step-by-step union unites at once
  // (rows of letters stacked into a page) does better step by step.
  if (std::min(alongX, alongY) > static_cast<double>(kSupportLeafRegions) * total) return UniteRegions(regions, out);
  // Clipper sweeps along y; regions are turned over the diagonal to sweep along x.
  const bool transpose = alongX < alongY;
  Paths subjects;
  for (Paths& region : regions)
    for (Path& path : region) {
      if (transpose)
        for (ClipperLib::IntPoint& p : path) std::swap(p.X, p.Y);
      subjects.push_back(std::move(path));
    }
  if (!SupportUnionCall(subjects, out)) return false;
  if (transpose)
    for (Path& ring : out) {
      for (ClipperLib::IntPoint& p : ring) std::swap(p.X, p.Y);
      // The mirror turned every ring round.
      std::reverse(ring.begin(), ring.end());
    }
  return true;
}

}  // namespace kolt_clipper
