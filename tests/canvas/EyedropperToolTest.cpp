// The eyedropper driven by scripted presses on an offscreen canvas: "dropper_sample" decides
// whether the fill, the stroke or both reach the selection, in one labelled step that undoes
// exactly; a release over empty mat, a cancelled drag or a pick that changes nothing leave none.
#include "canvas/tools/CDW_KoltToolUI_EyeDropper.h"
#include "framework/TDW_AppSettings.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;

namespace {

struct Look {
  std::int32_t fillType = 0, strokeType = 0;
  std::uint32_t fill = 0, stroke = 0;
  double width = 0;
  bool operator==(const Look& o) const {
    return fillType == o.fillType && strokeType == o.strokeType && fill == o.fill && stroke == o.stroke &&
           width == o.width;
  }
};

Look LookOf(const CDW_KoltObject* object) {
  Look look;
  object->GetFillType(look.fillType);
  object->GetStrokeType(look.strokeType);
  object->GetFillColor(look.fill);
  object->GetStrokeColor(look.stroke);
  object->GetStrokeWidth(look.width);
  return look;
}

class Eyedropper : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    saved_ = GetAppSettings().dropperSample;
    tool = std::make_unique<CDW_KoltToolUI_EyeDropper>(mat.get());
    target = AddRect(1, 1, 1, 1, "target");
    source = AddRect(4, 1, 1, 1, "source");
    source->SetFillColor(0x00AA3311);
    source->SetStrokeType(kStrokeColor);
    source->SetStrokeColor(0x0022CC44);
    source->SetStrokeWidth(3.5);
    Selection().Clear();
    Selection().Add(target, false, false);
  }
  void TearDown() override {
    GetAppSettings().dropperSample = saved_;
    tool.reset();
    ToolTest::TearDown();
  }
  // Press and release with the dropper's tip at (x, y) inches, or cancel there.
  void PickAt(double x, double y, bool cancel = false) {
    int vx = 0, vy = 0;
    ToView(x, y, vx, vy);
    vy -= CDW_KoltToolUI_EyeDropper::kTipOffset;
    ScriptedTracking script(*mat);
    script.Add({vx, vy, cancel ? kMouseTrackingUserCancelled : kMouseTrackingMouseReleased, {}});
    mat->mouseX = vx;
    mat->mouseY = vy;
    tool->MouseDown(vx, vy, 0);
    EXPECT_EQ(mat->GetFeedbackKind(), 0);
    EXPECT_EQ(tool->GetPreviewObject(), nullptr);
  }

  std::int32_t saved_ = 0;
  std::unique_ptr<CDW_KoltToolUI_EyeDropper> tool;
  CDW_KoltObject* target = nullptr;
  CDW_KoltObject* source = nullptr;
};

TEST_F(Eyedropper, SampleModeDecidesWhatReachesTheSelection) {
  struct Case {
    const char* name;
    std::int32_t mode;
    bool fill, stroke;
  };
  const Case cases[] = {{"sf", TDW_AppSettings::kDropperStrokeFill, true, true},
                        {"f", TDW_AppSettings::kDropperFill, true, false},
                        {"s", TDW_AppSettings::kDropperStroke, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetAppSettings().dropperSample = c.mode;
    const Look before = LookOf(target);
    const Look from = LookOf(source);
    const int steps = StepCount();
    PickAt(4.5, 1.5);
    const Look after = LookOf(target);
    EXPECT_EQ(after.fill, c.fill ? from.fill : before.fill);
    EXPECT_EQ(after.fillType, c.fill ? from.fillType : before.fillType);
    EXPECT_EQ(after.stroke, c.stroke ? from.stroke : before.stroke);
    EXPECT_EQ(after.strokeType, c.stroke ? from.strokeType : before.strokeType);
    EXPECT_EQ(after.width, c.stroke ? from.width : before.width);
    EXPECT_EQ(StepCount(), steps + 1);
    EXPECT_EQ(LastLabel(), Text(CDW_KoltToolUI_EyeDropper::kPickLabel));
    ASSERT_TRUE(owner->History()->Undo());
    // Undo brings back a page snapshot: find the target again by name.
    CDW_KoltObject* restored = Page().GetRoot()->GetChildren().front();
    EXPECT_TRUE(LookOf(restored) == before);
    ASSERT_TRUE(owner->History()->Redo());
    EXPECT_TRUE(LookOf(Page().GetRoot()->GetChildren().front()) == after);
    ASSERT_TRUE(owner->History()->Undo());
    target = Page().GetRoot()->GetChildren().front();
    source = Page().GetRoot()->GetChildren().back();
    Selection().Clear();
    Selection().Add(target, false, false);
  }
}

TEST_F(Eyedropper, NothingUnderTheTipOrNothingNewLeavesNoStep) {
  const Look before = LookOf(target);
  PickAt(8, 8);  // empty mat
  PickAt(4.5, 1.5, true);  // cancelled
  EXPECT_EQ(StepCount(), 0);
  EXPECT_TRUE(LookOf(target) == before);
  PickAt(4.5, 1.5);
  ASSERT_EQ(StepCount(), 1);
  PickAt(4.5, 1.5);  // the same look again
  EXPECT_EQ(StepCount(), 1);
}

}  // namespace
