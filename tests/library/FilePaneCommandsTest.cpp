// The file commands of a library pane on files in a private home: the file menu chosen and its
// items enabled for each file, renaming (names that would reach another folder refused with the
// dialog's alert), moving to the Trash, moving to another folder, favourites, tags, instructions,
// and what opening a file hands to the main window: a design for the page, a project only through
// the save-changes question.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntrySvg.h"
#include "library/entries/CDW_KoltSvgFolderDialogs.h"
#include "library/managers/CDW_KoltMyLibraryManager.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbView.h"
#include "library/ui/CDW_KoltMyLibraryTagsDialog.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "library/ui/CDW_KoltPublishHelpDialog.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/library/MyLibraryViewTestHost.h"
#include "tests/support/WhenReady.h"
#include "windowing/HIView.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

using kolt::test::ReadFileBytes;
using kolt::test::WriteFileBytes;

// Reports files and folders alike, since it asks only whether stat succeeds; a symbolic link
// counts by its target, and a failure of stat reads as absent.
bool FilePaneExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The main window as the library sees it: records what reached it.
class FilePaneHost : public kolt::test::NullLibraryHost {
 public:
  // Keeps the bare pointer beside its flags, so a test can compare which object arrived. Nothing
  // is drawn or freed here; returning true tells the pane that the object was taken.
  bool AddLibraryObject(CDW_KoltObject* object, std::uint32_t flags) override {
    placed.push_back({object, flags});
    return true;
  }
  // Stands in for the save-changes question and answers it with true, so what a test learns is
  // that the path came this way and not through AddLibraryObject.
  bool OpenProjectAskingToSave(const CDW_FilePath& path) override {
    projects.push_back(path.GetPosixText());
    return true;
  }
  // As the main window does: the help page window, made on first use and kept.
  bool ShowHelpPage(const CDW_FilePath& page) override {
    // Recorded before the window is tried, so pages counts the requests and not the successful
    // loads.
    pages.push_back(page.GetPosixText());
    // A later page loads into the window made for the first one, so the cases of the instructions
    // test replace each other's page in a single window.
    if (!helpWindow) {
      helpWindow = std::make_unique<CDW_KoltPublishHelpDialog>();
      if (!helpWindow->Create()) return false;
    }
    if (!helpWindow->LoadPage(page)) return false;
    helpWindow->Show(true);
    helpWindow->BringToFront();
    return true;
  }

  std::vector<std::pair<CDW_KoltObject*, std::uint32_t>> placed;
  std::vector<std::string> projects;
  std::vector<std::string> pages;
  // Owned here, but TearDown resets it by hand: left to the fixture's destructor it would go only
  // after the interface bundle has been closed.
  std::unique_ptr<CDW_KoltPublishHelpDialog> helpWindow;
};

// A catalogue without storage. RemoveFile notes the entry and leaves it alive, which lets the
// Trash test go on asking the entry about its borrowers after the command has run.
class FilePaneManager : public CDW_KoltMyLibraryManager {
 public:
  FilePaneManager() : CDW_KoltMyLibraryManager(nullptr, nullptr) {}
  int GetLibraryKind() const override { return 1; }
  bool RemoveFile(CDW_KoltFileEntry* entry) override {
    removed.push_back(entry);
    return true;
  }
  std::vector<CDW_KoltFileEntry*> removed;
};

// The owner view that the commands call back into. Its tree and thumbnail views are null, so a
// test judges a command by the vectors filled here and not by a redrawn list.
class FilePaneView : public CDW_KoltMyLibraryViewUI {
 public:
  explicit FilePaneView(FilePaneHost* host) : CDW_KoltMyLibraryViewUI(nullptr, host, CDW_String("files")) {}
  CDW_KoltMyLibraryTreeView* GetTreeView() override { return nullptr; }
  CDW_KoltMyLibraryThumbView* GetThumbView() override { return nullptr; }
  CDW_KoltMyLibraryManager* GetManager() override { return &manager; }
  bool AddFavorite(CDW_KoltFileEntry* entry, bool refresh) override {
    favoured.push_back(entry);
    // Holds the flag of the latest call only; an earlier value is overwritten.
    refreshed = refresh;
    return true;
  }
  bool RemoveFavorite(CDW_KoltFileEntry* entry) override {
    unfavoured.push_back(entry);
    return true;
  }
  bool UpdateCatalogEntry(CDW_KoltFileEntry* entry) override {
    catalogued.push_back(entry);
    return true;
  }
  // Assigns the inherited path directly, so the view knows its library folder without having
  // loaded one.
  void SetLibraryPath(const std::string& path) { libraryPath_ = CDW_FilePath(path.c_str()); }

