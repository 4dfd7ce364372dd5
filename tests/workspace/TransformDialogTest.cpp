// The move, scale and rotate dialogs run modally offscreen over the main window with a scripted
// user: Apply shows the change live, OK keeps it as one undo step that undoes exactly, Cancel puts
// every object back and leaves the history alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/QtTestHooks.h"
#include "workspace/commands/TransformDialogs.h"

namespace {

// A four-character code from text held at run time.
std::uint32_t TransformCode(const std::string& text) {
  std::uint32_t code = 0;
  // The first character lands in the highest byte, so "bOma" becomes 0x624F6D61, and text shorter
  // than four characters is filled up with spaces: "ok" and "ok  " give the same code. The cast to
  // unsigned char keeps a character above 127 from being sign-extended over the bytes already
  // packed.
  for (std::size_t i = 0; i < 4; ++i) code = (code << 8) | static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
  return code;
}

// Edges in inches, whatever unit the document shows.
struct TransformBox {
  double left, top, right, bottom;
};

class TransformDialogs : public kolt::test::MainWindowPageTest {
 protected:
  void SetUp() override {
    MainWindowPageTest::SetUp();
    // The dialogs carry their mode over from one run to the next, so without this a test could
    // open in the mode an earlier one left.
    ResetTransformDialogMemory();
  }

