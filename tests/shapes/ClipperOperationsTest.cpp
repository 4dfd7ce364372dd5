// The Clipper layer on design objects: contour conversion, the boolean codes, unions of lists,
// offsets and clean-up, checked against GEOS on the same flattened outlines, and hostile input.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/ClipperOperations.h"
#include "tests/shapes/ClipperTestGeometry.h"

namespace {

using cliptest::Geos;
using cliptest::Ring;
using Owned = std::unique_ptr<CDW_KoltObject>;

// Counts the paths whose closed flag is not zero. OpenCount is built on this count, so a path is
// always one or the other, and the tests can check a result's areas and its lines apart from each
// other.
int ClosedCount(const CDW_KoltObject& shape) {
  int n = 0;
  for (const CDW_KoltPath* c : shape.GetPathList()->paths) n += c->closed != 0 ? 1 : 0;
  return n;
}

// Takes the closed paths from the total instead of testing the flag again, so the two counts
// always add up to PathCount().
int OpenCount(const CDW_KoltObject& shape) { return shape.GetPathList()->PathCount() - ClosedCount(shape); }

TEST(ClipperConversion, ContourPointsBecomeHundredthsWithoutRepeats) {
  struct Case {
    const char* name;
    Ring points;
    bool closed;
    bool asPolygons;
    ClipperLib::Path expected;
  };
  // Coordinates are multiplied by 100 and rounded to whole numbers: 1.004 gives 100.4 and so 100,
  // 2.006 gives 200.6 and so 201. A half goes towards plus infinity, not away from zero: 0.005
  // becomes 0.5 and then 1, while -0.005 becomes -0.5 and then 0.
  const std::vector<Case> cases = {
      {"closed square drops the repeated start", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, true,
       {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}},
      {"as polylines the closing point stays", {{0, 0}, {10, 0}, {10, 10}}, true, false,
       {{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}}},
      {"open line kept as it is", {{1.004, 2.006}, {3, 4}}, false, true, {{100, 201}, {300, 400}}},
      {"halves round up", {{0.005, -0.005}, {5, 5}}, false, false, {{1, 0}, {500, 500}}},
      {"open line returning to its start loses the end as a polygon", {{0, 0}, {10, 0}, {0, 0}}, false, true,
       {{0, 0}, {1000, 0}}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CDW_KoltPath> contour(cliptest::Polyline(c.points, c.closed));
    TDW_ClipperOptions options;
    options.closedAsPolygons = c.asPolygons;
    ClipperLib::Path path;
    ASSERT_TRUE(ClipperPathFromContour(contour.get(), path, options)) << c.name;
    EXPECT_EQ(c.expected, path) << c.name;
  }
}

TEST(ClipperConversion, ContourOnOneGridPointIsEmptyAsPolygonAndOnePointOtherwise) {
  // The flattening keeps the first of points closer than half a unit; all round to one point.
  std::unique_ptr<CDW_KoltPath> contour(cliptest::Polyline({{5, 5}, {5.001, 5}, {5.002, 5.001}}, true));
  TDW_ClipperOptions options;
  ClipperLib::Path path;
  // The points scale to 500, 500.1 and 500.2, which all round to 500. As a polygon the repeat of
  // the start is dropped and nothing remains, yet the call still succeeds: a caller must look at
  // the path itself, since true does not promise any points.
  ASSERT_TRUE(ClipperPathFromContour(contour.get(), path, options));
  EXPECT_TRUE(path.empty());
  options.closedAsPolygons = false;
  ASSERT_TRUE(ClipperPathFromContour(contour.get(), path, options));
  EXPECT_EQ(ClipperLib::Path({{500, 500}}), path);
  // A missing contour is a failure, unlike the contour above that merely shrinks to nothing.
  EXPECT_FALSE(ClipperPathFromContour(nullptr, path, options));
}

TEST(ClipperConversion, LocalPointsAreUsedWhenAsked) {
  Owned shape(cliptest::Rect(0, 0, 10, 10));
  shape->Translate(1, 0, 0);  // one inch: the points move, the local points stay
  TDW_ClipperOptions options;
  ClipperLib::Paths closed, open;
  ASSERT_TRUE(ClipperSplitContours(shape.get(), closed, open, options));
  options.localPoints = true;
  ClipperLib::Paths localClosed;
  ASSERT_TRUE(ClipperSplitContours(shape.get(), localClosed, open, options));
  ASSERT_EQ(1u, closed.size());
  ASSERT_EQ(1u, localClosed.size());
  // The two conversions differ in the localPoints option alone, so a different first corner shows
  // that the option chose the other set of coordinates. If Translate moved the local points too,
  // both would be equal and this would fail.
  EXPECT_NE(closed[0][0], localClosed[0][0]);
}

TEST(ClipperConversion, BackConversionEqualsTheContourBuiltPointByPoint) {
  // Random paths, some ending on their start, one single point: every node, link and box as
  // MoveTo, LineTo and Close build them.
  std::mt19937 random(118);
  // In hundredths, so the points lie within 2500 units of the origin on either axis.
  std::uniform_int_distribution<ClipperLib::cInt> coordinate(-250000, 250000);
  std::vector<ClipperLib::Path> paths = {{{1234, -5678}}};
  for (int i = 0; i < 40; ++i) {
    ClipperLib::Path path(2 + random() % 60);
    // A braced list is evaluated from left to right, so X is drawn before Y with every compiler.
    // As plain function arguments the order would be open.
    for (ClipperLib::IntPoint& p : path) p = {coordinate(random), coordinate(random)};
    // Makes the path end on its own start, for 14 of the 40 random paths. This is where closing
    // could add or drop a node, and with closed false the repeated point has to stay a node of its
    // own.
    if (i % 3 == 0) path.back() = path.front();
    paths.push_back(path);
  }
  TDW_ClipperOptions options;
  // Simplifying could remove or move nodes, and the node by node comparison below would then have
  // nothing to line up with.
  options.simplifyResult = false;
  for (bool closed : {true, false}) {
    for (std::size_t k = 0; k < paths.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "path " << k << (closed ? " closed" : " open"));
      CDW_KoltObjectShape shape;
      ClipperAppendContour(paths[k], shape, options, closed);
      ASSERT_EQ(shape.GetPathList()->PathCount(), 1);
      const CDW_KoltPath& got = *shape.GetPathList()->PathAt(0);
      CDW_KoltPath want(CDW_KoltPath::kRoleOrdinary);
      for (const ClipperLib::IntPoint& p : paths[k]) {
        // The comparison below uses == on doubles, so the expected value has to come from the same
        // division. Multiplying by 0.01 instead can differ in the last bit and would fail for some
        // coordinates.
        const double x = static_cast<double>(p.X) / 100, y = static_cast<double>(p.Y) / 100;
        if (want.nodes.empty()) {
          want.MoveTo(x, y);
        } else {
          want.LineTo(x, y);
        }
      }
      if (closed) want.Close();
      // The boxes are compared exactly further down, so they are brought up to date once the last
      // node is in place and the path is closed.
      want.RecomputeBounds();
      // Has to hold before the loop below, which reads want.nodes with indices taken from got.
      ASSERT_EQ(got.NodeCount(), want.NodeCount());
      EXPECT_EQ(got.closed, want.closed);
      for (int n = 0; n < got.NodeCount(); ++n) {
        const CDW_KoltPathNode& a = *got.nodes[n];
        const CDW_KoltPathNode& b = *want.nodes[n];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.localX == b.localX && a.localY == b.localY) << "node " << n;
        EXPECT_TRUE(a.kind == b.kind && a.type == b.type && a.visible == b.visible) << "node " << n;
        // Owner and links are checked against the converted path itself, because the nodes of the
        // two paths are different objects. The chain is not circular: the first node has no
        // predecessor and the last no successor, for closed paths as well.
        EXPECT_EQ(a.owner, &got);
        EXPECT_EQ(a.prev, n > 0 ? got.nodes[n - 1] : nullptr) << "node " << n;
        EXPECT_EQ(a.next, n + 1 < got.NodeCount() ? got.nodes[n + 1] : nullptr) << "node " << n;
      }
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got.pointBounds[i], want.pointBounds[i]);
        EXPECT_EQ(got.curveBounds[i], want.curveBounds[i]);
      }
    }
  }
}

