// The 4x4 rotation arithmetic of the three-dimensional warps checked against Eigen, which nobody
// here wrote: with row vectors our Rx x Ry x Rz is the transpose of Eigen's Rz * Ry * Rx (each a
// right-hand turn), products and the projective division follow Eigen's 4x4 algebra.
#include <gtest/gtest.h>

#include <eigen3/Eigen/Geometry>
#include <random>

#include "designtools/TDW_RotationMatrix.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

Eigen::Matrix3d EigenRotation(double ax, double ay, double az) {
  const double k = kPi / 180.0;
  return (Eigen::AngleAxisd(az * k, Eigen::Vector3d::UnitZ()) *
          Eigen::AngleAxisd(ay * k, Eigen::Vector3d::UnitY()) *
          Eigen::AngleAxisd(ax * k, Eigen::Vector3d::UnitX()))
      .toRotationMatrix();
}

TDW_Matrix4x4 FromEigen(const Eigen::Matrix4d& e) {
  TDW_Matrix4x4 m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[4 * r + c] = e(r, c);
  return m;
}

// Our rotation as a row-vector matrix: Eigen's rotation transposed, row and column 3 as the identity.
Eigen::Matrix4d EigenRowRotation(double ax, double ay, double az) {
  Eigen::Matrix4d e = Eigen::Matrix4d::Identity();
  e.topLeftCorner<3, 3>() = EigenRotation(ax, ay, az).transpose();
  return e;
}

void ExpectMatrixNear(const TDW_Matrix4x4& actual, const Eigen::Matrix4d& expected, double tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual.At(r, c), expected(r, c), tolerance * (1 + std::abs(expected(r, c))))
          << r << ", " << c;
}

TEST(RotationMatrix, RotationsAgreeWithEigenOnPoints) {
  struct Angles {
    double x, y, z;
  };
  std::vector<Angles> angles = {{0, 0, 0},        {90, 0, 0},    {0, 90, 0},
                                {0, 0, 90},       {30, 45, 60},  {-120, 15, 200},
                                {360, -360, 720}, {180, 180, 0}, {1e-9, 89.999, -0.5}};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> angle(-400, 400), coordinate(-500, 500);
  for (int i = 0; i < 40; ++i) angles.push_back({angle(random), angle(random), angle(random)});
  for (const Angles& a : angles) {
    SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
    TDW_Matrix4x4 m;
    SetIdentityMatrix4(m);
    RotateMatrix4XYZ(m, a.x, a.y, a.z);
    ExpectMatrixNear(m, EigenRowRotation(a.x, a.y, a.z), 1e-12);
    const Eigen::Matrix3d r = EigenRotation(a.x, a.y, a.z);
    for (int k = 0; k < 5; ++k) {
      const Eigen::Vector3d p(coordinate(random), coordinate(random), coordinate(random));
      const Eigen::Vector3d expected = r * p;
      double x = p.x(), y = p.y(), z = p.z();
      TransformPoint4(m, x, y, z);
      EXPECT_NEAR(x, expected.x(), 1e-9);
      EXPECT_NEAR(y, expected.y(), 1e-9);
      EXPECT_NEAR(z, expected.z(), 1e-9);
    }
  }
}

TEST(RotationMatrix, TheTurnsOfEachAxis) {
  struct Case {
    double ax, ay, az;
    double from[3], to[3];
  };
  const Case cases[] = {
      {90, 0, 0, {0, 1, 0}, {0, 0, 1}},
      {0, 0, 90, {1, 0, 0}, {0, 1, 0}},
      {0, 90, 0, {1, 0, 0}, {0, 0, -1}},
      {0, 0, 0, {3, -4, 5}, {3, -4, 5}},
      {360, 0, 0, {3, -4, 5}, {3, -4, 5}},
      {0, -360, 0, {3, -4, 5}, {3, -4, 5}},
      {360, -360, 360, {3, -4, 5}, {3, -4, 5}},
      // x first, then z: (0, 1, 0) goes to (0, 0, 1) and stays there.
      {90, 0, 90, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    TDW_Matrix4x4 m;
    SetIdentityMatrix4(m);
    RotateMatrix4XYZ(m, c.ax, c.ay, c.az);
    double x = c.from[0], y = c.from[1], z = c.from[2];
    TransformPoint4(m, x, y, z);
    SCOPED_TRACE(testing::Message() << c.ax << ", " << c.ay << ", " << c.az);
    EXPECT_NEAR(x, c.to[0], 1e-12);
    EXPECT_NEAR(y, c.to[1], 1e-12);
    EXPECT_NEAR(z, c.to[2], 1e-12);
  }
}

TEST(RotationMatrix, ProductsAndProjectionFollowEigen) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> entry(-3, 3), angle(-200, 200);
  for (int i = 0; i < 20; ++i) {
    const Eigen::Matrix4d a =
        Eigen::Matrix4d::NullaryExpr([&](Eigen::Index, Eigen::Index) { return entry(random); });
    const Eigen::Matrix4d b =
        Eigen::Matrix4d::NullaryExpr([&](Eigen::Index, Eigen::Index) { return entry(random); });
    // The product accumulates into a matrix that held something else before.
    TDW_Matrix4x4 product = FromEigen(b);
    MultiplyMatrices4(FromEigen(a), FromEigen(b), product);
    ExpectMatrixNear(product, a * b, 1e-12);

    // A rotation applied to a matrix that is not the identity goes on its right.
    const double ax = angle(random), ay = angle(random), az = angle(random);
    TDW_Matrix4x4 turned = FromEigen(a);
    RotateMatrix4XYZ(turned, ax, ay, az);
    ExpectMatrixNear(turned, a * EigenRowRotation(ax, ay, az), 1e-12);

    // A row vector through a projective matrix, divided by its w.
    Eigen::Matrix4d projective = a;
    projective(3, 3) += 10;  // keeps w away from 0
    const Eigen::RowVector4d p(entry(random), entry(random), entry(random), 1.0);
    const Eigen::RowVector4d image = p * projective;
    double x = p(0), y = p(1), z = p(2);
    TransformPoint4(FromEigen(projective), x, y, z);
    EXPECT_NEAR(x, image(0) / image(3), 1e-12);
    EXPECT_NEAR(y, image(1) / image(3), 1e-12);
    EXPECT_NEAR(z, image(2) / image(3), 1e-12);
  }
}

TEST(RotationMatrix, AxisRotationIsTheMatrixOfItsAngles) {
  TDW_AxisRotation rotation;
  double x = 2, y = -7, z = 1;
  rotation.Apply(x, y, z);  // the identity before any angles
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, -7);
  EXPECT_EQ(z, 1);
  rotation.SetAngleX(10);
  rotation.SetAngleZ(30);
  rotation.SetAngleX(-35);  // replaces, never accumulates
  rotation.SetAngleY(60);
  rotation.SetAngleZ(125);
  EXPECT_EQ(rotation.GetAngleX(), -35);
  EXPECT_EQ(rotation.GetAngleY(), 60);
  EXPECT_EQ(rotation.GetAngleZ(), 125);
  rotation.Apply(x, y, z);
  const Eigen::Vector3d expected = EigenRotation(-35, 60, 125) * Eigen::Vector3d(2, -7, 1);
  EXPECT_NEAR(x, expected.x(), 1e-12);
  EXPECT_NEAR(y, expected.y(), 1e-12);
  EXPECT_NEAR(z, expected.z(), 1e-12);
}

}  // namespace
