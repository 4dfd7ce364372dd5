// The program started with files on its command line, offscreen, with the real main window: a
// project opens as the document, a drawing is imported into it as one selected undo step, a file
// that is not there is reported and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/ApplicationStartup.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunWriter.h"
#include "tests/framework/StartupTestHome.h"
#include "windowing/CarbonEvents.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

// What one start left behind, copied while the window still exists, because the tests read it only
// after RunProgram has returned and the windows are disposed of. The -1 defaults keep "never
// looked at" apart from a real count of 0.
struct StartSeen {
  bool shown = false;
  int objects = -1;                     // top-level objects of the current page
  int selected = -1;
  std::vector<std::string> selectedNames;
  int undoPosition = -1;                // steps that can be undone
  bool modified = false;
  std::string documentPath;
  std::vector<std::vector<std::string>> alerts;  // the texts of each modal window answered
};
// Global because NoteStart and the modal answer of the last test receive only a window and have no
// other way to hand back what they saw.
StartSeen gStart;

CDW_KoltMainWindow* NewCommandLineWorkspace() { return new CDW_KoltWorkspaceDialog(); }

void EndCommandLineRun(EventLoopTimerRef timer, void*) {
  RemoveEventLoopTimer(timer);
  // The document may be modified: the loop ends without the save-changes question.
  QuitApplicationEventLoop();
}

// Runs as the main window's shown hook, inside RunProgram. It copies the state at once, so the
// files must already be opened or imported by then for the counts to include them.
void NoteStart(CDW_KoltMainWindow* window) {
  auto* workspace = dynamic_cast<CDW_KoltWorkspaceDialog*>(window);
  // The cast also gives null for a window of another class, so shown means the real workspace
  // window came up.
  gStart.shown = workspace != nullptr;
  if (workspace != nullptr && workspace->GetDocument() != nullptr && workspace->GetCurrentPage() != nullptr) {
    TDW_KoltPage* page = workspace->GetCurrentPage();
    gStart.objects = page->GetRoot() != nullptr ? static_cast<int>(page->GetRoot()->GetChildCount()) : -1;
    gStart.selected = page->GetSelection().Count();
    // A null entry is skipped, so selectedNames can be shorter than selected.
    for (int i = 0; i < gStart.selected; ++i)
      if (const CDW_KoltObject* object = page->GetSelection().At(i)) gStart.selectedNames.emplace_back(object->GetName().c_str());
    gStart.documentPath = workspace->GetDocument()->filePath.GetPosixText();
    if (CDW_UndoManager_Kolt* undo = workspace->GetUndoManager()) {
      gStart.undoPosition = undo->GetPosition();
      gStart.modified = undo->IsModified();
    }
  }
  // Installed outside the checks above, so the run also ends when the window or its document is
  // not the expected one. The interval of 0 makes it fire once, from within the event loop, 0.01 s
  // later.
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, EndCommandLineRun, nullptr, &timer);
}

// Takes the list by value: it is changed here, and argv points into its strings for the whole run.
// Resetting gStart first keeps the results of an earlier run out of this one.
int RunWithFiles(std::vector<std::string> files) {
  gStart = StartSeen();
  // Argument 0 is the program's name. It goes in before the pointers are collected, since
  // inserting moves the strings and would leave the pointers stale.
  files.insert(files.begin(), "koltbeam");
  std::vector<char*> argv;
  for (std::string& file : files) argv.push_back(file.data());
  argv.push_back(nullptr);
  SetMainWindowFactory(NewCommandLineWorkspace);
  SetMainWindowShownHook(NoteStart);
  // The count comes from files, not argv, which has one more entry for the closing null: one
  // project gives a count of 2 and three pointers.
  const int status = RunProgram(static_cast<int>(files.size()), argv.data());
  SetMainWindowShownHook(nullptr);
  SetMainWindowFactory(nullptr);
  // An answer this run did not use would otherwise be given to a modal window of the next run.
  TestClearModalAnswers();
  TestDisposeAllWindows();
  return status;
}

