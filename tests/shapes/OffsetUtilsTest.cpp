// The offset utility: per-target offsets with the three joins, in and out, on closed and open
// outlines and texts, areas against GEOS's buffer of the same flattened shapes; writing the
// results back on a page in the utilities' calling order, undone exactly; hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/ObjectUtilsTestTrees.h"
#include "tests/shapes/OffsetTestSupport.h"

namespace offsetutilstest {

using cliptest::Geos;
using cliptest::Ring;
using objutilstest::TestGlyph;
using objutilstest::TestText;
using offsettest::OffsetPageTest;

// Ten vertices, 36 degrees apart, take the outer and the inner radius in turn. The closing point
// is not repeated at the end of the ring.
Ring StarRing(double cx, double cy, double outer, double inner) {
  Ring ring;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    // Step 0 points towards negative y and step 5 towards positive y. For StarRing(50, 50, 40, 16)
    // vertex 0 is (50, 10) on the outer radius and vertex 5 is (50, 66) on the inner one.
    const double a = M_PI * i / 5 - M_PI / 2;
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return ring;
}

// One row of the shape table. make builds a new object on each call and hands over ownership, so
// each join and distance starts from an outline that no earlier run has touched.
struct ShapeCase {
  const char* name;
  std::function<CDW_KoltObjectShape*()> make;
  bool sharpCorners;  // corners whose miter may pass the limit: compared with round joins only
  // Spiky and self-crossing random outlines differ from GEOS by a few tenths of a percent (the two
  // engines clean slivers differently); everything else agrees to 0.1 %.
  double relativeTolerance = 1e-3;
};

// Only the figure eight is marked as sharp here, and each row keeps the default tolerance. The
// random outlines with the wider tolerance are added by the test that needs them.
std::vector<ShapeCase> ShapeCases() {
  return {
      {"square", [] { return cliptest::Rect(0, 0, 20, 20); }, false},
      {"ring with a hole",
       [] {
         // Both contours run the same way round, so the inner one is a hole only under the
         // even-odd rule: 3600 - 400 = 3200 square units. Under a nonzero winding rule the hole
         // would be filled.
         return cliptest::PolygonShape(
             {{{0, 0}, {60, 0}, {60, 60}, {0, 60}}, {{20, 20}, {40, 20}, {40, 40}, {20, 40}}});
       },
       false},
      {"ring drawn as two rectangles",
       [] {
         auto* s = cliptest::Rect(0, 0, 60, 60);
         const double hole[4] = {20, 20, 40, 40};
         // The second rectangle goes into the path list that already holds the first, which gives
         // the same region as the row above but built by another route. The bounds are brought up
         // to date by hand after the list is edited directly.
         s->GetPathList()->AddRect(hole);
         s->GetPathList()->UpdateBounds();
         return s;
       },
       false},
      {"L shape",
       [] {
         return cliptest::PolygonShape({{{0, 0}, {50, 0}, {50, 20}, {20, 20}, {20, 70}, {0, 70}}});
       },
       false},
      {"triangle",
       [] {
         return cliptest::PolygonShape({{{0, 0}, {60, 0}, {30, 52}}});
       },
       false},
      {"star", [] { return cliptest::PolygonShape({StarRing(50, 50, 40, 16)}); }, false},
      {"circle", [] { return cliptest::Circle(50, 50, 30); }, false},
      {"figure eight",
       [] {
         // The outline crosses itself, so the offset has to work from the filled region and not
         // just push each edge outwards.
         return cliptest::PolygonShape({{{0, 0}, {40, 40}, {80, 0}, {80, 40}, {40, 0}, {0, 40}}});
       },
       true},
  };
}

// Seven plain shapes run with three joins and two distances, and the five sharp ones (the figure
// eight and four random polygons) with the round join only: 42 + 10 = 52 comparisons. Every
// comparison uses a new utility, so no cached contours carry over.
TEST(OffsetUtils, EachTargetAgreesWithGeosBufferForTheThreeJoinsInAndOut) {
  Geos geos;
  // The fixed seed makes the generator deliver the same sequence on each run, so a failing random
  // polygon can be reproduced.
  std::mt19937 random(20);
  std::vector<ShapeCase> cases = ShapeCases();
  for (int i = 0; i < 4; ++i) {
    const Ring ring = cliptest::RandomRing(random, 100, 100, 60, 40, i % 2 == 1);
    // The ring is captured by value because make runs only after this loop has ended, when the
    // local ring no longer exists.
    cases.push_back({"random polygon", [ring] { return cliptest::PolygonShape({ring}); }, true, 1e-2});
  }
  for (const ShapeCase& c : cases) {
    for (int join : {0, 1, 2}) {
      for (double distance : {5.0, -3.0}) {
        // A miter that passes the limit is cut off, and two engines need not cut it alike, so
        // outlines with such corners are compared only with join 1, the round one.
        if (c.sharpCorners && join != 1) continue;
        std::unique_ptr<CDW_KoltObjectShape> shape(c.make());
        std::vector<Ring> closed, open;
        // The reference is computed from these flattened rings while the utility gets the object
        // itself. Flattening first keeps the curve approximation out of the comparison.
        offsettest::FlattenedOf(*shape->GetPathList(), closed, open);
        TDW_OffsetOptions options;
        options.joinKind = join;
        options.distance = distance;
        // Simplification moves the outline on purpose and would blur this comparison; it has its
        // own test with a tolerance that depends on the perimeter.
        options.simplify = false;
        CDW_KoltObjectUtilsOffset utility;
        utility.AddObject(shape.get(), 0);
        ASSERT_TRUE(utility.ComputeEach(options));
        const std::vector<const CDW_KoltObjectShape*> results = utility.GetResults();
        // There is one result slot for the one target. The slot must also be filled, since a null
        // entry means that the target gave no outline.
        ASSERT_EQ(1u, results.size());
        ASSERT_NE(nullptr, results[0]);
        const std::string what =
            std::string(c.name) + " join " + std::to_string(join) + " distance " + std::to_string(distance);
        const double reference = offsettest::BufferArea(geos, closed, distance, join, options.miterLimit);
        // The allowance has a relative part and a fixed part of 2 square units, which keeps small
        // results from failing on rounding. The 20 unit square grown by 5 with miters has area 900
        // and may be off by 2.9; shrunk by 3 it has area 196 and may be off by about 2.2.
        EXPECT_NEAR(reference, offsettest::ResultArea(geos, *results[0]),
                    c.relativeTolerance * reference + 2.0)
            << what;
        std::int32_t fill = -1;
        // Starts at a value other than the expected black, so the check below passes only if the
        // getter really writes the colour.
        std::uint32_t stroke = 0;
        results[0]->GetFillType(fill);
        results[0]->GetStrokeColor(stroke);
        // A result per target is an unfilled outline with a black stroke, unlike the united
        // result, which is filled and grey.
        EXPECT_EQ(kFillNone, fill) << what;
        EXPECT_EQ(0xFF000000u, stroke) << what;
      }
    }
  }
}

TEST(OffsetUtils, SimplifiedResultsStayWithinTheToleranceWithFewerNodes) {
  Geos geos;
  for (const ShapeCase& c : ShapeCases()) {
    std::unique_ptr<CDW_KoltObjectShape> shape(c.make());
    std::vector<Ring> closed, open;
    offsettest::FlattenedOf(*shape->GetPathList(), closed, open);
    CDW_KoltObjectUtilsOffset utility;
    utility.AddObject(shape.get(), 0);
    TDW_OffsetOptions options;
    options.joinKind = 1;
    options.distance = 4;
    options.simplify = false;
    utility.ComputeEach(options);
    // The node count is kept as a plain number because the next ComputeEach on the same utility
    // computes the results afresh; a pointer from this run should not be used after it.
    const int exactNodes = utility.GetResults()[0]->GetPathList()->CountNodes();
    options.simplify = true;
    utility.ComputeEach(options);
    const CDW_KoltObjectShape* simplified = utility.GetResults()[0];
    EXPECT_LE(simplified->GetPathList()->CountNodes(), exactNodes) << c.name;
    double perimeter = 0;
    // Distance 4, join 1 and miter limit 8 repeat the options used above. The perimeter is needed
    // because moving an outline sideways by a small t changes its area by roughly perimeter times
    // t, so a long outline may differ more than a short one.
    const double reference = offsettest::BufferArea(geos, closed, 4, 1, 8, &perimeter);
    offsettest::ExpectSimplifiedAreaNear(reference, perimeter, offsettest::ResultArea(geos, *simplified),
                                         c.name);
  }
}

// joinKind is left alone for the first run, so this also fixes the miter as the default join.
TEST(OffsetUtils, SquareCornersStaySharpWithMiterAndBecomeArcsWhenRounded) {
  std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, 20, 20));
  CDW_KoltObjectUtilsOffset utility;
  utility.AddObject(square.get(), 0);
  TDW_OffsetOptions options;
  options.distance = 5;
  options.simplify = false;
  utility.ComputeEach(options);
  const CDW_KoltObjectShape* miter = utility.GetResults()[0];
  ASSERT_EQ(1, miter->GetPathList()->PathCount());
  const CDW_KoltPath* contour = miter->GetPathList()->paths[0];
  // curveBounds holds the two minima first and then the two maxima. The square from 0 to 20 grown
  // by 5 on each side must reach from -5 to 25.
  EXPECT_NEAR(-5, contour->curveBounds[0], 1e-6);
  EXPECT_NEAR(-5, contour->curveBounds[1], 1e-6);
  EXPECT_NEAR(25, contour->curveBounds[2], 1e-6);
  EXPECT_NEAR(25, contour->curveBounds[3], 1e-6);
  // Four corners, plus room for one anchor that repeats the start. More would mean that a corner
  // was cut or a side was split.
  EXPECT_LE(contour->AnchorCount(), 5);
  for (const std::pair<double, double>& corner :
       std::vector<std::pair<double, double>>{{-5, -5}, {25, -5}, {25, 25}, {-5, 25}}) {
    bool found = false;
    // All nodes are searched for each corner, because neither the start node nor the direction of
    // the contour is part of what is promised.
    for (const CDW_KoltPathNode* node : contour->nodes)
      found =
          found || (std::fabs(node->x - corner.first) < 1e-6 && std::fabs(node->y - corner.second) < 1e-6);
    EXPECT_TRUE(found) << corner.first << "," << corner.second;
  }

  // The same utility again with rounded joins: the converted contours are reused.
  options.joinKind = 1;
  utility.ComputeEach(options);
  const CDW_KoltPath* rounded = utility.GetResults()[0]->GetPathList()->paths[0];
  // The arcs at the four corners need many anchors, where the mitered outline had at most five.
  // The straight sides do not move, so the right edge is still at 25.
  EXPECT_GT(rounded->AnchorCount(), 20);
  EXPECT_NEAR(25, rounded->curveBounds[2], 1e-6);
}

