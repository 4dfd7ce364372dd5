/*
 * Builds, combines, applies and inverts 3x3 matrices, either in place or through a list composed
 * later. The in-place functions put the new step in front of the existing matrix, so it acts on a
 * point first. They pass the same matrix as input and output, so Multiply must allow that.
 */
#include "base/MatrixOperations.h"

#include <cmath>

namespace {

constexpr double kMatrixDegreesToRadians = 0.017453292519943295;

}  // namespace

void InitIdentityMatrix(TDW_Matrix3x3& matrix) { matrix.SetIdentity(); }

void InitZeroMatrix(TDW_Matrix3x3& matrix) { matrix.Set(0, 0, 0, 0, 0, 0, 0, 0, 0); }

void CopyMatrix3x3(TDW_Matrix3x3& destination, const TDW_Matrix3x3& source) { destination = source; }

void PostMultiplyMatrix(TDW_Matrix3x3& a, const TDW_Matrix3x3& b) { TDW_Matrix3x3::Multiply(a, b, a); }

void TranslateMatrix(TDW_Matrix3x3& a, double tx, double ty) {
  TDW_Matrix3x3 t;
  t.SetAffine(1, 0, 0, 1, tx, ty);
  // With a scaling by 2 and tx = 3, the point (1, 0) moves to (4, 0) and then scales to (8, 0).
  TDW_Matrix3x3::Multiply(t, a, a);
}

void StretchMatrix(TDW_Matrix3x3& a, double sx, double sy) {
  TDW_Matrix3x3 s;
  s.SetAffine(sx, 0, 0, sy, 0, 0);
  TDW_Matrix3x3::Multiply(s, a, a);
}

void RotateMatrix(TDW_Matrix3x3& a, double degrees) {
  const double radians = degrees * kMatrixDegreesToRadians;
  const double c = std::cos(radians), s = std::sin(radians);
  TDW_Matrix3x3 r;
  // At 90 degrees (1, 0) maps to (0, 1); PushRotationMatrix has the sines swapped and gives (0,
  // -1).
  r.SetAffine(c, s, -s, c, 0, 0);
  TDW_Matrix3x3::Multiply(r, a, a);
}

void TransformMatrixPoint(const TDW_Matrix3x3& matrix, double& x, double& y) {
  matrix.TransformPoint(x, y, x, y);
}

void TransformMatrixDistance(const TDW_Matrix3x3& matrix, double& dx, double& dy) {
  // Both results are computed before either is stored, because ny still needs the old dx.
  const double nx = dx * matrix.m[0][0] + dy * matrix.m[1][0];
  const double ny = dx * matrix.m[0][1] + dy * matrix.m[1][1];
  dx = nx;
  dy = ny;
}

double MatrixDeterminant(const TDW_Matrix3x3& matrix) {
  return matrix.m[0][0] * matrix.m[1][1] - matrix.m[0][1] * matrix.m[1][0];
}

bool InvertMatrix3x3(TDW_Matrix3x3& matrix) {
  const double det = MatrixDeterminant(matrix);
  // Only an exact 0 is refused; a tiny determinant still yields very large entries.
  if (det == 0.0) return false;
  const double i = 1.0 / det;
  double(&m)[3][3] = matrix.m;
  const double a = m[1][1] * i, b = -m[0][1] * i, c = -m[1][0] * i, d = m[0][0] * i;
  // The new translation undoes the old one through the inverted 2x2 part. Scaling by 2 and 4 with
  // translation (6, 8) has determinant 8 and inverts to scales 0.5 and 0.25 with translation (-3,
  // -2).
  const double e = -(a * m[2][0] + c * m[2][1]);
  const double f = -(b * m[2][0] + d * m[2][1]);
  m[0][0] = a, m[0][1] = b, m[1][0] = c, m[1][1] = d, m[2][0] = e, m[2][1] = f;
  return true;
}

void InitMatrixList(TDW_MatrixList& list) { list.matrices.clear(); }

void FreeMatrixList(TDW_MatrixList& list) { list.matrices.clear(); }

void PushTranslationMatrix(TDW_MatrixList& list, double tx, double ty) {
  auto matrix = std::make_unique<TDW_Matrix3x3>();
  matrix->SetAffine(1, 0, 0, 1, tx, ty);
  list.matrices.push_back(std::move(matrix));
}

void PushStretchMatrix(TDW_MatrixList& list, double sx, double sy) {
  auto matrix = std::make_unique<TDW_Matrix3x3>();
  matrix->SetAffine(sx, 0, 0, sy, 0, 0);
  list.matrices.push_back(std::move(matrix));
}

void PushRotationMatrix(TDW_MatrixList& list, double degrees) {
  const double radians = degrees * kMatrixDegreesToRadians;
  const double c = std::cos(radians), s = std::sin(radians);
  auto matrix = std::make_unique<TDW_Matrix3x3>();
  matrix->SetAffine(c, -s, s, c, 0, 0);
  list.matrices.push_back(std::move(matrix));
}

void ComposeMatrixList(const TDW_MatrixList& list, TDW_Matrix3x3& out) {
  // An empty list therefore gives the identity.
  out.SetIdentity();
  for (auto it = list.matrices.rbegin(); it != list.matrices.rend(); ++it)
    TDW_Matrix3x3::Multiply(out, **it, out);
}
