// The weeding command of the main window: the dialog on the current selection, and its shape on
// the page as exactly one undo step, or no step at all when nothing is placed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/InterfaceBundle.h"
#include "tests/undo/UndoTestSupport.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

class WeedCommands : public kolt::test::MainWindowPageTest {
 protected:
  // Two squares side by side, selected.
  void SelectTwoSquares() {
    for (double left : {1.0, 3.0}) {
      CDW_KoltObject* square = kolt::test::MakeRectShape(left * 96, 96, (left + 1) * 96, 192);
      ASSERT_TRUE(page->AddObject(square, 0, nullptr));
      page->GetSelection().Add(square, false, false);
    }
  }
  // The weeding window: optionally a click in the middle of its preview, then the button.
  void Weed(bool placeLine, const char* button) {
    std::string code(button);
    TestQueueModalAnswer([placeLine, code](WindowRef w) {
      if (placeLine) {
        EXPECT_TRUE(TestSendMouseDrag(w, {Point{116 + 170, 20 + 240}}));
      }
      EXPECT_TRUE(TestHitControlByID(w, FourCC(code.c_str()[0] == 'o' ? "ok  " : "not!")));
    });
    window->ShowWeed();
    EXPECT_EQ(TestPendingModalAnswers(), 0);
  }
  int ObjectCount() const { return int(page->GetRoot()->GetChildCount()); }
};

TEST_F(WeedCommands, OneWeedingIsOneUndoStepThatUndoAndRedoTakeAwayAndBringBack) {
  SelectTwoSquares();
  const std::string before = kolt::test::DumpPage(page);
  Weed(true, "ok");
  ASSERT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), CDW_String(CDW_KoltWorkspaceUI::kWeedStepText).GetText());
  ASSERT_EQ(ObjectCount(), 3);
  // The shape is placed and selected alone: the box and the line's three segments.
  ASSERT_EQ(page->GetSelection().Count(), 1);
  CDW_KoltObject* shape = page->GetSelection().At(0);
  EXPECT_STREQ(shape->GetName().GetText(), "<Weeding>");
  EXPECT_EQ(shape->GetPathList()->PathCount(), 4);
  const std::string after = kolt::test::DumpPage(page);
  window->Undo();
  EXPECT_EQ(ObjectCount(), 2);
  EXPECT_EQ(kolt::test::DumpPage(page), before);
  window->Redo();
  EXPECT_EQ(kolt::test::DumpPage(page), after);
  EXPECT_EQ(StepCount(), 1);
}

TEST_F(WeedCommands, CancelledOrWithNothingToPlaceNoStepIsLeft) {
  // Cancelled, with a line placed.
  SelectTwoSquares();
  Weed(true, "not!");
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(ObjectCount(), 2);
  // Nothing selected: the box is a point and the shape would be empty.
  page->GetSelection().Clear();
  Weed(true, "ok");
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(ObjectCount(), 2);
  // The box alone is still a weeding: one step.
  for (int i = 0; i < page->GetRoot()->GetChildCount(); ++i)
    page->GetSelection().Add(page->GetRoot()->GetChildren()[i], false, false);
  Weed(false, "ok");
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(ObjectCount(), 3);
}

TEST_F(WeedCommands, WithoutAPageNothingRuns) {
  document->DeleteAllPages();
  ASSERT_EQ(window->GetCurrentPage(), nullptr);
  window->ShowWeed();
  EXPECT_EQ(StepCount(), 0);
}

}  // namespace
