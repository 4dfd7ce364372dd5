// The counted folder labels of the design tree in the library window, offscreen, over generated
// SVG files: a folder's label carries the number of its own files once they are listed, and
// follows as files come and go on disk and as favourites are added and taken out again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"
#include "library/ui/CDW_KoltMyLibraryDialog.h"
#include "library/views/CDW_KoltMyLibraryView_MyLibrary.h"
#include "tests/library/ManagerTestFolders.h"
#include "tests/library/MyLibraryViewTestHost.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Drives the library dialog over real files and compares tree rows with labels built from a
// folder's name and an expected count. The fixture opens the catalogues and two managers, hands
// the managers to the host, and only then creates the window. One test runs a table of steps
// against a single window, so each step starts from what the last one left on disk and in the
// tree. The other adds downloads through the view. Both read a row with CountedLabelText and build
// the expected text with Label.
const char* kCountedLabelSvg = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="4" height="4"/></svg>)";

std::string CountedLabelText(CDW_KoltControlMyLibraryTree& tree, CDW_KoltFileEntry* folder) {
  DW_TVITEM record;
  record.item = tree.FindItem(folder, nullptr);
  record.mask = kTreeItemText;
  if (record.item == nullptr || !tree.GetItem(record) || record.text == nullptr) return "<none>";
  std::string text = record.text;
  record.text = nullptr;
  return text;
}

// Gives null when the folder holds no entry of that name, so the folder has to be listed before a
// new file can be found here.
CDW_KoltFileEntry* CountedLabelFile(CDW_KoltFileEntry* folder, const char* name) {
  for (CDW_KoltFileEntry* entry : folder->GetFiles())
    if (std::strcmp(entry->GetName().c_str(), name) == 0) return entry;
  return nullptr;
}

class LibraryCountedLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(catalogues.OpenAll());
    // The sub-folder and the first design are on disk before the manager opens; Cards() later
    // looks for "cards" among the folders the manager knows.
    mkdir(Designs("cards").c_str(), 0700);
    ASSERT_TRUE(kolt::test::WriteFileBytes(Designs("rose.svg"), kCountedLabelSvg));
    manager = std::make_unique<CDW_KoltMyLibraryManager_MyLibrary>(&host, &catalogues);
    ASSERT_TRUE(manager->Open());
    projects = std::make_unique<CDW_KoltMyLibraryManager_Projects>(&host, &catalogues);
    ASSERT_TRUE(projects->Open());
    host.designs = manager.get();
    host.projects = projects.get();
    window = std::make_unique<CDW_KoltMyLibraryDialog>(&host);
    ASSERT_TRUE(window->Create());
  }
  void TearDown() override {
    // The window goes first because it was built on the host, which holds plain pointers to both
    // managers.
    window.reset();
    projects.reset();
    manager.reset();
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  std::string Designs(const std::string& name) const { return folders.Folder(kAppFolderMyDesigns) + "/" + name; }
  CDW_KoltMyLibraryView_MyLibrary& View() {
    return *static_cast<CDW_KoltMyLibraryView_MyLibrary*>(window->GetMyLibraryView());
  }
  CDW_KoltControlMyLibraryTree& Tree() { return *View().GetTreeView()->GetTree(); }
  CDW_KoltFileEntry* Cards() {
    for (CDW_KoltFileEntry* sub : manager->GetMyLibraryFolder()->GetFolders())
      if (std::strcmp(sub->GetName().c_str(), "cards") == 0) return sub;
    return nullptr;
  }
  // A count of zero gives the bare name, never "(0)": "cards" with 0 stays "cards", with 1 it
  // becomes "cards (1)".
  static std::string Label(CDW_KoltFileEntry* folder, int count) {
    std::string text = folder->GetName().c_str();
    return count > 0 ? text + " (" + std::to_string(count) + ")" : text;
  }

  // Members are destroyed in reverse order, so the folders and catalogues outlive the managers and
  // window declared below them.
  kolt::test::LibraryFolderSet folders;
  TDW_KoltCatalogueSet catalogues;
  kolt::test::LibraryViewTestHost host;
  std::unique_ptr<CDW_KoltMyLibraryManager_MyLibrary> manager;
  std::unique_ptr<CDW_KoltMyLibraryManager_Projects> projects;
  std::unique_ptr<CDW_KoltMyLibraryDialog> window;
};

