// The design view over a design library of generated SVG files in a private folder set: searches
// (each one lets go of the results before), favourites added once, a download landing in its
// folder below My Downloads and in Recent Downloads, the files of a folder no longer shown
// deleted, and unloading and reloading the tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "library/views/CDW_KoltMyLibraryView_MyLibrary.h"
#include "tests/library/ManagerTestFolders.h"
#include "tests/library/MyLibraryViewTestHost.h"
#include "windowing/QtApplication.h"

namespace {

// One small drawing is the content of every design the tests write, so only the file names tell
// the designs apart.
const char* kDesignViewSvg = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="4" height="4"/></svg>)";

// The names are copied, so the list outlives the entries. A null folder gives an empty list, the
// same answer as a folder without files; a test that must tell the two apart checks the pointer as
// well.
std::vector<std::string> DesignViewNames(const CDW_KoltFileEntry* folder) {
  std::vector<std::string> names;
  if (folder)
    for (const CDW_KoltFileEntry* entry : folder->GetFiles()) names.push_back(entry->GetName().c_str());
  return names;
}

// The folder must not be null here. The whole name has to match, case included, so "rose.svg"
// never finds "rosemary.svg". The entry is borrowed and is gone once the folder's files are
// deleted.
CDW_KoltFileEntry* DesignViewFile(const CDW_KoltFileEntry* folder, const char* name) {
  for (CDW_KoltFileEntry* entry : folder->GetFiles())
    if (std::strcmp(entry->GetName().c_str(), name) == 0) return entry;
  return nullptr;
}

// Looks at direct children only: a nested folder takes one call per level, with a null check in
// between because the folder is dereferenced.
CDW_KoltFileEntry* DesignViewSubFolder(const CDW_KoltFileEntry* folder, const char* name) {
  for (CDW_KoltFileEntry* entry : folder->GetFolders())
    if (std::strcmp(entry->GetName().c_str(), name) == 0) return entry;
  return nullptr;
}

class MyLibraryDesignView : public ::testing::Test {
 protected:
  // The designs are on disk before the tree is built, and the manager is handed to the host before
  // the view is made on that host. A failed ASSERT here skips the test body, but TearDown still
  // runs; resetting a pointer that was never set does nothing.
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(catalogues.OpenAll());
    for (const char* name : {"rose.svg", "tulip.svg", "rosemary.svg"})
      ASSERT_TRUE(kolt::test::WriteFileBytes(Designs(name), kDesignViewSvg));
    manager = std::make_unique<CDW_KoltMyLibraryManager_MyLibrary>(&host, &catalogues);
    ASSERT_TRUE(manager->Open());
    // The tree as the window's start-up lists it.
    using M = CDW_KoltMyLibraryManager_MyLibrary;
    manager->ClearTree();
    manager->BuildTree(M::kBuildProductLibrary | M::kBuildMyLibraryFiles | M::kBuildDownloadFiles | M::kBuildFavorites |
                       M::kBuildRecentDownloads);
    host.designs = manager.get();
    view = std::make_unique<CDW_KoltMyLibraryView_MyLibrary>(nullptr, &host, "My Library");
  }
  // Reverse order of creation: the view goes while its manager, the host and the catalogues still
  // exist.
  void TearDown() override {
    view.reset();
    manager.reset();
  }
  std::string Designs(const std::string& name) const { return folders.Folder(kAppFolderMyDesigns) + "/" + name; }
  // The name may hold subfolders, such as "flowers/spring/daisy.svg". Only the path is put
  // together; the test makes the folders itself.
  std::string Downloads(const std::string& name) const {
    return folders.Folder(kAppFolderDesignDownloads) + "/" + name;
  }
  // What the thumb view displays, asked separately from the view's own current folder so that
  // tests can check that the two agree. It is null after Unload.
  CDW_KoltFileEntryFolder* Shown() { return view->GetThumbView()->GetFolder(); }

  // Declared first, so the private folders exist before the other members are constructed and are
  // destroyed after them.
  kolt::test::LibraryFolderSet folders;
  TDW_KoltCatalogueSet catalogues;
  kolt::test::LibraryViewTestHost host;
  std::unique_ptr<CDW_KoltMyLibraryManager_MyLibrary> manager;
  std::unique_ptr<CDW_KoltMyLibraryView_MyLibrary> view;
};

