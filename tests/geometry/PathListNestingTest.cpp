// Inner contour marking compared with a straightforward reference marking (a grid over minimum
// corners, every point of the inner polyline tested against every edge of the outer polygon) on
// random and structured layouts: deep nesting, touching and shared edges, equal bounds, empty,
// open and zero-area contours, curves, self-intersecting polygons and non-finite coordinates.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/ContourContainment.h"
#include "tests/geometry/ContourTestSupport.h"

namespace {

constexpr double kReferenceMargin = kolt_geometry::kContainmentSlack + 1.0;
constexpr int kReferenceMaxGridSide = 1024;

// The reference: contours bucketed by their minimum corner; each closed contour tests every
// contour whose corner lies within its bounds.
class ReferenceCornerGrid {
 public:
  explicit ReferenceCornerGrid(const std::vector<CDW_KoltPath*>& paths) {
    minX_ = minY_ = HUGE_VAL;
    double maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    std::vector<double> sizes;
    for (const CDW_KoltPath* p : paths) {
      const double* b = p->curveBounds;
      minX_ = std::min(minX_, b[0]);
      minY_ = std::min(minY_, b[1]);
      maxX = std::max(maxX, b[0]);
      maxY = std::max(maxY, b[1]);
      sizes.push_back(std::max(b[2] - b[0], b[3] - b[1]));
    }
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    double cell = std::max(sizes[sizes.size() / 2], 1.0);
    const double spanX = maxX - minX_, spanY = maxY - minY_;
    cell = std::max({cell, spanX / kReferenceMaxGridSide, spanY / kReferenceMaxGridSide});
    cell_ = std::isfinite(cell) ? cell : 1.0;
    columns_ = std::clamp(static_cast<int>(spanX / cell_) + 1, 1, kReferenceMaxGridSide + 1);
    rows_ = std::clamp(static_cast<int>(spanY / cell_) + 1, 1, kReferenceMaxGridSide + 1);
    cells_.assign(static_cast<size_t>(columns_) * rows_, {});
    for (size_t i = 0; i < paths.size(); ++i)
      cells_[Row(paths[i]->curveBounds[1]) * columns_ + Column(paths[i]->curveBounds[0])].push_back(
          static_cast<int>(i));
  }

  template <typename Visit>
  void Query(double x0, double y0, double x1, double y1, Visit visit) const {
    for (int r = Row(y0); r <= Row(y1); ++r)
      for (int c = Column(x0); c <= Column(x1); ++c)
        for (int index : cells_[r * columns_ + c]) visit(index);
  }

 private:
  int Column(double x) const { return Clamp((x - minX_) / cell_, columns_); }
  int Row(double y) const { return Clamp((y - minY_) / cell_, rows_); }
  static int Clamp(double v, int count) {
    if (!(v > 0)) return 0;
    return v >= count - 1 ? count - 1 : static_cast<int>(v);
  }
  double minX_ = 0, minY_ = 0, cell_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<std::vector<int>> cells_;
};

std::vector<int> ReferenceRoles(const CDW_KoltPathList& list) {
  const std::vector<CDW_KoltPath*>& paths = list.paths;
  std::vector<int> roles(paths.size(), CDW_KoltPath::kRoleOrdinary);
  if (paths.empty()) return roles;
  if (paths.size() == 1) return {CDW_KoltPath::kRoleOnly};
  std::vector<std::vector<CDW_PointD>> lines(paths.size());
  for (size_t i = 0; i < paths.size(); ++i)
    paths[i]->FlattenToList(kolt_geometry::kContainmentTolerance, 1, false, lines[i]);
  ReferenceCornerGrid grid(paths);
  for (size_t a = 0; a < paths.size(); ++a) {
    if (paths[a]->closed == 0) continue;
    const double* b = paths[a]->curveBounds;
    grid.Query(b[0] - kReferenceMargin, b[1] - kReferenceMargin, b[2] + kReferenceMargin,
               b[3] + kReferenceMargin, [&](int index) {
                 if (static_cast<size_t>(index) == a) return;
                 if (!kolt_geometry::ContainmentBoundsPass(*paths[a], *paths[index], true)) return;
                 if (kolt_geometry::PolylineInsidePolyline(lines[a], lines[index]))
                   roles[index] = CDW_KoltPath::kRoleInner;
               });
  }
  return roles;
}

std::vector<int> MarkedRoles(CDW_KoltPathList& list) {
  for (CDW_KoltPath* p : list.paths) p->role = 7;  // stale values must not survive
  list.rolesStale = 1;
  list.MarkInnerPaths();
  EXPECT_EQ(list.rolesStale, 0);
  std::vector<int> roles;
  for (const CDW_KoltPath* p : list.paths) roles.push_back(p->role);
  return roles;
}

void AddPolygon(CDW_KoltPathList& list, const std::vector<CDW_PointD>& points, bool closed) {
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0)
      list.MoveTo(points[i].x, points[i].y, 0);
    else
      list.LineTo(points[i].x, points[i].y);
  }
  if (closed && !points.empty()) list.LineTo(points[0].x, points[0].y);
  list.EndPath(closed ? CDW_KoltPathList::kEndClose : 0);
}

