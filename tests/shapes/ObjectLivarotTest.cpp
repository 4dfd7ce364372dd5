// The polygon-engine shape object: outlines into the engine and back, offsets and simplification,
// with GEOS as the area reference on the same flattened outlines.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/livarot/LivarotGraph.h"
#include "geometry/livarot/LivarotPath.h"
#include "shapes/CDW_KoltObjectLivarot.h"
#include "tests/shapes/ClipperTestGeometry.h"

namespace {

using cliptest::Ring;

// Rings of a result outline taken node by node (results are straight lines).
std::vector<Ring> NodeRings(const CDW_KoltObject& object) {
  std::vector<Ring> rings;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
    Ring ring;
    for (const CDW_KoltPathNode* node : contour->nodes) ring.push_back({node->x, node->y});
    // Fewer than three points enclose no area, so leaving such contours out does not change any
    // area compared later.
    if (ring.size() >= 3) rings.push_back(ring);
  }
  return rings;
}

// Area of the even-odd symmetric difference between the result and the reference.
double SymmetricDifference(const cliptest::Geos& geos, const std::vector<Ring>& reference,
                           const std::vector<Ring>& result) {
  // Each geometry created here is owned by this function and must be destroyed through the same
  // GEOS handle, after the area has been read.
  GEOSGeometry* a = geos.EvenOdd(reference);
  GEOSGeometry* b = geos.EvenOdd(result);
  // Comparing plain areas would miss a result of the right size in the wrong place. A 100 by 100
  // square shifted by 1 has the same area, yet its symmetric difference is 100 + 100 = 200.
  GEOSGeometry* d = GEOSSymDifference_r(geos.Handle(), a, b);
  const double area = geos.Area(d);
  GEOSGeom_destroy_r(geos.Handle(), a);
  GEOSGeom_destroy_r(geos.Handle(), b);
  GEOSGeom_destroy_r(geos.Handle(), d);
  return area;
}

// A graph's contours as an outline.
std::unique_ptr<CDW_KoltObjectLivarot> OutlineOf(LivarotGraph& graph) {
  auto object = std::make_unique<CDW_KoltObjectLivarot>();
  // EXPECT is used because the fatal ASSERT macros return without a value and so cannot stand in a
  // function that returns one. Simplification is off, which keeps the edges straight as NodeRings
  // needs.
  EXPECT_TRUE(object->LoadFromShape(&graph, false, 0));
  return object;
}

// One input outline. Its rings are read together under the even-odd rule, so a ring inside another
// is a hole whatever its direction, and the name labels failures.
struct ShapeCase {
  const char* name;
  std::vector<Ring> rings;
};

// Visits every step-th corner of a regular n-gon. With n = 5 and step = 2 the order is 0, 2, 4, 1,
// 3, a pentagram. The step must share no factor with n: 6 corners with step 2 would trace one
// triangle twice.
Ring RegularRing(double cx, double cy, double radius, int n, int step = 1) {
  Ring ring;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * ((i * step) % n) / n;
    ring.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return ring;
}

// The fixed cases each stress one situation: the figure eight crosses at (50, 50) where it has no
// node, and the touching squares share only that point. The overlapping squares have a 30 by 30
// overlap that even-odd leaves out, for an area of 3600 + 3600 - 2 * 900 = 5400.
std::vector<ShapeCase> PolygonCases() {
  // The fixed seed gives the same rings on each run, so a failing case can be repeated.
  std::mt19937 random(20);
  std::vector<ShapeCase> cases = {
      {"square", {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}},
      {"square with hole", {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{25, 25}, {75, 25}, {75, 75}, {25, 75}}}},
      {"pentagram", {RegularRing(50, 50, 50, 5, 2)}},
      {"figure eight", {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}}},
      {"touching squares", {{{0, 0}, {50, 0}, {50, 50}, {0, 50}}, {{50, 50}, {100, 50}, {100, 100}, {50, 100}}}},
      {"shared edge", {{{0, 0}, {50, 0}, {50, 50}, {0, 50}}, {{50, 0}, {100, 0}, {100, 50}, {50, 50}}}},
      {"overlapping squares", {{{0, 0}, {60, 0}, {60, 60}, {0, 60}}, {{30, 30}, {90, 30}, {90, 90}, {30, 90}}}},
      {"zero-length edges", {{{0, 0}, {0, 0}, {80, 0}, {80, 0}, {80, 40}, {0, 40}}}},
      {"collinear run", {{{0, 0}, {20, 0}, {40, 0}, {60, 0}, {60, 30}, {30, 30}, {0, 30}}}},
  };
  for (int i = 0; i < 6; ++i) {
    cases.push_back({"random self-crossing", {cliptest::RandomRing(random, 100, 100, 80, 12 + 5 * i, true)}});
  }
  return cases;
}

