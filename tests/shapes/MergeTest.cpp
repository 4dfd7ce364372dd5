// The merge utility on a document page: one compound shape with every contour unchanged, the
// tags united, in the first source's place, and undo putting the page back exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/CDW_KoltObjectUtilsMerge.h"
#include "tests/shapes/BoolOpTestPage.h"
#include "tests/shapes/ClipperTestGeometry.h"

namespace {

using Merge = CDW_KoltObjectUtilsMerge;

// Flattens each contour into one x, y list with handles included, so a plain == between two
// results compares contour order, node count and exact coordinates. The closed flags are not part
// of it.
std::vector<std::vector<double>> PointsOf(const CDW_KoltObject& object) {
  std::vector<std::vector<double>> out;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
    std::vector<double> points;
    for (const CDW_KoltPathNode* node : contour->nodes) {
      points.push_back(node->x);
      points.push_back(node->y);
    }
    out.push_back(points);
  }
  return out;
}

class MergeRun : public cliptest::UtilityPageTest {};

TEST_F(MergeRun, GroupOfThreeShapesBecomesOneShapeWithEveryContourAndTag) {
  auto* group = new CDW_KoltObjectGroup;
  std::vector<std::vector<double>> expected;
  const double boxes[3][4] = {{0, 0, 10, 10}, {20, 0, 30, 10}, {40, 0, 50, 10}};
  for (int i = 0; i < 3; ++i) {
    auto* shape = cliptest::Rect(boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]);
    // The tags go in as {10, 5}, {9, 5} and {8, 5}. The shared 5 must appear once in the result
    // and the rest in ascending order, which gives {5, 8, 9, 10}.
    shape->SetTags({10 - i, 5});
    for (const auto& points : PointsOf(*shape)) expected.push_back(points);
    group->AddChild(shape);
  }
  // Only the first child gets this fill, so finding it on the result shows that the style comes
  // from the first shape inside the group.
  group->ChildAt(0)->SetFillColor(0x445566);
  Add(group);
  auto* circle = Add(cliptest::Circle(100, 100, 20));
  for (const auto& points : PointsOf(*circle)) expected.push_back(points);
  Select({group, circle});
  // Taken once the page is fully built and before the merge, because undo is compared with exactly
  // this state.
  const std::string before = Dump();
  CDW_KoltObject* result = Run<Merge>([](Merge& m) { return m.Merge(Merge::kMergeReplace); });
  ASSERT_NE(nullptr, result);
  EXPECT_EQ("<Merge>", result->GetName().ToStdString());
  EXPECT_EQ(kKindShape, result->GetKind());
  EXPECT_EQ(expected, PointsOf(*result));  // the group's own empty outline adds nothing
  EXPECT_EQ(std::vector<std::int32_t>({5, 8, 9, 10}), result->GetTags());
  std::uint32_t colour = 0;
  result->GetFillColor(colour);
  EXPECT_EQ(0x445566u, colour);
  ASSERT_EQ(1, TopCount());
  EXPECT_EQ(result, Top(0));
  ExpectUndoneExactly(before);
}

TEST_F(MergeRun, CopiesTakeThePointsAsTheirLocalPoints) {
  auto* shape = Add(cliptest::Rect(0, 0, 10, 10));
  shape->Translate(1, 0, 0);
  Merge merge;
  merge.AddObject(shape, 0);
  // Without the replace flag the result is not placed on the page, so the test has to own and free
  // it.
  std::unique_ptr<CDW_KoltObject> result(merge.Merge(0));
  ASSERT_NE(nullptr, result);
  for (const CDW_KoltPath* contour : result->GetPathList()->paths)
    for (const CDW_KoltPathNode* node : contour->nodes) {
      EXPECT_EQ(node->x, node->localX);
      EXPECT_EQ(node->y, node->localY);
    }
  // The rectangle began at x = 0, so a left edge of 96 shows that the copy was made from the moved
  // points.
  EXPECT_DOUBLE_EQ(96, result->GetBounds().left);
  EXPECT_EQ(1, TopCount());  // without replace nothing moved
}

TEST_F(MergeRun, NothingToMergeGivesNoResult) {
  Merge none;
  EXPECT_EQ(nullptr, none.Merge(Merge::kMergeReplace));
  // Reason 2 stands for a merge that was given no objects. Below, an object is present but has no
  // contours, and the result is again null with reason 0.
  EXPECT_EQ(2, none.GetFailureReason());
  auto* empty = Add(new CDW_KoltObjectShape);
  Select({empty});
  std::int32_t reason = -1;
  EXPECT_EQ(nullptr, Run<Merge>([](Merge& m) { return m.Merge(Merge::kMergeReplace); }, &reason));
  EXPECT_EQ(0, reason);
  EXPECT_EQ(1, TopCount());
  // A merge that yields nothing must not leave an undo step behind.
  EXPECT_EQ(0, document_->GetUndoManager()->GetStepCount());
}

}  // namespace
