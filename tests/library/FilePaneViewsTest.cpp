// The file pane on screen, with the program's interface file and a test window around it: the
// size slider's zoom, the search run from the button and on leaving the field, the anchoring of
// its controls, the information line; and the list presentation's rows and columns.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_String.h"
#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbListView.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "tests/support/TempDir.h"
#include "windowing/HIView.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// Has to match the id 2167 in the pane's XML below, because controls are looked up by signature
// and id together.
constexpr std::int32_t kFilePanePaneId = 2167;

// An owner view that records searches instead of running them, with neither a library nor a main
// window behind it.
class FilePaneSearchView : public CDW_KoltMyLibraryViewUI {
 public:
  FilePaneSearchView() : CDW_KoltMyLibraryViewUI(nullptr, nullptr, CDW_String("search")) {}
  CDW_KoltMyLibraryTreeView* GetTreeView() override { return nullptr; }
  CDW_KoltMyLibraryThumbView* GetThumbView() override { return nullptr; }
  bool Search(const char* text) override {
    // A null text is written down as "<null>", which keeps it apart from an empty search; building
    // a string from a null pointer would be undefined.
    searches.push_back(text ? text : "<null>");
    return true;
  }
  std::vector<std::string> searches;
};

// The pane under test with a real grid as a public member, so a test can read the zoom and the
// folder that the pane passed on.
class FilePaneGridPane : public CDW_KoltMyLibraryThumbView {
 public:
  using CDW_KoltMyLibraryThumbView::CDW_KoltMyLibraryThumbView;
  CDW_KoltControlMyLibraryThumbnails* GetThumbnails() override { return &grid; }
  CDW_KoltControlMyLibraryThumbnails grid;
};

// An entry made of tags alone, with no path and no file on disk; enough for lists and lines that
// show only text.
class FilePaneRowFile : public CDW_KoltFileEntry {
 public:
  FilePaneRowFile(const char* title, const char* category, const char* artist, const char* extension,
                  const char* date) {
    kind_ = kKoltEntrySvg;
    title_.SetText(title);
    category_.SetText(category);
    artist_.SetText(artist);
    extension_.SetText(extension);
    date_.SetText(date);
  }
};

// The frame is given in the coordinates of the parent view, and stays all zero if the call fails.
HIRect FilePaneFrameOf(CDW_Control& control) {
  HIRect frame{};
  HIViewGetFrame(control.GetControl(), &frame);
  return frame;
}