std::vector<CDW_PointD> RegularPolygon(double cx, double cy, double r, int sides, double turn) {
  std::vector<CDW_PointD> points;
  for (int i = 0; i < sides; ++i) {
    const double a = turn + 2 * M_PI * i / sides;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return points;
}

void AddEmptyPath(CDW_KoltPathList& list, bool closed) {
  auto* p = new CDW_KoltPath(0);
  p->closed = closed ? 1 : 0;
  list.AppendPath(p);
}

// Returns the number of inner contours, so that layouts can be checked to nest at all.
int ExpectSameAsReference(CDW_KoltPathList& list, const char* layout, int round) {
  const std::vector<int> expected = ReferenceRoles(list);
  EXPECT_EQ(MarkedRoles(list), expected) << layout << " round " << round;
  return static_cast<int>(std::count(expected.begin(), expected.end(), CDW_KoltPath::kRoleInner));
}

TEST(PathListNesting, DeepNestingOfRegularPolygons) {
  for (int sides : {3, 4, 5, 8, 64, 200}) {
    for (int rings : {2, 3, 9, 40, sides <= 8 ? 300 : 120}) {
      CDW_KoltPathList outsideIn, insideOut;
      for (int i = 0; i < rings; ++i) {
        AddPolygon(outsideIn, RegularPolygon(0, 0, 100.0 + 30.0 * (rings - i), sides, 0.1), true);
        AddPolygon(insideOut, RegularPolygon(0, 0, 100.0 + 30.0 * i, sides, 0.1 * i), true);
      }
      ExpectSameAsReference(outsideIn, "outside in", sides * 1000 + rings);
      ExpectSameAsReference(insideOut, "inside out", sides * 1000 + rings);
      std::vector<int> roles = MarkedRoles(outsideIn);
      EXPECT_EQ(roles.front(), CDW_KoltPath::kRoleOrdinary);
      if (sides >= 8) {  // a close ring of few sides may poke through its container
        EXPECT_EQ(std::count(roles.begin(), roles.end(), CDW_KoltPath::kRoleInner), rings - 1);
      }
    }
  }
}

// Rings closer than the bounds slack, identical contours, shared edges and corners, integer
// coordinates so that points fall exactly on edges and band limits.
TEST(PathListNesting, TouchingSharedAndEqualContours) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> coordinate(0, 12), size(1, 8), pick(0, 5);
  int inner = 0, total = 0;
  for (int round = 0; round < 300; ++round) {
    CDW_KoltPathList list;
    const int count = 2 + round % 40;
    for (int i = 0; i < count; ++i) {
      const double x = coordinate(random) * 5, y = coordinate(random) * 5, s = size(random) * 5;
      switch (pick(random)) {
        case 0:
          kolt::test::AddSquare(list, x, y, s);
          break;
        case 1:  // a diamond whose corners touch a square's sides
          AddPolygon(list, {{x + s / 2, y}, {x + s, y + s / 2}, {x + s / 2, y + s}, {x, y + s / 2}}, true);
          break;
        case 2:  // the same square twice
          kolt::test::AddSquare(list, x, y, s);
          kolt::test::AddSquare(list, x, y, s);
          break;
        case 3:  // an L sharing two sides with its bounds
          AddPolygon(list, {{x, y}, {x + s, y}, {x + s, y + 5}, {x + 5, y + 5}, {x + 5, y + s}, {x, y + s}}, true);
          break;
        case 4:  // open: contains nothing
          AddPolygon(list, {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}, false);
          break;
        default:  // a triangle over a square's diagonal
          AddPolygon(list, {{x, y}, {x + s, y + s}, {x, y + s}}, true);
          break;
      }
    }
    inner += ExpectSameAsReference(list, "touching", round);
    total += list.PathCount();
  }
  EXPECT_GT(inner, total / 10);
}

