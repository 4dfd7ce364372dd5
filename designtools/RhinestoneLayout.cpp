#include "designtools/RhinestoneLayout.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace {

constexpr double kStoneMaxUnits = TDW_StoneLayout::kMaxUnits;
// Every build may look at this many candidates per stone it can place; no input walks longer.
constexpr std::size_t kStoneCandidatesPerStone = 64;

// Every side is compared: a wrong guess which comparison ends it costs more.
bool StoneBoxesTouch(const TDW_StoneBox& a, const TDW_StoneBox& b) {
  return !((a.left > b.right) | (b.left > a.right) | (a.top > b.bottom) | (b.top > a.bottom));
}

// Marks a table cell that holds more than one box.
constexpr std::int32_t kStoneChained = 1 << 30;
// Stands in an empty cell: it touches no box.
constexpr TDW_StoneBox kStoneNoBox{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

// floor(v) for |v| < 2^62, without a library call.
std::int64_t StoneFloor(double v) {
  const auto t = static_cast<std::int64_t>(v);
  return t - (v < static_cast<double>(t) ? 1 : 0);
}

TDW_StoneBox StoneBoxAround(double x, double y, double r) { return {x - r, y - r, x + r, y + r}; }

ClipperLib::cInt StoneClipperValue(double v) { return static_cast<ClipperLib::cInt>(v * 100.0 + 0.5); }

// (b - a) x (c - a), exact for any clipper coordinates.
__int128 StoneCross(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c) {
  return static_cast<__int128>(b.X - a.X) * (c.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (c.X - a.X);
}


struct StoneBounds {
  ClipperLib::cInt left, top, right, bottom;
};

// Whether the boxes overlap or touch; every side is compared, which costs less than guessing
// wrong which comparison ends it.
bool StoneBoundsMeet(const StoneBounds& a, const StoneBounds& b) {
  return (a.left <= b.right) & (b.left <= a.right) & (a.top <= b.bottom) & (b.top <= a.bottom);
}

StoneBounds StoneEdgeBounds(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Closed outlines in clipper units, one after another: outline r holds points[starts[r]] up to
// points[starts[r + 1]], its closing edge implied.
struct StoneRings {
  std::vector<ClipperLib::IntPoint> points;
  std::vector<std::size_t> starts{0};
  std::vector<StoneBounds> bounds;   // per outline: a box around it
  std::vector<std::uint8_t> simple;  // per outline: known to meet itself nowhere

  std::size_t Count() const { return starts.size() - 1; }
  std::size_t Next(std::size_t r, std::size_t e) const { return e + 1 < starts[r + 1] ? e + 1 : starts[r]; }
  // Takes points[starts.back()] up to the end as the next outline.
  void Close(const StoneBounds& box, bool isSimple) {
    starts.push_back(points.size());
    bounds.push_back(box);
    simple.push_back(isSimple ? 1 : 0);
  }
  void Clear() {
    points.clear();
    starts.assign(1, 0);
    bounds.clear();
    simple.clear();
  }
};

// Whether v lies in the upper half-plane (or on the right when level): going once around, the
// directions change between the halves twice.
bool StoneUpperHalf(ClipperLib::cInt x, ClipperLib::cInt y) { return (y > 0) | ((y == 0) & (x > 0)); }

// (b - a) x (c - a) in T, exact when the points lie less than 2^31 apart for a 64-bit T.
template <typename T>
T StoneCrossIn(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c) {
  return static_cast<T>(b.X - a.X) * static_cast<T>(c.Y - a.Y) - static_cast<T>(b.Y - a.Y) * static_cast<T>(c.X - a.X);
}

// The n points p as they stand: plain when no point repeats and none lies in line with its
// neighbours; convex when besides every corner turns the same way and the edges go once around.
struct StoneTurns {
  bool plain = true;
  bool convex = false;
};

template <typename T>
StoneTurns StoneTurnsOf(const ClipperLib::IntPoint* p, std::size_t n) {
  bool plain = true, left = false, right = false;
  int halfChanges = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const ClipperLib::IntPoint& a = p[i > 0 ? i - 1 : n - 1];
    const ClipperLib::IntPoint& b = p[i];
    const ClipperLib::IntPoint& c = p[i + 1 < n ? i + 1 : 0];
    const T turn = StoneCrossIn<T>(a, b, c);  // 0 for a repeated point too
    plain &= turn != 0;
    left |= turn > 0;
    right |= turn < 0;
    halfChanges += StoneUpperHalf(b.X - a.X, b.Y - a.Y) != StoneUpperHalf(c.X - b.X, c.Y - b.Y) ? 1 : 0;
  }
  return {plain, plain && !(left && right) && halfChanges == 2};
}

// Whether the n points p are star-shaped about centre: every edge turns the same way about it,
// and the edges go once around it. Each edge then keeps to its own wedge of the centre, so no two
// edges meet but neighbours at their corner.
template <typename T>
bool StoneStarShapedAbout(const ClipperLib::IntPoint* p, std::size_t n, const ClipperLib::IntPoint& centre) {
  bool left = false, right = false, none = false;
  int halfChanges = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const ClipperLib::IntPoint& a = p[i > 0 ? i - 1 : n - 1];
    const ClipperLib::IntPoint& b = p[i];
    const T turn = StoneCrossIn<T>(centre, a, b);
    none |= turn == 0;
    left |= turn > 0;
    right |= turn < 0;
    halfChanges += StoneUpperHalf(a.X - centre.X, a.Y - centre.Y) != StoneUpperHalf(b.X - centre.X, b.Y - centre.Y) ? 1 : 0;
  }
  return !none && !(left && right) && halfChanges == 2;
}

// Whether the n points p within box are simple: convex, or star-shaped about the middle of the
// box or the mean of the points; convex outlines and most traced blobs are.
template <typename T>
bool StoneKnownSimple(const ClipperLib::IntPoint* p, std::size_t n, const StoneBounds& box, bool convex) {
  if (convex) return true;
  if (StoneStarShapedAbout<T>(p, n, {box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2})) {
    return true;
  }
  __int128 x = 0, y = 0;
  for (std::size_t i = 0; i < n; ++i) {
    x += p[i].X;
    y += p[i].Y;
  }
  const auto count = static_cast<__int128>(n);
  return StoneStarShapedAbout<T>(p, n, {static_cast<ClipperLib::cInt>(x / count), static_cast<ClipperLib::cInt>(y / count)});
}

// Takes points[base] up to the end of rings.points, within box, as the next outline, as the
// clipper reads a closed polygon in: trailing copies of the first point and repeated points go,
// then every point in line with both neighbours (a spike too), visited in the clipper's order,
// since the order decides which points of a folded run stay. Nothing stays when fewer than three
// points are left or all lie on one row: the clipper drops such a polygon. next, prev and polygon
// are scratch.
void StoneCloseCleanPolygon(StoneRings& rings, std::size_t base, const StoneBounds& box, std::vector<std::size_t>& next,
                            std::vector<std::size_t>& prev, ClipperLib::Path& polygon) {
  std::vector<ClipperLib::IntPoint>& points = rings.points;
  std::size_t high = points.size() - 1;
  while (high > base && points[high] == points[base]) --high;
  while (high > base && points[high] == points[high - 1]) --high;
  if (high < base + 2) {
    points.resize(base);
    return;
  }
  const std::size_t n = high - base + 1;
  points.resize(base + n);
  // Most outlines have no repeated point and no three in line: they stay as they are.
  constexpr ClipperLib::cInt kNarrow = ClipperLib::cInt{1} << 31;
  const bool narrow = box.right - box.left < kNarrow && box.bottom - box.top < kNarrow;
  const StoneTurns turns = narrow ? StoneTurnsOf<std::int64_t>(&points[base], n) : StoneTurnsOf<__int128>(&points[base], n);
  if (turns.plain) {
    const bool simple = narrow ? StoneKnownSimple<std::int64_t>(&points[base], n, box, turns.convex)
                               : StoneKnownSimple<__int128>(&points[base], n, box, turns.convex);
    rings.Close(box, simple);
    return;
  }
  polygon.assign(points.begin() + static_cast<std::ptrdiff_t>(base), points.end());
  points.resize(base);
  next.resize(n);
  prev.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    next[i] = i + 1 < n ? i + 1 : 0;
    prev[i] = i > 0 ? i - 1 : n - 1;
  }
  auto remove = [&](std::size_t e) {
    next[prev[e]] = next[e];
    prev[next[e]] = prev[e];
    return next[e];
  };
  std::size_t e = 0, start = 0, loopStop = 0;
  for (;;) {
    if (polygon[e] == polygon[next[e]]) {
      if (e == next[e]) break;
      if (e == start) start = next[e];
      e = remove(e);
      loopStop = e;
      continue;
    }
    if (prev[e] == next[e]) break;
    if (StoneCross(polygon[prev[e]], polygon[e], polygon[next[e]]) == 0) {
      if (e == start) start = next[e];
      e = prev[remove(e)];
      loopStop = e;
      continue;
    }
    e = next[e];
    if (e == loopStop) break;
  }
  if (prev[e] == next[e]) return;
  bool flat = true;
  std::size_t i = start;
  do {
    points.push_back(polygon[i]);
    flat = flat && polygon[i].Y == polygon[start].Y;
    i = next[i];
  } while (i != start);
  if (flat) {
    points.resize(base);
    return;
  }
  // The box stays one around the outline; whether it is simple is left to the edge tests.
  rings.Close(box, false);
}

