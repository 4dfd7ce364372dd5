// Rebuilds under the three fill rules against GEOS, on shape tables and seeded random contours.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "LivarotGraphTestSupport.h"

namespace {

// Feeds named shapes and seeded random contours to BuildFromRaw and compares each cleaned graph
// with a GEOS reference made from the same rings, rule and invert flag. RebuildShapes supplies the
// fixed cases, ExpectRebuildMatches does one build and comparison, and the two tests loop over
// rules and inputs. Agreement is measured as the area of the symmetric difference, so a result may
// split or order its edges differently from GEOS and still pass.
struct RebuildCase {
  const char* name;
  LivarotTestRings rings;
};

std::vector<RebuildCase> RebuildShapes() {
  std::vector<RebuildCase> cases;
  cases.push_back({"square", {LivarotTestRect(0, 0, 10, 10)}});
  cases.push_back({"square reversed", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}});
  // The two diagonals cross at (5, 5), where the ring has no point, so the rebuild has to create
  // one. The two lobes wind in opposite directions.
  cases.push_back({"figure eight", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}});
  cases.push_back({"two identical squares", {LivarotTestRect(0, 0, 10, 10), LivarotTestRect(0, 0, 10, 10)}});
  cases.push_back({"square with hole",
                   {LivarotTestRect(0, 0, 30, 30), {{10, 10}, {10, 20}, {20, 20}, {20, 10}}}});
  cases.push_back({"square with same-way inner square",
                   {LivarotTestRect(0, 0, 30, 30), LivarotTestRect(10, 10, 20, 20)}});
  cases.push_back({"overlapping squares",
                   {LivarotTestRect(0, 0, 20, 20), LivarotTestRect(10, 10, 30, 30)}});
  cases.push_back({"squares sharing a side",
                   {LivarotTestRect(0, 0, 10, 10), LivarotTestRect(10, 0, 20, 10)}});
  cases.push_back({"squares touching at a corner",
                   {LivarotTestRect(0, 0, 10, 10), LivarotTestRect(10, 10, 20, 20)}});
  // Each edge crosses two others, and the middle pentagon is wound twice: even-odd leaves it empty
  // while non-zero fills it.
  cases.push_back({"star", {{{0, 0}, {20, 60}, {40, 0}, {-10, 40}, {50, 40}}}});
  // Every edge lies on an identical copy and all windings double: 2 in the tips and 4 in the
  // middle, so even-odd fills nothing.
  cases.push_back({"pentagram twice round",
                   {{{0, 0}, {20, 60}, {40, 0}, {-10, 40}, {50, 40}, {0, 0}, {20, 60}, {40, 0},
                     {-10, 40}, {50, 40}}}});
  cases.push_back({"circle", {LivarotTestCircle(0, 0, 50, 64)}});
  cases.push_back({"circles overlapping",
                   {LivarotTestCircle(0, 0, 50, 64), LivarotTestCircle(30, 10, 40, 48, true),
                    LivarotTestCircle(-20, 20, 30, 40)}});
  cases.push_back({"point on a neighbour's edge",
                   {LivarotTestRect(0, 0, 20, 20), {{20, 5}, {30, 5}, {30, 15}, {20, 15}}}});
  cases.push_back({"collinear and zero-length edges",
                   {{{0, 0}, {5, 0}, {5, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}}});
  // The edge out to (15, 10) and the one back enclose no area, so the reference area is that of
  // the plain square, 100.
  cases.push_back({"spike", {{{0, 0}, {10, 0}, {10, 10}, {15, 10}, {10, 10}, {0, 10}}}});
  cases.push_back({"small slanted", {{{0.1, 0.2}, {3.3, 0.7}, {1.9, 2.6}}}});
  return cases;
}

// A failed ASSERT returns from this helper only; the calling test goes on with its next rule or
// shape. The text in what is therefore needed to tell which combination failed.
void ExpectRebuildMatches(const LivarotTestRings& rings, int rule, bool invert,
                          const std::string& what) {
  LivarotGraph raw, clean;
  LivarotTestAddRings(raw, rings);
  const int32_t code = clean.BuildFromRaw(raw, rule, invert);
  ASSERT_EQ(code, LivarotGraph::kOk) << what;
  EXPECT_TRUE(clean.IsClean()) << what;
  EXPECT_TRUE(clean.IsBalanced(true)) << what;
  LivarotGeos geos;
  GEOSGeometry* ref = geos.Reference(rings, rule, invert);
  bool facesOk = true;
  GEOSGeometry* got = geos.Result(clean, &facesOk);
  EXPECT_TRUE(facesOk) << what << ": an edge without the filled region on its right";
  const double area = geos.Area(ref);
  const double diff = geos.SymDiffArea(ref, got);
  // The allowance is worked out from the reference's area and boundary length, not from the
  // result, so a bad result cannot widen its own tolerance.
  EXPECT_LE(diff, LivarotTestAreaTolerance(area, geos.Length(ref)))
      << what << ": reference area " << area << ", result area " << geos.Area(got);
}

TEST(LivarotSweepRebuild, ShapeTablesAgreeWithGeosUnderEveryRule) {
  for (const RebuildCase& c : RebuildShapes()) {
    for (int rule = 0; rule < 3; ++rule) {
      for (bool invert : {false, true}) {
        // Inversion is exercised only together with the positive rule; the other two rules run
        // once per shape.
        if (invert && rule != LivarotGraph::kFillPositive) continue;
        ExpectRebuildMatches(c.rings, rule, invert,
                             std::string(c.name) + " rule " + std::to_string(rule) +
                                 (invert ? " inverted" : ""));
      }
    }
  }
}

TEST(LivarotSweepRebuild, SeededRandomContoursAgreeWithGeos) {
  std::mt19937 rng(20);
  for (int round = 0; round < 60; ++round) {
    LivarotTestRings rings;
    // Ring count and size argument both follow from the round number: round 4 gives two rings with
    // size argument 7. A reported round thus identifies its shape parameters.
    const int count = 1 + round % 3;
    for (int k = 0; k < count; ++k)
      rings.push_back(LivarotTestRandomRing(rng, 3 + round % 9, 100, round % 2 == 0));
    for (int rule = 0; rule < 3; ++rule)
      ExpectRebuildMatches(rings, rule, false,
                           "round " + std::to_string(round) + " rule " + std::to_string(rule));
  }
}

}  // namespace
