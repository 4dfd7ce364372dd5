#include <gsl/gsl_poly.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "printcut/TDW_PolynomialRoots.h"
#include "printcut/TDW_Vector2D.h"

namespace {

// The real roots GSL finds for the same coefficients (rising powers), ascending and without
// repeats closer than tolerance.
std::vector<double> GslRealRoots(const std::vector<double>& c, double tolerance) {
  std::vector<double> roots;
  if (c.size() == 2) {
    if (c[1] != 0) roots.push_back(-c[0] / c[1]);
  } else if (c.size() == 3) {
    double r0 = 0, r1 = 0;
    const int n = gsl_poly_solve_quadratic(c[2], c[1], c[0], &r0, &r1);
    if (n > 0) roots.push_back(r0);
    if (n > 1) roots.push_back(r1);
  } else if (c.size() == 4) {
    double r[3] = {0, 0, 0};
    const int n = gsl_poly_solve_cubic(c[2] / c[3], c[1] / c[3], c[0] / c[3], &r[0], &r[1], &r[2]);
    roots.assign(r, r + n);
  }
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end(), [&](double a, double b) { return std::fabs(a - b) <= tolerance; }),
              roots.end());
  return roots;
}

// The real roots of GSL's companion-matrix solver (any degree), ascending.
std::vector<double> GslCompanionRealRoots(const std::vector<double>& c) {
  const std::size_t n = c.size();
  std::vector<double> z(2 * (n - 1));
  gsl_poly_complex_workspace* workspace = gsl_poly_complex_workspace_alloc(n);
  const int status = gsl_poly_complex_solve(c.data(), n, workspace, z.data());
  gsl_poly_complex_workspace_free(workspace);
  std::vector<double> roots;
  if (status != 0) return roots;
  for (std::size_t i = 0; i + 1 < z.size(); i += 2)
    if (std::fabs(z[i + 1]) <= 1e-9 * std::max(1.0, std::fabs(z[i]))) roots.push_back(z[i]);
  std::sort(roots.begin(), roots.end());
  return roots;
}

std::vector<double> Sorted(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values;
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "root " << i;
}

// Coefficients (rising powers) of a * prod(t - r) over the roots, times (t^2 + pt + q) when given.
std::vector<double> FromRoots(double a, const std::vector<double>& realRoots, double p = 0, double q = 0,
                              bool complexPair = false) {
  std::vector<double> c{a};
  auto multiply = [&c](const std::vector<double>& factor) {
    std::vector<double> product(c.size() + factor.size() - 1, 0.0);
    for (std::size_t i = 0; i < c.size(); ++i)
      for (std::size_t j = 0; j < factor.size(); ++j) product[i + j] += c[i] * factor[j];
    c = product;
  };
  for (double r : realRoots) multiply({-r, 1});
  if (complexPair) multiply({q, p, 1});
  return c;
}

TEST(PolynomialRoots, PointRecordSetsClearsAndCopies) {
  TDW_Vector2D v;
  EXPECT_EQ(&v.Set(2.5, -4), &v);
  const TDW_Vector2D copy = v;
  v.Clear();
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 0);
  EXPECT_EQ(copy.x, 2.5);
  EXPECT_EQ(copy.y, -4);
}

