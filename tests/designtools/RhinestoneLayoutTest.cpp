// Stone placement along outlines and in fill rows, against a plain reference of the placing
// rules that tests every placed box.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "designtools/RhinestoneLayout.h"

namespace {

constexpr double kUnitsPerMm = 96.0 / 25.4;

TDW_StoneContour LayoutRect(double left, double top, double right, double bottom) {
  return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}, true};
}

TDW_StoneContour LayoutCircle(double cx, double cy, double r, int n) {
  TDW_StoneContour c;
  c.closed = true;
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * M_PI * (i % n) / n;
    c.points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return c;
}

// The outline rules, testing every placed box.
std::vector<TDW_StoneBox> ReferenceOutline(const std::vector<TDW_StoneContour>& contours, const TDW_StoneMetrics& m) {
  std::vector<TDW_StoneBox> boxes;
  auto place = [&](double x, double y) {
    if (!StoneBoxIsFree(boxes, x, y, m.radius)) return false;
    boxes.push_back({x - m.radius, y - m.radius, x + m.radius, y + m.radius});
    return true;
  };
  for (const TDW_StoneContour& c : contours) {
    if (c.points.size() < 2) continue;
    CDW_PointD last = c.points[0];
    place(last.x, last.y);
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
      const CDW_PointD a = c.points[i], b = c.points[i + 1];
      const double dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
      for (std::size_t k = 0; static_cast<double>(k) * m.step <= length; ++k) {
        const double t = static_cast<double>(k) * m.step;
        const double f = length > 0 ? t / length : 0;
        const double qx = a.x + dx * f, qy = a.y + dy * f;
        if (std::hypot(qx - last.x, qy - last.y) >= m.pitch && place(qx, qy)) last = {qx, qy};
      }
    }
  }
  return boxes;
}

bool AnyTouch(const std::vector<TDW_StoneBox>& boxes) {
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const TDW_StoneBox &a = boxes[i], &b = boxes[j];
      if (!(a.left > b.right || b.left > a.right || a.top > b.bottom || b.top > a.bottom)) return true;
    }
  return false;
}

std::vector<TDW_StoneBox> Outline(const std::vector<TDW_StoneContour>& contours, double size, double spacing) {
  TDW_StoneMetrics m;
  EXPECT_TRUE(m.Set(size, spacing));
  TDW_StoneLayout layout;
  layout.Begin(m);
  layout.PlaceAlongContours(contours);
  return layout.Boxes();
}

TEST(RhinestoneLayout, OutlineMatchesTheAllPairsReference) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-20, 20);
  struct Case {
    const char* name;
    std::vector<TDW_StoneContour> contours;
    double size, spacing;
  };
  std::vector<TDW_StoneContour> many;
  for (int i = 0; i < 30; ++i) many.push_back(LayoutCircle(100 + jitter(random) * 5, 100 + jitter(random) * 5, 10 + i, 24 + i));
  const Case cases[] = {
      {"rectangle 100 x 10 mm", {LayoutRect(0, 0, 100 * kUnitsPerMm, 10 * kUnitsPerMm)}, 2, 2},
      {"circle", {LayoutCircle(200, 200, 150, 96)}, 1.5, 2},
      {"ring", {LayoutCircle(200, 200, 150, 96), LayoutCircle(200, 200, 120, 80)}, 1.5, 0.5},
      {"touching contours", many, 1.0, 0.2},
      {"spacing at the minimum", {LayoutRect(0, 0, 400, 300)}, 2, 0.1},
      {"open line", {{{{0, 0}, {300, 0}, {300, 300}}, false}}, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDW_StoneMetrics m;
    ASSERT_TRUE(m.Set(c.size, c.spacing));
    const std::vector<TDW_StoneBox> placed = Outline(c.contours, c.size, c.spacing);
    EXPECT_FALSE(placed.empty());
    EXPECT_EQ(placed, ReferenceOutline(c.contours, m));
    EXPECT_FALSE(AnyTouch(placed));
  }
}

TEST(RhinestoneLayout, RectangleOutlineStartsAtTheCornerAndKeepsThePitch) {
  const double mm = kUnitsPerMm;
  const std::vector<TDW_StoneBox> boxes = Outline({LayoutRect(0, 0, 100 * mm, 10 * mm)}, 2, 2);
  ASSERT_GE(boxes.size(), 30u);
  EXPECT_DOUBLE_EQ(boxes[0].left, -mm);
  EXPECT_DOUBLE_EQ(boxes[0].top, -mm);
  // Along the top edge the centres are 3 mm apart or a candidate step more.
  for (std::size_t i = 1; i < 30; ++i) {
    const double gap = boxes[i].left - boxes[i - 1].left;
    EXPECT_GE(gap, 3 * mm - 1e-9);
    EXPECT_LE(gap, 3.5 * mm + 1e-9);
  }
}