// An open line has no inside, so its offset is the band around it: the 100 unit line with distance
// 3 becomes a closed outline 6 units wide, about 600 square units in area.
TEST(OffsetUtils, OpenLinesGetAClosedOutlineWithButtEnds) {
  Geos geos;
  const std::vector<Ring> lines = {{{0, 0}, {100, 0}}, {{0, 50}, {40, 50}, {40, 90}}};
  for (int join : {0, 1, 2}) {
    // The false argument leaves the contours open; closed ones would be offset as filled regions
    // instead.
    std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::PolygonShape(lines, false));
    CDW_KoltObjectUtilsOffset utility;
    utility.AddObject(shape.get(), 0);
    TDW_OffsetOptions options;
    options.joinKind = join;
    options.distance = 3;
    options.simplify = false;
    utility.ComputeEach(options);
    const CDW_KoltObjectShape* result = utility.GetResults()[0];
    ASSERT_NE(nullptr, result);
    // The bands stay apart, since the first ends at y = 3 and the second begins at y = 47, so each
    // line yields a contour of its own. Both lines start at x = 0 with a flat end, so the check of
    // the left edge below does not depend on which contour comes first.
    ASSERT_EQ(2, result->GetPathList()->PathCount());
    for (const CDW_KoltPath* contour : result->GetPathList()->paths) EXPECT_NE(0, contour->closed);
    const std::string what = "join " + std::to_string(join);
    cliptest::ExpectAreaNear(offsettest::LineBufferArea(geos, lines, 3, join, options.miterLimit),
                             offsettest::ResultArea(geos, *result), what.c_str());
    // Butt ends: the straight line's outline ends exactly at its end points.
    EXPECT_NEAR(0, result->GetPathList()->paths[0]->curveBounds[0], 1e-6);
  }
}

