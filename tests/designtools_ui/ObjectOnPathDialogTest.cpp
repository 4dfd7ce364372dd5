// The object on path dialog on a real document, run modally offscreen with a canned user: the
// preview shown beside the path without touching the page, rebuilt when a box changes; OK adding
// the result of the current values as one undo step that undoes to the very page; Cancel leaving
// page and history alone; units; one selected object; hostile typing.
#include <string>
#include <vector>

#include "designtools/ui/CDW_KoltObjectOnPathDialog.h"
#include "tests/designtools_ui/PathToolsTestSupport.h"

namespace {

using pathtoolstest::Box;
using pathtoolstest::kUnitsPerInch;

// An open straight line given in inches.
CDW_KoltObjectShape* OpenLine(double x1, double y1, double x2, double y2, const char* name) {
  auto* shape = new CDW_KoltObjectShape;
  shape->GetPathList()->MoveTo(x1 * kUnitsPerInch, y1 * kUnitsPerInch, 0);
  shape->GetPathList()->LineTo(x2 * kUnitsPerInch, y2 * kUnitsPerInch);
  shape->GetPathList()->EndPath(0);
  shape->UpdateBoundsFromPaths();
  shape->SetName(name);
  return shape;
}

int LeafCount(const CDW_KoltObject* object) {
  if (object == nullptr) return 0;
  if (object->GetChildCount() == 0) return 1;
  int n = 0;
  for (const CDW_KoltObject* child : object->GetChildren()) n += LeafCount(child);
  return n;
}

class ObjectOnPathDialog : public pathtoolstest::Bench {
 protected:
  void SetUp() override {
    Bench::SetUp();
    path = OpenLine(0, 2, 10, 2, "Path");
    square = Box(3, 5, 4, 6, "Square");
  }
  void Type(CDW_KoltObjectOnPathDialog& dialog, CDW_ControlEditBox& box, const char* text) {
    Put(box, text);
    dialog.OnFocusChange(nullptr, box.GetControl());
  }
  static void Choose(CDW_ControlDropList& list, int item) {
    list.SetSelection(item);
    TestHitControl(list.GetControl());
  }
  // A click toggles the box and reaches the dialog.
  static void Tick(CDW_ControlCheckBox& box) { TestHitControl(box.GetControl()); }

  CDW_KoltObjectShape* path = nullptr;
  CDW_KoltObjectShape* square = nullptr;
};

// Filling the path with one-inch squares: ten copies; the preview list holds a copy of the path
// and of the result, and the page never changes until OK, which adds the result, removes the
// copied square (the default) and keeps the path, as one step that undoes and redoes exactly.
TEST_F(ObjectOnPathDialog, PreviewLeavesThePageAndOkIsOneExactUndoStep) {
  Place({path, square});
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltObjectOnPathDialog dialog(&host, host.page);
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    ASSERT_EQ(2u, dialog.GetObjects().size());
    EXPECT_EQ(path, dialog.GetObjects().front());
    EXPECT_FALSE(dialog.spacingList.IsVisible());
    EXPECT_TRUE(dialog.repeatBox.IsVisible());
    EXPECT_EQ("0.000 in", dialog.startBox.GetWholeText());
    EXPECT_TRUE(dialog.followBox.IsChecked());
    EXPECT_TRUE(dialog.removeSourcesBox.IsChecked());
    Choose(dialog.repeatList, 1);
    EXPECT_FALSE(dialog.repeatBox.IsVisible());
    EXPECT_TRUE(host.preview[2].empty());  // the preview box is off
    TestHitControl(dialog.previewButton.GetControl());
    ASSERT_EQ(2u, host.preview[2].size());
    EXPECT_EQ(10, LeafCount(host.preview[2][1]));
    EXPECT_NE(path, host.preview[2][0]);
    EXPECT_EQ(before, Dump());
    TestHitControlByID(window, FourCC("ok  "));
  });
  ASSERT_EQ(kDialogResultOk, answer);
  EXPECT_EQ(steps + 1, Steps());
  EXPECT_EQ("FX", TopLabel());
  EXPECT_TRUE(host.preview[2].empty());
  const CDW_KoltObject* root = host.page->GetRoot();
  ASSERT_EQ(2, root->GetChildCount());
  EXPECT_EQ(path, root->ChildAt(0));
  EXPECT_EQ(10, LeafCount(root->ChildAt(1)));
  const std::string after = Dump();
  ASSERT_TRUE(host.document->GetUndoManager()->Undo());
  EXPECT_EQ(before, Dump());
  ASSERT_TRUE(host.document->GetUndoManager()->Redo());
  EXPECT_EQ(after, Dump());
}