StoneBounds StoneBoundsOf(const ClipperLib::Path& path) {
  StoneBounds box{std::numeric_limits<ClipperLib::cInt>::max(), std::numeric_limits<ClipperLib::cInt>::max(),
                  std::numeric_limits<ClipperLib::cInt>::min(), std::numeric_limits<ClipperLib::cInt>::min()};
  for (const ClipperLib::IntPoint& q : path) {
    box = {std::min(box.left, q.X), std::min(box.top, q.Y), std::max(box.right, q.X), std::max(box.bottom, q.Y)};
  }
  return box;
}

bool StoneClosedContour(const TDW_StoneContour& contour) { return contour.closed && contour.points.size() >= 3; }

// The closed contours as the clipper reads them in (see StoneCloseCleanPolygon). False when a
// point is not finite or too far out: the fill places nothing.
bool StoneCleanPolygons(const std::vector<TDW_StoneContour>& contours, StoneRings& rings) {
  rings.Clear();
  std::size_t total = 0, closed = 0;
  for (const TDW_StoneContour& contour : contours) {
    total += StoneClosedContour(contour) ? contour.points.size() : 0;
    closed += StoneClosedContour(contour) ? 1 : 0;
  }
  rings.points.reserve(total);
  rings.starts.reserve(closed + 1);
  rings.bounds.reserve(closed);
  rings.simple.reserve(closed);
  std::vector<std::size_t> next, prev;
  ClipperLib::Path polygon;
  for (const TDW_StoneContour& contour : contours) {
    if (!StoneClosedContour(contour)) continue;
    const std::size_t base = rings.points.size();
    bool valid = true;
    StoneBounds box{std::numeric_limits<ClipperLib::cInt>::max(), std::numeric_limits<ClipperLib::cInt>::max(),
                    std::numeric_limits<ClipperLib::cInt>::min(), std::numeric_limits<ClipperLib::cInt>::min()};
    for (const CDW_PointD& p : contour.points) {
      valid = valid && std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kStoneMaxUnits &&
              std::fabs(p.y) <= kStoneMaxUnits;
      const ClipperLib::IntPoint q{valid ? StoneClipperValue(p.x) : 0, valid ? StoneClipperValue(p.y) : 0};
      box = {std::min(box.left, q.X), std::min(box.top, q.Y), std::max(box.right, q.X), std::max(box.bottom, q.Y)};
      rings.points.push_back(q);
    }
    if (!valid) return false;
    StoneCloseCleanPolygon(rings, base, box, next, prev, polygon);
  }
  return true;
}

// The closed contours in clipper units, as they are.
ClipperLib::Paths StoneClosedPolygons(const std::vector<TDW_StoneContour>& contours) {
  ClipperLib::Paths closed;
  for (const TDW_StoneContour& contour : contours) {
    if (!StoneClosedContour(contour)) continue;
    ClipperLib::Path& path = closed.emplace_back();
    path.reserve(contour.points.size());
    for (const CDW_PointD& p : contour.points) path.push_back({StoneClipperValue(p.x), StoneClipperValue(p.y)});
  }
  return closed;
}

// Whether two segments whose boxes overlap share a point.
bool StoneSegmentsMeet(const ClipperLib::IntPoint& p1, const ClipperLib::IntPoint& p2, const ClipperLib::IntPoint& q1,
                       const ClipperLib::IntPoint& q2) {
  auto sign = [](__int128 v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); };
  const int d1 = sign(StoneCross(q1, q2, p1)), d2 = sign(StoneCross(q1, q2, p2));
  const int d3 = sign(StoneCross(p1, p2, q1)), d4 = sign(StoneCross(p1, p2, q2));
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  auto within = [](const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& p) {
    return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
           p.Y <= std::max(a.Y, b.Y);
  };
  return (d1 == 0 && within(q1, q2, p1)) || (d2 == 0 && within(q1, q2, p2)) || (d3 == 0 && within(p1, p2, q1)) ||
         (d4 == 0 && within(p1, p2, q2));
}