  FilePaneManager manager;
  // Borrowed pointers in the order of the calls; the entries belong to the folder or to the test
  // itself.
  std::vector<CDW_KoltFileEntry*> favoured, unfavoured, catalogued;
  bool refreshed = false;
};

// A library file of any kind, optionally with instructions and from the product library.
class FilePaneFile : public CDW_KoltFileEntry {
 public:
  FilePaneFile(const std::string& path, std::int32_t kind, bool help = false) : help_(help) {
    SetFromPath(CDW_FilePath(path.c_str()), 0);
    // Set after SetFromPath, so the kind asked for stands whatever the path gave. The menu test
    // needs this: its files are named .svg but are of kind kKoltEntryVrun.
    kind_ = kind;
  }
  bool HasHelp() override { return help_; }
  // Unpacks nothing real: it writes one fixed page as index.html into the folder the caller chose
  // and remembers that folder, so the test can work out which page should have been opened.
  bool ExtractHelp(const CDW_FilePath& folder) override {
    // Leaves before extractedTo is set, so an empty extractedTo means that no instructions were
    // written.
    if (!help_) return false;
    extractedTo = folder.GetPosixText();
    return WriteFileBytes(extractedTo + "/index.html", "<p>Fold along the line.</p>");
  }
  std::string extractedTo;

 private:
  bool help_;
};

// The right pane without its grid: what opening an entry does.
class FilePaneOpener : public CDW_KoltMyLibraryThumbView {
 public:
  using CDW_KoltMyLibraryThumbView::CDW_KoltMyLibraryThumbView;
  // With no grid to hand, OpenEntry and InsertObject have to do their work through the owner view
  // alone.
  CDW_KoltControlMyLibraryThumbnails* GetThumbnails() override { return nullptr; }
};

