/*
 * Checks affine and projective point mapping, the order of multiplication and inversion, using
 * values small enough to work out by hand.
 */
#include <gtest/gtest.h>

#include "base/TDW_Matrix3x3.h"

TEST(Matrix, AffineMultiplyAndInvert) {
  TDW_Matrix3x3 move;
  move.SetAffine(1, 0, 0, 1, 5, 7);
  double x, y;
  move.TransformPoint(1, 2, x, y);
  EXPECT_DOUBLE_EQ(x, 6);
  EXPECT_DOUBLE_EQ(y, 9);

  // Scale first, then move: applying the product equals applying left then right.
  TDW_Matrix3x3 scale, both;
  scale.SetAffine(2, 0, 0, 3, 0, 0);
  // The point (1, 2) is scaled to (2, 6), then moved to (7, 13).
  TDW_Matrix3x3::Multiply(scale, move, both);
  both.TransformPoint(1, 2, x, y);
  EXPECT_DOUBLE_EQ(x, 7);
  EXPECT_DOUBLE_EQ(y, 13);

  TDW_Matrix3x3 inverse = both;
  ASSERT_TRUE(inverse.Invert());
  inverse.TransformPoint(7, 13, x, y);
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);

  TDW_Matrix3x3 flat;
  flat.SetAffine(1, 1, 1, 1, 0, 0);
  EXPECT_FALSE(flat.Invert());
}

TEST(Matrix, ProjectiveDividesByW) {
  TDW_Matrix3x3 p;
  // For (2, 4), w is 0.5 * 2 + 1 = 2, so both coordinates are halved.
  p.Set(1, 0, 0.5, 0, 1, 0, 0, 0, 1);
  double x, y;
  p.TransformPointProjective(2, 4, x, y);
  EXPECT_DOUBLE_EQ(x, 1);
  EXPECT_DOUBLE_EQ(y, 2);
}