TEST(ObjectLivarot, NewObjectIsAnEmptyShapeOfItsOwnClass) {
  CDW_KoltObjectLivarot object;
  EXPECT_EQ(kKindShape, object.GetKind());
  EXPECT_DOUBLE_EQ(1.0, object.GetUnitFactor());
  EXPECT_FALSE(object.GetCurveMode());
  EXPECT_EQ(0, object.GetBuildFlags());
  // NewSameKind hands over a new object that the caller must free. The kind is the same as that of
  // a plain shape, so only the cast can prove the class.
  std::unique_ptr<CDW_KoltObject> other(object.NewSameKind());
  EXPECT_NE(nullptr, dynamic_cast<CDW_KoltObjectLivarot*>(other.get()));
}

// The outline comes back from the engine as the even-odd region of the flattened source.
TEST(ObjectLivarot, BuildFromObjectAgreesWithGeos) {
  cliptest::Geos geos;
  for (const ShapeCase& c : PolygonCases()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDW_KoltObjectShape> source(cliptest::PolygonShape(c.rings));
    CDW_KoltObjectLivarot object;
    ASSERT_TRUE(object.BuildFromObject(source.get(), 0));
    const double reference = geos.RegionArea(c.rings);
    const std::vector<Ring> result = NodeRings(object);
    // The engine snaps to a 1/32 grid: half a cell along every edge, crossings included.
    double perimeter = 0;
    // The modulo wraps the last point to the first, so the closing edge counts towards the
    // perimeter too.
    for (const Ring& ring : c.rings)
      for (std::size_t i = 0; i < ring.size(); ++i)
        perimeter += std::hypot(ring[(i + 1) % ring.size()].x - ring[i].x, ring[(i + 1) % ring.size()].y - ring[i].y);
    // The allowance grows with both area and edge length. For the plain square it is 10 + 400 / 64
    // + 1 = 17.25 on an area of 10000. The last 1.0 keeps small outlines from getting a bound near
    // zero.
    EXPECT_LT(SymmetricDifference(geos, c.rings, result), 1e-3 * reference + perimeter / 64 + 1.0);
    for (const CDW_KoltPath* contour : object.GetPathList()->paths) EXPECT_NE(0, contour->closed);
  }
}

TEST(ObjectLivarot, CurvedOutlinesAgreeWithGeosOnTheirFlattening) {
  cliptest::Geos geos;
  std::unique_ptr<CDW_KoltObjectShape> circle(cliptest::Circle(200, 150, 80));
  // A ring: the inner circle is a hole under even-odd.
  const double inner[4] = {160, 110, 240, 190};
  // The box gives a circle of radius 40 around (200, 150), concentric with the outer one of radius
  // 80.
  circle->GetPathList()->AddCircle(inner);
  for (int flags : {0, 1}) {
    SCOPED_TRACE(flags);
    CDW_KoltObjectLivarot object;
    ASSERT_TRUE(object.BuildFromObject(circle.get(), flags));
    // The reference comes from the flattened outline and not from the exact circle area, so the
    // flattening error is not charged to the engine.
    const std::vector<Ring> reference = cliptest::ClosedRingsOf(*circle);
    const double area = geos.RegionArea(reference);
    EXPECT_LT(SymmetricDifference(geos, reference, NodeRings(object)), 0.01 * area);
    // Area alone could hide a hole joined to the outer contour by a thin bridge, so the contour
    // count is checked as well.
    EXPECT_EQ(2, object.GetPathList()->PathCount());
  }
}