TEST_F(MyLibraryDesignView, EachSearchShowsItsResultsAndLetsGoOfTheOnesBefore) {
  // "%" and "_" are wildcards in an SQL LIKE and would match all three designs there; finding none
  // shows that they are taken literally. "ROSE" shows that case is ignored. Names are compared in
  // order, so "rose.svg" has to come before "rosemary.svg".
  const struct {
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"rose", {"rose.svg", "rosemary.svg"}},
      {"tulip", {"tulip.svg"}},
      {"%", {}},
      {"_", {}},
      {"ROSE", {"rose.svg", "rosemary.svg"}},
      {"e", {"rose.svg", "rosemary.svg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A selection made in the results before is emptied, never left pointing into them.
    if (Shown() && !Shown()->GetFiles().empty()) view->GetSelection()->Add(0, Shown()->GetFiles()[0]);
    ASSERT_TRUE(view->Search(c.text));
    // This tells most for "tulip", "%" and "e", where the results before held files and one was
    // selected. Before "_" and "ROSE" the results were empty, so nothing was added.
    EXPECT_EQ(view->GetSelection()->GetCount(), 0);
    // A search without a match still has a results folder, only an empty one.
    ASSERT_NE(manager->GetSearchResults(), nullptr);
    EXPECT_EQ(view->GetCurrentFolder(), manager->GetSearchResults());
    EXPECT_EQ(Shown(), manager->GetSearchResults());
    EXPECT_EQ(DesignViewNames(Shown()), c.names);
  }
  // Showing My Library lists its files afresh: the entries the results borrowed leave them.
  view->ShowFolder(manager->GetMyLibraryFolder());
  EXPECT_EQ(Shown(), manager->GetMyLibraryFolder());
  EXPECT_EQ(DesignViewNames(Shown()).size(), 3u);
  // The last search, for "e", had left two names here.
  EXPECT_TRUE(DesignViewNames(manager->GetSearchResults()).empty());
}

TEST_F(MyLibraryDesignView, AFavouriteIsAddedOnceAndRemovedOnce) {
  view->ShowFolder(manager->GetMyLibraryFolder());
  // This pointer is good only while My Library stays shown, so both adds and the parent check come
  // before Favorites is opened.
  CDW_KoltFileEntry* rose = DesignViewFile(manager->GetMyLibraryFolder(), "rose.svg");
  ASSERT_NE(rose, nullptr);
  const std::string favoritesDb = folders.Favorites("Library.fav");
  EXPECT_TRUE(view->AddFavorite(rose, true));
  EXPECT_FALSE(view->AddFavorite(rose, true));
  EXPECT_FALSE(view->AddFavorite(nullptr, true));
  // Read by a separate process, so the row has to be in the file already, and one row shows that
  // the refused second add wrote nothing.
  EXPECT_EQ(kolt::test::SqliteColumn(favoritesDb, "SELECT fname FROM favorites"), std::vector<std::string>{"rose.svg"});
  EXPECT_EQ(DesignViewNames(manager->GetFavoritesFolder()), std::vector<std::string>{"rose.svg"});
  // The entry stays My Library's.
  EXPECT_EQ(rose->GetParent(), manager->GetMyLibraryFolder());

  // The user looks at Favorites and takes the design out again.
  view->ShowFolder(manager->GetFavoritesFolder());
  ASSERT_EQ(DesignViewNames(Shown()), std::vector<std::string>{"rose.svg"});
  // Taken afresh from the folder shown, because leaving My Library deleted the files listed there,
  // the earlier entry among them.
  CDW_KoltFileEntry* favourite = Shown()->GetFiles()[0];
  EXPECT_TRUE(view->RemoveFavorite(favourite));
  EXPECT_FALSE(view->RemoveFavorite(favourite));
  EXPECT_TRUE(kolt::test::SqliteColumn(favoritesDb, "SELECT fname FROM favorites").empty());
  EXPECT_EQ(view->GetCurrentFolder(), manager->GetFavoritesFolder());
  EXPECT_TRUE(DesignViewNames(Shown()).empty());
}

TEST_F(MyLibraryDesignView, ADownloadLandsInItsFolderBelowMyDownloadsAndInRecentDownloads) {
  // mkdir makes one level at a time, so the parent comes first. The tree was built before these
  // folders existed, so adding the download has to bring both levels into it.
  mkdir(Downloads("flowers").c_str(), 0700);
  mkdir(Downloads("flowers/spring").c_str(), 0700);
  ASSERT_TRUE(kolt::test::WriteFileBytes(Downloads("flowers/spring/daisy.svg"), kDesignViewSvg));
  ASSERT_TRUE(view->AddDownloadedFile(CDW_FilePath(Downloads("flowers/spring/daisy.svg").c_str()), 0));
  CDW_KoltFileEntry* flowers = DesignViewSubFolder(manager->GetDownloadsFolder(), "flowers");
  ASSERT_NE(flowers, nullptr);
  CDW_KoltFileEntry* spring = DesignViewSubFolder(flowers, "spring");
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(DesignViewNames(spring), std::vector<std::string>{"daisy.svg"});
  EXPECT_EQ(DesignViewNames(manager->GetRecentDownloadsFolder()), std::vector<std::string>{"daisy.svg"});
  EXPECT_EQ(kolt::test::SqliteColumn(folders.Favorites("Library.down"), "SELECT fname FROM recent_downloads"),
            std::vector<std::string>{"daisy.svg"});

  // A file the library does not take, or one outside My Downloads, lands nowhere.
  ASSERT_TRUE(kolt::test::WriteFileBytes(Downloads("notes.txt"), "text"));
  EXPECT_FALSE(view->AddDownloadedFile(CDW_FilePath(Downloads("notes.txt").c_str()), 0));
  // The text file was of the wrong kind in the right place; this one is a valid design in the
  // wrong place, so each refusal has a single cause.
  const std::string outside = folders.Shared("stray.svg");
  ASSERT_TRUE(kolt::test::WriteFileBytes(outside, kDesignViewSvg));
  EXPECT_FALSE(view->AddDownloadedFile(CDW_FilePath(outside.c_str()), 0));
  EXPECT_EQ(DesignViewNames(manager->GetRecentDownloadsFolder()), std::vector<std::string>{"daisy.svg"});
}

TEST_F(MyLibraryDesignView, AFolderNoLongerShownLosesItsFilesAndUnloadEmptiesTheTree) {
  // The folder entry itself survives being left, only its files go, so this pointer serves until
  // Unload.
  CDW_KoltFileEntry* myLibrary = manager->GetMyLibraryFolder();
  view->ShowFolder(myLibrary);
  EXPECT_EQ(DesignViewNames(myLibrary).size(), 3u);
  // Selects an entry that the next ShowFolder deletes; the selection has to be empty afterwards or
  // it would point to a deleted entry.
  view->GetSelection()->Add(0, myLibrary->GetFiles()[0]);
  view->ShowFolder(manager->GetFavoritesFolder());
  EXPECT_TRUE(myLibrary->GetFiles().empty());
  EXPECT_EQ(view->GetSelection()->GetCount(), 0);
  // Showing it again lists its files from disk.
  view->ShowFolder(myLibrary);
  EXPECT_EQ(DesignViewNames(myLibrary).size(), 3u);

  ASSERT_TRUE(view->Unload());
  EXPECT_EQ(view->GetCurrentFolder(), nullptr);
  EXPECT_EQ(Shown(), nullptr);
  // The root outlives Unload and only its folders go, so the folders are asked for again after
  // reloading instead of using the old pointer.
  EXPECT_TRUE(manager->GetRoot()->GetFolders().empty());
  ASSERT_TRUE(view->Reload());
  EXPECT_NE(manager->GetMyLibraryFolder(), nullptr);
  ASSERT_TRUE(view->ReloadDownloads());
  EXPECT_NE(manager->GetDownloadsFolder(), nullptr);
  EXPECT_NE(manager->GetRecentDownloadsFolder(), nullptr);
}

}  // namespace