TEST(PathListNesting, DegenerateContours) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int> coordinate(0, 40), pick(0, 6);
  int inner = 0;
  for (int round = 0; round < 200; ++round) {
    CDW_KoltPathList list;
    const int count = 1 + round % 25;
    for (int i = 0; i < count; ++i) {
      const double x = coordinate(random), y = coordinate(random), s = 1 + coordinate(random);
      switch (pick(random)) {
        case 0:
          AddEmptyPath(list, true);
          break;
        case 1:
          AddEmptyPath(list, false);
          break;
        case 2:  // a single point
          AddPolygon(list, {{x, y}}, true);
          break;
        case 3:  // zero area: a horizontal and a slanted segment, closed
          AddPolygon(list, {{x, y}, {x + s, y}}, true);
          AddPolygon(list, {{x, y}, {x + s, y + s}, {x + 2 * s, y + 2 * s}}, true);
          break;
        case 4:  // points closer than the flattening keeps
          AddPolygon(list, {{x, y}, {x + 0.25, y}, {x + 0.25, y + 0.25}}, true);
          break;
        case 5:
          kolt::test::AddSquare(list, 0, 0, 60);
          break;
        default:
          kolt::test::AddSquare(list, x - 20, y - 20, s + 40);
          break;
      }
    }
    inner += ExpectSameAsReference(list, "degenerate", round);
  }
  EXPECT_GT(inner, 100);
}

// Random star-shaped and self-intersecting polygons, circles, ellipses and rounded rectangles;
// some nested, some overlapping, sizes from far below to far above the bounds slack.
TEST(PathListNesting, RandomLayouts) {
  std::mt19937 random(23);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> pick(0, 5), sides(3, 40);
  int inner = 0, total = 0;
  for (int round = 0; round < 80; ++round) {
    CDW_KoltPathList list;
    const int count = 2 + (round * 7) % 90;
    const double extent = round % 2 == 0 ? 300 : 3000;
    for (int i = 0; i < count; ++i) {
      const double cx = unit(random) * extent, cy = unit(random) * extent;
      const double r = 1 + unit(random) * extent / (1 + (round % 5));
      switch (pick(random)) {
        case 0: {
          std::vector<CDW_PointD> star;
          const int n = sides(random);
          for (int k = 0; k < n; ++k) {
            const double a = 2 * M_PI * k / n, d = r * (0.4 + 0.6 * unit(random));
            star.push_back({cx + d * std::cos(a), cy + d * std::sin(a)});
          }
          AddPolygon(list, star, unit(random) < 0.9);
          break;
        }
        case 1: {  // random points: self-intersecting, tested by even-odd parity
          std::vector<CDW_PointD> tangle;
          const int n = sides(random);
          for (int k = 0; k < n; ++k) tangle.push_back({cx + r * unit(random), cy + r * unit(random)});
          AddPolygon(list, tangle, true);
          break;
        }
        case 2: {
          const double rect[4] = {cx - r, cy - r, cx + r, cy + r};
          list.AddCircle(rect);
          break;
        }
        case 3: {
          const double rect[4] = {cx - r, cy - r / 3, cx + r, cy + r / 3};
          list.AddEllipse(rect);
          break;
        }
        case 4: {
          const double rect[4] = {cx - r, cy - r, cx + r, cy + r * 0.5};
          list.AddRoundedRect(rect, r * 0.3);
          break;
        }
        default: {  // a family of nested regular polygons, turned
          const int n = sides(random), depth = 1 + static_cast<int>(unit(random) * 6);
          for (int k = 0; k < depth; ++k)
            AddPolygon(list, RegularPolygon(cx, cy, r * (1 - 0.15 * k), n, unit(random)), true);
          break;
        }
      }
    }
    inner += ExpectSameAsReference(list, "random", round);
    total += list.PathCount();
  }
  EXPECT_GT(inner, total / 10);
  EXPECT_LT(inner, total * 9 / 10);
}

// Contours that a test of their nodes alone would misjudge: curves whose anchors lie inside a
// container while the curve bulges out over its edge, and polylines whose anchors closer than
// the flattening keeps stray over the edge (the dropped points must not count).
TEST(PathListNesting, CurvesAndDroppedAnchorsNearEdges) {
  std::mt19937 random(41);
  std::uniform_real_distribution<double> unit(0, 1);
  int inner = 0, total = 0;
  for (int round = 0; round < 150; ++round) {
    CDW_KoltPathList list;
    const bool curvedContainer = round % 3 == 0;
    if (curvedContainer) {
      const double rect[4] = {0, 0, 200, 200};
      list.AddCircle(rect);
    } else {
      AddPolygon(list, RegularPolygon(100, 100, 100 * std::sqrt(2.0), 4, M_PI / 4 + 0.02 * (round % 5)), true);
    }
    const int count = 3 + round % 12;
    for (int i = 0; i < count; ++i) {
      // Near the right edge, at x = 200 give or take a little.
      const double x = 200 - 12 * unit(random), y = 40 + 120 * unit(random), s = 2 + 6 * unit(random);
      if (unit(random) < 0.5) {
        // A closed cubic contour: anchors at the corners of a small square, handles reaching right.
        const double reach = 20 * unit(random) - 4;
        list.MoveTo(x - s, y, 0);
        list.CurveTo(x + reach, y, x + reach, y + s, x - s, y + s);
        list.CurveTo(x - 2 * s, y + s, x - 2 * s, y, x - s, y);
        list.EndPath(CDW_KoltPathList::kEndClose);
      } else {
        // Anchors 0.2 to 0.45 apart, wandering over the edge and back.
        std::vector<CDW_PointD> run;
        double px = x - s, py = y;
        for (int k = 0; k < 6; ++k) {
          run.push_back({px, py});
          px += 0.2 + 0.25 * unit(random);
          py += 0.1 * unit(random);
        }
        run.push_back({x - s, y + s});
        AddPolygon(list, run, true);
      }
    }
    inner += ExpectSameAsReference(list, "near edges", round);
    total += list.PathCount() - 1;
  }
  EXPECT_GT(inner, total / 5);
  EXPECT_LT(inner, total * 4 / 5);
}