// Flags 0 read the current points, flags 1 the saved ones.
TEST(ObjectLivarot, BuildFlagsChooseTheSourcePoints) {
  std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, 100, 100));
  TDW_Matrix3x3 move;
  move.SetAffine(1, 0, 0, 1, 500, 0);
  square->ApplyMatrixToPaths(move, kTransformStore);  // current points move, saved points stay
  for (int flags : {0, 1}) {
    SCOPED_TRACE(flags);
    CDW_KoltObjectLivarot object;
    ASSERT_TRUE(object.BuildFromObject(square.get(), flags));
    EXPECT_EQ(flags, object.GetBuildFlags());
    // Flag 1 does two things: it selects the saved points and also switches the object to curve
    // mode.
    EXPECT_EQ(flags == 1, object.GetCurveMode());
    ASSERT_EQ(1, object.GetPathList()->PathCount());
    const CDW_KoltPath* contour = object.GetPathList()->PathAt(0);
    EXPECT_NE(0, contour->closed);
    // The smallest x tells the two point sets apart: 0 for the saved square, 500 for the moved
    // one.
    double minX = 1e9;
    for (const CDW_KoltPathNode* node : contour->nodes) minX = std::min(minX, node->x);
    EXPECT_NEAR(flags == 1 ? 0.0 : 500.0, minX, 1e-6);
  }
}

TEST(ObjectLivarot, BuildFromObjectCopiesTagsAndRefusesNull) {
  CDW_KoltObjectLivarot object;
  // The refusal must leave no contours behind, and the same object is then built from a real
  // source to show that it is still usable.
  EXPECT_FALSE(object.BuildFromObject(nullptr, 3));
  EXPECT_EQ(0, object.GetPathList()->PathCount());
  std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, 10, 10));
  square->AddTag(7, true);
  ASSERT_TRUE(object.BuildFromObject(square.get(), 0));
  EXPECT_EQ(std::vector<std::int32_t>{7}, object.GetTags());
}

// Bit 1 reads the shadow outline; blackout styles leave the holes out.
TEST(ObjectLivarot, SourceOutlineFollowsStyleAndEffectFlag) {
  cliptest::Geos geos;
  std::unique_ptr<CDW_KoltObjectShape> ring(cliptest::PolygonShape(
      {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{25, 25}, {75, 25}, {75, 75}, {25, 75}}}));
  ASSERT_TRUE(ring->SetStyle(kStyleBlackout, true));
  CDW_KoltObjectLivarot blackout;
  ASSERT_TRUE(blackout.BuildFromObject(ring.get(), 0));
  // With its 50 by 50 hole the ring would measure 7500, so 10000 proves that only the outer
  // contour was read.
  EXPECT_NEAR(10000, geos.RegionArea(NodeRings(blackout)), 1.0);

  std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, 10, 10));
  ASSERT_TRUE(square->SetStyle(kStyleShadow, false));
  square->SetShadowObject(cliptest::Rect(-5, -5, 15, 15));
  // The shadow style is set in both passes, so the flag alone decides: 0 reads the 10 by 10
  // outline of area 100, 2 reads the 20 by 20 shadow of area 400.
  for (int flags : {0, 2}) {
    CDW_KoltObjectLivarot object;
    ASSERT_TRUE(object.BuildFromObject(square.get(), flags));
    EXPECT_NEAR(flags == 2 ? 400 : 100, geos.RegionArea(NodeRings(object)), 0.5) << flags;
  }
}