// The option asks for outer contours in both rounds, yet only the blackout object loses its hole.
// With distance 4 the outer square grows to 68 by 68 = 4624 and the hole shrinks to 12 by 12 =
// 144, so the normal style must give 4480 and the blackout style 4624.
TEST(OffsetUtils, OuterOnlyFollowsTheObjectsBlackoutStyleNotTheOptions) {
  Geos geos;
  const std::vector<Ring> ring = {{{0, 0}, {60, 0}, {60, 60}, {0, 60}},
                                  {{20, 20}, {40, 20}, {40, 40}, {20, 40}}};
  for (std::int32_t style : {kStyleNormal, kStyleBlackout}) {
    std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::PolygonShape(ring));
    shape->SetStyle(style, false);
    CDW_KoltObjectUtilsOffset utility;
    utility.AddObject(shape.get(), 0);
    TDW_OffsetOptions options;
    options.distance = 4;
    options.outerContoursOnly = true;
    options.simplify = false;
    utility.ComputeEach(options);
    // The reference gets the outer ring alone for blackout and both rings otherwise, which states
    // the rule under test in terms of input rings.
    const std::vector<Ring> used = style == kStyleBlackout ? std::vector<Ring>{ring[0]} : ring;
    cliptest::ExpectAreaNear(offsettest::BufferArea(geos, used, 4, 2, 8),
                             offsettest::ResultArea(geos, *utility.GetResults()[0]),
                             style == kStyleBlackout ? "blackout" : "normal");
  }
}