TEST(ClipperConversion, ReusedScratchGivesWhatFreshBuffersGive) {
  // Objects of very different sizes converted in a row through one scratch, the big one first.
  std::vector<Owned> shapes;
  shapes.emplace_back(cliptest::Circle(500, 500, 400));
  shapes.emplace_back(cliptest::Rect(0, 0, 10, 10));
  shapes.emplace_back(cliptest::Circle(20, 30, 5));
  shapes.emplace_back(cliptest::Circle(200, 100, 90));
  TDW_ClipperOptions options;
  TDW_ClipperScratch scratch;
  // With the largest outline first, points left over in the scratch would show up in the small
  // square that follows. The later circles then check that the buffers grow again after a small
  // object.
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    ClipperLib::Paths closed, open, reusedClosed, reusedOpen;
    ASSERT_TRUE(ClipperSplitContours(shapes[i].get(), closed, open, options));
    ASSERT_TRUE(ClipperSplitContours(shapes[i].get(), reusedClosed, reusedOpen, options, scratch));
    // Without this, two conversions that both lost the outline would compare as equal and the test
    // would pass.
    EXPECT_FALSE(closed.empty()) << "shape " << i;
    EXPECT_EQ(closed, reusedClosed) << "shape " << i;
    EXPECT_EQ(open, reusedOpen) << "shape " << i;
  }
}

