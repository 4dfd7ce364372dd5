// The library window of the real main window (offscreen) is made when the user first asks for it:
// a start makes none; Window > Library and the quick bar's library button make
// it and show it with its views filled from the libraries, the same road hides it again and the
// keyboard goes back to the main window; a start on a saved layout makes it only when the layout
// shows it; a second main window makes its own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/TDW_Rect.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_WorkspaceLayout.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/ui/CDW_KoltMyLibraryDialog.h"
#include "library/views/CDW_KoltMyLibraryFontPanes.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "library/views/CDW_KoltMyLibraryView_Fonts.h"
#include "platform/Preferences.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "text/CDW_KoltFontManager.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltQuickbarUI.h"

namespace {

using kolt::test::opening::ShownWindowTest;

struct LibraryRoad {
  const char* name;
  std::function<bool(CDW_KoltWorkspaceDialog&)> take;
};

const std::vector<LibraryRoad>& LibraryRoads() {
  static const std::vector<LibraryRoad> roads = {
      {"Window > Library", [](CDW_KoltWorkspaceDialog&) { return TestChooseMenuCommand(FourCC("mWlb")); }},
      {"the quick bar's library button",
       [](CDW_KoltWorkspaceDialog& w) {
         return w.GetQuickbar() != nullptr && TestHitControl(w.GetQuickbar()->GetLibraryButton().GetControl());
       }},
  };
  return roads;
}

class WorkspaceLibraryWindow : public ShownWindowTest {
 protected:
  void SetUp() override {
    ShownWindowTest::SetUp();
    routing_ = std::make_unique<kolt::test::ApplicationCommandRouting>(window.get());
  }
  void TearDown() override {
    routing_.reset();
    ShownWindowTest::TearDown();
  }
  // A main window made and shown as at the program's start, the previous one closed.
  void StartAgain() {
    routing_->SetMainWindow(nullptr);
    window.reset();
    MakeWindow(true);
    routing_->SetMainWindow(window.get());
    ShowWindow(window->GetWindow());
    SelectWindow(window->GetWindow());
    RunCurrentEventLoop(0);
  }
  // Events run until the window is the active one, or about ten seconds passed.
  static bool WaitUntilActive(WindowRef target) {
    for (int i = 0; i < 400 && !IsWindowActive(target); ++i) RunCurrentEventLoop(0.025);
    return IsWindowActive(target);
  }
  // The folder entry has an item in the view's tree.
  static bool TreeShows(CDW_KoltMyLibraryViewUI* view, CDW_KoltFileEntry* folder) {
    CDW_KoltMyLibraryTreeView* pane = view != nullptr ? view->GetTreeView() : nullptr;
    return folder != nullptr && pane != nullptr && pane->GetTree() != nullptr &&
           pane->GetTree()->FindItem(folder, nullptr) != nullptr;
  }
  // The library window's views hold what the libraries hold now: the design and project folders
  // in their trees, every font of the font lists in list order.
  static void ExpectViewsFilled(CDW_KoltWorkspaceDialog& owner, CDW_KoltMyLibraryDialog* library) {
    ASSERT_EQ(library->GetViews().size(), 3u);
    EXPECT_EQ(library->GetMainWindow(), owner.GetLibraryHost());
    EXPECT_EQ(library->GetShownView(), library->GetMyLibraryView()) << "the first tab is shown";
    CDW_KoltMyLibraryManager_MyLibrary* designs = owner.GetDesignLibraryManager();
    ASSERT_NE(designs, nullptr);
    int designFolders = 0;
    for (CDW_KoltFileEntry* folder : {designs->GetFavoritesFolder(), designs->GetProductLibraryFolder(),
                                      designs->GetMyLibraryFolder(), designs->GetDownloadsFolder(),
                                      designs->GetRecentDownloadsFolder()}) {
      if (folder == nullptr) continue;
      ++designFolders;
      EXPECT_TRUE(TreeShows(library->GetMyLibraryView(), folder)) << folder->GetPath().GetPosixText();
    }
    EXPECT_GT(designFolders, 0);
    CDW_KoltMyLibraryManager_Projects* projects = owner.GetProjectLibraryManager();
    ASSERT_NE(projects, nullptr);
    EXPECT_TRUE(TreeShows(library->GetProjectsView(), projects->GetMyProjectsFolder()));
    auto* fontView = dynamic_cast<CDW_KoltMyLibraryView_Fonts*>(library->GetFontsView());
    ASSERT_NE(fontView, nullptr);
    auto* fontPane = dynamic_cast<CDW_KoltMyLibraryTreeView_Fonts*>(fontView->GetTreeView());
    ASSERT_NE(fontPane, nullptr);
    const TDW_FontList& fonts = owner.GetFontManager()->GetFontList(CDW_KoltFontManager::kListAll);
    ASSERT_FALSE(fonts.empty());
    ASSERT_EQ(fontPane->GetFontList().GetRowCount(), int(fonts.size()));
    for (int row = 0; row < int(fonts.size()); ++row)
      EXPECT_EQ(fontPane->GetFontList().EntryAt(row)->GetFont(), fonts[std::size_t(row)]) << row;
  }

