// Cropping objects to a rectangle: open crop clipping outlines side by side, closed crop through
// the intersection, the splitting of cubics at a line, lengths and areas against GEOS, and hostile
// input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/CDW_KoltObjectUtilsCrop.h"
#include "tests/shapes/BoolOpTestPage.h"
#include "tests/shapes/ClipperTestGeometry.h"

namespace croptest {

using Crop = CDW_KoltObjectUtilsCrop;
using cliptest::Geos;
using cliptest::NodePointsOf;
using cliptest::Ring;

// Crops shapes built from point lists and compares what comes back with geometry worked out
// separately: node positions, contour counts, and lengths and areas computed by GEOS. Mode 0 takes
// the open path, which returns a shape holding clipped outlines, while kCropClosed returns a
// folder whose children are closed pieces. Both sides of a comparison go through the same
// flattening to polylines, because GEOS measures straight segments. Null is the answer to refused
// input, and an empty result is the answer when nothing lies inside. The last tests crop a
// selected object on a page and undo the placing.
constexpr double kCropNaN = std::numeric_limits<double>::quiet_NaN();

// The y axis points down: top is the smaller y and bottom the larger, and the checks below rely on
// that order.
struct CropRect {
  double left, top, right, bottom;
};

// The caller owns the returned object. The Crop instance dies on return, so the result must not
// depend on it.
std::unique_ptr<CDW_KoltObject> RunCrop(CDW_KoltObject& object, const CropRect& r, int mode) {
  Crop crop;
  return std::unique_ptr<CDW_KoltObject>(crop.Crop(&object, r.left, r.top, r.right, r.bottom, mode));
}

// Every node of every contour (handles included) lies inside the rectangle, up to rounding.
void ExpectAllInside(const CDW_KoltObject& shape, const CropRect& r) {
  constexpr double kSlack = 1e-6;
  // A cubic stays within the hull of its four control points, so having handles and ends inside
  // puts the whole drawn curve inside as well. This is stricter than checking the curve itself.
  for (const CDW_KoltPath* contour : shape.GetPathList()->paths) {
    for (const CDW_KoltPathNode* node : contour->nodes) {
      EXPECT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
      EXPECT_GE(node->x, r.left - kSlack);
      EXPECT_LE(node->x, r.right + kSlack);
      EXPECT_GE(node->y, r.top - kSlack);
      EXPECT_LE(node->y, r.bottom + kSlack);
    }
  }
}

// The drawn polyline of a contour, cubics sampled densely.
Ring Flattened(const CDW_KoltPath& contour) { return cliptest::SampledContour(contour, 200); }

// The even-odd area of an object's closed contours, densely flattened.
double DenseArea(const Geos& geos, const CDW_KoltObject& object) {
  // The rings go to GEOS in one call so that a hole cancels part of its outer ring. Measured ring
  // by ring, a hole would add to the area instead. Open contours are left out because they bound
  // no region.
  std::vector<Ring> rings;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths)
    if (contour->closed != 0) rings.push_back(Flattened(*contour));
  return geos.RegionArea(rings);
}

// Sums the steps between neighbouring points: (0,0), (3,4), (3,10) gives 5 + 6 = 11. The step from
// the last point back to the first is not added, so a closed outline is measured in full when its
// samples repeat the start. Empty and one-point lines give 0.
double LengthOf(const Ring& line) {
  double length = 0;
  for (std::size_t i = 1; i < line.size(); ++i)
    length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  return length;
}

// A GEOS ring must repeat its first point, hence five points for four corners. The buffer is
// copied, so the temporary vector may die at the end of the statement. The ring takes over the
// coordinates and the polygon takes over the ring, which leaves the caller one geometry to
// destroy.
GEOSGeometry* RectPolygon(const Geos& geos, const CropRect& r) {
  GEOSGeometry* ring = GEOSGeom_createLinearRing_r(
      geos.Handle(),
      GEOSCoordSeq_copyFromBuffer_r(geos.Handle(),
                                    std::vector<double>{r.left, r.top, r.right, r.top, r.right, r.bottom,
                                                        r.left, r.bottom, r.left, r.top}
                                        .data(),
                                    5, 0, 0));
  return GEOSGeom_createPolygon_r(geos.Handle(), ring, nullptr, 0);
}