TEST(ClipperBoolean, TwoOverlappingSquaresUnderEachCode) {
  Owned a(cliptest::Rect(0, 0, 100, 100)), b(cliptest::Rect(50, 50, 150, 150));
  struct Case {
    int code;
    int contours;
    double area;
  };
  // Each square covers 10000 and they share 50 by 50, that is 2500. The union is 20000 - 2500 =
  // 17500, either difference 10000 - 2500 = 7500, and the exclusive or 2 * 7500 = 15000. Its two
  // L-shaped parts touch only at the corners (50, 100) and (100, 50), hence two contours.
  const Case cases[] = {{kClipperUnion, 1, 17500}, {kClipperIntersection, 1, 2500}, {kClipperBMinusA, 1, 7500},
                        {kClipperAMinusB, 1, 7500}, {kClipperXor, 2, 15000}};
  Geos geos;
  for (const Case& c : cases) {
    Owned result(ClipperBooleanOfObjects(a.get(), b.get(), c.code, TDW_ClipperOptions()));
    ASSERT_NE(nullptr, result) << c.code;
    EXPECT_EQ(c.contours, ClosedCount(*result)) << c.code;
    EXPECT_NEAR(c.area, cliptest::ResultArea(geos, *result), 1e-6) << c.code;
    // The result's points already are in their final place, so no transformation may be left on
    // the object.
    EXPECT_TRUE(result->GetObjectMatrix().IsIdentity());
  }
}

TEST(ClipperBoolean, OpenLineAndSquareIntersectToThePartInside) {
  Owned line(cliptest::PolygonShape({{{-50, 50}, {150, 50}}}, false));
  Owned square(cliptest::Rect(0, 0, 100, 100));
  // The line is 200 long and runs from x = -50 to 150, the square covers x = 0 to 100, so exactly
  // 100 remains. It has to stay an open path: a line that came back closed would fail the count of
  // closed contours.
  Owned result(ClipperBooleanOfObjects(line.get(), square.get(), kClipperIntersection, TDW_ClipperOptions()));
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(0, ClosedCount(*result));
  ASSERT_EQ(1, OpenCount(*result));
  EXPECT_NEAR(100.0, cliptest::OpenLength(*result), 1e-9);
}

TEST(ClipperBoolean, LinesOfSquareOutsideDiscAgreeWithGeos) {
  Owned disc(cliptest::Circle(100, 50, 40));
  Owned square(cliptest::Rect(0, 0, 100, 100));
  // The disc is operand A and the square operand B, so what remains is the square's outline
  // outside the disc. The disc covers the right side from y = 10 to 90, which leaves about 400 -
  // 80 = 320 of the outline.
  Owned result(ClipperBooleanOfObjects(disc.get(), square.get(), kClipperLinesOfBMinusA, TDW_ClipperOptions()));
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(0, ClosedCount(*result));
  // The number of pieces is left open, since the outline may also be split at the point where it
  // starts. The total length is what counts.
  EXPECT_GE(OpenCount(*result), 1);
  Geos geos;
  GEOSGeometry* outline = geos.Line(cliptest::ClosedRingsOf(*square)[0], true);
  GEOSGeometry* area = geos.EvenOdd(cliptest::ClosedRingsOf(*disc));
  GEOSGeometry* outside = GEOSDifference_r(geos.Handle(), outline, area);
  EXPECT_NEAR(geos.Length(outside), cliptest::OpenLength(*result), 0.05);
  // These are raw GEOS geometries without an owner, so they are freed by hand with the handle they
  // were made with.
  for (GEOSGeometry* g : {outline, area, outside}) GEOSGeom_destroy_r(geos.Handle(), g);
}