  // Inches become internal units at 96 to the inch: {1, 1, 3, 2} is made as 96, 96, 288, 192. With
  // select false the object is on the page but the selection stays as it was.
  CDW_KoltObject* AddRect(TDW_KoltPage* target, const TransformBox& b, bool select = true) {
    CDW_KoltObject* shape = kolt::test::MakeRectShape(b.left * 96, b.top * 96, b.right * 96, b.bottom * 96);
    EXPECT_TRUE(target->AddObject(shape, 0, nullptr));
    if (select) target->GetSelection().Add(shape, false, false);
    return shape;
  }
  // Unit 0 asks for inches, so the result compares with a TransformBox even when the document is
  // set to millimetres. Without a target the fixture's own page is measured.
  TransformBox SelectionBox(TDW_KoltPage* target = nullptr) {
    double rect[4];
    (target != nullptr ? target : page)->GetSelection().GetBoundsInUnits(rect, 0);
    return {rect[0], rect[1], rect[2], rect[3]};
  }
  // Runs the dialog through its runner; the script drives it while it is open.
  template <typename Dialog>
  void Run(void (CDW_KoltWorkspaceUI::*runner)(CDW_Dialog*), const std::function<void(Dialog&, WindowRef)>& script) {
    auto* dialog = new Dialog(window.get());
    // The answer has to be queued before the runner is called, because the runner does not return
    // until the dialog closes.
    TestQueueModalAnswer([dialog, script](WindowRef w) {
      script(*dialog, w);
      // A script that leaves the dialog open gets it cancelled here; otherwise the modal loop
      // would go on waiting for input.
      if (dialog->IsInModalLoop()) TestHitControlByID(w, FourCC("not!"));
    });
    ((*window).*runner)(dialog);
    // An answer still waiting means that the dialog did not come up and the script's checks did
    // not run.
    EXPECT_EQ(TestPendingModalAnswers(), 0);
  }
  // The qualified call skips virtual dispatch and sets the text as the base edit box does. The
  // dialog is not told of it here; use Type where another box must follow the value.
  static void Put(CDW_ControlEditBox& box, const char* text) { box.CDW_ControlEditBox::SetText(text, false); }
  static void Type(CDW_Dialog& dialog, CDW_ControlEditBox& box, const char* text) {
    Put(box, text);
    // Reporting the focus change makes the dialog take in the typed value, for example to work out
    // the height from the width when proportions are kept.
    dialog.OnFocusChange(nullptr, box.GetControl());
  }
  static void Hit(WindowRef w, const char* code) { EXPECT_TRUE(TestHitControlByID(w, TransformCode(code))) << code; }
  void ExpectUndoneExactly(const std::string& before, int label) {
    ASSERT_EQ(StepCount(), 1);
    EXPECT_EQ(LastLabel(), CDW_String(label).GetText());
    // Taken before the undo, as it is the state that the redo has to bring back. The page is left
    // in that redone state.
    const std::string after = kolt::test::DumpPage(page);
    window->Undo();
    EXPECT_EQ(kolt::test::DumpPage(page), before);
    window->Redo();
    EXPECT_EQ(kolt::test::DumpPage(page), after);
  }
};

void ExpectTransformBox(const TransformBox& expected, const TransformBox& actual, const std::string& what, double tolerance = 1e-6) {
  EXPECT_NEAR(expected.left, actual.left, tolerance) << what;
  EXPECT_NEAR(expected.top, actual.top, tolerance) << what;
  EXPECT_NEAR(expected.right, actual.right, tolerance) << what;
  EXPECT_NEAR(expected.bottom, actual.bottom, tolerance) << what;
}

TEST_F(TransformDialogs, MoveByAnOffsetAppliedTwiceMovesOnceAndOkIsOneStep) {
  AddRect(page, {1, 1, 3, 2});
  const std::string before = kolt::test::DumpPage(page);
  Run<CDW_KoltObjectMoveDialog>(&CDW_KoltWorkspaceUI::RunMoveDialog, [&](CDW_KoltObjectMoveDialog& d, WindowRef w) {
    EXPECT_EQ(d.xBox.GetWholeText(), "1.000 in");
    EXPECT_EQ(d.yBox.GetWholeText(), "1.000 in");
    // Mode 1 reads the boxes as an offset, where the opening mode takes them as a position: 1 and
    // 0 shift the box from 1 ... 3 to 2 ... 4 across.
    d.modeList.SetSelection(1);
    Put(d.xBox, "1");
    Put(d.yBox, "0");
    Hit(w, "bOma");
    Hit(w, "bOma");
    // The second Apply starts again from the opening state; adding to the first would give 3 ...
    // 5.
    ExpectTransformBox({2, 1, 4, 2}, SelectionBox(), "live");
    EXPECT_EQ(StepCount(), 0);
    Hit(w, "ok  ");
  });
  ExpectTransformBox({2, 1, 4, 2}, SelectionBox(), "after OK");
  EXPECT_FALSE(page->GetSelection().At(0) == nullptr);
  ExpectUndoneExactly(before, CDW_KoltObjectMoveDialog::kStepText);
}

TEST_F(TransformDialogs, MoveToAPositionInMillimetresAndCancelAfterApplyPutsEverythingBack) {
  document->units = 1;
  AddRect(page, {1, 1, 3, 2});
  // The selection now spans {1, 0, 5, 2}, and the dialog moves the corner of this common box: 50.8
  // and 76.2 mm are 2 and 3 inches, which gives {2, 3, 6, 5}.
  AddRect(page, {4, 0, 5, 1});
  const std::string before = kolt::test::DumpPage(page);
  Run<CDW_KoltObjectMoveDialog>(&CDW_KoltWorkspaceUI::RunMoveDialog, [&](CDW_KoltObjectMoveDialog& d, WindowRef w) {
    EXPECT_EQ(d.xBox.GetWholeText(), "25.400 mm");
    Put(d.xBox, "50.8");
    Put(d.yBox, "76.2");
    Hit(w, "bOma");
    ExpectTransformBox({2, 3, 6, 5}, SelectionBox(), "moved to (2, 3) in");
    Hit(w, "not!");
  });
  EXPECT_EQ(kolt::test::DumpPage(page), before);
  EXPECT_EQ(StepCount(), 0);
  // OK without Apply still applies the typed values.
  Run<CDW_KoltObjectMoveDialog>(&CDW_KoltWorkspaceUI::RunMoveDialog, [&](CDW_KoltObjectMoveDialog& d, WindowRef w) {
    Put(d.xBox, "0");
    Put(d.yBox, "0");
    Hit(w, "ok  ");
  });
  ExpectTransformBox({0, 0, 4, 2}, SelectionBox(), "moved to the origin");
  ExpectUndoneExactly(before, CDW_KoltObjectMoveDialog::kStepText);
}

TEST_F(TransformDialogs, RotateStartsEachApplyFromTheOpeningState) {
  AddRect(page, {1, 1, 3, 2});
  const std::string before = kolt::test::DumpPage(page);
  Run<CDW_KoltObjectRotateDialog>(&CDW_KoltWorkspaceUI::RunRotateDialog,
                                  [&](CDW_KoltObjectRotateDialog& d, WindowRef w) {
                                    EXPECT_FALSE(d.skewBox.IsVisible());
                                    Put(d.angleBox, "90");
                                    Hit(w, "bOra");
                                    // Turned about its centre (2, 1.5), the 2 by 1 box becomes 1
                                    // by 2.
                                    ExpectTransformBox({1.5, 0.5, 2.5, 2.5}, SelectionBox(), "90");
                                    Put(d.angleBox, "45");
                                    Hit(w, "bOra");
                                    Hit(w, "ok  ");
                                  });
  // A 2 by 1 box turned by 45 degrees about its centre (2, 1.5).
  const double half = 3 / std::sqrt(2.0) / 2;
  // The turned box is (2 + 1) / sqrt(2) = 2.121 wide and high, so half is about 1.061 and the left
  // edge lies near 0.939.
  ExpectTransformBox({2 - half, 1.5 - half, 2 + half, 1.5 + half}, SelectionBox(), "45", 1e-4);
  ExpectUndoneExactly(before, CDW_KoltObjectRotateDialog::kStepText);
}

TEST_F(TransformDialogs, RotateRemembersItsModeAndShowsTheSkewBoxOnlyToSkew) {
  AddRect(page, {1, 1, 3, 2});
  Run<CDW_KoltObjectRotateDialog>(&CDW_KoltWorkspaceUI::RunRotateDialog,
                                  [&](CDW_KoltObjectRotateDialog& d, WindowRef w) {
                                    d.modeList.SetSelection(1);
                                    // The test sends the mode list's command itself after setting
                                    // the selection, and the skew box has to appear in answer to
                                    // it.
                                    d.OnCommand(FourCC("mOrt"), nullptr);
                                    EXPECT_TRUE(d.skewBox.IsVisible());
                                    Put(d.angleBox, "0");
                                    Put(d.skewBox, "30");
                                    Hit(w, "ok  ");
                                  });
  EXPECT_EQ(StepCount(), 1);
  Run<CDW_KoltObjectRotateDialog>(&CDW_KoltWorkspaceUI::RunRotateDialog,
                                  [&](CDW_KoltObjectRotateDialog& d, WindowRef w) {
                                    // Run makes a new dialog each time, so the mode and the skew
                                    // angle must come from memory kept outside the dialog object.
                                    EXPECT_EQ(d.modeList.GetSelection(), 1);
                                    EXPECT_TRUE(d.skewBox.IsVisible());
                                    EXPECT_EQ(d.skewBox.GetWholeText(), "30.00");
                                    Hit(w, "not!");
                                  });
  EXPECT_EQ(StepCount(), 1);
}

TEST_F(TransformDialogs, ScaleFollowsTheTypedValues) {
  struct Case {
    const char* name;
    std::int32_t units;
    bool percent;
    bool keep;
    // Typed in the document's unit or in percent: 254 mm is 10 inches, the full width, so the kept
    // height stays 127 mm, while 50 percent with kept proportions halves both sides to 5 by 2.5.
    const char* width;
    const char* expectedHeightText;  // what the height box shows after the width was typed
    TransformBox expected;
  };
  // The selection is 10 by 5 inches at (1, 1).
  const std::vector<Case> cases = {
      {"size, width 0 keeps the width", 0, false, false, "0", "5.000 in", {1, 1, 11, 6}},
      {"percent kept proportions", 0, true, true, "50", "50.00 %", {1, 1, 6, 3.5}},
      {"millimetres kept proportions", 1, false, true, "254", "127.000 mm", {1, 1, 11, 6}},
      {"millimetres free", 1, false, false, "127", "127.000 mm", {1, 1, 6, 6}},
  };
  for (const Case& c : cases) {
    page->GetSelection().Clear();
    while (page->GetRoot()->GetChildCount() > 0) page->DeleteObject(page->GetRoot()->GetChildren()[0], nullptr);
    document->units = c.units;
    AddRect(page, {1, 1, 11, 6});
    // SetUp resets the memory once for the whole test, but a case with percent or kept proportions
    // could carry its choice into the next one.
    ResetTransformDialogMemory();
    Run<CDW_KoltObjectScaleDialog>(&CDW_KoltWorkspaceUI::RunScaleDialog,
                                   [&](CDW_KoltObjectScaleDialog& d, WindowRef w) {
                                     if (c.keep) d.keepBox.SetChecked(true, false);
                                     if (c.percent) {
                                       d.modeList.SetSelection(1);
                                       d.OnCommand(FourCC("mOst"), nullptr);
                                       EXPECT_EQ(d.widthBox.GetWholeText(), "100.00 %") << c.name;
                                     }
                                     Type(d, d.widthBox, c.width);
                                     EXPECT_EQ(d.heightBox.GetWholeText(), c.expectedHeightText) << c.name;
                                     Hit(w, "bOsa");
                                     ExpectTransformBox(c.expected, SelectionBox(), std::string(c.name) + " live");
                                     Hit(w, "ok  ");
                                   });
    ExpectTransformBox(c.expected, SelectionBox(), c.name);
  }
}

TEST_F(TransformDialogs, ScaleEachObjectByItselfKeepsEachCorner) {
  CDW_KoltObject* a = AddRect(page, {0, 0, 2, 2});
  CDW_KoltObject* b = AddRect(page, {4, 4, 5, 8});
  const std::string before = kolt::test::DumpPage(page);
  Run<CDW_KoltObjectScaleDialog>(&CDW_KoltWorkspaceUI::RunScaleDialog, [&](CDW_KoltObjectScaleDialog& d, WindowRef w) {
    // With this checked the factors apply to each object from its own top left corner. Scaled as
    // one selection from (0, 0), b's corner (4, 4) would go to (2, 8).
    d.eachBox.SetChecked(true, false);
    d.modeList.SetSelection(1);
    d.OnCommand(FourCC("mOst"), nullptr);
    Put(d.widthBox, "50");
    Put(d.heightBox, "200");
    Hit(w, "ok  ");
  });
  double x = 0, y = 0, width = 0, height = 0;
  a->GetPosition(x, y);
  a->GetSize(width, height);
  ExpectTransformBox({0, 0, 1, 4}, {x, y, x + width, y + height}, "a");
  b->GetPosition(x, y);
  b->GetSize(width, height);
  ExpectTransformBox({4, 4, 4.5, 12}, {x, y, x + width, y + height}, "b");
  ExpectUndoneExactly(before, CDW_KoltObjectScaleDialog::kStepText);
}

TEST_F(TransformDialogs, ScaleOnAllPagesScalesEachPagesVisibleUnlockedObjectsAndKeepsTheirSelection) {
  AddRect(page, {1, 1, 3, 2});
  auto* other = new TDW_KoltPage(document);
  ASSERT_TRUE(document->AddPage(other));
  // The dialog has to open over the first page, so that the second one is reached through the all
  // pages box.
  document->SetCurrentPage(page);
  CDW_KoltObject* shown = AddRect(other, {0, 0, 2, 2}, false);
  CDW_KoltObject* chosen = AddRect(other, {4, 0, 5, 1}, false);
  CDW_KoltObject* hidden = AddRect(other, {0, 4, 1, 5}, false);
  CDW_KoltObject* locked = AddRect(other, {2, 4, 3, 5}, false);
  hidden->SetVisible(false);
  locked->SetLocked(true);
  other->GetSelection().Add(chosen, false, false);
  const std::string beforeCurrent = kolt::test::DumpPage(page);
  const std::string beforeOther = kolt::test::DumpPage(other);
  Run<CDW_KoltObjectScaleDialog>(&CDW_KoltWorkspaceUI::RunScaleDialog, [&](CDW_KoltObjectScaleDialog& d, WindowRef w) {
    d.allPagesBox.SetChecked(true, false);
    // 4 by 2 over a 2 by 1 selection means factor 2 both ways, and it is this factor, not the
    // typed size, that the other page gets.
    Put(d.widthBox, "4");
    Put(d.heightBox, "2");
    Hit(w, "ok  ");
  });
  ExpectTransformBox({1, 1, 5, 3}, SelectionBox(), "current page");
  // The other page's visible unlocked objects, 0 ... 5 by 0 ... 2, doubled from their corner.
  double x = 0, y = 0, width = 0, height = 0;
  shown->GetPosition(x, y);
  shown->GetSize(width, height);
  ExpectTransformBox({0, 0, 4, 4}, {x, y, x + width, y + height}, "shown");
  chosen->GetPosition(x, y);
  chosen->GetSize(width, height);
  ExpectTransformBox({8, 0, 10, 2}, {x, y, x + width, y + height}, "chosen");
  for (CDW_KoltObject* untouched : {hidden, locked}) {
    untouched->GetSize(width, height);
    EXPECT_NEAR(width, 1, 1e-6);
  }
  ASSERT_EQ(other->GetSelection().Count(), 1);
  EXPECT_EQ(other->GetSelection().At(0), chosen);
  // One step covers both pages, so a single Undo has to restore both dumps.
  ASSERT_EQ(StepCount(), 1);
  window->Undo();
  EXPECT_EQ(kolt::test::DumpPage(page), beforeCurrent);
  EXPECT_EQ(kolt::test::DumpPage(other), beforeOther);
}

TEST_F(TransformDialogs, TheMenuCommandsRunTheirDialogsOnlyWithASelection) {
  for (const char* code : {"mOtm", "mOts", "mOtr"}) ASSERT_TRUE(window->OnCommand(TransformCode(code), nullptr));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  AddRect(page, {1, 1, 2, 2});
  for (const char* code : {"mOtm", "mOts", "mOtr"}) {
    TestQueueModalAnswer([](WindowRef w) { TestHitControlByID(w, FourCC("ok  ")); });
    ASSERT_TRUE(window->OnCommand(TransformCode(code), nullptr));
    EXPECT_EQ(TestPendingModalAnswers(), 0) << code;
  }
  // OK with the values shown at opening changes nothing and keeps no step.
  EXPECT_EQ(StepCount(), 0);
  // A null dialog has to be accepted; the check is that the call returns.
  window->RunMoveDialog(nullptr);
}

}  // namespace
