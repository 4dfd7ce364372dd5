// The three library views in the program's library window, offscreen, over a design library of
// generated files: the design tree's root folders in order, the folder buttons as folders are
// chosen, the font list, and a click on a project thumbnail asking the save-changes question.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/FilePathList.h"
#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"
#include "library/ui/CDW_KoltMyLibraryDialog.h"
#include "library/views/CDW_KoltMyLibraryFontPanes.h"
#include "library/views/CDW_KoltMyLibraryThumbView_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryTreeView_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryView_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryView_Projects.h"
#include "tests/library/ManagerTestFolders.h"
#include "tests/library/MyLibraryViewTestHost.h"
#include "tests/library/ThumbListModeChecks.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFontManager.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Runs the design, project and font views inside one real library window, opened offscreen on
// folders generated for each test. The fixture opens the catalogues, then a design and a project
// manager on them, then the window, which reaches both managers and the fonts through the host.
// Tests call the panes, grids and trees directly and compare what these show with the managers'
// own folder entries, mostly by pointer. What leaves the library, such as a placed design or a
// project to open, is read from the host's records. The window must go before the managers,
// because its views show folders that the managers own.
const char* kViewWindowSvg = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="4" height="4"/></svg>)";

class MyLibraryViewWindow : public ::testing::Test {
 protected:
  // Every step is an ASSERT, so a failed one ends SetUp before a later step can use what it should
  // have made. GoogleTest then skips the test body but still runs TearDown.
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(catalogues.OpenAll());
    // The design folder is filled before the manager opens and the window is created, because
    // tests look for the tree item of cards without reloading anything first.
    const std::string designs = folders.Folder(kAppFolderMyDesigns);
    mkdir((designs + "/cards").c_str(), 0700);
    // The only file in My Library. Several tests count on exactly one entry there and take it as
    // GetFiles()[0].
    ASSERT_TRUE(kolt::test::WriteFileBytes(designs + "/rose.svg", kViewWindowSvg));
    designManager = std::make_unique<CDW_KoltMyLibraryManager_MyLibrary>(&host, &catalogues);
    ASSERT_TRUE(designManager->Open());
    projectManager = std::make_unique<CDW_KoltMyLibraryManager_Projects>(&host, &catalogues);
    ASSERT_TRUE(projectManager->Open());
    // The path list is released by hand once the fonts are loaded; the font manager does not need
    // it afterwards.
    FilePathList files;
    AddToFilePathList(files, CDW_FilePath(kolt::test::DejaVuSansFile().c_str()));
    ASSERT_TRUE(fonts.LoadFontFiles(files, 0));
    FreeFilePathList(files);
    // The host gets plain pointers, and the fixture stays the owner. They have to be set before
    // the window is constructed on the host, as that is the window's only way to the managers and
    // fonts.
    host.designs = designManager.get();
    host.projects = projectManager.get();
    host.fonts = &fonts;
    window = std::make_unique<CDW_KoltMyLibraryDialog>(&host);
    ASSERT_TRUE(window->Create());
    window->Show(true);
  }
  // Takes things down in the reverse order of SetUp: the window with its views first, then the
  // managers whose folders they show. Resetting an empty unique_ptr does nothing, so this also
  // works after a SetUp that stopped half way. Modal answers still queued are dropped so that none
  // reaches the next test.
  void TearDown() override {
    window.reset();
    projectManager.reset();
    designManager.reset();
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // The window hands out its view by a more general type. The static_cast is not checked at run
  // time, so this holds only as long as the window builds exactly this class for its design view.
  CDW_KoltMyLibraryView_MyLibrary& Designs() {
    return *static_cast<CDW_KoltMyLibraryView_MyLibrary*>(window->GetMyLibraryView());
  }
  CDW_KoltMyLibraryView_Projects& Projects() {
    return *static_cast<CDW_KoltMyLibraryView_Projects*>(window->GetProjectsView());
  }
  // Walks the items without a parent from first to last sibling, so the result has the tree's
  // display order. It returns the entries themselves, which lets a test compare them by pointer
  // with the manager's folders.
  static std::vector<CDW_KoltFileEntry*> TopLevel(CDW_KoltControlMyLibraryTree* tree) {
    std::vector<CDW_KoltFileEntry*> entries;
    for (DW_TVITEM* item = tree->GetFirstChild(nullptr); item; item = tree->GetNextSibling(item))
      entries.push_back(tree->GetItemEntry(item));
    return entries;
  }

  kolt::test::LibraryFolderSet folders;
  TDW_KoltCatalogueSet catalogues;
  // Stands in for the program around the window: it counts menu refreshes and records placed
  // objects and the projects asked about, which the tests read back.
  kolt::test::LibraryViewTestHost host;
  CDW_KoltFontManager fonts;
  // Both managers keep the addresses of host and catalogues. These are declared earlier and so are
  // destroyed later than the managers.
  std::unique_ptr<CDW_KoltMyLibraryManager_MyLibrary> designManager;
  std::unique_ptr<CDW_KoltMyLibraryManager_Projects> projectManager;
  std::unique_ptr<CDW_KoltMyLibraryDialog> window;
};