enum class StoneVerdict { kSeparate, kMeet, kUnknown };

struct StoneEdge {
  StoneBounds box;
  std::uint32_t from, to;  // its ends' points
};

// Calls visit(from, to) for the edges of outline r in order.
template <typename Visit>
void StoneForEachEdge(const StoneRings& rings, std::size_t r, Visit&& visit) {
  const std::size_t first = rings.starts[r], end = rings.starts[r + 1];
  if (first == end) return;
  for (std::size_t e = first; e + 1 < end; ++e) visit(e, e + 1);
  visit(end - 1, first);
}

// Whether two edges meet, neighbours on one outline excepted: they share their corner only, as no
// three corners in a row are left.
bool StoneEdgesMeet(const StoneRings& rings, const StoneEdge& e, const StoneEdge& f) {
  if (e.to == f.from || f.to == e.from || !StoneBoundsMeet(e.box, f.box)) return false;
  const ClipperLib::IntPoint* p = rings.points.data();
  return StoneSegmentsMeet(p[e.from], p[e.to], p[f.from], p[f.to]);
}

StoneEdge StoneEdgeOf(const StoneRings& rings, std::size_t from, std::size_t to) {
  return {StoneEdgeBounds(rings.points[from], rings.points[to]), static_cast<std::uint32_t>(from),
          static_cast<std::uint32_t>(to)};
}

// Outline r against itself: every pair of edges for up to a few dozen edges (box tests without a
// branch cost less than sorting), else the edges sorted by left side, each tested against those
// that begin before it ends. work counts the tests.
StoneVerdict StoneOutlineMeetsItself(const StoneRings& rings, std::size_t r, std::vector<StoneEdge>& edges,
                                     std::size_t& work, std::size_t budget) {
  edges.clear();
  StoneForEachEdge(rings, r, [&](std::size_t from, std::size_t to) { edges.push_back(StoneEdgeOf(rings, from, to)); });
  const std::size_t n = edges.size();
  if (n <= 32) {
    work += n * n / 2;
    for (std::size_t i = 0; i < n; ++i) {
      const StoneBounds& a = edges[i].box;
      for (std::size_t j = i + 1; j < n; ++j) {
        if (StoneBoundsMeet(a, edges[j].box) && StoneEdgesMeet(rings, edges[i], edges[j])) return StoneVerdict::kMeet;
      }
    }
    return StoneVerdict::kSeparate;
  }
  std::sort(edges.begin(), edges.end(), [](const StoneEdge& a, const StoneEdge& b) { return a.box.left < b.box.left; });
  work += 4 * n;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n && edges[j].box.left <= edges[i].box.right; ++j) {
      if (++work > budget) return StoneVerdict::kUnknown;
      if (StoneEdgesMeet(rings, edges[i], edges[j])) return StoneVerdict::kMeet;
    }
  }
  return StoneVerdict::kSeparate;
}

// Outlines r and s, whose boxes meet: only their edges within the common part of the boxes can
// meet. work counts the tests.
StoneVerdict StoneOutlinesMeet(const StoneRings& rings, std::size_t r, std::size_t s, std::vector<StoneEdge>& inR,
                               std::vector<StoneEdge>& inS, std::size_t& work, std::size_t budget) {
  const StoneBounds& a = rings.bounds[r];
  const StoneBounds& b = rings.bounds[s];
  const StoneBounds common{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                           std::min(a.bottom, b.bottom)};
  auto gather = [&](std::size_t outline, std::vector<StoneEdge>& in) {
    const std::size_t n = rings.starts[outline + 1] - rings.starts[outline];
    work += n;
    in.resize(n);
    std::size_t kept = 0;
    StoneForEachEdge(rings, outline, [&](std::size_t from, std::size_t to) {
      in[kept] = StoneEdgeOf(rings, from, to);
      kept += StoneBoundsMeet(in[kept].box, common) ? 1 : 0;
    });
    in.resize(kept);
  };
  gather(r, inR);
  if (inR.empty()) return StoneVerdict::kSeparate;
  gather(s, inS);
  work += inR.size() * inS.size();
  if (work > budget) return StoneVerdict::kUnknown;
  for (const StoneEdge& e : inR)
    for (const StoneEdge& f : inS)
      if (StoneEdgesMeet(rings, e, f)) return StoneVerdict::kMeet;
  return StoneVerdict::kSeparate;
}

// Whether the outlines meet, outline by outline: each that is not known simple against itself,
// then each pair whose boxes meet (found through the boxes sorted by left side). Traced artwork
// is mostly many small outlines apart from each other, for which this is quick. Unknown when it
// would take more than budget tests (a frame around many holes, long lines beside short ones).
StoneVerdict StoneOutlinesMeetInPairs(const StoneRings& rings, std::size_t budget) {
  std::size_t work = 0;
  std::vector<StoneEdge> edges, other;
  const std::size_t count = rings.Count();
  for (std::size_t r = 0; r < count; ++r) {
    if (rings.simple[r]) continue;
    const StoneVerdict verdict = StoneOutlineMeetsItself(rings, r, edges, work, budget);
    if (verdict != StoneVerdict::kSeparate) return verdict;
    if (work > budget) return StoneVerdict::kUnknown;
  }
  struct Placed {
    StoneBounds box;
    std::size_t outline;
  };
  std::vector<Placed> byLeft(count);
  for (std::size_t r = 0; r < count; ++r) byLeft[r] = {rings.bounds[r], r};
  std::sort(byLeft.begin(), byLeft.end(), [](const Placed& a, const Placed& b) { return a.box.left < b.box.left; });
  for (std::size_t i = 0; i < count; ++i) {
    const StoneBounds& a = byLeft[i].box;
    std::size_t j = i + 1;
    for (;;) {
      // The boxes that begin before a ends, up to one that meets a; counted in one go.
      const std::size_t from = j;
      while (j < count && byLeft[j].box.left <= a.right && !StoneBoundsMeet(a, byLeft[j].box)) ++j;
      work += j - from;
      if (work > budget) return StoneVerdict::kUnknown;
      if (j == count || byLeft[j].box.left > a.right) break;
      // The outline with the larger box first: around a hole, none of its edges may come near.
      std::size_t r = byLeft[i].outline, s = byLeft[j].outline;
      const StoneBounds& b = byLeft[j].box;
      if ((b.right - b.left) + (b.bottom - b.top) > (a.right - a.left) + (a.bottom - a.top)) std::swap(r, s);
      const StoneVerdict verdict = StoneOutlinesMeet(rings, r, s, edges, other, work, budget);
      if (verdict != StoneVerdict::kSeparate) return verdict;
      ++j;
    }
  }
  return StoneVerdict::kSeparate;
}