TEST(RhinestoneLayout, SpacingKeepsBoxesApartAlongStraightAndDiagonalEdges) {
  const double size = 2.0;
  const double mm = kUnitsPerMm;
  const std::vector<TDW_StoneBox> straight = Outline({{{{0, 0}, {2000, 0}}, false}}, size, 0.1);
  for (std::size_t i = 1; i < straight.size(); ++i) {
    const double d = straight[i].left - straight[i - 1].left;
    EXPECT_GT(d, size * mm);
    EXPECT_LE(d, size * mm * 1.25 + 0.1 * mm);
  }
  const std::vector<TDW_StoneBox> diagonal = Outline({{{{0, 0}, {1500, 1500}}, false}}, size, 0.1);
  for (std::size_t i = 1; i < diagonal.size(); ++i) {
    const double d = std::hypot(diagonal[i].left - diagonal[i - 1].left, diagonal[i].top - diagonal[i - 1].top);
    EXPECT_GT(d, 1.41 * size * mm);
  }
}

TEST(RhinestoneLayout, HostileSizesPlaceNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double size, spacing;
  };
  const Case refused[] = {{0, 2},   {0.099, 2}, {-1, 2}, {nan, 2}, {inf, 2}, {2, 0},
                          {2, 0.05}, {2, -3},   {2, nan}, {2, inf}, {1e300, 2}};
  for (const Case& c : refused) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.spacing);
    TDW_StoneMetrics m;
    EXPECT_FALSE(m.Set(c.size, c.spacing));
    TDW_StoneLayout layout;
    layout.Begin(m);
    layout.PlaceAlongContours({LayoutRect(0, 0, 100, 100)});
    const double bounds[4] = {0, 0, 100, 100};
    layout.PlaceFillRows({LayoutRect(0, 0, 100, 100)}, bounds);
    EXPECT_TRUE(layout.Boxes().empty());
  }
  TDW_StoneMetrics m;
  EXPECT_TRUE(m.Set(0.1, 0.1));
}

TEST(RhinestoneLayout, HostileContoursEndAndStopAtTheCap) {
  TDW_StoneMetrics m;
  ASSERT_TRUE(m.Set(0.1, 0.1));
  TDW_StoneLayout layout;
  layout.Begin(m);
  // Damaged points, a line beyond the placing range, then one far longer than a million stones.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  layout.PlaceAlongContours({{{{0, 0}, {nan, 5}, {1, 0}}, false},
                             {{{2e9, 0}, {2e9, 1e3}}, false},
                             {{{0, 10}, {9e8, 10}}, false}});
  EXPECT_TRUE(layout.Capped());
  EXPECT_EQ(layout.Boxes().size(), TDW_StoneLayout::kMaxStones);
  for (const TDW_StoneBox& box : layout.Boxes()) ASSERT_LT(box.left, 1e9);
}

// The fill rules, with the row pieces computed by hand for rectangles.
TEST(RhinestoneLayout, FillRowsOfARectangle) {
  const double mm = kUnitsPerMm;
  const double width = 30 * mm, height = 10 * mm;
  TDW_StoneMetrics m;
  ASSERT_TRUE(m.Set(2, 2));
  TDW_StoneLayout layout;
  layout.Begin(m);
  const double bounds[4] = {0, 0, width, height};
  layout.PlaceFillRows({LayoutRect(0, 0, width, height)}, bounds);
  const std::vector<TDW_StoneBox>& boxes = layout.Boxes();
  ASSERT_FALSE(boxes.empty());
  std::vector<double> rows;
  for (const TDW_StoneBox& b : boxes) {
    const double y = (b.top + b.bottom) / 2;
    if (rows.empty() || std::fabs(rows.back() - y) > 1e-6) rows.push_back(y);
  }
  // 3 whole pitches: 4 rows at top + 2, a third and two thirds of the height, bottom - 2.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NEAR(rows[0], 2.0, 0.01);
  EXPECT_NEAR(rows[1], height / 3, 0.01);
  EXPECT_NEAR(rows[2], 2 * height / 3, 0.01);
  EXPECT_NEAR(rows[3], height - 2.0, 0.01);
  // The first row runs from the left edge with n + 1 stones on a 30 mm piece (n = 10, but the
  // touching test drops those closer than a box), and no boxes touch.
  EXPECT_NEAR((boxes[0].left + boxes[0].right) / 2, 0.0, 0.01);
  EXPECT_FALSE(AnyTouch(boxes));
}

