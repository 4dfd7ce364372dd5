// What the main window tests open before a window is made (the Qt application, the interface
// bundle and the engraver's menu bar) and close when a test ends, with every window, queued alert
// answer, the pens the window imported and the settings it kept; and the main window with a
// current page that the command tests drive.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/LanguageBundles.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "engrave/pens/TDW_PenLibrary.h"
#include "framework/CDW_Application.h"
#include "framework/CDW_Menu.h"
#include "framework/InterfaceBundle.h"
#include "framework/TDW_AppSettings.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/Menus.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace kolt::test {

inline void OpenMainWindowResources() {
  ASSERT_TRUE(EnsureQtApplication());
  ASSERT_TRUE(OpenInterfaceBundle());
  ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
}

// The program's application command handler, handing every command that no window in front takes
// to the main window (a menu command chosen while the library window is in front reaches the main
// window as it does in the program); removed again with the object.
class ApplicationCommandRouting {
 public:
  explicit ApplicationCommandRouting(CDW_Dialog* mainWindow) {
    TDW_ApplicationHolder* holder = GetApplicationHolder(true);
    InstallApplicationHandlers(holder);
    SetMainDialog(holder, mainWindow);
  }
  ~ApplicationCommandRouting() { DeleteApplicationHolder(); }
  ApplicationCommandRouting(const ApplicationCommandRouting&) = delete;
  ApplicationCommandRouting& operator=(const ApplicationCommandRouting&) = delete;
  void SetMainWindow(CDW_Dialog* mainWindow) { SetMainDialog(GetApplicationHolder(false), mainWindow); }
};

inline void CloseMainWindowResources() {
  TestClearModalAnswers();
  TestDisposeAllWindows();
  CloseInterfaceBundle();
  ReleaseLanguageBundles();
  // A window's start imports the pens, with the test's temporary folder as the library's folder;
  // its start and its end write the settings record.
  DeletePenLibraries();
  ResetAppSettings();
}

// The main window with a current page, in the undo test environment. Hidden, it gets a page of its
// own; shown, it is made from its nib under the engraver's menu bar and keeps the page it has.
class MainWindowPageTest : public UndoEnvironmentTest {
 protected:
  explicit MainWindowPageTest(bool shown = false) : shown_(shown) {}

  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    if (shown_) {
      ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    }
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    if (shown_) {
      ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    }
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    if (shown_) {
      if (document->GetCurrentPage() == nullptr) {
        ASSERT_TRUE(document->AddPage(new TDW_KoltPage(document)));
      }
      page = document->GetCurrentPage();
    } else {
      page = new TDW_KoltPage(document);
      document->AddPage(page);
      ASSERT_EQ(window->GetCurrentPage(), page);
    }
  }
  void TearDown() override {
    TestClearModalAnswers();
    window.reset();
    CloseMainWindowResources();
    UndoEnvironmentTest::TearDown();
  }

  // A square of one inch, one inch from the top-left corner, selected.
  void SelectSquare() {
    CDW_KoltObject* square = MakeRectShape(96, 96, 192, 192);
    ASSERT_TRUE(page->AddObject(square, 0, nullptr));
    page->GetSelection().Add(square, false, false);
  }
  int StepCount() const { return document->GetUndoManager()->GetStepCount(); }
  std::string LastLabel() const {
    const CDW_UndoAction* step = document->GetUndoManager()->GetUndoStep();
    return step != nullptr && step->GetLabel().GetText() != nullptr ? step->GetLabel().GetText() : "";
  }

  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;

 private:
  bool shown_;
};

}  // namespace kolt::test
