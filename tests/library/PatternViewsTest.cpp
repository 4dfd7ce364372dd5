// The fill-pattern chooser driven as a user would: its two tabs, the My Patterns tree and grid,
// the Images list filled by browsing, the thumbnails' context menu (delete, favourites, tags) with
// what may not be touched, the splitter, the button menu, the chooser opening on a fill, and
// damaged pattern files and pictures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/TDW_PatternFill.h"
#include "framework/InterfaceBundle.h"
#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltMyLibraryManager_Patterns.h"
#include "library/ui/CDW_KoltMyLibrarySplitterView.h"
#include "library/views/CDW_KoltMyPatternsDialog.h"
#include "library/views/CDW_KoltMyPatternsViews.h"
#include "online/CDW_KoltDigiFile.h"
#include "raster/importers/TDW_MediaImporterRegistry.h"
#include "tests/library/ManagerTestFolders.h"
#include "tests/library/MyLibraryViewTestHost.h"
#include "tests/library/ThumbListModeChecks.h"
#include "tests/support/TempDir.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/ControlDefinitions.h"
#include "windowing/Menus.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::Sqlite;
using kolt::test::SqliteColumn;
using kolt::test::WriteFileBytes;

// Sets up real pattern files, pictures and catalogues in temporary folders and drives the
// fill-pattern chooser on them. The fixture writes the files first, opens the pattern manager over
// them and builds the chooser; Run then makes its window once and passes it to a test's script.
// The window is shown without a modal loop, so a script can open menus, alerts and file dialogs,
// whose answers it must queue beforehand. Results are checked in the chooser, in the manager's
// folders, in the catalogue databases and on disk.
std::string PatPng(int side = 4) {
  CDW_Image image;
  EXPECT_TRUE(image.Create(side, side, 32, nullptr, false));
  // Fills every byte of the 32-bit picture, four for each pixel: side 4 gives 4 x 4 x 4 = 64
  // bytes.
  std::memset(image.GetPixels(), 0x60, std::size_t(side) * side * 4);
  std::size_t length = 0;
  // The encoder hands over an array allocated with new[], hence the array form of unique_ptr. If
  // it answers null, the result is an empty string.
  std::unique_ptr<unsigned char[]> png(EncodePng(image, length));
  return png ? std::string(reinterpret_cast<char*>(png.get()), length) : std::string();
}

// A digital pattern file holding a small PNG picture.
std::string PatFile(std::uint32_t id, const char* title, std::uint32_t fileFlags = 0) {
  CDW_KoltDigiFileWriter writer;
  writer.header.designId = id;
  writer.header.title = title;
  writer.header.fileFlags = fileFlags;
  writer.patternKind = 3;
  const std::string png = PatPng();
  // Copied with its length, as PNG data contains zero bytes that would cut a C string short.
  writer.pattern.assign(png.begin(), png.end());
  const std::vector<std::uint8_t> bytes = writer.Build();
  return std::string(bytes.begin(), bytes.end());
}

// True for a folder as well as for a file. Any failure of stat counts as not there.
bool PatExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// Looks for the message with this string number anywhere in the window's texts, whatever the
// interface language.
bool PatShows(const std::vector<std::string>& texts, int stringId) {
  const std::string wanted = CDW_String(stringId).GetText();
  for (const std::string& text : texts)
    if (text.find(wanted) != std::string::npos) return true;
  return false;
}

// Keeps the order of the folder's files, on which IndexOf relies to find a pattern's cell or list
// row.
std::vector<std::string> PatTitles(const CDW_KoltFileEntry* folder) {
  std::vector<std::string> titles;
  for (const CDW_KoltFileEntry* file : folder->GetFiles()) titles.push_back(file->GetTitle().GetText());
  return titles;
}

