// Point-run reduction and cubic chain fitting of freehand strokes.
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPath.h"
#include "geometry/FreehandPointRun.h"

namespace {

// Checks two ways of simplifying a stroke: dropping points that lie within a tolerance of a chord,
// and fitting a chain of cubics whose error is a squared distance. The test points stay in a
// vector while the functions under test receive a run of pointers into it, so the vector must
// outlive the run and must not grow meanwhile. Reduction results are compared point by point or by
// count. Fits are judged by node count, finite coordinates and the largest distance from the
// samples to the drawn contour.
std::vector<const CDW_PointD*> FreehandRun(const std::vector<CDW_PointD>& points) {
  std::vector<const CDW_PointD*> run;
  for (const CDW_PointD& p : points) run.push_back(&p);
  return run;
}

std::vector<CDW_PointD> FreehandReduced(const std::vector<CDW_PointD>& points, double tolerance) {
  std::vector<CDW_PointD> out;
  ReducePointRunCopy(FreehandRun(points), tolerance, out);
  return out;
}

// Largest distance from the points to the fitted contour's drawn outline.
double FreehandDeviation(const CDW_KoltPath& contour, const std::vector<CDW_PointD>& points) {
  double worst = 0;
  for (const CDW_PointD& p : points) {
    double d = 0;
    contour.FindNearestPoint(p.x, p.y, nullptr, 0, &d);
    worst = std::max(worst, d);
  }
  return worst;
}

TEST(FreehandReduce, Cases) {
  struct Case {
    const char* name;
    std::vector<CDW_PointD> points;
    double tolerance;
    std::vector<CDW_PointD> kept;
  };
  const Case cases[] = {
      {"empty", {}, 1.0, {}},
      {"two points", {{0, 0}, {5, 5}}, 1.0, {{0, 0}, {5, 5}}},
      {"three collinear points", {{0, 0}, {1, 1}, {2, 2}}, 1.0, {{0, 0}, {2, 2}}},
      {"a corner", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, 1.0,
       {{0, 0}, {10, 0}, {10, 10}}},
      {"vertical chord measures across", {{0, 0}, {3, 5}, {0, 10}}, 1.0,
       {{0, 0}, {3, 5}, {0, 10}}},
      {"vertical chord, close points dropped", {{0, 0}, {0.5, 5}, {0, 10}}, 1.0,
       {{0, 0}, {0, 10}}},
      // Closed: the distance to the shared end point, so the turning point stays.
      {"closed run up and down a vertical line", {{0, 0}, {0, 5}, {0, 10}, {0, 5}, {0, 0}}, 1.0,
       {{0, 0}, {0, 10}, {0, 0}}},
      {"closed loop", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1.0,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {"equal distances: the first one splits", {{0, 0}, {3, 5}, {7, 5}, {10, 0}}, 4.9,
       {{0, 0}, {3, 5}, {10, 0}}},
      {"distance equal to the tolerance is dropped", {{0, 0}, {5, 1}, {10, 0}}, 1.0,
       {{0, 0}, {10, 0}}},
  };
  // In the equal-distances case both inner points lie 5 from the chord, over the tolerance of 4.9.
  // The split at (3,5) leaves (7,5) only about 2.3 from the new chord to (10,0), so it is dropped;
  // splitting at the later point would keep (7,5) instead.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FreehandReduced(c.points, c.tolerance), c.kept);
  }
}

TEST(FreehandReduce, KeepsPointersInOrder) {
  const std::vector<CDW_PointD> points{{0, 0}, {4, 3}, {8, 0}, {12, 3}};
  const auto run = FreehandRun(points);
  const auto kept = ReducePointRun(run, 0.5);
  ASSERT_EQ(kept.size(), 4u);
  // Addresses are compared, not coordinates: the result must hold the caller's own pointers, so
  // that a kept point can be traced back to its sample.
  for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], &points[i]);
}

TEST(FreehandReduce, HostileRuns) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Non-finite points never split a range; the ends stay.
  const std::vector<CDW_PointD> withNan{{0, 0}, {nan, nan}, {5, nan}, {10, 0}};
  const auto kept = FreehandReduced(withNan, 1.0);
  ASSERT_GE(kept.size(), 2u);
  EXPECT_EQ(kept.front(), CDW_PointD(0, 0));
  EXPECT_EQ(kept.back(), CDW_PointD(10, 0));
  // Coincident points: the two ends.
  const std::vector<CDW_PointD> same(50, CDW_PointD(3, 3));
  // The first and last points both stay although they are equal, so a run of two or more points
  // never shrinks to one here.
  EXPECT_EQ(FreehandReduced(same, 1.0).size(), 2u);
  // Negative tolerance keeps every point and finishes.
  EXPECT_EQ(FreehandReduced({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, -1.0).size(), 4u);
  // Nearly vertical chord with a slope that overflows.
  const std::vector<CDW_PointD> steep{{0, 0}, {2, 5}, {1e-310, 10}};
  // The slope 10 / 1e-310 exceeds the range of a double and becomes infinite. The middle point is
  // still 2 away from the chord, so a distance worked out through the slope must not lose it.
  EXPECT_EQ(FreehandReduced(steep, 1.0).size(), 3u);
}

