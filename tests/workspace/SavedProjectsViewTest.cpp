// A project saved through File > Save As and File > Save shows in the library's projects view at
// once, with the preview picture stored in the file, in the folder it was saved into.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/CDW_FilePath.h"
#include "framework/TDW_AppData.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntryVrun.h"
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/ui/CDW_KoltMyLibraryDialog.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"

namespace {

namespace fs = std::filesystem;
using kolt::test::opening::OpeningWindowTest;

class SavedProjectsView : public OpeningWindowTest {
 protected:
  void SetUp() override {
    OpeningWindowTest::SetUp();
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    MakeWindow(true);
    ASSERT_NE(GetCurrentAppData(), nullptr);
    projects = GetCurrentAppData()->paths[kAppFolderMyProjects].GetPosixText();
    while (!projects.empty() && projects.back() == '/') projects.pop_back();
    ASSERT_FALSE(projects.empty());
    std::error_code error;
    fs::create_directories(projects, error);
    page->AddObject(kolt::test::MakeRectShape(0, 0, 96, 48), 0, nullptr);
    ShowWindow(window->GetWindow());
    SelectWindow(window->GetWindow());
    RunCurrentEventLoop(0);
  }
  void TearDown() override {
    TestClearNavAnswers();
    OpeningWindowTest::TearDown();
  }

  // File > Save As into the folder under the name.
  void SaveAs(const std::string& folder, const std::string& name) {
    TestQueueNavAnswer([folder, name](NavDialogRef d) {
      TestNavSetFileName(d, name);
      TestNavConfirm(d, {folder});
    });
    ASSERT_TRUE(TestChooseMenuCommand(FourCC("svas")));
    EXPECT_EQ(TestPendingNavAnswers(), 0);
  }
  // The project entry of the path among the shown folder's files, or null.
  CDW_KoltFileEntry* Shown(const std::string& path) {
    CDW_KoltFileEntryFolder* folder = view->GetThumbView()->GetFolder();
    if (folder == nullptr) return nullptr;
    for (CDW_KoltFileEntry* entry : folder->GetFiles())
      if (entry->GetPath().GetPosixText() == path) return entry;
    return nullptr;
  }

  std::string projects;
  CDW_KoltMyLibraryViewUI* view = nullptr;
};

}  // namespace

TEST_F(SavedProjectsView, SavedProjectsShowInTheOpenProjectFolderWithTheirPreview) {
  // Window > Library, the Projects tab, the project folder chosen in the tree.
  ASSERT_EQ(window->GetLibraryWindow(), nullptr) << "made before it was asked for";
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
  CDW_KoltMyLibraryDialog* library = window->GetLibraryWindow();
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(library->IsVisible());
  ASSERT_TRUE(library->SelectView(2));
  view = library->GetProjectsView();
  ASSERT_EQ(library->GetCurrentView(), view);
  CDW_KoltFileEntry* root = window->GetProjectLibraryManager()->GetMyProjectsFolder();
  ASSERT_NE(root, nullptr);
  ASSERT_TRUE(view->GetTreeView()->GetTree()->SelectEntry(root));
  ASSERT_EQ(static_cast<CDW_KoltFileEntry*>(view->GetThumbView()->GetFolder()), root);
  EXPECT_TRUE(root->GetFiles().empty());
  // Back to the document window, the library open beside it: without the application's command
  // handler (the program's, not run here) the library window in front would keep the File menu's
  // commands.
  SelectWindow(window->GetWindow());

  SaveAs(projects, "Card");
  const std::string card = projects + "/Card.vrun4";
  ASSERT_TRUE(fs::exists(card));
  CDW_KoltFileEntry* entry = Shown(card);
  ASSERT_NE(entry, nullptr) << "listed without choosing the folder again";
  EXPECT_EQ(entry->GetKind(), kKoltEntryVrun);
  auto* project = dynamic_cast<CDW_KoltFileEntryVrun*>(entry);
  ASSERT_NE(project, nullptr);
  EXPECT_TRUE(project->GetThumbnail().IsValid()) << "the preview picture stored in the project";

  // File > Save writes the same file again: still one entry.
  page->AddObject(kolt::test::MakeRectShape(96, 96, 192, 192), 0, nullptr);
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("save")));
  EXPECT_EQ(TestPendingNavAnswers(), 0);
  int listed = 0;
  for (CDW_KoltFileEntry* file : view->GetThumbView()->GetFolder()->GetFiles())
    if (file->GetPath().GetPosixText() == card) ++listed;
  EXPECT_EQ(listed, 1);

  // A folder made in the save dialog below the project folder gets its place in the tree.
  const std::string cards = projects + "/Cards";
  ASSERT_TRUE(fs::create_directories(cards));
  SaveAs(cards, "Second");
  ASSERT_TRUE(fs::exists(cards + "/Second.vrun4"));
  CDW_KoltFileEntry* folder = nullptr;
  std::string cardsFolder = cards + "/";
  EXPECT_NE(view->GetTreeView()->GetTree()->FindItemByPath(CDW_FilePath(cardsFolder.c_str()), nullptr, &folder), nullptr);
  EXPECT_NE(Shown(card), nullptr) << "the folder shown stays shown";
  ASSERT_NE(folder, nullptr);
  ASSERT_TRUE(view->GetTreeView()->GetTree()->SelectEntry(folder));
  EXPECT_NE(Shown(cards + "/Second.vrun4"), nullptr);
}

TEST_F(SavedProjectsView, ProjectsSavedBeforeTheLibraryIsMadeAreInItsTreeWhenItIs) {
  ASSERT_EQ(window->GetLibraryWindow(), nullptr);
  // Saved into a folder made in the save dialog, and into the project folder itself.
  const std::string cards = projects + "/Cards";
  ASSERT_TRUE(fs::create_directories(cards));
  SaveAs(cards, "Second");
  ASSERT_TRUE(fs::exists(cards + "/Second.vrun4"));
  SaveAs(projects, "Card");
  ASSERT_TRUE(fs::exists(projects + "/Card.vrun4"));
  EXPECT_EQ(window->GetLibraryWindow(), nullptr) << "saving made the library window";

  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
  CDW_KoltMyLibraryDialog* library = window->GetLibraryWindow();
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(library->SelectView(2));
  view = library->GetProjectsView();
  CDW_KoltFileEntry* folder = nullptr;
  const std::string cardsFolder = cards + "/";
  EXPECT_NE(view->GetTreeView()->GetTree()->FindItemByPath(CDW_FilePath(cardsFolder.c_str()), nullptr, &folder), nullptr)
      << "the folder saved into has no place in the tree";
  ASSERT_NE(folder, nullptr);
  ASSERT_TRUE(view->GetTreeView()->GetTree()->SelectEntry(folder));
  EXPECT_NE(Shown(cards + "/Second.vrun4"), nullptr);
  CDW_KoltFileEntry* root = window->GetProjectLibraryManager()->GetMyProjectsFolder();
  ASSERT_TRUE(view->GetTreeView()->GetTree()->SelectEntry(root));
  EXPECT_NE(Shown(projects + "/Card.vrun4"), nullptr);
}
