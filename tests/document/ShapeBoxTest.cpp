/*
 * Checks the box shape, whose corner pointers refer to nodes of its own contour. BuildBox must
 * come first, as it makes the contour the edge getters read; after another contour is added,
 * RelinkCorners has to run before the getters follow it. Cloning is checked with and without
 * geometry, and a last test makes a second plain shape through NewSameKind.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/CDW_KoltObjectHiliteBox.h"
#include "tests/document/ObjectTestSupport.h"

TEST(ShapeBox, BuildBoxGivesAClosedFiveNodeRectangle) {
  CDW_KoltObjectHiliteBox box;
  EXPECT_EQ(box.GetKind(), kKindHiliteBox);
  EXPECT_DOUBLE_EQ(box.GetUnitFactor(), 96.0 / 1024.0);
  ASSERT_TRUE(box.BuildBox(100, 50));
  ASSERT_EQ(box.PathCount(), 1);
  const CDW_KoltPath* p = box.GetPathList()->PathAt(0);
  EXPECT_EQ(p->NodeCount(), 5);
  EXPECT_TRUE(p->closed);
  EXPECT_DOUBLE_EQ(p->LastNode()->x, 0);
  EXPECT_DOUBLE_EQ(p->LastNode()->y, 0);
  double x1, y1, x2, y2;
  box.GetRightEdge(&x1, &y1, &x2, &y2);
  EXPECT_DOUBLE_EQ(x1, 100);
  EXPECT_DOUBLE_EQ(y1, 0);
  EXPECT_DOUBLE_EQ(x2, 100);
  EXPECT_DOUBLE_EQ(y2, 50);
}

TEST(ShapeBox, EdgesFollowTheNodesAndRelinkTakesTheLastContour) {
  CDW_KoltObjectHiliteBox box;
  box.BuildBox(100, 50);
  // One unit here is 96 internal ones, so the top edge moves from 0..100 to 96..196.
  box.Translate(1, 0, kTransformStore);
  double x1, y1, x2, y2;
  box.GetTopEdge(&x1, &y1, &x2, &y2);
  EXPECT_DOUBLE_EQ(x1, 96);
  EXPECT_DOUBLE_EQ(x2, 196);
  const double second[4] = {10, 10, 20, 30};
  box.GetPathList()->AddRect(second);
  box.RelinkCorners();
  box.GetLeftEdge(&x1, &y1, &x2, &y2);
  EXPECT_DOUBLE_EQ(y1, 10);
  EXPECT_DOUBLE_EQ(y2, 30);
}

TEST(ShapeBox, CloneWithoutGeometryIsAnEmptyBoxWithTheBounds) {
  CDW_KoltObjectHiliteBox box;
  box.BuildBox(100, 50);
  box.SetFillColor(0x0000FF);
  std::unique_ptr<CDW_KoltObject> empty(box.Clone(0, kAttrFill));
  auto* emptyBox = static_cast<CDW_KoltObjectHiliteBox*>(empty.get());
  EXPECT_EQ(empty->PathCount(), 0);
  EXPECT_EQ(emptyBox->TopLeft(), nullptr);
  // The bounds are carried over although the clone has no contour they could be worked out from.
  EXPECT_DOUBLE_EQ(empty->GetBounds().right, 100);
  std::uint32_t c = 0;
  empty->GetFillColor(c);
  EXPECT_EQ(c, kDefaultObjectColor);  // attributes are not transferred

  std::unique_ptr<CDW_KoltObject> full(box.Clone(kCloneGeometry | kCloneKeepId, 0));
  auto* fullBox = static_cast<CDW_KoltObjectHiliteBox*>(full.get());
  EXPECT_EQ(full->GetId(), box.GetId());
  ASSERT_NE(fullBox->BottomRight(), nullptr);
  // A copied corner must refer to the clone's own node, or it would dangle once the source is
  // gone.
  EXPECT_NE(fullBox->BottomRight(), box.BottomRight());
  EXPECT_DOUBLE_EQ(fullBox->BottomRight()->x, 100);
}

TEST(ShapeBox, ShapeNewSameKindAndPlainness) {
  CDW_KoltObjectShape shape;
  std::unique_ptr<CDW_KoltObject> other(shape.NewSameKind());
  EXPECT_EQ(other->GetKind(), kKindShape);
  EXPECT_TRUE(shape.IsPlainShape());
}