// Whether the outlines neither cross nor touch (each other or themselves), edge by edge: edges
// are looked up through a grid of about one cell per edge, since only edges sharing a cell can
// meet. A cell that holds edges of one simple outline only needs no test, so only cells shared
// by two outlines or crossed by one not known simple have their edges listed and tested in
// pairs. False as well when telling would take too long (long lines beside many short ones).
bool StoneOutlinesApartInGrid(const StoneRings& rings) {
  const std::vector<ClipperLib::IntPoint>& p = rings.points;
  if (p.empty()) return true;
  if (p.size() >= std::numeric_limits<std::uint32_t>::max() / 2) return false;
  ClipperLib::cInt left = p[0].X, top = p[0].Y, right = p[0].X, bottom = p[0].Y;
  for (const ClipperLib::IntPoint& q : p) {
    left = std::min(left, q.X);
    top = std::min(top, q.Y);
    right = std::max(right, q.X);
    bottom = std::max(bottom, q.Y);
  }
  const std::size_t edges = p.size();
  const double width = static_cast<double>(right - left) + 1.0, height = static_cast<double>(bottom - top) + 1.0;
  const double maxCells = 2.0 * static_cast<double>(edges) + 16.0;
  double side = std::max(1.0, std::ceil(std::sqrt(width * height / static_cast<double>(edges))));
  while (std::ceil(width / side) * std::ceil(height / side) > maxCells) side *= 1.25;
  const std::size_t columns = static_cast<std::size_t>(std::ceil(width / side));
  const std::size_t rows = static_cast<std::size_t>(std::ceil(height / side));
  // Any rounding will do as long as it never decreases: overlapping boxes then share a cell.
  const double perCell = 1.0 / side;
  auto column = [&](ClipperLib::cInt x) {
    return std::min(columns - 1, static_cast<std::size_t>(static_cast<double>(x - left) * perCell));
  };
  auto row = [&](ClipperLib::cInt y) {
    return std::min(rows - 1, static_cast<std::size_t>(static_cast<double>(y - top) * perCell));
  };
  // Calls visit(edge, outline, cell) for every cell the box of every edge touches; false when the
  // boxes touch too many cells.
  const std::size_t budget = 8 * edges + 4096;
  auto forEachCell = [&](auto&& visit) {
    std::size_t listed = 0;
    for (std::size_t r = 0; r < rings.Count(); ++r) {
      const std::size_t first = rings.starts[r], end = rings.starts[r + 1];
      for (std::size_t e = first; e < end; ++e) {
        const ClipperLib::IntPoint& a = p[e];
        const ClipperLib::IntPoint& b = p[e + 1 < end ? e + 1 : first];
        const std::size_t x0 = column(std::min(a.X, b.X)), x1 = column(std::max(a.X, b.X));
        const std::size_t y0 = row(std::min(a.Y, b.Y)), y1 = row(std::max(a.Y, b.Y));
        listed += (x1 - x0 + 1) * (y1 - y0 + 1);
        if (listed > budget) return false;
        for (std::size_t y = y0; y <= y1; ++y)
          for (std::size_t x = x0; x <= x1; ++x) visit(e, r, y * columns + x);
      }
    }
    return true;
  };
  // Each cell's outline, or kShared.
  constexpr std::int32_t kEmpty = -1, kShared = -2;
  std::vector<std::int32_t> owner(columns * rows, kEmpty);
  const bool listable = forEachCell([&](std::size_t, std::size_t r, std::size_t cell) {
    const std::int32_t own = rings.simple[r] ? static_cast<std::int32_t>(r) : kShared;
    std::int32_t& o = owner[cell];
    o = o == kEmpty || o == own ? own : kShared;
  });
  if (!listable) return false;
  // The shared cells numbered in turn; the others -1.
  std::int32_t shared = 0;
  for (std::int32_t& o : owner) o = o == kShared ? shared++ : -1;
  if (shared == 0) return true;
  struct Listing {
    std::uint32_t edge, outline;
  };
  // The shared cells' edges, grouped by cell, in order within a cell.
  std::vector<std::uint32_t> start(static_cast<std::size_t>(shared) + 1, 0);
  forEachCell([&](std::size_t, std::size_t, std::size_t cell) {
    if (owner[cell] >= 0) ++start[static_cast<std::size_t>(owner[cell]) + 1];
  });
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<Listing> members(start.back());
  forEachCell([&](std::size_t e, std::size_t r, std::size_t cell) {
    if (owner[cell] >= 0) {
      members[start[static_cast<std::size_t>(owner[cell])]++] = {static_cast<std::uint32_t>(e), static_cast<std::uint32_t>(r)};
    }
  });
  // Each start moved on to the next cell's: back by one cell.
  for (std::size_t i = start.size() - 1; i > 0; --i) start[i] = start[i - 1];
  start[0] = 0;
  std::size_t pairs = 0;
  for (std::size_t c = 0; c + 1 < start.size(); ++c) {
    for (std::uint32_t i = start[c]; i < start[c + 1]; ++i) {
      const Listing& e = members[i];
      for (std::uint32_t j = i + 1; j < start[c + 1]; ++j) {
        if (++pairs > 4 * budget) return false;
        const Listing& f = members[j];
        if (e.outline == f.outline && rings.simple[e.outline]) continue;
        if (StoneEdgesMeet(rings, StoneEdgeOf(rings, e.edge, rings.Next(e.outline, e.edge)),
                           StoneEdgeOf(rings, f.edge, rings.Next(f.outline, f.edge)))) {
          return false;
        }
      }
    }
  }
  return true;
}

// The even-odd union of polygons whose outlines neither cross nor touch (each other or
// themselves) is those outlines as the clipper reads them in, whatever the nesting: every edge
// bounds the area. Traced artwork is nearly always such a set, and the clipper's sweep over a
// whole page costs many times the placing. True for such a set; false for any other (the
// clipper unites those) or when telling would take too long.
bool StoneOutlinesApart(const StoneRings& rings) {
  switch (StoneOutlinesMeetInPairs(rings, 8 * rings.points.size() + 4096)) {
    case StoneVerdict::kSeparate:
      return true;
    case StoneVerdict::kMeet:
      return false;
    case StoneVerdict::kUnknown:
      break;
  }
  return StoneOutlinesApartInGrid(rings);
}