TEST(OffsetUtils, ImagesAreIgnoredByEveryOperation) {
  auto* image = new CDW_KoltObjectImage();
  const double rect[4] = {0, 0, 50, 50};
  image->GetPathList()->AddRect(rect);
  image->GetPathList()->UpdateBounds();
  std::unique_ptr<CDW_KoltObject> group(objutilstest::Group("g", {image, cliptest::Rect(100, 0, 120, 20)}));
  CDW_KoltObjectUtilsOffset utility;
  utility.AddObject(group.get(), 0);
  TDW_OffsetOptions options;
  utility.ComputeEach(options);
  // The group has two children but only one result slot, so the image is left out as a target and
  // does not merely give an empty result.
  ASSERT_EQ(1u, utility.GetResults().size());
  // The rectangle starts at 100 and the default distance is 1, so the left edge lies near 99. Had
  // the image from 0 to 50 taken part, the edge would be below zero.
  EXPECT_GE(utility.GetResults()[0]->GetBounds().left, 98);
  // ComputeUnited hands its object to the caller, hence the unique_ptr here, while the pointers
  // from GetResults are only borrowed from the utility.
  std::unique_ptr<CDW_KoltObjectShape> united(utility.ComputeUnited(options));
  ASSERT_NE(nullptr, united);
  EXPECT_GE(united->GetBounds().left, 98);
}

// The circles reach from 20 to 80 and from 60 to 120 in x, so they overlap by 20 units and must
// merge into a single contour. The locked and the hidden square lie far away, where they would
// show up at once as extra contours.
TEST(OffsetUtils, UnitedOffsetOfTwoOverlappingCirclesIsOneGreyOutline) {
  Geos geos;
  CDW_KoltObjectShape* a = cliptest::Circle(50, 50, 30);
  CDW_KoltObjectShape* b = cliptest::Circle(90, 50, 30);
  CDW_KoltObjectShape* locked = cliptest::Rect(300, 0, 320, 20);
  CDW_KoltObjectShape* hidden = cliptest::Rect(400, 0, 420, 20);
  locked->SetLocked(true);
  hidden->SetVisible(false);
  std::unique_ptr<CDW_KoltObject> folder(objutilstest::Folder("layer", {a, b, locked, hidden}));
  // The rings are kept per circle. Put together under the even-odd rule, the overlap of the two
  // would turn into a hole.
  const std::vector<std::vector<Ring>> circles = {cliptest::ClosedRingsOf(*a), cliptest::ClosedRingsOf(*b)};

  CDW_KoltObjectUtilsOffset utility;
  utility.AddObject(folder.get(), 0);
  TDW_OffsetOptions options;
  options.joinKind = 1;
  options.distance = 6;
  options.simplify = false;
  options.skipLocked = true;
  options.visibleOnly = true;
  std::unique_ptr<CDW_KoltObjectShape> united(utility.ComputeUnited(options));
  ASSERT_NE(nullptr, united);
  EXPECT_EQ(1, united->GetPathList()->PathCount());
  std::vector<Ring> both = circles[0];
  both.insert(both.end(), circles[1].begin(), circles[1].end());
  GEOSGeometry* ga = geos.EvenOdd(circles[0]);
  GEOSGeometry* gb = geos.EvenOdd(circles[1]);
  // The reference unites first and then grows, so the inner parts of the circles leave no trace in
  // the buffer outline.
  GEOSGeometry* u = GEOSUnion_r(geos.Handle(), ga, gb);
  // The arguments after the distance of 6 are 64 segments per quarter circle, flat ends, round
  // joins and the miter limit, which has no effect on round joins. The fine arcs keep the
  // reference close to the true curve.
  GEOSGeometry* buffer =
      GEOSBufferWithStyle_r(geos.Handle(), u, 6, 64, GEOSBUF_CAP_FLAT, GEOSBUF_JOIN_ROUND, 8);
  cliptest::ExpectAreaNear(geos.Area(buffer), offsettest::ResultArea(geos, *united), "two circles");
  // GEOS union and buffer return new geometries and leave their inputs to the caller, so all four
  // have to be destroyed, with the same handle that made them.
  for (GEOSGeometry* g : {ga, gb, u, buffer}) GEOSGeom_destroy_r(geos.Handle(), g);
  // The united object has a style of its own: a solid fill and a stroke in the same opaque grey.
  std::int32_t fill = 0, strokeType = 0;
  std::uint32_t fillColour = 0, strokeColour = 0;
  united->GetFillType(fill);
  united->GetFillColor(fillColour);
  united->GetStrokeType(strokeType);
  united->GetStrokeColor(strokeColour);
  EXPECT_EQ(kFillColor, fill);
  EXPECT_EQ(kStrokeColor, strokeType);
  EXPECT_EQ(0xFF888888u, fillColour);
  EXPECT_EQ(0xFF888888u, strokeColour);

  // Without the skip flags the locked and the hidden square join in.
  options.skipLocked = false;
  options.visibleOnly = false;
  std::unique_ptr<CDW_KoltObjectShape> all(utility.ComputeUnited(options));
  ASSERT_NE(nullptr, all);
  // One contour for the merged circles and one for each square. Grown by 6, the squares cover 294
  // to 326 and 394 to 426 in x and still touch nothing.
  EXPECT_EQ(3, all->GetPathList()->PathCount());
}