// A cubic that shrinks to a point is dropped in curve mode and kept in plain mode.
TEST(ObjectLivarot, ZeroLengthCubicDroppedOnlyInCurveMode) {
  CDW_KoltPath contour;
  contour.MoveTo(0, 0);
  contour.LineTo(100, 0);
  // Starts at (100, 0) and ends only 0.08 away, with both handles equally close, so the whole
  // curve is tiny without being exactly a point.
  contour.CurveTo(100.05, 0.02, 100.02, 0.05, 100, 0.08);
  contour.CurveTo(130, 10, 130, 90, 100, 100);  // an ordinary cubic stays in both modes
  contour.LineTo(0, 100);
  contour.Close();
  for (bool curveMode : {true, false}) {
    SCOPED_TRACE(curveMode);
    CDW_KoltObjectLivarot object;
    // AddContourToPath is called directly here, so the mode has to be set by hand first; no build
    // flags are there to choose it.
    object.SetCurveMode(curveMode);
    LivarotPath path;
    object.AddContourToPath(contour, path);
    int cubics = 0;
    for (int i = 0; i < path.CommandCount(); ++i) cubics += path.Command(i).Kind() == LivarotPathCommand::kCubic;
    EXPECT_EQ(curveMode ? 1 : 2, cubics);
    // Dropping a cubic must not disturb the records around it: the path still begins with the move
    // and ends with the close.
    EXPECT_EQ(LivarotPathCommand::kMove, path.Command(0).Kind());
    EXPECT_EQ(LivarotPathCommand::kClose, path.Command(path.CommandCount() - 1).Kind());
  }
}

TEST(ObjectLivarot, CubicsEnterInDerivativeForm) {
  CDW_KoltPath contour;
  contour.MoveTo(10, 20);
  contour.CurveTo(20, 40, 50, 40, 60, 20);
  CDW_KoltObjectLivarot object;
  LivarotPath path;
  object.AddContourToPath(contour, path);
  // The contour is never closed, so there is just the move and the cubic, with no close record.
  ASSERT_EQ(2, path.CommandCount());
  const LivarotPathCommand& c = path.Command(1);
  // Each tangent is three times the vector between an end point and its handle. The start gives 3
  // * (20 - 10, 40 - 20) = (30, 60) and the end gives 3 * (60 - 50, 20 - 40) = (30, -60).
  EXPECT_DOUBLE_EQ(30, c.startTangentX);
  EXPECT_DOUBLE_EQ(60, c.startTangentY);
  EXPECT_DOUBLE_EQ(30, c.endTangentX);
  EXPECT_DOUBLE_EQ(-60, c.endTangentY);
}

// Moves start contours, closes close them, a contour left open stays open, unknown records are
// skipped; cubic handles come back from the derivatives.
TEST(ObjectLivarot, AppendLivarotPathRebuildsContours) {
  LivarotPath path;
  path.AppendMove(0, 0);
  path.AppendLine(30, 0);
  path.AppendCubic(30, 30, 30, 0, -30, 0);
  path.AppendClose();
  // The arc sits between a close and the next move, so it must neither extend the first contour
  // nor open one of its own. The count of two contours below checks both.
  LivarotPathCommand arc;
  arc.kindWord = LivarotPathCommand::kArc;
  arc.x = 5;
  arc.y = 5;
  arc.radiusX = arc.radiusY = 3;
  path.AppendRecord(arc);
  path.AppendMove(50, 50);
  path.AppendLine(60, 50);
  CDW_KoltObjectLivarot object;
  EXPECT_FALSE(object.LoadFromPath(nullptr));
  ASSERT_TRUE(object.LoadFromPath(&path));
  ASSERT_EQ(2, object.GetPathList()->PathCount());
  const CDW_KoltPath* first = object.GetPathList()->PathAt(0);
  const CDW_KoltPath* second = object.GetPathList()->PathAt(1);
  EXPECT_NE(0, first->closed);
  EXPECT_EQ(0, second->closed);
  // Five nodes are certain: (0, 0), (30, 0), the two handles and (30, 30). Closing may add
  // another, hence the lower bound. Indices 2 and 3 are the handles.
  ASSERT_GE(first->NodeCount(), 5);
  EXPECT_DOUBLE_EQ(40, first->nodes[2]->x);  // (30, 0) + (30, 0) / 3
  EXPECT_DOUBLE_EQ(0, first->nodes[2]->y);
  EXPECT_DOUBLE_EQ(40, first->nodes[3]->x);  // (30, 30) - (-30, 0) / 3
  EXPECT_DOUBLE_EQ(30, first->nodes[3]->y);
  EXPECT_EQ(2, second->NodeCount());
}

