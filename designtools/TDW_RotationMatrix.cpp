/*
 * Builds, combines and applies 4x4 matrices stored row by row. Points are row vectors multiplied
 * from the left, so in a product the left factor acts first.
 */
#include "designtools/TDW_RotationMatrix.h"

#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

TDW_Matrix4x4 FromRows(double r00, double r01, double r02, double r10, double r11, double r12, double r20,
                       double r21, double r22) {
  // Only the upper 3 x 3 part and the last diagonal element are written; the others keep the
  // defaults of TDW_Matrix4x4.
  TDW_Matrix4x4 matrix;
  const double rows[3][3] = {{r00, r01, r02}, {r10, r11, r12}, {r20, r21, r22}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) matrix.m[4 * r + c] = rows[r][c];
  matrix.m[15] = 1.0;
  return matrix;
}

}  // namespace

void SetIdentityMatrix4(TDW_Matrix4x4& matrix) {
  // The diagonal lies at indexes 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) matrix.m[i] = i % 5 == 0 ? 1.0 : 0.0;
}

// The product must be a different object from a and b, because its elements are written while both
// are still being read.
void MultiplyMatrices4(const TDW_Matrix4x4& a, const TDW_Matrix4x4& b, TDW_Matrix4x4& product) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a.At(r, k) * b.At(k, c);
      product.m[4 * r + c] = sum;
    }
}

void RotateMatrix4XYZ(TDW_Matrix4x4& matrix, double angleX, double angleY, double angleZ) {
  const double ax = angleX * kRadiansPerDegree, ay = angleY * kRadiansPerDegree,
               az = angleZ * kRadiansPerDegree;
  const double cx = std::cos(ax), sx = std::sin(ax);
  const double cy = std::cos(ay), sy = std::sin(ay);
  const double cz = std::cos(az), sz = std::sin(az);
  const TDW_Matrix4x4 rx = FromRows(1, 0, 0, 0, cx, sx, 0, -sx, cx);
  const TDW_Matrix4x4 ry = FromRows(cy, 0, -sy, 0, 1, 0, sy, 0, cy);
  // With 90 degrees about Z, the point (1, 0, 0) goes to (0, 1, 0).
  const TDW_Matrix4x4 rz = FromRows(cz, sz, 0, -sz, cz, 0, 0, 0, 1);
  TDW_Matrix4x4 t, u;
  MultiplyMatrices4(rx, ry, t);
  MultiplyMatrices4(t, rz, u);
  // The product needs a third matrix: the old one is read from a copy.
  const TDW_Matrix4x4 before = matrix;
  // The old matrix is the left factor, so its effect comes first, then the turns about X, Y and Z.
  MultiplyMatrices4(before, u, matrix);
}

void TransformPoint4(const TDW_Matrix4x4& matrix, double& x, double& y, double& z) {
  const double in[4] = {x, y, z, 1.0};
  double out[4] = {0, 0, 0, 0};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) out[c] += in[k] * matrix.At(k, c);
  // Dividing by the fourth component undoes any scale in it; it must not be zero.
  x = out[0] / out[3];
  y = out[1] / out[3];
  z = out[2] / out[3];
}