// The length of the object's drawn outline inside the rectangle, by GEOS.
double GeosLengthInside(const Geos& geos, const CDW_KoltObject& object, const CropRect& r) {
  GEOSGeometry* rect = RectPolygon(geos, r);
  double total = 0;
  // Each contour is intersected separately, so contours lying on top of each other count once
  // each, just as in OutlineLength. The polygon includes its boundary, so a segment running along
  // a side counts with its full length.
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
    GEOSGeometry* line = geos.Line(Flattened(*contour), false);
    GEOSGeometry* inside = GEOSIntersection_r(geos.Handle(), line, rect);
    total += geos.Length(inside);
    // The intersection and the line belong to this pass, while the rectangle is reused by every
    // contour and is freed after the loop.
    GEOSGeom_destroy_r(geos.Handle(), inside);
    GEOSGeom_destroy_r(geos.Handle(), line);
  }
  GEOSGeom_destroy_r(geos.Handle(), rect);
  return total;
}

double OutlineLength(const CDW_KoltObject& object) {
  double total = 0;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) total += LengthOf(Flattened(*contour));
  return total;
}

int OpenCount(const CDW_KoltObject& object) {
  int open = 0;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) open += contour->closed == 0 ? 1 : 0;
  return open;
}

// ---- open crop ----------------------------------------------------------------------------

struct OpenCropCase {
  const char* name;
  std::vector<Ring> rings;
  // One flag for the whole case: its rings are either all closed or all open.
  bool closed;
  CropRect rect;
  int contours;  // contours of the result
  int openOnes;  // of which open
};

TEST(CropOpen, ClipsOutlinesToTheRectangleAndAgreesWithGeosOnTheLengthInside) {
  const CropRect box{0, 0, 100, 100};
  // Some rows traced. The crossing line meets x = 0 at y = 52.5 and x = 100 at y = 57.5. The line
  // past the corner reaches the bottom at (25,100) before it would meet x = 0 at y = 150, so it
  // ends on the bottom side. The larger square gives nothing, since its outline runs outside even
  // though its interior covers the rectangle. The zigzag enters and leaves the top at x = 15, 25,
  // 35 and 45, which makes two pieces.
  const OpenCropCase cases[] = {
      {"square wholly inside", {{{20, 20}, {80, 20}, {80, 80}, {20, 80}}}, true, box, 1, 0},
      {"line crossing the rectangle", {{{-50, 50}, {150, 60}}}, false, box, 1, 1},
      {"object wholly outside", {{{200, 200}, {300, 200}, {300, 300}}}, true, box, 0, 0},
      {"segment on the left edge", {{{0, 10}, {0, 90}}}, false, box, 1, 1},
      {"segment on the bottom edge, beyond both corners", {{{-20, 100}, {120, 100}}}, false, box, 1, 1},
      {"line leaving past a corner", {{{50, 50}, {-50, 250}}}, false, box, 1, 1},
      {"square larger than the rectangle",
       {{{-10, -10}, {110, -10}, {110, 110}, {-10, 110}}},
       true,
       box,
       0,
       0},
      // The piece from the contour's start stays apart from the one that returns to it.
      {"triangle across the right side", {{{50, 20}, {150, 50}, {50, 80}}}, true, box, 2, 2},
      {"zigzag in and out of the top",
       {{{10, -10}, {20, 10}, {30, -10}, {40, 10}, {50, -10}}},
       false,
       box,
       2,
       2},
      {"two contours, one inside",
       {{{10, 10}, {30, 10}, {30, 30}}, {{500, 500}, {600, 500}, {600, 600}}},
       true,
       box,
       1,
       0},
  };
  Geos geos;
  for (const OpenCropCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDW_KoltObject> object(cliptest::PolygonShape(c.rings, c.closed));
    std::unique_ptr<CDW_KoltObject> result = RunCrop(*object, c.rect, 0);
    // Nothing left inside still means an object with zero contours, not a null result.
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(kKindShape, result->GetKind());
    EXPECT_EQ(c.contours, result->GetPathList()->PathCount());
    EXPECT_EQ(c.openOnes, OpenCount(*result));
    ExpectAllInside(*result, c.rect);
    // The length catches pieces that are missing or doubled, which the position check would let
    // through. For the triangle the sides are cut at (100,35) and (100,65), so the expected length
    // is 2 * hypot(50,15) + 60, about 164.4.
    EXPECT_NEAR(GeosLengthInside(geos, *object, c.rect), OutlineLength(*result), 1e-6);
  }
}

