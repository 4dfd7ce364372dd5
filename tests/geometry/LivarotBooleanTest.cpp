// Boolean combinations and offsets of clean graphs against GEOS.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "LivarotGraphTestSupport.h"
#include "geometry/livarot/LivarotPath.h"

namespace {

// Checks boolean combinations and offsets of polygon graphs, using GEOS as an independent
// reference for most of the regions. Rings are first added to a raw graph, and BuildFromRaw turns
// that into a clean one, which Combine and a nonzero Offset need as input. Combine gives a clean
// result at once, whereas Offset gives a raw outline that must be rebuilt with the positive fill
// rule before its area means anything. The later tests go through OffsetOutline, which takes a
// path and does these stages in one call, and cover inputs that are empty or shrink to nothing.
struct BooleanCase {
  const char* name;
  LivarotTestRings a, b;
};

// Each side is read with the even-odd rule, so the second ring of the hole-and-bar case cuts a
// hole and the crossing ring of the figure eight encloses two separate lobes. The squares cover
// the touching cases: a whole side, part of a side, or a single corner in common.
std::vector<BooleanCase> BooleanShapes() {
  return {
      {"disjoint squares", {LivarotTestRect(0, 0, 10, 10)}, {LivarotTestRect(20, 0, 30, 10)}},
      {"corner overlap", {LivarotTestRect(0, 0, 20, 20)}, {LivarotTestRect(10, 10, 30, 30)}},
      {"shared side", {LivarotTestRect(0, 0, 10, 10)}, {LivarotTestRect(10, 0, 20, 10)}},
      {"identical", {LivarotTestRect(0, 0, 10, 10)}, {LivarotTestRect(0, 0, 10, 10)}},
      {"contained", {LivarotTestRect(0, 0, 30, 30)}, {LivarotTestRect(10, 10, 20, 20)}},
      {"touching corner", {LivarotTestRect(0, 0, 10, 10)}, {LivarotTestRect(10, 10, 20, 20)}},
      {"partly shared side", {LivarotTestRect(0, 0, 10, 10)}, {LivarotTestRect(10, 5, 20, 20)}},
      {"hole and bar",
       {LivarotTestRect(0, 0, 30, 30), {{10, 10}, {10, 20}, {20, 20}, {20, 10}}},
       {LivarotTestRect(-5, 12, 35, 18)}},
      {"circles", {LivarotTestCircle(0, 0, 40, 60)}, {LivarotTestCircle(25, 5, 30, 50)}},
      {"figure eight and square", {{{0, 0}, {20, 20}, {20, 0}, {0, 20}}}, {LivarotTestRect(5, -5, 15, 25)}},
  };
}

// Both inputs made clean by an even-odd rebuild, combined, compared with GEOS on the same regions.
void ExpectCombineMatches(const LivarotTestRings& a, const LivarotTestRings& b, int operation,
                          const std::string& what) {
  LivarotGraph rawA, rawB, cleanA, cleanB, result;
  LivarotTestAddRings(rawA, a);
  LivarotTestAddRings(rawB, b);
  ASSERT_EQ(cleanA.BuildFromRaw(rawA, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  ASSERT_EQ(cleanB.BuildFromRaw(rawB, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  const int32_t code = result.Combine(&cleanA, &cleanB, operation);
  ASSERT_EQ(code, LivarotGraph::kOk) << what;
  // With true the edge directions count: each point needs as many edges coming in as going out,
  // which a set of closed outlines always satisfies.
  EXPECT_TRUE(result.IsBalanced(true)) << what;
  LivarotGeos geos;
  GEOSGeometry* ref = geos.Op(geos.Reference(a, LivarotGraph::kFillEvenOdd, false),
                              geos.Reference(b, LivarotGraph::kFillEvenOdd, false), operation);
  bool facesOk = true;
  GEOSGeometry* got = geos.Result(result, &facesOk);
  EXPECT_TRUE(facesOk) << what << ": an edge without the filled region on its right";
  const double area = geos.Area(ref);
  // The area of the symmetric difference is measured because equal areas alone would also accept a
  // region of the right size in the wrong place. The tolerance takes the boundary length as well
  // as the area, since small shifts of the points add error along the whole outline.
  EXPECT_LE(geos.SymDiffArea(ref, got), LivarotTestAreaTolerance(area, geos.Length(ref)))
      << what << ": reference area " << area << ", result area " << geos.Area(got);
}

TEST(LivarotBoolean, ShapeTablesAgreeWithGeosForEveryOperation) {
  for (const BooleanCase& c : BooleanShapes())
    for (int op = 0; op < 4; ++op)
      ExpectCombineMatches(c.a, c.b, op, std::string(c.name) + " operation " + std::to_string(op));
}

TEST(LivarotBoolean, SeededRandomShapesAgreeWithGeos) {
  std::mt19937 rng(2020);
  for (int round = 0; round < 40; ++round) {
    // Even rounds ask for grid points and odd rounds do not. The point counts run from 3 to 9 and
    // change at different rates: round 5 combines a ring of 8 points with one of 5.
    const bool grid = round % 2 == 0;
    LivarotTestRings a = {LivarotTestRandomRing(rng, 3 + round % 7, 100, grid)};
    LivarotTestRings b = {LivarotTestRandomRing(rng, 3 + (round / 2) % 7, 100, grid)};
    // The circle joins b as a second ring under the even-odd rule, so wherever it overlaps the
    // random ring it cuts a hole instead of adding area.
    if (round % 3 == 0) b.push_back(LivarotTestCircle(50, 50, 20 + round % 10, 24));
    for (int op = 0; op < 4; ++op)
      ExpectCombineMatches(a, b, op, "round " + std::to_string(round) + " operation " + std::to_string(op));
  }
}

TEST(LivarotBoolean, RefusesSameRawAndMissingInputs) {
  LivarotGraph raw, clean, other, result;
  LivarotTestAddRings(raw, {LivarotTestRect(0, 0, 10, 10)});
  ASSERT_EQ(clean.BuildFromRaw(raw, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  // The result is filled beforehand so that the next checks can tell an untouched graph from an
  // emptied one.
  LivarotTestAddRings(result, {LivarotTestRect(0, 0, 1, 1)});
  // The same graph given as both inputs is turned down before the result is changed, so its four
  // edges remain.
  EXPECT_EQ(result.Combine(&clean, &clean, LivarotGraph::kUnion), LivarotGraph::kBadInput);
  EXPECT_EQ(result.EdgeCount(), 4) << "the result stays untouched";
  EXPECT_EQ(result.Combine(&clean, nullptr, LivarotGraph::kUnion), LivarotGraph::kBadInput);
  // An edge appended after the rebuild makes the graph raw.
  LivarotTestAddRings(other, {LivarotTestRect(0, 0, 10, 10)});
  EXPECT_EQ(result.Combine(&clean, &other, LivarotGraph::kUnion), LivarotGraph::kBadInput);
  // By now the result is empty, unlike after the same-graph refusal. A caller therefore cannot
  // count on keeping the old contents whenever kBadInput comes back.
  EXPECT_EQ(result.EdgeCount(), 0);
}

TEST(LivarotBoolean, DifferenceOfIdenticalSquaresIsEmptyAndSharedSideVanishes) {
  LivarotGraph rawA, rawB, a, b, result;
  LivarotTestAddRings(rawA, {LivarotTestRect(0, 0, 10, 10)});
  LivarotTestAddRings(rawB, {LivarotTestRect(0, 0, 10, 10)});
  ASSERT_EQ(a.BuildFromRaw(rawA, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  ASSERT_EQ(b.BuildFromRaw(rawB, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  EXPECT_EQ(result.Combine(&a, &b, LivarotGraph::kDifference), LivarotGraph::kOk);
  // No area is left, yet the code is kOk: an empty region is a valid result and not an error.
  EXPECT_EQ(result.EdgeCount(), 0);

  LivarotGraph rawC, c;
  LivarotTestAddRings(rawC, {LivarotTestRect(10, 0, 20, 10)});
  ASSERT_EQ(c.BuildFromRaw(rawC, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  EXPECT_EQ(result.Combine(&a, &c, LivarotGraph::kUnion), LivarotGraph::kOk);
  for (int32_t e = 0; e < result.EdgeCount(); ++e) {
    const LivarotGraphEdge& r = result.Edge(e);
    // The corner points (10,0) and (10,10) may stay in the union. Only an edge with both ends at x
    // = 10 would be the inner side that the two squares had in common.
    EXPECT_FALSE(result.Point(r.start).x == 10 && result.Point(r.end).x == 10)
        << "the shared side is gone";
  }
}

// ---- offsets ----

struct OffsetCase {
  const char* name;
  LivarotTestRings rings;
  // This is a distance and not a ratio, in the form Offset takes it. The two sharp triangles lower
  // it to 8 so that their long tips are cut off.
  double limit = 160;
};

double OffsetReferenceArea(LivarotGeos& geos, GEOSGeometry* shape, double d, int join,
                           double limit) {
  const int style = join == LivarotGraph::kJoinRound ? GEOSBUF_JOIN_ROUND
                    : join == LivarotGraph::kJoinMiter ? GEOSBUF_JOIN_MITRE
                                                       : GEOSBUF_JOIN_BEVEL;
  // GEOS expects the miter limit as a multiple of the offset distance, so the distance is divided
  // out: 8 with an offset of -3 gives about 2.67. The absolute value keeps the ratio positive when
  // shrinking.
  GEOSGeometry* buffered = GEOSBufferWithStyle_r(geos.handle(), shape, d, 16, GEOSBUF_CAP_FLAT,
                                                 style, limit / std::fabs(d));
  const double a = geos.Area(buffered);
  // Only the buffer made here is destroyed; the shape still belongs to the caller.
  GEOSGeom_destroy_r(geos.handle(), buffered);
  return a;
}

TEST(LivarotBoolean, OffsetsWithEveryJoinAgreeWithGeosBuffers) {
  const std::vector<OffsetCase> shapes = {
      {"square", {LivarotTestRect(0, 0, 40, 40)}},
      {"L shape", {{{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}}}},
      {"square with hole", {LivarotTestRect(0, 0, 60, 60), {{20, 20}, {20, 40}, {40, 40}, {40, 20}}}},
      {"circle", {LivarotTestCircle(0, 0, 30, 48)}},
      {"triangle", {{{0, 0}, {80, 10}, {30, 50}}}},
      {"sharp triangle clipped", {{{0, 0}, {100, 5}, {0, 10}}}, 8},
      {"sharp triangle reversed clipped", {{{0, 0}, {0, 10}, {100, 5}}}, 8},
  };
  for (const OffsetCase& c : shapes) {
    for (double d : {4.0, -3.0}) {
      for (int join = 0; join < 3; ++join) {
        const std::string what = std::string(c.name) + " distance " + std::to_string(d) +
                                 " join " + std::to_string(join);
        LivarotGraph raw, clean, offset, result;
        LivarotTestAddRings(raw, c.rings);
        // Even-odd filling ignores the direction of a ring, so the reversed triangle must start
        // from the same region as the forward one and end with the same area.
        ASSERT_EQ(clean.BuildFromRaw(raw, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
        ASSERT_EQ(offset.Offset(clean, d, join, c.limit), LivarotGraph::kOk) << what;
        // The offset outline can overlap itself, for example at inner corners. Keeping only
        // positive winding drops the loops that run the wrong way round; measuring the raw outline
        // would count them.
        ASSERT_EQ(result.BuildFromRaw(offset, LivarotGraph::kFillPositive, false), LivarotGraph::kOk)
            << what;
        LivarotGeos geos;
        bool facesOk = true;
        GEOSGeometry* got = geos.Result(result, &facesOk);
        EXPECT_TRUE(facesOk) << what;
        GEOSGeometry* shape = geos.Reference(c.rings, LivarotGraph::kFillEvenOdd, false);
        const double ref = OffsetReferenceArea(geos, shape, d, join, c.limit);
        // Round joins are chords within the arc tolerance; the others are exact.
        const double tol = LivarotTestAreaTolerance(ref, geos.Length(got)) +
                           (join == LivarotGraph::kJoinRound ? 0.02 * ref : 0.0);
        // Only the areas are compared here. For the square grown by 4 with round joins the
        // reference is about 2290, so the extra two percent allows some 46 units, while miter and
        // bevel joins get no such allowance.
        EXPECT_NEAR(geos.Area(got), ref, tol) << what;
      }
    }
  }
}

TEST(LivarotBoolean, UnitSquareMiterOffsetGrowsByOne) {
  LivarotGraph raw, clean, offset, result;
  LivarotTestAddRings(raw, {LivarotTestRect(0, 0, 1, 1)});
  ASSERT_EQ(clean.BuildFromRaw(raw, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  ASSERT_EQ(offset.Offset(clean, 1, LivarotGraph::kJoinMiter, 160), LivarotGraph::kOk);
  EXPECT_FALSE(offset.IsClean());
  ASSERT_EQ(result.BuildFromRaw(offset, LivarotGraph::kFillPositive, false), LivarotGraph::kOk);
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (int32_t e = 0; e < result.EdgeCount(); ++e) {
    for (int32_t p : {result.Edge(e).start, result.Edge(e).end}) {
      minX = std::min(minX, result.Point(p).x);
      minY = std::min(minY, result.Point(p).y);
      maxX = std::max(maxX, result.Point(p).x);
      maxY = std::max(maxY, result.Point(p).y);
    }
  }
  // Exact comparison works because whole numbers lie on the snapping grid of 1/32, so the rebuild
  // leaves them as they are.
  EXPECT_EQ(minX, -1);
  EXPECT_EQ(minY, -1);
  EXPECT_EQ(maxX, 2);
  EXPECT_EQ(maxY, 2);
  LivarotGeos geos;
  bool ok = true;
  // The miter fills the corners: 1 for the square, 4 for the strips along its sides and 4 for the
  // corner squares make 9. Bevel joins would give only 7.
  EXPECT_NEAR(geos.Area(geos.Result(result, &ok)), 9.0, 1e-9);
  EXPECT_TRUE(ok);
}

TEST(LivarotBoolean, ZeroOffsetCopiesRawOrClean) {
  LivarotGraph raw, copy;
  // The ring crosses itself at (5,5). A rebuild would need a new point there, so the equal point
  // counts below show that a zero distance copies the graph without cleaning it.
  LivarotTestAddRings(raw, {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}});
  ASSERT_EQ(copy.Offset(raw, 0, LivarotGraph::kJoinBevel, 160), LivarotGraph::kOk);
  ASSERT_EQ(copy.PointCount(), raw.PointCount());
  ASSERT_EQ(copy.EdgeCount(), raw.EdgeCount());
  EXPECT_FALSE(copy.IsClean());
  for (int32_t e = 0; e < raw.EdgeCount(); ++e) {
    EXPECT_EQ(copy.Edge(e).start, raw.Edge(e).start);
    EXPECT_EQ(copy.Edge(e).end, raw.Edge(e).end);
  }
  LivarotGraph small;
  // A graph without edges counts as clean, but there is nothing in it to offset by a nonzero
  // distance, and the call is refused.
  EXPECT_EQ(copy.Offset(small, 2, LivarotGraph::kJoinBevel, 160), LivarotGraph::kBadInput);
}

}  // namespace

namespace {

// Appends to the path it is given and returns that same path, so it must run just once per path; a
// second call would add another square on top of the first.
LivarotPath& SquarePath(LivarotPath& path, double side) {
  path.AppendMove(0, 0);
  path.AppendLine(side, 0);
  path.AppendLine(side, side);
  path.AppendLine(0, side);
  path.AppendClose();
  return path;
}

TEST(LivarotBoolean, OffsetOutlineGrowsAndShrinksAPath) {
  for (int join = 0; join < 3; ++join) {
    LivarotPath path;
    LivarotGraph grown, shrunk;
    ASSERT_EQ(LivarotGraph::OffsetOutline(SquarePath(path, 10), 0.01, 2, join, false, grown),
              LivarotGraph::kOk);
    // The path already holds its square from the call above and is used again as it is.
    ASSERT_EQ(LivarotGraph::OffsetOutline(path, 0.01, -2, join, false, shrunk), LivarotGraph::kOk);
    LivarotGeos geos;
    bool ok = true;
    const double a = geos.Area(geos.Result(grown, &ok));
    if (join == LivarotGraph::kJoinMiter) {
      // The side grows from 10 to 14, and 14 * 14 = 196. A bevel loses 2 at each corner, giving
      // 188, and a round join comes to about 192.6, so both fall inside the range checked below.
      EXPECT_NEAR(a, 196, 1e-6);
    } else {
      EXPECT_GT(a, 180);
      EXPECT_LT(a, 196);
    }
    // Shrinking leaves a side of 6 whatever the join, because joins add area only at corners that
    // turn outward from the moved outline.
    EXPECT_NEAR(geos.Area(geos.Result(shrunk, &ok)), 36, 1e-6);
    EXPECT_TRUE(ok);
  }
}

TEST(LivarotBoolean, OffsetOutlineThatVanishesEndsEmptyAfterItsRetries) {
  for (bool legacy : {false, true}) {
    LivarotPath path;
    LivarotGraph result;
    // Moving each side of a 4 by 4 square inward by 3 would leave a width of 4 - 6 = -2, so
    // nothing remains. That has to come back as success with an empty graph, in both settings of
    // the legacy flag.
    const int32_t code = LivarotGraph::OffsetOutline(SquarePath(path, 4), 0.01, -3,
                                                     LivarotGraph::kJoinRound, legacy, result);
    EXPECT_EQ(code, LivarotGraph::kOk);
    EXPECT_EQ(result.EdgeCount(), 0);
    EXPECT_TRUE(result.IsBalanced(true));
  }
  LivarotPath path;
  LivarotGraph result;
  EXPECT_EQ(LivarotGraph::OffsetOutline(SquarePath(path, 4), 0.01, NAN, 0, false, result),
            LivarotGraph::kBadCoordinates);
}

}  // namespace

namespace {

TEST(LivarotBoolean, AnEmptyInputCoversNothing) {
  LivarotGraph raw, square, flat, flatRaw;
  LivarotTestAddRings(raw, {LivarotTestRect(0, 0, 10, 10)});
  ASSERT_EQ(square.BuildFromRaw(raw, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  // A contour of no area rebuilds to no edges.
  LivarotTestAddRings(flatRaw, {{{0, 25}, {100, 100}, {100, 100}}});
  ASSERT_EQ(flat.BuildFromRaw(flatRaw, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  // The ring goes out along a line and straight back, so it encloses nothing. The rebuild still
  // succeeds, which makes this graph a clean input that Combine accepts, unlike a raw or null one.
  ASSERT_EQ(flat.EdgeCount(), 0);
  struct Case {
    LivarotGraph* a;
    LivarotGraph* b;
    int32_t op;
    int32_t edges;
  };
  // Both orders are listed because an empty side may be handled separately for a and b. The square
  // keeps its 4 edges wherever the operation retains it; intersecting with nothing, or subtracting
  // the square from nothing, leaves 0.
  const Case cases[] = {{&square, &flat, LivarotGraph::kUnion, 4},
                        {&flat, &square, LivarotGraph::kUnion, 4},
                        {&square, &flat, LivarotGraph::kIntersection, 0},
                        {&square, &flat, LivarotGraph::kDifference, 4},
                        {&flat, &square, LivarotGraph::kDifference, 0},
                        {&flat, &square, LivarotGraph::kSymmetricDifference, 4}};
  for (const Case& c : cases) {
    LivarotGraph result;
    EXPECT_EQ(result.Combine(c.a, c.b, c.op), LivarotGraph::kOk);
    EXPECT_EQ(result.EdgeCount(), c.edges) << "operation " << c.op;
    EXPECT_TRUE(result.IsClean());
  }
}

}  // namespace
