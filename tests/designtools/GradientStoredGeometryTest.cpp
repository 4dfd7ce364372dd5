// The stored form of a gradient's geometry, as the project files write and read it: the three
// copies of the four points and both matrices come back exactly, and copies keep them.
#include <gtest/gtest.h>

#include "designtools/CDW_KoltGradientRecord.h"

namespace {

TDW_KoltGradientGeometry StoredDistinctGeometry() {
  TDW_KoltGradientGeometry geometry;
  double value = -7.5;
  for (auto& copy : geometry.points)
    for (auto& point : copy)
      for (double& coordinate : point) coordinate = (value += 1.75);
  for (int i = 0; i < 9; ++i) {
    geometry.matrix.m[i / 3][i % 3] = 1.0 + i;
    geometry.thirdMatrix.m[i / 3][i % 3] = -0.5 * i;
  }
  return geometry;
}

void StoredExpectEqual(const TDW_KoltGradientGeometry& a, const TDW_KoltGradientGeometry& b) {
  for (int c = 0; c < 3; ++c)
    for (int p = 0; p < 4; ++p)
      for (int x = 0; x < 2; ++x)
        EXPECT_EQ(a.points[c][p][x], b.points[c][p][x]) << c << " " << p << " " << x;
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(a.matrix.m[i / 3][i % 3], b.matrix.m[i / 3][i % 3]) << i;
    EXPECT_EQ(a.thirdMatrix.m[i / 3][i % 3], b.thirdMatrix.m[i / 3][i % 3]) << i;
  }
}

TEST(GradientStoredGeometry, ComesBackExactlyAndFollowsCopies) {
  const TDW_KoltGradientGeometry geometry = StoredDistinctGeometry();
  CDW_KoltGradientRecord gradient;
  gradient.SetKind(CDW_KoltGradient::kRadial);
  gradient.SetStoredGeometry(geometry);
  TDW_KoltGradientGeometry back;
  gradient.GetStoredGeometry(back);
  StoredExpectEqual(geometry, back);
  // The plain set is the base copy, the drawn copy is what the gradient draws.
  EXPECT_EQ(geometry.points[TDW_KoltGradientGeometry::kBase][0][0], gradient.GetBasePoint(0).x);
  EXPECT_EQ(geometry.points[TDW_KoltGradientGeometry::kCurrent][1][1], gradient.GetCurrentPoint(1).y);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  gradient.GetLinearPoints(x0, y0, x1, y1);
  EXPECT_EQ(geometry.points[TDW_KoltGradientGeometry::kDrawn][1][0], x1);

  CDW_KoltGradientRecord copy;
  copy.Assign(gradient);
  TDW_KoltGradientGeometry copied;
  copy.GetStoredGeometry(copied);
  StoredExpectEqual(geometry, copied);
}

TEST(GradientStoredGeometry, NewGradientStoresZeroPointsAndIdentities) {
  CDW_KoltGradientRecord gradient;
  TDW_KoltGradientGeometry geometry;
  gradient.GetStoredGeometry(geometry);
  StoredExpectEqual(TDW_KoltGradientGeometry(), geometry);
}

}  // namespace
