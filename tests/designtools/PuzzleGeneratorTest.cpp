// The jigsaw generator: with a seeded random source the square-cell pattern is the one the knob
// construction describes, drawn again here from its formulas; for any grid, cells up to 2:1 either
// way and rounded corners, GEOS polygonizes the frame and the cut lines into exactly rows x columns
// pieces that together cover the frame.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "designtools/PuzzleGenerator.h"
#include "document/CDW_KoltObjectShape.h"
#include "draw/DrawHelpers.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace puzzlegeneratortest {

using Line = TDW_PuzzleBuilder::CutLine;

// ---- the knob construction, written out from its formulas (square cells only) ----

double Dist(const CDW_PointD& a, const CDW_PointD& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }
// Moves base by l along the direction from p to t. With p (0, 0), t (3, 4), base (1, 1) and l 10
// the result is (7, 9). When p and t coincide there is no direction, so base comes back unchanged
// instead of a division by zero.
CDW_PointD Toward(const CDW_PointD& p, const CDW_PointD& t, const CDW_PointD& base, double l) {
  const double d = Dist(p, t);
  return d == 0 ? base : CDW_PointD{base.x + l * (t.x - p.x) / d, base.y + l * (t.y - p.y) / d};
}
TDW_BezierSegment Seg(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
  TDW_BezierSegment s;
  s.Set(x0, y0, x1, y1, x2, y2, x3, y3);
  return s;
}

// Takes the cubics two at a time, one pair per cell edge, and turns each pair into four with a
// knob in the middle. Each edge uses five random draws in a fixed order. The comparison relies on
// the builder drawing in that same order, so statements that draw must not be swapped or merged.
Line KnobLine(const Line& line, double size, bool vertical) {
  Line out;
  for (std::size_t i = 0; i + 1 < line.size(); i += 2) {
    const TDW_BezierSegment& e = line[i];
    const TDW_BezierSegment& f = line[i + 1];
    TDW_BezierSegment e1, e2, f1, f2, k1, k2;
    // Only the outer halves e1 and f2 survive. The inner halves e2 and f1 are discarded, and the
    // knob k1, k2 bridges the gap from q to qe.
    e.Split(0.5, e1, e2);
    f.Split(0.5, f1, f2);
    const CDW_PointD q = e1.p3, qe = f2.p0, m = e.p3;
    CDW_PointD t;
    if (vertical) {
      // The tip lies 30% of the cell size from the edge's middle, back across the grid line and so
      // against the bulge. With size 96, a line at x 96 and its middle at 106, the tip is at 106 -
      // 28.8 = 77.2. An edge without bulge takes the negative side.
      t = {m.x + (e.p0.x <= m.x ? -0.3 : 0.3) * size, m.y};
    } else {
      t = {m.x, m.y + (e.p0.y <= m.y ? -0.3 : 0.3) * size};
    }
    k1.p0 = q, k1.p3 = t, k2.p0 = t, k2.p3 = qe;
    const double l1 = Dist(q, qe), l2 = Dist(qe, t);
    // The handle leaving q is measured from qe, the far side of the neck, towards the tip. The two
    // sides therefore lean across each other, which makes the neck narrower than the head.
    k1.p1 = Toward(qe, t, qe, (0.4 + RandomInRange(10, -10) / 100.0) * l2);
    // r2 is an offset in drawing units, whereas r3 and r4 are percentages of the neck width l1.
    // Both tip handles use r2 with opposite signs, so it tilts the head around t.
    const int r2 = RandomInRange(5, -5);
    const int r3 = RandomInRange(15, -15);
    if (vertical) {
      k1.p2 = {t.x + r2, m.y - (1 + r3 / 100.0) * l1};
      const int r4 = RandomInRange(15, -15);
      k2.p1 = {t.x - r2, m.y + (1 + r4 / 100.0) * l1};
    } else {
      k1.p2 = {m.x - (1 + r3 / 100.0) * l1, t.y + r2};
      // r4 is drawn on its own, so the two sides of the head can differ in length.
      const int r4 = RandomInRange(15, -15);
      k2.p1 = {m.x + (1 + r4 / 100.0) * l1, t.y - r2};
    }
    const double l3 = Dist(t, q);
    k2.p2 = Toward(q, t, q, (0.4 + RandomInRange(10, -10) / 100.0) * l3);
    // Lines the kept half's handle up with the knob's, on the opposite side of q and at its old
    // length, so the curve passes q without a corner. It needs k1.p1 to be final already.
    e1.p2 = Toward(k1.p1, q, q, Dist(e1.p3, e1.p2));
    f2.p1 = Toward(k2.p2, qe, qe, Dist(f2.p0, f2.p1));
    // The four run end to end: start to q, q to the tip, tip to qe, qe to the end. Consecutive
    // edges therefore still form one unbroken line.
    out.insert(out.end(), {e1, k1, k2, f2});
  }
  return out;
}

