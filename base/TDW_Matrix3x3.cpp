/*
 * Maps points through row-vector 3x3 matrices, inverts them and compares them. SetIdentity and
 * SetAffine both go through Set, which overwrites the nine elements, so nothing of an earlier
 * value survives. The point functions take x and y by value, so a caller can pass the same
 * variables as input and output.
 */
#include "base/TDW_Matrix3x3.h"

#include <cmath>

void TDW_Matrix3x3::SetIdentity() { Set(1, 0, 0, 0, 1, 0, 0, 0, 1); }

void TDW_Matrix3x3::SetAffine(double a, double b, double c, double d, double e, double f) {
  Set(a, b, 0, c, d, 0, e, f, 1);
}

void TDW_Matrix3x3::Set(double a, double b, double c, double d, double e, double f, double g, double h,
                        double i) {
  m[0][0] = a, m[0][1] = b, m[0][2] = c;
  m[1][0] = d, m[1][1] = e, m[1][2] = f;
  m[2][0] = g, m[2][1] = h, m[2][2] = i;
}

void TDW_Matrix3x3::TransformPoint(double x, double y, double& outX, double& outY) const {
  const double nx = x * m[0][0] + y * m[1][0] + m[2][0];
  const double ny = x * m[0][1] + y * m[1][1] + m[2][1];
  outX = nx;
  outY = ny;
}

void TDW_Matrix3x3::TransformPointProjective(double x, double y, double& outX, double& outY) const {
  double w = x * m[0][2] + y * m[1][2] + m[2][2];
  // Only an exact zero is replaced; a tiny w still divides and gives very large coordinates.
  if (w == 0.0) w = 1.0;
  const double nx = (x * m[0][0] + y * m[1][0] + m[2][0]) / w;
  const double ny = (x * m[0][1] + y * m[1][1] + m[2][1]) / w;
  outX = nx;
  outY = ny;
}

bool TDW_Matrix3x3::Invert() {
  // This is a reference to m, not a copy, so the result has to stay in r until the last element is
  // computed.
  const double (&a)[3][3] = m;
  const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  // Expansion along the first row; the same three cofactors become the first column of the
  // inverse.
  const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  // Rejects NaN and infinity as well as determinants near zero. A scale of 0.5 both ways gives
  // 0.25 and passes.
  if (!std::isfinite(det) || std::fabs(det) < 1e-300) return false;
  TDW_Matrix3x3 r;
  r.m[0][0] = c00 / det;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  r.m[1][0] = c01 / det;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  r.m[2][0] = c02 / det;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  *this = r;
  return true;
}

// The comparison is exact, so a product that is off by rounding does not count as identity.
bool TDW_Matrix3x3::IsIdentity() const { return *this == TDW_Matrix3x3{}; }

bool TDW_Matrix3x3::operator==(const TDW_Matrix3x3& other) const {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (m[i][j] != other.m[i][j]) return false;
  return true;
}