// A hundred thousand points of a noisy stroke, and a spiral that splits once per turn.
TEST(FreehandReduce, LongStrokes) {
  std::mt19937 random(130);
  std::normal_distribution<double> noise(0, 0.3);
  std::vector<CDW_PointD> stroke;
  for (int i = 0; i < 100000; ++i) {
    const double t = i * 0.001;
    stroke.push_back({100 * std::cos(t) + noise(random), 100 * std::sin(3 * t) + noise(random)});
  }
  const auto kept = FreehandReduced(stroke, 1.0);
  // Only loose bounds can hold here: the seed fixes the engine's output, but
  // std::normal_distribution may turn it into different noise in each standard library.
  EXPECT_GT(kept.size(), 10u);
  EXPECT_LT(kept.size(), 50000u);
  EXPECT_EQ(kept.front(), stroke.front());
  EXPECT_EQ(kept.back(), stroke.back());
}

TEST(FreehandFit, SmallRuns) {
  CDW_KoltPath* slot = nullptr;
  EXPECT_EQ(FitCubicChain(slot, {}, 4.0), nullptr);
  EXPECT_EQ(slot, nullptr);

  const std::vector<CDW_PointD> one{{2, 3}};
  std::unique_ptr<CDW_KoltPath> single(FitCubicChain(slot, FreehandRun(one), 4.0));
  ASSERT_NE(single, nullptr);
  // The slot and the return value are the same pointer. The unique_ptr does the deleting, so the
  // slot is only an alias and must not be deleted as well.
  EXPECT_EQ(slot, single.get());
  EXPECT_EQ(single->NodeCount(), 1);
  EXPECT_EQ(single->role, CDW_KoltPath::kRoleOrdinary);

  const std::vector<CDW_PointD> two{{0, 0}, {9, 0}};
  // The slot still points to the contour owned by single. The fit must store a new contour there
  // without deleting the old one, or single would free it a second time.
  std::unique_ptr<CDW_KoltPath> line(FitCubicChain(slot, FreehandRun(two), 4.0));
  // A cubic takes a start node, two controls and an end node. With just two points the controls
  // sit at thirds of the chord: 9 / 3 = 3 and 2 * 9 / 3 = 6.
  ASSERT_EQ(line->NodeCount(), 4);
  EXPECT_DOUBLE_EQ(line->nodes[1]->x, 3);
  EXPECT_DOUBLE_EQ(line->nodes[2]->x, 6);
  EXPECT_DOUBLE_EQ(line->nodes[3]->x, 9);
}

TEST(FreehandFit, CoincidentPointsGiveOnePoint) {
  // Two distinct points give four nodes, but coincident ones have no chord direction to place
  // controls along, so any number of them must give a single node.
  for (const size_t n : {2u, 3u, 10u}) {
    SCOPED_TRACE(n);
    const std::vector<CDW_PointD> same(n, CDW_PointD(5, 5));
    CDW_KoltPath* slot = nullptr;
    std::unique_ptr<CDW_KoltPath> contour(FitCubicChain(slot, FreehandRun(same), 1.0));
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->NodeCount(), 1);
  }
  // Coincident points inside a stroke add no zero-length pieces and no non-finite nodes.
  const std::vector<CDW_PointD> stroke{{0, 0}, {5, 5}, {5, 5}, {5, 5}, {10, 0}, {10, 0}, {20, 3}};
  CDW_KoltPath* slot = nullptr;
  std::unique_ptr<CDW_KoltPath> contour(FitCubicChain(slot, FreehandRun(stroke), 0.01));
  for (const CDW_KoltPathNode* node : contour->nodes) {
    EXPECT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
  }
  // The error passed in is squared, so 0.01 allows a distance of sqrt(0.01) = 0.1.
  EXPECT_LT(FreehandDeviation(*contour, stroke), 0.1);
}