// The program's resources, seen through a folder that adds this test's windows.
class FilePaneViews : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    if (const char* old = std::getenv("KOLT_RESOURCE_DIR")) previous_ = old;
    // The source tree's resources folder (the test data folder need not exist).
    const std::string data = KOLT_TEST_DATA_DIR;
    // Cuts the path at its last "/tests/": a data folder /src/tests/data would give
    // /src/resources.
    Mirror(data.substr(0, data.rfind("/tests/")) + "/resources", resources_.path());
    // Must follow Mirror, which makes main.nib a real folder; through a linked folder these files
    // would land in the source tree.
    WriteWindow("IDD_FILEPANE_HOST",
                R"(<window name="IDD_FILEPANE_HOST" kind="modal" title="Files" width="800" height="600">
                  <control kind="databrowser" sig="lvTh" id="1" frame="10 420 700 160"/></window>)");
    WriteWindow("IDD_FILEPANE_PANE", R"(<window name="IDD_FILEPANE_PANE" kind="pane" width="600" height="400">
      <control kind="userpane" sig="vThm" id="2167" frame="0 0 600 400">
        <control kind="statictext" sig="sInf" id="2167" frame="10 10 400 20"/>
        <control kind="edittext" sig="eSch" id="2167" frame="10 40 300 24"/>
        <control kind="push" sig="bSch" id="2167" title="Find" frame="320 40 60 24"/>
        <control kind="scrollview" sig="uThs" id="2167" frame="10 70 580 290">
          <control kind="userpane" sig="uThm" id="2167" frame="0 0 580 290"/>
        </control>
        <control kind="slider" sig="sTsz" id="2167" frame="10 370 200 22" min="0" max="100" value="50"/>
      </control></window>)");
    // Set before the bundle is opened, and language bundles already loaded are dropped, so that
    // both are read from the mirrored folder.
    setenv("KOLT_RESOURCE_DIR", resources_.path().c_str(), 1);
    ReleaseLanguageBundles();
    ASSERT_TRUE(OpenInterfaceBundle());
    // The host window comes first, because the pane is embedded in that window's root view.
    ASSERT_TRUE(host.CreateFromNib(nullptr, "IDD_FILEPANE_HOST", nullptr, 1));
    const TDW_Rect frame{0, 0, 600, 400};
    ASSERT_TRUE(pane.CreateEmbedded(nullptr, "IDD_FILEPANE_PANE", FourCC("vThm"), &frame, &host,
                                    HIViewGetRoot(host.GetWindow()), kFilePanePaneId));
    host.Show(true);
  }
  void TearDown() override {
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    // Without an earlier value the variable is removed again, so later fixtures do not look for
    // resources in a deleted folder.
    if (previous_.empty())
      unsetenv("KOLT_RESOURCE_DIR");
    else
      setenv("KOLT_RESOURCE_DIR", previous_.c_str(), 1);
  }
  // Links every item of from into to; the interface file's folders are made, not linked, so that
  // this test's windows can join them.
  static void Mirror(const std::string& from, const std::string& to) {
    DIR* dir = opendir(from.c_str());
    // Ends this call only; the caller goes on, and SetUp then stops at its own assertions.
    ASSERT_NE(dir, nullptr) << from;
    while (dirent* item = readdir(dir)) {
      const std::string name = item->d_name;
      if (name == "." || name == "..") continue;
      const std::string source = from + "/" + name, target = to + "/" + name;
      // These two are made as folders and entered by recursion; other items, including whole
      // folders, become a single link each.
      if (name == "English.lproj" || name == "main.nib") {
        mkdir(target.c_str(), 0755);
        Mirror(source, target);
      } else {
        ASSERT_EQ(symlink(source.c_str(), target.c_str()), 0) << target;
      }
    }
    closedir(dir);
  }
  // The name must be new: a window of the program is already present as a link, and writing to it
  // would change the source file.
  void WriteWindow(const std::string& name, const std::string& xml) {
    ASSERT_TRUE(kolt::test::WriteFileBytes(resources_.File("English.lproj/main.nib/" + name + ".xml"), xml));
  }

  kolt::test::TempDir resources_;
  std::string previous_;
  FilePaneSearchView view;
  CDW_Dialog host;
  // Declared after view and host, so it is destroyed before the view it points to and the window
  // it sits in.
  FilePaneGridPane pane{&view};
};

TEST_F(FilePaneViews, TheSizeSliderSetsTheGridsZoom) {
  // The XML gives the slider a range of 0 to 100 and the value 50; reading 5 here shows that the
  // pane sets its own scale when it is created.
  EXPECT_EQ(pane.SizeSlider().GetValue(), 5);
  EXPECT_DOUBLE_EQ(pane.grid.GetZoom(), 0.5);
  struct ZoomCase {
    int value;
    double zoom;
  };
  // The zoom is the value divided by 10 and kept between 0.4 and 0.9: 7 gives 0.7, while 12 ends
  // at 0.9 and 1 at 0.4.
  const ZoomCase cases[] = {{4, 0.4}, {6, 0.6}, {9, 0.9}, {12, 0.9}, {1, 0.4}, {7, 0.7}};
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.value);
    pane.SizeSlider().SetValue(c.value, false);
    // The hit delivers the change as a user's click would; the zoom is read only after it.
    ASSERT_TRUE(TestHitControlByID(host.GetWindow(), FourCC("sTsz")));
    EXPECT_DOUBLE_EQ(pane.grid.GetZoom(), c.zoom);
  }
}