// How many rows lie above a height: #{k : ys[k] < y} for the rows' heights ys (ascending), read
// from buckets no higher than the least gap between two rows, so that each holds one height at
// most. Rows that lie too close for a small table are searched for instead.
class StoneRowsAbove {
 public:
  explicit StoneRowsAbove(const std::vector<ClipperLib::cInt>& ys) : ys_(ys) {
    if (ys.empty()) return;
    ClipperLib::cInt gap = std::numeric_limits<ClipperLib::cInt>::max();
    for (std::size_t k = 1; k < ys.size(); ++k) {
      if (ys[k] > ys[k - 1]) gap = std::min(gap, ys[k] - ys[k - 1]);
    }
    while (shift_ < 62 && (ClipperLib::cInt{2} << shift_) <= gap) ++shift_;
    const ClipperLib::cInt buckets = ((ys.back() - ys.front()) >> shift_) + 1;
    if (buckets > static_cast<ClipperLib::cInt>(4 * ys.size() + 64)) return;
    base_ = ys.front();
    buckets_.assign(static_cast<std::size_t>(buckets), {0, 0, 0});
    std::size_t k = 0;
    for (std::size_t j = 0; j < buckets_.size(); ++j) {
      Bucket& bucket = buckets_[j];
      bucket.above = static_cast<std::uint32_t>(k);
      bucket.y = ys[k < ys.size() ? k : ys.size() - 1];
      const ClipperLib::cInt end = base_ + (static_cast<ClipperLib::cInt>(j + 1) << shift_);
      while (k < ys.size() && ys[k] < end) ++k;
      bucket.count = static_cast<std::uint32_t>(k - bucket.above);
    }
  }
  std::size_t operator()(ClipperLib::cInt y) const {
    if (buckets_.empty()) return static_cast<std::size_t>(std::lower_bound(ys_.begin(), ys_.end(), y) - ys_.begin());
    const ClipperLib::cInt j = std::clamp<ClipperLib::cInt>((y - base_) >> shift_, 0,
                                                            static_cast<ClipperLib::cInt>(buckets_.size()) - 1);
    const Bucket& bucket = buckets_[static_cast<std::size_t>(j)];
    // Masks rather than a branch: whether a corner lies past a row is anyone's guess.
    return bucket.above + (bucket.count & (0u - static_cast<std::uint32_t>(y > bucket.y)));
  }

 private:
  struct Bucket {
    std::uint32_t above;  // rows before the bucket
    std::uint32_t count;  // rows in it, all at height y
    ClipperLib::cInt y;
  };
  const std::vector<ClipperLib::cInt>& ys_;
  ClipperLib::cInt base_ = 0;
  int shift_ = 0;
  std::vector<Bucket> buckets_;
};

// The crossings of the outlines with rows at ys (Clipper units, ascending): row k's are
// xs[rowStart[k]] up to xs[rowStart[k + 1]], ascending. An edge counts for rows from its lower
// end up to, not including, its upper end, so a vertex on a row is counted once for a pass and
// twice (an empty piece) for a touch. Horizontal edges never count.
void StoneRowCrossings(const StoneRings& rings, const std::vector<ClipperLib::cInt>& ys,
                       std::vector<std::size_t>& rowStart, std::vector<ClipperLib::cInt>& xs) {
  const std::vector<ClipperLib::IntPoint>& p = rings.points;
  const std::size_t count = ys.size();
  const StoneRowsAbove above(ys);
  // The edges that meet rows, listed without a test (a slot is kept only when rows lie within
  // the edge): rows above an edge's ends tell which. An outline whose box no row crosses is passed
  // over.
  struct Hit {
    std::uint32_t from, to, first, end;  // points; rows first up to end
  };
  const auto hits = std::make_unique_for_overwrite<Hit[]>(p.size() + 1);
  std::size_t hitCount = 0;
  for (std::size_t r = 0; r < rings.Count(); ++r) {
    const std::size_t first = rings.starts[r], end = rings.starts[r + 1];
    if (first == end || above(rings.bounds[r].top) == above(rings.bounds[r].bottom)) continue;
    const auto firstAbove = static_cast<std::uint32_t>(above(p[first].Y));
    std::uint32_t lastAbove = firstAbove;
    std::size_t kept = hitCount;
    for (std::size_t e = first; e < end; ++e) {
      const std::size_t next = e + 1 < end ? e + 1 : first;
      const auto nextAbove = static_cast<std::uint32_t>(above(p[next].Y));
      // Up or down is anyone's guess too: the ends are ordered by masks.
      const std::uint32_t swap = (lastAbove ^ nextAbove) & (0u - static_cast<std::uint32_t>(nextAbove < lastAbove));
      hits[kept] = {static_cast<std::uint32_t>(e), static_cast<std::uint32_t>(next), lastAbove ^ swap, nextAbove ^ swap};
      kept += static_cast<std::size_t>(lastAbove != nextAbove);
      lastAbove = nextAbove;
    }
    hitCount = kept;
  }
  struct Crossing {
    std::size_t row;
    ClipperLib::cInt x;
  };
  std::vector<Crossing> crossings;
  crossings.reserve(hitCount);
  rowStart.assign(count + 1, 0);
  for (std::size_t h = 0; h < hitCount; ++h) {
    const Hit& hit = hits[h];
    // Measured from the edge's lower end (larger y) with the rounding Clipper gives its
    // crossings, so the pieces end where Clipper's would.
    const bool down = p[hit.from].Y > p[hit.to].Y;
    const ClipperLib::IntPoint bottom = p[down ? hit.from : hit.to];
    const ClipperLib::IntPoint top = p[down ? hit.to : hit.from];
    const double dx = static_cast<double>(top.X - bottom.X) / static_cast<double>(top.Y - bottom.Y);
    for (std::size_t k = hit.first; k < hit.end; ++k) {
      const ClipperLib::cInt y = ys[k];
      ClipperLib::cInt x = top.X;
      if (y != top.Y) {
        const double offset = dx * static_cast<double>(y - bottom.Y);
        x = bottom.X + static_cast<ClipperLib::cInt>(offset < 0 ? offset - 0.5 : offset + 0.5);
      }
      crossings.push_back({k, x});
      ++rowStart[k + 1];
    }
  }
  for (std::size_t k = 1; k <= count; ++k) rowStart[k] += rowStart[k - 1];
  xs.resize(crossings.size());
  if (crossings.empty()) return;
  // Sorted by row, then x, as one key when both fit: a few passes of a radix sort cost less than
  // sorting each row, whose order is anyone's guess.
  ClipperLib::cInt xMin = crossings[0].x, xMax = crossings[0].x;
  for (const Crossing& c : crossings) {
    xMin = std::min(xMin, c.x);
    xMax = std::max(xMax, c.x);
  }
  const int xBits = std::bit_width(static_cast<std::uint64_t>(xMax - xMin));
  const int keyBits = xBits + std::bit_width(static_cast<std::uint64_t>(count));
  if (keyBits <= 64) {
    std::vector<std::uint64_t> keys(crossings.size()), spare(crossings.size());
    for (std::size_t i = 0; i < crossings.size(); ++i) {
      keys[i] = (static_cast<std::uint64_t>(crossings[i].row) << xBits) | static_cast<std::uint64_t>(crossings[i].x - xMin);
    }
    constexpr int kDigit = 11;
    std::vector<std::size_t> slots(std::size_t{1} << kDigit);
    for (int shift = 0; shift < keyBits; shift += kDigit) {
      std::fill(slots.begin(), slots.end(), 0);
      for (std::uint64_t key : keys) ++slots[(key >> shift) & ((1u << kDigit) - 1)];
      std::size_t at = 0;
      for (std::size_t& slot : slots) at += std::exchange(slot, at);
      for (std::uint64_t key : keys) spare[slots[(key >> shift) & ((1u << kDigit) - 1)]++] = key;
      keys.swap(spare);
    }
    const std::uint64_t xMask = xBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << xBits) - 1;
    for (std::size_t i = 0; i < keys.size(); ++i) xs[i] = xMin + static_cast<ClipperLib::cInt>(keys[i] & xMask);
    return;
  }
  std::vector<std::size_t> fill(rowStart.begin(), rowStart.end() - 1);
  for (const Crossing& c : crossings) xs[fill[c.row]++] = c.x;
  for (std::size_t k = 0; k < count; ++k) {
    std::sort(xs.begin() + static_cast<std::ptrdiff_t>(rowStart[k]), xs.begin() + static_cast<std::ptrdiff_t>(rowStart[k + 1]));
  }
}

}  // namespace