// Holds the library folders, the manager and the chooser for one test. The chooser can be replaced
// during a test while manager and images live on, as opening on a fill needs.
class PatternChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(catalogues.OpenAll());
    if (TDW_MediaImporterRegistry* registry = CreateMediaImporterRegistry(nullptr))
      RegisterStillImageImporters(*registry, nullptr);
    mine = folders.Folder(kAppFolderMyPatterns);
    // All pattern files are in place before the manager opens, because a test reads the catalogue
    // row of dots.koltpat straight after SetUp.
    ASSERT_TRUE(WriteFileBytes(mine + "/dots.koltpat", PatFile(701, "Dots")));
    // The read-only state is stored in the file's own header. The test on refused commands depends
    // on it, not on the permissions of the file.
    ASSERT_TRUE(WriteFileBytes(mine + "/locked.koltpat", PatFile(702, "Locked", CDW_KoltDigiFile::kFileFlagReadOnly)));
    // Damaged files among the good ones: no entry, no crash.
    ASSERT_TRUE(WriteFileBytes(mine + "/broken.koltpat", PatFile(703, "Broken").substr(0, 40)));
    // Wrong from the first byte, whereas the file before it begins correctly and breaks off after
    // 40 bytes.
    ASSERT_TRUE(WriteFileBytes(mine + "/noise.koltpat", std::string(300, '\xff')));
    ::mkdir((mine + "/Sub").c_str(), 0700);
    ASSERT_TRUE(WriteFileBytes(folders.Shared("Patterns") + "/shipped.koltpat", PatFile(704, "Shipped")));
    // Pictures lie outside the library's folders, so no scan finds them and they can only come in
    // by browsing or through a fill.
    outside = pictures.File("pictures");
    ::mkdir(outside.c_str(), 0700);
    ASSERT_TRUE(WriteFileBytes(outside + "/photo.png", PatPng(8)));
    // Begins with the correct PNG signature but has no picture data, so a look at the first bytes
    // is not enough to refuse it.
    ASSERT_TRUE(WriteFileBytes(outside + "/fake.png", "\x89PNG\r\n\x1a\n not a picture"));
    manager = std::make_unique<CDW_KoltMyLibraryManager_Patterns>(nullptr, &catalogues);
    ASSERT_TRUE(manager->Open());
    // The chooser gets plain addresses of host, manager and images, all owned by the fixture.
    chooser = std::make_unique<CDW_KoltMyPatternsDialog>(&host, manager.get(), &images);
  }
  // The chooser goes first, while the manager whose folders it shows still exists. The manager
  // itself is destroyed later, with the fixture's members.
  void TearDown() override {
    TestClearModalAnswers();
    chooser.reset();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }

  // Opens the chooser's window (not modal, so the script can run nested menus and dialogs) and
  // runs the script on it.
  std::int32_t Run(const std::function<void(WindowRef)>& script) {
    // A second Run on the same chooser uses the window that is already there. After a test has
    // replaced the chooser, a new one is created.
    if (!chooser->GetWindow()) {
      EXPECT_TRUE(chooser->CreateFromNib(GetMainNibRef(), CDW_KoltMyPatternsDialog::kWindowName, nullptr,
                                         CDW_KoltMyPatternsDialog::kDialogId));
    }
    // Without a window the script is not run at all, since it would work on null.
    if (!chooser->GetWindow()) return -1;
    // The qualified name calls the base class's Show even if the chooser overrides it.
    chooser->CDW_Dialog::Show(true);
    script(chooser->GetWindow());
    return 0;
  }
  CDW_KoltMyPatternsView_MyLibrary& MyPatterns() { return *chooser->GetMyPatternsView(); }
  CDW_KoltMyPatternsView_Image& Images() { return *chooser->GetImagesView(); }
  // A press (or a right click) on a grid at a point of its own, as the grid's view handler passes
  // it on.
  static void ClickGrid(WindowRef, CDW_KoltControlMyLibraryThumbnails& grid, int x, int y, int button = 1) {
    // A true answer from MouseDown means that the press is to be tracked, so only then does
    // TrackClick follow. A plain choice is finished with the press itself.
    if (button == 1) {
      if (grid.MouseDown(x, y)) grid.TrackClick(x, y, 0);
    } else {
      grid.RightClick(x, y);
    }
  }
  // The centre of cell i of a grid of 50-point cells.
  static std::pair<int, int> Cell(CDW_KoltControlMyLibraryThumbnails& grid, int i) {
    // At least one column, so that a grid not yet laid out causes no division by zero. With 6
    // columns, cell 8 is column 2 of row 1 and its centre is (125, 75).
    const int columns = std::max(1, grid.GetGeometry().columns);
    return {(i % columns) * 50 + 25, (i / columns) * 50 + 25};
  }
  // Searches the files listed at the moment, so My Patterns has to be shown first. Null means that
  // no file has that title.
  CDW_KoltFileEntry* MyFile(const char* title) {
    for (CDW_KoltFileEntry* file : manager->GetMyPatternsFolder()->GetFiles())
      if (std::string(file->GetTitle().GetText()) == title) return file;
    return nullptr;
  }
  // The position in the folder serves both as the cell number and as the list row; -1 means not
  // found. Tests look it up because the order of the files is not fixed by them.
  int IndexOf(CDW_KoltFileEntry* folder, const char* title) {
    const auto titles = PatTitles(folder);
    for (std::size_t i = 0; i < titles.size(); ++i)
      if (titles[i] == title) return int(i);
    return -1;
  }
  std::string LibraryDb() const { return folders.ProgramData("Library.dat"); }

  kolt::test::LibraryFolderSet folders;
  kolt::test::TempDir pictures;
  TDW_KoltCatalogueSet catalogues;
  std::unique_ptr<CDW_KoltMyLibraryManager_Patterns> manager;
  kolt::test::LibraryViewTestHost host;
  // Belongs to the fixture and not to the chooser, so pictures listed in one chooser are still
  // there in the next.
  CDW_KoltFileEntryFolder images{"Images"};
  std::unique_ptr<CDW_KoltMyPatternsDialog> chooser;
  std::string mine;
  std::string outside;
};

