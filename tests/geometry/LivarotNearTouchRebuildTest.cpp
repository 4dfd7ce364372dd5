// Rebuilds of two circles that nearly touch or barely overlap, under every fill rule: the region
// agrees with GEOS, and every result edge keeps within one grid step (1/32) of the input edges:
// its ends lie on the grid, and points within 1/64 of an edge are moved onto it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "LivarotGraphTestSupport.h"

namespace {

double SegmentDistance(double px, double py, const LivarotTestSegment& s) {
  const double vx = s.x2 - s.x1, vy = s.y2 - s.y1;
  const double length = vx * vx + vy * vy;
  double t = length > 0 ? ((px - s.x1) * vx + (py - s.y1) * vy) / length : 0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return std::hypot(s.x1 + t * vx - px, s.y1 + t * vy - py);
}

// The largest distance of a sample of the result's edges from the nearest input edge.
double LargestStray(const LivarotGraph& result, const LivarotTestRings& rings) {
  const std::vector<LivarotTestSegment> input = LivarotTestSegments(rings);
  double worst = 0;
  for (const LivarotTestSegment& e : LivarotTestSegments(result))
    for (int k = 0; k <= 8; ++k) {
      const double t = k / 8.0;
      const double x = e.x1 + t * (e.x2 - e.x1), y = e.y1 + t * (e.y2 - e.y1);
      double nearest = 1e300;
      for (const LivarotTestSegment& s : input) nearest = std::fmin(nearest, SegmentDistance(x, y, s));
      worst = std::fmax(worst, nearest);
    }
  return worst;
}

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
    for (int rule = 0; rule < 3; ++rule) {
      const std::string what = "round " + std::to_string(round) + " rule " + std::to_string(rule) + " gap " +
                               std::to_string(gap);
      LivarotGraph raw, clean;
      LivarotTestAddRings(raw, rings);
      ASSERT_EQ(clean.BuildFromRaw(raw, rule, false), LivarotGraph::kOk) << what;
      EXPECT_TRUE(clean.IsBalanced(true)) << what;
      EXPECT_LE(LargestStray(clean, rings), 1.0 / 32) << what;
      LivarotGeos geos;
      GEOSGeometry* ref = geos.Reference(rings, rule, false);
      bool facesOk = true;
      GEOSGeometry* got = geos.Result(clean, &facesOk);
      EXPECT_TRUE(facesOk) << what;
      EXPECT_LE(geos.SymDiffArea(ref, got), LivarotTestAreaTolerance(geos.Area(ref), geos.Length(ref))) << what;
    }
  }
}

}  // namespace
