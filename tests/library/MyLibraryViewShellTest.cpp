// The library view shell and the library window's logic: the button menu's account item and
// commands, the corner drag, downloads routed by extension, quiet reloads, the folder-button
// tables of the design and project trees, folder entries made for a download's folder, and
// projects chosen anywhere in the library opening only through the save-changes question.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntrySvg.h"
#include "library/entries/CDW_KoltFileEntryVrun.h"
#include "library/views/CDW_KoltMyLibraryThumbView_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryTreeView_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryUI.h"
#include "library/views/CDW_KoltMyLibraryViewUI_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryView_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryView_Projects.h"
#include "tests/library/MyLibraryViewTestHost.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::LibraryViewTestHost;

// A view that records what the library window hands it.
class ShellRecordingView : public CDW_KoltMyLibraryViewUI {
 public:
  // The host may be left out: the download, reload and folder-path tests build this view without
  // one.
  explicit ShellRecordingView(CDW_KoltMyLibraryHost* host = nullptr) : CDW_KoltMyLibraryViewUI(nullptr, host, "view") {}
  CDW_KoltMyLibraryTreeView* GetTreeView() override { return nullptr; }
  CDW_KoltMyLibraryThumbView* GetThumbView() override { return nullptr; }
  // Answers yes to whatever it gets, so a no from the library window means that the file was
  // handed to no view. The file name is kept without its folder.
  bool AddDownloadedFile(const CDW_FilePath& path, std::uint32_t flags) override {
    downloads.push_back(path.GetFileNameText(false));
    lastFlags = flags;
    return true;
  }
  bool Reload() override { return Note("reload"); }
  bool Unload() override { return Note("unload"); }
  bool ReloadDownloads() override { return Note("downloads"); }
  // Accepts any code, so the window's answer tells whether there was a current view to pass it to.
  bool OnMenuCommand(std::uint32_t code) override {
    commands.push_back(code);
    return true;
  }
  // Stores the child's name first and its parent's second, in the order the entries are made.
  void OnFolderEntryMade(CDW_KoltFileEntry* folder, CDW_KoltFileEntry* parent) override {
    made.emplace_back(folder->GetName().c_str(), parent->GetName().c_str());
  }

  // The three reload hooks share this one list, which therefore shows their order as well as the
  // state of the flag during each call.
  bool Note(const char* what) {
    // A quiet reload: the update flag is off while it runs.
    calls.push_back(std::string(what) + (GetUpdateFlag() ? " loud" : " quiet"));
    return true;
  }

  std::vector<std::string> downloads;
  std::uint32_t lastFlags = 0;
  std::vector<std::string> calls;
  std::vector<std::uint32_t> commands;
  std::vector<std::pair<std::string, std::string>> made;
};

// The design shell with its account item readable.
class ShellDesignView : public CDW_KoltMyLibraryViewUI_MyLibrary {
 public:
  explicit ShellDesignView(CDW_KoltMyLibraryHost* host) : CDW_KoltMyLibraryViewUI_MyLibrary(nullptr, host, "d") {}
  CDW_KoltMyLibraryTreeView* GetTreeView() override { return nullptr; }
  CDW_KoltMyLibraryThumbView* GetThumbView() override { return nullptr; }
  // Import and reload are counted instead of carried out, so the menu commands can be followed
  // without dialogs or a library on disk.
  void ImportShapes() override { ++importShapes; }
  bool Reload() override {
    ++reloads;
    return true;
  }
  using CDW_KoltMyLibraryViewUI::UpdateLoginItem;
  int importShapes = 0;
  int reloads = 0;
};

// Returned as the base type so that the button table can hold a folder or a non-folder entry in
// the same variable.
std::unique_ptr<CDW_KoltFileEntry> ShellFolder(std::int32_t type) {
  auto folder = std::make_unique<CDW_KoltFileEntryFolder>("f");
  folder->SetFolderType(type);
  return folder;
}