TEST(RhinestoneLayout, FillOfARingLeavesTheHoleAndShortPiecesGetOneStone) {
  TDW_StoneMetrics m;
  ASSERT_TRUE(m.Set(1.5, 1.0));
  const std::vector<TDW_StoneContour> ring = {LayoutCircle(0, 0, 200, 180), LayoutCircle(0, 0, 100, 120)};
  TDW_StoneLayout layout;
  layout.Begin(m);
  const double bounds[4] = {-200, -200, 200, 200};
  layout.PlaceFillRows(ring, bounds);
  ASSERT_FALSE(layout.Boxes().empty());
  for (const TDW_StoneBox& b : layout.Boxes()) {
    const double r = std::hypot((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    EXPECT_GE(r, 100 - 1.0);
    EXPECT_LE(r, 200 + 1.0);
  }
  EXPECT_FALSE(AnyTouch(layout.Boxes()));

  // A sliver narrower than a pitch: one stone per row, at its left end.
  TDW_StoneLayout sliver;
  sliver.Begin(m);
  const double thin[4] = {50, 0, 53, 60};
  sliver.PlaceFillRows({LayoutRect(50, 0, 53, 60)}, thin);
  ASSERT_FALSE(sliver.Boxes().empty());
  for (const TDW_StoneBox& b : sliver.Boxes()) EXPECT_NEAR((b.left + b.right) / 2, 50.0, 0.01);
}

TEST(RhinestoneLayout, DamagedFillInputPlacesNothing) {
  TDW_StoneMetrics m;
  ASSERT_TRUE(m.Set(1.5, 1.0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double bad[4] = {0, nan, 10, 10};
  TDW_StoneLayout layout;
  layout.Begin(m);
  layout.PlaceFillRows({LayoutRect(0, 0, 10, 10)}, bad);
  const double huge[4] = {0, 0, 1e300, 1e300};
  layout.PlaceFillRows({LayoutRect(0, 0, 1e300, 1e300)}, huge);
  const double fine[4] = {0, 0, 10, 10};
  layout.PlaceFillRows({{{{0, 0}, {nan, 0}, {10, 10}, {0, 0}}, true}}, fine);
  EXPECT_TRUE(layout.Boxes().empty());
}

// The closed contours united under even-odd by a fresh clipper, on the layout's 0.01 grid.
ClipperLib::Paths ReferenceUnion(const std::vector<TDW_StoneContour>& contours) {
  auto value = [](double v) { return static_cast<ClipperLib::cInt>(v * 100.0 + 0.5); };
  ClipperLib::Paths closed, united;
  for (const TDW_StoneContour& c : contours) {
    ClipperLib::Path path;
    for (const CDW_PointD& p : c.points) path.push_back({value(p.x), value(p.y)});
    closed.push_back(path);
  }
  ClipperLib::Clipper unite;
  unite.StrictlySimple(true);
  unite.AddPaths(closed, ClipperLib::ptSubject, true);
  unite.Execute(ClipperLib::ctUnion, united, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  return united;
}

// The fill rules as written: the closed contours united under even-odd, each row clipped as an
// open path by a fresh Clipper, stones tried against every placed box.
std::vector<TDW_StoneBox> ReferenceFill(const std::vector<TDW_StoneContour>& contours, const double bounds[4],
                                        const TDW_StoneMetrics& m) {
  auto value = [](double v) { return static_cast<ClipperLib::cInt>(v * 100.0 + 0.5); };
  const ClipperLib::Paths united = ReferenceUnion(contours);
  std::vector<TDW_StoneBox> boxes;
  const double top = bounds[1], height = bounds[3] - bounds[1];
  const int rows = static_cast<int>(height / m.pitch);
  const double rowStep = rows > 0 ? (height - m.pitch * rows) / rows + m.pitch : 0;
  for (int i = 0; i <= rows; ++i) {
    double y = top + i * rowStep;
    if (i == 0) y = top + 2;
    if (i == rows && rows > 0) y = top + height - 2;
    ClipperLib::Clipper clipper;
    clipper.AddPath({{value(bounds[2] + 48), value(y)}, {value(bounds[0] - 48), value(y)}}, ClipperLib::ptSubject, false);
    clipper.AddPaths(united, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    ClipperLib::Paths open;
    ClipperLib::OpenPathsFromPolyTree(tree, open);
    // Pieces in left-to-right order, as a row is handed back.
    std::sort(open.begin(), open.end(), [](const ClipperLib::Path& a, const ClipperLib::Path& b) {
      return std::min(a.front().X, a.back().X) < std::min(b.front().X, b.back().X);
    });
    for (const ClipperLib::Path& piece : open) {
      for (std::size_t p = 0; p + 1 < piece.size(); p += 2) {
        const double x0 = piece[p].X / 100.0, x1 = piece[p + 1].X / 100.0, yy = piece[p].Y / 100.0;
        const double length = std::fabs(x1 - x0);
        const int n = static_cast<int>(length / m.pitch);
        const double step = n > 0 ? (length - m.pitch * n) / n + m.pitch : 0;
        for (int k = 0; k <= n; ++k) {
          const double x = std::min(x0, x1) + k * step;
          if (StoneBoxIsFree(boxes, x, yy, m.radius)) boxes.push_back({x - m.radius, yy - m.radius, x + m.radius, yy + m.radius});
        }
      }
    }
  }
  return boxes;
}

TEST(RhinestoneLayout, FillMatchesTheRowByRowClipperReference) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> at(0.37, 400.29), radius(15.13, 60.71);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    std::vector<TDW_StoneContour> contours;
    double bounds[4] = {1e9, 1e9, -1e9, -1e9};
    for (int i = 0; i < 12; ++i) {
      const double cx = at(random), cy = at(random), r = radius(random);
      contours.push_back(i % 3 == 0 ? LayoutRect(cx - r, cy - r * 0.61, cx + r, cy + r * 0.73)
                                    : LayoutCircle(cx, cy, r, 37 + i));
      if (i % 2 == 1) contours.push_back(LayoutCircle(cx + 0.31, cy - 0.17, r * 0.47, 29));
    }
    for (const TDW_StoneContour& c : contours)
      for (const CDW_PointD& p : c.points) {
        bounds[0] = std::min(bounds[0], p.x);
        bounds[1] = std::min(bounds[1], p.y);
        bounds[2] = std::max(bounds[2], p.x);
        bounds[3] = std::max(bounds[3], p.y);
      }
    TDW_StoneMetrics m;
    ASSERT_TRUE(m.Set(1.5 + round * 0.5, 0.5 + round * 0.3));
    TDW_StoneLayout layout;
    layout.Begin(m);
    layout.PlaceFillRows(contours, bounds);
    EXPECT_FALSE(layout.Boxes().empty());
    EXPECT_EQ(layout.Boxes(), ReferenceFill(contours, bounds, m));
    EXPECT_FALSE(AnyTouch(layout.Boxes()));
  }
}


TDW_StoneContour LayoutPolygon(std::vector<CDW_PointD> points) {
  points.push_back(points.front());
  return {points, true};
}

// Outlines that neither cross nor touch are laid out without the clipper's union: the rows must
// still be exactly the union's, with points in line, repeated points, spikes, holes and both
// turning senses. Touching or crossing sets go through the union.
TEST(RhinestoneLayout, FillOfSeparateOrTouchingOutlinesMatchesTheReference) {
  std::vector<TDW_StoneContour> separate;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      const double x = 13.37 + column * 90.0, y = 7.19 + row * 70.0;
      switch ((row * 5 + column) % 5) {
        case 0:  // points in line and a repeated point
          separate.push_back(LayoutPolygon(
              {{x, y}, {x + 20, y}, {x + 20, y}, {x + 40.5, y}, {x + 60, y}, {x + 66, y + 15}, {x + 72, y + 30},
               {x + 80, y + 50}, {x, y + 50}, {x, y + 25}}));
          break;
        case 1:  // a spike out along the top edge and back, turning the other way
          separate.push_back(LayoutPolygon({{x, y}, {x, y + 50}, {x + 60, y + 50}, {x + 60, y}, {x + 40, y}, {x + 40, y - 0.0}, {x + 50, y}, {x + 20, y}}));
          break;
        case 2:  // a box with a hole, the hole's top level with the other shapes' corners
          separate.push_back(LayoutRect(x, y, x + 60, y + 50));
          separate.push_back(LayoutRect(x + 10, y + 10.37, x + 50, y + 40));
          break;
        case 3: {  // a ring, the hole turning the same way
          TDW_StoneContour outer = LayoutCircle(x + 30, y + 25, 25, 41);
          TDW_StoneContour inner = LayoutCircle(x + 30.7, y + 24.1, 11.3, 17);
          separate.push_back(outer);
          separate.push_back(inner);
          separate.push_back(LayoutCircle(x + 30.7, y + 24.1, 5.5, 9));
          break;
        }
        default:  // a star with corners level with the boxes' corners
          separate.push_back(LayoutPolygon({{x + 30, y}, {x + 38, y + 20.3}, {x + 60, y + 20.9}, {x + 42, y + 32}, {x + 50, y + 50},
                                            {x + 30, y + 38}, {x + 10, y + 50}, {x + 18, y + 32}, {x, y + 20.6}, {x + 22, y + 20.1}}));
      }
    }
  }
  for (TDW_StoneContour& c : separate)
    for (CDW_PointD& p : c.points) p.y += 0.0137 * p.x;
  std::vector<TDW_StoneContour> touching = separate;
  touching.push_back(LayoutRect(13.37 + 60, 7.19, 13.37 + 80, 7.19 + 50));  // shares an edge
  std::vector<TDW_StoneContour> corner = separate;
  corner.push_back(LayoutRect(13.37 + 60, 7.19 + 50, 13.37 + 70, 7.19 + 60));  // meets at a corner
  std::vector<TDW_StoneContour> crossing = separate;
  crossing.push_back(LayoutPolygon({{500, 10}, {560, 70}, {560, 10}, {500, 70}}));  // a bow tie
  std::vector<TDW_StoneContour> overlapping = separate;
  overlapping.push_back(LayoutCircle(60, 40, 30, 33));
  const struct {
    const char* name;
    const std::vector<TDW_StoneContour>& contours;
  } sets[] = {{"separate", separate}, {"touching", touching}, {"corner", corner}, {"crossing", crossing}, {"overlapping", overlapping}};
  for (const auto& set : sets) {
    // (A row lying along a flat edge is left out: the row pieces and the clipper's open-path
    // clipping differ there. The shapes are sheared a little so that no row meets one.)
    double bounds[4] = {1e9, 1e9, -1e9, -1e9};
    for (const TDW_StoneContour& c : set.contours)
      for (const CDW_PointD& p : c.points) {
        bounds[0] = std::min(bounds[0], p.x);
        bounds[1] = std::min(bounds[1], p.y);
        bounds[2] = std::max(bounds[2], p.x);
        bounds[3] = std::max(bounds[3], p.y);
      }
    for (double size : {1.0, 2.5}) {
      SCOPED_TRACE(testing::Message() << set.name << " at " << size << " mm");
      TDW_StoneMetrics m;
      ASSERT_TRUE(m.Set(size, 0.1));
      TDW_StoneLayout layout;
      layout.Begin(m);
      layout.PlaceFillRows(set.contours, bounds);
      EXPECT_FALSE(layout.Boxes().empty());
      EXPECT_EQ(layout.Boxes(), ReferenceFill(set.contours, bounds, m));
    }
  }
}

// The separation test written out: every pair of edges of every outline (neighbours on one
// outline excepted) tested exactly, on outlines with no repeated point and no three in line, which
// the clipper reads in as they are.
bool ReferenceSeparate(const std::vector<TDW_StoneContour>& contours) {
  using Point = ClipperLib::IntPoint;
  auto value = [](double v) { return static_cast<ClipperLib::cInt>(v * 100.0 + 0.5); };
  auto cross = [](const Point& a, const Point& b, const Point& c) {
    const __int128 v = static_cast<__int128>(b.X - a.X) * (c.Y - a.Y) - static_cast<__int128>(b.Y - a.Y) * (c.X - a.X);
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
  };
  auto on = [](const Point& a, const Point& b, const Point& p) {
    return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y && p.Y <= std::max(a.Y, b.Y);
  };
  struct Edge {
    Point a, b;
    std::size_t ring, index, count;
  };
  std::vector<Edge> edges;
  for (std::size_t r = 0; r < contours.size(); ++r) {
    std::vector<Point> ring;
    for (const CDW_PointD& p : contours[r].points) ring.push_back({value(p.x), value(p.y)});
    while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
    for (std::size_t i = 0; i < ring.size(); ++i) edges.push_back({ring[i], ring[(i + 1) % ring.size()], r, i, ring.size()});
  }
  for (std::size_t i = 0; i < edges.size(); ++i) {
    for (std::size_t j = i + 1; j < edges.size(); ++j) {
      const Edge& e = edges[i];
      const Edge& f = edges[j];
      if (e.ring == f.ring && ((e.index + 1) % e.count == f.index || (f.index + 1) % f.count == e.index)) continue;
      const int d1 = cross(f.a, f.b, e.a), d2 = cross(f.a, f.b, e.b), d3 = cross(e.a, e.b, f.a), d4 = cross(e.a, e.b, f.b);
      if ((d1 * d2 < 0 && d3 * d4 < 0) || (d1 == 0 && on(f.a, f.b, e.a)) || (d2 == 0 && on(f.a, f.b, e.b)) ||
          (d3 == 0 && on(e.a, e.b, f.a)) || (d4 == 0 && on(e.a, e.b, f.b))) {
        return false;
      }
    }
  }
  return true;
}

// The fill as the layout does it, written out: the closed contours always united by the clipper,
// each row's crossings found by testing every edge of the union (an edge counts for rows from its
// lower end up to, not including, its upper end, rounded as the clipper rounds), the pieces
// between pairs of crossings, and every stone tried against every box. (At a corner lying
// exactly on a row the clipper's own clipping of an open row may end a piece elsewhere.)
std::vector<TDW_StoneBox> ReferenceRowsFill(const std::vector<TDW_StoneContour>& contours, const double bounds[4],
                                            const TDW_StoneMetrics& m, std::vector<TDW_StoneBox> boxes = {}) {
  auto value = [](double v) { return static_cast<ClipperLib::cInt>(v * 100.0 + 0.5); };
  const ClipperLib::Paths united = ReferenceUnion(contours);
  const double top = bounds[1], height = bounds[3] - bounds[1];
  const int rows = static_cast<int>(height / m.pitch);
  const double rowStep = rows > 0 ? (height - m.pitch * rows) / rows + m.pitch : 0;
  for (int i = 0; i <= rows; ++i) {
    double y = top + i * rowStep;
    if (i == 0) y = top + 2;
    if (i == rows && rows > 0) y = top + height - 2;
    const ClipperLib::cInt row = value(y);
    std::vector<ClipperLib::cInt> xs;
    for (const ClipperLib::Path& path : united) {
      for (std::size_t k = 0; k < path.size(); ++k) {
        const ClipperLib::IntPoint& a = path[k];
        const ClipperLib::IntPoint& b = path[(k + 1) % path.size()];
        const ClipperLib::IntPoint& low = a.Y > b.Y ? a : b;
        const ClipperLib::IntPoint& high = a.Y > b.Y ? b : a;
        if (!(high.Y <= row && row < low.Y)) continue;
        if (row == high.Y) {
          xs.push_back(high.X);
          continue;
        }
        const double dx = static_cast<double>(high.X - low.X) / static_cast<double>(high.Y - low.Y);
        const double offset = dx * static_cast<double>(row - low.Y);
        xs.push_back(low.X + static_cast<ClipperLib::cInt>(offset < 0 ? offset - 0.5 : offset + 0.5));
      }
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      if (xs[k] == xs[k + 1]) continue;
      const double x0 = xs[k] / 100.0, x1 = xs[k + 1] / 100.0, yy = row / 100.0;
      const double length = std::fabs(x1 - x0);
      const int n = static_cast<int>(length / m.pitch);
      const double step = n > 0 ? (length - m.pitch * n) / n + m.pitch : 0;
      for (int s = 0; s <= n; ++s) {
        const double x = std::min(x0, x1) + s * step;
        if (StoneBoxIsFree(boxes, x, yy, m.radius)) boxes.push_back({x - m.radius, yy - m.radius, x + m.radius, yy + m.radius});
      }
    }
  }
  return boxes;
}

// A blob: a wobbly ring, star-shaped about its centre or not (deep dents make lobes).
TDW_StoneContour LayoutBlob(double cx, double cy, double r, int n, double dent, double phase) {
  TDW_StoneContour c;
  c.closed = true;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double rr = r * (1.0 - dent * (0.5 + 0.5 * std::cos(3 * a + phase)));
    c.points.push_back({cx + rr * std::cos(a) + dent * r * 0.9 * std::cos(phase), cy + rr * std::sin(a)});
  }
  c.points.push_back(c.points.front());
  return c;
}

void Shift(TDW_StoneContour& c, double dx, double dy) {
  for (CDW_PointD& p : c.points) p = {p.x + dx, p.y + dy};
}

// Pages of many small outlines as traced artwork gives (discs, rings, lobed blobs, both turning
// senses), apart or made to touch or cross in every way: the fill's test of whether it may skip
// the union must agree with the written-out test, and the stones with the written-out fill.
TEST(RhinestoneLayout, SeparationTestMatchesTheAllPairsReference) {
  std::mt19937 random(23);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int separate = 0, meeting = 0;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    std::vector<TDW_StoneContour> page;
    for (int row = 0; row < 6; ++row) {
      for (int column = 0; column < 6; ++column) {
        const double cx = 30.0 + column * 64.0 + 6.0 * unit(random), cy = 30.0 + row * 64.0 + 6.0 * unit(random);
        const double r = 12.0 + 6.0 * unit(random), dent = 0.5 * unit(random), phase = 6.0 * unit(random);
        TDW_StoneContour outer = LayoutBlob(cx, cy, r, 9 + static_cast<int>(30 * unit(random)), dent, phase);
        if (unit(random) < 0.5) std::reverse(outer.points.begin(), outer.points.end());
        page.push_back(outer);
        if (unit(random) < 0.4) {
          page.push_back(LayoutCircle(cx + dent * r * 0.9 * std::cos(phase) + 0.3, cy - 0.2, r * 0.2,
                                      7 + static_cast<int>(9 * unit(random))));
        }
      }
    }
    // What makes outlines meet: another outline over one, one touching another at a corner, a
    // corner of one on an edge of another, two sharing an edge, an outline crossing itself or
    // touching itself at a corner; and outlines a hundredth apart, which do not meet.
    const int kind = round % 8;
    const std::size_t at = static_cast<std::size_t>(unit(random) * static_cast<double>(page.size()));
    TDW_StoneContour& victim = page[at];
    const CDW_PointD p = victim.points[0], q = victim.points[1];
    const CDW_PointD a{600.13, 600.29}, b{620.15, 603.33}, mid{610.14, 601.81};  // mid: exactly halfway
    switch (kind) {
      case 1:
        page.push_back(LayoutCircle(p.x, p.y, 6.0, 11));
        break;
      case 2:
        page.push_back(LayoutPolygon({p, {p.x + 20.0, p.y + 3.0}, {p.x + 17.0, p.y + 19.0}}));
        break;
      case 3:
        page.push_back(LayoutPolygon({a, b, {610.0, 625.0}}));
        page.push_back(LayoutPolygon({mid, {625.0, 580.0}, {596.0, 583.0}}));
        break;
      case 4:
        page.push_back(LayoutPolygon({q, p, {q.x + (q.y - p.y) * 3, q.y - (q.x - p.x) * 3}}));
        break;
      case 5:
        std::swap(victim.points[1], victim.points[2]);
        break;
      case 6:
        page.push_back(LayoutPolygon({{500, 500}, {520, 480}, {540, 500}, {520, 520}, {500, 500}, {480, 520}, {460, 500}, {480, 480}}));
        break;
      case 7:
        page.push_back(LayoutPolygon({a, b, {610.0, 625.0}}));
        page.push_back(LayoutPolygon({{a.x - 0.01, a.y}, {580.0, 590.0}, {585.0, 610.0}}));
        break;
      default:
        break;
    }
    const bool expected = ReferenceSeparate(page);
    EXPECT_EQ(StoneOutlinesAreSeparate(page), expected) << "kind " << kind;
    (expected ? separate : meeting) += 1;
    double bounds[4] = {1e9, 1e9, -1e9, -1e9};
    for (const TDW_StoneContour& c : page)
      for (const CDW_PointD& point : c.points) {
        bounds[0] = std::min(bounds[0], point.x);
        bounds[1] = std::min(bounds[1], point.y);
        bounds[2] = std::max(bounds[2], point.x);
        bounds[3] = std::max(bounds[3], point.y);
      }
    TDW_StoneMetrics m;
    ASSERT_TRUE(m.Set(1.0 + 0.25 * (round % 5), 0.2 + 0.3 * (round % 3)));
    TDW_StoneLayout layout;
    layout.Begin(m);
    layout.PlaceFillRows(page, bounds);
    EXPECT_FALSE(layout.Boxes().empty());
    EXPECT_EQ(layout.Boxes(), ReferenceRowsFill(page, bounds, m));
  }
  EXPECT_GE(separate, 6);
  EXPECT_GE(meeting, 15);
}

