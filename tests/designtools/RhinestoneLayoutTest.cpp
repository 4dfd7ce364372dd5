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

// The fill rules as written: the closed contours united under even-odd, each row clipped as an
// open path by a fresh Clipper, stones tried against every placed box.
std::vector<TDW_StoneBox> ReferenceFill(const std::vector<TDW_StoneContour>& contours, const double bounds[4],
                                        const TDW_StoneMetrics& m) {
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

}  // namespace