TEST_F(FilePaneViews, TheSearchRunsFromTheButtonAndWhenTheFieldIsLeft) {
  // Percent sign, underscore and quotes mean something in patterns and format strings, so the text
  // must reach the view unchanged.
  pane.SearchField().SetText("50% off_\"rose\"", false);
  // Into the field and out again by clicking the slider; then the button.
  ASSERT_TRUE(TestHitControlByID(host.GetWindow(), FourCC("eSch")));
  EXPECT_TRUE(view.searches.empty());
  // Clicking the slider takes the focus from the field, which gives the first search. The button
  // then adds exactly one more, since the field no longer has the focus to lose.
  ASSERT_TRUE(TestHitControlByID(host.GetWindow(), FourCC("sTsz")));
  ASSERT_EQ(view.searches.size(), 1u);
  ASSERT_TRUE(TestHitControlByID(host.GetWindow(), FourCC("bSch")));
  ASSERT_EQ(view.searches.size(), 2u);
  EXPECT_EQ(view.searches[0], "50% off_\"rose\"");
  EXPECT_EQ(view.searches[1], "50% off_\"rose\"");
  // Return in the field finishes it as well.
  SetKeyboardFocus(host.GetWindow(), pane.SearchField().GetControl(), 0);
  pane.SearchField().SetText("leaf", false);
  // 36 is the Mac key code of Return. The key alone brings the third search, with no click
  // elsewhere.
  ASSERT_TRUE(TestSendKey(host.GetWindow(), u'\r', 36));
  ASSERT_EQ(view.searches.size(), 3u);
  EXPECT_EQ(view.searches[2], "leaf");
}