// GEOS buffer of the even-odd region with the engine's join kinds.
double BufferArea(const cliptest::Geos& geos, const std::vector<Ring>& rings, double distance, int join) {
  GEOSGeometry* region = geos.EvenOdd(rings);
  // Everything other than 1 and 2 falls to bevel, matching how OffsetShape treats unknown join
  // values.
  const int style = join == 1 ? GEOSBUF_JOIN_ROUND : join == 2 ? GEOSBUF_JOIN_MITRE : GEOSBUF_JOIN_BEVEL;
  // GEOS takes the mitre limit as a multiple of the distance, so the division turns it into a
  // fixed length of 160: at distance 6 the ratio is about 26.7. The distance must not be zero.
  GEOSGeometry* buffer = GEOSBufferWithStyle_r(geos.Handle(), region, distance, 64, GEOSBUF_CAP_FLAT, style,
                                               160.0 / std::fabs(distance));
  const double area = geos.Area(buffer);
  GEOSGeom_destroy_r(geos.Handle(), region);
  GEOSGeom_destroy_r(geos.Handle(), buffer);
  return area;
}

TEST(ObjectLivarot, OffsetShapeAgreesWithGeosForEveryJoin) {
  cliptest::Geos geos;
  // The L adds a concave corner, where joins swap roles between growing and shrinking. The hole
  // moves against the outline: its 40 wide side becomes 28 at distance 6 and 52 at -6.
  const std::vector<ShapeCase> shapes = {
      {"square", {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}}},
      {"L", {{{0, 0}, {120, 0}, {120, 40}, {40, 40}, {40, 120}, {0, 120}}}},
      {"square with hole", {{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{30, 30}, {70, 30}, {70, 70}, {30, 70}}}},
      {"hexagon", {RegularRing(60, 60, 60, 6)}},
  };
  for (const ShapeCase& c : shapes) {
    std::unique_ptr<CDW_KoltObjectShape> source(cliptest::PolygonShape(c.rings));
    for (int join : {LivarotGraph::kJoinBevel, LivarotGraph::kJoinRound, LivarotGraph::kJoinMiter}) {
      for (double distance : {6.0, -6.0}) {
        SCOPED_TRACE(std::string(c.name) + " join " + std::to_string(join) + " distance " + std::to_string(distance));
        CDW_KoltObjectLivarot object;
        // BuildShape returns a graph and also leaves a path in the object, which the OffsetShape
        // call below works from. It has to run first.
        std::unique_ptr<LivarotGraph> clean = object.BuildShape(source.get(), true, 0.03);
        ASSERT_GT(clean->EdgeCount(), 0);
        std::unique_ptr<LivarotGraph> offset = object.OffsetShape(distance, join);
        ASSERT_GT(offset->EdgeCount(), 0);
        const double reference = BufferArea(geos, c.rings, distance, join);
        const double area = geos.RegionArea(NodeRings(*OutlineOf(*offset)));
        // For the square grown by 6 with mitred corners the reference is 112 * 112 = 12544, so the
        // area may differ by about 65.
        EXPECT_NEAR(reference, area, 5e-3 * reference + 2.0);
      }
    }
  }
}

