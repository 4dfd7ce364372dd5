// The main window's scan-and-cut command: the dialog runs on the current page, whose objects are
// numbered first; without a page nothing runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/UndoRegistration.h"
#include "framework/CDW_Dialog.h"
#include "framework/InterfaceBundle.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// Stands in for the main window and logs each modal dialog it is asked to run, then passes the
// call on so that the dialog really opens and takes the queued answer. The test reads the three
// lists once OnCommand has returned.
class ScanCutWorkspace : public CDW_KoltWorkspaceDialog {
 public:
  std::vector<std::string> nibs;
  std::vector<std::int32_t> signatures;
  std::vector<std::int32_t> numbersSeen;

 protected:
  std::int32_t RunDialogModal(CDW_Dialog& dialog, const char* nibName, std::int32_t signature,
                              WindowRef parent) override {
    nibs.push_back(nibName);
    signatures.push_back(signature);
    // Read before the dialog opens, so the list holds the numbers the command had given by then.
    // Without a page it stays empty.
    if (TDW_KoltPage* page = GetCurrentPage())
      for (CDW_KoltObject* child : page->GetRoot()->GetChildren()) numbersSeen.push_back(child->GetOrderNumber());
    // The qualified call bypasses virtual dispatch, so it cannot come back into this override.
    return CDW_KoltWorkspaceUI::RunDialogModal(dialog, nibName, signature, parent);
  }
};

class ScanCutCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure inside the helper returns only from the helper; the macro makes SetUp stop
    // too.
    ASSERT_NO_FATAL_FAILURE(kolt::test::OpenMainWindowResources());
    RegisterUndoHistory();
  }
  void TearDown() override { kolt::test::CloseMainWindowResources(); }
};

TEST_F(ScanCutCommand, RunsTheDialogOnTheNumberedPageOnly) {
  ScanCutWorkspace window;
  // Without a page nothing runs.
  ASSERT_EQ(window.GetCurrentPage(), nullptr);
  // The command counts as handled even with no page, so only the empty list below shows that no
  // dialog ran.
  EXPECT_TRUE(window.OnCommand(FourCC("mS2C"), nullptr));
  EXPECT_TRUE(window.nibs.empty());

  auto* page = new TDW_KoltPage(window.GetDocument());
  window.GetDocument()->AddPage(page);
  ASSERT_EQ(window.GetCurrentPage(), page);
  for (int i = 0; i < 2; ++i) page->AddObject(new CDW_KoltObjectShape(), 0, nullptr);
  // Counted after the page and shapes are in place, so a difference at the end can only come from
  // the command.
  const int steps = window.GetDocument()->GetUndoManager()->GetStepCount();
  // Queued before the command, because the modal run inside OnCommand must find its answer
  // waiting.
  TestQueueModalAnswer([](WindowRef w) { TestHitControlByID(w, FourCC("not!")); });
  EXPECT_TRUE(window.OnCommand(FourCC("mS2C"), nullptr));
  // Comparing the whole vector also proves that the dialog ran just once.
  ASSERT_EQ(window.nibs, std::vector<std::string>{"IDD_SCANCUT"});
  EXPECT_EQ(window.signatures, std::vector<std::int32_t>{2245});
  EXPECT_EQ(window.numbersSeen, (std::vector<std::int32_t>{2, 3}));  // the root is 1
  // Cancelled: the page and its history are as they were.
  EXPECT_EQ(page->GetRoot()->GetChildCount(), 2);
  EXPECT_EQ(page->regMarkType, 0);
  EXPECT_EQ(window.GetDocument()->GetUndoManager()->GetStepCount(), steps);
}

}  // namespace