// A frame around hundreds of holes is told edge by edge through a grid rather than outline by
// outline; the verdicts stay the written-out test's.
TEST(RhinestoneLayout, SeparationOfAFrameAroundManyHolesMatchesTheReference) {
  std::vector<TDW_StoneContour> page;
  page.push_back(LayoutCircle(500.0, 500.0, 480.0, 1200));
  for (int row = 0; row < 14; ++row)
    for (int column = 0; column < 14; ++column) page.push_back(LayoutCircle(175.0 + column * 50.0, 175.0 + row * 50.0, 9.0 + (row + column) % 5, 8));
  EXPECT_TRUE(ReferenceSeparate(page));
  EXPECT_TRUE(StoneOutlinesAreSeparate(page));
  std::vector<TDW_StoneContour> touching = page;
  const CDW_PointD p = page[0].points[300];
  touching.push_back(LayoutPolygon({p, {p.x - 30.0, p.y - 5.0}, {p.x - 25.0, p.y + 20.0}}));
  EXPECT_FALSE(ReferenceSeparate(touching));
  EXPECT_FALSE(StoneOutlinesAreSeparate(touching));
  std::vector<TDW_StoneContour> crossing = page;
  Shift(crossing[100], 40.0, 0.0);
  EXPECT_EQ(StoneOutlinesAreSeparate(crossing), ReferenceSeparate(crossing));
  EXPECT_FALSE(ReferenceSeparate(crossing));
  const double bounds[4] = {20.0, 20.0, 980.0, 980.0};
  TDW_StoneMetrics m;
  ASSERT_TRUE(m.Set(3.0, 1.0));
  for (const auto* set : {&page, &touching, &crossing}) {
    TDW_StoneLayout layout;
    layout.Begin(m);
    layout.PlaceFillRows(*set, bounds);
    EXPECT_EQ(layout.Boxes(), ReferenceRowsFill(*set, bounds, m));
  }
}