TEST(CropOpen, SquareWhollyInsideComesBackClosedWithTheSamePoints) {
  std::unique_ptr<CDW_KoltObject> square(cliptest::PolygonShape({{{20, 20}, {80, 20}, {80, 80}, {20, 80}}}));
  std::unique_ptr<CDW_KoltObject> result = RunCrop(*square, {0, 0, 100, 100}, 0);
  ASSERT_EQ(1, result->GetPathList()->PathCount());
  const CDW_KoltPath* contour = result->GetPathList()->PathAt(0);
  // A contour that is never cut keeps its closed flag, whereas the triangle cut by the right side
  // in the table above falls into open pieces.
  EXPECT_NE(0, contour->closed);
  // The comparison covers order as well: starting at another corner or running the other way round
  // would fail.
  EXPECT_EQ(NodePointsOf(*square->GetPathList()->PathAt(0)), NodePointsOf(*contour));
}

TEST(CropOpen, LineCrossingGivesThePartBetweenTheCrossings) {
  std::unique_ptr<CDW_KoltObject> line(cliptest::PolygonShape({{{-50, 50}, {150, 50}}}, false));
  std::unique_ptr<CDW_KoltObject> result = RunCrop(*line, {0, 0, 100, 100}, 0);
  ASSERT_EQ(1, result->GetPathList()->PathCount());
  // The crossings fall at a quarter and three quarters of the line, fractions a double holds
  // exactly, so the points can be compared without a tolerance.
  EXPECT_EQ((std::vector<CDW_PointD>{{0, 50}, {100, 50}}), NodePointsOf(*result->GetPathList()->PathAt(0)));
}

// Each side is 50 from the centre, so the circle crosses it sqrt(60*60 - 50*50) = 33.17 either
// side of the middle, at about 16.83 and 83.17. What remains inside is one arc near each corner.
// The count of four also needs the contour to start outside the rectangle, because a start within
// an arc would leave that arc in two pieces.
TEST(CropOpen, CircleLargerThanTheRectangleGivesFourArcsEndingOnTheSides) {
  std::unique_ptr<CDW_KoltObject> circle(cliptest::Circle(50, 50, 60));
  const CropRect box{0, 0, 100, 100};
  std::unique_ptr<CDW_KoltObject> result = RunCrop(*circle, box, 0);
  ASSERT_EQ(4, result->GetPathList()->PathCount());
  EXPECT_EQ(4, OpenCount(*result));
  ExpectAllInside(*result, box);
  for (const CDW_KoltPath* arc : result->GetPathList()->paths) {
    // An open contour begins and ends with points on the curve, not handles, so these two nodes
    // are the cut points.
    for (const CDW_KoltPathNode* end : {arc->FirstNode(), arc->LastNode()}) {
      const double toSide =
          std::min({std::fabs(end->x), std::fabs(end->x - 100), std::fabs(end->y), std::fabs(end->y - 100)});
      EXPECT_LT(toSide, 1e-9);
      // The end lies on the circle: the split points are on the curve.
      EXPECT_NEAR(60, std::hypot(end->x - 50, end->y - 50), 0.2);
    }
  }
  Geos geos;
  // The tolerance is wider than for straight outlines because the whole circle and its cut arcs
  // are sampled at different points, so their polylines differ slightly in length.
  EXPECT_NEAR(GeosLengthInside(geos, *circle, box), OutlineLength(*result), 0.05);
}