// Checks the state right after opening, then clicks on the tab strip and calls SelectView to see
// which view is current and visible. Nothing may count as chosen at the end.
TEST_F(PatternChooser, OpensOnMyPatternsWithTheProductLibraryAndTheTabsSwitchTheViews) {
  Run([&](WindowRef w) {
    ASSERT_EQ(chooser->GetViews().size(), 2u);
    CDW_String name;
    ASSERT_TRUE(CDW_KoltMyPatternsDialog::GetViewName(chooser->GetViews()[0], name));
    // The strings run against the order of the views: the first view has 1322 and the second 1321.
    EXPECT_STREQ(name.GetText(), CDW_String(1322).GetText());
    ASSERT_TRUE(CDW_KoltMyPatternsDialog::GetViewName(chooser->GetViews()[1], name));
    EXPECT_STREQ(name.GetText(), CDW_String(1321).GetText());
    EXPECT_EQ(chooser->GetCurrentIndex(), 0);
    // The product library is chosen in the tree and shown without a scan of its own.
    EXPECT_EQ(MyPatterns().GetPatternTreePane().GetChosenFolder(), manager->GetProductLibraryFolder());
    EXPECT_EQ(MyPatterns().GetPatternThumbPane().GetFolder(), manager->GetProductLibraryFolder());
    EXPECT_EQ(PatTitles(manager->GetProductLibraryFolder()), std::vector<std::string>{"Shipped"});
    EXPECT_EQ(MyPatterns().GetPatternTreePane().GetButtonStates(), (TDW_KoltFolderButtonStates{false, false, false}));

    CDW_KoltControlMyPatternsTabs& tabs = chooser->GetTabs();
    ASSERT_EQ(tabs.GetTabEdges().size(), 2u);
    // The strip's last 50 points take no click.
    ASSERT_TRUE(TestSendMouseClick(w, tabs.GetWidth() - 40, 15));
    EXPECT_EQ(chooser->GetCurrentIndex(), 0);
    // Five points left of the second tab's right edge, so the click lands inside that tab wherever
    // the names' widths put the edge.
    ASSERT_TRUE(TestSendMouseClick(w, tabs.GetTabEdges()[1] - 5, 15));
    EXPECT_EQ(chooser->GetCurrentIndex(), 1);
    // Both views are checked, since showing the new one without hiding the old would leave them on
    // top of each other.
    EXPECT_TRUE(HIViewIsVisible(Images().GetRootView()));
    EXPECT_FALSE(HIViewIsVisible(MyPatterns().GetRootView()));
    // Two views have the indexes 0 and 1, so 2 is refused. Selecting the view that is already
    // shown still answers true.
    EXPECT_FALSE(chooser->SelectView(2));
    EXPECT_TRUE(chooser->SelectView(1));
    ASSERT_TRUE(TestSendMouseClick(w, 5, 15));
    EXPECT_EQ(chooser->GetCurrentIndex(), 0);
  });
  EXPECT_FALSE(chooser->GetChosenPattern().chosen);
}

