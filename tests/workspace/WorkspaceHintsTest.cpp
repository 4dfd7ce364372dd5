// The Hints section of the real main window (offscreen): the page follows the tool the user
// chooses and the import command, as the window asks the section for its topics.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/LanguageBundles.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/InterfaceBundle.h"
#include "properties/CDW_KoltPropSideBarUI.h"
#include "properties/CDW_KoltPropertiesSectionUI4Hints.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "tests/undo/UndoTestSupport.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

using Hints = CDW_KoltPropertiesSectionUI4Hints;

class WorkspaceHints : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    // The base environment is set up first and torn down last. The steps between build on one
    // another: application, interface bundle, menu bar, then the window made from its nib.
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    window = std::make_unique<CDW_KoltWorkspaceDialog>();
    // A false result is accepted as long as the dialog has a window by now.
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    TDW_KoltDocument* document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    // A page is added just when the document has no current one, so the tools have a page to work
    // with either way.
    if (document->GetCurrentPage() == nullptr) {
      ASSERT_TRUE(document->AddPage(new TDW_KoltPage(document)));
    }
    ASSERT_NE(window->GetPropertiesUI(), nullptr);
    hints = window->GetPropertiesUI()->GetHintsSection();
    ASSERT_NE(hints, nullptr);
    window->GetPropSideBar()->SelectEntryById(CDW_KoltPropSideBarUI_Entry::kHints);
  }
  void TearDown() override {
    // The window goes before the bundles it was built from are closed. The hints pointer was taken
    // from the window's properties panel, so it must not be used after this line.
    window.reset();
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    UndoEnvironmentTest::TearDown();
  }
  // Gives the file name without its folder, which keeps the expectations independent of where the
  // help pages are installed.
  std::string Shown() { return hints->GetWebView().GetShownFile().GetFileNameText(); }

  std::unique_ptr<CDW_KoltWorkspaceDialog> window;
  Hints* hints = nullptr;
};

}  // namespace

TEST_F(WorkspaceHints, ThePageFollowsTheToolAndTheImportCommand) {
  // The start page, checked before any tool has been selected.
  EXPECT_EQ(Shown(), "index.html");
  struct Case {
    int tool;
    std::int32_t topic;
    const char* shown;
  };
  // The order matters, since one window runs through all rows. The vertical text row expects what
  // the zoom row left behind: topic kTopicZoomIn and zoom_in.html. Placed after the drawing row it
  // would have to expect drawing.html instead.
  const Case cases[] = {{kToolArrowNode, Hints::kTopicEditShapes, "edit_shapes.html"},
                        {kToolZoom, Hints::kTopicZoomIn, "zoom_in.html"},
                        {kToolTextVert, Hints::kTopicZoomIn, "zoom_in.html"},  // no page of its own
                        {kToolDraw, Hints::kTopicDrawing, "drawing.html"},
                        {kToolArrow, Hints::kTopicSelectObjects, "select_objects.html"}};
  for (const Case& c : cases) {
    window->SelectTool(c.tool, false);
    EXPECT_EQ(hints->GetCurrentTopic(), c.topic) << c.tool;
    EXPECT_EQ(Shown(), c.shown) << c.tool;
  }
  // The import page shows before the open dialog, which is cancelled here.
  std::string shownDuringDialog;
  // Queued before ImportFile, which runs the dialog and returns after it closes. The page name is
  // read inside the callback, so the check covers the moment the dialog is up and not just the
  // state afterwards.
  TestQueueNavAnswer([&](NavDialogRef dialog) {
    shownDuringDialog = Shown();
    TestNavCancel(dialog);
  });
  // Cancelling makes the import return false, yet the topic stays on import and does not go back
  // to the arrow tool's select_objects.html.
  EXPECT_FALSE(window->ImportFile(nullptr));
  EXPECT_EQ(shownDuringDialog, "import.html");
  EXPECT_EQ(hints->GetCurrentTopic(), Hints::kTopicImport);
}