TEST(CropOpen, ResultTakesTheObjectsStyleAndIntRectMatches) {
  std::unique_ptr<CDW_KoltObject> line(cliptest::PolygonShape({{{-50, 50}, {150, 60}}}, false));
  line->SetFillColor(0x123456);
  line->SetStrokeColor(0x654321);
  Crop crop;
  std::unique_ptr<CDW_KoltObject> a(crop.Crop(line.get(), 0, 0, 100, 100, 0));
  std::unique_ptr<CDW_KoltObject> b(crop.CropToIntRect(line.get(), 0, 0, 100, 100, 0));
  // Zero differs from both colours set above, so a getter that wrote nothing could not pass.
  std::uint32_t fill = 0, stroke = 0;
  a->GetFillColor(fill);
  a->GetStrokeColor(stroke);
  EXPECT_EQ(0x123456u, fill);
  EXPECT_EQ(0x654321u, stroke);
  // With whole-number sides, the integer entry point must give exactly the same nodes as the one
  // taking doubles.
  EXPECT_EQ(NodePointsOf(*a->GetPathList()->PathAt(0)), NodePointsOf(*b->GetPathList()->PathAt(0)));
}

// The side constant decides which half is kept, not the direction of the cut: left and right share
// the same two points here and keep opposite parts. A left line at x = 30 keeps x from 30 upwards,
// and a top line at y = 40 keeps y from 40 upwards, as y points down.
TEST(CropByLine, KeepsTheInnerSideOfEachSideLine) {
  struct Case {
    int side;
    CDW_PointD p1, p2;
    double keptFrom, keptTo;  // x range kept of the horizontal line from 0 to 100
  };
  const Case cases[] = {
      {Crop::kCropSideLeft, {30, -10}, {30, 10}, 30, 100},
      {Crop::kCropSideRight, {30, -10}, {30, 10}, 0, 30},
  };
  // Both cases crop this one object, so a crop that changed its source would spoil the second
  // case.
  std::unique_ptr<CDW_KoltObject> line(cliptest::PolygonShape({{{0, 0}, {100, 0}}}, false));
  for (const Case& c : cases) {
    std::unique_ptr<CDW_KoltObject> kept(Crop::CropByLine(line.get(), c.p1, c.p2, c.side));
    ASSERT_EQ(1, kept->GetPathList()->PathCount());
    EXPECT_EQ((std::vector<CDW_PointD>{{c.keptFrom, 0}, {c.keptTo, 0}}),
              NodePointsOf(*kept->GetPathList()->PathAt(0)));
  }
  std::unique_ptr<CDW_KoltObject> vertical(cliptest::PolygonShape({{{0, 0}, {0, 100}}}, false));
  std::unique_ptr<CDW_KoltObject> top(
      Crop::CropByLine(vertical.get(), {-10, 40}, {10, 40}, Crop::kCropSideTop));
  std::unique_ptr<CDW_KoltObject> bottom(
      Crop::CropByLine(vertical.get(), {-10, 40}, {10, 40}, Crop::kCropSideBottom));
  EXPECT_EQ((std::vector<CDW_PointD>{{0, 40}, {0, 100}}), NodePointsOf(*top->GetPathList()->PathAt(0)));
  EXPECT_EQ((std::vector<CDW_PointD>{{0, 0}, {0, 40}}), NodePointsOf(*bottom->GetPathList()->PathAt(0)));
}

// ---- closed crop --------------------------------------------------------------------------

TEST(CropClosed, CircleGivesOneClosedContourInAnIntersectionFolderWithGeosArea) {
  std::unique_ptr<CDW_KoltObject> circle(cliptest::Circle(50, 50, 60));
  circle->SetFillColor(0xABCDEF);
  const CropRect box{0, 0, 100, 100};
  std::unique_ptr<CDW_KoltObject> result = RunCrop(*circle, box, Crop::kCropClosed);
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(kKindFolder, result->GetKind());
  EXPECT_EQ("<Intersection>", result->GetName().ToStdString());
  ASSERT_EQ(1, result->GetChildCount());
  // The geometry and the source's fill sit on the child, not on the folder that wraps it.
  const CDW_KoltObject* piece = result->ChildAt(0);
  ASSERT_EQ(1, piece->GetPathList()->PathCount());
  EXPECT_NE(0, piece->GetPathList()->PathAt(0)->closed);
  std::uint32_t fill = 0;
  piece->GetFillColor(fill);
  EXPECT_EQ(0xABCDEFu, fill);
  Geos geos;
  const std::vector<Ring> rect{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}};
  // The expected area is about 9509: the disc's 11310 less four segments of about 450 each, cut
  // off by the sides.
  cliptest::ExpectAreaNear(geos.BooleanArea({Flattened(*circle->GetPathList()->PathAt(0))}, rect, 1),
                           DenseArea(geos, *piece), "closed crop");
}