// Clicks in a gutter and past the end come first, so the check that nothing is chosen is not
// spoiled by an earlier choice.
TEST_F(PatternChooser, AClickOnAThumbnailChoosesItAndAGutterOrEmptySpaceChoosesNothing) {
  std::string info;
  Run([&](WindowRef w) {
    MyPatterns().SelectFolder(manager->GetMyPatternsFolder());
    CDW_KoltFileEntry* folder = manager->GetMyPatternsFolder();
    // The damaged files gave no entries.
    EXPECT_EQ(folder->GetFiles().size(), 2u);
    EXPECT_EQ(MyPatterns().GetPatternTreePane().GetButtonStates(), (TDW_KoltFolderButtonStates{true, false, true}));
    auto& grid = MyPatterns().GetPatternThumbPane().GetGrid();
    const int dots = IndexOf(folder, "Dots");
    ASSERT_GE(dots, 0);
    // A gutter, then space past the last cell: nothing is chosen.
    ClickGrid(w, grid, 2, 2);
    // With two files only cells 0 and 1 are filled, so cell 5 is empty space.
    const auto past = Cell(grid, 5);
    ClickGrid(w, grid, past.first, past.second);
    EXPECT_FALSE(chooser->GetChosenPattern().chosen);
    const auto [x, y] = Cell(grid, dots);
    ClickGrid(w, grid, x, y);
    CDW_String text;
    MyPatterns().GetPatternThumbPane().InfoText().GetText(text);
    info = text.GetText();
    // The title is shown in two places, under the thumbnails and in the chooser itself, and both
    // must follow the click.
    chooser->PatternTitle().GetText(text);
    EXPECT_STREQ(text.GetText(), "Dots");
    // A double click on it changes nothing more.
    grid.DoubleClick();
  });
  // Read after the script, as the chooser and its choice outlast it. The source type tells the
  // fill that this is a pattern file and not a plain picture.
  const TDW_KoltChosenPattern& chosen = chooser->GetChosenPattern();
  ASSERT_TRUE(chosen.chosen);
  EXPECT_EQ(chosen.path.GetPosixText(), mine + "/dots.koltpat");
  EXPECT_EQ(chosen.entryKind, kKoltEntryKoltPattern);
  EXPECT_EQ(chosen.sourceType, TDW_PatternFill::kSourceDigital);
  EXPECT_EQ(info, "Dots");
}

// The list row has to give the same choice as a click on the thumbnail, down to the path.
TEST_F(PatternChooser, TheMyPatternsPaneSwitchesBetweenItsGridAndItsListAndAListRowChooses) {
  Run([&](WindowRef) {
    MyPatterns().SelectFolder(manager->GetMyPatternsFolder());
    CDW_KoltMyPatternsThumbView_MyPatterns& pane = MyPatterns().GetPatternThumbPane();
    auto* folder = dynamic_cast<CDW_KoltFileEntryFolder*>(manager->GetMyPatternsFolder());
    kolt::test::ExpectThumbListModeSwitches(pane, pane, pane.GetList(), folder);
    // The list's chosen row becomes the chooser's pattern.
    pane.SetDisplayMode(CDW_KoltThumbListMode::kDisplayList);
    const int dots = IndexOf(folder, "Dots");
    ASSERT_GE(dots, 0);
    // The folder's index is used as the row number, which holds as long as the list shows the
    // files in the folder's order.
    ASSERT_TRUE(pane.GetList().SelectItem(dots, true));
    EXPECT_TRUE(pane.OnCommand(CDW_KoltThumbListMode::kList, nullptr));
  });
  const TDW_KoltChosenPattern& chosen = chooser->GetChosenPattern();
  ASSERT_TRUE(chosen.chosen);
  EXPECT_EQ(chosen.path.GetPosixText(), mine + "/dots.koltpat");
}

// Loads the test folder twice and checks that tree, view and tree pane all agree on it each time.
TEST_F(PatternChooser, TheTestFolderIsMadeAnewWithOneItemAndShown) {
  Run([&](WindowRef) {
    CDW_KoltControlMyLibraryTree* tree = MyPatterns().GetTreeView()->GetTree();
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass);
      ASSERT_TRUE(MyPatterns().LoadTestFolder());
      // Taken from the manager again in each pass, because the folder is made anew.
      CDW_KoltFileEntry* test = manager->GetTestFolder();
      ASSERT_NE(test, nullptr);
      EXPECT_EQ(MyPatterns().GetRootItem(CDW_KoltMyPatternsView_MyLibrary::kItemTest), tree->FindItem(test, nullptr));
      EXPECT_EQ(tree->GetSelectedEntry(), test);
      EXPECT_EQ(MyPatterns().GetCurrentFolder(), test);
      EXPECT_EQ(MyPatterns().GetPatternTreePane().GetChosenFolder(), test);
      int items = 0;
      for (DW_TVITEM* item = tree->GetFirstChild(nullptr); item; item = tree->GetNextSibling(item)) ++items;
      // The same count in both passes: a second load that added an item instead of replacing the
      // first would give 7.
      EXPECT_EQ(items, 6);
    }
  });
}

