// The library window: its tab strip (one tab per view, as wide as the view's name plus 44 points,
// the menu button's corner left alone), the view shown below the strip as the window is resized,
// the menu button, and the splitter bar between the panes of a view, which follows the pointer
// but never lets a pane become narrower than 10 points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "draw/CDW_OffscreenContext.h"
#include "draw/TDW_Font.h"
#include "library/ui/CDW_KoltMyLibraryDialog.h"
#include "library/ui/CDW_KoltMyLibrarySplitterView.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "tests/framework/NibTestSupport.h"
#include "tests/framework/StartupTestHome.h"
#include "tests/library/MyLibraryViewTestHost.h"
#include "windowing/ControlTestHooks.h"
#include "windowing/HIView.h"
#include "windowing/QtTestHooks.h"

namespace {

// The content size the window is expected to have once created. Below the 40-point strip a view
// then gets 900 x 560, the size the view windows written in SetUp declare.
constexpr int kLibWinWidth = 900, kLibWinHeight = 600;
constexpr int kLibWinSplit = 200;

// The source tree's resources folder (the test data folder need not exist).
std::string LibWinResources() {
  // Cutting at the last /tests/ keeps a checkout that itself lies under a folder of that name
  // working: /tests/kolt/tests/data gives /tests/kolt/resources. With no such part rfind gives
  // npos, so the whole path stays and gets /resources appended.
  const std::string data = KOLT_TEST_DATA_DIR;
  return data.substr(0, data.rfind("/tests/")) + "/resources";
}

// A pane that remembers the last size it was told.
class LibWinPane : public CDW_Dialog {
 public:
  bool OnSize(int width, int height) override {
    told = {width, height};
    return false;
  }
  std::pair<int, int> told{-1, -1};
};

// A view with two plain panes on either side of the splitter bar.
class LibWinView : public CDW_KoltMyLibraryViewUI {
 public:
  LibWinView(CDW_KoltMyLibraryUI* window, const CDW_String& name)
      : CDW_KoltMyLibraryViewUI(window, nullptr, name) {}
  CDW_KoltMyLibraryTreeView* GetTreeView() override { return nullptr; }
  CDW_KoltMyLibraryThumbView* GetThumbView() override { return nullptr; }
  void ShowButtonMenu(const Point&) override { ++menuPresses; }

  // The order matters: the bar's width is known only after CreateSplitter, the right pane's left
  // edge needs that width, and SetSplitterPanes needs both panes to exist. With a bar of 8 points
  // in a 900-point view the right pane covers 208 to 900.
  bool OnInitDialog() override {
    int width = 0, height = 0;
    GetWidthHeight(width, height);
    const TDW_Rect leftFrame{0, 0, kLibWinSplit, height};
    left.CreateEmbedded(nullptr, "IDD_LIBWIN_PANE", FourCC("vPan"), &leftFrame, this, GetRootView(), 1);
    CreateSplitter(kLibWinSplit, nullptr);
    const int bar = GetSplitter()->GetSplitterWidth();
    const TDW_Rect rightFrame{kLibWinSplit + bar, 0, width, height};
    right.CreateEmbedded(nullptr, "IDD_LIBWIN_PANE", FourCC("vPan"), &rightFrame, this, GetRootView(), 1);
    SetSplitterPanes(&left, &right);
    return true;
  }

  LibWinPane left, right;
  int menuPresses = 0;
};

class LibWinDialog : public CDW_KoltMyLibraryDialog {
 public:
  LibWinDialog() : CDW_KoltMyLibraryDialog(nullptr) {}
  // The cast holds because NewView makes nothing but LibWinView objects. at() throws for an index
  // outside the list; a negative one turns into a huge std::size_t and throws too.
  LibWinView* View(int index) { return static_cast<LibWinView*>(GetViews().at(std::size_t(index))); }
  // When set, the name of the third view (a long one reaches under the menu button).
  std::string thirdName;