// Rectilinear combs: wide notches cut from the top with their floors at random heights, so that
// horizontal edges split the bands of the polygon index, and small squares around the floors.
TEST(PathListNesting, CombsWithFloorsInsideBands) {
  std::mt19937 random(59);
  std::uniform_real_distribution<double> unit(0, 1);
  int inner = 0, total = 0;
  for (int round = 0; round < 200; ++round) {
    CDW_KoltPathList list;
    const int notches = 1 + round % 6;
    std::vector<CDW_PointD> top;  // left to right: notch corners
    std::vector<std::array<double, 3>> notchSpans;  // left, right, floor
    double x = 5 + 10 * unit(random);
    for (int k = 0; k < notches; ++k) {
      const double left = x, right = x + 20 + 30 * unit(random), floor = 10 + 80 * unit(random);
      notchSpans.push_back({left, right, floor});
      x = right + 5 + 10 * unit(random);
    }
    std::vector<CDW_PointD> comb{{0, 0}, {x, 0}, {x, 100}};
    for (auto it = notchSpans.rbegin(); it != notchSpans.rend(); ++it)
      comb.insert(comb.end(), {{(*it)[1], 100}, {(*it)[1], (*it)[2]}, {(*it)[0], (*it)[2]}, {(*it)[0], 100}});
    comb.push_back({0, 100});
    AddPolygon(list, comb, true);
    for (int i = 0; i < 12; ++i) {
      const auto& notch = notchSpans[static_cast<size_t>(unit(random) * notches)];
      const double px = notch[0] + 2 + (notch[1] - notch[0] - 4) * unit(random);
      const double py = notch[2] + 6 * unit(random) - 3, size = 0.3 + unit(random);
      kolt::test::AddSquare(list, px, py, size);
    }
    inner += ExpectSameAsReference(list, "combs", round);
    total += list.PathCount() - 1;
  }
  EXPECT_GT(inner, total / 5);
  EXPECT_LT(inner, total * 4 / 5);
}

// A curve whose handle is not finite inside a container with finite bounds: its flattened points
// are not, so it is no hole, whatever the anchors say.
TEST(PathListNesting, CurveWithNonFiniteHandleInsideAContainer) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf}) {
    for (int which = 0; which < 4; ++which) {
      CDW_KoltPathList list;
      kolt::test::AddSquare(list, 0, 0, 100);
      double handles[4] = {45, 40, 55, 40};
      handles[which] = bad;
      list.MoveTo(40, 50, 0);
      list.CurveTo(handles[0], handles[1], handles[2], handles[3], 60, 50);
      list.LineTo(50, 60);
      list.LineTo(40, 50);
      list.EndPath(CDW_KoltPathList::kEndClose);
      // Bounds as a caller that skips bad points would leave them.
      double* b = list.paths.back()->curveBounds;
      b[0] = 40, b[1] = 40, b[2] = 60, b[3] = 60;
      ExpectSameAsReference(list, "bad handle", which);
    }
  }
}

// Bounds that are not finite or not ordered still give the reference marking.
TEST(PathListNesting, NonFiniteAndInconsistentBounds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (int round = 0; round < 4; ++round) {
    CDW_KoltPathList list;
    kolt::test::AddSquare(list, 0, 0, 100);
    kolt::test::AddSquare(list, 20, 20, 10);
    kolt::test::AddSquare(list, 40, 40, 10);
    if (round == 0) AddPolygon(list, {{nan, 5}, {10, 5}, {10, 10}}, true);
    if (round == 1) AddPolygon(list, {{inf, 5}, {10, 5}, {10, 10}}, true);
    if (round == 2) AddPolygon(list, {{1e300, 5}, {-1e300, 5}, {10, 1e300}}, true);
    if (round == 3) {  // bounds left inverted by a caller
      kolt::test::AddSquare(list, 60, 60, 10);
      double* b = list.paths.back()->curveBounds;
      std::swap(b[0], b[2]);
    }
    ExpectSameAsReference(list, "non-finite", round);
    EXPECT_EQ(list.paths[1]->role, CDW_KoltPath::kRoleInner) << round;
  }
}

}  // namespace
