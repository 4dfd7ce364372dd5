// The rotated duplicate dialog on a real document, run modally offscreen: the ring of copies
// shown while values change, OK as one undo step that undoes to the very page, Cancel leaving
// page and history alone, empty and refused values, and commands answered as handled.
#include <cmath>
#include <string>
#include <vector>

#include "designtools/ui/CDW_KoltRotatedDuplicateDialog.h"
#include "tests/designtools_ui/PathToolsTestSupport.h"

namespace rotatedduplicatedialogtest {

using pathtoolstest::Box;

class RotatedDuplicateDialog : public pathtoolstest::Bench {
 protected:
  // A 1 x 2 inch box, selected: the centre of the ring lies 1.5 in below its middle (1, 2.5).
  void BuildPage() {
    source = Box(0.5, 0.5, 1.5, 2.5, "Leaf");
    Place({source});
  }
  void Type(CDW_KoltRotatedDuplicateDialog& dialog, CDW_ControlEditBox& box, const char* text) {
    Put(box, text);
    dialog.OnFocusChange(nullptr, box.GetControl());
  }
  static void Centre(const CDW_KoltObject* object, double& x, double& y) {
    double l, t, w, h;
    object->GetPosition(l, t);
    object->GetSize(w, h);
    x = l + w / 2;
    y = t + h / 2;
  }
  CDW_KoltObject* source = nullptr;
};

TEST_F(RotatedDuplicateDialog, SixCopiesRingTheCentreAndOkIsOneUndoStep) {
  BuildPage();
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltRotatedDuplicateDialog dialog(&host, host.page);
  std::size_t shown = 0;
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    EXPECT_EQ("1", dialog.countBox.GetWholeText());
    EXPECT_EQ("1.500 in", dialog.verticalBox.GetWholeText());
    EXPECT_FALSE(dialog.angleBox.IsEnabled());
    Type(dialog, dialog.countBox, "6");
    shown = host.preview[2].size();
    EXPECT_EQ(60.0, dialog.GetSettings().angle);
    EXPECT_EQ(before, Dump());
    TestHitControlByID(window, FourCC("ok  "));
  });
  EXPECT_EQ(kDialogResultOk, answer);
  EXPECT_EQ(6u, shown);
  EXPECT_EQ(steps + 1, Steps());
  EXPECT_EQ("Duplicate", TopLabel());
  const std::vector<CDW_KoltObject*>& layers = host.page->GetRoot()->GetChildren();
  ASSERT_EQ(6u, layers.size());
  // Every copy's centre on the circle about (1, 3) through the source's centre (1, 1.5), 60
  // degrees from the one before; copy 0 on the source.
  const double cx = 1, cy = 3;
  double previous = 0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    EXPECT_EQ("Leaf <dup>", std::string(layers[i]->GetName().GetText()));
    double x, y;
    Centre(layers[i], x, y);
    EXPECT_NEAR(1.5, std::hypot(x - cx, y - cy), 1e-6) << i;
    const double angle = std::atan2(y - cy, x - cx) * 180 / M_PI;
    if (i == 0) {
      EXPECT_NEAR(-90, angle, 1e-6);
    } else {
      EXPECT_NEAR(60, std::fabs(std::remainder(angle - previous, 360)), 1e-6) << i;
    }
    previous = angle;
  }
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(before, Dump());
}

TEST_F(RotatedDuplicateDialog, TypedAnglesEmptyOffsetsAndRefusedCounts) {
  BuildPage();
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltRotatedDuplicateDialog dialog(&host, host.page);
  std::vector<std::string> alert;
  Run(dialog, [&](WindowRef window) {
    dialog.modeList.SetSelection(1);
    EXPECT_TRUE(dialog.OnCommand(FourCC("mRot"), nullptr));
    EXPECT_TRUE(dialog.angleBox.IsEnabled());
    Type(dialog, dialog.angleBox, "725");
    EXPECT_EQ(5.0, dialog.GetSettings().angle);
    Type(dialog, dialog.angleBox, "720");
    EXPECT_EQ(360.0, dialog.GetSettings().angle);
    // Emptied offsets keep the values they had.
    Type(dialog, dialog.horizontalBox, "0.25");
    for (const char* typed : {"", "  "}) {
      Type(dialog, dialog.horizontalBox, typed);
      EXPECT_NEAR(0.25, dialog.GetSettings().pivotOffsetX, 1e-12);
      Put(dialog.verticalBox, typed);
      dialog.OnFocusChange(nullptr, dialog.verticalBox.GetControl());
      EXPECT_NEAR(1.5, dialog.GetSettings().pivotOffsetY, 1e-12);
    }
    EXPECT_TRUE(dialog.OnCommand(FourCC("mDir"), nullptr));
    EXPECT_FALSE(dialog.OnCommand(FourCC("zzzz"), nullptr));
    // A count of 0: the alert, no preview change, and OK keeps the dialog open.
    host.ClearPreviewObjects(true);
    Put(dialog.countBox, "0");
    AnswerAlert(&alert);
    TestHitControlByID(window, FourCC("ok  "));
    EXPECT_TRUE(dialog.IsInModalLoop());
    EXPECT_TRUE(Shows(alert, "copies"));
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(steps, Steps());
  EXPECT_TRUE(host.preview[2].empty());
}

TEST_F(RotatedDuplicateDialog, GroupedCopiesAreOneGroupInMillimetres) {
  host.document->units = 1;
  BuildPage();
  const std::string before = Dump();
  CDW_KoltRotatedDuplicateDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef window) {
    EXPECT_EQ(25.4, dialog.GetUnitFactor());
    EXPECT_EQ("38.100 mm", dialog.verticalBox.GetWholeText());
    Type(dialog, dialog.countBox, "4");
    TestHitControl(dialog.groupBox.GetControl());
    TestHitControlByID(window, FourCC("ok  "));
  });
  const std::vector<CDW_KoltObject*>& layers = host.page->GetRoot()->GetChildren();
  ASSERT_EQ(1u, layers.size());
  EXPECT_EQ("<duplicate>", std::string(layers[0]->GetName().GetText()));
  EXPECT_EQ(4, layers[0]->GetChildCount());
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(before, Dump());
}

}  // namespace rotatedduplicatedialogtest