 protected:
  // Called by the base class with the tab counted from 0; the view is handed over to the caller.
  // The name is taken when the view is made, so thirdName has to be set before Create.
  std::unique_ptr<CDW_KoltMyLibraryViewUI> NewView(int tab, const CDW_String& name) override {
    return std::make_unique<LibWinView>(
        this, tab == 2 && !thirdName.empty() ? CDW_String(thirdName.c_str()) : name);
  }
};

HIRect LibWinFrame(HIViewRef view) {
  HIRect frame{};
  HIViewGetFrame(view, &frame);
  return frame;
}

// Opens the library window on files written for the test. dialog stands for the window made with
// the fixture; a test that wants another one assigns owned and from then on uses *owned.
class LibraryWindowAndSplitter : public NibFixture {
 protected:
  // The steps build on one another: the files are written before the bundle opens, and the bundle
  // is open before Create looks up the window and the strings. A failed ASSERT here ends SetUp,
  // and gtest then skips the test body.
  void SetUp() override {
    NibFixture::SetUp();
    // The program's library window, strings and splitter images; the views are plain panes.
    const std::string nib = "English.lproj/main.nib/";
    // The splitter needs its normal and its disabled images alike: with a single one missing it
    // makes no bar, as the last test of this fixture shows.
    for (const char* file :
         {"English.lproj/Localizable.strings", "English.lproj/main.nib/IDD_MY_LIBRARY.xml", "HSplitter.png",
          "VSplitter.png", "HRidges.png", "VRidges.png", "HSplitterDisabled.png", "VSplitterDisabled.png",
          "HRidgesDisabled.png", "VRidgesDisabled.png"}) {
      const std::string bytes = kolt::test::ReadFileBytes(LibWinResources() + "/" + file);
      ASSERT_FALSE(bytes.empty()) << file;
      ASSERT_TRUE(kolt::test::WriteFileBytes(Path(file), bytes)) << file;
    }
    for (const auto& [name, id] :
         {std::pair{"IDD_MY_LIBRARY_VIEW", 2181}, {"IDD_FONT_VIEW", 2184}, {"IDD_PROJECTS_VIEW", 2187}}) {
      WriteNib("English", name,
               std::string("<window name=\"") + name + "\" kind=\"pane\" width=\"900\" height=\"560\">" +
                   "<control kind=\"userpane\" sig=\"vVew\" id=\"" + std::to_string(id) +
                   "\" frame=\"0 0 900 560\"/></window>");
    }
    WriteNib("English", "IDD_LIBWIN_PANE",
             R"(<window name="IDD_LIBWIN_PANE" kind="pane" width="200" height="560">
               <control kind="userpane" sig="vPan" id="1" frame="0 0 200 560"/></window>)");
    ReleaseLanguageBundles();
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
  }
  void TearDown() override {
    owned.reset();
    NibFixture::TearDown();
  }

  // The width the strip gives a name: its text width in the 11-point system font plus 44.
  static int TabWidth(const char* name) {
    // Measures the name the way the strip is expected to, so the tests hold whatever font the
    // machine has: a name 60 points wide gives a tab of 104.
    CDW_OffscreenContext context;
    context.Create(200, 50, 32);
    TDW_Font font;
    font.SetSize(11);
    context.SetFont(font);
    int width = 0, height = 0;
    context.MeasureText(CDW_String(name), width, height);
    return width + CDW_KoltControlMyLibraryTabs::kTabPadding;
  }
  std::vector<bool> Visible() {
    std::vector<bool> shown;
    for (CDW_KoltMyLibraryViewUI* view : dialog.GetViews())
      shown.push_back(HIViewIsVisible(view->GetRootView()));
    return shown;
  }

  // Must stay declared ahead of dialog: members are initialised in order of declaration, and
  // dialog binds to *owned.
  std::unique_ptr<LibWinDialog> owned = std::make_unique<LibWinDialog>();
  LibWinDialog& dialog = *owned;  // the fixture's window (a test may replace it before use)
};

TEST_F(LibraryWindowAndSplitter, OpensWithThreeTabsAsWideAsTheirNamesAndTheFirstViewShown) {
  ASSERT_EQ(dialog.GetViews().size(), 3u);
  EXPECT_EQ(dialog.GetCurrentView(), dialog.GetMyLibraryView());
  EXPECT_EQ(dialog.GetViews()[1], dialog.GetFontsView());
  EXPECT_EQ(dialog.GetViews()[2], dialog.GetProjectsView());
  EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false}));
  const int first = TabWidth(CDW_String(1241).GetText()), second = TabWidth(CDW_String(1242).GetText()),
            third = TabWidth(CDW_String(1243).GetText());
  // Edges are running sums, the right end of each tab: widths 100, 80 and 90 would give 100, 180
  // and 270.
  EXPECT_EQ(dialog.GetTabs().GetTabEdges(),
            (std::vector<std::int32_t>{first, first + second, first + second + third}));
  // The view shown fills the window below the 40-point strip.
  TDW_Rect size;
  dialog.GetMyLibraryView()->GetSize(size);
  EXPECT_EQ(size.Width(), kLibWinWidth);
  EXPECT_EQ(size.Height(), kLibWinHeight - 40);
  EXPECT_EQ(LibWinFrame(dialog.GetMyLibraryView()->GetRootView()).origin.y, 40);
}

