#include "designtools/RhinestoneLayout.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kStoneMaxUnits = TDW_StoneLayout::kMaxUnits;
// Every build may look at this many candidates per stone it can place; no input walks longer.
constexpr std::size_t kStoneCandidatesPerStone = 64;

bool StoneBoxesTouch(const TDW_StoneBox& a, const TDW_StoneBox& b) {
  return !(a.left > b.right || b.left > a.right || a.top > b.bottom || b.top > a.bottom);
}

TDW_StoneBox StoneBoxAround(double x, double y, double r) { return {x - r, y - r, x + r, y + r}; }

ClipperLib::cInt StoneClipperValue(double v) { return static_cast<ClipperLib::cInt>(v * 100.0 + 0.5); }

// (b - a) x (c - a), exact for any clipper coordinates.
__int128 StoneCross(const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b, const ClipperLib::IntPoint& c) {
  return static_cast<__int128>(b.X - a.X) * (c.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (c.X - a.X);
}

// A closed polygon as the clipper reads it in: trailing copies of the first point and repeated
// points go, then every point in line with both neighbours (a spike too), visited in the clipper's
// order, since the order decides which points of a folded run stay. Empty when fewer than three
// points stay or all lie on one row: the clipper drops such a polygon.
// next and prev are scratch space; out receives the points.
void StoneCleanPolygon(const ClipperLib::Path& polygon, std::vector<std::size_t>& next, std::vector<std::size_t>& prev,
                       ClipperLib::Path& out) {
  out.clear();
  std::ptrdiff_t high = static_cast<std::ptrdiff_t>(polygon.size()) - 1;
  while (high > 0 && polygon[static_cast<std::size_t>(high)] == polygon[0]) --high;
  while (high > 0 && polygon[static_cast<std::size_t>(high)] == polygon[static_cast<std::size_t>(high - 1)]) --high;
  if (high < 2) return;
  const std::size_t n = static_cast<std::size_t>(high) + 1;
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
    out.push_back(polygon[i]);
    flat = flat && polygon[i].Y == polygon[start].Y;
    i = next[i];
  } while (i != start);
  if (flat) out.clear();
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

// The even-odd union of polygons whose outlines neither cross nor touch (each other or
// themselves) is those outlines as the clipper reads them in, whatever the nesting: every edge
// bounds the area. Traced artwork is nearly always such a set, and the clipper's sweep over a
// whole page costs many times the placing. True with the polygons in out for such a set; false
// for any other (the clipper unites those) or when telling would take too long.
bool StoneUniteSeparateOutlines(const ClipperLib::Paths& polygons, ClipperLib::Paths& out) {
  struct Edge {
    ClipperLib::cInt minX, minY, maxX, maxY;
    std::uint32_t polygon, index, next;
  };
  out.clear();
  out.reserve(polygons.size());
  std::vector<Edge> edges;
  std::size_t points = 0;
  for (const ClipperLib::Path& polygon : polygons) points += polygon.size();
  edges.reserve(points);
  std::vector<std::size_t> next, prev;
  ClipperLib::Path clean;
  for (const ClipperLib::Path& polygon : polygons) {
    StoneCleanPolygon(polygon, next, prev, clean);
    if (clean.empty()) continue;
    const auto count = static_cast<std::uint32_t>(clean.size());
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t next = i + 1 < count ? i + 1 : 0;
      const ClipperLib::IntPoint& a = clean[i];
      const ClipperLib::IntPoint& b = clean[next];
      edges.push_back({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y),
                       static_cast<std::uint32_t>(out.size()), i, next});
    }
    out.push_back(std::move(clean));
  }
  if (edges.empty()) return true;
  // Edges are looked up through a grid of about one cell per edge: only edges sharing a cell can
  // meet. An edge is listed in every cell its box touches; past a few cells per edge (long lines
  // beside many short ones) telling would cost more than the union, and the clipper is asked.
  ClipperLib::cInt left = edges[0].minX, top = edges[0].minY, right = edges[0].maxX, bottom = edges[0].maxY;
  for (const Edge& e : edges) {
    left = std::min(left, e.minX);
    top = std::min(top, e.minY);
    right = std::max(right, e.maxX);
    bottom = std::max(bottom, e.maxY);
  }
  const double width = static_cast<double>(right - left) + 1.0, height = static_cast<double>(bottom - top) + 1.0;
  const double maxCells = 2.0 * static_cast<double>(edges.size()) + 16.0;
  double side = std::max(1.0, std::ceil(std::sqrt(width * height / static_cast<double>(edges.size()))));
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
  const std::size_t budget = 8 * edges.size() + 4096;
  std::vector<std::uint32_t> start(columns * rows + 1, 0);
  std::size_t listed = 0;
  for (const Edge& e : edges) {
    const std::size_t x0 = column(e.minX), x1 = column(e.maxX), y0 = row(e.minY), y1 = row(e.maxY);
    listed += (x1 - x0 + 1) * (y1 - y0 + 1);
    if (listed > budget) return false;
    for (std::size_t y = y0; y <= y1; ++y)
      for (std::size_t x = x0; x <= x1; ++x) ++start[y * columns + x + 1];
  }
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
  std::vector<std::uint32_t> members(listed);
  for (std::uint32_t k = 0; k < edges.size(); ++k) {
    const Edge& e = edges[k];
    const std::size_t x0 = column(e.minX), x1 = column(e.maxX), y0 = row(e.minY), y1 = row(e.maxY);
    for (std::size_t y = y0; y <= y1; ++y)
      for (std::size_t x = x0; x <= x1; ++x) members[fill[y * columns + x]++] = k;
  }
  std::size_t pairs = 0;
  for (std::size_t c = 0; c + 1 < start.size(); ++c) {
    for (std::uint32_t i = start[c]; i < start[c + 1]; ++i) {
      const Edge& e = edges[members[i]];
      for (std::uint32_t j = i + 1; j < start[c + 1]; ++j) {
        if (++pairs > 4 * budget) return false;
        const Edge& f = edges[members[j]];
        if (f.minX > e.maxX || e.minX > f.maxX || f.minY > e.maxY || e.minY > f.maxY) continue;
        // Neighbours on one outline share their corner only: no three corners in a row are left.
        if (e.polygon == f.polygon && (e.next == f.index || f.next == e.index)) continue;
        const ClipperLib::Path& p = out[e.polygon];
        const ClipperLib::Path& q = out[f.polygon];
        if (StoneSegmentsMeet(p[e.index], p[e.next], q[f.index], q[f.next])) {
          return false;
        }
      }
    }
  }
  return true;
}

