// The shape tools' test fixture: settings put back after each test, a fresh document per table
// case, scripted press-drag-release gestures in inches, and the check that a placed shape is one
// "Add Object" step that undoes exactly.
#pragma once

#include <cmath>
#include <numbers>

#include "canvas/tools/CDW_KoltToolUI_Shape.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/canvas/ToolTestSupport.h"

namespace kolt::test {

constexpr double kPi = std::numbers::pi;

// The anchors of the object's first contour (a closed contour's repeated start left out).
inline std::vector<CDW_PointD> Anchors(const CDW_KoltObject& object) {
  std::vector<CDW_PointD> out;
  const CDW_KoltPath* contour = object.GetPathList()->PathAt(0);
  if (contour == nullptr) return out;
  for (const CDW_KoltPathNode* node : contour->nodes)
    if (node->IsAnchor()) out.push_back(PointOf(node));
  if (contour->closed && out.size() > 1 && std::hypot(out.front().x - out.back().x, out.front().y - out.back().y) < 1e-9)
    out.pop_back();
  return out;
}

class ShapeToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    const TDW_AppSettings& s = GetAppSettings();
    saved_ = {s.shapeStarPts, s.shapePolyCorners, s.shapeStarRadius, s.shapeRrectRadius,
              s.spiralTurns,  s.spiralSpacing,    s.spiralStart,     s.spiralFlag};
  }
  void TearDown() override {
    tool.reset();
    TDW_AppSettings& s = GetAppSettings();
    s.shapeStarPts = saved_.shapeStarPts;
    s.shapeStarRadius = saved_.shapeStarRadius;
    s.shapePolyCorners = saved_.shapePolyCorners;
    s.shapeRrectRadius = saved_.shapeRrectRadius;
    s.spiralTurns = saved_.spiralTurns;
    s.spiralSpacing = saved_.spiralSpacing;
    s.spiralStart = saved_.spiralStart;
    s.spiralFlag = saved_.spiralFlag;
    ToolTest::TearDown();
  }
  // A new document and canvas for the next case of a table.
  void Fresh() {
    tool.reset();
    mat.reset();
    owner = std::make_unique<kolt::test::ToolOwner>();
    mat = std::make_unique<kolt::test::TestMat>(owner.get(), 900, 700);
    mat->SetMatSize(12, 12, 1 | 4);
    ClearKeyStates();
  }
  template <typename Tool>
  Tool& Use() {
    tool = std::make_unique<Tool>(mat.get());
    return static_cast<Tool&>(*tool);
  }
  // Press at a, drag through the middle to b (inches), release there (or cancel); start and end
  // receive the points the tool saw, after the view's pixel rounding.
  void Drag(double ax, double ay, double bx, double by, std::vector<int> keys = {}, bool cancel = false) {
    const ViewDrag d = DragTool(*tool, ax, ay, bx, by, keys, cancel);
    mat->ViewToDocument(d.x0, d.y0, start.x, start.y);
    mat->ViewToDocument(d.x1, d.y1, end.x, end.y);
  }
  CDW_KoltObject* Last() {
    const auto& children = Page().GetRoot()->GetChildren();
    return children.empty() ? nullptr : children.back();
  }
  int ChildCount() { return static_cast<int>(Page().GetRoot()->GetChildren().size()); }
  CDW_KoltObjectShape* Pending() { return owner->GetDocument()->toolData.pendingShape; }
  // The object was placed selected as one "Add Object" step that undoes and redoes exactly.
  void ExpectOneAddStep(const kolt::test::PageObjects& before) {
    ASSERT_EQ(StepCount(), 1);
    EXPECT_EQ(LastLabel(), Text(CDW_KoltToolUI_Shape::kAddObjectLabel));
    ASSERT_EQ(Selection().Count(), 1);
    EXPECT_EQ(Selection().objects[0], Last());
    const auto after = PageState();
    tool->Reset();
    ASSERT_TRUE(owner->History()->Undo());
    EXPECT_EQ(PageState(), before);
    ASSERT_TRUE(owner->History()->Redo());
    const auto redone = PageState();
    ASSERT_EQ(redone.size(), after.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_NEAR(std::get<1>(redone[i]), std::get<1>(after[i]), 1e-3);
      EXPECT_NEAR(std::get<4>(redone[i]), std::get<4>(after[i]), 1e-3);
    }
  }

  struct Saved {
    std::int32_t shapeStarPts, shapePolyCorners;
    double shapeStarRadius, shapeRrectRadius, spiralTurns, spiralSpacing, spiralStart;
    bool spiralFlag;
  } saved_{};
  std::unique_ptr<CDW_KoltToolUI> tool;
  CDW_PointD start, end;
};

}  // namespace kolt::test
