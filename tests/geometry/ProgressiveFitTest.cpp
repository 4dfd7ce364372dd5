/*
 * Checks that TDW_ProgressiveFit turns a run of points into a path of lines and cubics that stays
 * near the points with few nodes. The tests build point runs, fit them with a tolerance of 0.2 and
 * hold the returned path in an Owned pointer, which deletes it. MaxDeviation measures closeness,
 * while node and cubic counts show how compact the result is. A single fitter serves several runs
 * within a test, so no run may depend on the one before it.
 */
#include <cmath>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "geometry/TDW_BezierSegment.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/TDW_ProgressiveFit.h"

namespace {

using Owned = std::unique_ptr<CDW_KoltPath>;

// Largest distance from the input points to the fitted outline.
double MaxDeviation(const CDW_KoltPath& fitted, const std::vector<CDW_PointD>& points) {
  double worst = 0;
  for (const CDW_PointD& p : points) {
    double d = 0;
    fitted.FindNearestPoint(p.x, p.y, nullptr, 0, &d);
    worst = std::max(worst, d);
  }
  return worst;
}

// A cubic holds two handles and a line none, so half the handles is the number of cubics.
int CountCubics(const CDW_KoltPath& p) {
  int handles = 0;
  for (const CDW_KoltPathNode* n : p.nodes) handles += n->IsHandle() ? 1 : 0;
  return handles / 2;
}

TEST(ProgressiveFit, SmallRuns) {
  TDW_ProgressiveFit fit;
  EXPECT_EQ(fit.Fit({}, 0.2), nullptr);
  EXPECT_EQ(fit.Fit({{1, 1}}, 0.2), nullptr);
  Owned two(fit.Fit({{0, 0}, {10, 5}}, 0.2));
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->NodeCount(), 2);
  EXPECT_EQ(two->closed, 0);
  // Three points: the middle point defines both derivatives.
  Owned three(fit.Fit({{0, 0}, {10, 10}, {20, 0}}, 0.2));
  ASSERT_EQ(three->NodeCount(), 4);
  // The first derivative in x is 10 - 0, and a cubic's handle lies a third of the derivative from
  // its anchor: 10 / 3 from the start and, mirrored, 20 - 10 / 3 at the end.
  EXPECT_NEAR(three->NodeAt(1)->x, 10.0 / 3, 1e-9);
  EXPECT_NEAR(three->NodeAt(2)->x, 20 - 10.0 / 3, 1e-9);
}

TEST(ProgressiveFit, StraightRunBecomesLines) {
  std::vector<CDW_PointD> points;
  for (int i = 0; i < 500; ++i) points.push_back({i * 0.5, i * 0.25});
  points.push_back(points.back());  // coincident points are straight pieces too
  TDW_ProgressiveFit fit;
  Owned line(fit.Fit(points, 0.2));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(CountCubics(*line), 0);
  EXPECT_LE(line->NodeCount(), 20);
  EXPECT_DOUBLE_EQ(line->LastNode()->x, points.back().x);
}

TEST(ProgressiveFit, CurvesStayWithinTolerance) {
  struct Case {
    const char* name;
    std::vector<CDW_PointD> points;
  };
  std::vector<Case> cases;
  {
    Case arc{"half circle", {}};
    for (int i = 0; i <= 400; ++i) {
      double a = M_PI * i / 400;
      arc.points.push_back({100 + 50 * std::cos(a), 100 + 50 * std::sin(a)});
    }
    cases.push_back(arc);
  }
  {
    Case spiral{"spiral", {}};
    for (int i = 0; i <= 1500; ++i) {
      double a = i * 0.01;
      spiral.points.push_back({(5 + 4 * a) * std::cos(a), (5 + 4 * a) * std::sin(a)});
    }
    cases.push_back(spiral);
  }
  {
    Case wave{"sine with a corner", {}};
    for (int i = 0; i <= 300; ++i) wave.points.push_back({i * 0.3, 10 * std::sin(i * 0.03)});
    // Starts at 1 because sample 300, at x = 90, is already the corner, and index 300 keeps naming
    // it while points are appended.
    for (int i = 1; i <= 100; ++i) wave.points.push_back({90, wave.points[300].y + i * 0.3});
    cases.push_back(wave);
  }
  TDW_ProgressiveFit fit;
  for (const Case& c : cases) {
    Owned result(fit.Fit(c.points, 0.2));
    ASSERT_NE(result, nullptr) << c.name;
    EXPECT_DOUBLE_EQ(result->FirstNode()->x, c.points.front().x) << c.name;
    EXPECT_DOUBLE_EQ(result->LastNode()->y, c.points.back().y) << c.name;
    EXPECT_LT(MaxDeviation(*result, c.points), 0.5) << c.name;
    // Integer division: 401 points allow fewer than 40 nodes, the spiral's 1501 fewer than 150.
    EXPECT_LT(result->NodeCount(), static_cast<int>(c.points.size()) / 10) << c.name;
  }
}

TEST(ProgressiveFit, SamplesOfOneCubicGiveFewSegments) {
  TDW_BezierSegment s;
  s.Set(0, 0, 30, 80, 120, 80, 150, 0);
  std::vector<CDW_PointD> points;
  for (int i = 0; i < 200; ++i) {
    CDW_PointD p, d;
    // Dividing by 199.0 puts the 200 samples on t = 0 to t = 1 with both ends included.
    s.PointAndDerivativeAt(i / 199.0, p, d, false);
    points.push_back(p);
  }
  TDW_ProgressiveFit fit;
  Owned result(fit.Fit(points, 0.2));
  ASSERT_NE(result, nullptr);
  // A chain of n cubics has 1 + 3n nodes, so 13 allows at most four.
  EXPECT_LE(result->NodeCount(), 13);
  EXPECT_LT(MaxDeviation(*result, points), 0.2);
}

}  // namespace
