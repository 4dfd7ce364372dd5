// Rebuilds of rings that nearly touch or barely overlap, against GEOS: the region agrees, every
// result edge keeps within one grid step (1/32) of the input edges and still names where on them
// it lies, and every vertex of the result lies within 1/16 of GEOS's outline of the same input.
// Edges that meet at a small angle are where snapping to the grid moves a crossing far along
// them, so the cases sweep the gap and the angle, turned and moved off the axes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "LivarotGraphTestSupport.h"

namespace {

constexpr double kVertexTolerance = 1.0 / 16;

// The largest distance of a sample of the result's edges from the nearest input edge.
double LargestStray(LivarotGeos& geos, const LivarotGraph& result, const LivarotTestRings& rings) {
  GEOSContextHandle_t h = geos.handle();
  std::vector<GEOSGeometry*> lines;
  for (const LivarotTestSegment& s : LivarotTestSegments(rings)) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, 2, 2);
    GEOSCoordSeq_setXY_r(h, seq, 0, s.x1, s.y1);
    GEOSCoordSeq_setXY_r(h, seq, 1, s.x2, s.y2);
    lines.push_back(GEOSGeom_createLineString_r(h, seq));
  }
  GEOSGeometry* input = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(),
                                                    static_cast<unsigned>(lines.size()));
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, input);
  double worst = 0;
  for (const LivarotTestSegment& e : LivarotTestSegments(result))
    for (int k = 0; k <= 8; ++k) {
      const double t = k / 8.0;
      GEOSGeometry* point = GEOSGeom_createPointFromXY_r(h, e.x1 + t * (e.x2 - e.x1), e.y1 + t * (e.y2 - e.y1));
      double d = 0;
      GEOSPreparedDistance_r(h, prepared, point, &d);
      GEOSGeom_destroy_r(h, point);
      worst = std::fmax(worst, d);
    }
  GEOSPreparedGeom_destroy_r(h, prepared);
  GEOSGeom_destroy_r(h, input);
  return worst;
}

struct FarVertex {
  double distance = 0, x = 0, y = 0;
};

// The vertex of the result farthest from the outline of the reference region.
FarVertex FarthestVertex(LivarotGeos& geos, const GEOSGeometry* reference, const LivarotGraph& result) {
  GEOSContextHandle_t h = geos.handle();
  GEOSGeometry* outline = GEOSBoundary_r(h, reference);
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, outline);
  FarVertex far;
  for (int32_t i = 0; i < result.PointCount(); ++i) {
    const LivarotGraphPoint& p = result.Point(i);
    if (p.incoming + p.outgoing == 0) continue;
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(h, p.x, p.y);
    double d = 0;
    GEOSPreparedDistance_r(h, prepared, point, &d);
    GEOSGeom_destroy_r(h, point);
    if (d > far.distance) far = {d, p.x, p.y};
  }
  GEOSPreparedGeom_destroy_r(h, prepared);
  GEOSGeom_destroy_r(h, outline);
  return far;
}

std::string Where(const FarVertex& v) {
  return "vertex (" + std::to_string(v.x) + ", " + std::to_string(v.y) + ") lies " +
         std::to_string(v.distance) + " from GEOS's outline";
}

// Rebuilds the rings under the rule and checks the result against GEOS's region of them.
void ExpectRebuildFollowsGeos(const LivarotTestRings& rings, int rule, const std::string& what) {
  LivarotGraph raw, clean;
  LivarotTestAddRings(raw, rings);
  ASSERT_EQ(clean.BuildFromRaw(raw, rule, false), LivarotGraph::kOk) << what;
  EXPECT_TRUE(clean.IsBalanced(true)) << what;
  LivarotGeos geos;
  EXPECT_LE(LargestStray(geos, clean, rings), 1.0 / 32) << what;
  GEOSGeometry* ref = geos.Reference(rings, rule, false);
  bool facesOk = true;
  GEOSGeometry* got = geos.Result(clean, &facesOk);
  EXPECT_TRUE(facesOk) << what;
  EXPECT_LE(geos.SymDiffArea(ref, got), LivarotTestAreaTolerance(geos.Area(ref), geos.Length(ref))) << what;
  const FarVertex far = FarthestVertex(geos, ref, clean);
  EXPECT_LE(far.distance, kVertexTolerance) << what << ": " << Where(far);
}