struct Reference {
  std::vector<Line> vertical, horizontal;
};

// Repeats the generator's random draws in sequence: column positions, row positions, bulges of the
// vertical lines, bulges of the horizontal ones, then the knobs. A draw added or moved here shifts
// the values that follow it and breaks the match.
Reference DrawReference(const TDW_PuzzleSettings& s) {
  // Sizes are in inches and coordinates are 96 to the inch: 12 inches over 12 columns gives d =
  // 96.
  const double d = s.width / s.columns * 96, c = s.height / s.rows * 96;
  std::vector<double> xs{0}, ys{0};
  // The jitter limit is cut to a whole number: with a columnJitter of 1 and d = 96, 9.6 becomes 9.
  const int hx = int(s.columnJitter * 0.1 * d), hy = int(s.rowJitter * 0.1 * c);
  // Only inner grid lines move. The borders stay at 0 and the full size, and xs ends up with
  // columns + 1 entries, which the xs[j + 1] reads below depend on.
  for (int i = 1; i < s.columns; ++i) xs.push_back(std::trunc(i * d + RandomInRange(hx, -hx)));
  xs.push_back(std::trunc(s.width * 96));
  for (int i = 1; i < s.rows; ++i) ys.push_back(std::trunc(i * c + RandomInRange(hy, -hy)));
  ys.push_back(std::trunc(s.height * 96));
  Reference out;
  std::vector<Line> vertical, horizontal;
  for (int i = 1; i < s.columns; ++i) {
    Line line;
    const double x = xs[i];
    for (int j = 0; j < s.rows; ++j) {
      const double t = ys[j], w = ys[j + 1];
      // The middle of the edge bulges by at most 15% of the cell, cut to a whole number: 14 units
      // for a cell of 96.
      const double u = RandomInRange(int(0.15 * d), -int(0.15 * d));
      const double a = (w - t) * 0.2, m = t + (w - t) * 0.5, b = x + u;
      // Both ends of this half have handles parallel to the grid line, so it joins its neighbours
      // smoothly. For an edge from 0 to 96, a is 19.2 and m is 48, which puts the handles at 19.2
      // and 28.8.
      line.push_back(Seg(x, t, x, t + a, b, m - a, b, m));
      line.push_back(Seg(b, m, b, m + a, x, w - a, x, w));
    }
    vertical.push_back(line);
  }
  for (int i = 1; i < s.rows; ++i) {
    Line line;
    const double y = ys[i];
    for (int j = 0; j < s.columns; ++j) {
      const double t = xs[j], w = xs[j + 1];
      const double u = RandomInRange(int(0.15 * c), -int(0.15 * c));
      const double a = (w - t) * 0.2, m = t + (w - t) * 0.5, b = y + u;
      line.push_back(Seg(t, y, t + a, y, m - a, b, m, b));
      line.push_back(Seg(m, b, m + a, b, w - a, y, w, y));
    }
    horizontal.push_back(line);
  }
  // Knobs are added only once every plain line exists. Doing it inside the loops above would mix
  // knob draws with bulge draws and change the sequence.
  for (const Line& line : vertical) out.vertical.push_back(KnobLine(line, d, true));
  for (const Line& line : horizontal) out.horizontal.push_back(KnobLine(line, c, false));
  return out;
}