// Follows one delete through all the places it reaches: menu, tree, folder, disk, trash and
// catalogue.
TEST_F(PatternChooser, DeletingALibraryPatternTrashesItAndDropsItsCatalogueRow) {
  // Proves that the row exists before the delete, as its absence at the end would mean nothing
  // otherwise.
  ASSERT_EQ(SqliteColumn(LibraryDb(), "SELECT title FROM files WHERE fname = 'dots.koltpat'"),
            std::vector<std::string>{"Dots"});
  Run([&](WindowRef) {
    MyPatterns().SelectFolder(manager->GetMyPatternsFolder());
    auto& grid = MyPatterns().GetPatternThumbPane().GetGrid();
    const auto [x, y] = Cell(grid, IndexOf(manager->GetMyPatternsFolder(), "Dots"));
    // What the thumbnail's menu offers and runs.
    CDW_KoltFileEntry* dots = grid.EntryAtPoint(x, y);
    CDW_Menu& menu = grid.PreparePatternMenu(dots);
    // IndexOfCommand counts from 0 and menu items count from 1, hence the + 1.
    EXPECT_TRUE(IsMenuItemEnabled(menu.GetMenuRef(), MenuItemIndex(menu.IndexOfCommand(FourCC("mDel")) + 1)));
    EXPECT_TRUE(grid.RunFileCommand(FourCC("mDel"), dots));
    // The tree was reloaded with the folder chosen again.
    EXPECT_EQ(MyPatterns().GetPatternTreePane().GetChosenFolder(), manager->GetMyPatternsFolder());
    EXPECT_EQ(PatTitles(manager->GetMyPatternsFolder()), std::vector<std::string>{"Locked"});
  });
  EXPECT_FALSE(PatExists(mine + "/dots.koltpat"));
  // The file is moved to the trash and not erased, so the user can get it back.
  EXPECT_TRUE(PatExists(folders.TrashFiles() + "/dots.koltpat"));
  EXPECT_TRUE(SqliteColumn(LibraryDb(), "SELECT title FROM files WHERE fname = 'dots.koltpat'").empty());
}

// Checks the refusal twice for each entry: the menu items are disabled, and the commands behind
// them answer false even when they are called directly.
TEST_F(PatternChooser, ReadOnlyAndShippedPatternsCannotBeRenamedDeletedOrTagged) {
  Run([&](WindowRef) {
    MyPatterns().SelectFolder(manager->GetMyPatternsFolder());
    auto& grid = MyPatterns().GetPatternThumbPane().GetGrid();
    CDW_KoltFileEntry* locked = MyFile("Locked");
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->IsReadOnly());
    // Comes from the shared folder, which the product library lists. Nothing in its file marks it
    // read-only, so the refusal comes from where it lies.
    CDW_KoltFileEntry* shipped = manager->GetProductLibraryFolder()->GetFiles().at(0);
    struct RefusedCase {
      const char* what;
      CDW_KoltFileEntry* entry;
    };
    for (const RefusedCase& c : {RefusedCase{"read-only", locked}, RefusedCase{"product library", shipped}}) {
      SCOPED_TRACE(c.what);
      CDW_Menu& menu = grid.PreparePatternMenu(c.entry);
      for (std::uint32_t command : {FourCC("mRen"), FourCC("mDel"), FourCC("mEtg")}) {
        const int index = menu.IndexOfCommand(command);
        // The commands must still be in the menu. They are greyed and not left out, and a missing
        // one would give a negative index.
        ASSERT_GE(index, 0);
        EXPECT_FALSE(IsMenuItemEnabled(menu.GetMenuRef(), MenuItemIndex(index + 1)));
      }
      // No dialog opens for them (none is answered) and nothing changes.
      EXPECT_FALSE(grid.RenameFile(c.entry));
      EXPECT_FALSE(grid.DeleteFile(c.entry));
      EXPECT_FALSE(grid.EditTags(c.entry));
      EXPECT_EQ(TestPendingModalAnswers(), 0);
    }
    // Prepares the menu for an ordinary pattern after the refused ones, so that items disabled for
    // those must be enabled again.
    CDW_Menu& menu = grid.PreparePatternMenu(MyFile("Dots"));
    EXPECT_TRUE(IsMenuItemEnabled(menu.GetMenuRef(), MenuItemIndex(menu.IndexOfCommand(FourCC("mDel")) + 1)));
    // A negative index means that the menu does not have the command.
    EXPECT_LT(menu.IndexOfCommand(FourCC("mHlp")), 0);
  });
  EXPECT_TRUE(PatExists(mine + "/locked.koltpat"));
  EXPECT_TRUE(PatExists(folders.Shared("Patterns") + "/shipped.koltpat"));
}