TEST(CropClosed, AreasAgreeWithGeosOnShapeTables) {
  // The fixed seed repeats the same numbers on each run. Both random rows draw from this one
  // generator in table order, so moving or adding a random row changes the polygons that follow
  // it.
  std::mt19937 random(20);
  struct Case {
    const char* name;
    // Built with the table and taken over by a unique_ptr in the loop, so a row can be used once.
    CDW_KoltObject* object;
    CropRect rect;
  };
  // Areas that can be checked by hand: the holed square keeps 50 * 50 - 20 * 20 = 2100, the figure
  // eight keeps 1150 in each half, 2300 in all, and the letters keep two strips of 10 by 50, 1000
  // together.
  const Case cases[] = {
      {"square with a hole across a corner",
       cliptest::PolygonShape(
           {{{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}}),
       {0, 0, 100, 100}},
      {"figure eight", cliptest::PolygonShape({{{0, 0}, {100, 100}, {100, 0}, {0, 100}}}), {10, 10, 90, 60}},
      {"self-crossing random polygon",
       cliptest::PolygonShape({cliptest::RandomRing(random, 50, 50, 80, 40, true)}),
       {0, 0, 100, 100}},
      {"random polygon",
       cliptest::PolygonShape({cliptest::RandomRing(random, 0, 0, 200, 300, false)}),
       {-50, -120, 170, 30}},
      {"letters side by side",
       cliptest::PolygonShape({{{0, 0}, {30, 0}, {30, 60}, {0, 60}}, {{40, 0}, {70, 0}, {70, 60}, {40, 60}}}),
       {20, 10, 50, 100}},
  };
  Geos geos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDW_KoltObject> object(c.object);
    std::unique_ptr<CDW_KoltObject> result = RunCrop(*object, c.rect, Crop::kCropClosed);
    ASSERT_NE(nullptr, result);
    const std::vector<Ring> rect{{{c.rect.left, c.rect.top},
                                  {c.rect.right, c.rect.top},
                                  {c.rect.right, c.rect.bottom},
                                  {c.rect.left, c.rect.bottom}}};
    double area = 0;
    // Areas are added piece by piece, so the pieces must not overlap, and a hole must be in the
    // same piece as the contour around it, or it would be added instead of taken away.
    for (const CDW_KoltObject* piece : result->GetChildren()) {
      area += DenseArea(geos, *piece);
      // The simplified outline may stray from the edges by the simplification's tolerance.
      for (const CDW_KoltPath* contour : piece->GetPathList()->paths) {
        for (const CDW_PointD& p : Flattened(*contour)) {
          EXPECT_TRUE(p.x >= c.rect.left - 1 && p.x <= c.rect.right + 1 && p.y >= c.rect.top - 1 &&
                      p.y <= c.rect.bottom + 1);
        }
      }
    }
    cliptest::ExpectAreaNear(geos.BooleanArea(cliptest::ClosedRingsOf(*object), rect, 1), area, c.name);
  }
}

TEST(CropClosed, ObjectWhollyOutsideGivesAnEmptyFolder) {
  std::unique_ptr<CDW_KoltObject> square(cliptest::Rect(200, 200, 300, 300));
  std::unique_ptr<CDW_KoltObject> result = RunCrop(*square, {0, 0, 100, 100}, Crop::kCropClosed);
  // Not null: an object that misses the rectangle is a valid crop with nothing in it, unlike the
  // refused input further down.
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(kKindFolder, result->GetKind());
  EXPECT_EQ(0, result->GetChildCount());
}

// ---- splitting cubics ---------------------------------------------------------------------