TEST(ObjectLivarot, OffsetShapeOfCircleGrowsAndShrinksByTheDistance) {
  std::unique_ptr<CDW_KoltObjectShape> circle(cliptest::Circle(0, 0, 50));
  // The last distance leaves a circle of radius 1, close to vanishing, which must still yield
  // edges.
  for (double distance : {10.0, -10.0, -49.0}) {
    CDW_KoltObjectLivarot object;
    // The returned graph can be dropped at once because OffsetShape relies on what the object
    // keeps, not on this graph.
    object.BuildShape(circle.get(), true, 0.03);
    std::unique_ptr<LivarotGraph> offset = object.OffsetShape(distance, LivarotGraph::kJoinRound);
    ASSERT_GT(offset->PointCount(), 0) << distance;
    ASSERT_GT(offset->EdgeCount(), 0) << distance;
    // Points are reached through the edges, so a point that no edge uses is not measured.
    for (int32_t e = 0; e < offset->EdgeCount(); ++e) {
      for (int32_t end : {offset->Edge(e).start, offset->Edge(e).end}) {
        const LivarotGraphPoint& p = offset->Point(end);
        EXPECT_NEAR(50 + distance, std::hypot(p.x, p.y), 0.3) << distance;
      }
    }
  }
}

// An inset that swallows the outline leaves an empty graph after the coarser tries, and nothing
// for LoadFromShape to add; any join value outside 0..2 is a bevel.
TEST(ObjectLivarot, OffsetShapeThatSwallowsTheOutlineIsEmpty) {
  std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, 10, 10));
  // The square is only 5 from centre to side, so an inset of 20 removes it under every join. The
  // values 7 and -3 check that unknown joins behave the same here.
  for (int join : {0, 1, 2, 7, -3}) {
    CDW_KoltObjectLivarot object;
    object.BuildShape(square.get(), true, 0.03);
    std::unique_ptr<LivarotGraph> offset = object.OffsetShape(-20, join);
    EXPECT_EQ(0, offset->EdgeCount()) << join;
    CDW_KoltObjectLivarot loaded;
    // An empty graph counts as a successful load that adds nothing, whereas a null graph makes
    // LoadFromShape return false.
    EXPECT_TRUE(loaded.LoadFromShape(offset.get(), true, 0.2));
    EXPECT_EQ(0, loaded.GetPathList()->PathCount());
  }
  CDW_KoltObjectLivarot odd;
  std::unique_ptr<LivarotGraph> grown;
  odd.BuildShape(square.get(), true, 0.03);
  grown = odd.OffsetShape(2, 9);
  std::unique_ptr<LivarotGraph> bevel;
  CDW_KoltObjectLivarot plain;
  plain.BuildShape(square.get(), true, 0.03);
  bevel = plain.OffsetShape(2, LivarotGraph::kJoinBevel);
  // A bevelled growth by 2 measures 100 + 80 + 4 * 2 = 188, against 196 for a mitre and about
  // 192.6 for round corners. The tiny tolerance therefore proves that join 9 gave a bevel.
  EXPECT_NEAR(cliptest::Geos().RegionArea(NodeRings(*OutlineOf(*bevel))),
              cliptest::Geos().RegionArea(NodeRings(*OutlineOf(*grown))), 1e-6);
}

TEST(ObjectLivarot, OffsetShapeWithoutPathIsEmpty) {
  CDW_KoltObjectLivarot object;
  // With no earlier BuildShape there is no path to offset. The result is then an empty graph and
  // not null, so callers may read it directly.
  EXPECT_EQ(0, object.OffsetShape(5, 1)->PointCount());
  EXPECT_FALSE(object.LoadFromShape(nullptr, false, 0));
}

TEST(ObjectLivarot, LoadFromShapeWithSimplifyStaysWithinTolerance) {
  std::unique_ptr<CDW_KoltObjectShape> circle(cliptest::Circle(100, 100, 60));
  CDW_KoltObjectLivarot object;
  std::unique_ptr<LivarotGraph> clean = object.BuildShape(circle.get(), true, 0.03);
  CDW_KoltObjectLivarot simplified;
  ASSERT_TRUE(simplified.LoadFromShape(clean.get(), true, 0.5));
  ASSERT_EQ(1, simplified.GetPathList()->PathCount());
  std::vector<CDW_PointD> points;
  simplified.GetPathList()->PathAt(0)->FlattenToList(0.05, 1, false, points);
  // The bound exceeds the simplify tolerance of 0.5 because flattening the circle and snapping it
  // to the grid add their own small errors.
  for (const CDW_PointD& p : points) EXPECT_NEAR(60, std::hypot(p.x - 100, p.y - 100), 0.8);
}

