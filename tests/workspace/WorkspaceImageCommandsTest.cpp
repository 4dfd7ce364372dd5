/*
 * Sends menu commands to a workspace window and checks which modal dialogs they start, without
 * needing a user. A window subclass intercepts the call that runs a dialog, notes the nib and
 * signature, and then either answers cancel or lets the dialog really run against a queued answer.
 * The remaining tests cover the undo step count after a cancel, who owns the preview objects, and
 * the two sets of trace settings kept by the window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/UndoRegistration.h"
#include "framework/CDW_Dialog.h"
#include "framework/InterfaceBundle.h"
#include "raster/ui/CDW_KoltAutotraceDialog.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// The window with the modal runs recorded; with runForReal the dialogs really run (a queued
// answer closes them).
class ImageCommandsWorkspace : public CDW_KoltWorkspaceDialog {
 public:
  struct ModalRun {
    std::string nib;
    std::int32_t signature;
  };
  std::vector<ModalRun> runs;
  bool runForReal = false;

 protected:
  // Overrides the virtual call through which the window's commands run their dialogs, so the
  // commands themselves execute unchanged.
  std::int32_t RunDialogModal(CDW_Dialog& dialog, const char* nibName, std::int32_t signature,
                              WindowRef parent) override {
    // Recorded before the dialog runs, so the entry is there whatever the result. The name is
    // copied into a string and must not be null.
    runs.push_back({nibName, signature});
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override without end.
    if (runForReal) return CDW_KoltWorkspaceUI::RunDialogModal(dialog, nibName, signature, parent);
    return kDialogResultCancel;
  }
};

class WorkspaceImageCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    RegisterUndoHistory();
  }
  void TearDown() override {
    // Drops answers that no dialog took, so they cannot reach a modal window of the next test.
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
};

TEST_F(WorkspaceImageCommands, EachImageCommandRunsItsWindow) {
  struct Case {
    std::uint32_t command;
    const char* nib;  // null: the command runs nothing
    std::int32_t signature;
  };
  // The signature tells the trace dialog (2964) from the four effects, which share 2215 and differ
  // by nib.
  const Case cases[] = {{FourCC("mTbm"), "IDD_AUTOTRACE4", 2964},
                        {FourCC("mIbw"), "IDD_IMAGE_FX_BLACKWHITE", 2215},
                        {FourCC("mIbr"), "IDD_IMAGE_FX_BRIGHTNESS", 2215},
                        {FourCC("mIgr"), "IDD_IMAGE_FX_GRAYSCALE", 2215},
                        {FourCC("mIhf"), "IDD_IMAGE_FX_HALFTONE", 2215},
                        {FourCC("mIsp"), nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ImageCommandsWorkspace window;
    // The image effects work on the current page's selection.
    ASSERT_TRUE(window.GetDocument()->AddPage(new TDW_KoltPage(window.GetDocument())));
    // True for the mIsp row too: the command counts as handled although it runs no dialog.
    EXPECT_TRUE(window.OnCommand(c.command, nullptr));
    if (c.nib == nullptr) {
      EXPECT_TRUE(window.runs.empty());
      continue;
    }
    // An assertion that stops the test, because the next lines index runs[0].
    ASSERT_EQ(window.runs.size(), 1u);
    // nib is a std::string on the left, so this compares characters and not pointers.
    EXPECT_EQ(window.runs[0].nib, c.nib);
    EXPECT_EQ(window.runs[0].signature, c.signature);
  }
}

TEST_F(WorkspaceImageCommands, CancelledDialogsLeaveTheHistoryAsItWas) {
  for (std::uint32_t command : {FourCC("mTbm"), FourCC("mIbw"), FourCC("mIhf")}) {
    SCOPED_TRACE(command);
    ImageCommandsWorkspace window;
    window.runForReal = true;
    TDW_KoltDocument* document = window.GetDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetUndoManager(), nullptr);
    ASSERT_TRUE(document->AddPage(new TDW_KoltPage(document)));
    // Counted after the page is added, so that whatever adding it records is not mistaken for a
    // step of the command.
    const int stepsBefore = document->GetUndoManager()->GetStepCount();
    // Must be queued before OnCommand, which does not return until the real dialog has been
    // closed.
    TestQueueModalAnswer([](WindowRef w) { TestHitControlByID(w, FourCC("not!")); });
    EXPECT_TRUE(window.OnCommand(command, nullptr));
    ASSERT_EQ(window.runs.size(), 1u);
    EXPECT_EQ(document->GetUndoManager()->GetStepCount(), stepsBefore);
  }
}

TEST_F(WorkspaceImageCommands, PreviewOverlaysTakeTheirObjects) {
  ImageCommandsWorkspace window;
  window.AddPreviewObject(new CDW_KoltObjectShape(), 0);
  window.AddPreviewObject(new CDW_KoltObjectShape(), 2);
  window.AddPreviewObject(new CDW_KoltObjectShape(), 3);  // no such list: deleted, not leaked
  window.AddPreviewObject(nullptr, 1);
  // Four calls leave two objects: lists 0 and 2 hold one each, index 3 is out of range and the
  // null for list 1 is not stored.
  EXPECT_EQ(window.GetPreviewObjects(0).size(), 1u);
  EXPECT_EQ(window.GetPreviewObjects(1).size(), 0u);
  EXPECT_EQ(window.GetPreviewObjects(2).size(), 1u);

  // Without deletion the lists only let go; the objects stay with whoever holds them.
  CDW_KoltObjectShape kept;
  // Passing true deletes the two objects still listed, so the lists are empty before the stack
  // object goes in.
  window.ClearPreviewObjects(true);
  window.AddPreviewObject(&kept, 1);
  // kept lives on the stack, so it has to leave the list without deletion. Passing true here, or
  // leaving it listed until the window goes, would delete an object that new did not make.
  window.ClearPreviewObjects(false);
  for (int list = 0; list < 3; ++list) EXPECT_TRUE(window.GetPreviewObjects(list).empty());
  // What is still listed when the window goes is deleted with it (the leak check watches).
  window.AddPreviewObject(new CDW_KoltObjectShape(), 1);
}

TEST_F(WorkspaceImageCommands, TraceSettingsLiveWithTheWindow) {
  ImageCommandsWorkspace window;
  TDW_TraceParams& current = window.GetTraceParams();
  EXPECT_EQ(&current, &window.GetTraceParams());
  EXPECT_NE(&current, &window.GetBackupTraceParams());
  // Written through the reference and read back through the getter as 7, while the backup still
  // holds 0: the two sets share no storage.
  current.doubleLineTolerance = 7;
  EXPECT_EQ(window.GetTraceParams().doubleLineTolerance, 7);
  EXPECT_EQ(window.GetBackupTraceParams().doubleLineTolerance, 0);

  CDW_KoltAutotraceDialog* older = window.CreateAutotraceDialog();
  ASSERT_NE(older, nullptr);
  // The caller owns the dialog it gets back, and deletes it here while the window that made it
  // still exists.
  delete older;
}

}  // namespace