// A project of two named filled squares, written by the project writer.
void WriteTwoSquares(const std::string& file) {
  TDW_KoltDocument document;
  document.AddPage(new TDW_KoltPage(&document));
  // With 96 units to the inch, these are one-inch squares whose left edges lie at 1 in and 5 in.
  for (const auto& [name, x] : {std::pair{"left", 96.0}, std::pair{"right", 480.0}}) {
    auto* shape = new CDW_KoltObjectShape();
    const double box[4] = {x, 96, x + 96, 192};
    shape->GetPathList()->AddRect(box);
    shape->UpdateBounds();
    shape->SetFillType(kFillColor);
    shape->SetName(CDW_String(name));
    document.GetCurrentPage()->AddObject(shape, 0, nullptr);
  }
  // A failed ASSERT leaves only this function, so SetUp still goes on to write the drawing;
  // googletest then skips the test body.
  ASSERT_TRUE(CDW_KoltVrunWriter().Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview));
}

const char kOneRectSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2in\" height=\"2in\" viewBox=\"0 0 192 192\">"
    "<rect x=\"10\" y=\"10\" width=\"50\" height=\"40\" fill=\"#ff0000\"/></svg>";

class CommandLineDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both names contain a space and the drawing's extension is in capitals, so the tests also
    // depend on such arguments being accepted.
    project = home.File("two squares.vrun4");
    drawing = home.File("one rect.SVG");
    WriteTwoSquares(project);
    ASSERT_TRUE(kolt::test::WriteFileBytes(drawing, kOneRectSvg));
  }
  kolt::test::StartupTestHome home;
  std::string project, drawing;
};

}  // namespace

TEST_F(CommandLineDocuments, AProjectOpensAsTheUnmodifiedDocument) {
  ASSERT_EQ(RunWithFiles({project}), 0);
  ASSERT_TRUE(gStart.shown);
  EXPECT_EQ(gStart.objects, 2);
  EXPECT_EQ(gStart.documentPath, project);
  // Opening a project must not itself count as a step to undo.
  EXPECT_EQ(gStart.undoPosition, 0);
  EXPECT_FALSE(gStart.modified);
  EXPECT_TRUE(gStart.alerts.empty());
}

TEST_F(CommandLineDocuments, ADrawingIsImportedAsOneSelectedUndoStep) {
  const struct {
    const char* name;
    bool withProject;
    int objects;
  } rows[] = {
      {"into the new document", false, 1},
      {"into the project named before it", true, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> files;
    if (row.withProject) files.push_back(project);
    files.push_back(drawing);
    ASSERT_EQ(RunWithFiles(files), 0);
    ASSERT_TRUE(gStart.shown);
    EXPECT_EQ(gStart.objects, row.objects);
    EXPECT_EQ(gStart.selected, 1);
    // The project's squares are not what is selected: the import is.
    for (const std::string& name : gStart.selectedNames) {
      EXPECT_NE(name, "left");
      EXPECT_NE(name, "right");
    }
    EXPECT_EQ(gStart.undoPosition, 1);
    EXPECT_TRUE(gStart.modified);
    // The drawing does not become the document's file.
    EXPECT_NE(gStart.documentPath, drawing);
  }
}

TEST_F(CommandLineDocuments, AMissingFileIsReportedAndChangesNothing) {
  // Queued before the run because the alert comes up inside RunProgram. The texts are stored after
  // RunWithFiles has reset gStart, so they survive until the checks.
  TestQueueModalAnswer([](WindowRef alert) {
    gStart.alerts.push_back(TestWindowTexts(alert));
    TestHitControlByID(alert, FourCC("ok  "));
  });
  ASSERT_EQ(RunWithFiles({home.File("not there.vrun4")}), 0);
  ASSERT_TRUE(gStart.shown);
  EXPECT_EQ(gStart.alerts.size(), 1u);
  // 0 rather than -1: the window still has a page, and it is empty.
  EXPECT_EQ(gStart.objects, 0);
  EXPECT_EQ(gStart.undoPosition, 0);
  EXPECT_FALSE(gStart.modified);
}