// Adding answers true only when it changed something: a second add of the same pattern and a null
// entry both answer false. List and database are compared after each change.
TEST_F(PatternChooser, FavouritesAnswerWhetherTheyAddedAndKeepOneRowPerPattern) {
  Run([&](WindowRef) {
    MyPatterns().SelectFolder(manager->GetMyPatternsFolder());
    CDW_KoltFileEntry* dots = MyFile("Dots");
    ASSERT_NE(dots, nullptr);
    EXPECT_TRUE(MyPatterns().AddFavorite(dots, true));
    EXPECT_FALSE(MyPatterns().AddFavorite(dots, true));
    EXPECT_FALSE(MyPatterns().AddFavorite(nullptr, true));
    EXPECT_EQ(manager->GetFavoritesFolder()->GetFiles().size(), 1u);
    // Read straight from the database while the chooser is still open, so the row must have been
    // written by the add itself.
    EXPECT_EQ(SqliteColumn(folders.Favorites("Patterns.fav"), "SELECT fname FROM favorites"),
              std::vector<std::string>{"dots.koltpat"});
    // Shown, Favorites lists it from the catalogue; removing it empties both.
    MyPatterns().SelectFolder(manager->GetFavoritesFolder());
    ASSERT_EQ(PatTitles(manager->GetFavoritesFolder()), std::vector<std::string>{"Dots"});
    // Fetched from Favorites after the folder changed. Showing it lists entries from the
    // catalogue, so the earlier pointer dots is not used any more.
    CDW_KoltFileEntry* favourite = manager->GetFavoritesFolder()->GetFiles()[0];
    EXPECT_TRUE(MyPatterns().RemoveFavorite(favourite));
    EXPECT_FALSE(MyPatterns().RemoveFavorite(favourite));
    EXPECT_TRUE(manager->GetFavoritesFolder()->GetFiles().empty());
  });
  EXPECT_TRUE(SqliteColumn(folders.Favorites("Patterns.fav"), "SELECT fname FROM favorites").empty());
}

// Browses for the same picture twice, for a damaged one, and then cancels. Only the good picture
// may add entries, and only the damaged one may bring up an alert.
TEST_F(PatternChooser, BrowsedPicturesJoinTheImagesListAndADamagedOneShowsAnAlert) {
  std::vector<std::string> alert;
  Run([&](WindowRef w) {
    ASSERT_TRUE(chooser->SelectView(1));
    for (int time = 0; time < 2; ++time) {
      // The file dialog is modal and opens during the button press, so its answer has to be
      // waiting before the press.
      TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {outside + "/photo.png"}); });
      ASSERT_TRUE(TestHitControlByID(w, FourCC("bBrs")));
    }
    // The same file twice: two entries, the newer chosen.
    ASSERT_EQ(images.GetFiles().size(), 2u);
    EXPECT_EQ(Images().GetImageThumbPane().GetFolder(), &images);
    // Two entries have the same path, and the search gives the first of them.
    EXPECT_EQ(Images().FindImageEntry(CDW_FilePath((outside + "/photo.png").c_str())), images.GetFiles()[0]);
    TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {outside + "/fake.png"}); });
    // One press leads to two windows, first the file dialog and then the alert, so both answers
    // are queued before it.
    TestQueueModalAnswer([&alert](WindowRef a) {
      alert = TestWindowTexts(a);
      TestHitControlByID(a, FourCC("ok  "));
    });
    ASSERT_TRUE(TestHitControlByID(w, FourCC("bBrs")));
    EXPECT_EQ(images.GetFiles().size(), 2u);
    // A cancelled browse adds nothing.
    TestQueueNavAnswer([](NavDialogRef d) { TestNavCancel(d); });
    ASSERT_TRUE(TestHitControlByID(w, FourCC("bBrs")));
    EXPECT_EQ(images.GetFiles().size(), 2u);
    // A click on the first cell chooses that picture again.
    auto& grid = Images().GetImageThumbPane().GetGrid();
    // Cell 0 is the older of the two entries. The newer one was chosen until now, so the click
    // does change the choice.
    const auto [x, y] = Cell(grid, 0);
    ClickGrid(w, grid, x, y);
  });
  EXPECT_TRUE(PatShows(alert, 3023));
  ASSERT_TRUE(chooser->GetChosenPattern().chosen);
  EXPECT_EQ(chooser->GetChosenPattern().sourceType, TDW_PatternFill::kSourceFile);
  EXPECT_EQ(chooser->GetChosenPattern().path.GetPosixText(), outside + "/photo.png");
}