bool StoneOutlinesAreSeparate(const std::vector<TDW_StoneContour>& contours) {
  StoneRings rings;
  return StoneCleanPolygons(contours, rings) && StoneOutlinesApart(rings);
}

bool TDW_StoneMetrics::Set(double sizeMm, double spacingMm) {
  *this = TDW_StoneMetrics();
  if (!std::isfinite(sizeMm) || !std::isfinite(spacingMm)) return false;
  if (sizeMm < TDW_StoneLayout::kMinimumMm || spacingMm < TDW_StoneLayout::kMinimumMm) return false;
  // Beyond a metre a stone is no stone; the walk's arithmetic stays far from overflow.
  if (sizeMm > 1000.0 || spacingMm > 1000.0) return false;
  radius = sizeMm * 0.5 / 25.4 * 96.0;
  half = spacingMm * 0.5 / 25.4 * 96.0;
  pitch = 2.0 * radius + half;
  step = radius / 2.0;
  return true;
}

bool StoneBoxIsFree(const std::vector<TDW_StoneBox>& boxes, double x, double y, double radius) {
  const TDW_StoneBox box = StoneBoxAround(x, y, radius);
  for (const TDW_StoneBox& old : boxes) {
    if (StoneBoxesTouch(box, old)) return false;
  }
  return true;
}

void TDW_StoneLayout::Begin(const TDW_StoneMetrics& metrics) {
  metrics_ = metrics;
  boxes_.clear();
  cellBoxes_.assign(1, kStoneNoBox);
  next_.clear();
  cells_.assign(64, Cell());
  usedCells_ = 0;
  lastBlocker_ = -1;
  dense_.clear();
  denseWidth_ = denseHeight_ = 0;
  capped_ = false;
  budget_ = kMaxStones * kStoneCandidatesPerStone;
  // A box and a little more: a box touching one centred at x has its centre within a box width
  // of x, so in x's cell or a neighbour; and two boxes apart lie in one cell only when a hair
  // apart.
  cell_ = metrics.radius > 0.0 ? 2.0 * metrics.radius * 1.0001 : 1.0;
  inverseCell_ = 1.0 / cell_;
}

bool TDW_StoneLayout::Full() {
  if (boxes_.size() >= kMaxStones || budget_ == 0) capped_ = true;
  return capped_;
}

std::size_t TDW_StoneLayout::FindSlot(std::int64_t x, std::int64_t y) const {
  const std::size_t mask = cells_.size() - 1;
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  std::size_t slot = static_cast<std::size_t>(h) & mask;
  while (cells_[slot].head >= 0 && (cells_[slot].x != x || cells_[slot].y != y)) slot = (slot + 1) & mask;
  return slot;
}

void TDW_StoneLayout::Grow() {
  std::vector<Cell> old = std::move(cells_);
  cells_.assign(old.size() * 2, Cell());
  for (const Cell& cell : old) {
    if (cell.head >= 0) cells_[FindSlot(cell.x, cell.y)] = cell;
  }
}

void TDW_StoneLayout::PrepareGrid(double left, double top, double right, double bottom) {
  dense_.clear();
  denseWidth_ = denseHeight_ = 0;
  if (!(right >= left) || !(bottom >= top)) return;
  if (!(std::fabs(left) <= kStoneMaxUnits && std::fabs(right) <= kStoneMaxUnits &&
        std::fabs(top) <= kStoneMaxUnits && std::fabs(bottom) <= kStoneMaxUnits)) {
    return;
  }
  const double columns = std::floor(right * inverseCell_) - std::floor(left * inverseCell_) + 3;
  const double rows = std::floor(bottom * inverseCell_) - std::floor(top * inverseCell_) + 3;
  constexpr double kStoneDenseCells = 1 << 22;
  if (columns * rows > kStoneDenseCells) return;
  denseX0_ = static_cast<std::int64_t>(std::floor(left * inverseCell_)) - 1;
  denseY0_ = static_cast<std::int64_t>(std::floor(top * inverseCell_)) - 1;
  denseWidth_ = static_cast<std::int64_t>(columns);
  denseHeight_ = static_cast<std::int64_t>(rows);
  dense_.assign(static_cast<std::size_t>(denseWidth_ * denseHeight_), 0);
}

