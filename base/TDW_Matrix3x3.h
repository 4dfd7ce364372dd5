// A 3x3 matrix of doubles in row-vector form: a point is the row (x, y, 1) times the matrix, the
// translation is in the third row, and the nine values a to i are m[0][0], m[0][1], ... m[2][2].
#pragma once

struct TDW_Matrix3x3 {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  void SetIdentity();
  // Rows (a, b, 0), (c, d, 0), (e, f, 1).
  void SetAffine(double a, double b, double c, double d, double e, double f);
  void Set(double a, double b, double c, double d, double e, double f, double g, double h, double i);
  // out = left x right: applying out equals applying left first and then right. out may alias.
  static void Multiply(const TDW_Matrix3x3& left, const TDW_Matrix3x3& right, TDW_Matrix3x3& out) {
    TDW_Matrix3x3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        r.m[i][j] = left.m[i][0] * right.m[0][j] + left.m[i][1] * right.m[1][j] + left.m[i][2] * right.m[2][j];
    out = r;
  }
  // Affine image (the third column is ignored).
  void TransformPoint(double x, double y, double& outX, double& outY) const;
  // Projective image: divides by w = x*m[0][2] + y*m[1][2] + m[2][2] (no division when w is 0).
  void TransformPointProjective(double x, double y, double& outX, double& outY) const;
  // False (and this unchanged) when the matrix cannot be inverted.
  bool Invert();
  bool IsIdentity() const;
  bool operator==(const TDW_Matrix3x3& other) const;
};
