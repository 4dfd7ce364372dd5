/*
 * Finds the real roots of a linear, quadratic or cubic polynomial. SolvePolynomial settles the
 * degree first, then divides directly or passes the coefficients to the quadratic or cubic helper.
 * The helpers divide by the leading coefficient unchecked and append to the list, so they rely on
 * the trimming and clearing done before them.
 */
#include "printcut/TDW_PolynomialRoots.h"

#include <cmath>
#include <cstddef>

namespace {

constexpr double kPolynomialDropLimit = 1e-6;

void SolvePolynomialQuadratic(const double* c, std::vector<double>& roots) {
  const double b = c[1] / c[2];
  const double k = c[0] / c[2];
  const double discriminant = b * b - 4 * k;
  if (discriminant > 0) {
    const double root = std::sqrt(discriminant);
    roots.push_back((-b + root) / 2);
    roots.push_back((-b - root) / 2);
  } else if (discriminant == 0) {
    roots.push_back(-b / 2);
  }
}

void SolvePolynomialCubic(const double* c, std::vector<double>& roots) {
  const double b = c[2] / c[3];
  const double linear = c[1] / c[3];
  const double constant = c[0] / c[3];
  const double p = (3 * linear - b * b) / 3;
  const double q = (27 * constant - 9 * linear * b + 2 * b * b * b) / 27;
  // The sign of delta picks the case. For t^3 - 7t + 6, p is -7, q is 6 and delta is about -3.7,
  // which gives the three roots 2, -3 and 1, in that order.
  const double delta = p * p * p / 27 + q * q / 4;
  const double shift = b / 3;
  if (delta > 0) {
    const double root = std::sqrt(delta);
    // cbrt keeps the sign of its argument.
    const double u = std::cbrt(root - q / 2);
    const double v = std::cbrt(-q / 2 - root);
    roots.push_back(u + v - shift);
  } else if (delta < 0) {
    const double phi = std::atan2(std::sqrt(-delta), -q / 2);
    // A negative delta is possible only with p below zero, so this square root is real.
    const double r = std::sqrt(-p / 3);
    const double cosine = std::cos(phi / 3);
    const double sine = std::sqrt(3.0) * std::sin(phi / 3);
    roots.push_back(2 * r * cosine - shift);
    roots.push_back(-r * (cosine + sine) - shift);
    roots.push_back(-r * (cosine - sine) - shift);
  } else {
    // With delta zero, t^3 - 3t + 2 has u = -1 and gives -2, then the double root 1 once. A triple
    // root has u = 0 and is listed twice.
    const double u = std::cbrt(-q / 2);
    roots.push_back(2 * u - shift);
    roots.push_back(-u - shift);
  }
}

}  // namespace

int SolvePolynomial(std::vector<double>& coefficients, std::vector<double>& roots) {
  roots.clear();
  if (!coefficients.empty() && std::fabs(coefficients.back()) <= kPolynomialDropLimit) coefficients.pop_back();
  // A zero left on top would become the divisor below.
  std::size_t count = coefficients.size();
  while (count > 0 && coefficients[count - 1] == 0) --count;
  const double* c = coefficients.data();
  switch (count) {
    case 2:
      if (c[1] != 0) roots.push_back(-c[0] / c[1]);
      break;
    case 3:
      SolvePolynomialQuadratic(c, roots);
      break;
    case 4:
      SolvePolynomialCubic(c, roots);
      break;
    default:
      break;
  }
  // Coefficients that overflow the arithmetic (or are not numbers) give no root rather than a
  // value no caller can place.
  std::erase_if(roots, [](double root) { return !std::isfinite(root); });
  return static_cast<int>(roots.size());
}