// The listed cases, with the order the formulas give and the length the caller's list is left at.
TEST(PolynomialRoots, ClosedFormsGiveTheirRootsInOrder) {
  struct Case {
    const char* name;
    std::vector<double> coefficients;
    std::vector<double> roots;
    std::size_t lengthAfter;
  };
  const double s = std::sqrt(2.0);
  const Case cases[] = {
      {"linear", {-2, 1}, {2}, 2},
      {"linear without slope", {3, 0}, {}, 1},
      {"quadratic without real roots", {1, 0, 1}, {}, 3},
      {"double root", {1, -2, 1}, {1}, 3},
      {"two roots, larger first", {-2, 0, 1}, {s, -s}, 3},
      {"three roots, trigonometric order", {0, -1, 0, 1}, {1, -1, 0}, 4},
      {"one real root", {-1, 0, 0, 1}, {1}, 4},
      {"triple root", {-1, 3, -3, 1}, {1, 1}, 4},
      {"near-zero cubic term solved as quadratic", {-2, 0, 1, 1e-7}, {s, -s}, 3},
      {"near-zero term at the limit", {-2, 1, 1e-6}, {2}, 2},
      {"empty", {}, {}, 0},
      {"constant", {4}, {}, 1},
      {"too many terms", {1, 2, 3, 4, 5}, {}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> coefficients = c.coefficients;
    std::vector<double> roots{99, 98};
    const int count = SolvePolynomial(coefficients, roots);
    EXPECT_EQ(count, static_cast<int>(roots.size()));
    ExpectNear(roots, c.roots, 1e-9);
    EXPECT_EQ(coefficients.size(), c.lengthAfter);
  }
}

// A zero left on top after the near-zero term is dropped lowers the degree again; the caller's
// list loses only the one term. GSL's solvers, which lower the degree for a zero leading term too,
// give the same roots; nothing is ever infinite or not a number.
TEST(PolynomialRoots, ZeroLeadingTermsLowerTheDegreeAgain) {
  struct Case {
    const char* name;
    std::vector<double> coefficients;
    std::vector<double> lowered;  // what GSL is asked, rising powers
    std::size_t lengthAfter;
  };
  const Case cases[] = {
      {"cubic to linear", {1, 2, 0, 1e-7}, {1, 2}, 3},
      {"cubic to quadratic through a zero", {-4, 0, 1, 0}, {-4, 0, 1}, 3},
      {"cubic to nothing", {5, 0, 0, 1e-9}, {5}, 3},
      {"quadratic to nothing", {7, 0, 0}, {7}, 2},
      {"all zero", {0, 0, 0, 0}, {0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> coefficients = c.coefficients;
    std::vector<double> roots;
    SolvePolynomial(coefficients, roots);
    EXPECT_EQ(coefficients.size(), c.lengthAfter);
    for (double r : roots) EXPECT_TRUE(std::isfinite(r));
    ExpectNear(Sorted(roots), GslRealRoots(c.lowered, 1e-12), 1e-9);
  }
}

TEST(PolynomialRoots, OverflowingOrInvalidCoefficientsGiveNoUnplaceableRoot) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::vector<double>> cases = {
      {1, 1e300, 1e-5},        {1e300, 1, 1e-5, 1e-5}, {1, -1e200, 1e-300, 2e-6}, {nan, 1},
      {1, nan, 1},             {inf, 1, 1},            {1, 1, inf},                {1, 2, 3, nan},
      {-inf, inf, -inf, 1e-5}, {1e308, -1e308, 1e308}, {1, 0, 0, 1e-300},
  };
  for (const auto& c : cases) {
    std::vector<double> coefficients = c;
    std::vector<double> roots;
    const int count = SolvePolynomial(coefficients, roots);
    EXPECT_EQ(count, static_cast<int>(roots.size()));
    for (double r : roots) EXPECT_TRUE(std::isfinite(r)) << r;
  }
}

// Polynomials made from known roots, scaled and shifted: the closed forms agree with GSL's
// quadratic and cubic solvers and with its companion-matrix solver.
TEST(PolynomialRoots, AgreesWithGslOnGeneratedPolynomials) {
  std::mt19937 random(20261218);
  std::uniform_real_distribution<double> place(-5, 5);
  std::uniform_real_distribution<double> scale(0.01, 100);
  for (int i = 0; i < 600; ++i) {
    const double a = (i % 2 == 0 ? 1 : -1) * scale(random);
    std::vector<double> real;
    bool pair = false;
    double p = 0, q = 0;
    switch (i % 4) {
      case 0:
        real = {place(random)};
        break;
      case 1:
      case 2:
        // Roots kept apart so that rounding cannot merge two of them.
        while (real.size() < static_cast<std::size_t>(i % 4 + 1)) {
          const double r = place(random);
          if (std::all_of(real.begin(), real.end(), [r](double o) { return std::fabs(o - r) > 0.05; }))
            real.push_back(r);
        }
        break;
      default: {
        real = {place(random)};
        const double re = place(random), im = 0.5 + std::fabs(place(random));
        pair = true;
        p = -2 * re;
        q = re * re + im * im;
        break;
      }
    }
    std::vector<double> c = FromRoots(a, real, p, q, pair);
    SCOPED_TRACE("case " + std::to_string(i) + " degree " + std::to_string(c.size() - 1));
    std::vector<double> coefficients = c;
    std::vector<double> roots;
    const int count = SolvePolynomial(coefficients, roots);
    ASSERT_EQ(count, static_cast<int>(real.size()));
    const double tolerance = 1e-6 * std::max(1.0, *std::max_element(real.begin(), real.end(), [](double x, double y) {
      return std::fabs(x) < std::fabs(y);
    }));
    ExpectNear(Sorted(roots), GslRealRoots(c, tolerance), 1e-6);
    ExpectNear(Sorted(roots), GslCompanionRealRoots(c), 1e-6);
    ExpectNear(Sorted(roots), Sorted(real), 1e-6);
  }
}

}  // namespace