TEST_F(LibraryWindowAndSplitter, AClickOnATabShowsItsViewAndNothingElseChangesTheTab) {
  const std::vector<std::int32_t> edges = dialog.GetTabs().GetTabEdges();
  ASSERT_EQ(edges.size(), 3u);
  // A real click through the window reaches the strip.
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), (edges[0] + edges[1]) / 2, 20));
  EXPECT_EQ(dialog.GetCurrentView(), dialog.GetFontsView());
  EXPECT_EQ(Visible(), (std::vector<bool>{false, true, false}));

  struct ClickCase {
    const char* what;
    int x;
    int expected;  // tab shown afterwards
  };
  const int stripWidth = dialog.GetTabs().GetWidth();
  // The cases run in order, and a click that hits no tab must keep what the case before chose:
  // right of the last tab stays at 0, the menu corner at 2, the strip's right edge at 1. At x =
  // edges[0] the second tab answers, so a tab includes its left edge and not its right.
  const ClickCase cases[] = {
      {"first tab", edges[0] / 2, 0},          {"right of the last tab", edges[2] + 20, 0},
      {"third tab", edges[2] - 2, 2},          {"menu button corner", stripWidth - 10, 2},
      {"second tab's left edge", edges[0], 1}, {"strip's right edge", stripWidth - 1, 1},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(dialog.GetTabs().OnClick(c.x, 20));
    EXPECT_EQ(dialog.GetCurrentView(), dialog.GetViews()[std::size_t(c.expected)]);
    std::vector<bool> expected(3, false);
    expected[std::size_t(c.expected)] = true;
    EXPECT_EQ(Visible(), expected);
  }
}

TEST_F(LibraryWindowAndSplitter, TabsUnderTheMenuButtonCornerCannotBeClicked) {
  // A view whose name is so long that its tab runs under the menu button's 50 points.
  owned = std::make_unique<LibWinDialog>();
  // Meant to push the third tab past the strip's right end; the ASSERT_GT below proves that it
  // did.
  owned->thirdName = std::string(150, 'W');
  ASSERT_TRUE(owned->Create());
  LibWinDialog& wide = *owned;
  const std::vector<std::int32_t> edges = wide.GetTabs().GetTabEdges();
  const int width = wide.GetTabs().GetWidth();
  ASSERT_EQ(edges.size(), 3u);
  ASSERT_GT(edges[2], width);
  // In a strip 900 points wide the clicks fall at 851 and 899, inside the last 50 points, and
  // change nothing; 849 is just outside them and reaches the third tab. The order keeps the first
  // view shown until that last click.
  EXPECT_TRUE(wide.GetTabs().OnClick(width - 49, 20));
  EXPECT_EQ(wide.GetCurrentView(), wide.GetMyLibraryView());
  EXPECT_TRUE(wide.GetTabs().OnClick(width - 1, 20));
  EXPECT_EQ(wide.GetCurrentView(), wide.GetMyLibraryView());
  EXPECT_TRUE(wide.GetTabs().OnClick(width - 51, 20));
  EXPECT_EQ(wide.GetCurrentView(), wide.GetProjectsView());
  // Drawing such a strip stays within the 2560-point surface.
  wide.GetTabs().Render();
}

// How many pixels of a column of the strip's drawing surface have the grey level.
int LibWinGreyCount(CDW_OffscreenContext& surface, int x, int level) {
  // Steps through the rows by GetBytesPerRow, which may exceed width * 4, and needs four bytes per
  // pixel. The match is exact, so a blended pixel at the edge of a letter does not count. x must
  // lie inside the surface.
  int width = 0, height = 0, count = 0;
  surface.GetSize(width, height);
  for (int y = 0; y < height; ++y) {
    const unsigned char* pixel = surface.GetPixels() + y * surface.GetBytesPerRow() + x * 4;
    if (pixel[0] == level && pixel[1] == level && pixel[2] == level) ++count;
  }
  return count;
}

