// A freehand stroke made into a shape: thinned, fitted, open, identity matrix.
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectLivarot.h"
#include "shapes/FreehandShape.h"

namespace {

// Turns lists of stroke points into shapes and checks the single contour that results: how many
// nodes it has, where it ends and how far it strays from the points. Short, repeated, non-finite
// and very long strokes go through the same builder. The shapes are released through DeleteSelf,
// which the holder declared here calls in place of plain delete. The last test uses that holder
// for a circle and checks the simplified copies made from it.
struct FreehandShapeDeleter {
  void operator()(CDW_KoltObjectShape* shape) const { shape->DeleteSelf(); }
};
using FreehandShapePtr = std::unique_ptr<CDW_KoltObjectShape, FreehandShapeDeleter>;

// The largest distance from a stroke point to the contour. It is measured in that direction only,
// from the points to the curve.
double FreehandShapeDeviation(const CDW_KoltPath& contour, const std::vector<CDW_PointD>& points) {
  double worst = 0;
  for (const CDW_PointD& p : points) {
    double d = 0;
    contour.FindNearestPoint(p.x, p.y, nullptr, 0, &d);
    worst = std::max(worst, d);
  }
  return worst;
}

TEST(FreehandShape, DenseStrokeBecomesAFewCubics) {
  std::vector<CDW_PointD> stroke;
  for (int i = 0; i <= 600; ++i) {
    const double t = i / 600.0;
    stroke.push_back({300 * t, 80 * std::sin(6 * t)});
  }
  // The allowed deviation follows the value: 1 + 2 + 0.1 = 3.1 for 4, and about 5.57 for 20.
  for (const double smoothing : {4.0, 20.0}) {
    SCOPED_TRACE(smoothing);
    FreehandShapePtr shape(BuildFreehandShape(stroke, smoothing));
    ASSERT_NE(shape, nullptr);
    const CDW_KoltPathList* list = shape->GetPathList();
    ASSERT_EQ(list->PathCount(), 1);
    const CDW_KoltPath* contour = list->PathAt(0);
    EXPECT_EQ(contour->closed, 0);
    // One starting node, then two handles and an end point for each cubic: 7 nodes are two cubics.
    // Staying below 100 nodes therefore allows at most 32 cubics for the 601 stroke points.
    EXPECT_EQ((contour->NodeCount() - 1) % 3, 0);
    EXPECT_LT(contour->NodeCount(), 100);
    EXPECT_EQ(PointOf(contour->FirstNode()), stroke.front());
    EXPECT_EQ(PointOf(contour->LastNode()), stroke.back());
    // Thinning within 1 unit, fitting within the square root of the smoothing value.
    EXPECT_LT(FreehandShapeDeviation(*contour, stroke), 1.0 + std::sqrt(smoothing) + 0.1);
    EXPECT_TRUE(shape->GetObjectMatrix().IsIdentity());
  }
}

TEST(FreehandShape, DegenerateStrokes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<CDW_PointD> points;
    int contours;
    int nodes;
  };
  // Equal points collapse into a single node, and two distinct points make one cubic with 4 nodes.
  // Non-finite points are dropped first, so the last row is fitted like the two-point row.
  const Case cases[] = {
      {"no points", {}, 0, 0},
      {"only non-finite points", {{nan, 1}, {2, nan}}, 0, 0},
      {"one point", {{4, 4}}, 1, 1},
      {"a click: the same point many times", std::vector<CDW_PointD>(30, CDW_PointD(4, 4)), 1, 1},
      {"two points", {{0, 0}, {30, 0}}, 1, 4},
      {"non-finite points are skipped", {{0, 0}, {nan, nan}, {30, 0}}, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreehandShapePtr shape(BuildFreehandShape(c.points, 20.0));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetPathList()->PathCount(), c.contours);
    // Without a contour there is no first path to look at. The shape itself exists even for an
    // empty stroke.
    if (c.contours > 0) {
      EXPECT_EQ(shape->GetPathList()->PathAt(0)->NodeCount(), c.nodes);
    }
  }
}

TEST(FreehandShape, LongShakyStroke) {
  std::mt19937 random(16);
  std::uniform_real_distribution<double> shake(-3, 3);
  std::vector<CDW_PointD> stroke;
  // The shake of up to 3 either way dwarfs the step of 0.05, so the stroke keeps doubling back on
  // itself. The braces fix the order of the two draws, x before y.
  for (int i = 0; i < 100000; ++i) stroke.push_back({i * 0.05 + shake(random), shake(random)});
  FreehandShapePtr shape(BuildFreehandShape(stroke, 20.0));
  ASSERT_EQ(shape->GetPathList()->PathCount(), 1);
  for (const CDW_KoltPathNode* node : shape->GetPathList()->PathAt(0)->nodes) {
    ASSERT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
  }
}

}  // namespace

// The smoothed copy the simplify preview shows: a new object with the tags, no transform, and the
// outline within the tolerance; nothing for no object.
TEST(FreehandSimplifiedCopy, KeepsTagsDropsTheTransformAndStaysWithinTheTolerance) {
  EXPECT_EQ(MakeSimplifiedCopy(nullptr, 0.5), nullptr);

  FreehandShapePtr circle(new CDW_KoltObjectShape);
  const double rect[4] = {0, 0, 192, 192};
  circle->GetPathList()->AddCircle(rect);
  circle->GetPathList()->UpdateBounds();
  circle->UpdateBounds();
  circle->AddTag(7, true);
  circle->Translate(1, 0, kTransformStore);
  // If the source had no transform, finding an identity matrix on the copy would prove nothing.
  ASSERT_FALSE(circle->GetObjectMatrix().IsIdentity());

  // A negative or zero tolerance must still give a copy, not null. All three copies come from the
  // same source, so making one must not change it.
  for (double tolerance : {-1.0, 0.0, 0.5}) {
    SCOPED_TRACE(tolerance);
    std::unique_ptr<CDW_KoltObjectLivarot> copy(MakeSimplifiedCopy(circle.get(), tolerance));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetObjectMatrix().IsIdentity());
    EXPECT_EQ(copy->GetTags(), std::vector<std::int32_t>{7});
    ASSERT_EQ(copy->GetPathList()->PathCount(), 1);
    // The bounds are computed afresh before they are read. Entries 0 and 2 are the left and right
    // edges, 0 and 192 for this circle.
    copy->GetPathList()->UpdateBounds();
    const double* bounds = copy->GetPathList()->curveBounds;
    EXPECT_NEAR(bounds[0], 0, 1);
    EXPECT_NEAR(bounds[2], 192, 1);
  }
}