// A polyline straight to within 0.01 comes back as lines only.
TEST(ObjectLivarot, BuildSimplifiedStraightRunGivesLineAnchors) {
  std::unique_ptr<CDW_KoltObjectShape> run(cliptest::PolygonShape(
      {{{0, 0}, {10, 0.002}, {20, -0.003}, {30, 0.001}, {40, 0}, {40, 30}, {20, 30.004}, {0, 30}}}, false));
  // Zero, negative and NaN tolerances must still give a usable result. NaN needs its own case
  // because every ordered comparison with it is false, so a test such as tolerance <= 0 does not
  // catch it.
  for (double tolerance : {0.0, -1.0, 0.05, std::numeric_limits<double>::quiet_NaN()}) {
    CDW_KoltObjectLivarot object;
    object.SetCurveMode(true);
    EXPECT_TRUE(object.BuildSimplified(run.get(), tolerance));
    ASSERT_EQ(1, object.GetPathList()->PathCount()) << tolerance;
    const CDW_KoltPath* contour = object.GetPathList()->PathAt(0);
    EXPECT_EQ(0, contour->closed);
    for (const CDW_KoltPathNode* node : contour->nodes) EXPECT_TRUE(node->IsAnchor()) << tolerance;
    // Simplifying may drop inner points but must keep the ends of an open run, here (0, 0) and (0,
    // 30).
    EXPECT_NEAR(0, contour->FirstNode()->x, 1e-9);
    EXPECT_NEAR(30, contour->LastNode()->y, 1e-9);
  }
}

// A dense circle is refitted with cubics within the tolerance, one contour per source contour.
TEST(ObjectLivarot, BuildSimplifiedRefitsCurvesWithinTolerance) {
  // With this many corners the polygons stray from their true circles by only about 0.0015 and
  // 0.0025, so the checks can measure against the circles themselves.
  std::unique_ptr<CDW_KoltObjectShape> shape(
      cliptest::PolygonShape({RegularRing(100, 100, 50, 400), RegularRing(300, 100, 20, 200)}));
  for (double tolerance : {0.1, 0.5}) {
    CDW_KoltObjectLivarot object;
    object.SetCurveMode(true);
    ASSERT_TRUE(object.BuildSimplified(shape.get(), tolerance));
    ASSERT_EQ(2, object.GetPathList()->PathCount());
    int handles = 0;
    for (int k = 0; k < 2; ++k) {
      const CDW_KoltPath* contour = object.GetPathList()->PathAt(k);
      EXPECT_NE(0, contour->closed);
      // At least one handle over both contours proves that cubics were fitted; a result made of
      // lines alone would also pass the distance check.
      for (const CDW_KoltPathNode* node : contour->nodes) handles += node->IsHandle();
      EXPECT_LT(contour->NodeCount(), k == 0 ? 400 : 200);
      std::vector<CDW_PointD> points;
      contour->FlattenToList(0.02, 1, false, points);
      const double cx = k == 0 ? 100 : 300, r = k == 0 ? 50 : 20;
      // The extra 0.05 covers the flattening done for this check and the corners of the source
      // polygon.
      for (const CDW_PointD& p : points) EXPECT_NEAR(r, std::hypot(p.x - cx, p.y - 100), tolerance + 0.05);
    }
    EXPECT_GT(handles, 0);
  }
}