// ComputeEach converts its targets once and then works from the stored contours. It does not
// notice when an object is edited in between, so the caller has to reset the utility and add the
// object again.
TEST(OffsetUtils, ChangedMarkDecidesWhenTargetsAreConvertedAgain) {
  std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, 20, 20));
  CDW_KoltObjectUtilsOffset utility;
  utility.AddObject(square.get(), 0);
  TDW_OffsetOptions options;
  utility.ComputeEach(options);
  EXPECT_FALSE(utility.IsChanged());
  square->GetPathList()->Translate(100, 0);
  utility.ComputeEach(options);
  // The square now lies at 100, but the result still starts at 0 less the default distance of 1.
  EXPECT_NEAR(-1, utility.GetResults()[0]->GetBounds().left, 1e-6);  // the cached contours
  // After Reset and a new AddObject the next run converts the moved square, so the left edge
  // becomes 100 - 1 = 99.
  utility.Reset();
  utility.AddObject(square.get(), 0);
  utility.ComputeEach(options);
  EXPECT_NEAR(99, utility.GetResults()[0]->GetBounds().left, 1e-6);
}

// The stored matrix moves the square to 200 on the page, but OffsetObject reads the points before
// that matrix. The result reaches from -2 to 22 and not from 198 to 222, so a caller who wants it
// in page position must apply the matrix.
TEST(OffsetUtils, OffsetObjectWorksOnTheLocalPoints) {
  std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, 20, 20));
  TDW_Matrix3x3 move;
  move.SetAffine(1, 0, 0, 1, 200, 0);
  square->SetMatrix(move, kTransformStore);
  ASSERT_NEAR(200, square->GetBounds().left, 1e-9);
  CDW_KoltObjectUtilsOffset utility;
  TDW_OffsetOptions options;
  options.distance = 2;
  std::unique_ptr<CDW_KoltObjectShape> result(utility.OffsetObject(square.get(), options));
  ASSERT_NE(nullptr, result);
  EXPECT_NEAR(-2, result->GetBounds().left, 1e-6);
  EXPECT_NEAR(22, result->GetBounds().right, 1e-6);
  // OffsetObject enters the object as a source by itself; no AddObject came before it. A null
  // object gives null back.
  EXPECT_EQ(1u, utility.GetSources().size());
  EXPECT_EQ(nullptr, utility.OffsetObject(nullptr, options));
}

// ---- on a page, in the calling order, with undo ------------------------------------------------