// The sizes are asserted before any indexing. A failed ASSERT leaves only this helper, so the
// calling test carries on with its next check.
void ExpectSameLines(const std::vector<Line>& expected, const std::vector<Line>& actual, const char* what) {
  ASSERT_EQ(expected.size(), actual.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(expected[i].size(), actual[i].size()) << what << " line " << i;
    for (std::size_t j = 0; j < expected[i].size(); ++j) {
      const TDW_BezierSegment& e = expected[i][j];
      const TDW_BezierSegment& a = actual[i][j];
      const CDW_PointD ep[] = {e.p0, e.p1, e.p2, e.p3};
      const CDW_PointD ap[] = {a.p0, a.p1, a.p2, a.p3};
      for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(ep[k].x, ap[k].x) << what << " line " << i << " segment " << j << " point " << k;
        EXPECT_DOUBLE_EQ(ep[k].y, ap[k].y) << what << " line " << i << " segment " << j << " point " << k;
      }
    }
  }
}

// ---- GEOS pieces ----

using Points = std::vector<CDW_PointD>;

// A contour sampled densely (each cubic 32 chords).
Points Sample(const CDW_KoltPath& contour) {
  Points out;
  const auto& nodes = contour.nodes;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // A node that is no handle is a point on the outline. A handle opens a group of three: two
    // handles and the cubic's end point.
    if (!nodes[i]->IsHandle()) {
      out.push_back({nodes[i]->x, nodes[i]->y});
      continue;
    }
    // A cubic needs a start point and all three of its nodes, so sampling stops at an incomplete
    // one.
    if (out.empty() || i + 2 >= nodes.size()) break;
    TDW_BezierSegment s;
    const CDW_PointD p0 = out.back();
    s.Set(p0.x, p0.y, nodes[i]->x, nodes[i]->y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x, nodes[i + 2]->y);
    // k starts at 1 because the start point is already in the list; k = 32 gives t = 1, the end
    // point itself.
    for (int k = 1; k <= 32; ++k) {
      const double t = k / 32.0, u = 1 - t;
      out.push_back({u * u * u * s.p0.x + 3 * u * u * t * s.p1.x + 3 * u * t * t * s.p2.x + t * t * t * s.p3.x,
                     u * u * u * s.p0.y + 3 * u * u * t * s.p1.y + 3 * u * t * t * s.p2.y + t * t * t * s.p3.y});
    }
    // Together with the loop's own increment this steps over all three nodes of the cubic.
    i += 2;
  }
  // A GEOS linear ring must end on its first point, so a closed contour repeats it where needed.
  if (contour.closed && !out.empty() && (out.front().x != out.back().x || out.front().y != out.back().y))
    out.push_back(out.front());
  return out;
}

struct Pieces {
  int count = 0;
  double area = 0;
  double smallest = 1e300;
  double frameArea = 0;
};

// Splits the plane along the shape's contours and measures the faces. The first contour must be
// the closed frame, since a ring is built from it.
Pieces Polygonize(const CDW_KoltObjectShape& shape) {
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> lines;
  Pieces out;
  bool first = true;
  for (const CDW_KoltPath* contour : shape.GetPathList()->paths) {
    const Points points = Sample(*contour);
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, unsigned(points.size()), 2);
    for (std::size_t i = 0; i < points.size(); ++i) {
      GEOSCoordSeq_setX_r(h, seq, unsigned(i), points[i].x);
      GEOSCoordSeq_setY_r(h, seq, unsigned(i), points[i].y);
    }
    if (first) {
      // The frame: its own area is the reference.
      GEOSCoordSequence* ring = GEOSCoordSeq_clone_r(h, seq);
      // The polygon owns the ring and the ring owns the cloned coordinates, so destroying the
      // polygon frees all three. The clone leaves seq free for the line string below.
      GEOSGeometry* polygon = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, ring), nullptr, 0);
      GEOSArea_r(h, polygon, &out.frameArea);
      GEOSGeom_destroy_r(h, polygon);
      first = false;
    }
    lines.push_back(GEOSGeom_createLineString_r(h, seq));
  }
  // The collection takes over the line strings, so they are freed with it and not one by one.
  GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size()));
  // The union splits the lines where they cross. Polygonizing needs this, as it only joins lines
  // that meet at end points.
  GEOSGeometry* noded = GEOSUnaryUnion_r(h, all);
  const GEOSGeometry* input[] = {noded};
  GEOSGeometry* faces = GEOSPolygonize_r(h, input, 1);
  out.count = GEOSGetNumGeometries_r(h, faces);
  for (int i = 0; i < out.count; ++i) {
    double area = 0;
    // The face still belongs to the collection and must not be destroyed separately.
    GEOSArea_r(h, GEOSGetGeometryN_r(h, faces, i), &area);
    out.area += area;
    out.smallest = std::min(out.smallest, area);
  }
  GEOSGeom_destroy_r(h, faces);
  GEOSGeom_destroy_r(h, noded);
  GEOSGeom_destroy_r(h, all);
  GEOS_finish_r(h);
  return out;
}