// Ties the parts together: commands is the object under test, view and its manager record what it
// calls, host records what reaches the main window, and folder holds the entries that AddFile
// makes inside the private home.
class FilePaneCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp skips the test body, but TearDown still runs, so the clean-up has
    // to cope with a half-built fixture.
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    library = home.File("Documents/Designs");
    // mkdir makes only the last level, so the private home must already hold Documents.
    ASSERT_EQ(mkdir(library.c_str(), 0700), 0);
    view.SetLibraryPath(library);
    folder.SetFromPath(CDW_FilePath(library.c_str()), 0);
    // The view is set before Init and the folder after it; commands keeps working with both, and
    // tests later swap the folder or set it to null.
    commands.SetOwnerView(&view);
    ASSERT_TRUE(commands.Init());
    commands.SetFolder(&folder);
  }
  void TearDown() override {
    host.helpWindow.reset();
    // Answers that a failed test left in the queues would otherwise meet the first dialog of the
    // next test.
    TestClearModalAnswers();
    TestClearNavAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
  }
  // A file on disk and its entry in the folder shown.
  FilePaneFile* AddFile(const std::string& name, std::int32_t kind = kKoltEntrySvg, bool help = false) {
    const std::string path = library + "/" + name;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. The
    // bytes are the same small SVG whatever the kind, so the entry's kind_ alone tells these files
    // apart.
    EXPECT_TRUE(WriteFileBytes(path, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    auto* file = new FilePaneFile(path, kind, help);
    // Children keep the order in which they were added, so the first AddFile of a test is entry 0,
    // the next entry 1. The folder takes the entry with flags 0; a list that only borrows it
    // passes kKoltChildBorrowed.
    folder.AddChild(file, 0);
    return file;
  }
  static bool Enabled(CDW_Menu& menu, std::uint32_t command) {
    // The index counts from 0 and is negative for a command the menu lacks, while menu items count
    // from 1: a command at index 0 is item 1. A missing item and a disabled one both give false,
    // so tests of presence ask IndexOfCommand themselves.
    const int index = menu.IndexOfCommand(command);
    return index >= 0 && IsMenuItemEnabled(menu.GetMenuRef(), MenuItemIndex(index + 1));
  }
  // Answers the next alert (or dialog) by its button, keeping its texts.
  static void AnswerAlert(std::vector<std::string>& texts) {
    // The answer runs later, inside the modal call, and writes through the reference, so the
    // caller's vector must outlive that call. The texts are read before the button is pressed,
    // because the press closes the window.
    TestQueueModalAnswer([&texts](WindowRef w) {
      texts = TestWindowTexts(w);
      TestHitControlByID(w, FourCC("ok  "));
    });
  }
  static bool Shows(const std::vector<std::string>& texts, int stringId) {
    // The shown text has its arguments filled in, so only the part before the first '%' can be
    // compared. Without a '%', find gives npos and substr keeps the whole string.
    std::string wanted = CDW_String(stringId).GetText();
    wanted = wanted.substr(0, wanted.find('%'));  // the text before its first argument
    for (const std::string& t : texts)
      if (t.find(wanted) != std::string::npos) return true;
    return false;
  }

  // Members are destroyed in reverse order: commands goes first, then the folder, view and host it
  // works with, and the private home last.
  kolt::test::StartupTestHome home;
  std::string library;
  FilePaneHost host;
  FilePaneView view{&host};
  CDW_KoltFileEntryFolder folder;
  CDW_KoltControlMyLibraryThumbView commands;
};

TEST_F(FilePaneCommands, TheFileMenuFollowsTheFolderAndTheFile) {
  CDW_KoltFileEntryFolderFavorites favorites;
  struct MenuCase {
    const char* what;
    bool inFavorites;
    bool builtIn;
    bool help;
  };
  const MenuCase cases[] = {
      {"own file", false, false, false},
      {"product library file", false, true, false},
      {"file with instructions", false, false, true},
      {"favourite product file with instructions", true, true, true},
      {"favourite own file", true, false, false},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    FilePaneFile* file = AddFile(std::string(c.what) + ".svg", kKoltEntryVrun, c.help);
    file->SetBuiltIn(c.builtIn);
    // The menu follows the folder shown and not the entry's membership: the file was added to
    // folder in each case, never to favorites.
    commands.SetFolder(c.inFavorites ? &favorites : &folder);
    CDW_Menu& menu = commands.PrepareContextMenu(file);
    // Compares addresses, since PrepareContextMenu returns a reference to one of the two menus
    // that commands keeps. For the favourite product file with instructions that is the favourites
    // menu, with mDel disabled and mHlp enabled.
    EXPECT_EQ(&menu, c.inFavorites ? &commands.GetFavoritesMenu() : &commands.GetFileMenu());
    EXPECT_EQ(Enabled(menu, FourCC("mDel")), !c.builtIn);
    EXPECT_EQ(Enabled(menu, FourCC("mHlp")), c.help);
    // Tags and rename are offered only in the favourites menu.
    EXPECT_EQ(menu.IndexOfCommand(FourCC("mEtg")) >= 0, c.inFavorites);
    EXPECT_EQ(menu.IndexOfCommand(FourCC("mRen")) >= 0, c.inFavorites);
    EXPECT_GE(menu.IndexOfCommand(FourCC("mRvl")), 0);
  }
}

TEST_F(FilePaneCommands, EntriesAreFoundByTheirPlaceInTheFolder) {
  FilePaneFile* first = AddFile("a.svg");
  FilePaneFile* second = AddFile("b.svg");
  const struct {
    int index;
    // Two files give the valid places 0 and 1; one step outside on either side must give null and
    // not a neighbour.
    CDW_KoltFileEntry* entry;
  } cases[] = {{-1, nullptr}, {0, first}, {1, second}, {2, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(commands.GetEntryAt(c.index), c.entry) << c.index;
  // Parts are read only from the digital file of a digital design.
  FilePaneFile* notDigital = AddFile("fake.kolt", kKoltEntryKolt);
  for (int part : {-1, 0, 5}) {
    EXPECT_EQ(commands.GetBundlePartObject(0, part, true), nullptr) << part;
    EXPECT_EQ(commands.GetBundlePartObject(2, part, true), nullptr) << part;
  }
  EXPECT_EQ(commands.GetEntryAt(2), notDigital);
  // Having no folder is a valid state: even place 0, filled a moment ago, must now give null.
  commands.SetFolder(nullptr);
  EXPECT_EQ(commands.GetEntryAt(0), nullptr);
  EXPECT_EQ(commands.GetBundlePartObject(0, 0, true), nullptr);
}

TEST_F(FilePaneCommands, MovingToTheTrashTakesTheFileOutOfTheCatalogue) {
  FilePaneFile* file = AddFile("leaf.svg");
  CDW_KoltFileEntryFolderFavorites favorites;
  // The entry now sits in two lists, held by folder and borrowed by favorites, so deleting the
  // file has a second list to clean up.
  ASSERT_TRUE(favorites.AddChild(file, kKoltChildBorrowed));
  ASSERT_TRUE(commands.RunFileCommand(FourCC("mDel"), file));
  EXPECT_FALSE(FilePaneExists(library + "/leaf.svg"));
  // The same name must turn up in the Trash of the private home, which shows that the file was
  // moved and not erased.
  EXPECT_TRUE(FilePaneExists(home.File("data/Trash/files/leaf.svg")));
  EXPECT_EQ(view.manager.removed, std::vector<CDW_KoltFileEntry*>{file});
  // No list borrows the entry of a file that is gone.
  EXPECT_TRUE(favorites.GetFiles().empty());
  // The borrowing is recorded on both sides, in the list and in the entry, so both are checked.
  EXPECT_FALSE(file->IsBorrowedBy(&favorites));
}

TEST_F(FilePaneCommands, AFileThatCannotGoToTheTrashStaysWithAnAlert) {
  FilePaneFile* gone = AddFile("gone.svg");
  // Taken off the disk behind the entry's back, so the move to the Trash has nothing to move and
  // fails.
  ASSERT_EQ(std::remove((library + "/gone.svg").c_str()), 0);
  std::vector<std::string> alert;
  // Queued ahead of the call, because the alert runs modally inside DeleteFile and would otherwise
  // find no answer.
  AnswerAlert(alert);
  EXPECT_FALSE(commands.DeleteFile(gone));
  EXPECT_TRUE(Shows(alert, 3149));
  EXPECT_TRUE(Shows(alert, 10000));
  // Files of the product library are never deleted.
  FilePaneFile* builtIn = AddFile("product.svg");
  builtIn->SetBuiltIn(true);
  EXPECT_FALSE(commands.DeleteFile(builtIn));
  EXPECT_TRUE(FilePaneExists(library + "/product.svg"));
  // Covers both refusals above: the catalogue is told only of files that really went.
  EXPECT_TRUE(view.manager.removed.empty());
}

TEST_F(FilePaneCommands, RenamingTakesOnlyAPlainNameInTheSameFolder) {
  FilePaneFile* file = AddFile("leaf.svg");
  // The folder has to exist, or "sub/inside.svg" would fail for want of a target and prove nothing
  // about the check of the name.
  ASSERT_EQ(mkdir((library + "/sub").c_str(), 0700), 0);
  // A climb to the parent, a step down, the two special folder names and an absolute path. The
  // first would land in Documents as escaped.svg, which is looked for after the loop.
  const char* hostile[] = {"../escaped.svg", "sub/inside.svg", "..", ".", "/tmp/leaf.svg"};
  for (const char* name : hostile) {
    SCOPED_TRACE(name);
    std::vector<std::string> alert;
    bool alertCame = false;
    TestQueueModalAnswer([&](WindowRef w) {
      ControlRef box = nullptr;
      const ControlID id{FourCC("eNam"), kKoltSvgRenameFileDialogId};
      // A failed ASSERT leaves only this lambda, not the test, so the checks after RenameFile
      // still run.
      ASSERT_EQ(GetControlByID(w, &id, &box), noErr);
      CDW_ControlEditBox edit;
      edit.Attach(box);
      edit.SetText(name, false);
      // Queued from inside the dialog's own answer: pressing OK below opens the alert before the
      // press returns, so its answer must already be waiting.
      AnswerAlert(alert);
      TestHitControlByID(w, FourCC("ok  "));
      // The alert took its answer and the dialog is still up.
      alertCame = TestPendingModalAnswers() == 0;
      // Cancels the rename dialog, which the refused name left open; RenameFile can return only
      // when the dialog ends, and then reports false.
      TestHitControlByID(w, FourCC("not!"));
    });
    EXPECT_FALSE(commands.RenameFile(file));
    EXPECT_TRUE(alertCame);
    EXPECT_FALSE(alert.empty());
    EXPECT_TRUE(FilePaneExists(library + "/leaf.svg"));
    EXPECT_EQ(file->GetPath().GetPosixText(), library + "/leaf.svg");
  }
  EXPECT_FALSE(FilePaneExists(home.File("Documents/escaped.svg")));
  EXPECT_FALSE(FilePaneExists(library + "/sub/inside.svg"));

  // The counterpart with a plain name: OK alone closes the dialog, and both the file on disk and
  // the path in the entry must change together.
  TestQueueModalAnswer([&](WindowRef w) {
    ControlRef box = nullptr;
    const ControlID id{FourCC("eNam"), kKoltSvgRenameFileDialogId};
    ASSERT_EQ(GetControlByID(w, &id, &box), noErr);
    CDW_ControlEditBox edit;
    edit.Attach(box);
    edit.SetText("petal.svg", false);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_TRUE(commands.RenameFile(file));
  EXPECT_FALSE(FilePaneExists(library + "/leaf.svg"));
  EXPECT_TRUE(FilePaneExists(library + "/petal.svg"));
  EXPECT_EQ(file->GetPath().GetPosixText(), library + "/petal.svg");
}

TEST_F(FilePaneCommands, MovingToAnotherFolderNeverReplacesAFile) {
  const std::string other = home.File("Documents/Other");
  ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
  FilePaneFile* file = AddFile("leaf.svg");
  FilePaneFile* clash = AddFile("clash.svg");
  // Different bytes from those AddFile writes, so a replaced file would show in the comparison
  // further down.
  ASSERT_TRUE(WriteFileBytes(other + "/clash.svg", "theirs"));

  TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {other}); });
  EXPECT_TRUE(commands.RunFileCommand(FourCC("mMov"), file));
  EXPECT_TRUE(FilePaneExists(other + "/leaf.svg"));
  EXPECT_FALSE(FilePaneExists(library + "/leaf.svg"));
  // The entry follows its file to the new folder; a stale path would send the next command to a
  // file that is gone.
  EXPECT_EQ(file->GetPath().GetPosixText(), other + "/leaf.svg");

  std::vector<std::string> alert;
  // Two windows come in turn, first the folder choice and then the alert about the name already
  // taken, so both answers are queued before the call.
  TestQueueNavAnswer([&](NavDialogRef d) { TestNavConfirm(d, {other}); });
  AnswerAlert(alert);
  EXPECT_FALSE(commands.MoveFile(clash));
  EXPECT_TRUE(Shows(alert, 3034));
  EXPECT_EQ(ReadFileBytes(other + "/clash.svg"), "theirs");
  EXPECT_TRUE(FilePaneExists(library + "/clash.svg"));

  // A cancelled choice, and a file that cannot move (a font folder), change nothing.
  TestQueueNavAnswer([](NavDialogRef d) { TestNavCancel(d); });
  EXPECT_FALSE(commands.MoveFile(clash));
  FilePaneFile* fixed = AddFile("fixed.svg", kKoltEntryPattern);
  EXPECT_FALSE(commands.MoveFile(fixed));
  EXPECT_TRUE(FilePaneExists(library + "/fixed.svg"));
}

TEST_F(FilePaneCommands, RevealingOpensTheFilesFolderInTheFileManagerWithoutAShell) {
  // A stand-in file manager first in PATH records its arguments, one per line.
  const std::string bin = home.File("bin");
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  // The arguments go to a temporary name that is then renamed, so the recorded file appears only
  // when it is complete and the wait below cannot read half of it.
  ASSERT_TRUE(WriteFileBytes(bin + "/xdg-open",
                             "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                             "mv \"$0.args.tmp\" \"$0.args\"\n"));
  ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0700), 0);
  // Copied into a string at once, because the pointer from getenv may not survive the setenv that
  // follows.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

  // A folder whose name a shell would act on.
  const std::string odd = library + "/it's $(touch pwned); `id`";
  ASSERT_EQ(mkdir(odd.c_str(), 0700), 0);
  ASSERT_TRUE(WriteFileBytes(odd + "/leaf.svg", "<svg/>"));
  // Lives on the stack and outside the folder shown, so the command has to work from the entry's
  // own path.
  FilePaneFile file(odd + "/leaf.svg", kKoltEntrySvg);
  const bool revealed = commands.RunFileCommand(FourCC("mRvl"), &file);
  const std::string recorded = bin + "/xdg-open.args";
  // The file manager is a separate process, so the event loop runs until its record appears. If
  // the launch failed no record would come to end the loop, hence the condition.
  if (revealed) {
    kolt::test::WhenReady([&] { return access(recorded.c_str(), R_OK) == 0; },
                          [] { QuitApplicationEventLoop(); });
    RunApplicationEventLoop();
  }
  // Put back before the assertion below, so a failure cannot leave the changed PATH to later
  // tests.
  setenv("PATH", oldPath.c_str(), 1);
  ASSERT_TRUE(revealed);
  // The script ends each argument with a line break, and the folder may carry a closing slash;
  // both are trimmed at the end. A second argument would leave a line break inside the text and
  // fail the comparison.
  std::string argument = ReadFileBytes(recorded);
  while (!argument.empty() && (argument.back() == '\n' || argument.back() == '/')) argument.pop_back();
  EXPECT_EQ(argument, odd);
  EXPECT_FALSE(FilePaneExists(library + "/pwned"));
  // A relative name, so this looks in the working directory of the test, where a started touch
  // could also have left its file.
  EXPECT_FALSE(FilePaneExists("pwned"));
}