// "Logout (" takes 8 of the 63 characters, so the 80-letter name keeps 55 of its letters and the
// closing bracket is cut off. Logged out, the user name plays no part: "ann" still gives "Login".
TEST(MyLibraryViewShell, TheAccountItemReadsLoginOrLogoutWithTheUserCutTo63Characters) {
  const std::string longName(80, 'u');
  const struct {
    bool loggedIn;
    std::string user;
    std::string expected;
  } cases[] = {
      {false, "ann", "Login"},
      {true, "ann", "Logout (ann)"},
      {true, "", "Logout ()"},
      {true, longName, ("Logout (" + longName).substr(0, 63)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    EXPECT_EQ(CDW_KoltMyLibraryViewUI::LoginItemText(c.loggedIn, c.user), c.expected);
  }
}

TEST(MyLibraryViewShell, TheButtonMenuCommandsReachTheMainWindowByLoginState) {
  LibraryViewTestHost host;
  ShellDesignView view(&host);
  EXPECT_TRUE(view.OnMenuCommand(FourCC("mDWM")));
  EXPECT_TRUE(view.OnMenuCommand(FourCC("mSMy")));
  EXPECT_TRUE(view.OnMenuCommand(FourCC("mLIm")));
  EXPECT_TRUE(view.OnMenuCommand(FourCC("mLRl")));
  EXPECT_FALSE(view.OnMenuCommand(FourCC("mXyz")));
  // Of the four known commands, "mDWM" and "mSMy" end at the host, the latter as a request for
  // kind 15, while "mLIm" and "mLRl" call the view's own import and reload. The unknown code is
  // answered with false.
  EXPECT_EQ(host.downloadManagerShown, 1);
  EXPECT_EQ(host.missingDesignKinds, std::vector<int>{15});
  EXPECT_EQ(view.importShapes, 1);
  EXPECT_EQ(view.reloads, 1);

  // Logged out, the item opens the login dialog; once the menu showed a login, it logs out.
  view.UpdateLoginItem();
  EXPECT_FALSE(view.GetLoginFlag());
  view.OnMenuCommand(FourCC("mLgI"));
  EXPECT_EQ(host.loginShown, 1);
  EXPECT_EQ(host.logouts, 0);
  // Changing the host is not enough for this check: UpdateLoginItem has to run afterwards to bring
  // the view's login flag up to date before the command is sent.
  host.loggedIn = true;
  host.userName = "ann";
  view.UpdateLoginItem();
  EXPECT_TRUE(view.GetLoginFlag());
  view.OnMenuCommand(FourCC("mLgI"));
  EXPECT_EQ(host.logouts, 1);
  // Still 1 from the first press: the same command now logs out and does not open the login dialog
  // as well.
  EXPECT_EQ(host.loginShown, 1);
}

// The corner is a square of 20 by 20: both x and y must be below 20. (19, 19) is the last point
// inside, and (20, 0) and (0, 20) fail on one coordinate each.
TEST(MyLibraryViewShell, OnlyAPressNearTheTopLeftCornerStartsTheViewDrag) {
  const struct {
    int x, y;
    bool drags;
  } cases[] = {{5, 5, true}, {0, 0, true}, {19, 19, true}, {25, 5, false}, {5, 25, false}, {20, 0, false}, {0, 20, false}};
  for (const auto& c : cases)
    EXPECT_EQ(CDW_KoltMyLibraryView_MyLibrary::StartsCornerDrag(c.x, c.y), c.drags) << c.x << ", " << c.y;
}

// A file goes by its last extension, whatever its case: ROSE2.KOLT reaches the designs,
// rose.kolt.zip counts as a zip and is refused, and a file merely named "kolt" has no extension at
// all.
TEST(MyLibraryViewShell, TheLibraryWindowRoutesDownloadsByExtensionAndReloadsQuietly) {
  ShellRecordingView designs, fonts, projects;
  CDW_KoltMyLibraryUI window(nullptr);
  // The order given here sets the index used by SelectView: designs 0, fonts 1, projects 2.
  window.SetViews(&designs, &fonts, &projects);
  ASSERT_EQ(window.GetViews().size(), 3u);

  const struct {
    const char* file;
    ShellRecordingView* view;
  } cases[] = {
      {"/d/rose.kolt", &designs}, {"/d/ROSE2.KOLT", &designs}, {"/d/card.vrun3", &projects},
      {"/d/card.vrun4", &projects}, {"/d/rose.svg", nullptr}, {"/d/kolt", nullptr}, {"/d/rose.kolt.zip", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Counted over the three views together, so a file handed to two of them would show up as a
    // difference of 2 and fail.
    const std::size_t before = designs.downloads.size() + projects.downloads.size() + fonts.downloads.size();
    EXPECT_EQ(window.AddDownloadedFile(CDW_FilePath(c.file), 1), c.view != nullptr);
    const std::size_t after = designs.downloads.size() + projects.downloads.size() + fonts.downloads.size();
    EXPECT_EQ(after - before, c.view ? 1u : 0u);
    if (c.view) {
      EXPECT_EQ(c.view->downloads.back(), CDW_FilePath(c.file).GetFileNameText(false));
    }
  }
  EXPECT_TRUE(fonts.downloads.empty());
  // The flags passed to the window arrive at the view unchanged.
  EXPECT_EQ(projects.lastFlags, 1u);

  // Each call runs over the three views with their update flag off. The loop below also checks
  // that the flag is on again afterwards.
  window.ReloadViews();
  window.UnloadViews();
  window.ReloadDownloads();
  for (ShellRecordingView* view : {&designs, &fonts, &projects}) {
    EXPECT_EQ(view->calls, (std::vector<std::string>{"reload quiet", "unload quiet", "downloads quiet"}));
    EXPECT_TRUE(view->GetUpdateFlag());
  }

  // Menu commands go to the current view only.
  EXPECT_FALSE(window.OnMenuCommand(FourCC("mDWM")));
  // Three views take the indexes 0 to 2, so 3 is refused. Until a select succeeds there is no
  // current view, which is why the command just before this was answered with false.
  EXPECT_FALSE(window.SelectView(3));
  ASSERT_TRUE(window.SelectView(1));
  EXPECT_TRUE(window.OnMenuCommand(FourCC("mDWM")));
  EXPECT_EQ(fonts.commands, std::vector<std::uint32_t>{FourCC("mDWM")});
  EXPECT_TRUE(designs.commands.empty());
  // Without a font view of the font kind there is no font to select.
  EXPECT_FALSE(window.SelectCurrentFont(nullptr));
}

TEST(MyLibraryViewShell, TheFolderButtonsFollowTheChosenFolderType) {
  using States = TDW_KoltFolderButtonStates;
  // The middle flag is the delete button, as noDelete and deleteOnly show.
  const States all{true, true, true}, none{}, noDelete{true, false, true}, deleteOnly{false, true, false};
  struct Case {
    std::int32_t type;  // -1: not a folder
    bool designChanges;
    States design;
    bool projectChanges;
    States project;
  };
  // The two trees part ways at the downloads: the design tree turns its buttons off there, while
  // the project tree keeps the first one for the downloads folder and the first two for a folder
  // below it. For a bundle or font folder the design tree clears its buttons and the project tree
  // reports no change. Where a changes column is false, the states beside it are not compared.
  const Case cases[] = {
      {kKoltFolderPlain, true, all, true, all},
      {3, true, all, true, all},
      {kKoltFolderMyLibrary, true, noDelete, true, noDelete},
      {kKoltFolderSearchResults, true, deleteOnly, true, deleteOnly},
      {kKoltFolderKoltLibrary, true, none, true, none},
      {kKoltFolderFavorites, true, none, true, none},
      {kKoltFolderDownloads, true, none, true, {true, false, false}},
      {kKoltFolderDownloadsChild, true, none, true, {true, true, false}},
      {kKoltFolderRecentDownloads, true, none, true, none},
      {kKoltFolderSvgCuts, false, none, false, none},
      {kKoltFolderTest, false, none, false, none},
      {kKoltFolderShortcut, false, none, false, none},
      {kKoltFolderKoltBundle, true, none, false, none},
      {kKoltFolderFont, true, none, false, none},
      {-1, true, none, true, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<CDW_KoltFileEntry> entry =
        c.type < 0 ? std::make_unique<CDW_KoltFileEntrySvg>() : ShellFolder(c.type);
    // These starting values differ from the expected sets all, none and deleteOnly and from the
    // two download sets, so a row with one of those passes only if the function wrote its states.
    States design{true, false, true}, project{true, false, true};
    EXPECT_EQ(CDW_KoltMyLibraryTreeView_MyLibrary::DesignButtonStates(entry.get(), design), c.designChanges);
    if (c.designChanges) {
      EXPECT_EQ(design, c.design);
    }
    EXPECT_EQ(CDW_KoltMyLibraryTreeView_Projects::ProjectButtonStates(entry.get(), project), c.projectChanges);
    if (c.projectChanges) {
      EXPECT_EQ(project, c.project);
    }
  }
  // No chosen entry counts as a change that turns the three buttons off. Starting with them on
  // makes the clearing visible.
  States nothing{true, true, true};
  EXPECT_TRUE(CDW_KoltMyLibraryTreeView_MyLibrary::DesignButtonStates(nullptr, nothing));
  EXPECT_EQ(nothing, none);
  nothing = all;
  EXPECT_TRUE(CDW_KoltMyLibraryTreeView_Projects::ProjectButtonStates(nullptr, nothing));
  EXPECT_EQ(nothing, none);
}

// The path is matched folder by folder, not as plain text: for a root named Downloads, a neighbour
// "Downloadsx/y" begins with the same letters but is not below it and gets no entry.
TEST(MyLibraryViewShell, AFolderPathBelowARootGetsItsMissingFolderEntries) {
  kolt::test::TempDir dir;
  const std::string root = dir.File("Downloads");
  mkdir(root.c_str(), 0700);
  ShellRecordingView view;
  CDW_KoltFileEntryFolder downloads("Downloads");
  downloads.SetFromPath(CDW_FilePath(root.c_str()), 0);
  // The type matters here: it is what makes the entries below this root download sub-folders.
  downloads.SetFolderType(kKoltFolderDownloads);

  // Neither folder has an entry yet, so one call has to make both and return the innermost.
  CDW_KoltFileEntryFolder* roses = view.MakeFolderPath(CDW_FilePath((root + "/flowers/roses").c_str()), &downloads);
  ASSERT_NE(roses, nullptr);
  EXPECT_EQ(roses->GetPath().GetPosixText(), root + "/flowers/roses");
  ASSERT_EQ(downloads.GetFolders().size(), 1u);
  CDW_KoltFileEntry* flowers = downloads.GetFolders()[0];
  EXPECT_EQ(roses->GetParent(), flowers);
  // Folders below the downloads are download sub-folders.
  EXPECT_EQ(flowers->GetFolderType(), kKoltFolderDownloadsChild);
  // Outermost first, because roses needs the flowers entry as its parent.
  EXPECT_EQ(view.made, (std::vector<std::pair<std::string, std::string>>{{"flowers", "Downloads"}, {"roses", "flowers"}}));

  // Found again, not made twice; the root's own path is the root.
  EXPECT_EQ(view.MakeFolderPath(CDW_FilePath((root + "/flowers/roses/").c_str()), &downloads), roses);
  // Asked for itself, the root hands back the entry that was passed in and reports nothing made,
  // so the count below stays at 2.
  EXPECT_EQ(view.MakeFolderPath(CDW_FilePath(root.c_str()), &downloads), &downloads);
  EXPECT_EQ(view.made.size(), 2u);

  // Nothing outside the root, nor a path that climbs out of it.
  for (const std::string& outside : {dir.File("Other/x"), root + "x/y", root + "/../escape", root + "/a/./b", std::string()})
    EXPECT_EQ(view.MakeFolderPath(CDW_FilePath(outside.c_str()), &downloads), nullptr) << outside;
  // Without a root entry there is nothing to hang a folder on, so even a path inside the downloads
  // gives null.
  EXPECT_EQ(view.MakeFolderPath(CDW_FilePath((root + "/a").c_str()), nullptr), nullptr);
  // Still just flowers: a refused path leaves no half-made chain behind. "/a/./b" is turned down
  // as a whole and does not leave an entry for "a".
  EXPECT_EQ(downloads.GetFolders().size(), 1u);
}

TEST(MyLibraryViewShell, AProjectChosenAnywhereInTheLibraryOpensThroughTheSaveChangesQuestion) {
  LibraryViewTestHost host;
  ShellDesignView designs(&host);
  CDW_KoltMyLibraryView_Projects projectShell(nullptr, &host, "p");
  CDW_KoltMyLibraryThumbView_MyLibrary designPane(&designs);
  // The projects pane is built on the design view too. What a pane does with a project depends on
  // the entry, not on which library the view belongs to.
  CDW_KoltMyLibraryThumbView_Projects projectPane(&designs);
  CDW_KoltFileEntryVrun project;
  project.SetFromPath(CDW_FilePath("/lib/card.vrun4"), 0);
  CDW_KoltFileEntrySvg svg;
  svg.SetFromPath(CDW_FilePath("/lib/missing.svg"), 0);

  // Four ways in, two views and two panes, and each must ask the host exactly once.
  designs.OpenEntry(&project);
  projectShell.OpenEntry(&project);
  designPane.OpenEntry(&project);
  projectPane.OpenEntry(&project);
  EXPECT_EQ(host.projectsAsked, std::vector<std::string>(4, "/lib/card.vrun4"));
  // A project replaces the open document through the host's question; it must not be added to the
  // document as an object.
  EXPECT_TRUE(host.placed.empty());

  // Other entries never reach the project route; nothing at all comes of no entry.
  projectShell.OpenEntry(&svg);
  projectPane.OpenEntry(&svg);
  designs.OpenEntry(nullptr);
  projectPane.OpenEntry(nullptr);
  // The count is still the 4 from above: the two svg opens and the two null ones added no request.
  EXPECT_EQ(host.projectsAsked.size(), 4u);
}

}  // namespace