// For each row (Clipper units), the sorted x where the polygons' edges cross it; an edge counts
// for rows from its lower end up to, not including, its upper end, so a vertex on a row is
// counted once for a pass and twice (an empty piece) for a touch. Horizontal edges never count.
std::vector<std::vector<ClipperLib::cInt>> StoneRowCrossings(const ClipperLib::Paths& polygons,
                                                             const std::vector<ClipperLib::cInt>& rowYs) {
  // Rows in ascending order; each edge is handed only to the rows it spans.
  std::vector<std::size_t> order(rowYs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&rowYs](std::size_t i, std::size_t j) { return rowYs[i] < rowYs[j]; });
  std::vector<ClipperLib::cInt> sortedYs(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) sortedYs[i] = rowYs[order[i]];
  std::vector<std::vector<ClipperLib::cInt>> out(rowYs.size());
  for (const ClipperLib::Path& path : polygons) {
    for (std::size_t i = 0; i < path.size(); ++i) {
      const ClipperLib::IntPoint& a = path[i];
      const ClipperLib::IntPoint& b = path[i + 1 < path.size() ? i + 1 : 0];
      if (a.Y == b.Y) continue;
      // Measured from the edge's lower end (larger y) with the rounding Clipper gives its
      // crossings, so the pieces end where Clipper's would.
      const ClipperLib::IntPoint& bottom = a.Y > b.Y ? a : b;
      const ClipperLib::IntPoint& top = a.Y > b.Y ? b : a;
      auto k = static_cast<std::size_t>(std::lower_bound(sortedYs.begin(), sortedYs.end(), top.Y) - sortedYs.begin());
      for (; k < sortedYs.size() && sortedYs[k] < bottom.Y; ++k) {
        const ClipperLib::cInt y = sortedYs[k];
        std::vector<ClipperLib::cInt>& xs = out[order[k]];
        if (y == top.Y) {
          xs.push_back(top.X);
          continue;
        }
        const double dx = static_cast<double>(top.X - bottom.X) / static_cast<double>(top.Y - bottom.Y);
        const double offset = dx * static_cast<double>(y - bottom.Y);
        xs.push_back(bottom.X + static_cast<ClipperLib::cInt>(offset < 0 ? offset - 0.5 : offset + 0.5));
      }
    }
  }
  for (std::vector<ClipperLib::cInt>& xs : out) std::sort(xs.begin(), xs.end());
  return out;
}

}  // namespace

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
  next_.clear();
  cells_.assign(64, Cell());
  usedCells_ = 0;
  lastBlocker_ = -1;
  dense_.clear();
  denseWidth_ = denseHeight_ = 0;
  capped_ = false;
  budget_ = kMaxStones * kStoneCandidatesPerStone;
  // Twice a box and a little more: a box touching one centred at x has its centre within a box
  // width of x, so in x's cell or the neighbour on the side of the cell's half x lies in.
  cell_ = metrics.radius > 0.0 ? 4.0 * metrics.radius * 1.0001 : 1.0;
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
  dense_.assign(static_cast<std::size_t>(denseWidth_ * denseHeight_), -1);
}