TEST_F(LibraryCountedLabels, ALabelCountsTheFolderOwnFilesAsTheyComeAndGo) {
  CDW_KoltFileEntry* myLibrary = manager->GetMyLibraryFolder();
  CDW_KoltFileEntry* favorites = manager->GetFavoritesFolder();
  CDW_KoltFileEntry* cards = Cards();
  ASSERT_NE(cards, nullptr);
  // A failed ASSERT leaves only the lambda it stands in; the step's label check still runs.
  auto write = [&](const char* name) { ASSERT_TRUE(kolt::test::WriteFileBytes(Designs(name), kCountedLabelSvg)); };
  auto show = [&](CDW_KoltFileEntry* folder) { View().ShowFolder(folder); };
  // The order matters. My Library starts with rose (1), gains tulip and daisy (3), ignores
  // cards/heart (still 3), then loses rose and tulip, which leaves daisy (1) to become the
  // favourite.
  const struct {
    const char* what;
    std::function<void()> action;
    CDW_KoltFileEntry* folder;
    int count;
  } steps[] = {
      {"My Library listed", [&] { show(myLibrary); }, myLibrary, 1},
      {"an empty folder listed", [&] { show(cards); }, cards, 0},
      {"two more designs, My Library listed again",
       [&] {
         write("tulip.svg");
         write("daisy.svg");
         show(myLibrary);
       },
       myLibrary, 3},
      {"a design in the sub-folder, which is not counted above it",
       [&] {
         write("cards/heart.svg");
         show(cards);
         show(myLibrary);
       },
       myLibrary, 3},
      {"the sub-folder listed", [&] { show(cards); }, cards, 1},
      {"two designs gone from disk",
       [&] {
         unlink(Designs("rose.svg").c_str());
         unlink(Designs("tulip.svg").c_str());
         show(myLibrary);
       },
       myLibrary, 1},
      {"a favourite added", [&] { ASSERT_TRUE(View().AddFavorite(CountedLabelFile(myLibrary, "daisy.svg"), true)); },
       favorites, 1},
      {"Favorites listed", [&] { show(favorites); }, favorites, 1},
      {"the favourite taken out",
       [&] {
         // The size check returns before index 0 could be read from an empty list.
         ASSERT_EQ(favorites->GetFiles().size(), 1u);
         ASSERT_TRUE(View().RemoveFavorite(favorites->GetFiles()[0]));
       },
       favorites, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.action();
    EXPECT_EQ(CountedLabelText(Tree(), step.folder), Label(step.folder, step.count));
  }
}

TEST_F(LibraryCountedLabels, ADownloadCountsInItsFolderAndInRecentDownloads) {
  const std::string downloads = folders.Folder(kAppFolderDesignDownloads);
  ASSERT_TRUE(kolt::test::WriteFileBytes(downloads + "/star.svg", kCountedLabelSvg));
  ASSERT_TRUE(kolt::test::WriteFileBytes(downloads + "/moon.svg", kCountedLabelSvg));
  CDW_KoltFileEntry* recent = manager->GetRecentDownloadsFolder();
  ASSERT_NE(recent, nullptr);
  // Both files are already on disk here, yet the label has no count: a download enters this folder
  // through AddDownloadedFile, not by being written.
  EXPECT_EQ(CountedLabelText(Tree(), recent), Label(recent, 0));
  ASSERT_TRUE(View().AddDownloadedFile(CDW_FilePath((downloads + "/star.svg").c_str()), 0));
  EXPECT_EQ(CountedLabelText(Tree(), recent), Label(recent, 1));
  ASSERT_TRUE(View().AddDownloadedFile(CDW_FilePath((downloads + "/moon.svg").c_str()), 0));
  EXPECT_EQ(CountedLabelText(Tree(), recent), Label(recent, 2));
  // The downloads folder reaches 2 from the same two calls; the test never lists it.
  EXPECT_EQ(CountedLabelText(Tree(), manager->GetDownloadsFolder()), Label(manager->GetDownloadsFolder(), 2));
}

}  // namespace
