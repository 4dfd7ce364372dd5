// A document recovered at start-up from the autosave of a run that crashed counts as changed:
// New, Open and Quit through the File menu ask whether to save it first.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltWorkspace.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/undo/TDW_KoltAutosave.h"
#include "document/undo/UndoFolders.h"
#include "document/undo/UndoRegistration.h"
#include "framework/InterfaceBundle.h"
#include "framework/StartupLog.h"
#include "framework/TDW_AppSettings.h"
#include "platform/KeyMap.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/undo/CrashedRunSupport.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::WriteFileBytes;

// The four-character code of a button or command given as text.
std::uint32_t RecoveredCodeOf(const char* text) {
  return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
         (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

int RecoveredObjectCount(TDW_KoltDocument* document) {
  int count = 0;
  for (TDW_KoltPage* page : document->pages) count += page->GetRoot()->GetChildCount();
  return count;
}

class RecoveredDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    RegisterUndoHistory();
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    ClearKeyStates();
    GetAppSettings().ResetToDefaults();
  }
  void TearDown() override {
    window.reset();
    TestClearModalAnswers();
    TestClearNavAnswers();
    TestDisposeAllWindows();
    CloseStartupLog();
    GetAppSettings().ResetToDefaults();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // Every alert is recorded with all its texts and answered with the next answer; the rest with
  // their second button.
  void QueueAnswers(const std::vector<const char*>& answers) {
    for (std::size_t i = 0; i < answers.size() + 2; ++i) {
      const char* answer = i < answers.size() ? answers[i] : "not!";
      TestQueueModalAnswer([this, answer](WindowRef w) {
        std::string texts;
        for (const std::string& text : TestWindowTexts(w)) texts += text + "\n";
        alerts.push_back(texts);
        TestHitControlByID(w, RecoveredCodeOf(answer));
      });
    }
  }

  // Starts the window over the autosave of a crashed run with three rectangles, recovering it.
  void StartOverCrashedRun() {
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    CDW_UndoManager_Kolt* manager = window->GetUndoManager();
    ASSERT_NE(manager, nullptr);
    const std::string crashed = manager->GetRootFolder().GetPosixText() +
                                std::to_string(kolt::test::EndedProcessId()) + "_1";
    ASSERT_TRUE(kolt_undo_folders::MakePrivateFolder(crashed));
    ASSERT_TRUE(kolt_undo_folders::MakePrivateFolder(crashed + "/doc1"));
    kolt::test::LeaveCrashedAutosave(crashed + "/doc1", 3);
    alerts.clear();
    QueueAnswers({"ok  "});
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    TestClearModalAnswers();
    ShowWindow(window->GetWindow());
    RunCurrentEventLoop(0);
    ASSERT_EQ(alerts.size(), 1u);
    ASSERT_NE(alerts[0].find("Recover documents?"), std::string::npos) << alerts[0];
    alerts.clear();
    ASSERT_NE(window->GetDocument(), nullptr);
    ASSERT_EQ(RecoveredObjectCount(window->GetDocument()), 3);
  }

  kolt::test::StartupTestHome home;
  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  std::vector<std::string> alerts;
};

}  // namespace

TEST_F(RecoveredDocument, CountsAsChangedAndEveryDocumentActionAsksToSaveIt) {
  StartOverCrashedRun();
  EXPECT_TRUE(window->IsDocumentModified());

  struct ActionCase {
    const char* name;
    const char* command;
  };
  // Closing the window is the quit road; File > Close itself does nothing.
  const ActionCase actions[] = {{"File > New", "new "}, {"File > Open...", "open"}, {"File > Quit", "quit"}};
  for (const ActionCase& action : actions) {
    SCOPED_TRACE(action.name);
    alerts.clear();
    // Cancel on the question: the recovered drawing stays, still unsaved.
    QueueAnswers({"not!"});
    TestQueueNavAnswer([](NavDialogRef d) { TestNavCancel(d); });
    ASSERT_TRUE(TestChooseMenuCommand(RecoveredCodeOf(action.command)));
    TestClearModalAnswers();
    TestClearNavAnswers();
    ASSERT_EQ(alerts.size(), 1u) << "no save-changes question";
    EXPECT_NE(alerts[0].find("Save changes?"), std::string::npos) << alerts[0];
    ASSERT_NE(window->GetDocument(), nullptr);
    EXPECT_EQ(RecoveredObjectCount(window->GetDocument()), 3);
    EXPECT_TRUE(window->IsDocumentModified());
  }

  // Don't Save on New: the question is answered and the document starts over, no longer changed.
  alerts.clear();
  QueueAnswers({"othr"});
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("new ")));
  TestClearModalAnswers();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(RecoveredObjectCount(window->GetDocument()), 0);
  EXPECT_FALSE(window->IsDocumentModified());
}

TEST_F(RecoveredDocument, RefusedRecoveryLeavesAnUnchangedDocument) {
  window = std::make_unique<CDW_KoltWorkspaceDialog>();
  const std::string crashed = window->GetUndoManager()->GetRootFolder().GetPosixText() +
                              std::to_string(kolt::test::EndedProcessId()) + "_1";
  ASSERT_TRUE(kolt_undo_folders::MakePrivateFolder(crashed));
  kolt::test::LeaveCrashedAutosave(crashed, 2);
  QueueAnswers({"not!"});
  ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
  TestClearModalAnswers();
  ShowWindow(window->GetWindow());
  RunCurrentEventLoop(0);
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_FALSE(window->IsDocumentModified());
  alerts.clear();
  QueueAnswers({});
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("new ")));
  TestClearModalAnswers();
  EXPECT_TRUE(alerts.empty()) << alerts[0];
}