// The union and difference of the two rings made clean one by one, against GEOS's of the clean
// rings (the combination sees only those).
void ExpectCombineFollowsGeos(const LivarotTestRing& a, const LivarotTestRing& b, const std::string& what) {
  for (int op : {LivarotGraph::kUnion, LivarotGraph::kDifference}) {
    LivarotGraph rawA, rawB, cleanA, cleanB, result;
    LivarotTestAddRings(rawA, {a});
    LivarotTestAddRings(rawB, {b});
    ASSERT_EQ(cleanA.BuildFromRaw(rawA, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk) << what;
    ASSERT_EQ(cleanB.BuildFromRaw(rawB, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk) << what;
    ASSERT_EQ(result.Combine(&cleanA, &cleanB, op), LivarotGraph::kOk) << what;
    LivarotGeos geos;
    bool okA = true, okB = true;
    GEOSGeometry* ref = geos.Op(geos.Result(cleanA, &okA), geos.Result(cleanB, &okB), op);
    const FarVertex far = FarthestVertex(geos, ref, result);
    EXPECT_LE(far.distance, kVertexTolerance) << what << " operation " << op << ": " << Where(far);
  }
}

LivarotTestRing Turned(const LivarotTestRing& ring, double angle, double dx, double dy) {
  const double c = std::cos(angle), s = std::sin(angle);
  LivarotTestRing out;
  for (const LivarotTestPoint& p : ring) out.push_back({dx + c * p.x - s * p.y, dy + s * p.x + c * p.y});
  return out;
}

LivarotTestRing Reversed(LivarotTestRing ring) { return {ring.rbegin(), ring.rend()}; }

TEST(LivarotNearTouchRebuild, NearlyTouchingCirclesKeepToTheirEdgesAndAgreeWithGeos) {
  std::mt19937 random(47);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 120; ++round) {
    const double r = 5 + 50 * unit(random);
    // From a 0.035 overlap to a 0.035 gap: about one grid step either way.
    const double gap = (unit(random) - 0.5) * 0.07;
    const double angle = 2 * M_PI * unit(random);
    const int n = 16 + static_cast<int>(unit(random) * 100);
    const double d = 2 * r + gap;
    const LivarotTestRings rings{LivarotTestCircle(0, 0, r, n),
                                 LivarotTestCircle(d * std::cos(angle), d * std::sin(angle), r, n + 3)};
    for (int rule = 0; rule < 3; ++rule)
      ExpectRebuildFollowsGeos(rings, rule,
                               "round " + std::to_string(round) + " rule " + std::to_string(rule) +
                                   " gap " + std::to_string(gap));
  }
}

// Two 80 x 20 rectangles, one above the other: the lower's top edge on y = 0, the upper's bottom
// edge through (7.3, gap) and turned by the angle, so that the two cross at a small angle (or,
// at angle 0, run parallel at the gap); the pair is then turned and moved as a whole. Under
// non-zero the region is the union; with the upper reversed, under positive, the lower minus it.
TEST(LivarotNearTouchRebuild, EdgesMeetingAtSmallAnglesCrossWhereTheGivenEdgesCross) {
  const double gaps[] = {0, 1e-4, 1e-3, 1.0 / 64, 1.0 / 32, -1e-3, -1.0 / 64};
  const double angles[] = {0, 1e-4, 1e-3, 1e-2, 0.1};
  std::mt19937 random(64);
  std::uniform_real_distribution<double> unit(0, 1);
  for (double gap : gaps)
    for (double angle : angles)
      for (int copy = 0; copy < 4; ++copy) {
        // The first copy stays on the axes; exactly parallel edges turned off the axes meet
        // only through rounding, which no outline can follow.
        if (angle == 0 && gap == 0 && copy > 0) continue;
        const double turn = copy == 0 ? 0 : 2 * M_PI * unit(random);
        const double dx = copy == 0 ? 0 : 200 * unit(random) - 100;
        const double dy = copy == 0 ? 0 : 200 * unit(random) - 100;
        const LivarotTestRing lower = Turned(LivarotTestRect(-40, -20, 40, 0), turn, dx, dy);
        LivarotTestRing upper = LivarotTestRect(-40, 0, 40, 20);
        upper = Turned(Turned(upper, angle, 7.3, gap), turn, dx, dy);
        const std::string what = "gap " + std::to_string(gap) + " angle " + std::to_string(angle) +
                                 " copy " + std::to_string(copy);
        ExpectRebuildFollowsGeos({lower, upper}, LivarotGraph::kFillNonZero, what + " union");
        ExpectRebuildFollowsGeos({Reversed(lower), upper}, LivarotGraph::kFillPositive, what + " difference");
        ExpectCombineFollowsGeos(lower, upper, what);
      }
}

// Every result edge still names the input edge it runs along and where on it: the place its
// source parameters give lies at its ends, also where the rebuild split the edges it was given.
TEST(LivarotNearTouchRebuild, ResultEdgesKeepTheirPlaceOnTheInputEdges) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> unit(0, 1);
  for (double angle : {1e-4, 1e-3, 1e-2}) {
    const double turn = 2 * M_PI * unit(random);
    const LivarotTestRings rings{Turned(LivarotTestRect(-40, -20, 40, 0), turn, 30, -20),
                                 Turned(Turned(LivarotTestRect(-40, 0, 40, 20), angle, 7.3, -1e-3), turn, 30, -20)};
    LivarotGraph raw, clean;
    LivarotTestAddRings(raw, rings);
    raw.UseEdgeSources(true);
    for (int32_t e = 0; e < raw.EdgeCount(); ++e) raw.Source(e) = {e / 4, e % 4, 0.0, 1.0};
    ASSERT_EQ(clean.BuildFromRaw(raw, LivarotGraph::kFillNonZero, false), LivarotGraph::kOk);
    ASSERT_TRUE(clean.HasFlag(LivarotGraph::kFlagEdgeSources));
    auto along = [&](const LivarotEdgeSource& s, double t) {
      const LivarotTestRing& ring = rings[static_cast<size_t>(s.pathId)];
      const LivarotTestPoint& a = ring[static_cast<size_t>(s.piece)];
      const LivarotTestPoint& b = ring[static_cast<size_t>(s.piece + 1) % ring.size()];
      return LivarotTestPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    };
    for (int32_t e = 0; e < clean.EdgeCount(); ++e) {
      const LivarotEdgeSource& s = clean.Source(e);
      ASSERT_TRUE(s.pathId == 0 || s.pathId == 1) << "edge " << e;
      const LivarotGraphPoint& start = clean.Point(clean.Edge(e).start);
      const LivarotGraphPoint& end = clean.Point(clean.Edge(e).end);
      const LivarotTestPoint from = along(s, s.tStart), to = along(s, s.tEnd);
      EXPECT_LE(std::hypot(from.x - start.x, from.y - start.y), 1.0 / 16) << "angle " << angle << " edge " << e;
      EXPECT_LE(std::hypot(to.x - end.x, to.y - end.y), 1.0 / 16) << "angle " << angle << " edge " << e;
    }
  }
}