  std::unique_ptr<kolt::test::ApplicationCommandRouting> routing_;
};

}  // namespace

TEST_F(WorkspaceLibraryWindow, AStartMakesNoneAndEachRoadMakesShowsAndHidesIt) {
  for (const LibraryRoad& road : LibraryRoads()) {
    SCOPED_TRACE(road.name);
    StartAgain();
    ASSERT_TRUE(window->HasStarted());
    EXPECT_EQ(window->GetLibraryWindow(), nullptr) << "the start made the library window";
    EXPECT_EQ(window->GetLibraryUI(), nullptr);
    ASSERT_TRUE(page->AddObject(kolt::test::MakeRectShape(0, 0, 96, 48), 0, nullptr));

    ASSERT_TRUE(road.take(*window));
    CDW_KoltMyLibraryDialog* library = window->GetLibraryWindow();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(window->GetLibraryUI(), library);
    EXPECT_TRUE(library->IsVisible());
    EXPECT_TRUE(WaitUntilActive(library->GetWindow())) << "the library window did not come to the front";
    ExpectViewsFilled(*window, library);

    // The same road hides it; the main window takes the keyboard again.
    ASSERT_TRUE(road.take(*window));
    EXPECT_EQ(window->GetLibraryWindow(), library) << "made once";
    EXPECT_FALSE(library->IsVisible());
    ASSERT_TRUE(WaitUntilActive(window->GetWindow())) << "the main window did not get the keyboard back";
    page->GetSelection().Clear();
    ASSERT_TRUE(TestSendKey(window->GetWindow(), u'a', 0, cmdKey));
    EXPECT_EQ(page->GetSelection().Count(), TopLevelCount()) << "Command-A did not reach the main window";

    // And shows it again, as it was left.
    ASSERT_TRUE(road.take(*window));
    EXPECT_TRUE(library->IsVisible());
    EXPECT_EQ(library->GetShownView(), library->GetMyLibraryView());
  }
}

TEST_F(WorkspaceLibraryWindow, EachMainWindowMakesItsOwnAndClosesWithOrWithoutIt) {
  auto second = std::make_unique<CDW_KoltWorkspaceDialog>();
  ASSERT_TRUE(second->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || second->GetWindow());
  ShowWindow(second->GetWindow());
  SelectWindow(second->GetWindow());
  ASSERT_TRUE(WaitUntilActive(second->GetWindow()));
  EXPECT_EQ(second->GetLibraryWindow(), nullptr);

  // The menu command goes to the window in front: only its library window is made.
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
  ASSERT_NE(second->GetLibraryWindow(), nullptr);
  EXPECT_TRUE(second->GetLibraryWindow()->IsVisible());
  EXPECT_EQ(window->GetLibraryWindow(), nullptr);
  ExpectViewsFilled(*second, second->GetLibraryWindow());

  // The second closes with its library shown; the first, without one, still makes its own.
  second.reset();
  SelectWindow(window->GetWindow());
  ASSERT_TRUE(WaitUntilActive(window->GetWindow()));
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
  ASSERT_NE(window->GetLibraryWindow(), nullptr);
  EXPECT_TRUE(window->GetLibraryWindow()->IsVisible());
  ExpectViewsFilled(*window, window->GetLibraryWindow());
}