TEST(ClipperBoolean, ResultCarriesBothOperandsTagsAndTheFirstOperandsColours) {
  Owned a(cliptest::Rect(0, 0, 10, 10)), b(cliptest::Rect(5, 5, 15, 15));
  a->SetTags({7, 3});
  b->SetTags({3, 9, 1});
  a->SetFillColor(0x123456);
  a->SetStrokeColor(0x654321);
  b->SetFillColor(0xABCDEF);
  Owned result(ClipperBooleanOfObjects(a.get(), b.get(), kClipperUnion, TDW_ClipperOptions()));
  ASSERT_NE(nullptr, result);
  // Tags {7, 3} and {3, 9, 1} come out sorted and with the shared 3 once. ClipperUnionToPaths
  // treats tags differently: it keeps their order and their repeats.
  EXPECT_EQ(std::vector<std::int32_t>({1, 3, 7, 9}), result->GetTags());
  std::uint32_t colour = 0;
  result->GetFillColor(colour);
  EXPECT_EQ(0x123456u, colour);
  result->GetStrokeColor(colour);
  EXPECT_EQ(0x654321u, colour);
  EXPECT_EQ(nullptr, result->GetParent());
}

TEST(ClipperBoolean, BlackoutOperandLosesItsHoles) {
  Owned ring(cliptest::Rect(0, 0, 100, 100));
  const double hole[4] = {25, 25, 75, 75};
  // The second rectangle lies inside the first in the same path list and so cuts a hole of 50 by
  // 50, or 2500.
  ring->GetPathList()->AddRect(hole);
  Owned other(cliptest::Rect(200, 200, 210, 210));
  Geos geos;
  Owned normal(ClipperBooleanOfObjects(ring.get(), other.get(), kClipperUnion, TDW_ClipperOptions()));
  ASSERT_NE(nullptr, normal);
  EXPECT_NEAR(10000 - 2500 + 100, cliptest::ResultArea(geos, *normal), 1e-6);
  // Nothing but the style changes between the two unions, so the 2500 by which the area grows,
  // from 7600 to 10100, is the filled hole. The second square lies apart and adds its 100 both
  // times.
  ring->SetStyle(kStyleBlackout, false);
  Owned blackout(ClipperBooleanOfObjects(ring.get(), other.get(), kClipperUnion, TDW_ClipperOptions()));
  ASSERT_NE(nullptr, blackout);
  EXPECT_NEAR(10000 + 100, cliptest::ResultArea(geos, *blackout), 1e-6);
}

TEST(ClipperBoolean, MissingOrEmptyOperandsGiveNothing) {
  Owned a(cliptest::Rect(0, 0, 10, 10));
  Owned empty1(new CDW_KoltObjectShape), empty2(new CDW_KoltObjectShape);
  EXPECT_EQ(nullptr, ClipperBooleanOfObjects(nullptr, a.get(), 0, TDW_ClipperOptions()));
  EXPECT_EQ(nullptr, ClipperBooleanOfObjects(a.get(), nullptr, 0, TDW_ClipperOptions()));
  EXPECT_EQ(nullptr, ClipperBooleanOfObjects(empty1.get(), empty2.get(), 0, TDW_ClipperOptions()));
  // Both operands are valid here, so the refusal can only come from the unknown code.
  EXPECT_EQ(nullptr, ClipperBooleanOfObjects(a.get(), a.get(), 99, TDW_ClipperOptions()));
}

// Seeded random polygons, self-crossing ones among them, under every area code.
TEST(ClipperBoolean, RandomPolygonsAgreeWithGeos) {
  std::mt19937 random(20);
  Geos geos;
  // The areas of Clipper's own polygons: the simplification of results is tested on its own.
  TDW_ClipperOptions exact;
  exact.simplifyResult = false;
  for (int round = 0; round < 12; ++round) {
    // Odd rounds ask for self-crossing rings, even ones for plain rings, so both kinds meet every
    // code.
    const bool cross = round % 2 == 1;
    std::vector<Ring> ringsA = {cliptest::RandomRing(random, 100, 100, 80, 9 + round, cross)};
    std::vector<Ring> ringsB = {cliptest::RandomRing(random, 140, 120, 70, 7 + round, cross),
                                cliptest::RandomRing(random, 140, 120, 30, 5, false)};
    Owned a(cliptest::PolygonShape(ringsA)), b(cliptest::PolygonShape(ringsB));
    // GEOS gets the outlines as the layer flattens them, not the rings they were made from, so
    // that differences in flattening do not count as errors of the boolean operation.
    const auto flatA = cliptest::ClosedRingsOf(*a), flatB = cliptest::ClosedRingsOf(*b);
    for (int code = 0; code <= 4; ++code) {
      Owned result(ClipperBooleanOfObjects(a.get(), b.get(), code, exact));
      ASSERT_NE(nullptr, result);
      const std::string what = "round " + std::to_string(round) + " code " + std::to_string(code);
      cliptest::ExpectAreaNear(geos.BooleanArea(flatA, flatB, code), cliptest::ResultArea(geos, *result),
                               what.c_str());
    }
  }
}