class OffsetPage : public OffsetPageTest {};

// With an inset of 3 on each side the 40 unit square shrinks to 34, while the 4 unit square would
// need a width of -2 and vanishes. Apply skips targets without a result instead of emptying them,
// and it counts only the objects it wrote.
TEST_F(OffsetPage, ApplyReplacesOutlinesAndKeepsVanishedOnesAndIsUndoneExactly) {
  CDW_KoltObjectShape* big = Add(cliptest::Rect(0, 0, 40, 40));
  CDW_KoltObjectShape* small = Add(cliptest::Rect(100, 0, 104, 4));
  CDW_KoltObjectShape* line = Add(cliptest::PolygonShape({{{0, 100}, {50, 100}}}, false));
  big->SetName("big");
  small->SetName("small");
  Select({big, small, line});
  // Taken after the naming and the selection, so the comparison after undo covers nothing but the
  // offset step.
  const std::string before = Dump();
  int changed = -1;
  ASSERT_TRUE(RunOnSelection([&](CDW_KoltObjectUtilsOffset& utility) {
    TDW_OffsetOptions options;
    options.distance = -3;
    utility.ComputeEach(options);
    changed = utility.Apply();
  }));
  // The small square vanished and keeps its outline; the line's inset is nothing either.
  EXPECT_EQ(1, changed);
  EXPECT_NEAR(3, big->GetBounds().left, 1e-6);
  EXPECT_NEAR(37, big->GetBounds().right, 1e-6);
  EXPECT_NEAR(100, small->GetBounds().left, 1e-9);
  EXPECT_EQ(1, line->GetPathList()->PathCount());
  ExpectUndoneExactly(before);
}

// Apply writes the stored results and does not offset the outline it wrote before. A second call
// therefore leaves the square at -2 to 22; a repeated offset would give -4 to 24.
TEST_F(OffsetPage, ApplyTwiceWritesTheSameResult) {
  CDW_KoltObjectShape* square = Add(cliptest::Rect(0, 0, 20, 20));
  Select({square});
  ASSERT_TRUE(RunOnSelection([&](CDW_KoltObjectUtilsOffset& utility) {
    TDW_OffsetOptions options;
    options.distance = 2;
    utility.ComputeEach(options);
    EXPECT_EQ(1, utility.Apply());
    EXPECT_EQ(1, utility.Apply());
  }));
  EXPECT_NEAR(-2, square->GetBounds().left, 1e-6);
  EXPECT_NEAR(22, square->GetBounds().right, 1e-6);
}

TEST_F(OffsetPage, TextBecomesAGroupOfGlyphShapesNamedAfterIt) {
  Geos geos;
  auto* g1 = new TestGlyph({{0, 0, 10, 20}});
  auto* g2 = new TestGlyph({{15, 0, 25, 20}, {18, 5, 22, 15}});
  auto* g3 = new TestGlyph({{30, 0, 31, 20}});  // too thin: its inset vanishes
  auto* text = Add(new TestText("Hello", {g1, g2, g3}));
  Select({text});
  // The glyph outlines are flattened before the run because Apply removes the glyphs, after which
  // g1 and g2 must not be used.
  std::vector<std::vector<Ring>> glyphRings;
  for (CDW_KoltObject* g : {static_cast<CDW_KoltObject*>(g1), static_cast<CDW_KoltObject*>(g2)}) {
    std::vector<Ring> closed, open;
    offsettest::FlattenedOf(*g->GetPathList(), closed, open);
    glyphRings.push_back(closed);
  }
  const std::vector<CDW_KoltPath*> thinContours = g3->GetPathList()->paths;
  ASSERT_TRUE(RunOnSelection([&](CDW_KoltObjectUtilsOffset& utility) {
    TDW_OffsetOptions options;
    options.distance = -1;
    utility.ComputeEach(options);
    // Only two glyphs have a result to write. The third still moves into the new group with its
    // old outline, but it is not counted.
    EXPECT_EQ(2, utility.Apply());
    // The text and its glyphs are gone: a second Apply has nothing left to write.
    EXPECT_EQ(0, utility.Apply());
  }));
  CDW_KoltObject* layer = page_->GetRoot();
  // The group takes the place of the text, so the layer still has exactly one child.
  ASSERT_EQ(1, layer->GetChildCount()) << Dump();
  CDW_KoltObject* group = layer->ChildAt(0);
  EXPECT_EQ(kKindGroup, group->GetKind());
  EXPECT_EQ("Hello", group->GetName().ToStdString());
  ASSERT_EQ(3, group->GetChildCount());
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(kKindShape, group->ChildAt(i)->GetKind());
    double perimeter = 0;
    // Children and glyphs share the same order, so index i fits both. An inset of 1 turns the
    // first glyph into 8 by 18 = 144. The second has the same outer size, but its hole grows to 6
    // by 12 = 72, which leaves 72.
    const double reference = offsettest::BufferArea(geos, glyphRings[i], -1, 2, 8, &perimeter);
    offsettest::ExpectSimplifiedAreaNear(reference, perimeter,
                                         offsettest::ResultArea(geos, *group->ChildAt(i)), "glyph");
  }
  // The thin glyph keeps its own outline.
  EXPECT_NEAR(30, group->ChildAt(2)->GetBounds().left, 1e-9);
  EXPECT_NEAR(31, group->ChildAt(2)->GetBounds().right, 1e-9);
  // The stand-in text is not a text the project format knows, so the undo step cannot give it
  // back as such; undo is checked on the plain objects above and below.
}