TEST_F(LibraryWindowAndSplitter, TheCurrentTabIsDrawnLightAndTheOthersFramed) {
  CDW_KoltControlMyLibraryTabs& tabs = dialog.GetTabs();
  const int height = tabs.GetStripHeight();
  ASSERT_GT(height, 0);
  for (int current : {0, 1}) {
    SCOPED_TRACE(current);
    ASSERT_TRUE(dialog.SelectView(current));
    tabs.Render();
    const std::vector<std::int32_t> edges = tabs.GetTabEdges();
    // Columns right of each name's text, inside the tab.
    const int inFirst = edges[0] - 3, inSecond = edges[1] - 3;
    const int lit = current == 0 ? inFirst : inSecond, unlit = current == 0 ? inSecond : inFirst;
    EXPECT_EQ(LibWinGreyCount(tabs.GetSurface(), lit, 235), height);
    EXPECT_EQ(LibWinGreyCount(tabs.GetSurface(), unlit, 235), 0);
    // An unlit tab shows the strip's two bands inside its frame and ends in a lighter line.
    EXPECT_GT(LibWinGreyCount(tabs.GetSurface(), unlit, 135), height / 2 - 3);
    // Each band takes about half the height and the frame a few rows: in a strip of 40 rows each
    // band must show at least 18.
    EXPECT_GT(LibWinGreyCount(tabs.GetSurface(), unlit, 150), height / 2 - 3);
    EXPECT_EQ(LibWinGreyCount(tabs.GetSurface(), edges[2] - 1, 175), height);
    // Past the last tab only the bands.
    EXPECT_EQ(LibWinGreyCount(tabs.GetSurface(), edges[2] + 20, 135) +
                  LibWinGreyCount(tabs.GetSurface(), edges[2] + 20, 150),
              height);
  }
}

TEST_F(LibraryWindowAndSplitter, SelectingAViewOutsideTheListChangesNothing) {
  // Starting from the last view makes a fallback to the first one visible. -1 and 3 are the
  // nearest indexes outside 0 to 2.
  ASSERT_TRUE(dialog.SelectView(2));
  for (int index : {-1, 3, 100}) {
    EXPECT_FALSE(dialog.SelectView(index)) << index;
    EXPECT_EQ(dialog.GetCurrentView(), dialog.GetProjectsView());
    EXPECT_EQ(Visible(), (std::vector<bool>{false, false, true}));
  }
}