TEST(PuzzleGenerator, SquareCellsFollowTheKnobConstructionExactly) {
  struct Case {
    double width, height;
    int rows, columns;
  } cases[] = {{2, 2, 2, 2}, {12, 12, 12, 12}, {16, 8, 4, 8}, {5, 1, 1, 5}};
  for (const Case& c : cases) {
    TDW_PuzzleSettings settings;
    settings.width = c.width, settings.height = c.height, settings.rows = c.rows, settings.columns = c.columns;
    SeedRandomInt(77);
    TDW_PuzzleBuilder builder;
    std::unique_ptr<CDW_KoltObjectShape> shape(builder.Generate(settings));
    // Seeding again replays the numbers the builder has just used, so the reference meets the same
    // draws.
    SeedRandomInt(77);
    const Reference reference = DrawReference(settings);
    ExpectSameLines(reference.vertical, builder.GetVerticalKnobbedLines(), "vertical");
    ExpectSameLines(reference.horizontal, builder.GetHorizontalKnobbedLines(), "horizontal");
    // The shape: the frame, then every knobbed line as one open contour of four cubics per edge.
    const auto& contours = shape->GetPathList()->paths;
    ASSERT_EQ(std::size_t(1 + (c.columns - 1) + (c.rows - 1)), contours.size());
    EXPECT_TRUE(contours[0]->closed);
    for (std::size_t i = 1; i < contours.size(); ++i) {
      EXPECT_FALSE(contours[i]->closed);
      // Vertical lines come first. With 4 rows and 8 columns, contours 1 to 7 have 4 edges and 49
      // nodes, and contours 8 to 10 have 8 edges and 97 nodes.
      const int edges = i < std::size_t(c.columns) ? c.rows : c.columns;
      EXPECT_EQ(1 + 3 * 4 * edges, contours[i]->NodeCount()) << i;
    }
    std::int32_t fill = -1;
    shape->GetFillType(fill);
    EXPECT_EQ(kFillNone, fill);
  }
}

TEST(PuzzleGenerator, OneCellIsTheFrameAloneAndRoundedCornersRoundIt) {
  TDW_PuzzleSettings settings;
  settings.rows = settings.columns = 1;
  TDW_PuzzleBuilder builder;
  std::unique_ptr<CDW_KoltObjectShape> plain(builder.Generate(settings));
  ASSERT_EQ(1, plain->GetPathList()->PathCount());
  settings.cornerRadius = 0.25;
  std::unique_ptr<CDW_KoltObjectShape> rounded(builder.Generate(settings));
  ASSERT_EQ(1, rounded->GetPathList()->PathCount());
  // The rounded frame's area: the square less the four corners outside quarter circles.
  const Pieces pieces = Polygonize(*rounded);
  // A radius of 0.25 inch is 24 units, so about 494.4 of the 9216 square units go, leaving roughly
  // 8721.6. The tolerance absorbs the error of sampling curves as chords.
  EXPECT_NEAR(96.0 * 96 - (4 - M_PI) * 24 * 24, pieces.frameArea, 2.0);
}

