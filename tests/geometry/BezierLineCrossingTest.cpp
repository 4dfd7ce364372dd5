// Where a line crosses a cubic curve, against GSL's polynomial solvers: quadratics raised to cubics
// (every TrueType glyph), whose cubic term is only a rounding residue, and general cubics.
#include <gsl/gsl_poly.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geometry/TDW_BezierSegment.h"

namespace {

struct CrossingQuadratic {
  CDW_PointD q0, q1, q2;
};

// The cubic of a quadratic, its control points rounded to the given number of decimals as a
// glyph's outline stores them.
TDW_BezierSegment CrossingRaised(const CrossingQuadratic& q, int decimals) {
  const double scale = std::pow(10.0, decimals);
  auto round = [scale](double v) { return std::round(v * scale) / scale; };
  TDW_BezierSegment s;
  s.Set(round(q.q0.x), round(q.q0.y), round(q.q0.x + 2.0 / 3.0 * (q.q1.x - q.q0.x)),
        round(q.q0.y + 2.0 / 3.0 * (q.q1.y - q.q0.y)), round(q.q2.x + 2.0 / 3.0 * (q.q1.x - q.q2.x)),
        round(q.q2.y + 2.0 / 3.0 * (q.q1.y - q.q2.y)), round(q.q2.x), round(q.q2.y));
  return s;
}

// GSL's roots in [0, 1] of the quadratic's y(t) = y, from the quadratic's own points.
std::vector<double> CrossingQuadraticRoots(const CrossingQuadratic& q, double y) {
  const double a = q.q0.y - 2 * q.q1.y + q.q2.y, b = 2 * (q.q1.y - q.q0.y), c = q.q0.y - y;
  double r[2];
  const int n = gsl_poly_solve_quadratic(a, b, c, &r[0], &r[1]);
  std::vector<double> roots;
  for (int i = 0; i < n; ++i)
    if (r[i] >= 0 && r[i] <= 1) roots.push_back(r[i]);
  return roots;
}

// GSL's real roots in [0, 1] of a general cubic's signed distance from the line through a and b.
std::vector<double> CrossingCubicRoots(const TDW_BezierSegment& s, const CDW_PointD& a, const CDW_PointD& b) {
  const double nx = a.y - b.y, ny = b.x - a.x;
  auto dist = [&](const CDW_PointD& p) { return nx * (p.x - a.x) + ny * (p.y - a.y); };
  const double d0 = dist(s.p0), d1 = dist(s.p1), d2 = dist(s.p2), d3 = dist(s.p3);
  double coefficients[4] = {d0, 3 * (d1 - d0), 3 * (d0 - 2 * d1 + d2), d3 - 3 * d2 + 3 * d1 - d0};
  double z[6];
  gsl_poly_complex_workspace* w = gsl_poly_complex_workspace_alloc(4);
  const int status = gsl_poly_complex_solve(coefficients, 4, w, z);
  gsl_poly_complex_workspace_free(w);
  std::vector<double> roots;
  if (status != 0) return roots;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(z[2 * i + 1]) < 1e-9 && z[2 * i] >= 0 && z[2 * i] <= 1) roots.push_back(z[2 * i]);
  std::sort(roots.begin(), roots.end());
  return roots;
}

void ExpectCrossings(const TDW_BezierSegment& s, const CDW_PointD& a, const CDW_PointD& b,
                     const std::vector<double>& expected, double tolerance) {
  std::vector<CDW_PointD> points;
  std::vector<double> parameters;
  ASSERT_EQ(s.Intersect(a, b, points, parameters), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(parameters[i], expected[i], tolerance) << i;
    // Every crossing lies on the line.
    const double along = std::hypot(b.x - a.x, b.y - a.y);
    const double off = ((b.x - a.x) * (points[i].y - a.y) - (b.y - a.y) * (points[i].x - a.x)) / along;
    EXPECT_LT(std::fabs(off), 1e-7) << i;
  }
}

