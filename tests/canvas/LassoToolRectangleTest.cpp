// The rectangle tool driven by scripted drags on an offscreen canvas: either drag direction gives
// the same rectangle, Shift a square grown from the box's top-left corner, a click a rectangle of
// zero size; release and Esc each place it as one add-object step that undoes exactly.
#include "canvas/tools/CDW_KoltToolUI_Rectangle.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;

namespace {

class RectangleTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    tool = std::make_unique<CDW_KoltToolUI_ShapeRect>(mat.get());
  }
  void TearDown() override {
    tool.reset();
    ToolTest::TearDown();
  }
  // Press at (x0, y0) inches, drag to (x1, y1) and release there with the keys held (or cancel).
  void Drag(double x0, double y0, double x1, double y1, std::vector<int> keys = {}, bool cancel = false) {
    int vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
    ToView(x0, y0, vx0, vy0);
    ToView(x1, y1, vx1, vy1);
    ScriptedTracking script(*mat);
    if (vx0 != vx1 || vy0 != vy1) script.Add({vx1, vy1, kMouseTrackingMouseDragged, keys});
    script.Add({vx1, vy1, cancel ? kMouseTrackingUserCancelled : kMouseTrackingMouseReleased, keys});
    mat->mouseX = vx0;
    mat->mouseY = vy0;
    tool->MouseDown(vx0, vy0, 0);
    ScriptedTracking::HoldKeys({});
    EXPECT_EQ(mat->GetFeedbackKind(), 0);
  }
  // Bounds of the last object in inches.
  std::vector<double> LastBounds() {
    const TDW_ObjectRect& b = Page().GetRoot()->GetChildren().back()->GetBounds();
    return {b.left / 96, b.top / 96, b.right / 96, b.bottom / 96};
  }

  std::unique_ptr<CDW_KoltToolUI_ShapeRect> tool;
};

TEST_F(RectangleTool, DragDirectionShiftClickAndEsc) {
  struct Case {
    const char* name;
    double x0, y0, x1, y1;
    std::vector<int> keys;
    bool cancel;
    std::vector<double> bounds;  // left, top, right, bottom
  };
  const Case cases[] = {
      {"down right", 1, 1, 3, 2, {}, false, {1, 1, 3, 2}},
      {"up left", 3, 2, 1, 1, {}, false, {1, 1, 3, 2}},
      // The square of the larger side grows from the box's top-left: beyond the press point.
      {"Shift up left", 3, 2, 1, 1, {kKeyCodeShift}, false, {1, 1, 3, 3}},
      {"Esc", 4, 4, 5, 6, {}, true, {4, 4, 5, 6}},
      {"click", 6, 6, 6, 6, {}, false, {6, 6, 6, 6}},
  };
  int steps = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = PageState();
    Drag(c.x0, c.y0, c.x1, c.y1, c.keys, c.cancel);
    ASSERT_EQ(Page().GetRoot()->GetChildren().size(), before.size() + 1);
    const std::vector<double> bounds = LastBounds();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(bounds[i], c.bounds[i], 0.02) << "edge " << i;
    EXPECT_TRUE(Selection().Contains(Page().GetRoot()->GetChildren().back()));
    EXPECT_EQ(StepCount(), ++steps);
    EXPECT_EQ(LastLabel(), Text(4009));
    ASSERT_TRUE(owner->History()->Undo());
    EXPECT_EQ(PageState(), before);
    ASSERT_TRUE(owner->History()->Redo());
  }
}

}  // namespace