// Rows whose order by height is not their order (the first row two units down lies below the
// next ones for small stones), a single row, and a fill over stones placed before: the rows are
// still the clipper's and every stone is tried against every box.
TEST(RhinestoneLayout, FillRowsInAnyOrderAndOverPlacedStonesMatchTheReference) {
  std::vector<TDW_StoneContour> page;
  for (int i = 0; i < 5; ++i) page.push_back(LayoutBlob(30.0 + i * 41.0, 40.0 + (i % 2) * 7.0, 17.0, 23, 0.3, i));
  page.push_back(LayoutRect(2.37, 70.13, 200.51, 73.29));
  double bounds[4] = {1e9, 1e9, -1e9, -1e9};
  for (const TDW_StoneContour& c : page)
    for (const CDW_PointD& point : c.points) {
      bounds[0] = std::min(bounds[0], point.x);
      bounds[1] = std::min(bounds[1], point.y);
      bounds[2] = std::max(bounds[2], point.x);
      bounds[3] = std::max(bounds[3], point.y);
    }
  for (double size : {0.3, 0.55, 1.5, 4.0}) {
    SCOPED_TRACE(size);
    TDW_StoneMetrics m;
    ASSERT_TRUE(m.Set(size, 0.1));
    TDW_StoneLayout layout;
    layout.Begin(m);
    layout.PlaceFillRows(page, bounds);
    EXPECT_FALSE(layout.Boxes().empty());
    EXPECT_EQ(layout.Boxes(), ReferenceRowsFill(page, bounds, m));
    EXPECT_FALSE(AnyTouch(layout.Boxes()));
    // Over the outline's stones.
    layout.Begin(m);
    layout.PlaceAlongContours(page);
    const std::vector<TDW_StoneBox> outline = layout.Boxes();
    layout.PlaceFillRows(page, bounds);
    EXPECT_EQ(layout.Boxes(), ReferenceRowsFill(page, bounds, m, outline));
  }
  // A strip lower than two rows: one row, and two rows in reverse order.
  const std::vector<TDW_StoneContour> strip = {LayoutRect(0.0, 0.0, 100.0, 3.3)};
  for (double size : {2.5, 0.8}) {
    const double stripBounds[4] = {0.0, 0.0, 100.0, 3.3};
    TDW_StoneMetrics m;
    ASSERT_TRUE(m.Set(size, 0.1));
    TDW_StoneLayout layout;
    layout.Begin(m);
    layout.PlaceFillRows(strip, stripBounds);
    EXPECT_EQ(layout.Boxes(), ReferenceRowsFill(strip, stripBounds, m));
  }
}

}  // namespace