std::int32_t TDW_StoneLayout::HeadOf(std::int64_t x, std::int64_t y) const {
  const std::int64_t dx = x - denseX0_, dy = y - denseY0_;
  if (dx >= 0 && dy >= 0 && dx < denseWidth_ && dy < denseHeight_) {
    return (dense_[static_cast<std::size_t>(dy * denseWidth_ + dx)] & ~kStoneChained) - 1;
  }
  if (usedCells_ == 0) return -1;
  return cells_[FindSlot(x, y)].head;
}

void TDW_StoneLayout::Link(std::int64_t x, std::int64_t y, std::int32_t box) {
  const std::int64_t dx = x - denseX0_, dy = y - denseY0_;
  if (dx >= 0 && dy >= 0 && dx < denseWidth_ && dy < denseHeight_) {
    std::int32_t& cell = dense_[static_cast<std::size_t>(dy * denseWidth_ + dx)];
    next_.push_back((cell & ~kStoneChained) - 1);
    cell = (box + 1) | (cell != 0 ? kStoneChained : 0);
    return;
  }
  if ((usedCells_ + 1) * 2 > cells_.size()) Grow();
  Cell& own = cells_[FindSlot(x, y)];
  if (own.head < 0) {
    own.x = x;
    own.y = y;
    ++usedCells_;
  }
  next_.push_back(own.head);
  own.head = box;
}

bool TDW_StoneLayout::TryPlace(double x, double y) {
  if (metrics_.radius <= 0.0 || capped_ || Full()) return false;
  if (!(std::fabs(x) <= kStoneMaxUnits) || !(std::fabs(y) <= kStoneMaxUnits)) return false;
  const TDW_StoneBox box = StoneBoxAround(x, y, metrics_.radius);
  // Candidates a step apart are mostly refused by the same box: it is asked first.
  if (lastBlocker_ >= 0 && StoneBoxesTouch(box, boxes_[static_cast<std::size_t>(lastBlocker_)])) return false;
  const std::int64_t cx = StoneFloor(x * inverseCell_), cy = StoneFloor(y * inverseCell_);
  const std::int64_t dx = cx - denseX0_, dy = cy - denseY0_;
  std::int32_t blocker = -1;
  if (dx >= 1 && dy >= 1 && dx + 1 < denseWidth_ && dy + 1 < denseHeight_) {
    // The nine cells, all in the table, are read without a branch (an empty one names the box
    // that touches nothing): a cell holds one box but for boxes a hair apart, whose cells are
    // marked chained and walked after.
    const std::int32_t* row = dense_.data() + (dy - 1) * denseWidth_ + (dx - 1);
    const TDW_StoneBox* cellBoxes = cellBoxes_.data();
    unsigned touched = 0;
    std::int32_t chained = 0;
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        const std::int32_t cell = row[j * denseWidth_ + i];
        touched |= static_cast<unsigned>(StoneBoxesTouch(box, cellBoxes[cell & ~kStoneChained])) << (3 * j + i);
        chained |= cell;
      }
    }
    if (touched != 0) {
      const int k = std::countr_zero(touched);
      blocker = (row[(k / 3) * denseWidth_ + k % 3] & ~kStoneChained) - 1;
    } else if ((chained & kStoneChained) != 0) {
      blocker = ChainedBlocker(box, cx, cy);
    }
  } else {
    blocker = ChainedBlocker(box, cx, cy);
  }
  if (blocker >= 0) {
    lastBlocker_ = blocker;
    return false;
  }
  Link(cx, cy, static_cast<std::int32_t>(boxes_.size()));
  boxes_.push_back(box);
  cellBoxes_.push_back(box);
  return true;
}

bool TDW_StoneLayout::PlaceBeside(double x, double y, std::int32_t& rightmost) {
  if (capped_ || Full()) return false;
  if (!(std::fabs(x) <= kStoneMaxUnits) || !(std::fabs(y) <= kStoneMaxUnits)) return false;
  const TDW_StoneBox box = StoneBoxAround(x, y, metrics_.radius);
  if (rightmost >= 0 && StoneBoxesTouch(box, boxes_[static_cast<std::size_t>(rightmost)])) {
    lastBlocker_ = rightmost;
    return false;
  }
  rightmost = static_cast<std::int32_t>(boxes_.size());
  Link(StoneFloor(x * inverseCell_), StoneFloor(y * inverseCell_), rightmost);
  boxes_.push_back(box);
  cellBoxes_.push_back(box);
  return true;
}

std::int32_t TDW_StoneLayout::ChainedBlocker(const TDW_StoneBox& box, std::int64_t cx, std::int64_t cy) const {
  for (std::int64_t gy = cy - 1; gy <= cy + 1; ++gy) {
    for (std::int64_t gx = cx - 1; gx <= cx + 1; ++gx) {
      for (std::int32_t i = HeadOf(gx, gy); i >= 0; i = next_[static_cast<std::size_t>(i)]) {
        if (StoneBoxesTouch(box, boxes_[static_cast<std::size_t>(i)])) return i;
      }
    }
  }
  return -1;
}

void TDW_StoneLayout::PlaceAlongContours(const std::vector<TDW_StoneContour>& contours) {
  if (metrics_.radius <= 0.0) return;
  const double pitch = metrics_.pitch;
  const double step = metrics_.step;
  double area[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (const TDW_StoneContour& contour : contours) {
    for (const CDW_PointD& p : contour.points) {
      if (!(std::fabs(p.x) <= kStoneMaxUnits) || !(std::fabs(p.y) <= kStoneMaxUnits)) continue;
      area[0] = std::min(area[0], p.x);
      area[1] = std::min(area[1], p.y);
      area[2] = std::max(area[2], p.x);
      area[3] = std::max(area[3], p.y);
    }
  }
  if (boxes_.empty()) PrepareGrid(area[0], area[1], area[2], area[3]);
  for (const TDW_StoneContour& contour : contours) {
    const std::vector<CDW_PointD>& points = contour.points;
    if (points.size() < 2) continue;
    if (Full()) return;
    CDW_PointD last = points.front();
    TryPlace(last.x, last.y);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const CDW_PointD& a = points[i];
      const CDW_PointD& b = points[i + 1];
      const double dx = b.x - a.x;
      const double dy = b.y - a.y;
      const double length = std::sqrt(dx * dx + dy * dy);
      if (!std::isfinite(length)) continue;
      // t counts whole steps, so a long segment never stalls on t + step == t.
      for (std::size_t k = 0;; ++k) {
        const double t = static_cast<double>(k) * step;
        if (t > length) break;
        if (budget_ == 0 || capped_) {
          capped_ = true;
          return;
        }
        --budget_;
        const double f = length > 0.0 ? t / length : 0.0;
        const double qx = a.x + dx * f;
        const double qy = a.y + dy * f;
        const double ex = qx - last.x;
        const double ey = qy - last.y;
        if (std::sqrt(ex * ex + ey * ey) >= pitch && TryPlace(qx, qy)) last = {qx, qy};
      }
    }
  }
}