TEST(FreehandFit, OneCubicWithAGenerousError) {
  std::vector<CDW_PointD> samples;
  for (int i = 0; i <= 40; ++i) {
    samples.push_back(
        CDW_KoltPath::EvaluateCubic({0, 0}, {30, 60}, {70, 60}, {100, 0}, static_cast<float>(i / 40.0)));
  }
  CDW_KoltPath* slot = nullptr;
  // Chord-length parameters miss this curve by about 4.6 units at worst, so the error must
  // allow that much (squared) for a single segment; a tighter one splits.
  std::unique_ptr<CDW_KoltPath> contour(FitCubicChain(slot, FreehandRun(samples), 30.0));
  EXPECT_EQ(contour->NodeCount(), 4);
  EXPECT_LT(FreehandDeviation(*contour, samples), std::sqrt(30.0));
  // An error of 4 allows a distance of only 2, less than the 4.6 or so that one segment misses by,
  // so the run has to split. The 30 above allows about 5.5 and does not.
  std::unique_ptr<CDW_KoltPath> tighter(FitCubicChain(slot, FreehandRun(samples), 4.0));
  EXPECT_GT(tighter->NodeCount(), 4);
  EXPECT_LT(FreehandDeviation(*tighter, samples), 2.0);
}

TEST(FreehandFit, CollinearRunKeepsControlsOnTheChord) {
  std::vector<CDW_PointD> points;
  // The points run along y = x / 2 from (0,0) to (24,12). A third of the chord is (8,4), which
  // puts the controls at (8,4) and (16,8).
  for (int i = 0; i <= 12; ++i) points.push_back({i * 2.0, i * 1.0});
  CDW_KoltPath* slot = nullptr;
  std::unique_ptr<CDW_KoltPath> contour(FitCubicChain(slot, FreehandRun(points), 1.0));
  ASSERT_EQ(contour->NodeCount(), 4);
  for (int k = 1; k <= 2; ++k) {
    const CDW_KoltPathNode* c = contour->nodes[k];
    EXPECT_NEAR(c->y, c->x / 2, 1e-9);
    EXPECT_NEAR(c->x, 8.0 * k, 1e-6);  // a third of the chord from its end
  }
}

// Every accepted piece keeps its points within the error (a squared distance).
TEST(FreehandFit, SplitsUntilWithinTheError) {
  struct Case {
    const char* name;
    double error;
  };
  std::vector<CDW_PointD> zigzag;
  // The heights repeat every six points as 0, 4, 8, 12, 8, 4, so the stroke has sharp corners at
  // the top and bottom that one smooth cubic cannot follow closely.
  for (int i = 0; i <= 60; ++i) zigzag.push_back({i * 2.0, (i % 6 < 3 ? i % 3 : 3 - i % 3) * 4.0});
  for (const Case c : {Case{"tight", 0.01}, Case{"loose", 2.0}, Case{"reparameterised", 9.0}}) {
    SCOPED_TRACE(c.name);
    CDW_KoltPath* slot = nullptr;
    std::unique_ptr<CDW_KoltPath> contour(FitCubicChain(slot, FreehandRun(zigzag), c.error));
    // Neighbouring cubics share an end node, so a chain of k pieces has 3k + 1 nodes.
    EXPECT_EQ((contour->NodeCount() - 1) % 3, 0);
    // The three errors allow distances of 0.1, about 1.41 and 3; the small addition absorbs
    // rounding in the nearest-point search.
    EXPECT_LE(FreehandDeviation(*contour, zigzag), std::sqrt(c.error) + 1e-6);
  }
}

TEST(FreehandFit, HostileRunsFinish) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<CDW_PointD> points{{0, 0}, {nan, 1}, {5, inf}, {10, 10}, {20, 0}};
  CDW_KoltPath* slot = nullptr;
  std::unique_ptr<CDW_KoltPath> contour(FitCubicChain(slot, FreehandRun(points), 1.0));
  // Non-finite samples may be skipped or worked around, but none of their values may reach a node.
  for (const CDW_KoltPathNode* node : contour->nodes) {
    EXPECT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
  }
  // Huge coordinates and a NaN error still end.
  std::vector<CDW_PointD> huge;
  for (int i = 0; i < 200; ++i) huge.push_back({i * 1e150, (i % 2) * 1e150});
  // Every ordered comparison with NaN is false, so no piece can ever be found to be within the
  // error, and splitting has to stop for another reason. The coordinates add to this: a squared
  // step is about 1e300, and the product of two of those overflows.
  std::unique_ptr<CDW_KoltPath> big(FitCubicChain(slot, FreehandRun(huge), nan));
  EXPECT_GE(big->NodeCount(), 4);

  // A hundred thousand noisy points fitted tightly: split after split, no deep recursion.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-2, 2);
  std::vector<CDW_PointD> stroke;
  // The steps are 0.5 while the jitter reaches 2 either way, so the stroke often runs backwards
  // and one cubic can cover only a short stretch.
  for (int i = 0; i < 100000; ++i) stroke.push_back({i * 0.5 + jitter(random), jitter(random)});
  std::unique_ptr<CDW_KoltPath> fitted(FitCubicChain(slot, FreehandRun(stroke), 0.5));
  EXPECT_GT(fitted->NodeCount(), 100);
}

}  // namespace