// Polygonal circles at those gaps, of random sizes, side counts and directions: near where they
// touch, their sides meet at small angles.
TEST(LivarotNearTouchRebuild, PolygonsAtTheGapsFollowTheOutline) {
  const double gaps[] = {0, 1e-4, 1e-3, 1.0 / 64, 1.0 / 32, -1e-4, -1e-3, -1.0 / 64, -1.0 / 32};
  std::mt19937 random(16);
  std::uniform_real_distribution<double> unit(0, 1);
  for (double gap : gaps)
    for (int copy = 0; copy < 5; ++copy) {
      const double r = 5 + 50 * unit(random);
      const double angle = 2 * M_PI * unit(random);
      const int n = 16 + static_cast<int>(unit(random) * 100);
      const double d = 2 * r + gap;
      const double dx = 200 * unit(random) - 100, dy = 200 * unit(random) - 100;
      const LivarotTestRing a = LivarotTestCircle(dx, dy, r, n);
      const LivarotTestRing b = LivarotTestCircle(dx + d * std::cos(angle), dy + d * std::sin(angle), r, n + 3);
      const std::string what = "gap " + std::to_string(gap) + " copy " + std::to_string(copy);
      ExpectRebuildFollowsGeos({a, b}, LivarotGraph::kFillNonZero, what + " union");
      ExpectRebuildFollowsGeos({a, b}, LivarotGraph::kFillEvenOdd, what + " even-odd");
      ExpectRebuildFollowsGeos({Reversed(a), b}, LivarotGraph::kFillPositive, what + " difference");
      ExpectCombineFollowsGeos(a, b, what);
    }
}

// Random circles as the weld's tests lay them out (radius 6, each point in about three).
TEST(LivarotNearTouchRebuild, RandomCircleSetsFollowTheOutline) {
  for (int count : {100, 300}) {
    std::mt19937 random(static_cast<unsigned>(count));
    const double radius = 6;
    const double side = std::sqrt(count * M_PI * radius * radius / 3);
    std::uniform_real_distribution<double> at(0, side);
    LivarotTestRings rings;
    for (int i = 0; i < count; ++i) {
      const double x = at(random), y = at(random);
      rings.push_back(LivarotTestCircle(x, y, radius, 24 + i % 17));
    }
    ExpectRebuildFollowsGeos(rings, LivarotGraph::kFillNonZero, std::to_string(count) + " circles");
  }
}

}  // namespace
