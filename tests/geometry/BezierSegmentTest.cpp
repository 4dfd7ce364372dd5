/*
 * Holds a cubic segment's length, evaluation, splitting, bounds, line crossings and nearest-point
 * search to hand-computed values or to dense sampling of the same curve. Make fills a segment from
 * its four control points, and PointAt and PointAndDerivativeAt then supply reference points for
 * the other methods. The segment keeps its measured length in a field that Length and
 * ParameterAtLength fill in. The random query points come from a fixed seed, so a failure repeats.
 */
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "geometry/TDW_BezierSegment.h"

namespace {

TDW_BezierSegment Make(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
  TDW_BezierSegment s;
  s.Set(x0, y0, x1, y1, x2, y2, x3, y3);
  return s;
}

TEST(BezierSegment, StraightSegmentMeasures) {
  // Handles at the thirds make x = 100 t, so length and parameter are proportional: length 50 is t
  // = 0.5 and length 25 is t = 0.25.
  TDW_BezierSegment s = Make(0, 0, 100.0 / 3, 0, 200.0 / 3, 0, 100, 0);
  EXPECT_NEAR(s.Length(), 100, 1e-4);
  EXPECT_DOUBLE_EQ(s.length, s.Length());
  double t = -1;
  ASSERT_TRUE(s.ParameterAtLength(50, t, false));
  EXPECT_NEAR(t, 0.5, 1e-5);
  ASSERT_TRUE(s.ParameterAtLength(25, t, true));
  EXPECT_NEAR(t, 0.25, 1e-5);
  EXPECT_TRUE(s.IsFlat(0));
  t = 0.3;
  // Zeroing the stored length makes the next call measure again. Asking for 150 on a curve 100
  // long fails and leaves t alone, yet the length field is filled by then.
  s.length = 0;
  EXPECT_FALSE(s.ParameterAtLength(150, t, false));
  EXPECT_EQ(t, 0.3);
  EXPECT_NEAR(s.length, 100, 1e-4);
}

TEST(BezierSegment, LengthUsesSinglePrecisionChords) {
  // A chord sum in single precision differs from the double sum in the low digits only.
  TDW_BezierSegment s = Make(0, 0, 1000, 3000, 4000, -2000, 5000, 1000);
  // Reference sum of fifty chords, i = 50 landing on t = 1. The tolerance is relative because the
  // curve is thousands of units long.
  double doubleSum = 0;
  CDW_PointD prev = s.p0;
  for (int i = 1; i <= 50; ++i) {
    CDW_PointD p, d;
    s.PointAndDerivativeAt(i * 0.02, p, d, false);
    doubleSum += std::hypot(p.x - prev.x, p.y - prev.y);
    prev = p;
  }
  EXPECT_NEAR(s.Length(), doubleSum, 1e-3 * doubleSum);
}

TEST(BezierSegment, PointsSplitsAndReversal) {
  TDW_BezierSegment s = Make(0, 0, 10, 40, 60, 40, 70, 0);
  CDW_PointD a, b, d;
  for (double t : {0.0, 0.25, 0.5, 0.8, 1.0}) {
    s.PointAt(t, a, false);
    s.PointAndDerivativeAt(t, b, d, false);
    EXPECT_NEAR(a.x, b.x, 1e-5) << t;
    EXPECT_NEAR(a.y, b.y, 1e-5) << t;
    // With the last argument true the parameter runs from the far end, so 1 - t names the same
    // point as t did before. Only x can show this: the curve is symmetric about x = 35, where t =
    // 0.25 gives x = 13.75 and t = 0.75 gives 56.25 at equal y.
    s.PointAt(1 - t, b, true);
    EXPECT_NEAR(a.x, b.x, 1e-5) << t;
  }
  TDW_BezierSegment left, right, first, middle, last;
  s.Split(0.3, left, right);
  s.PointAt(0.3, a, false);
  EXPECT_NEAR(left.p3.x, a.x, 1e-5);
  EXPECT_EQ(right.p3, s.p3);
  EXPECT_NEAR(left.Length() + right.Length(), s.Length(), 0.01);
  // Both cuts are parameters of the whole curve; 0.7 is not measured within what remains after
  // 0.2.
  s.SplitThree(first, middle, last, 0.2, 0.7);
  s.PointAt(0.2, a, false);
  s.PointAt(0.7, b, false);
  EXPECT_NEAR(middle.p0.x, a.x, 1e-5);
  EXPECT_NEAR(middle.p3.y, b.y, 1e-5);
  EXPECT_NEAR(first.Length() + middle.Length() + last.Length(), s.Length(), 0.01);
}

TEST(BezierSegment, BoundsAreCurveExtremes) {
  // Here y = 240 t (1 - t), and the top is the smaller y. The outer handles pull the curve past
  // its ends at x = 0 and 100, but not as far as the handles at -20 and 120.
  TDW_BezierSegment s = Make(0, 0, -20, 80, 120, 80, 100, 0);
  double l, t, r, b;
  s.GetBounds(l, t, r, b);
  EXPECT_NEAR(t, 0, 1e-12);
  EXPECT_NEAR(b, 60, 1e-9);  // 0.75 of the handle height
  EXPECT_LT(l, 0);
  EXPECT_GT(l, -20);
  EXPECT_GT(r, 100);
  // Sampling never leaves the box, and touches every side.
  double minX = 1e9, maxX = -1e9;
  for (int i = 0; i <= 10000; ++i) {
    CDW_PointD p, d;
    s.PointAndDerivativeAt(i / 10000.0, p, d, false);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_NEAR(minX, l, 1e-4);
  EXPECT_NEAR(maxX, r, 1e-4);
}

TEST(BezierSegment, SolveQuadratic) {
  struct Case {
    double a, b, c;
    std::vector<double> roots;
  };
  // The last: all but linear (a curve nearly symmetric on its axis), its root still in the middle.
  const Case cases[] = {{1, -1, 0.25, {0.5}}, {0, 2, -1, {0.5}}, {1, 0, 1, {}},
                        {1, -1, 0, {1, 0}},   {0, 0, 1, {}},     {1e-20, -160, 80, {0.5}}};
  for (const Case& c : cases) {
    // The 42 must survive: the solver appends its roots and returns just the number it added.
    std::vector<double> roots = {42};
    EXPECT_EQ(SolveQuadraticInUnitInterval(c.a, c.b, c.c, roots), static_cast<int>(c.roots.size()));
    roots.erase(roots.begin());
    // Compared exactly, order included: t^2 - t yields 1 before 0, and the double root of the
    // first case is listed once.
    EXPECT_EQ(roots, c.roots) << c.a << " " << c.b << " " << c.c;
  }
}

TEST(BezierSegment, IntersectWithLines) {
  TDW_BezierSegment arch = Make(0, 0, 0, -100, 100, -100, 100, 0);  // peak y = -75 at x = 50
  std::vector<CDW_PointD> points;
  std::vector<double> params;
  struct Case {
    const char* name;
    CDW_PointD a, b;
    int count;
  };
  // At y = -50 the arch is crossed near x = 11.5 and 88.5, so a line ending at x = 5 misses it.
  // The diagonal enters through the left side and leaves by the open base, hence one crossing.
  const Case cases[] = {{"horizontal through", {-10, -50}, {110, -50}, 2},
                        {"stops short", {-10, -50}, {5, -50}, 0},
                        {"vertical at the peak", {50, 10}, {50, -200}, 1},
                        {"diagonal", {0, -100}, {100, 20}, 1},
                        {"above", {-10, -90}, {110, -90}, 0}};
  for (const Case& c : cases) {
    // The two lists are shared by the cases and not cleared here. Points left over from an earlier
    // line would fail the check below, so Intersect has to start them afresh.
    ASSERT_EQ(arch.Intersect(c.a, c.b, points, params), c.count) << c.name;
    ASSERT_EQ(params.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      CDW_PointD p;
      arch.PointAt(params[i], p, false);
      EXPECT_NEAR(p.x, points[i].x, 1e-4) << c.name;
      // On the line: cross product vanishes.
      double cross = (c.b.x - c.a.x) * (points[i].y - c.a.y) - (c.b.y - c.a.y) * (points[i].x - c.a.x);
      // The cross product is distance times line length; scaling the bound by that length allows
      // 1e-4 off the line.
      EXPECT_NEAR(cross, 0, 1e-6 * std::hypot(c.b.x - c.a.x, c.b.y - c.a.y) * 100) << c.name;
    }
  }
}

TEST(BezierSegment, NearestPointMatchesDenseSampling) {
  TDW_BezierSegment s = Make(0, 0, 30, 90, 90, -60, 120, 30);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coord(-50, 170);
  for (int k = 0; k < 40; ++k) {
    CDW_PointD q(coord(random), coord(random));
    CDW_PointD nearest;
    double t = -1;
    s.NearestPoint(q, nearest, t);
    double best = 1e18;
    for (int i = 0; i <= 20000; ++i) {
      CDW_PointD p, d;
      s.PointAndDerivativeAt(i / 20000.0, p, d, false);
      best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
    }
    EXPECT_NEAR(std::hypot(nearest.x - q.x, nearest.y - q.y), best, 1e-3) << k;
    EXPECT_GE(t, 0);
    EXPECT_LE(t, 1);
  }
  CDW_PointD nearest;
  double t = 0;
  // The distance is still falling at the end: the tangent direction (30, 90) against the offset
  // (180, 10) gives 6300, above zero. The answer is therefore clamped to exactly 1.
  s.NearestPoint({300, 40}, nearest, t);
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(nearest, s.p3);
}

TEST(BezierSegment, NewtonStepImprovesParameter) {
  TDW_BezierSegment s = Make(0, 0, 30, 90, 90, -60, 120, 30);
  CDW_PointD target, d;
  s.PointAndDerivativeAt(0.4, target, d, false);
  double t = 0.45;
  // One call is one step, so the result is fed back in. The target lies on the curve at 0.4, which
  // makes that the exact answer.
  for (int i = 0; i < 4; ++i) t = s.RefineNearestParameter(target.x, target.y, t);
  EXPECT_NEAR(t, 0.4, 1e-5);
}

}  // namespace