TEST(ClipperUnion, SingleObjectGivesNothingButUnionToPathsAcceptsIt) {
  Owned a(cliptest::Rect(0, 0, 10, 10));
  a->SetTags({4});
  std::vector<CDW_KoltObject*> one = {a.get()};
  // A union of objects needs at least two of them, and a single one gives null.
  // ClipperUnionToPaths below takes the same list and returns its paths and tags. An empty list is
  // refused by both.
  EXPECT_EQ(nullptr, ClipperUnionOfObjects(one, TDW_ClipperOptions()));
  EXPECT_EQ(nullptr, ClipperUnionOfObjects({}, TDW_ClipperOptions()));
  ClipperLib::Paths closed, open;
  std::vector<std::int32_t> tags;
  ASSERT_TRUE(ClipperUnionToPaths(one, TDW_ClipperOptions(), closed, open, tags));
  EXPECT_EQ(1u, closed.size());
  EXPECT_EQ(std::vector<std::int32_t>({4}), tags);
  EXPECT_FALSE(ClipperUnionToPaths({}, TDW_ClipperOptions(), closed, open, tags));
}

TEST(ClipperUnion, ToPathsKeepsEveryObjectsTagsInOrder) {
  Owned a(cliptest::Rect(0, 0, 10, 10)), b(cliptest::Rect(5, 0, 20, 10));
  a->SetTags({5, 2});
  b->SetTags({2});
  ClipperLib::Paths closed, open;
  std::vector<std::int32_t> tags;
  ASSERT_TRUE(ClipperUnionToPaths({a.get(), b.get()}, TDW_ClipperOptions(), closed, open, tags));
  EXPECT_EQ(1u, closed.size());
  // The tags are joined in list order, {5, 2} and then {2}, with no sorting and with the repeat
  // kept.
  EXPECT_EQ(std::vector<std::int32_t>({5, 2, 2}), tags);
}

// Many overlapping circles and frames at constant density, with holes between and inside them:
// the union equals GEOS's.
TEST(ClipperUnion, ManyCirclesAgreeWithGeos) {
  for (int count : {3, 40, 600}) {
    std::mt19937 random(static_cast<unsigned>(count));
    // The side grows with the root of the count, so each operand has 144 square units to itself at
    // any size. A circle of radius 8 covers about 201, so the operands overlap often but still
    // leave gaps.
    const double side = 12 * std::sqrt(static_cast<double>(count));
    std::uniform_real_distribution<double> at(0, side);
    std::vector<Owned> circles;
    std::vector<CDW_KoltObject*> list;
    std::vector<std::vector<Ring>> rings;
    for (int i = 0; i < count; ++i) {
      const double x = at(random), y = at(random);
      // Every fifth operand is a frame: its hole takes part in the union.
      circles.emplace_back(i % 5 == 4 ? cliptest::PolygonShape({{{x - 9, y - 9}, {x + 9, y - 9}, {x + 9, y + 9}, {x - 9, y + 9}},
                                                                {{x - 5, y - 5}, {x + 5, y - 5}, {x + 5, y + 5}, {x - 5, y + 5}}})
                                      : cliptest::Circle(x, y, 8));
      // The list holds plain pointers while circles owns the objects. They stay valid when circles
      // grows, because only the owning pointers move, not the objects. Circles has to outlive the
      // union call.
      list.push_back(circles.back().get());
      rings.push_back(cliptest::ClosedRingsOf(*circles.back()));
    }
    // The areas of Clipper's own polygons: the simplification of results is tested on its own.
    TDW_ClipperOptions exact;
    exact.simplifyResult = false;
    Owned result(ClipperUnionOfObjects(list, exact));
    ASSERT_NE(nullptr, result);
    Geos geos;
    cliptest::ExpectAreaNear(geos.UnionArea(rings), cliptest::ResultArea(geos, *result),
                             ("circles " + std::to_string(count)).c_str());
  }
}