TEST_F(WorkspaceLibraryWindow, AStartOnASavedLayoutMakesTheLibraryOnlyWhenTheLayoutShowsIt) {
  TDW_AppSettings& settings = GetAppSettings();
  const auto clearLayouts = [&settings] {
    while (settings.GetWorkspaceLayoutCount() > 0) settings.RemoveWorkspaceLayout(settings.GetWorkspaceLayout(0));
    settings.currentWorkspace = 1;
  };
  struct Case {
    const char* name;
    bool shown;
  };
  for (const Case& c : {Case{"library shown", true}, Case{"library hidden", false}}) {
    SCOPED_TRACE(c.name);
    clearLayouts();
    auto* layout = new TDW_WorkspaceLayout;
    layout->name.SetText(c.name);
    layout->shapesX = 260;
    layout->shapesY = 140;
    layout->shapesWidth = 700;
    layout->shapesHeight = 480;
    layout->shapesVisible = c.shown;
    ASSERT_TRUE(settings.AddOrReplaceWorkspaceLayout(layout));
    settings.currentWorkspace = 100;
    ASSERT_TRUE(settings.Save());
    kolt::platform::ResetPreferencesCache();

    StartAgain();
    ASSERT_EQ(GetAppSettings().currentWorkspace, 100);
    CDW_KoltMyLibraryDialog* library = window->GetLibraryWindow();
    if (!c.shown) {
      EXPECT_EQ(library, nullptr) << "the start made a library its layout hides";
      continue;
    }
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(library->IsVisible());
    TDW_Rect frame;
    ASSERT_TRUE(library->GetStructureBounds(frame));
    EXPECT_EQ(frame.left, 260);
    EXPECT_EQ(frame.top, 140);
    ExpectViewsFilled(*window, library);
  }
  clearLayouts();
  ASSERT_TRUE(settings.Save());
  kolt::platform::ResetPreferencesCache();
}

TEST_F(WorkspaceLibraryWindow, ItsCloseBoxHidesItAndTheMainWindowTakesTheKeyboardAgain) {
  ASSERT_TRUE(page->AddObject(kolt::test::MakeRectShape(0, 0, 96, 48), 0, nullptr));
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
  CDW_KoltMyLibraryDialog* library = window->GetLibraryWindow();
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(WaitUntilActive(library->GetWindow()));

  // What the window system sends for a click on the close box.
  WindowRef closed = library->GetWindow();
  EventRef close = nullptr;
  ASSERT_EQ(CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, 0, &close), noErr);
  SetEventParameter(close, kEventParamDirectObject, typeWindowRef, sizeof closed, &closed);
  EXPECT_EQ(SendEventToEventTarget(close, GetWindowEventTarget(closed)), noErr);
  ReleaseEvent(close);
  EXPECT_FALSE(library->IsVisible());
  ASSERT_EQ(window->GetLibraryWindow(), library) << "closing it let it go";
  ASSERT_TRUE(WaitUntilActive(window->GetWindow())) << "the main window did not get the keyboard back";
  page->GetSelection().Clear();
  ASSERT_TRUE(TestSendKey(window->GetWindow(), u'a', 0, cmdKey));
  EXPECT_EQ(page->GetSelection().Count(), TopLevelCount());

  // Window > Library brings the same window back.
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
  EXPECT_EQ(window->GetLibraryWindow(), library);
  EXPECT_TRUE(library->IsVisible());
}