// Only glyphs inside a text are turned into shapes. Under a plain group the glyph is written in
// place, which the pointer comparison below confirms: the holder still has the same object as its
// child.
TEST_F(OffsetPage, GlyphWithoutTextParentIsOffsetAsAnOrdinaryObject) {
  auto* glyph = new TestGlyph({{0, 0, 10, 20}});
  CDW_KoltObject* holder = Add(objutilstest::Group("holder", {glyph}));
  Select({holder});
  ASSERT_TRUE(RunOnSelection([&](CDW_KoltObjectUtilsOffset& utility) {
    TDW_OffsetOptions options;
    options.distance = 2;
    utility.ComputeEach(options);
    EXPECT_EQ(1, utility.Apply());
  }));
  EXPECT_EQ(glyph, holder->ChildAt(0));
  EXPECT_NEAR(-2, glyph->GetBounds().left, 1e-6);
  // Undo is not compared here: the stand-in glyph comes back from the project format as a shape.
}

TEST_F(OffsetPage, ShadowStyledTargetStoresWhatThePreviewShowed) {
  // The builder has to be in place before the shadow style is set, as the check for a shadow
  // object depends on it, and it stays until the test ends.
  offsettest::ShadowBuilderScope builder;
  CDW_KoltObjectShape* square = Add(cliptest::Rect(0, 0, 20, 20));
  square->SetShadowSize(0.125);  // 12 units
  ASSERT_TRUE(square->SetStyle(kStyleShadow, true));
  ASSERT_NE(nullptr, square->GetShadowObject());
  Select({square});
  const std::string before = Dump();
  ASSERT_TRUE(RunOnSelection([&](CDW_KoltObjectUtilsOffset& utility) {
    TDW_OffsetOptions options;
    options.distance = 3;
    utility.ComputeEach(options);
    // The preview grows the shadow outline (square 20 grown by 12, rounded), not the square.
    EXPECT_LT(utility.GetResults()[0]->GetBounds().left, -14.9);
    EXPECT_EQ(1, utility.Apply());
  }));
  std::int32_t style = -1;
  // The stored outline already contains the shadow's growth, so the style goes back to normal and
  // the shadow object is dropped. Otherwise a shadow would be laid around the shadow.
  square->GetStyle(style);
  EXPECT_EQ(kStyleNormal, style);
  EXPECT_EQ(nullptr, square->GetShadowObject());
  // The left edge is 0 - 12 - 3 = -15. Offsetting the bare square would have given -3.
  EXPECT_NEAR(-15, square->GetBounds().left, 0.05);
  ExpectUndoneExactly(before);
}

// ---- hostile input -----------------------------------------------------------------------------