// The same delete command as in My Patterns, but the picture belongs to the user and not to the
// library. The entry goes, and the file stays where it is.
TEST_F(PatternChooser, DeletingAnImagesEntryOnlyTakesItOffTheList) {
  Run([&](WindowRef) {
    ASSERT_TRUE(chooser->SelectView(1));
    // Makes the entry directly, which spares the test the file dialog.
    ASSERT_NE(Images().CreatePatternEntry(CDW_FilePath((outside + "/photo.png").c_str())), nullptr);
    ASSERT_EQ(images.GetFiles().size(), 1u);
    auto& grid = Images().GetImageThumbPane().GetGrid();
    const auto [x, y] = Cell(grid, 0);
    EXPECT_TRUE(grid.RunFileCommand(FourCC("mDel"), grid.EntryAtPoint(x, y)));
    EXPECT_TRUE(images.GetFiles().empty());
    EXPECT_EQ(Images().GetImageThumbPane().GetFolder(), &images);
  });
  EXPECT_TRUE(PatExists(outside + "/photo.png"));
}

// Opens three choosers on a start fill: one whose picture is not listed yet, one whose picture is,
// and one with a library pattern. The fill is set before Run makes the window, as it decides what
// the chooser shows first.
TEST_F(PatternChooser, OpeningOnAFillSelectsWhatItNamesOrListsItsPicture) {
  TDW_PatternFill fill;
  fill.SetSourceType(TDW_PatternFill::kSourceFile);
  const CDW_FilePath photo((outside + "/photo.png").c_str());
  fill.SetPaths(photo, photo, CDW_FilePath(), CDW_FilePath());
  // Held by no view: the Images list takes the picture.
  chooser->SetStartFill(&fill);
  Run([&](WindowRef) {
    EXPECT_EQ(chooser->GetCurrentIndex(), 1);
    ASSERT_EQ(images.GetFiles().size(), 1u);
    // A plain picture has no title of its own, so its file name serves as one.
    EXPECT_STREQ(images.GetFiles()[0]->GetTitle().GetText(), "photo.png");
  });
  EXPECT_EQ(Sqlite(folders.ProgramData("Patterns.dat"), "SELECT fname FROM files").size(), 1u);
  // Held now: it is chosen, nothing more is listed.
  chooser = std::make_unique<CDW_KoltMyPatternsDialog>(&host, manager.get(), &images);
  // A new chooser over the same images folder, so the picture from the first one is already held.
  // The count must stay at 1.
  chooser->SetStartFill(&fill);
  Run([&](WindowRef) {
    EXPECT_EQ(chooser->GetCurrentIndex(), 1);
    EXPECT_EQ(images.GetFiles().size(), 1u);
    EXPECT_TRUE(chooser->GetChosenPattern().chosen);
  });
  // A library pattern: its folder and the pattern are chosen in My Patterns.
  TDW_PatternFill library;
  // The source type sends the search to the pattern library, so view 0 opens and not Images.
  library.SetSourceType(TDW_PatternFill::kSourceDigital);
  const CDW_FilePath dots((mine + "/dots.koltpat").c_str());
  library.SetPaths(dots, dots, CDW_FilePath(), CDW_FilePath());
  chooser = std::make_unique<CDW_KoltMyPatternsDialog>(&host, manager.get(), &images);
  chooser->SetStartFill(&library);
  Run([&](WindowRef) {
    EXPECT_EQ(chooser->GetCurrentIndex(), 0);
    EXPECT_EQ(MyPatterns().GetPatternTreePane().GetChosenFolder(), manager->GetMyPatternsFolder());
    CDW_String title;
    chooser->PatternTitle().GetText(title);
    EXPECT_STREQ(title.GetText(), "Dots");
  });
}