std::int32_t TDW_StoneLayout::HeadOf(std::int64_t x, std::int64_t y) const {
  const std::int64_t dx = x - denseX0_, dy = y - denseY0_;
  if (dx >= 0 && dy >= 0 && dx < denseWidth_ && dy < denseHeight_) {
    return dense_[static_cast<std::size_t>(dy * denseWidth_ + dx)];
  }
  if (usedCells_ == 0) return -1;
  return cells_[FindSlot(x, y)].head;
}

void TDW_StoneLayout::Link(std::int64_t x, std::int64_t y, std::int32_t box) {
  const std::int64_t dx = x - denseX0_, dy = y - denseY0_;
  if (dx >= 0 && dy >= 0 && dx < denseWidth_ && dy < denseHeight_) {
    std::int32_t& head = dense_[static_cast<std::size_t>(dy * denseWidth_ + dx)];
    next_.push_back(head);
    head = box;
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
  const double qx = x * inverseCell_, qy = y * inverseCell_;
  const double fx = std::floor(qx), fy = std::floor(qy);
  const auto cx = static_cast<std::int64_t>(fx), cy = static_cast<std::int64_t>(fy);
  const std::int64_t nx = qx - fx < 0.5 ? cx - 1 : cx + 1;
  const std::int64_t ny = qy - fy < 0.5 ? cy - 1 : cy + 1;
  const std::int64_t xs[2] = {cx, nx}, ys[2] = {cy, ny};
  for (std::int64_t gx : xs) {
    for (std::int64_t gy : ys) {
      for (std::int32_t i = HeadOf(gx, gy); i >= 0; i = next_[static_cast<std::size_t>(i)]) {
        if (StoneBoxesTouch(box, boxes_[static_cast<std::size_t>(i)])) {
          lastBlocker_ = i;
          return false;
        }
      }
    }
  }
  Link(cx, cy, static_cast<std::int32_t>(boxes_.size()));
  boxes_.push_back(box);
  return true;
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
  ClipperLib::Paths closed;
  for (const TDW_StoneContour& contour : contours) {
    if (!contour.closed || contour.points.size() < 3) continue;
    ClipperLib::Path path;
    path.reserve(contour.points.size());
    for (const CDW_PointD& p : contour.points) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kStoneMaxUnits ||
          std::fabs(p.y) > kStoneMaxUnits) {
        return;
      }
      path.push_back({StoneClipperValue(p.x), StoneClipperValue(p.y)});
    }
    closed.push_back(std::move(path));
  }
  ClipperLib::Paths united;
  if (!StoneUniteSeparateOutlines(closed, united)) {
    united.clear();
    try {
      ClipperLib::Clipper clipper;
      clipper.StrictlySimple(true);
      clipper.AddPaths(closed, ClipperLib::ptSubject, true);
      if (!clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd)) return;
    } catch (...) {
      return;
    }
  }
  if (united.empty()) return;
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
  const std::vector<std::vector<ClipperLib::cInt>> crossings = StoneRowCrossings(united, rowYs);
  ClipperLib::Paths rowPaths;
  for (std::size_t i = 0; i <= rows; ++i) {
    if (Full()) return;
    // The row, clipped to the inside of the even-odd outline: pieces between pairs of crossings.
    rowPaths.clear();
    const std::vector<ClipperLib::cInt>& xs = crossings[i];
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      if (xs[k] == xs[k + 1]) continue;
      rowPaths.push_back({{xs[k], rowYs[i]}, {xs[k + 1], rowYs[i]}});
    }
    for (const ClipperLib::Path& piece : rowPaths) {
      for (std::size_t p = 0; p + 1 < piece.size(); p += 2) {
        const double x0 = static_cast<double>(piece[p].X) / 100.0;
        const double x1 = static_cast<double>(piece[p + 1].X) / 100.0;
        const double yy = static_cast<double>(piece[p].Y) / 100.0;
        const double length = std::fabs(x1 - x0);
        const double whole = std::trunc(length / pitch);
        if (!(whole >= 0.0)) continue;
        const auto n = static_cast<std::size_t>(std::min(whole, static_cast<double>(kMaxStones)));
        const double stepX = n > 0 ? (length - pitch * static_cast<double>(n)) / static_cast<double>(n) + pitch : 0.0;
        const double start = std::min(x0, x1);
        for (std::size_t s = 0; s <= n; ++s) {
          if (Full()) return;
          if (budget_ > 0) --budget_;
          TryPlace(start + static_cast<double>(s) * stepX, yy);
        }
      }
    }
  }
}