TEST_F(FilePaneViews, ResizingMovesAndStretchesTheControlsByTheirAnchors) {
  // Taken at the pane's first size, 600 by 400, as the base for the differences below.
  const HIRect scroll = FilePaneFrameOf(pane.GridScrollView()), slider = FilePaneFrameOf(pane.SizeSlider()),
               button = FilePaneFrameOf(pane.SearchButton()), field = FilePaneFrameOf(pane.SearchField());
  struct SizeCase {
    int width, height;
    int dx, dy;  // growth taken by the controls
  };
  // dx and dy are the growth beyond 600 by 400: 800 by 500 gives 200 and 100. At 300 by 200 both
  // are 0, because the controls do not shrink below their first layout.
  for (const SizeCase c :
       {SizeCase{800, 500, 200, 100}, SizeCase{650, 700, 50, 300}, SizeCase{300, 200, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // The sizes follow one another without a reset, yet each is compared with the first layout, so
    // an error that adds up from one resize to the next would show.
    ASSERT_TRUE(pane.SetSize(c.width, c.height));
    EXPECT_EQ(FilePaneFrameOf(pane.GridScrollView()).size.width, scroll.size.width + c.dx);
    EXPECT_EQ(FilePaneFrameOf(pane.GridScrollView()).size.height, scroll.size.height + c.dy);
    EXPECT_EQ(FilePaneFrameOf(pane.SizeSlider()).origin.y, slider.origin.y + c.dy);
    EXPECT_EQ(FilePaneFrameOf(pane.SizeSlider()).size.width, slider.size.width + c.dx);
    // The button is tied to the top and right edges and only moves; the field beside it takes up
    // the width.
    EXPECT_EQ(FilePaneFrameOf(pane.SearchButton()).origin.x, button.origin.x + c.dx);
    EXPECT_EQ(FilePaneFrameOf(pane.SearchButton()).origin.y, button.origin.y);
    EXPECT_EQ(FilePaneFrameOf(pane.SearchField()).size.width, field.size.width + c.dx);
  }
  // Moving the left edge keeps the right one.
  ASSERT_TRUE(pane.SetSize(600, 400));
  // The left edge moves from 0 to 100 while the right one stays at 600, which leaves a width of
  // 500.
  ASSERT_TRUE(pane.SetLeft(100));
  HIRect frame{};
  HIViewGetFrame(pane.GetRootView(), &frame);
  EXPECT_EQ(frame.origin.x, 100);
  EXPECT_EQ(frame.size.width, 500);
}

TEST_F(FilePaneViews, TheInformationLineAndTheFolderShown) {
  FilePaneRowFile file("Rose", "Flowers", "Ann", "svg", "2026-01-02");
  pane.ShowEntryInfo(&file);
  CDW_String text;
  pane.InfoText().GetText(text);
  EXPECT_STREQ(text.GetText(), "Rose");
  // Null clears the line, so the title of the last file does not linger when nothing is pointed
  // at.
  pane.ShowEntryInfo(nullptr);
  pane.InfoText().GetText(text);
  EXPECT_STREQ(text.GetText(), "");

  CDW_KoltFileEntryFolder folder("Flowers");
  folder.AddChild(new FilePaneRowFile("Rose", "Flowers", "Ann", "svg", "2026-01-02"), 0);
  pane.ShowFolder(&folder);
  EXPECT_EQ(pane.GetFolder(), &folder);
  EXPECT_EQ(pane.grid.GetFolder(), &folder);
  EXPECT_EQ(pane.grid.GetFileCount(), 1);
  // Null must reach the grid as well, or it would keep a pointer to the local folder after the
  // test ends.
  pane.ShowFolder(nullptr);
  EXPECT_EQ(pane.grid.GetFolder(), nullptr);
}

TEST_F(FilePaneViews, TheListShowsOneRowPerFileWithItsTags) {
  CDW_KoltControlMyLibraryThumbListView list(&view);
  // Attaches the list to the databrowser of the host window; the columns counted next belong to
  // that control.
  ASSERT_TRUE(host.BindControl(FourCC("lvTh"), list));
  ASSERT_EQ(list.GetColumnCount(), 5);
  EXPECT_EQ(list.GetIconSize(), 32);

  // A long title of two-byte characters is cut to 127 characters, never inside one.
  std::string longTitle;
  // Each character is two bytes in UTF-8, so the title has 400 bytes and the expected cut 254. A
  // cut at an odd byte would leave half a character.
  for (int i = 0; i < 200; ++i) longTitle += "\xC3\xA9";
  std::string cutTitle;
  for (int i = 0; i < 127; ++i) cutTitle += "\xC3\xA9";
  CDW_KoltFileEntryFolder folder("Mixed");
  auto* rose = new FilePaneRowFile("Rose", "Flowers", "Ann", "svg", "2026-01-02");
  auto* long_ = new FilePaneRowFile(longTitle.c_str(), "Borders", "Bo", "kolt", "2025-12-31");
  folder.AddChild(rose, 0);
  folder.AddChild(long_, 0);
  folder.AddChild(new CDW_KoltFileEntryFolder("sub"), 0);  // folders get no row
  list.SetFolder(&folder);

  // Asserted and not merely expected, because the loop below reads rows 0 and 1; the folder holds
  // three children, of which two are files.
  ASSERT_EQ(list.GetRowCount(), 2);
  const std::vector<std::vector<std::string>> expected = {{"Rose", "Flowers", "Ann", "svg", "2026-01-02"},
                                                          {cutTitle, "Borders", "Bo", "kolt", "2025-12-31"}};
  for (int row = 0; row < 2; ++row) {
    TDW_ListRow* shown = list.GetRow(row);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->cells.size(), 5u);
    for (int column = 0; column < 5; ++column)
      EXPECT_EQ(shown->cells[std::size_t(column)].text.GetText(),
                expected[std::size_t(row)][std::size_t(column)])
          << row << ", " << column;
  }
  // Rows and entries share their numbering, so a click on a row can be traced back to its file.
  EXPECT_EQ(list.GetEntryAt(0), rose);
  EXPECT_EQ(list.GetEntryAt(1), long_);
  EXPECT_EQ(list.GetFolder(), &folder);

  // Another folder replaces the rows.
  CDW_KoltFileEntryFolder empty("Empty");
  list.SetFolder(&empty);
  EXPECT_EQ(list.GetRowCount(), 0);
}

}  // namespace
