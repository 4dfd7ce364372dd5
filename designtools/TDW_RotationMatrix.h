// The 4x4 matrix arithmetic of the three-dimensional warps (3D rotate, perspective): a point is the
// row vector [x y z 1] multiplied on the left of the matrix, so a translation would sit in row 3 and
// the projective terms in column 3. Plain values; any thread.
#pragma once

struct TDW_Matrix4x4 {
  // Row-major: element (r, c) is m[4 * r + c].
  double m[16] = {};

  double At(int row, int column) const { return m[4 * row + column]; }
};

// M becomes the identity.
void SetIdentityMatrix4(TDW_Matrix4x4& matrix);
// product = a x b. product must be a third matrix: it is cleared and accumulated entry by entry.
void MultiplyMatrices4(const TDW_Matrix4x4& a, const TDW_Matrix4x4& b, TDW_Matrix4x4& product);
// matrix := matrix x (Rx x Ry x Rz) for the angles in degrees: with row vectors a point turns about
// the x axis first, then y, then z, each by the right-hand rule.
void RotateMatrix4XYZ(TDW_Matrix4x4& matrix, double angleX, double angleY, double angleZ);
// (x y z 1) x matrix, divided by its w; x, y and z are in and out.
void TransformPoint4(const TDW_Matrix4x4& matrix, double& x, double& y, double& z);

// The rotation of three angles (degrees) about x, then y, then z, rebuilt whenever an angle is
// set rather than for every point: what the three-dimensional warps apply to every point.
class TDW_AxisRotation {
 public:
  TDW_AxisRotation() { SetIdentityMatrix4(matrix_); }

  void SetAngleX(double degrees) { Rebuild(degrees, angleY_, angleZ_); }
  void SetAngleY(double degrees) { Rebuild(angleX_, degrees, angleZ_); }
  void SetAngleZ(double degrees) { Rebuild(angleX_, angleY_, degrees); }
  double GetAngleX() const { return angleX_; }
  double GetAngleY() const { return angleY_; }
  double GetAngleZ() const { return angleZ_; }
  // (x, y, z) turned in place.
  void Apply(double& x, double& y, double& z) const { TransformPoint4(matrix_, x, y, z); }

 private:
  void Rebuild(double angleX, double angleY, double angleZ) {
    angleX_ = angleX;
    angleY_ = angleY;
    angleZ_ = angleZ;
    SetIdentityMatrix4(matrix_);
    RotateMatrix4XYZ(matrix_, angleX, angleY, angleZ);
  }

  double angleX_ = 0.0;
  double angleY_ = 0.0;
  double angleZ_ = 0.0;
  TDW_Matrix4x4 matrix_;
};