void TDW_StoneLayout::PlaceFillRows(const std::vector<TDW_StoneContour>& contours, const double bounds[4]) {
  if (metrics_.radius <= 0.0) return;
  const double left = bounds[0], top = bounds[1], right = bounds[2], bottom = bounds[3];
  for (double v : {left, top, right, bottom}) {
    if (!std::isfinite(v) || std::fabs(v) > kStoneMaxUnits) return;
  }
  StoneRings rings;
  if (!StoneCleanPolygons(contours, rings)) return;
  if (!StoneOutlinesApart(rings)) {
    const ClipperLib::Paths closed = StoneClosedPolygons(contours);
    ClipperLib::Paths united;
    try {
      ClipperLib::Clipper clipper;
      clipper.StrictlySimple(true);
      clipper.AddPaths(closed, ClipperLib::ptSubject, true);
      if (!clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return;
    } catch (...) {
      return;
    }
    rings.Clear();
    for (const ClipperLib::Path& path : united) {
      rings.points.insert(rings.points.end(), path.begin(), path.end());
      rings.Close(StoneBoundsOf(path), false);
    }
  }
  // (Points are counted in 32 bits below; no memory holds that many.)
  if (rings.Count() == 0 || rings.points.size() >= std::numeric_limits<std::uint32_t>::max()) return;
  if (boxes_.empty()) PrepareGrid(left, top, right, bottom);

  const double pitch = metrics_.pitch;
  const double height = bottom - top;
  const double rowsWhole = std::trunc(height / pitch);
  if (!(rowsWhole >= 0.0)) return;
  const auto rows = static_cast<std::size_t>(std::min(rowsWhole, static_cast<double>(kMaxStones)));
  const double rowStep = rows > 0 ? (height - pitch * static_cast<double>(rows)) / static_cast<double>(rows) + pitch : 0.0;
  std::vector<ClipperLib::cInt> rowYs(rows + 1);
  for (std::size_t i = 0; i <= rows; ++i) {
    double y = top + static_cast<double>(i) * rowStep;
    if (i == 0) y = top + 2.0;
    if (i == rows && rows > 0) y = top + height - 2.0;
    rowYs[i] = StoneClipperValue(y);
  }
  // The crossings are found for the rows in ascending order; rank[i] is row i's place there.
  std::vector<std::size_t> order(rowYs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&rowYs](std::size_t i, std::size_t j) { return rowYs[i] < rowYs[j]; });
  std::vector<ClipperLib::cInt> sortedYs(order.size());
  std::vector<std::size_t> rank(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    sortedYs[k] = rowYs[order[k]];
    rank[order[k]] = k;
  }
  std::vector<std::size_t> rowStart;
  std::vector<ClipperLib::cInt> xs;
  StoneRowCrossings(rings, sortedYs, rowStart, xs);
  // Rows lie a pitch apart, but for the first and the last: when the layout began empty, a row
  // none of whose boxes can touch those of a row placed before it can only be refused by its own
  // stones, and as they come from left to right, by the rightmost one. Such rows need no grid.
  const double radius = metrics_.radius;
  auto rowsTouch = [radius](double a, double b) {
    return !(a - radius > b + radius || b - radius > a + radius);
  };
  std::vector<std::uint8_t> alone(rows + 1, 0);
  struct Piece {
    double start, step, count;  // count: the stones to try
  };
  std::vector<Piece> pieces;
  if (boxes_.empty()) {
    for (std::size_t i = 0; i <= rows; ++i) {
      const double y = static_cast<double>(rowYs[i]) / 100.0;
      bool apart = true;
      // The rows next to it in height, while within reach.
      for (std::size_t k = rank[i]; apart && k-- > 0;) {
        const double other = static_cast<double>(sortedYs[k]) / 100.0;
        if (y - other > 2.0 * radius + 1.0) break;
        apart = !(order[k] < i && rowsTouch(y, other));
      }
      for (std::size_t k = rank[i] + 1; apart && k < sortedYs.size(); ++k) {
        const double other = static_cast<double>(sortedYs[k]) / 100.0;
        if (other - y > 2.0 * radius + 1.0) break;
        apart = !(order[k] < i && rowsTouch(y, other));
      }
      alone[i] = apart ? 1 : 0;
    }
  }
  for (std::size_t i = 0; i <= rows; ++i) {
    if (Full()) return;
    // The row, clipped to the inside of the even-odd outline: pieces between pairs of crossings.
    const std::size_t first = rowStart[rank[i]], end = rowStart[rank[i] + 1];
    const double yy = static_cast<double>(rowYs[i]) / 100.0;
    std::int32_t rightmost = -1;  // of the row's boxes
    double rightmostX = 0.0;
    // The pieces' starts and steps first, free of branches so that their divisions overlap.
    const std::size_t pieceCount = (end - first) / 2;
    pieces.resize(pieceCount);
    for (std::size_t j = 0; j < pieceCount; ++j) {
      const double x0 = static_cast<double>(xs[first + 2 * j]) / 100.0;
      const double x1 = static_cast<double>(xs[first + 2 * j + 1]) / 100.0;
      const double length = std::fabs(x1 - x0);
      const double whole = std::trunc(length / pitch);
      const double n = std::min(whole, static_cast<double>(kMaxStones));
      // A piece of no length (a touch) or of no whole count places nothing.
      const bool used = xs[first + 2 * j] != xs[first + 2 * j + 1] && whole >= 0.0;
      pieces[j] = {std::min(x0, x1), n > 0 ? (length - pitch * n) / n + pitch : 0.0, used ? n + 1.0 : 0.0};
    }
    for (const Piece& piece : pieces) {
      const auto count = static_cast<std::size_t>(piece.count);
      for (std::size_t s = 0; s < count; ++s) {
        if (Full()) return;
        if (budget_ > 0) --budget_;
        const double x = piece.start + static_cast<double>(s) * piece.step;
        if (alone[i] && (rightmost < 0 || x >= rightmostX)) {
          if (PlaceBeside(x, yy, rightmost)) rightmostX = x;
        } else {
          TryPlace(x, yy);
        }
      }
    }
  }
}