TEST_F(FilePaneCommands, FavouritesGoThroughTheView) {
  FilePaneFile* file = AddFile("leaf.svg");
  EXPECT_TRUE(commands.RunFileCommand(FourCC("mFav"), file));
  EXPECT_TRUE(commands.RunFileCommand(FourCC("mFvX"), file));
  // An unknown command returns false and touches neither list, as the one-entry vectors below
  // confirm.
  EXPECT_FALSE(commands.RunFileCommand(FourCC("mXyz"), file));
  EXPECT_EQ(view.favoured, std::vector<CDW_KoltFileEntry*>{file});
  EXPECT_TRUE(view.refreshed);
  EXPECT_EQ(view.unfavoured, std::vector<CDW_KoltFileEntry*>{file});
}

TEST_F(FilePaneCommands, EditingTagsRunsTheTagsDialogForTheFile) {
  const std::string path = library + "/leaf.svg";
  ASSERT_TRUE(WriteFileBytes(
      path, "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>"));
  CDW_KoltFileEntrySvg svg;
  // A real SVG entry and not a FilePaneFile, since the dialog edits the tags of the file itself.
  svg.SetFromPath(CDW_FilePath(path.c_str()), CDW_KoltFileEntrySvg::kReadMetadata);
  TestQueueModalAnswer([](WindowRef w) {
    const std::pair<OSType, const char*> fields[] = {
        {FourCC("eTit"), "Leaf"}, {FourCC("eArt"), "Bo"}, {FourCC("eDes"), "Green"}};
    // The controls share the dialog's id and differ in their signature, so the pair of both finds
    // each field.
    for (const auto& [signature, text] : fields) {
      ControlRef box = nullptr;
      const ControlID id{signature, CDW_KoltMyLibraryTagsDialog::kDialogId};
      ASSERT_EQ(GetControlByID(w, &id, &box), noErr);
      CDW_ControlEditBox edit;
      edit.Attach(box);
      edit.SetText(text, false);
    }
    ControlRef popup = nullptr;
    const ControlID id{FourCC("mCat"), CDW_KoltMyLibraryTagsDialog::kDialogId};
    ASSERT_EQ(GetControlByID(w, &id, &popup), noErr);
    SetControl32BitValue(popup, 17);  // the 1-based item of "Flowers"
    TestHitControlByID(w, FourCC("ok  "));
  });
  EXPECT_TRUE(commands.RunFileCommand(FourCC("mEtg"), &svg));
  EXPECT_STREQ(svg.GetTitle().GetText(), "Leaf");
  EXPECT_STREQ(svg.GetCategory().GetText(), "Flowers");
  // After OK the view is asked once to bring the catalogue in line with the new tags.
  EXPECT_EQ(view.catalogued, std::vector<CDW_KoltFileEntry*>{&svg});
}

