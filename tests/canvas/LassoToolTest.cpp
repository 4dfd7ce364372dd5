// The lasso driven by scripted drags on an offscreen canvas: objects wholly inside the outline are
// selected by the even-odd rule (an area a self-crossing lasso encircles twice is outside), Shift
// at release takes objects whose bounds meet the outline's, the selection is always replaced, Esc
// selects as a release does, and nothing is recorded in the history.
#include <set>
#include <string>

#include "canvas/tools/CDW_KoltToolUI_Lasso.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;

namespace {

class LassoTool : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    tool = std::make_unique<CDW_KoltToolUI_SelectLasso>(mat.get());
    mat->SetZoomFactor(0.5);
    // A lasso around (1, 1)-(7, 7) that goes round again inside (2, 2)-(6, 6): the middle is
    // encircled twice.
    outline = {{1, 1}, {7, 1}, {7, 7}, {1, 7}, {1, 1.5}, {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2.2}};
    AddRect(3.5, 3.5, 1, 1, "middle");
    AddRect(6.3, 3.5, 0.4, 1, "ring");
    AddRect(6.5, 0.5, 1, 1, "crossing");
    AddRect(9, 9, 1, 1, "far");
    // Between the two loops, like "ring", but never selectable.
    AddRect(3, 6.3, 0.4, 0.4, "hidden")->SetVisible(false);
    AddRect(4, 6.3, 0.4, 0.4, "locked")->SetLocked(true);
  }
  void TearDown() override {
    tool.reset();
    ToolTest::TearDown();
  }
  // Drags along the outline (inches) with the keys held at release, or cancels at its end.
  void Lasso(const std::vector<std::pair<double, double>>& points, std::vector<int> releaseKeys = {},
             bool cancel = false) {
    ScriptedTracking script(*mat);
    for (std::size_t i = 1; i < points.size(); ++i) {
      int vx = 0, vy = 0;
      ToView(points[i].first, points[i].second, vx, vy);
      const bool last = i + 1 == points.size();
      script.Add({vx, vy,
                  !last ? kMouseTrackingMouseDragged
                        : (cancel ? kMouseTrackingUserCancelled : kMouseTrackingMouseReleased),
                  last ? releaseKeys : std::vector<int>{}});
    }
    ToView(points.front().first, points.front().second, mat->mouseX, mat->mouseY);
    EXPECT_TRUE(tool->MouseDown(mat->mouseX, mat->mouseY, 0));
    ScriptedTracking::HoldKeys({});
    EXPECT_EQ(mat->GetFeedbackKind(), 0);
  }
  std::set<std::string> Selected() {
    std::set<std::string> names;
    for (CDW_KoltObject* object : Selection().objects) names.insert(object->GetName().GetText());
    return names;
  }

  std::vector<std::pair<double, double>> outline;
  std::unique_ptr<CDW_KoltToolUI_SelectLasso> tool;
};

TEST_F(LassoTool, EvenOddInsideWithoutShiftAndTouchingBoundsWithShift) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool cancel;
    std::set<std::string> selected;
  };
  const Case cases[] = {
      {"release", {}, false, {"ring"}},
      {"Esc", {}, true, {"ring"}},
      {"Shift", {kKeyCodeShift}, false, {"middle", "ring", "crossing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The lasso replaces whatever was selected.
    Selection().Clear();
    for (CDW_KoltObject* object : Page().GetRoot()->GetChildren())
      if (std::string(object->GetName().GetText()) == "far") Selection().Add(object, false, false);
    Lasso(outline, c.keys, c.cancel);
    EXPECT_EQ(Selected(), c.selected);
  }
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(LassoTool, AStillClickClearsTheSelection) {
  tool->SelectAll();
  ASSERT_EQ(Selection().Count(), 4);
  Lasso({{4, 4}});
  EXPECT_TRUE(Selected().empty());
}

}  // namespace