// Compares pointers and not names, so an item that shows a copy of a folder would fail. The design
// tree has five roots and the project tree four, as projects have no product library.
TEST_F(MyLibraryViewWindow, TheTreesShowTheManagersRootFoldersInOrder) {
  CDW_KoltMyLibraryManager_MyLibrary& m = *designManager;
  // Outside design-site folders without sub-folders get no item.
  EXPECT_EQ(TopLevel(Designs().GetTreeView()->GetTree()),
            (std::vector<CDW_KoltFileEntry*>{m.GetFavoritesFolder(), m.GetProductLibraryFolder(), m.GetMyLibraryFolder(),
                                             m.GetDownloadsFolder(), m.GetRecentDownloadsFolder()}));
  CDW_KoltMyLibraryManager_Projects& p = *projectManager;
  EXPECT_EQ(TopLevel(Projects().GetTreeView()->GetTree()),
            (std::vector<CDW_KoltFileEntry*>{p.GetFavoritesFolder(), p.GetMyProjectsFolder(), p.GetDownloadsFolder(),
                                             p.GetRecentDownloadsFolder()}));
  // My Library's sub-folder has its item below My Library's.
  CDW_KoltControlMyLibraryTree* tree = Designs().GetTreeView()->GetTree();
  DW_TVITEM* myLibrary = tree->FindItem(m.GetMyLibraryFolder(), nullptr);
  // An ASSERT, because a null parent passed to GetFirstChild would ask for the first top-level
  // item and the check below would look at the wrong folder.
  ASSERT_NE(myLibrary, nullptr);
  DW_TVITEM* child = tree->GetFirstChild(myLibrary);
  ASSERT_NE(child, nullptr);
  EXPECT_STREQ(tree->GetItemEntry(child)->GetName().c_str(), "cards");
  // The font list holds the font manager's fonts.
  auto* fontPane = static_cast<CDW_KoltMyLibraryTreeView_Fonts*>(window->GetFontsView()->GetTreeView());
  // Compared with the manager's own count and not with a fixed number, so the check holds however
  // many fonts the manager has.
  EXPECT_EQ(fontPane->GetFontList().GetRowCount(), fonts.GetFontCount(CDW_KoltFontManager::kListAll));
}