TEST_F(LibraryWindowAndSplitter, TheViewShownStaysFortyPointsShorterAndTheMenuButtonAtTheRightEdge) {
  TDW_Rect button;
  dialog.GetMenuButton().GetFrame(button);
  const int buttonMargin = kLibWinWidth - button.right;
  struct SizeCase {
    int width, height;
  };
  for (const SizeCase c : {SizeCase{1100, 700}, SizeCase{950, 820}, SizeCase{kLibWinWidth, kLibWinHeight}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // SetSize counts the window's frame, so the content may come out smaller; the size is read
    // back and passed to OnSize by hand, and the expectations use the content's numbers.
    ASSERT_TRUE(dialog.SetSize(c.width, c.height));
    int width = 0, height = 0;  // the content, inside the window's frame
    ASSERT_TRUE(dialog.GetWidthHeight(width, height));
    dialog.OnSize(width, height);
    // One of the two views was hidden while the window changed size, so this also shows that a
    // view chosen later has the new size.
    for (int tab : {0, 2}) {
      ASSERT_TRUE(dialog.SelectView(tab));
      TDW_Rect size;
      dialog.GetCurrentView()->GetSize(size);
      EXPECT_EQ(size.Width(), width);
      EXPECT_EQ(size.Height(), height - 40);
    }
    dialog.GetMenuButton().GetFrame(button);
    if (width >= kLibWinWidth) {
      EXPECT_EQ(button.right, width - buttonMargin);
      EXPECT_EQ(dialog.GetTabs().GetWidth(), width);
    }
  }
}

TEST_F(LibraryWindowAndSplitter, TheMenuButtonOpensTheMenuOfTheViewShown) {
  // A press opens the menu; the release's hit that follows must not open it a second time.
  const auto click = [this] {
    const Point centre = TestViewCentre(dialog.GetMenuButton().GetControl());
    return TestSendMouseClick(dialog.GetWindow(), centre.h, centre.v);
  };
  ASSERT_TRUE(click());
  // One click on view 0 and two on view 1 must give the counts 1, 2 and 0; opening on the release
  // too would give 2, 4 and 0.
  ASSERT_TRUE(dialog.SelectView(1));
  ASSERT_TRUE(click());
  ASSERT_TRUE(click());
  EXPECT_EQ(dialog.View(0)->menuPresses, 1);
  EXPECT_EQ(dialog.View(1)->menuPresses, 2);
  EXPECT_EQ(dialog.View(2)->menuPresses, 0);
}

TEST_F(LibraryWindowAndSplitter, ClosingHidesTheWindowAndKeepsItsViews) {
  EXPECT_TRUE(dialog.OnClose());
  EXPECT_FALSE(dialog.IsVisible());
  ASSERT_NE(dialog.GetWindow(), nullptr);
  EXPECT_EQ(dialog.GetViews().size(), 3u);
  dialog.Show(true);
  EXPECT_TRUE(dialog.IsVisible());
}

TEST_F(LibraryWindowAndSplitter, DraggingTheSplitterMovesTheBorderButKeepsBothPanesTenPointsWide) {
  LibWinView* view = dialog.View(0);
  CDW_KoltMyLibrarySplitterView* splitter = view->GetSplitter();
  ASSERT_NE(splitter, nullptr);
  ASSERT_TRUE(splitter->HasBar());
  const int bar = splitter->GetSplitterWidth();
  ASSERT_GT(bar, 0);
  struct DragCase {
    const char* what;
    int toX;     // pointer, in the view
    int border;  // where the bar ends up
  };
  // The limit for the bar's left edge: with a bar of 8 points it is 900 - 8 - 10 = 882, and the
  // right pane covers 890 to 900.
  const int rightmost = kLibWinWidth - bar - CDW_KoltMyLibrarySplitterView::kMinimumPaneWidth;
  const DragCase cases[] = {
      {"to the right", 420, 420},
      {"back left", 150, 150},
      {"past the left window edge", -80, 10},
      {"onto the left edge", 3, 10},
      {"past the right window edge", kLibWinWidth + 200, rightmost},
      {"just inside the right limit", rightmost - 1, rightmost - 1},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each drag grabs the bar at its middle, wherever the last case left it. The bar's left edge
    // ends at the pointer's x itself, without the grab offset: a drag to 420 gives 420.
    const int from = splitter->GetBarFrame().left + bar / 2;
    const int y = 40 + 100;
    // A Point holds v before h, hence y first. The view starts at the window's left edge, so x is
    // the same in both; y is 100 points below the strip.
    ASSERT_TRUE(TestSendMouseDrag(dialog.GetWindow(), {{short(y), short(from)}, {short(y), short(c.toX)}}));
    EXPECT_EQ(splitter->GetBarFrame().left, c.border);
    const HIRect left = LibWinFrame(view->left.GetRootView()), right = LibWinFrame(view->right.GetRootView());
    EXPECT_EQ(left.origin.x, 0);
    EXPECT_EQ(left.size.width, c.border);
    EXPECT_EQ(right.origin.x, c.border + bar);
    EXPECT_EQ(right.origin.x + right.size.width, kLibWinWidth);
    EXPECT_GE(right.size.width, CDW_KoltMyLibrarySplitterView::kMinimumPaneWidth);
    EXPECT_EQ(view->left.told.first, c.border);
    EXPECT_EQ(view->right.told.first, int(right.size.width));
  }
}

TEST_F(LibraryWindowAndSplitter, SettingTheSplitOrResizingMovesTheRightPaneButNeverTheWindow) {
  ASSERT_TRUE(dialog.Move(140, 90));
  int left = 0, top = 0;
  ASSERT_TRUE(dialog.GetPosition(left, top));
  LibWinView* view = dialog.View(0);
  const int bar = view->GetSplitter()->GetSplitterWidth();
  ASSERT_GT(bar, 0);
  struct SplitCase {
    const char* what;
    int split;   // 0: the window is resized instead
    int border;  // where the right pane starts, less the bar
  };
  // The cases build on each other: -20 is held at 10, and the resize comes last with the bar at
  // 60, which has to stay there while the right pane takes up the new width. A split of 0 marks
  // the resize and cannot be tested as a split.
  const SplitCase cases[] = {{"split to the right", 380, 380}, {"split past the left edge", -20, 10},
                             {"split to the left", 60, 60}, {"window resized", 0, 60}};
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    int width = 0, height = 0;
    if (c.split != 0) {
      view->SetSplitPosition(c.split);
      ASSERT_TRUE(view->GetWidthHeight(width, height));
    } else {
      ASSERT_TRUE(dialog.SetSize(kLibWinWidth + 120, kLibWinHeight + 50));
      ASSERT_TRUE(dialog.GetWidthHeight(width, height));
      dialog.OnSize(width, height);
      ASSERT_TRUE(view->GetWidthHeight(width, height));
    }
    int nowLeft = 0, nowTop = 0;
    ASSERT_TRUE(dialog.GetPosition(nowLeft, nowTop));
    EXPECT_EQ(nowLeft, left);
    EXPECT_EQ(nowTop, top);
    const HIRect right = LibWinFrame(view->right.GetRootView());
    EXPECT_EQ(right.origin.x, c.border + bar);
    EXPECT_EQ(right.origin.x + right.size.width, width);
    EXPECT_EQ(view->right.told.first, int(right.size.width));
  }
}