TEST(BezierLineCrossing, AGlyphCurveMeetsHorizontalLinesWhereGslSays) {
  // A quadratic of a glyph raised to a cubic, written to nine decimals: its cubic term is 3e-9.
  TDW_BezierSegment glyph;
  glyph.Set(124.481445312, 348.139648438, 124.481445312, 360.571289062, 127.125488281, 370.358886719, 132.413574219,
            377.502441406);
  for (const double y : {350.0, 360.0, 348.2, 377.4}) {
    SCOPED_TRACE(y);
    // The cubic in power form for y, solved by GSL's general solver.
    ExpectCrossings(glyph, {100, y}, {200, y}, CrossingCubicRoots(glyph, {100, y}, {200, y}), 1e-9);
    std::vector<CDW_PointD> points;
    std::vector<double> parameters;
    ASSERT_EQ(glyph.Intersect({100, y}, {200, y}, points, parameters), 1);
    EXPECT_NEAR(points[0].y, y, 1e-9);
    EXPECT_GT(points[0].x, 124.48);
    EXPECT_LT(points[0].x, 132.42);
  }
  // Outside the curve's height no crossing; a line stopping short of the curve neither.
  std::vector<CDW_PointD> points;
  std::vector<double> parameters;
  EXPECT_EQ(glyph.Intersect({100, 347}, {200, 347}, points, parameters), 0);
  EXPECT_EQ(glyph.Intersect({100, 350}, {120, 350}, points, parameters), 0);
}

TEST(BezierLineCrossing, RaisedQuadraticsCrossWhereTheirQuadraticsDo) {
  std::mt19937 random(12);
  std::uniform_real_distribution<double> coordinate(-500.0, 1500.0);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int crossings = 0;
  for (int round = 0; round < 4000; ++round) {
    const CrossingQuadratic q{{coordinate(random), coordinate(random)},
                              {coordinate(random), coordinate(random)},
                              {coordinate(random), coordinate(random)}};
    // Exact to double, or rounded as glyph outlines of a font unit and of nine decimals are.
    const int decimals = round % 3 == 0 ? 15 : round % 3 == 1 ? 9 : 4;
    const TDW_BezierSegment s = CrossingRaised(q, decimals);
    const double low = std::min({q.q0.y, q.q1.y, q.q2.y}), high = std::max({q.q0.y, q.q1.y, q.q2.y});
    const double y = low + (high - low) * unit(random);
    std::vector<double> expected = CrossingQuadraticRoots(q, y);
    // Rounding moves the curve by up to half a last decimal: skip lines that graze it.
    const double a = q.q0.y - 2 * q.q1.y + q.q2.y, b = 2 * (q.q1.y - q.q0.y);
    bool grazing = false;
    for (double t : expected) grazing |= std::fabs(2 * a * t + b) < 1e-2 || t < 1e-3 || t > 1 - 1e-3;
    const double disc = b * b - 4 * a * (q.q0.y - y);
    if (grazing || std::fabs(disc) < 1e-2 * (b * b + std::fabs(4 * a * (q.q0.y - y)))) continue;
    SCOPED_TRACE(round);
    const double tolerance = decimals == 4 ? 1e-3 : 1e-6;
    ExpectCrossings(s, {-1e4, y}, {1e4, y}, expected, tolerance);
    crossings += static_cast<int>(expected.size());
  }
  EXPECT_GT(crossings, 3000);
}

TEST(BezierLineCrossing, GeneralCubicsAndSlantedLinesCrossWhereGslSays) {
  std::mt19937 random(99);
  std::uniform_real_distribution<double> coordinate(-100.0, 100.0);
  int checked = 0;
  for (int round = 0; round < 3000; ++round) {
    TDW_BezierSegment s;
    s.Set(coordinate(random), coordinate(random), coordinate(random), coordinate(random), coordinate(random),
          coordinate(random), coordinate(random), coordinate(random));
    const CDW_PointD a{coordinate(random) * 10, coordinate(random) * 10}, b{coordinate(random) * 10, coordinate(random) * 10};
    const std::vector<double> expected = CrossingCubicRoots(s, a, b);
    // Only lines well inside their own length and away from tangents: GSL cannot tell those apart.
    bool clear = true;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      clear &= expected[i] > 1e-4 && expected[i] < 1 - 1e-4;
      if (i > 0) clear &= expected[i] - expected[i - 1] > 1e-3;
      CDW_PointD p;
      s.PointAt(expected[i], p, false);
      const double along = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) /
                           ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
      clear &= along > 1e-3 && along < 1 - 1e-3;
    }
    if (!clear) continue;
    SCOPED_TRACE(round);
    ExpectCrossings(s, a, b, expected, 1e-7);
    ++checked;
  }
  EXPECT_GT(checked, 2000);
}

}  // namespace