TEST(ClipperUnion, OpenLinesKeepOnlyTheirPartsOutsideEveryArea) {
  Owned line(cliptest::PolygonShape({{{-50, 5}, {250, 5}}}, false));
  Owned a(cliptest::Rect(0, 0, 100, 10)), b(cliptest::Rect(150, 0, 200, 10));
  Owned result(ClipperUnionOfObjects({line.get(), a.get(), b.get()}, TDW_ClipperOptions()));
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(2, ClosedCount(*result));
  // The line runs from x = -50 to 250. The rectangles take out 0 to 100 and 150 to 200, which
  // leaves three pieces of 50: before, between and after them.
  EXPECT_NEAR(50 + 50 + 50, cliptest::OpenLength(*result), 0.05);
}

TEST(ClipperOffset, SquareGrowsByTheJoinsShape) {
  Owned square(cliptest::Rect(0, 0, 100, 100));
  struct Case {
    std::int32_t join;
    double distance;
    double area;
    double tolerance;
  };
  // Miter: 120 * 120 = 14400. Square: the miter's tip lies 10 * sqrt(2) from the vertex and is cut
  // at 10, which removes a triangle of height 4.14 and area 17.16 at each corner, leaving about
  // 14331. Round: four side strips of 1000 and four quarter discs around the square give about
  // 14314. A negative distance shrinks the square to 80 * 80.
  const Case cases[] = {
      {TDW_ClipperOptions::kJoinMiter, 10, 120 * 120, 1},
      // The square join cuts the miter's corner at the distance from the vertex.
      {TDW_ClipperOptions::kJoinSquare, 10, 120 * 120 - 4 * std::pow(10 * (std::sqrt(2.0) - 1), 2), 1},
      {TDW_ClipperOptions::kJoinRound, 10, 100 * 100 + 4 * 100 * 10 + M_PI * 100, 2},
      {TDW_ClipperOptions::kJoinMiter, -10, 80 * 80, 1},
      {77, 5, 110 * 110, 1},  // unknown joins are miters
  };
  Geos geos;
  for (const Case& c : cases) {
    TDW_ClipperOptions options;
    options.joinKind = c.join;
    options.distance = c.distance;
    options.simplifyResult = false;  // the exact offset polygon; simplification is tested on its own
    Owned result(ClipperOffsetObject(square.get(), options));
    ASSERT_NE(nullptr, result) << c.join;
    EXPECT_NEAR(c.area, cliptest::ResultArea(geos, *result), c.tolerance) << c.join << " " << c.distance;
  }
}

TEST(ClipperOffset, ExtraOutlinesAddOwnContoursOrTheInverseOffset) {
  Owned square(cliptest::Rect(0, 0, 100, 100));
  TDW_ClipperOptions options;
  options.distance = 5;
  options.extraOutline = TDW_ClipperOptions::kExtraOwnContours;
  Owned withOwn(ClipperOffsetObject(square.get(), options));
  ASSERT_NE(nullptr, withOwn);
  // One path is the offset outline, the other the square's own contour.
  EXPECT_EQ(2, withOwn->GetPathList()->PathCount());
  options.extraOutline = TDW_ClipperOptions::kExtraInverseOffset;
  Owned withInverse(ClipperOffsetObject(square.get(), options));
  ASSERT_NE(nullptr, withInverse);
  ASSERT_EQ(2, withInverse->GetPathList()->PathCount());
  Geos geos;
  // The offset by 5 gives a square of side 110, the inverse one a square of side 90. The inner one
  // counts as a hole, so 12100 - 8100 = 4000 remains as a frame.
  EXPECT_NEAR(110 * 110 - 90 * 90, cliptest::ResultArea(geos, *withInverse), 1);
}

TEST(ClipperOffset, OpenLineBecomesAClosedBand) {
  Owned line(cliptest::PolygonShape({{{0, 0}, {100, 0}}}, false));
  TDW_ClipperOptions options;
  options.distance = 4;
  Owned band(ClipperOffsetObject(line.get(), options));
  ASSERT_NE(nullptr, band);
  Geos geos;
  // The band reaches 4 to either side and ends flat at the line's ends: 100 * 8 = 800. Square ends
  // would add 64 and round ones about 50, far more than the tolerance of 1.
  EXPECT_NEAR(100 * 8, cliptest::ResultArea(geos, *band), 1);
}