TEST(SplitCubicAtLine, SplitsAtEveryCrossingIntoJoinedPieces) {
  struct Case {
    const char* name;
    TDW_BezierSegment cubic;
    CDW_PointD p1, p2;
    // With n crossings there are n + 1 pieces, but a cubic that is not split gives 0, not 1. The
    // caller then has to go on with the original cubic.
    std::size_t pieces;
  };
  auto cubic = [](double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    TDW_BezierSegment c;
    c.Set(x0, y0, x1, y1, x2, y2, x3, y3);
    return c;
  };
  // The single-crossing cubic meets y = 0 at its middle, where x = 46.25, so a cut that stops at x
  // = 20 misses it. Meeting the cut at an end of the cubic is no split. The slanted cut shows
  // both: the curve crosses it at t = 1 / (1 + sqrt(3)), about 0.366, and ends on it at t = 1, and
  // only the first counts, giving two pieces.
  const Case cases[] = {
      {"misses", cubic(0, 10, 30, 20, 60, 20, 100, 10), {0, 0}, {100, 0}, 0},
      {"one crossing", cubic(0, -10, 30, -5, 60, 5, 100, 10), {0, 0}, {100, 0}, 2},
      {"two crossings", cubic(0, 10, 30, -20, 60, -20, 100, 10), {0, 0}, {100, 0}, 3},
      {"three crossings", cubic(0, -50, 33, 150, 66, -150, 100, 50), {0, 0}, {100, 0}, 4},
      {"crossing beyond the cut's end", cubic(0, -10, 30, -5, 60, 5, 100, 10), {0, 0}, {20, 0}, 0},
      {"touching at its end point", cubic(0, 0, 30, 20, 60, 20, 100, 10), {0, 0}, {100, 0}, 0},
      {"slanted cut through its end point", cubic(0, 0, 0, 100, 100, 100, 100, 0), {0, 100}, {100, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TDW_BezierSegment> pieces;
    Crop::SplitCubicAtLine(c.cubic, c.p1, c.p2, pieces);
    ASSERT_EQ(c.pieces, pieces.size());
    if (pieces.empty()) continue;
    // The outer ends are compared exactly: splitting must hand them on untouched, or the contour
    // would come apart from its neighbouring segments.
    EXPECT_EQ(c.cubic.p0, pieces.front().p0);
    EXPECT_EQ(c.cubic.p3, pieces.back().p3);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      // Neighbouring pieces share the identical point, not merely a close one, so no gap opens at
      // the split.
      EXPECT_EQ(pieces[i - 1].p3, pieces[i].p0);
      // The split point lies on the line through the cut.
      const CDW_PointD& q = pieces[i].p0;
      // The cross product divided by the cut's length is the distance from the line. For the cut
      // from (0,0) to (100,0) it comes down to q.y.
      const double cross = (c.p2.x - c.p1.x) * (q.y - c.p1.y) - (c.p2.y - c.p1.y) * (q.x - c.p1.x);
      EXPECT_NEAR(0, cross / std::hypot(c.p2.x - c.p1.x, c.p2.y - c.p1.y), 1e-7);
    }
  }
}

// ---- hostile input ------------------------------------------------------------------------

TEST(CropHostile, BadRectanglesAndObjectsGiveNoResultOrACleanOne) {
  // One instance serves every call below, so a refused call must leave it fit for the next.
  Crop crop;
  std::unique_ptr<CDW_KoltObject> square(cliptest::Rect(0, 0, 10, 10));
  for (int mode : {0, Crop::kCropClosed}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(nullptr, crop.Crop(nullptr, 0, 0, 10, 10, mode));
    EXPECT_EQ(nullptr, crop.Crop(square.get(), kCropNaN, 0, 10, 10, mode));
    EXPECT_EQ(nullptr, crop.Crop(square.get(), 0, 0, std::numeric_limits<double>::infinity(), 10, mode));
    // An empty object: nothing inside, but a result all the same.
    std::unique_ptr<CDW_KoltObject> empty(new CDW_KoltObjectShape);
    std::unique_ptr<CDW_KoltObject> fromEmpty(crop.Crop(empty.get(), 0, 0, 10, 10, mode));
    ASSERT_NE(nullptr, fromEmpty);
    // Holds in both modes: the folder from closed crop also has a path list, and it is empty.
    EXPECT_EQ(0, fromEmpty->GetPathList()->PathCount());
    EXPECT_EQ(0, fromEmpty->GetChildCount());
  }
  // Non-finite points are never kept by open crop; Clipper refuses them for closed crop.
  std::unique_ptr<CDW_KoltObject> bad(
      cliptest::PolygonShape({{{5, 5}, {kCropNaN, 5}, {8, 8}, {5, 8}}, {{1, 1}, {3, 1}, {3, 3}}}));
  std::unique_ptr<CDW_KoltObject> open(crop.Crop(bad.get(), 0, 0, 10, 10, 0));
  ASSERT_NE(nullptr, open);
  // An outline with no contours would pass this check too. What it pins is that no NaN and no
  // point outside the rectangle reaches the result.
  ExpectAllInside(*open, {0, 0, 10, 10});
  // One bad point refuses the whole object, even though its second ring is sound.
  EXPECT_EQ(nullptr, crop.Crop(bad.get(), 0, 0, 10, 10, Crop::kCropClosed));
  // Huge coordinates: beyond Clipper for closed crop, still clipped exactly by open crop.
  std::unique_ptr<CDW_KoltObject> huge(cliptest::PolygonShape({{{-1e300, 5}, {1e300, 5}}}, false));
  EXPECT_EQ(nullptr, crop.Crop(huge.get(), 0, 0, 10, 10, Crop::kCropClosed));
  std::unique_ptr<CDW_KoltObject> hugeOpen(crop.Crop(huge.get(), 0, 0, 10, 10, 0));
  ASSERT_EQ(1, hugeOpen->GetPathList()->PathCount());
  // Doubles near 1e300 lie about 1e284 apart, so interpolating along this line could never land on
  // 10. The crossing has to take its x from the side of the rectangle itself. Squaring such
  // coordinates would overflow to infinity.
  EXPECT_EQ((std::vector<CDW_PointD>{{0, 5}, {10, 5}}), NodePointsOf(*hugeOpen->GetPathList()->PathAt(0)));
}

TEST(CropHostile, LongZigzagIsCroppedInOnePass) {
  Ring zigzag;
  // Even points lie above the top edge and the 50000 odd ones inside. The last point, at x =
  // 999.99, is odd, so the line ends inside and its final piece is half a tooth.
  for (int i = 0; i < 100000; ++i) zigzag.push_back({i * 0.01, i % 2 == 0 ? -10.0 : 10.0});
  std::unique_ptr<CDW_KoltObject> object(cliptest::PolygonShape({zigzag}, false));
  std::unique_ptr<CDW_KoltObject> result = RunCrop(*object, {0, 0, 1000, 100}, 0);
  // Every other tooth dips below the top edge: one piece for each.
  EXPECT_EQ(50000, result->GetPathList()->PathCount());
  ExpectAllInside(*result, {0, 0, 1000, 100});
}

// ---- on a page ----------------------------------------------------------------------------

class CropOnPage : public cliptest::UtilityPageTest {
 protected:
  // The crop of the selected object placed on the page as one command.
  void CropSelectionOntoPage(int mode) {
    auto* circle = Add(cliptest::Circle(50, 50, 60));
    // A second object that is not selected, so the dumps also show whether the crop or the undo
    // disturbs a bystander.
    Add(cliptest::Rect(300, 300, 310, 310));
    Select({circle});
    const std::string before = Dump();
    CDW_KoltObject* placed = Run<Crop>([this, mode](Crop& crop) -> CDW_KoltObject* {
      CDW_KoltObject* source = crop.GetSources().empty() ? nullptr : crop.GetSources().front();
      // Taken inside the command, right before the crop, so that a difference afterwards can come
      // from the crop alone.
      const std::string unchanged = Dump();
      CDW_KoltObject* result = crop.Crop(source, 0, 0, 100, 100, mode);
      // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
      // lambda has to return one.
      EXPECT_EQ(unchanged, Dump());
      // The crop leaves its result off the page, and this call is what places it and what the undo
      // has to take back.
      if (result != nullptr) page_->AddObject(result, 0, nullptr);
      return result;
    });
    ASSERT_NE(nullptr, placed);
    // The circle, the bystander and the placed result: the source stays next to its crop.
    EXPECT_EQ(3, TopCount());
    ExpectUndoneExactly(before);
  }
};

TEST_F(CropOnPage, OpenCropLeavesTheSourceAndPlacingTheResultIsUndoneExactly) { CropSelectionOntoPage(0); }

// The placed object is a folder with a child here, so the undo has to remove a whole subtree.
TEST_F(CropOnPage, ClosedCropLeavesTheSourceAndPlacingTheResultIsUndoneExactly) {
  CropSelectionOntoPage(Crop::kCropClosed);
}

}  // namespace croptest