TEST_F(LibraryWindowAndSplitter, ASplitterWithoutItsImagesMakesNoBar) {
  ASSERT_EQ(std::remove(Path("VRidgesDisabled.png").c_str()), 0);
  LibWinView* view = dialog.View(0);
  // The view already has a splitter made while the images were complete; this second one is
  // created after the image has gone, so its Create must fail and leave a width of 0.
  CDW_KoltMyLibrarySplitterView splitter(view);
  EXPECT_FALSE(splitter.Create(100, 0, 300));
  EXPECT_FALSE(splitter.HasBar());
  EXPECT_EQ(splitter.GetSplitterWidth(), 0);
}

}  // namespace

namespace {

// The main window for the program's own views: it has no libraries loaded.
class LibWinHost : public kolt::test::NullLibraryHost {};

TEST(LibraryWindowWithItsViews, OpensWithTheDesignsFontsAndProjectsViews) {
  kolt::test::StartupTestHome home;
  ASSERT_TRUE(EnsureQtApplication());
  ASSERT_TRUE(OpenInterfaceBundle());
  LibWinHost host;
  {
    // The inner block destroys the dialog before the windows are disposed of and the bundles
    // closed below; this is a plain TEST, so no fixture cleans up after it.
    CDW_KoltMyLibraryDialog dialog(&host);
    ASSERT_TRUE(dialog.Create());
    dialog.Show(true);
    ASSERT_EQ(dialog.GetViews().size(), 3u);
    const int names[] = {1241, 1242, 1243};
    for (int i = 0; i < 3; ++i) {
      CDW_String name;
      ASSERT_TRUE(CDW_KoltMyLibraryDialog::GetViewName(dialog.GetViews()[std::size_t(i)], name));
      EXPECT_STREQ(name.GetText(), CDW_String(names[i]).GetText());
    }
    EXPECT_EQ(dialog.GetCurrentView(), dialog.GetMyLibraryView());
    ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), dialog.GetTabs().GetTabEdges()[2] - 5, 20));
    EXPECT_EQ(dialog.GetCurrentView(), dialog.GetProjectsView());
    EXPECT_TRUE(HIViewIsVisible(dialog.GetProjectsView()->GetRootView()));
    EXPECT_FALSE(HIViewIsVisible(dialog.GetMyLibraryView()->GetRootView()));
    // OnSize is called without resizing the window itself; the view must still follow the numbers
    // passed, 700 - 40 = 660.
    dialog.OnSize(1000, 700);
    TDW_Rect size;
    dialog.GetProjectsView()->GetSize(size);
    EXPECT_EQ(size.Height(), 660);
  }
  TestDisposeAllWindows();
  CloseInterfaceBundle();
  ReleaseLanguageBundles();
}

}  // namespace