TEST(OffsetUtilsHostile, NonFiniteHugeAndEmptyInputGiveNoResultAndChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<std::unique_ptr<CDW_KoltObjectShape>> objects;
  objects.emplace_back(cliptest::PolygonShape({{{0, 0}, {nan, 0}, {10, 10}}}));
  objects.emplace_back(cliptest::PolygonShape({{{0, 0}, {inf, 0}, {10, 10}}}));
  // This value is finite, so a test for NaN and infinity alone would let it through; it has to be
  // caught by its size.
  objects.emplace_back(cliptest::PolygonShape({{{0, 0}, {1e300, 0}, {10, 10}}}));
  objects.emplace_back(new CDW_KoltObjectShape());
  // A single point has neither area nor length, so there is nothing to grow, even with a positive
  // distance.
  objects.emplace_back(cliptest::PolygonShape({{{5, 5}}}));
  for (auto& object : objects) {
    const std::string dumpBefore = [&] {
      std::string out;
      kolt::test::DumpObject(object.get(), 0, out);
      return out;
    }();
    CDW_KoltObjectUtilsOffset utility;
    utility.AddObject(object.get(), 0);
    TDW_OffsetOptions options;
    options.distance = 5;
    utility.ComputeEach(options);
    // Either form of no result is accepted: a null slot or an object without contours. Apply has
    // to treat both as nothing to write.
    for (const CDW_KoltObjectShape* r : utility.GetResults())
      EXPECT_TRUE(r == nullptr || r->GetPathList()->PathCount() == 0);
    EXPECT_EQ(0, utility.Apply());
    // The temporary unique_ptr frees the object if one is returned against expectation.
    EXPECT_EQ(nullptr, std::unique_ptr<CDW_KoltObjectShape>(utility.ComputeUnited(options)));
    std::string dumpAfter;
    kolt::test::DumpObject(object.get(), 0, dumpAfter);
    EXPECT_EQ(dumpBefore, dumpAfter);
  }
}

// An odd option may lead to no result or to some result, but the slot for the target must exist
// and the left and right bounds of any output must be finite. The three ways to compute are all
// tried, as each takes the options directly.
TEST(OffsetUtilsHostile, HostileOptionsAreRefusedWithoutHanging) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double distance, miterLimit;
    int join;
  };
  // 1e308 is still a finite double, but squaring it or multiplying it by ten overflows. 77 lies
  // outside the join kinds 0, 1 and 2.
  const Case cases[] = {{"NaN distance", nan, 8, 2},         {"infinite distance", 1e308, 8, 1},
                        {"huge miter limit", 5, 1e300, 2},   {"NaN miter limit", 5, nan, 2},
                        {"huge round distance", 1e12, 8, 1}, {"odd join kind", 5, 8, 77}};
  for (const Case& c : cases) {
    std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, 20, 20));
    CDW_KoltObjectUtilsOffset utility;
    utility.AddObject(square.get(), 0);
    TDW_OffsetOptions options;
    options.distance = c.distance;
    options.miterLimit = c.miterLimit;
    options.joinKind = c.join;
    utility.ComputeEach(options);
    ASSERT_EQ(1u, utility.GetResults().size()) << c.what;
    std::unique_ptr<CDW_KoltObjectShape> united(utility.ComputeUnited(options));
    std::unique_ptr<CDW_KoltObjectShape> single(utility.OffsetObject(square.get(), options));
    const std::vector<const CDW_KoltObjectShape*> outputs = {utility.GetResults()[0], united.get(),
                                                             single.get()};
    for (const CDW_KoltObjectShape* r : outputs) {
      if (r == nullptr) continue;
      const TDW_ObjectRect& b = r->GetBounds();
      EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.right)) << c.what;
    }
  }
}

TEST(OffsetUtilsHostile, HundredThousandPointPolygonFinishes) {
  Ring ring;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    // Fifty waves run round the circle, with a radius between 980 and 1020, so the outline has
    // many gentle bends both ways and never crosses itself.
    const double r = 1000 + 20 * std::sin(50 * a);
    ring.push_back({r * std::cos(a), r * std::sin(a)});
  }
  std::unique_ptr<CDW_KoltObjectShape> shape(cliptest::PolygonShape({ring}));
  CDW_KoltObjectUtilsOffset utility;
  utility.AddObject(shape.get(), 0);
  TDW_OffsetOptions options;
  options.joinKind = 1;
  options.distance = 3;
  options.simplify = false;
  utility.ComputeEach(options);
  ASSERT_EQ(1u, utility.GetResults().size());
  ASSERT_NE(nullptr, utility.GetResults()[0]);
  EXPECT_EQ(1, utility.GetResults()[0]->GetPathList()->PathCount());
  // The wave crest nearest to the leftmost direction lies a 200th of a turn off the axis, so the
  // outline reaches only about -1019.5 and the offset about -1022.5. That is just inside the
  // tolerance of 0.5, so a change to the waves or the distance needs a new expected value.
  EXPECT_NEAR(-1023, utility.GetResults()[0]->GetBounds().left, 0.5);
}

}  // namespace offsetutilstest
