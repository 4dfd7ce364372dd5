// The zoom, zoom-out and hand tools driven by scripted drags on an offscreen canvas: click steps,
// the 10-pixel slop of the zoom rectangle, the zoom-out floor, Space moving the rectangle, hand
// scrolling and the temporary-tool hand-overs. None of them touches the page or the history.
#include "canvas/tools/CDW_KoltToolUI_Hand.h"
#include "canvas/tools/CDW_KoltToolUI_Zoom.h"
#include "document/TDW_KoltDocument.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;

namespace {

class ViewTools : public ToolTest {
 protected:
  // Press at (x0, y0), move to (x1, y1) with keys held, release there with releaseKeys held.
  void Drag(CDW_KoltToolUI& tool, int x0, int y0, int x1, int y1, std::vector<int> keys = {},
            std::vector<int> releaseKeys = {}, bool cancel = false) {
    ScriptedTracking script(*mat);
    if (x0 != x1 || y0 != y1) script.Add({x1, y1, kMouseTrackingMouseDragged, keys});
    script.Add({x1, y1, cancel ? kMouseTrackingUserCancelled : kMouseTrackingMouseReleased, releaseKeys});
    mat->mouseX = x0;
    mat->mouseY = y0;
    tool.MouseDown(x0, y0, 0);
    ScriptedTracking::HoldKeys({});
    EXPECT_EQ(mat->GetFeedbackKind(), 0);
  }
  double DocZoom() { return owner->GetDocument()->zoom; }
};

TEST_F(ViewTools, ZoomClicksStepAndSmallDragsCountAsClicks) {
  struct Case {
    const char* name;
    int dx, dy;
    std::vector<int> releaseKeys;
    double factor;  // 0: zoomed to a rectangle
  };
  const Case cases[] = {
      {"click", 0, 0, {}, 1.2},
      {"click with Option", 0, 0, {kKeyCodeOption}, 0.8},
      {"10 pixels", 10, 10, {}, 1.2},
      {"11 pixels one way", 11, 5, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_KoltToolUI_Zoom zoom(mat.get());
    ASSERT_TRUE(owner->GetDocument()->SetZoom(1.0));
    mat->SetZoomFactor(1.0);
    Drag(zoom, 300, 300, 300 + c.dx, 300 + c.dy, {}, c.releaseKeys);
    if (c.factor != 0) {
      EXPECT_DOUBLE_EQ(DocZoom(), c.factor);
      EXPECT_DOUBLE_EQ(mat->GetZoom(), c.factor);
      EXPECT_FALSE(zoom.IsLargeEnough());
    } else {
      EXPECT_TRUE(zoom.IsLargeEnough());
      EXPECT_GT(mat->GetZoom(), 10.0);
    }
  }
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(ViewTools, CancelledZoomDragAndOutOfRangeZoomChangeNothing) {
  CDW_KoltToolUI_Zoom zoom(mat.get());
  Drag(zoom, 300, 300, 400, 400, {}, {}, true);
  EXPECT_DOUBLE_EQ(mat->GetZoom(), 1.0);
  ASSERT_TRUE(owner->GetDocument()->SetZoom(90.0));
  mat->SetZoomFactor(90.0);
  Drag(zoom, 300, 300, 300, 300);
  // 108 lies outside the document's range: refused.
  EXPECT_DOUBLE_EQ(DocZoom(), 90.0);
  EXPECT_DOUBLE_EQ(mat->GetZoom(), 90.0);
}

TEST_F(ViewTools, SpaceMovesTheZoomRectangleWithoutResizingIt) {
  CDW_KoltToolUI_Zoom zoom(mat.get());
  ScriptedTracking script(*mat);
  script.Add({350, 350, kMouseTrackingMouseDragged, {}});
  script.Add({450, 400, kMouseTrackingMouseDragged, {kKeyCodeSpace}});
  script.Add({450, 400, kMouseTrackingMouseReleased, {}});
  mat->mouseX = 300;
  mat->mouseY = 300;
  zoom.MouseDown(300, 300, 0);
  // The rectangle kept its 50 x 50 size: the zoom is the one of a 50-pixel box.
  EXPECT_NEAR(mat->GetZoom(), std::min(900.0, 700.0) / 50, 0.5);
}

TEST_F(ViewTools, ZoomOutStopsAtTheFloor) {
  CDW_KoltToolUI_ZoomOut out(mat.get());
  ASSERT_TRUE(owner->GetDocument()->SetZoom(0.24));
  mat->SetZoomFactor(0.24);
  for (double expected : {0.2, 0.2}) {
    mat->mouseX = 200;
    mat->mouseY = 200;
    EXPECT_TRUE(out.MouseDown(200, 200, 0));
    EXPECT_DOUBLE_EQ(DocZoom(), expected);
    EXPECT_DOUBLE_EQ(mat->GetZoom(), expected);
  }
}

TEST_F(ViewTools, HandScrollsByThePointerMovement) {
  CDW_KoltToolUI_Hand hand(mat.get());
  mat->StoreScrollOffset(100, 100);
  Drag(hand, 400, 300, 350, 260);
  EXPECT_EQ(mat->GetScrollX(), 150);
  EXPECT_EQ(mat->GetScrollY(), 140);
  Drag(hand, 300, 300, 500, 500);
  // Never scrolled before the start.
  EXPECT_EQ(mat->GetScrollX(), 0);
  EXPECT_EQ(mat->GetScrollY(), 0);
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(ViewTools, CommandOverTheSpaceHandSwitchesToZoom) {
  mat->SelectToolById(kToolArrow, true);
  mat->PushHandTool();
  ASSERT_EQ(mat->GetCurrentToolId(), kToolHand);
  EXPECT_TRUE(mat->GetCurrentTool()->ModifiersChanged(0x0100));
  EXPECT_EQ(mat->GetCurrentToolId(), kToolZoom);
  // The chosen hand pushes the arrow instead.
  mat->SelectToolById(kToolHand, true);
  EXPECT_TRUE(mat->GetCurrentTool()->ModifiersChanged(0x0100));
  EXPECT_EQ(mat->GetCurrentToolId(), kToolArrow);
  // The zoom tool: Option calls up zoom-out.
  mat->SelectToolById(kToolZoom, true);
  EXPECT_TRUE(mat->GetCurrentTool()->ModifiersChanged(0x0800));
  EXPECT_EQ(mat->GetCurrentToolId(), kToolZoomOut);
  EXPECT_FALSE(mat->GetTool(kToolZoom)->ModifiersChanged(0));
}

}  // namespace