TEST_F(FilePaneCommands, InstructionsOfProjectsAndDigitalDesignsOpenInTheHelpWindow) {
  struct HelpCase {
    const char* name;
    std::int32_t kind;
    // help says that the entry has instructions, shown that a page should open. They differ for
    // the drawing: it has instructions, but its kind does not open them.
    bool help;
    bool shown;
  };
  const HelpCase cases[] = {
      {"project.vrun", kKoltEntryVrun, true, true},
      {"design.kolt", kKoltEntryKolt, true, true},
      {"plain.vrun", kKoltEntryVrun, false, false},
      {"drawing.svg", kKoltEntrySvg, true, false},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied each round, so the size below counts the pages of this case alone.
    host.pages.clear();
    FilePaneFile* file = AddFile(c.name, c.kind, c.help);
    // True even for the two cases that show nothing: the result says that the command was
    // recognised, not that a page opened.
    EXPECT_EQ(commands.RunFileCommand(FourCC("mHlp"), file), true);
    ASSERT_EQ(host.pages.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    // The folder may have been passed with a closing slash, which is dropped so that joining with
    // "/index.html" gives a single one.
    std::string folder = file->extractedTo;
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    EXPECT_EQ(host.pages[0], folder + "/index.html");
    EXPECT_NE(file->extractedTo.find("/Instructions"), std::string::npos);
    EXPECT_TRUE(FilePaneExists(host.pages[0]));
    // The page shows in the help window's local HTML view.
    ASSERT_NE(host.helpWindow, nullptr);
    EXPECT_EQ(host.helpWindow->GetHomePage().GetPosixText(), host.pages[0]);
    // The sentence comes from the page that ExtractHelp wrote, so finding it proves that the
    // window loaded this file.
    EXPECT_NE(host.helpWindow->GetWebView().GetShownText().find("Fold along the line."), std::string::npos);
    EXPECT_TRUE(host.helpWindow->IsVisible());
  }
}

TEST_F(FilePaneCommands, OpeningAFileHandsItToTheMainWindow) {
  const std::string svgPath = library + "/leaf.svg";
  ASSERT_TRUE(WriteFileBytes(
      svgPath, "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>"));
  CDW_KoltFileEntrySvg svg;
  // Imports the drawing at once, so GetObject has an object to give before the pane is asked to
  // open the entry.
  svg.SetFromPath(CDW_FilePath(svgPath.c_str()), CDW_KoltFileEntrySvg::kImportNow);
  ASSERT_NE(svg.GetObject(nullptr), nullptr);
  FilePaneFile* project = AddFile("room.vrun", kKoltEntryVrun);
  FilePaneFile* design = AddFile("bird.kolt", kKoltEntryKolt);

  // Built on the same view as the commands, so what it opens arrives in host.
  FilePaneOpener pane(&view);
  pane.OpenEntry(&svg);
  pane.OpenEntry(project);
  pane.OpenEntry(design);
  pane.OpenEntry(nullptr);
  // The design goes to the page as a copy (the entry keeps its own); the project only through the
  // main window's save-changes question; the base pane opens no digital design.
  ASSERT_EQ(host.placed.size(), 1u);
  // Compared by address: the host receives the very object the entry holds.
  EXPECT_EQ(host.placed[0].first, svg.GetObject(nullptr));
  EXPECT_EQ(host.placed[0].second, 65u);
  // One path and no more: neither bird.kolt nor the null entry reached the main window as a
  // project.
  EXPECT_EQ(host.projects, std::vector<std::string>{library + "/room.vrun"});
  pane.InsertObject(nullptr);
  EXPECT_EQ(host.placed.size(), 1u);
}

}  // namespace
