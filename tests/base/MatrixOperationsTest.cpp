/*
 * Checks the matrix helpers by sending points through the matrices they build, mostly via
 * ExpectPoint. Points act as row vectors, with the translation in the third row. The order of
 * combination is the main subject: the builders and the matrix list apply the latest addition
 * first, while PostMultiplyMatrix applies it last.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/MatrixOperations.h"

namespace {

// x and y are copies that are transformed in place. The small tolerance is needed because the
// cosine of 90 degrees is not exactly 0 in floating point.
void ExpectPoint(const TDW_Matrix3x3& m, double x, double y, double wantX, double wantY, const char* what) {
  TransformMatrixPoint(m, x, y);
  EXPECT_NEAR(x, wantX, 1e-12) << what;
  EXPECT_NEAR(y, wantY, 1e-12) << what;
}

}  // namespace

TEST(MatrixOperations, BuildersMultiplyInFront) {
  struct Case {
    const char* what;
    void (*build)(TDW_Matrix3x3&);
    double x, y, wantX, wantY;
  };
  // In the first case (1, 0) is rotated to (0, 1) and then moved to (10, 1). In the third, (0, 0)
  // moves to (1, 1) and is then scaled to (2, 3).
  const Case cases[] = {
      {"translate then rotate 90 maps (1,0) to (10,1)",
       [](TDW_Matrix3x3& m) { TranslateMatrix(m, 10, 0), RotateMatrix(m, 90); }, 1, 0, 10, 1},
      {"rotate 90 turns counterclockwise", [](TDW_Matrix3x3& m) { RotateMatrix(m, 90); }, 1, 0, 0, 1},
      {"scale then translate scales the translation too",
       [](TDW_Matrix3x3& m) { StretchMatrix(m, 2, 3), TranslateMatrix(m, 1, 1); }, 0, 0, 2, 3},
      {"translate then scale", [](TDW_Matrix3x3& m) { TranslateMatrix(m, 1, 1), StretchMatrix(m, 2, 3); }, 1,
       1, 3, 4},
  };
  for (const Case& c : cases) {
    TDW_Matrix3x3 m;
    InitIdentityMatrix(m);
    c.build(m);
    ExpectPoint(m, c.x, c.y, c.wantX, c.wantY, c.what);
  }
}

TEST(MatrixOperations, PostMultiplyAppliesLeftFirst) {
  TDW_Matrix3x3 a, b;
  a.SetAffine(2, 0, 0, 2, 0, 0);
  b.SetAffine(1, 0, 0, 1, 5, -1);
  PostMultiplyMatrix(a, b);
  ExpectPoint(a, 1, 1, 7, 1, "scale, then move");
  double dx = 1, dy = 1;
  // A distance ignores the translation, so (1, 1) is only scaled to (2, 2).
  TransformMatrixDistance(a, dx, dy);
  EXPECT_DOUBLE_EQ(dx, 2);
  EXPECT_DOUBLE_EQ(dy, 2);
}

TEST(MatrixOperations, AffineInverse) {
  TDW_Matrix3x3 half;
  half.SetAffine(0.5, 0, 0, 0.5, 0, 0);
  EXPECT_DOUBLE_EQ(MatrixDeterminant(half), 0.25);
  ASSERT_TRUE(InvertMatrix3x3(half));
  ExpectPoint(half, 1, 1, 2, 2, "inverse of a half scale doubles");

  TDW_Matrix3x3 flat;
  // The determinant is 1 * 4 - 2 * 2 = 0, and a failed inversion must leave the matrix as it was.
  flat.SetAffine(1, 2, 2, 4, 0, 0);
  const TDW_Matrix3x3 before = flat;
  EXPECT_FALSE(InvertMatrix3x3(flat));
  EXPECT_EQ(flat, before);

  // A general affine map and its inverse undo each other; the third column is left alone.
  TDW_Matrix3x3 m;
  m.Set(2, 1, 7, -1, 3, 8, 4, 5, 9);
  ASSERT_TRUE(InvertMatrix3x3(m));
  EXPECT_DOUBLE_EQ(m.m[0][2], 7);
  EXPECT_DOUBLE_EQ(m.m[1][2], 8);
  EXPECT_DOUBLE_EQ(m.m[2][2], 9);
  TDW_Matrix3x3 forward;
  forward.SetAffine(2, 1, -1, 3, 4, 5);
  // Forward gives (12, 2), which the inverse must bring back to (3, -2).
  double x = 3, y = -2;
  TransformMatrixPoint(forward, x, y);
  TransformMatrixPoint(m, x, y);
  EXPECT_NEAR(x, 3, 1e-12);
  EXPECT_NEAR(y, -2, 1e-12);
}

TEST(MatrixOperations, ListComposesLastPushedFirst) {
  TDW_MatrixList list;
  InitMatrixList(list);
  TDW_Matrix3x3 out;
  // Starting from zeros proves that composing an empty list writes the identity itself.
  InitZeroMatrix(out);
  ComposeMatrixList(list, out);
  EXPECT_TRUE(out.IsIdentity());

  // Rotation pushed with the engraving sign: -90 turns (1, 0) to (0, 1) in a y-up space.
  PushRotationMatrix(list, -90);
  ComposeMatrixList(list, out);
  ExpectPoint(out, 1, 0, 0, 1, "list rotation by -90");

  // A translation then a rotation: the rotation applies first.
  FreeMatrixList(list);
  EXPECT_TRUE(list.matrices.empty());
  PushTranslationMatrix(list, 10, 0);
  PushRotationMatrix(list, 90);
  ComposeMatrixList(list, out);
  ExpectPoint(out, 1, 0, 10, -1, "rotate, then translate");

  FreeMatrixList(list);
  // The point (1, 1) moves to (4, 5), then the mirror flips x to -4.
  PushStretchMatrix(list, -1, 1);
  PushTranslationMatrix(list, 3, 4);
  ComposeMatrixList(list, out);
  ExpectPoint(out, 1, 1, -4, 5, "translate, then mirror");
  EXPECT_DOUBLE_EQ(out.m[2][2], 1);
  FreeMatrixList(list);
}