// A value changed after the last preview is built again on OK: what is added is what the boxes
// say, not what the canvas showed last.
TEST_F(ObjectOnPathDialog, OkBuildsTheCurrentValuesWhenTheyChangedSinceThePreview) {
  Place({path, square});
  CDW_KoltObjectOnPathDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef window) {
    Choose(dialog.repeatList, 1);
    TestHitControl(dialog.previewButton.GetControl());
    EXPECT_EQ(10, LeafCount(dialog.GetPreviewObject()));
    Put(dialog.spacingBox, "0.5");
    Tick(dialog.removePathBox);
    TestHitControlByID(window, FourCC("ok  "));
  });
  const CDW_KoltObject* root = host.page->GetRoot();
  ASSERT_EQ(1, root->GetChildCount());
  EXPECT_EQ(6, LeafCount(root->ChildAt(0)));
  EXPECT_DOUBLE_EQ(0.5, dialog.GetSettings().spacing);
}

// With the preview box ticked every change shows at once: ticking warp bends the copies.
TEST_F(ObjectOnPathDialog, PreviewFollowsEveryChangeWhileTicked) {
  Place({path, square});
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltObjectOnPathDialog dialog(&host, host.page);
  const std::int32_t answer = Run(dialog, [&](WindowRef window) {
    Tick(dialog.previewBox);
    EXPECT_TRUE(dialog.IsPreviewOn());
    ASSERT_EQ(2u, host.preview[2].size());
    EXPECT_EQ(1, LeafCount(host.preview[2][1]));
    Type(dialog, dialog.repeatBox, "3");
    EXPECT_EQ(4, LeafCount(host.preview[2][1]));
    const CDW_KoltObject* rigid = dialog.GetPreviewObject();
    Tick(dialog.warpBox);
    EXPECT_EQ(1, dialog.GetSettings().warp);
    EXPECT_NE(rigid, dialog.GetPreviewObject());
    ASSERT_EQ(2u, host.preview[2].size());
    EXPECT_EQ(4, LeafCount(host.preview[2][1]));
    Choose(dialog.alignList, 2);
    // Bottom edge on the path (2 in down): the bent squares lie above it.
    EXPECT_NEAR(2 * kUnitsPerInch, host.preview[2][1]->GetBounds().bottom, 0.5);
    Type(dialog, dialog.offsetBox, "0.5");
    EXPECT_NEAR(1.5 * kUnitsPerInch, host.preview[2][1]->GetBounds().bottom, 0.5);
    EXPECT_EQ(before, Dump());
    TestHitControlByID(window, FourCC("not!"));
  });
  EXPECT_EQ(kDialogResultCancel, answer);
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(steps, Steps());
  EXPECT_TRUE(host.preview[2].empty());
}

TEST_F(ObjectOnPathDialog, OneSelectedObjectKeepsTheDialogOpen) {
  Place({path});
  Place({square}, false);
  const std::string before = Dump();
  const int steps = Steps();
  CDW_KoltObjectOnPathDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef window) {
    TestHitControlByID(window, FourCC("ok  "));
    EXPECT_TRUE(dialog.IsInModalLoop());
    EXPECT_EQ(before, Dump());
  });
  EXPECT_EQ(before, Dump());
  EXPECT_EQ(steps, Steps());
}

TEST_F(ObjectOnPathDialog, MillimetresAreReadInTheDocumentsUnit) {
  host.DropDocument();
  host.MakeDocument(1);
  delete path;
  delete square;
  path = OpenLine(0, 2, 10, 2, "Path");
  square = Box(3, 5, 4, 6, "Square");
  Place({path, square});
  CDW_KoltObjectOnPathDialog dialog(&host, host.page);
  Run(dialog, [&](WindowRef) {
    EXPECT_DOUBLE_EQ(25.4, dialog.GetUnitFactor());
    Type(dialog, dialog.spacingBox, "12.7");
    EXPECT_NEAR(0.5, dialog.GetSettings().spacing, 1e-12);
    // Unreadable typing keeps the last value, a huge one is held to the box's range; the repeat
    // box takes whole numbers up to 100.
    for (const char* typed : {"", "abc", "nan"}) {
      Type(dialog, dialog.spacingBox, typed);
      EXPECT_NEAR(0.5, dialog.GetSettings().spacing, 1e-12) << typed;
    }
    Type(dialog, dialog.spacingBox, "1e999");
    EXPECT_NEAR(200 / 25.4, dialog.GetSettings().spacing, 1e-12);
    for (const char* typed : {"2.5", "-1", "100000", "x"}) {
      Type(dialog, dialog.repeatBox, "4");
      Type(dialog, dialog.repeatBox, typed);
      EXPECT_EQ(4, dialog.GetSettings().repeatCount) << typed;
    }
  });
}

}  // namespace