TEST(PuzzleGenerator, FrameAndCutLinesMakeRowsTimesColumnsPiecesForCellsUpToTwoToOne) {
  // Cells from twice as wide as tall to twice as tall as wide, small and large, many draws each:
  // no two cut lines may meet anywhere but at their one grid crossing.
  const double ratios[] = {0.5, 0.6, 2.0 / 3, 0.8, 1.0, 1.25, 1.5, 1.7, 2.0};
  const double sides[] = {0.3, 0.8, 1.0, 2.5};  // the cells' width, inches
  const int grids[][2] = {{2, 2}, {3, 4}, {5, 3}, {6, 6}};
  const double radii[] = {0, 0.1, 0.3};
  unsigned seed = 1;
  for (double ratio : ratios)
    for (double side : sides)
      for (const auto& grid : grids)
        for (int draw = 0; draw < 4; ++draw) {
          TDW_PuzzleSettings settings;
          settings.rows = grid[0];
          settings.columns = grid[1];
          settings.width = side * grid[1];
          settings.height = side * ratio * grid[0];
          // The radius is picked before the seed is raised, so it cycles through the three values
          // independently of the four draws. It scales with the cell width.
          settings.cornerRadius = radii[seed % 3] * side;
          SeedRandomInt(++seed);
          TDW_PuzzleBuilder builder;
          std::unique_ptr<CDW_KoltObjectShape> shape(builder.Generate(settings));
          const Pieces pieces = Polygonize(*shape);
          SCOPED_TRACE(testing::Message() << "ratio " << ratio << " side " << side << " grid " << grid[0] << "x"
                                          << grid[1] << " radius " << settings.cornerRadius << " seed " << seed);
          // An extra crossing would add a piece and an open gap would merge two. The area check
          // catches uncovered parts of the frame, and the last one catches slivers below a tenth
          // of the average piece.
          EXPECT_EQ(grid[0] * grid[1], pieces.count);
          EXPECT_NEAR(pieces.frameArea, pieces.area, pieces.frameArea * 1e-6);
          EXPECT_GT(pieces.smallest, 0.1 * pieces.frameArea / (grid[0] * grid[1]));
        }
}

TEST(PuzzleGenerator, EveryGenerationDrawsAnotherPattern) {
  TDW_PuzzleSettings settings;
  settings.width = settings.height = 4;
  settings.rows = settings.columns = 4;
  SeedRandomInt(3);
  TDW_PuzzleBuilder first, second;
  std::unique_ptr<CDW_KoltObjectShape> a(first.Generate(settings));
  // There is no new seed between the two calls, so the second continues the random sequence where
  // the first left off.
  std::unique_ptr<CDW_KoltObjectShape> b(second.Generate(settings));
  bool differs = false;
  for (std::size_t i = 0; i < first.GetVerticalKnobbedLines().size(); ++i)
    for (std::size_t j = 0; j < first.GetVerticalKnobbedLines()[i].size(); ++j)
      differs |= first.GetVerticalKnobbedLines()[i][j].p1.x != second.GetVerticalKnobbedLines()[i][j].p1.x;
  EXPECT_TRUE(differs);
}

TEST(PuzzleGenerator, SettersRefuseWhatNoPuzzleCanHave) {
  TDW_PuzzleSettings s;
  EXPECT_FALSE(s.SetWidth(0));
  EXPECT_FALSE(s.SetHeight(-1));
  EXPECT_FALSE(s.SetWidth(NAN));
  EXPECT_FALSE(s.SetCornerRadius(-0.1));
  EXPECT_TRUE(s.SetCornerRadius(0));
  EXPECT_FALSE(s.SetRows(0));
  EXPECT_FALSE(s.SetColumns(-3));
  EXPECT_FALSE(s.SetVariation(-1));
  // Refused values must leave the record as it was, here still at its defaults.
  EXPECT_EQ(1.0, s.width);
  EXPECT_EQ(2, s.rows);
  EXPECT_TRUE(s.SetWidth(3.5));
  EXPECT_TRUE(s.SetColumns(200));
  EXPECT_EQ(3.5, s.width);
  // A record no setter checked still gives a puzzle within bounds.
  TDW_PuzzleSettings hostile;
  hostile.width = -4;
  hostile.height = INFINITY;
  hostile.rows = 1 << 30;
  hostile.columns = -7;
  TDW_PuzzleBuilder builder;
  std::unique_ptr<CDW_KoltObjectShape> shape(builder.Generate(hostile));
  // The row count is cut to kMaxCells, which leaves one cut line fewer than rows. The negative
  // column count ends up as a single column, so there is no vertical line at all.
  EXPECT_EQ(TDW_PuzzleBuilder::kMaxCells - 1, int(builder.GetHorizontalKnobbedLines().size()));
  EXPECT_TRUE(builder.GetVerticalKnobbedLines().empty());
}

}  // namespace puzzlegeneratortest