TEST(ClipperOffset, PreparedPathsCarryTheGivenTags) {
  Owned a(cliptest::Rect(0, 0, 10, 10));
  ClipperLib::Paths closed, open;
  std::vector<std::int32_t> tags;
  ASSERT_TRUE(ClipperUnionToPaths({a.get()}, TDW_ClipperOptions(), closed, open, tags));
  TDW_ClipperOptions options;
  options.distance = 1;
  // The tags come from the argument alone and are taken over with their order and their repeat,
  // not sorted as a boolean result's are. The tags collected by the union above are left out on
  // purpose, to show that the list is the caller's choice.
  Owned result(ClipperOffsetPaths(closed, open, {9, 1, 9}, options));
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(std::vector<std::int32_t>({9, 1, 9}), result->GetTags());
  Geos geos;
  EXPECT_NEAR(12 * 12, cliptest::ResultArea(geos, *result), 0.1);
}

TEST(ClipperClean, SelfCrossingOutlineBecomesSimplePolygons) {
  Owned bowtie(cliptest::PolygonShape({{{0, 0}, {100, 100}, {100, 0}, {0, 100}}}));
  ASSERT_TRUE(ClipperCleanObject(bowtie.get(), TDW_ClipperOptions()));
  // The outline crosses itself at (50, 50) and falls into two triangles with base 100 and height
  // 50, 2500 each. The object is changed in place, and the call only reports whether it worked.
  EXPECT_EQ(2, bowtie->GetPathList()->PathCount());
  Geos geos;
  EXPECT_NEAR(5000, cliptest::ResultArea(geos, *bowtie), 1e-6);
}

// Coordinates Clipper cannot hold, and non-finite ones, are refused before Clipper sees them and
// the operand stays as it was.
TEST(ClipperHostile, NonFiniteAndHugeCoordinatesAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The two finite cases fail after scaling to hundredths: 1e17 becomes 1e19, more than 64 bits
  // hold, and -4.7e16 becomes -4.7e18, which does fit 64 bits but lies outside Clipper's own limit
  // of about 4.6e18.
  const Ring bad[] = {{{0, 0}, {nan, 10}, {10, 10}},
                      {{0, 0}, {inf, 10}, {10, 10}},
                      {{0, 0}, {10, -inf}, {10, 10}},
                      {{0, 0}, {1e17, 10}, {10, 10}},
                      {{-4.7e16, 0}, {10, 10}, {10, 0}}};
  Owned good(cliptest::Rect(0, 0, 10, 10));
  for (const Ring& ring : bad) {
    Owned shape(cliptest::PolygonShape({ring}));
    ClipperLib::Paths closed, open;
    EXPECT_FALSE(ClipperSplitContours(shape.get(), closed, open, TDW_ClipperOptions()));
    // A refusal must not leave the contours converted so far in the output lists.
    EXPECT_TRUE(closed.empty() && open.empty());
    // The bad outline is tried in both places, since each operand has to be checked, whichever one
    // the code works on.
    for (int code = 0; code <= 5; ++code) {
      EXPECT_EQ(nullptr, ClipperBooleanOfObjects(shape.get(), good.get(), code, TDW_ClipperOptions()));
      EXPECT_EQ(nullptr, ClipperBooleanOfObjects(good.get(), shape.get(), code, TDW_ClipperOptions()));
    }
    EXPECT_EQ(nullptr, ClipperUnionOfObjects({good.get(), shape.get()}, TDW_ClipperOptions()));
    EXPECT_EQ(nullptr, ClipperOffsetObject(shape.get(), TDW_ClipperOptions()));
    // Counted before the clean-up, so that a refusal which had already emptied or rebuilt the path
    // list would be noticed.
    const int nodes = shape->GetPathList()->CountNodes();
    EXPECT_FALSE(ClipperCleanObject(shape.get(), TDW_ClipperOptions()));
    EXPECT_EQ(nodes, shape->GetPathList()->CountNodes());
  }
}

TEST(ClipperHostile, LargestAcceptedCoordinatesStillGiveAResult) {
  // In hundredths these reach 2e17, well inside Clipper's limit, but products of two such numbers
  // no longer fit 64 bits, so the wide arithmetic in Clipper is put to work.
  Owned a(cliptest::Rect(-1e15, -1e15, 1e15, 1e15)), b(cliptest::Rect(0, 0, 2e15, 2e15));
  Owned result(ClipperBooleanOfObjects(a.get(), b.get(), kClipperIntersection, TDW_ClipperOptions()));
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(1, result->GetPathList()->PathCount());
}