// Feeds the tree pane one folder after another and checks the button states, the current folder
// and the menu refresh after each. The order of the rows matters: the linked folder must keep the
// states of the row before it.
TEST_F(MyLibraryViewWindow, ChoosingAFolderShowsItAndSetsTheFolderButtons) {
  auto* pane = static_cast<CDW_KoltMyLibraryTreeView_MyLibrary*>(Designs().GetTreeView());
  CDW_KoltMyLibraryManager_MyLibrary& m = *designManager;
  CDW_KoltFileEntry* cards = pane->GetTree()->GetItemEntry(
      pane->GetTree()->GetFirstChild(pane->GetTree()->FindItem(m.GetMyLibraryFolder(), nullptr)));
  ASSERT_NE(cards, nullptr);
  // Has no item in the tree and no target set; only its type and address matter. It is the view's
  // current folder for one step, and the later rows replace it before it goes out of scope.
  CDW_KoltFileEntryFolderShortcut link;
  using States = TDW_KoltFolderButtonStates;
  // The linked folder follows the plain one, whose states are all true, and precedes the product
  // library, whose states are all false. A link that reset the buttons would therefore show up in
  // its own row.
  const struct {
    const char* what;
    CDW_KoltFileEntry* folder;
    States expected;
  } steps[] = {
      {"My Library", m.GetMyLibraryFolder(), {true, false, true}},
      {"a plain folder", cards, {true, true, true}},
      {"a linked folder leaves them", &link, {true, true, true}},
      {"the product library", m.GetProductLibraryFolder(), {false, false, false}},
      {"Favorites", m.GetFavoritesFolder(), {false, false, false}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Read anew for each row, so the check below demands exactly one refresh for each selection
    // and not just a growing total.
    const int refreshes = host.menuRefreshes;
    // Calls the pane's handler directly instead of selecting an item, which is what allows a
    // folder that the tree does not hold.
    pane->OnSelectionChanged(step.folder);
    EXPECT_EQ(pane->GetButtonStates(), step.expected);
    EXPECT_EQ(Designs().GetCurrentFolder(), step.folder);
    EXPECT_EQ(host.menuRefreshes, refreshes + 1);
  }
  // My Library's files are listed when it is shown.
  pane->OnSelectionChanged(m.GetMyLibraryFolder());
  EXPECT_EQ(Designs().GetThumbView()->GetFolder(), m.GetMyLibraryFolder());
  // One file is rose.svg; cards is a folder and is not counted among the files.
  EXPECT_EQ(m.GetMyLibraryFolder()->GetFiles().size(), 1u);
  // Clearing the tree changes nothing that is shown and forgets the manager's folders unharmed.
  pane->Clear();
  // The pane does not own the manager's folders. Clearing it must only drop its items, so the
  // folder is still current and its file list still has its entry.
  EXPECT_EQ(Designs().GetCurrentFolder(), m.GetMyLibraryFolder());
  EXPECT_TRUE(pane->GetKeptEntries().empty());
  EXPECT_EQ(m.GetMyLibraryFolder()->GetFiles().size(), 1u);
}

// Opens My Library, runs the shared check on switching between grid and list, then opens a row as
// the list's command would and looks at what reached the host.
TEST_F(MyLibraryViewWindow, TheDesignPaneSwitchesBetweenItsGridAndItsListAndAListRowOpens) {
  CDW_KoltMyLibraryManager_MyLibrary& m = *designManager;
  Designs().GetTreeView()->OnSelectionChanged(m.GetMyLibraryFolder());
  auto& pane = static_cast<CDW_KoltMyLibraryThumbView_MyLibrary&>(*Designs().GetThumbView());
  auto* folder = dynamic_cast<CDW_KoltFileEntryFolder*>(m.GetMyLibraryFolder());
  // The same helper checks the pattern chooser's pane, so a change to the switching rules has to
  // suit both.
  kolt::test::ExpectThumbListModeSwitches(pane, pane, pane.GetList(), folder);
  // The list's chosen row opens its design: an SVG file goes onto the page.
  pane.SetDisplayMode(CDW_KoltThumbListMode::kDisplayList);
  // Row 0 is rose.svg, the only file. The selection must succeed, since the command below carries
  // no row and acts on the chosen one.
  ASSERT_TRUE(pane.GetList().SelectItem(0, true));
  EXPECT_TRUE(pane.OnCommand(CDW_KoltThumbListMode::kList, nullptr));
  // An ASSERT, as the lines below index the first record. The last of them takes the object out
  // with release(), so the record does not delete an object that still belongs to the entry.
  ASSERT_EQ(host.placed.size(), 1u);
  EXPECT_EQ(host.placed[0].second, CDW_KoltMyLibraryThumbView::kPlaceSvg);
  // These placement flags ask the page for a copy: the object stays the entry's.
  EXPECT_EQ(host.placed[0].first.release(), folder->GetFiles()[0]->GetObject(nullptr));
}

// Shows a folder, unloads the view and expects the view, its tree and the manager to be empty,
// then reloads. Folder pointers taken before Unload must not be used after it; the test asks the
// manager again each time.
TEST_F(MyLibraryViewWindow, UnloadingAViewDropsTheManagersFoldersAndAReloadBringsThemBack) {
  CDW_KoltMyLibraryManager_Projects& p = *projectManager;
  // Gives the view a current folder first, so that the null expected after Unload is a real
  // change.
  Projects().ShowFolder(p.GetMyProjectsFolder());
  ASSERT_EQ(Projects().GetCurrentFolder(), p.GetMyProjectsFolder());
  ASSERT_TRUE(Projects().Unload());
  EXPECT_EQ(Projects().GetCurrentFolder(), nullptr);
  EXPECT_EQ(Projects().GetTreeView()->GetTree()->GetFirstChild(nullptr), nullptr);
  EXPECT_TRUE(p.GetRoot()->GetFolders().empty());
  // The getters are called again after Unload. All four must answer null, so a caller cannot pick
  // up a folder that is gone.
  for (CDW_KoltFileEntry* folder :
       {p.GetFavoritesFolder(), p.GetMyProjectsFolder(), p.GetDownloadsFolder(), p.GetRecentDownloadsFolder()})
    EXPECT_EQ(folder, nullptr);
  ASSERT_TRUE(Projects().Reload());
  EXPECT_EQ(TopLevel(Projects().GetTreeView()->GetTree()),
            (std::vector<CDW_KoltFileEntry*>{p.GetFavoritesFolder(), p.GetMyProjectsFolder(), p.GetDownloadsFolder(),
                                             p.GetRecentDownloadsFolder()}));
  // The comparison above would also pass with null on both sides. This rules that out for My
  // Projects.
  EXPECT_NE(p.GetMyProjectsFolder(), nullptr);
}

// Drops the same file onto a plain folder, Favorites and the product library in turn, then
// together with an entry that cannot move. Each step builds on the last: after the first drop the
// file belongs to cards, and that parent must survive all the others.
TEST_F(MyLibraryViewWindow, FilesDroppedOnAFolderMoveThereOrBecomeFavourites) {
  auto* pane = static_cast<CDW_KoltMyLibraryTreeView_MyLibrary*>(Designs().GetTreeView());
  CDW_KoltMyLibraryManager_MyLibrary& m = *designManager;
  Designs().ShowFolder(m.GetMyLibraryFolder());
  ASSERT_EQ(m.GetMyLibraryFolder()->GetFiles().size(), 1u);
  CDW_KoltFileEntry* rose = m.GetMyLibraryFolder()->GetFiles()[0];
  CDW_KoltFileEntry* cards = m.GetMyLibraryFolder()->GetFolders()[0];
  // Copied now, because the path on disk is put together from it after the file has moved.
  const std::string roseName = rose->GetName().c_str();
  int alerts = 0;
  std::vector<std::string> texts;
  // Queues the answer for one alert. It has to be called before the drop, since the alert is modal
  // and opens inside DropEntries. The handler counts the alert, keeps its texts for shows() and
  // presses OK.
  auto answerAlert = [&] {
    TestQueueModalAnswer([&](WindowRef w) {
      ++alerts;
      texts = TestWindowTexts(w);
      TestHitControlByID(w, FourCC("ok  "));
    });
  };
  // Looks up the message by its string number and accepts it anywhere within a text, so the check
  // does not depend on the language or on words around it.
  auto shows = [&](int id) {
    for (const std::string& text : texts)
      if (text.find(CDW_String(id).GetText()) != std::string::npos) return true;
    return false;
  };

  CDW_KoltFileEntrySelection selection;
  selection.Add(0, rose);
  // Onto a plain folder: the file moves on disk and in the tree, without an alert.
  pane->DropEntries(&selection, cards);
  EXPECT_EQ(alerts, 0);
  // Tree and disk are checked separately: the entry's parent, the file at its new path, and the
  // empty list of the folder it left.
  EXPECT_EQ(rose->GetParent(), cards);
  EXPECT_TRUE(CDW_FilePath((cards->GetPath().GetPosixText() + "/" + roseName).c_str()).Exists());
  EXPECT_TRUE(m.GetMyLibraryFolder()->GetFiles().empty());

  // Onto Favorites: added there, its parent unchanged.
  pane->DropEntries(&selection, m.GetFavoritesFolder());
  // Favorites only borrows the entry. Its parent stays cards, so the file has one owner however
  // many favourites lists show it.
  EXPECT_TRUE(rose->IsBorrowedBy(m.GetFavoritesFolder()));
  EXPECT_EQ(rose->GetParent(), cards);

  // Onto the product library: refused with one alert.
  answerAlert();
  pane->DropEntries(&selection, m.GetProductLibraryFolder());
  EXPECT_EQ(alerts, 1);
  EXPECT_TRUE(shows(CDW_KoltMyLibraryFolderTreePane::kAlertNotAccepted));

  // Entries that cannot move (a folder, one already there) are counted into one alert.
  CDW_KoltFileEntryFolder stray("stray");
  selection.Add(1, &stray);
  answerAlert();
  pane->DropEntries(&selection, cards);
  EXPECT_EQ(alerts, 2);
  EXPECT_TRUE(shows(CDW_KoltMyLibraryFolderTreePane::kAlertNotMoved));
  EXPECT_EQ(rose->GetParent(), cards);
  // Nothing at all without a selection or a target.
  pane->DropEntries(nullptr, cards);
  pane->DropEntries(&selection, nullptr);
  EXPECT_EQ(alerts, 2);
  // Entry stray is declared after selection and so is destroyed first. Clearing keeps the
  // selection from holding its address at that moment.
  selection.Clear();
}

// First holds the grid busy and checks that presses and hits do nothing, then gives it another
// folder and checks that all its state starts over.
TEST_F(MyLibraryViewWindow, TheDesignGridIgnoresThePointerWhileBusyAndResetsOnANewFolder) {
  auto* pane = static_cast<CDW_KoltMyLibraryThumbView_MyLibrary*>(Designs().GetThumbView());
  auto* grid = static_cast<CDW_KoltControlMyLibraryThumbnails_MyLibrary*>(pane->GetThumbnails());
  Designs().ShowFolder(designManager->GetMyLibraryFolder());
  ASSERT_EQ(grid->GetFileCount(), 1);
  // Set by hand, so no real work has to be running during the press.
  grid->SetControlState(CDW_KoltControlMyLibraryThumbnails_MyLibrary::kStateBusy);
  EXPECT_FALSE(grid->MouseDown(10, 10));
  EXPECT_FALSE(grid->OnHit(10, 10, 0));
  EXPECT_TRUE(host.placed.empty());
  // Puts something into the selection, so that the count of 0 after the folder change proves that
  // it was cleared.
  Designs().GetSelection()->Add(0, designManager->GetMyLibraryFolder()->GetFiles()[0]);
  // A new folder: back to browsing at the top, nothing selected, no clicked cell.
  grid->SetFolder(static_cast<CDW_KoltFileEntryFolder*>(designManager->GetFavoritesFolder()));
  EXPECT_EQ(grid->GetControlState(), CDW_KoltControlMyLibraryThumbnails_MyLibrary::kStateBrowsing);
  EXPECT_EQ(grid->GetScrollPosition(), 0);
  // -1 stands for no pressed cell; 0 would be the first one.
  EXPECT_EQ(grid->GetLastPressedIndex(), -1);
  EXPECT_EQ(Designs().GetSelection()->GetCount(), 0);
}

// Flag bit 0 chooses between My Downloads and the project folder. The files are already on disk,
// and AddDownloadedFile only has to find the right place in the tree for a given path.
TEST_F(MyLibraryViewWindow, ADownloadedProjectLandsWhereItsFlagSays) {
  CDW_KoltMyLibraryManager_Projects& p = *projectManager;
  // Gives a folder's path without trailing slashes, so that adding "/cards" never doubles one:
  // "/a/b/" becomes "/a/b". The size check leaves a lone "/" as it is.
  auto plain = [](const CDW_KoltFileEntry* folder) {
    std::string text = folder->GetPath().GetPosixText();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  auto names = [](const CDW_KoltFileEntry* folder) {
    std::vector<std::string> list;
    for (const CDW_KoltFileEntry* entry : folder->GetFiles()) list.push_back(entry->GetName().c_str());
    return list;
  };
  const std::string downloads = plain(p.GetDownloadsFolder()), projects = plain(p.GetMyProjectsFolder());
  // Made after the managers opened, so the tree has no entry for this folder yet and
  // AddDownloadedFile must create it.
  mkdir((downloads + "/cards").c_str(), 0700);
  ASSERT_TRUE(kolt::test::WriteFileBytes(downloads + "/cards/one.vrun4", "project"));
  ASSERT_TRUE(kolt::test::WriteFileBytes(projects + "/two.vrun4", "project"));

  // Without flag bit 0: below My Downloads (the folder made as needed) and in Recent Downloads.
  ASSERT_TRUE(Projects().AddDownloadedFile(CDW_FilePath((downloads + "/cards/one.vrun4").c_str()), 0));
  // One new folder entry, named by the path between My Downloads and the file. The next check
  // finds the file inside it.
  ASSERT_EQ(p.GetDownloadsFolder()->GetFolders().size(), 1u);
  EXPECT_EQ(names(p.GetDownloadsFolder()->GetFolders()[0]), std::vector<std::string>{"one.vrun4"});
  EXPECT_EQ(names(p.GetRecentDownloadsFolder()), std::vector<std::string>{"one.vrun4"});
  // With it: in the project folder, and not in Recent Downloads.
  ASSERT_TRUE(Projects().AddDownloadedFile(CDW_FilePath((projects + "/two.vrun4").c_str()), 1));
  EXPECT_EQ(names(p.GetMyProjectsFolder()), std::vector<std::string>{"two.vrun4"});
  EXPECT_EQ(names(p.GetRecentDownloadsFolder()), std::vector<std::string>{"one.vrun4"});
  // A file that does not lie below the folder its flag names lands nowhere.
  EXPECT_FALSE(Projects().AddDownloadedFile(CDW_FilePath((downloads + "/cards/one.vrun4").c_str()), 1));
  // The refused call must leave the lists as they were: two.vrun4 is still alone in the project
  // folder.
  EXPECT_EQ(names(p.GetMyProjectsFolder()), std::vector<std::string>{"two.vrun4"});
}

// Adds a project to Favorites twice, tries a folder, and removes the project twice. The answers
// tell whether anything changed: true the first time, false for a duplicate, a folder or an entry
// that is no longer a favourite.
TEST_F(MyLibraryViewWindow, AProjectBecomesAFavouriteOnceAndAFolderNever) {
  CDW_KoltMyLibraryManager_Projects& p = *projectManager;
  const std::string projectFolder = p.GetMyProjectsFolder()->GetPath().GetPosixText();
  ASSERT_TRUE(kolt::test::WriteFileBytes(projectFolder + "/card.vrun4", "not read here"));
  mkdir((projectFolder + "/cards").c_str(), 0700);
  // The file was written after the managers opened; showing the folder is what lists it.
  Projects().ShowFolder(p.GetMyProjectsFolder());
  ASSERT_EQ(p.GetMyProjectsFolder()->GetFiles().size(), 1u);
  CDW_KoltFileEntry* card = p.GetMyProjectsFolder()->GetFiles()[0];
  CDW_KoltFileEntry* favorites = p.GetFavoritesFolder();
  EXPECT_TRUE(Projects().AddFavorite(card, true));
  EXPECT_FALSE(Projects().AddFavorite(card, true));
  ASSERT_EQ(favorites->GetFiles().size(), 1u);
  // The very same entry and not a copy, which fits the borrowing seen when a file is dropped on
  // Favorites.
  EXPECT_EQ(favorites->GetFiles()[0], card);
  // Built straight from the path and kept outside the tree, since only its being a folder counts
  // for the refusal.
  CDW_KoltFileEntryFolder cards;
  cards.SetFromPath(CDW_FilePath((projectFolder + "/cards").c_str()), 0);
  EXPECT_FALSE(Projects().AddFavorite(&cards, true));
  EXPECT_EQ(favorites->GetFiles().size(), 1u);
  // Taking it out shows Favorites, now empty (leaving My Projects freed its listed files); a
  // second time there is nothing to take out.
  EXPECT_TRUE(Projects().RemoveFavorite(card));
  EXPECT_EQ(Projects().GetCurrentFolder(), favorites);
  EXPECT_TRUE(favorites->GetFiles().empty());
  Projects().ShowFolder(p.GetMyProjectsFolder());
  // The old pointer card is no longer valid once My Projects was left, so the entry is fetched
  // again from the newly listed folder.
  ASSERT_EQ(p.GetMyProjectsFolder()->GetFiles().size(), 1u);
  EXPECT_FALSE(Projects().RemoveFavorite(p.GetMyProjectsFolder()->GetFiles()[0]));
}

// Two passes show that a second load replaces the test folder: the tree must have one root more
// than at the start both times, and not two more after the second.
TEST_F(MyLibraryViewWindow, TheTestFolderIsMadeAnewWithOneItemAndShown) {
  CDW_KoltControlMyLibraryTree* tree = Designs().GetTreeView()->GetTree();
  const std::size_t roots = TopLevel(tree).size();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_TRUE(Designs().LoadTestFolder());
    // Fetched in each pass, as the folder is made anew and a pointer from the first pass would be
    // stale.
    CDW_KoltFileEntry* test = designManager->GetTestFolder();
    const std::vector<CDW_KoltFileEntry*> entries = TopLevel(tree);
    ASSERT_EQ(entries.size(), roots + 1);
    EXPECT_EQ(entries.back(), test);
    EXPECT_EQ(tree->GetSelectedEntry(), test);
    EXPECT_EQ(Designs().GetCurrentFolder(), test);
    EXPECT_EQ(Designs().GetRootItem(CDW_KoltMyLibraryView_MyLibrary::kItemTest), tree->FindItem(test, nullptr));
  }
}

// Drives the grid's press handlers directly and looks at what the host was asked. A project goes
// through the question for its path and is never placed on the page as an object.
TEST_F(MyLibraryViewWindow, AClickOnAProjectThumbnailAsksTheSaveChangesQuestion) {
  const std::string projectFolder = projectManager->GetMyProjectsFolder()->GetPath().GetPosixText();
  ASSERT_TRUE(kolt::test::WriteFileBytes(projectFolder + "/card.vrun4", "not read here"));
  Projects().ShowFolder(projectManager->GetMyProjectsFolder());
  auto* pane = static_cast<CDW_KoltMyLibraryThumbView_Projects*>(Projects().GetThumbView());
  CDW_KoltControlMyLibraryThumbnails* grid = pane->GetThumbnails();
  ASSERT_EQ(grid->GetFileCount(), 1);
  int left = 0, top = 0;
  // Checks that a point near the top left corner belongs to file 0 before the test presses close
  // to it.
  ASSERT_EQ(grid->FindEntry(5, 5, &left, &top, 0), 0);
  // Press and release on the same cell open the project at once; a double click does nothing more.
  grid->BeginPress(10, 10, 0);
  grid->MouseUp(10, 10);
  grid->DoubleClick();
  // Exactly one question, although a press with its release and a double click were both sent.
  ASSERT_EQ(host.projectsAsked.size(), 1u);
  EXPECT_NE(host.projectsAsked[0].find("card.vrun4"), std::string::npos);
  EXPECT_TRUE(host.placed.empty());
}

}  // namespace
