/*
 * Checks how shapes and groups keep their points, matrix and bounds in step when they are moved,
 * scaled, turned, skewed or mirrored. Calls such as Translate and SetSize take inches while nodes
 * and bounds are in internal units, 96 to the inch, so expected values are often an inch input
 * times 96. A node holds its current x and y beside a saved localX and localY, and the object's
 * matrix leads from the saved pair to the current one until CommitPoints folds it in. Later tests
 * cover hit tests, convex hulls, objects outside an area and node insertion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/ConvexHullBuilder.h"
#include "tests/document/ObjectTestSupport.h"

using kolt::test::MakeRect;
using kolt::test::RectText;

namespace {
// The edges are compared with a tolerance because the turned and skewed cases involve square
// roots, which seldom land on exact values. One combined check lets a failure print both whole
// rectangles under the case's name.
void ExpectRectNear(const TDW_ObjectRect& actual, const TDW_ObjectRect& expected, const char* name) {
  const double tol = 1e-6;
  EXPECT_TRUE(std::fabs(actual.left - expected.left) < tol && std::fabs(actual.top - expected.top) < tol &&
              std::fabs(actual.right - expected.right) < tol && std::fabs(actual.bottom - expected.bottom) < tol)
      << name << ": got " << RectText(actual) << ", expected " << RectText(expected);
}
}  // namespace

// One inch by half an inch at the origin, transformed; bounds in internal units.
TEST(ObjectGeometry, TransformsGiveTheExpectedBounds) {
  const double s = std::sqrt(0.5);
  // With x' = s * x + s * y + tx, the centre must stay at 48, which gives tx = 48 - 72 * 0.7071,
  // about -2.91. The right edge is then about 98.91, and y does not change.
  const double tx = 48 - (48 * s + 24 * s);  // skew about the centre (48, 24)
  struct Case {
    const char* name;
    std::function<void(CDW_KoltObject&)> apply;
    TDW_ObjectRect expected;
  };
  // Flipping about x = 2 inches maps x to 2 * 192 - x, so 0..96 becomes 288..384.
  const Case cases[] = {
      {"translate", [](CDW_KoltObject& o) { o.Translate(1, 0.5, kTransformStore); }, {96, 48, 192, 96}},
      {"scale", [](CDW_KoltObject& o) { o.Scale(2, 3, kTransformStore); }, {0, 0, 192, 144}},
      {"rotate 90 about centre",
       [](CDW_KoltObject& o) {
         // The reference point is in inches, here (48, 24) in internal units. A quarter turn swaps
         // the half extents 48 and 24, giving x from 24 to 72 and y from -24 to 72.
         o.SetReferencePoint(0.5, 0.25);
         o.RotateAboutCenter(90);
       },
       {24, -24, 72, 72}},
      {"skew 45",
       [](CDW_KoltObject& o) {
         o.SetReferencePoint(0.5, 0.25);
         o.SetRotateType(kRotateSkew);
         o.RotateAboutCenter(45);
       },
       {tx, 0, 96 * s + 48 * s + tx, 48}},
      {"mirror keeps size",
       [](CDW_KoltObject& o) {
         o.SetKeepAspectRatio(true);
         // A negative width mirrors the shape about its left edge, so 0..96 becomes -96..0.
         o.SetSize(-1, 0.5);
       },
       {-96, 0, 0, 48}},
      {"flip horizontal in place", [](CDW_KoltObject& o) { o.FlipHorizontal(false, 0); }, {0, 0, 96, 48}},
      {"flip about x = 2", [](CDW_KoltObject& o) { o.FlipHorizontal(true, 2); }, {288, 0, 384, 48}},
      {"set size twice",
       [](CDW_KoltObject& o) {
         o.SetSize(2, 1);
         // Sizes are absolute and do not compound: the result is 3 by 2 inches, whatever the first
         // call left.
         o.SetSize(3, 2);
       },
       {0, 0, 288, 192}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CDW_KoltObjectShape> shape(MakeRect(0, 0, 96, 48));
    c.apply(*shape);
    ExpectRectNear(shape->GetBounds(), c.expected, c.name);
  }
}

TEST(ObjectGeometry, MirrorMovesTheNodes) {
  std::unique_ptr<CDW_KoltObjectShape> shape(MakeRect(0, 0, 96, 48));
  shape->FlipHorizontal(false, 0);
  const CDW_KoltPathNode* first = shape->GetPathList()->PathAt(0)->FirstNode();
  // The mirror about the shape's own middle is x' = 96 - x, so the corner at 0 lands on 96.
  EXPECT_DOUBLE_EQ(first->x, 96);
  EXPECT_DOUBLE_EQ(first->localX, 0);  // not committed: the matrix carries the mirror
  EXPECT_DOUBLE_EQ(shape->GetObjectMatrix().m[0][0], -1);
}

TEST(ObjectGeometry, ZeroWidthObjectScalesOnlyItsHeight) {
  auto* line = new CDW_KoltObjectShape;
  line->GetPathList()->MoveTo(10, 0, 0);
  line->GetPathList()->LineTo(10, 96);
  line->GetPathList()->EndPath(0);
  std::unique_ptr<CDW_KoltObject> owned(line);
  // No factor can turn a width of 0 into 5 inches, so x stays at 10 while the height goes from 96
  // to 192.
  line->SetSize(5, 2);
  ExpectRectNear(line->GetBounds(), {10, 0, 10, 192}, "vertical line");
}

TEST(ObjectGeometry, StoredTranslationAccumulates) {
  std::unique_ptr<CDW_KoltObjectShape> shape(MakeRect(0, 0, 10, 10));
  TDW_Matrix3x3 t;
  // Row 2 of the matrix holds the translation, x in column 0 and y in column 1. It is in internal
  // units here, unlike the arguments of Translate.
  t.m[2][0] = 96;
  shape->ApplyMatrixToPaths(t, kTransformStore);
  shape->ApplyMatrixToPaths(t, kTransformStore);
  EXPECT_DOUBLE_EQ(shape->GetObjectMatrix().m[2][0], 192);
  EXPECT_DOUBLE_EQ(shape->GetPathList()->PathAt(0)->FirstNode()->x, 192);
  // SetMatrix with keep-points stores and moves nothing.
  TDW_Matrix3x3 other;
  other.m[2][1] = 50;
  shape->SetMatrix(other, kTransformStore | kTransformKeepPoints);
  EXPECT_DOUBLE_EQ(shape->GetPathList()->PathAt(0)->FirstNode()->y, 0);
  EXPECT_DOUBLE_EQ(shape->GetObjectMatrix().m[2][1], 50);
}

TEST(ObjectGeometry, CommitMakesCurrentPointsTheSavedOnes) {
  std::unique_ptr<CDW_KoltObjectShape> shape(MakeRect(0, 0, 10, 10));
  shape->Translate(1, 0, kTransformStore);
  shape->CommitPoints();
  EXPECT_TRUE(shape->GetObjectMatrix().IsIdentity());
  EXPECT_DOUBLE_EQ(shape->GetPathList()->PathAt(0)->FirstNode()->localX, 96);
  // The state saved here has the shape at 96. The next move takes it to 192, and restoring must
  // undo only that move.
  shape->SaveTransformState();
  shape->Translate(1, 0, kTransformStore);
  shape->RestoreTransformState();
  EXPECT_DOUBLE_EQ(shape->GetBounds().left, 96);
}

TEST(ObjectGeometry, NestedGroupsComposeTheirMatrices) {
  CDW_KoltObjectGroup outer;
  auto* inner = new CDW_KoltObjectGroup;
  auto* leaf = MakeRect(0, 0, 96, 48);
  inner->AddChild(leaf);
  outer.AddChild(inner);
  // Set before the turn, so that the inner group rotates about the origin and not about another
  // point.
  inner->SetReferencePoint(0, 0);
  inner->Rotate(90, 90, 0, 0, kTransformStore);  // x' = y, y' = -x
  outer.Translate(1, 0, kTransformStore);
  // The inner turn maps the leaf to x 0..48 and y -96..0; the outer move then adds 96 to x.
  ExpectRectNear(leaf->GetBounds(), {96, -96, 144, 0}, "leaf");
  ExpectRectNear(outer.GetBounds(), {96, -96, 144, 0}, "outer");
  // A rotation angle of 360 or more loses one turn.
  CDW_KoltObjectGroup g;
  auto* a = MakeRect(0, 0, 96, 48);
  g.AddChild(a);
  // 450 - 360 = 90, and the expected box is that of a quarter turn about the origin, so the 5, 5
  // passed here does not act as the centre.
  g.Rotate(450, 450, 5, 5, kTransformStore);
  ExpectRectNear(a->GetBounds(), {0, -96, 48, 0}, "wrapped angle");
}

TEST(ObjectGeometry, GroupRotatesAboutItsReferencePoint) {
  CDW_KoltObjectGroup g;
  auto* a = MakeRect(0, 0, 96, 96);
  g.AddChild(a);
  g.SetReferencePoint(0.5, 0.5);
  // The reference point (48, 48) is the square's middle, so a half turn maps it onto itself.
  // Turning about the 100, 100 passed here would have moved it.
  g.Rotate(180, 180, 100, 100, kTransformStore);
  ExpectRectNear(a->GetBounds(), {0, 0, 96, 96}, "turned in place");
}

TEST(ObjectGeometry, FolderPassesMatricesThroughUnchanged) {
  CDW_KoltObjectGroupFolder folder;
  auto* a = MakeRect(0, 0, 10, 10);
  folder.AddChild(a);
  folder.Translate(1, 0, kTransformStore);
  // A folder keeps no translation of its own; the move goes straight to the child.
  EXPECT_TRUE(folder.GetObjectMatrix().IsIdentity());
  EXPECT_DOUBLE_EQ(a->GetBounds().left, 96);
}

TEST(ObjectGeometry, RectangleAndBoundsHitTests) {
  std::unique_ptr<CDW_KoltObjectShape> shape(MakeRect(96, 96, 192, 192));
  struct Case {
    double x, y, w, h;
    bool enclosed, expected;
  };
  // The shape covers 1 to 2 inches both ways. A negative width or height reaches back from the
  // start: 2.5 with -2 spans 0.5 to 2.5 and encloses the shape, while 0.5 with 1 ends at 1.5 and
  // only overlaps it.
  const Case cases[] = {
      {0.5, 0.5, 3, 3, true, true},   {2.5, 2.5, -2, -2, true, true},  {0.5, 0.5, 1, 1, true, false},
      {0.5, 0.5, 1, 1, false, true},  {2.1, 0, 1, 1, false, false},    {2, 2, -0.5, -0.5, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shape->HitTestRect(c.x, c.y, c.w, c.h, c.enclosed), c.expected)
        << c.x << "," << c.y << "," << c.w << "," << c.h << " enclosed " << c.enclosed;
  }
  auto* line = new CDW_KoltObjectShape;
  std::unique_ptr<CDW_KoltObject> owned(line);
  line->GetPathList()->MoveTo(0, 96, 0);
  line->GetPathList()->LineTo(96, 96);
  line->GetPathList()->EndPath(0);
  // The line's box has no height, yet a point half a unit off still hits; six units off misses.
  EXPECT_TRUE(line->HitTestBounds(0.5, 95.5 / 96, 0, 0));
  EXPECT_FALSE(line->HitTestBounds(0.5, 90.0 / 96, 0, 0));
}

TEST(ObjectGeometry, ContentBoundsOfALeafAreEmpty) {
  std::unique_ptr<CDW_KoltObjectShape> shape(MakeRect(0, 0, 10, 10));
  // Starting from ones shows that the array is zeroed even though the call returns false.
  double r[4] = {1, 1, 1, 1};
  EXPECT_FALSE(shape->GetContentBounds(r));
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[3], 0);
}

TEST(ObjectGeometry, ConvexHullOfASquareWithACentrePoint) {
  ConvexHullBuilder hull;
  hull.AddPoint(0, 0);
  hull.AddPoint(10, 0);
  hull.AddPoint(10, 10);
  hull.AddPoint(0, 10);
  hull.AddPoint(5, 5);
  const auto h = hull.Build();
  // The inner point (5, 5) is dropped and the first point is repeated at the end to close the
  // outline.
  const std::vector<ConvexHullBuilder::Point> expected{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  EXPECT_EQ(h, expected);
}

TEST(ObjectGeometry, OutsideAreaCollectsObjectsThatStickOut) {
  std::unique_ptr<CDW_KoltObjectShape> inside(MakeRect(96, 96, 192, 192));
  std::unique_ptr<CDW_KoltObjectShape> left(MakeRect(50, 96, 192, 192));
  std::vector<CDW_KoltObject*> out;
  // The area runs from 96 to 288 both ways. Touching its edge at 96 still counts as inside, while
  // a left edge at 50 sticks out.
  inside->CollectIfOutsideArea(1, 3, 1, 3, out);
  left->CollectIfOutsideArea(1, 3, 1, 3, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], left.get());
  EXPECT_FALSE(inside->IsOutsideArea());
  // A weld object is not collected, even though it still reaches outside.
  left->SetWeld(true);
  out.clear();
  left->CollectIfOutsideArea(1, 3, 1, 3, out);
  EXPECT_TRUE(out.empty());
}

TEST(ObjectGeometry, InsertNodeBetweenSplitsLinesAndCubics) {
  auto* shape = new CDW_KoltObjectShape;
  std::unique_ptr<CDW_KoltObject> owned(shape);
  shape->GetPathList()->MoveTo(0, 0, 0);
  shape->GetPathList()->LineTo(96, 0);
  shape->GetPathList()->CurveTo(96, 32, 96, 64, 96, 96);
  shape->GetPathList()->EndPath(0);
  CDW_KoltPath* p = shape->GetPathList()->PathAt(0);
  ASSERT_EQ(p->NodeCount(), 5);
  // The point (48, 9.6) lies off the line, and the new node is placed on it at (48, 0).
  EXPECT_TRUE(shape->InsertNodeBetween(0.5, 0.1, p->NodeAt(0), p->NodeAt(1)));
  ASSERT_EQ(p->NodeCount(), 6);
  EXPECT_DOUBLE_EQ(p->NodeAt(1)->x, 48);
  EXPECT_DOUBLE_EQ(p->NodeAt(1)->y, 0);
  // Splitting the cubic replaces its two handles with handle, handle, anchor, handle, handle, so
  // the count grows by three and the new anchor sits at index 5.
  EXPECT_TRUE(shape->InsertNodeBetween(1.0, 0.5, p->NodeAt(2), p->NodeAt(5)));
  ASSERT_EQ(p->NodeCount(), 9);
  EXPECT_TRUE(p->NodeAt(4)->IsHandle());
  EXPECT_TRUE(p->NodeAt(5)->IsAnchor());
  EXPECT_NEAR(p->NodeAt(5)->y, 48, 1e-3);
  EXPECT_FALSE(shape->InsertNodeBetween(0, 0, nullptr, p->NodeAt(1)));
}