// Hostile outlines: refused before the engine, never a crash or a hang.
TEST(ObjectLivarot, HostileOutlinesGiveEmptyResults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The cases cover values that are not finite, coordinates too large for the engine's grid, and
  // outlines with too few distinct points to enclose an area.
  const std::vector<ShapeCase> cases = {
      {"nan", {{{0, 0}, {nan, 0}, {10, 10}}}},
      {"infinity", {{{0, 0}, {10, inf}, {10, 10}}}},
      {"huge", {{{0, 0}, {1e12, 0}, {1e12, 1e12}}}},
      {"just beyond the grid", {{{0, 0}, {LivarotGraph::kMaxCoordinate * 2, 0}, {0, 10}}}},
      {"single point", {{{5, 5}}}},
      {"two points", {{{5, 5}, {6, 6}}}},
      {"all coincident", {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto* source = new CDW_KoltObjectShape;
    for (const Ring& ring : c.rings) source->GetPathList()->AppendPath(cliptest::Polyline(ring, true));
    std::unique_ptr<CDW_KoltObjectShape> owner(source);
    for (int flags : {0, 1}) {
      CDW_KoltObjectLivarot object;
      // A refused outline still returns true. The return value does not say that there are
      // contours, so callers must look at the path list.
      ASSERT_TRUE(object.BuildFromObject(source, flags));
      EXPECT_EQ(0, object.GetLivarotShape()->EdgeCount());
      EXPECT_EQ(0, object.GetPathList()->PathCount());
      EXPECT_EQ(0, object.OffsetShape(5, 1)->EdgeCount());
      CDW_KoltObjectLivarot simplified;
      simplified.SetCurveMode(flags == 1);
      EXPECT_TRUE(simplified.BuildSimplified(source, 0.1));
      // The two routes differ here: BuildFromObject yields no contour for these inputs, while
      // BuildSimplified still gives one for the single source contour.
      EXPECT_EQ(1, simplified.GetPathList()->PathCount());
    }
  }
  CDW_KoltObjectShape empty;
  CDW_KoltObjectLivarot object;
  EXPECT_TRUE(object.BuildFromObject(&empty, 0));
  EXPECT_EQ(0, object.GetPathList()->PathCount());
  EXPECT_EQ(0, object.BuildShape(&empty, false, 0)->PointCount());
  EXPECT_EQ(0, object.BuildShape(nullptr, true, 0.03)->PointCount());
  EXPECT_TRUE(object.BuildSimplified(&empty, 0.1));
  // A null source counts as success here, unlike in BuildFromObject, which returns false for it.
  EXPECT_TRUE(object.BuildSimplified(nullptr, 0.1));
}

TEST(ObjectLivarot, HostileOffsetDistancesGiveEmptyGraphs) {
  std::unique_ptr<CDW_KoltObjectShape> square(cliptest::Rect(0, 0, 10, 10));
  // 1e300 is finite, so a check for NaN and infinity alone would let it through to the offset
  // arithmetic.
  for (double distance : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
    CDW_KoltObjectLivarot object;
    object.BuildShape(square.get(), true, 0.03);
    EXPECT_EQ(0, object.OffsetShape(distance, 1)->EdgeCount()) << distance;
  }
}

// A 100,000-point noisy ring goes through and back in reasonable time.
TEST(ObjectLivarot, LargePolygonGoesThroughTheEngine) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> noise(-0.5, 0.5);
  Ring ring;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    // The angle only grows, so the ring does not cross itself before snapping, however much the
    // radius jumps.
    const double a = 2 * M_PI * i / n;
    // Neighbouring points are about 2 * pi * 1000 / 100000 = 0.063 apart along the circle, just
    // two cells of the 1/32 grid, while the radius varies by up to 0.5 either way. Snapping can
    // thus make edges meet or cross in very many places.
    const double r = 1000 + noise(random);
    ring.push_back({r * std::cos(a), r * std::sin(a)});
  }
  std::unique_ptr<CDW_KoltObjectShape> source(cliptest::PolygonShape({ring}));
  CDW_KoltObjectLivarot object;
  ASSERT_TRUE(object.BuildFromObject(source.get(), 0));
  cliptest::Geos geos;
  const double reference = geos.RegionArea({ring});
  // The allowance is 0.2 percent, roughly 6300 on an area near 3.14 million.
  EXPECT_NEAR(reference, geos.RegionArea(NodeRings(object)), 2e-3 * reference);
}

}  // namespace