// Drags the bar to a point in the middle and past both ends, and checks the bar's place together
// with the widths of both panes.
TEST_F(PatternChooser, TheSplitterKeepsBothPanesTenPointsWide) {
  Run([&](WindowRef w) {
    CDW_KoltMyLibrarySplitterView* splitter = MyPatterns().GetSplitter();
    ASSERT_NE(splitter, nullptr);
    ASSERT_TRUE(splitter->HasBar());
    const int bar = splitter->GetSplitterWidth();
    int width = 0, height = 0;
    MyPatterns().GetWidthHeight(width, height);
    // The bar's position is its left edge. The furthest right it can go is the view's width less
    // the bar itself and the smallest pane.
    const int rightmost = width - bar - CDW_KoltMyLibrarySplitterView::kMinimumPaneWidth;
    // Each pair is the drag's target and the place expected: 300 is taken as it is, -50 stops at
    // 10, and 100 points beyond the right side stops at rightmost.
    for (const auto& [toX, border] : {std::pair{300, 300}, std::pair{-50, 10}, std::pair{width + 100, rightmost}}) {
      SCOPED_TRACE(toX);
      // Worked out again for each drag, since the previous one moved the bar. The press is at the
      // bar's middle, yet its left edge is expected at the pointer's target.
      const int from = splitter->GetBarFrame().left + bar / 2;
      // Window coordinates, so the height of the top bar is added to reach the views below it.
      const short y = short(CDW_KoltMyPatternsDialog::kTopBarHeight + 100);
      // Points are written with the vertical value first, as in the Mac Point type.
      ASSERT_TRUE(TestSendMouseDrag(w, {{y, short(from)}, {y, short(toX)}}));
      EXPECT_EQ(splitter->GetBarFrame().left, border);
      EXPECT_EQ(MyPatterns().GetPatternTreePane().GetWidth(), border);
      EXPECT_GE(MyPatterns().GetPatternThumbPane().GetWidth(), CDW_KoltMyLibrarySplitterView::kMinimumPaneWidth);
    }
  });
}

// Answers the name dialog with "Stripes" and checks the folder on disk as well as the entry in the
// tree.
TEST_F(PatternChooser, AddFolderMakesTheNewFolderAChildOfItsParent) {
  Run([&](WindowRef) {
    CDW_KoltFileEntry* parent = manager->GetMyPatternsFolder();
    const std::size_t before = parent->GetFolders().size();
    // AddFolder asks for the name in a modal dialog, so the answer that types it and presses OK is
    // queued before the call.
    TestQueueModalAnswer([](WindowRef d) {
      ControlRef box = nullptr;
      const ControlID id{FourCC("eNam"), 2124};
      ASSERT_EQ(GetControlByID(d, &id, &box), noErr);
      const std::string name = "Stripes";
      // Takes the number of bytes, without a closing zero.
      SetControlData(box, 0, kControlEditTextTextTag, Size(name.size()), name.data());
      TestHitControlByID(d, FourCC("ok  "));
    });
    MyPatterns().GetPatternTreePane().AddFolder(parent);
    EXPECT_TRUE(PatExists(mine + "/Stripes"));
    // Sub is already there from SetUp, so the count is compared with the one before. The new
    // folder comes last.
    ASSERT_EQ(parent->GetFolders().size(), before + 1);
    // Without the link back to its parent, the entry would be listed but could not find its place
    // in the tree.
    EXPECT_EQ(parent->GetFolders().back()->GetParent(), parent);
  });
}

// Sends one and the same command twice. The host's login state decides whether it shows the login
// or logs out.
TEST_F(PatternChooser, TheButtonMenuLogsInAndOut) {
  Run([&](WindowRef) {
    // The menu's commands reach the view shown.
    ASSERT_NE(MyPatterns().GetButtonMenu(), nullptr);
    EXPECT_GE(MyPatterns().GetButtonMenu()->IndexOfCommand(FourCC("mLIm")), 0);
    // Sign-in has no window in this edition: the user cannot choose the item.
    const int login = MyPatterns().GetButtonMenu()->IndexOfCommand(FourCC("mLgI"));
    ASSERT_GE(login, 0);
    EXPECT_FALSE(IsMenuItemEnabled(MyPatterns().GetButtonMenu()->GetMenuRef(), MenuItemIndex(login + 1)));
    // Called directly, past the disabled menu item, to show that the command itself still reaches
    // the host.
    EXPECT_TRUE(chooser->OnMenuCommand(FourCC("mLgI")));
    EXPECT_EQ(host.loginShown, 1);
    // Set by hand in place of a real sign-in, so that the next command takes the way out.
    host.loggedIn = true;
    host.userName = "ann";
    EXPECT_TRUE(chooser->OnMenuCommand(FourCC("mLgI")));
    EXPECT_EQ(host.logouts, 1);
    // The views were reloaded: the tree shows the manager's new roots.
    EXPECT_NE(MyPatterns().GetRootItem(CDW_KoltMyPatternsView_MyLibrary::kItemMyPatterns), nullptr);
  });
}

}  // namespace