TEST(ClipperHostile, OffsetsBeyondTheRangeOrWithNonFiniteSettingsAreRefused) {
  Owned square(cliptest::Rect(0, 0, 100, 100));
  // Each pair is a distance and a miter limit. In the last one both are finite, but a miter may
  // reach distance times limit: 1e14 units are 1e16 hundredths, and times 1e6 that is 1e22, far
  // out of range. Checking each setting by itself would miss it.
  const double values[][2] = {{1e17, 10},
                              {std::numeric_limits<double>::quiet_NaN(), 10},
                              {std::numeric_limits<double>::infinity(), 10},
                              {10, std::numeric_limits<double>::infinity()},
                              {1e14, 1e6}};
  for (const auto& v : values) {
    TDW_ClipperOptions options;
    options.distance = v[0];
    options.miterLimit = v[1];
    EXPECT_EQ(nullptr, ClipperOffsetObject(square.get(), options)) << v[0] << " " << v[1];
    // The entry for prepared paths takes its points in hundredths and must refuse the same
    // settings without an object to look at.
    EXPECT_EQ(nullptr, ClipperOffsetPaths({{{0, 0}, {100, 0}, {100, 100}}}, {}, {}, options));
  }
}

TEST(ClipperHostile, HugeRoundOffsetFinishesWithABoundedOutline) {
  Owned square(cliptest::Rect(0, 0, 100, 100));
  TDW_ClipperOptions options;
  options.joinKind = TDW_ClipperOptions::kJoinRound;
  options.distance = 1e12;
  Owned result(ClipperOffsetObject(square.get(), options));
  ASSERT_NE(nullptr, result);
  // With a fixed arc tolerance the points on a round corner grow with the root of the radius. The
  // radius here is 1e14 hundredths, and a tolerance of a quarter step would need tens of millions
  // of points, so the arcs have to be made coarser for such distances.
  EXPECT_LE(result->GetPathList()->CountNodes(), 100000);
}

TEST(ClipperHostile, DegenerateOutlinesGiveASoundResult) {
  // Zero-length segments, collinear and coincident edges, a figure eight and a doubled square.
  const std::vector<std::vector<Ring>> shapes = {
      {{{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}}},
      {{{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}}},
      {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}},
      {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
      {{{0, 0}, {100, 0}, {0, 0}}},
      {{{5, 5}}},
  };
  Geos geos;
  Owned other(cliptest::Rect(50, -10, 150, 50));
  const auto flatOther = cliptest::ClosedRingsOf(*other);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    Owned shape(cliptest::PolygonShape(shapes[i]));
    const auto flat = cliptest::ClosedRingsOf(*shape);
    for (int code = 0; code <= 4; ++code) {
      Owned result(ClipperBooleanOfObjects(shape.get(), other.get(), code, TDW_ClipperOptions()));
      // An outline without area, such as the single point, still has to give an object: its
      // intersection is an object of area zero. Null stands for a refusal, not for an empty
      // answer.
      ASSERT_NE(nullptr, result) << i << " " << code;
      cliptest::ExpectAreaNear(geos.BooleanArea(flat, flatOther, code), cliptest::ResultArea(geos, *result),
                               ("shape " + std::to_string(i)).c_str());
    }
  }
}

TEST(ClipperHostile, HundredThousandPointPolygonsFinish) {
  // A smooth one is united; one crossing itself everywhere is refused instead of running for hours.
  Ring smooth, wild;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> at(0, 1000);
  for (int i = 0; i < 100000; ++i) {
    const double angle = 2 * M_PI * i / 100000;
    smooth.push_back({5000 + 4000 * std::cos(angle), 5000 + 4000 * std::sin(angle)});
    // Joining random points in a square makes close to a quarter of all pairs of edges cross,
    // about a billion crossings for 100000 edges.
    wild.push_back({at(random), at(random)});
  }
  Owned big(cliptest::PolygonShape({smooth})), other(cliptest::Rect(0, 0, 5000, 5000));
  Owned result(ClipperBooleanOfObjects(big.get(), other.get(), kClipperUnion, TDW_ClipperOptions()));
  ASSERT_NE(nullptr, result);
  // The rectangle's corner (5000, 5000) is the centre of the disc, so the two overlap and must
  // merge into one contour.
  EXPECT_EQ(1, result->GetPathList()->PathCount());
  Owned hostile(cliptest::PolygonShape({wild}));
  EXPECT_EQ(nullptr, ClipperBooleanOfObjects(hostile.get(), other.get(), kClipperUnion, TDW_ClipperOptions()));
  // The clean-up has to refuse the outline too, and reports it with false where the boolean
  // operation returns null.
  EXPECT_FALSE(ClipperCleanObject(hostile.get(), TDW_ClipperOptions()));
}

}  // namespace
