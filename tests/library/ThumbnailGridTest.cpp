// The library's thumbnail grid: cell geometry by zoom and view size, hit tests with their
// gutters, selection by click, Shift, Command and rubber band, what a release opens, the rows a
// scroll renders, and dragging the selection onto a folder of the tree, with drag data from
// outside the program refused.
#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/CDW_Dialog.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbnailGrid.h"
#include "windowing/DataBrowser.h"
#include "windowing/HIView.h"
#include "windowing/QtTestHooks.h"

namespace {

// A file whose thumbnail is one flat colour: (index + 1) * 8 in red, index in green.
class GridTestFile : public CDW_KoltFileEntry {
 public:
  explicit GridTestFile(int index) : index_(index) { kind_ = kKoltEntrySvg; }
  bool DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) override {
    ++draws;
    context.FillRect(rect, Colour(index_));
    return true;
  }
  static std::uint32_t Colour(int index) {
    return std::uint32_t((index + 1) * 8 % 256) | std::uint32_t(index % 256) << 8 | 0x400000u;
  }
  int draws = 0;

 private:
  int index_;
};

class RecordingGrid : public CDW_KoltControlMyLibraryThumbnails {
 public:
  void OpenEntry(CDW_KoltFileEntry* entry) override { opened.push_back(entry); }
  std::vector<CDW_KoltFileEntry*> opened;
};

std::uint32_t PixelAt(CDW_DrawContext& context, int x, int y) {
  context.Flush();
  bool flipped = false;
  const unsigned char* p = context.GetPixels(flipped) + y * context.GetStride() + x * 4;
  return std::uint32_t(p[2]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]) << 16;
}

class ThumbnailGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.SetSelection(&selection);
    grid.SetViewSize(230, 200);
    grid.InitGridState();
  }
  void Fill(int count) {
    for (int i = 0; i < count; ++i) {
      auto* file = new GridTestFile(i);
      files.push_back(file);
      folder.AddChild(file, 0);
    }
    grid.SetFolder(&folder);
  }
  // The press, the pointer's path and the release, as the view's click handler runs them.
  void Click(int x, int y, std::uint32_t modifiers = 0, std::vector<std::pair<int, int>> path = {}) {
    grid.BeginPress(x, y, modifiers);
    int lx = x, ly = y;
    for (auto [px, py] : path) {
      lx = px;
      ly = py;
      if (grid.PointerMoved(px, py)) break;
    }
    grid.MouseUp(lx, ly);
  }
  std::vector<int> Selected() {
    std::vector<int> out;
    for (const auto& [index, entry] : selection.GetEntries()) out.push_back(index);
    return out;
  }
  // The centre of file i's cell in view coordinates (cells of 50 points, 4 columns).
  static std::pair<int, int> Centre(int i) { return {(i % 4) * 50 + 25, (i / 4) * 50 + 25}; }

  CDW_KoltFileEntrySelection selection;
  CDW_KoltFileEntryFolder folder{"Designs"};
  std::vector<GridTestFile*> files;
  RecordingGrid grid;
};

TEST(ThumbnailGridGeometry, ColumnsRowsAndPageFollowZoomViewAndFileCount) {
  struct Case {
    int width, height;
    double zoom;
    int count;
    int columns, rows, visibleRows, pageWidth, contentHeight;
  } cases[] = {
      {230, 200, 0.5, 10, 4, 3, 6, 230, 150},
      {230, 200, 0.5, 3, 3, 1, 6, 230, 50},  // all in one row: as many columns as files
      {230, 200, 0.5, 4, 4, 1, 6, 230, 50},
      {230, 200, 0.5, 0, 0, 0, 6, 230, 0},
      {400, 300, 0.9, 20, 4, 5, 5, 400, 450},
      {400, 300, 0.4, 20, 10, 2, 9, 400, 80},
      {30, 200, 0.5, 5, 5, 1, 6, 250, 50},  // narrower than a cell: one row, the page as wide as it
  };
  for (const Case& c : cases) {
    const auto g = CDW_KoltControlMyLibraryThumbnailsUI::ComputeGeometry(c.width, c.height, c.zoom, c.count);
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " zoom " +
                             std::to_string(c.zoom) + " files " + std::to_string(c.count);
    EXPECT_EQ(g.columns, c.columns) << what;
    EXPECT_EQ(g.rows, c.rows) << what;
    EXPECT_EQ(g.visibleRows, c.visibleRows) << what;
    EXPECT_EQ(g.pageWidth, c.pageWidth) << what;
    EXPECT_EQ(g.contentHeight, c.contentHeight) << what;
    EXPECT_GE(g.pageHeight, c.height) << what;
  }
}

TEST_F(ThumbnailGrid, HitsLandInCellsAndNeverInTheGutters) {
  Fill(10);
  ASSERT_EQ(grid.GetGeometry().columns, 4);
  struct Case {
    int x, y;
    int index;
  } cases[] = {
      {25, 25, 0},  {75, 25, 1},    {175, 75, 7},  {3, 25, -1},   {25, 3, -1},   {52, 25, -1},
      {48, 25, -1}, {25, 52, -1},   {54, 54, 5},   {96, 96, 5},   {97, 25, -1},  {205, 25, -1},
      {125, 125, 10},  // past the last file: an index without an entry
  };
  for (const Case& c : cases) {
    int left = -1, top = -1;
    EXPECT_EQ(grid.FindEntry(c.x, c.y, &left, &top, 0), c.index) << c.x << "," << c.y;
    if (c.index >= 0) {
      EXPECT_EQ(left, (c.x / 50) * 50);
      EXPECT_EQ(top, (c.y / 50) * 50);
    }
  }
  EXPECT_EQ(grid.GetEntryAt(10), nullptr);
  // The whole-cell flag makes gutters count; clamping keeps the point inside the used area.
  EXPECT_EQ(grid.FindEntry(52, 25, nullptr, nullptr, 1), 1);
  EXPECT_EQ(grid.FindEntry(-40, -40, nullptr, nullptr, 3), 0);
  EXPECT_EQ(grid.FindEntry(900, 10, nullptr, nullptr, 3), 3);
  // Scrolled by a row and a half, the same point hits a file further down.
  grid.ScrollToOffset(75);
  EXPECT_EQ(grid.FindEntry(25, 10, nullptr, nullptr, 0), 4);
}

TEST_F(ThumbnailGrid, ZoomChangesColumnsAndScrollsBackToTheTop) {
  Fill(30);
  grid.ScrollToOffset(120);
  EXPECT_EQ(grid.GetScrollPosition(), 120);
  grid.SetZoom(0.4);
  EXPECT_EQ(grid.GetGeometry().columns, 5);
  EXPECT_EQ(grid.GetScrollPosition(), 0);
  grid.SetZoom(0.9);
  EXPECT_EQ(grid.GetGeometry().columns, 2);
  EXPECT_EQ(grid.GetGeometry().rows, 15);
}

TEST_F(ThumbnailGrid, SelectionByClickShiftCommandAndWhatTheReleaseOpens) {
  Fill(10);
  struct Step {
    int file;  // pressed file
    std::uint32_t modifiers;
    std::vector<int> selected;
    bool opens;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a plain click opens the file and leaves nothing selected", {{2, 0, {}, true}}},
      {"shift with nothing selected takes only the file", {{5, shiftKey, {5}, false}}},
      {"a second shift-click takes the range from the first",
       {{5, shiftKey, {5}, false}, {2, shiftKey, {2, 3, 4, 5}, false}}},
      {"shift towards higher indexes", {{1, shiftKey, {1}, false}, {6, shiftKey, {1, 2, 3, 4, 5, 6}, false}}},
      {"command toggles one file", {{1, cmdKey, {1}, false}, {3, cmdKey, {1, 3}, false}, {1, cmdKey, {3}, false}}},
      {"a plain click after a modifier click clears and opens",
       {{1, cmdKey, {1}, false}, {4, 0, {}, true}}},
  };
  for (const Case& c : cases) {
    selection.Clear();
    grid.opened.clear();
    for (const Step& step : c.steps) {
      auto [x, y] = Centre(step.file);
      Click(x, y, step.modifiers);
      EXPECT_EQ(Selected(), step.selected) << c.what;
      if (step.opens) {
        ASSERT_EQ(grid.opened.size(), 1u) << c.what;
        EXPECT_EQ(grid.opened[0], files[std::size_t(step.file)]) << c.what;
        grid.opened.clear();
      } else {
        EXPECT_TRUE(grid.opened.empty()) << c.what;
      }
    }
  }
}

TEST_F(ThumbnailGrid, APressSelectsWhileTheButtonIsDownAndAReleaseElsewhereOpensNothing) {
  Fill(10);
  auto [x, y] = Centre(6);
  grid.BeginPress(x, y, 0);
  EXPECT_EQ(Selected(), std::vector<int>({6}));
  EXPECT_EQ(grid.GetTrackingState(), CDW_KoltControlMyLibraryThumbnailsUI::kTrackPressed);
  // Released over the next cell, less than a drag away.
  EXPECT_FALSE(grid.PointerMoved(x + 15, y));
  grid.MouseUp(x + 30, y);
  EXPECT_TRUE(grid.opened.empty());
  EXPECT_TRUE(Selected().empty());
  // A press on empty space clears the selection and opens nothing.
  Click(Centre(1).first, Centre(1).second, cmdKey);
  Click(Centre(11).first, Centre(11).second);
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(grid.opened.empty());
}

TEST_F(ThumbnailGrid, RubberBandsSelectTheCellsTheyTouch) {
  Fill(10);
  struct Case {
    const char* what;
    std::pair<int, int> from;
    std::vector<std::pair<int, int>> path;
    std::vector<int> selected;
  } cases[] = {
      {"within 20 points of the press nothing is selected", {210, 160}, {{200, 150}, {195, 145}}, {}},
      {"up and left across three rows, stopping at the last file", {215, 190}, {{150, 150}, {60, 60}}, {5, 6, 7, 9}},
      {"from empty space to the top left", {225, 130}, {{120, 10}}, {2, 3, 6, 7}},
  };
  for (const Case& c : cases) {
    selection.Clear();
    Click(c.from.first, c.from.second, 0, c.path);
    EXPECT_EQ(Selected(), c.selected) << c.what;
    EXPECT_TRUE(grid.opened.empty()) << c.what;
    EXPECT_EQ(grid.GetTrackingState(), CDW_KoltControlMyLibraryThumbnailsUI::kTrackIdle) << c.what;
  }
}

TEST_F(ThumbnailGrid, ThumbnailsAppearInTheirCellsAndAOneRowScrollRendersOnlyTheNewRow) {
  grid.SetViewSize(230, 100);  // 4 columns, 4 visible rows (of which 2 fully)
  Fill(40);
  const auto& g = grid.GetGeometry();
  ASSERT_EQ(g.columns, 4);
  const int visible = g.columns * g.visibleRows;
  for (int i = 0; i < 40; ++i) EXPECT_EQ(files[std::size_t(i)]->draws, i < visible ? 1 : 0) << i;
  // Each cell shows its file (the cell starts 2 points in; the thumbnail covers its middle).
  for (int i : {0, 3, 5, visible - 1})
    EXPECT_EQ(PixelAt(grid.GetComposition(), 2 + (i % 4) * 50 + 25, 2 + (i / 4) * 50 + 25),
              GridTestFile::Colour(i) & 0xFFFFFF)
        << i;

  const std::uint64_t rowsBefore = grid.GetRowsRendered();
  grid.ScrollToOffset(50);
  EXPECT_EQ(grid.GetRowsRendered() - rowsBefore, 1u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(files[std::size_t(i)]->draws, i < visible + 4 ? 1 : 0) << i;
  // The first shown row now holds files 4 to 7, the rows below moved up with their tiles.
  for (int i : {4, 7, 9, visible + 3})
    EXPECT_EQ(PixelAt(grid.GetComposition(), 2 + (i % 4) * 50 + 25, 2 + (i / 4 - 1) * 50 + 25),
              GridTestFile::Colour(i) & 0xFFFFFF)
        << i;
  // Scrolling within the row renders nothing; scrolling back renders the row that came back.
  grid.ScrollToOffset(70);
  EXPECT_EQ(grid.GetRowsRendered() - rowsBefore, 1u);
  grid.ScrollToOffset(0);
  EXPECT_EQ(grid.GetRowsRendered() - rowsBefore, 2u);
  EXPECT_EQ(files[0]->draws, 2);
  EXPECT_EQ(PixelAt(grid.GetComposition(), 27, 27), GridTestFile::Colour(0) & 0xFFFFFF);
}

// What Draw puts into a white picture a little larger than the view, each pixel as PixelAt reads it.
std::vector<std::uint32_t> DrawnGrid(CDW_KoltControlMyLibraryThumbnails& grid, int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  grid.Draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<std::uint32_t> pixels;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = data + y * cairo_image_surface_get_stride(surface) + x * 4;
      pixels.push_back(std::uint32_t(p[2]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]) << 16);
    }
  cairo_surface_destroy(surface);
  return pixels;
}

TEST_F(ThumbnailGrid, WithoutAFolderTheViewShowsTheGreyPageAndAFolderThenFillsIt) {
  // Drawn before anything read the page, and again once the page has been read.
  const std::vector<std::uint32_t> first = DrawnGrid(grid, 260, 230);
  EXPECT_EQ(first[10 * 260 + 10], 0xDDDDDDu);
  EXPECT_EQ(first[10 * 260 + 240], 0xFFFFFFu);  // right of the 230-point view
  EXPECT_EQ(first[215 * 260 + 10], 0xFFFFFFu);  // below the 200-point view
  ASSERT_TRUE(grid.GetPage().IsValid());
  EXPECT_EQ(grid.GetPage().GetWidth(), 600);
  EXPECT_EQ(PixelAt(grid.GetPage(), 599, 599), 0xDDDDDDu);
  EXPECT_EQ(PixelAt(grid.GetComposition(), 300, 300), 0xDDDDDDu);
  EXPECT_EQ(DrawnGrid(grid, 260, 230), first);

  // A grid given its folder before its first draw shows the files.
  RecordingGrid fresh;
  fresh.SetViewSize(230, 200);
  fresh.InitGridState();
  Fill(2);
  fresh.SetFolder(&folder);
  const std::vector<std::uint32_t> shown = DrawnGrid(fresh, 260, 230);
  EXPECT_EQ(shown[27 * 260 + 27], GridTestFile::Colour(0) & 0xFFFFFF);
  EXPECT_EQ(shown[27 * 260 + 77], GridTestFile::Colour(1) & 0xFFFFFF);
}

TEST_F(ThumbnailGrid, SelectedCellsAreTintedAndAnotherFolderClearsTheSelection) {
  Fill(6);
  const std::uint32_t plain = PixelAt(grid.GetPage(), 27, 27);
  Click(Centre(0).first, Centre(0).second, cmdKey);
  EXPECT_NE(PixelAt(grid.GetPage(), 27, 27), plain);
  CDW_KoltFileEntryFolder other("Other");
  grid.SetFolder(&other);
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(grid.GetLastPressedIndex(), -1);
  EXPECT_EQ(grid.GetGeometry().columns, 0);
  EXPECT_EQ(grid.GetEntryAt(grid.FindEntry(25, 25, nullptr, nullptr, 0)), nullptr);
  grid.SetFolder(nullptr);
  EXPECT_EQ(grid.GetEntryAt(0), nullptr);
}

TEST_F(ThumbnailGrid, TheHoverMagnifierShowsTheFileAtFullSizeAndGoesWhenThePointerLeaves) {
  Fill(12);
  grid.SetZoom(0.4);  // cells of 40 points, 5 columns
  ASSERT_EQ(grid.GetGeometry().columns, 5);
  // Inside the next cell down the diagonal, file 6 is shown.
  EXPECT_EQ(PixelAt(grid.GetPage(), 60, 60), GridTestFile::Colour(6) & 0xFFFFFF);
  grid.MouseMoved(20, 20, 0);
  EXPECT_EQ(grid.GetHoveredIndex(), 0);
  // File 0 at 100 %: its 96-point square reaches over its neighbours.
  EXPECT_EQ(PixelAt(grid.GetPage(), 60, 60), GridTestFile::Colour(0) & 0xFFFFFF);
  // Over a gutter nothing is hovered and the old square is taken away.
  grid.MouseMoved(41, 20, 0);
  EXPECT_EQ(grid.GetHoveredIndex(), -1);
  EXPECT_EQ(PixelAt(grid.GetPage(), 60, 60), GridTestFile::Colour(6) & 0xFFFFFF);
  // The timer's tick with the pointer outside the library window erases the magnifier.
  grid.MouseMoved(20, 20, 0);
  grid.OnHoverTimer();
  EXPECT_EQ(grid.GetHoveredIndex(), -1);
  EXPECT_EQ(PixelAt(grid.GetPage(), 60, 60), GridTestFile::Colour(6) & 0xFFFFFF);
}

// The grid and a tree in one window of the library, as the views put them side by side.
class DragPane : public CDW_KoltMyLibraryTreeView {
 public:
  DragPane() : CDW_KoltMyLibraryTreeView(nullptr), tree(this) {}
  CDW_KoltControlMyLibraryTree* GetTree() override { return &tree; }
  void DropEntries(CDW_KoltFileEntrySelection* selection, CDW_KoltFileEntry* target) override {
    std::vector<CDW_KoltFileEntry*> entries;
    for (const auto& [index, entry] : selection->GetEntries()) entries.push_back(entry);
    drops.push_back({target, entries});
  }
  CDW_KoltControlMyLibraryTree tree;
  std::vector<std::pair<CDW_KoltFileEntry*, std::vector<CDW_KoltFileEntry*>>> drops;
};

class LibraryWindow : public CDW_Dialog {
 public:
  explicit LibraryWindow(CDW_Control& treeControl) {
    CreateWindow(100, 100, 500, 320, kDialogFlagShow, nullptr);
    const Rect bounds{10, 10, 310, 200};
    ControlRef browser = nullptr;
    CreateControl(GetWindow(), kControlKindDataBrowser, &bounds, nullptr, 0, 0, 0, &browser);
    const ControlID id{FourCC("tree"), 0};
    SetControlID(browser, &id);
    bound = BindControl(FourCC("tree"), treeControl);
  }
  ~LibraryWindow() override {
    Destroy();
    TestDisposeAllWindows();
  }
  bool bound = false;
};

TEST_F(ThumbnailGrid, DraggingTheSelectionOntoATreeFolderDropsItThereAndEmptiesTheSelection) {
  Fill(8);
  DragPane pane;
  LibraryWindow window(pane.tree);
  ASSERT_TRUE(window.bound);
  CDW_KoltFileEntryFolder* target = new CDW_KoltFileEntryFolder("Target");
  DW_TVITEM* item = pane.AddItem(target, nullptr);
  ASSERT_NE(item, nullptr);
  // Where the folder's row is in the window.
  Rect row;
  ASSERT_EQ(GetDataBrowserItemPartBounds(pane.tree.GetControl(), DataBrowserItemID(item->nodeId), 0, 0, &row), noErr);

  Click(Centre(1).first, Centre(1).second, cmdKey);
  Click(Centre(2).first, Centre(2).second, cmdKey);
  TestQueueDragDrop(window.GetWindow(), row.left + 20, (row.top + row.bottom) / 2);
  auto [x, y] = Centre(2);
  grid.BeginPress(x, y, 0);
  ASSERT_TRUE(grid.PointerMoved(x + 30, y));
  ASSERT_TRUE(grid.StartSelectionDrag(x + 30, y));
  grid.MouseUp(x + 30, y);

  ASSERT_EQ(pane.drops.size(), 1u);
  EXPECT_EQ(pane.drops[0].first, target);
  EXPECT_EQ(pane.drops[0].second, std::vector<CDW_KoltFileEntry*>({files[1], files[2]}));
  EXPECT_EQ(pane.tree.GetSelectedEntry(), target);
  EXPECT_TRUE(Selected().empty());
  EXPECT_TRUE(grid.opened.empty());

  // A drag released over no folder drops nothing and still ends with an empty selection.
  Click(Centre(3).first, Centre(3).second, cmdKey);
  TestQueueDragDrop(window.GetWindow(), 450, 300);
  grid.BeginPress(Centre(3).first, Centre(3).second, 0);
  ASSERT_TRUE(grid.PointerMoved(Centre(3).first, Centre(3).second + 40));
  grid.StartSelectionDrag(Centre(3).first, Centre(3).second + 40);
  grid.MouseUp(Centre(3).first, Centre(3).second + 40);
  EXPECT_EQ(pane.drops.size(), 1u);
  EXPECT_TRUE(Selected().empty());

  // The record of an ended drag, brought in from outside under our flavour, drops nothing.
  TDW_KoltFileEntryDragList list(&selection);
  const TDW_KoltDragRecord record =
      TDW_KoltDragRegistry::Shared().Register(TDW_KoltDragRecord::kKindLibraryEntries, &list);
  const auto bytes = record.ToBytes();
  EXPECT_FALSE(TestDropOnWindow(window.GetWindow(), row.left + 20, (row.top + row.bottom) / 2, {},
                                {{kKoltDragFlavor, std::string(bytes.begin(), bytes.end())}}));
  TDW_KoltDragRegistry::Shared().Unregister(record);
  EXPECT_EQ(pane.drops.size(), 1u);
  TestClearDragDrops();
}

// The grid as a view of a window: the user's presses arrive as the view's events.
class GridWindow : public CDW_Dialog {
 public:
  explicit GridWindow(CDW_Control& grid) {
    CreateWindow(100, 100, 400, 300, kDialogFlagShow, nullptr);
    const Rect bounds{10, 10, 210, 240};  // 230 x 200 points
    ControlRef view = nullptr;
    CreateUserPaneControl(GetWindow(), &bounds, 0, &view);
    const ControlID id{CDW_KoltControlMyLibraryThumbnails::kGridControlId, 0};
    SetControlID(view, &id);
    bound = BindControl(CDW_KoltControlMyLibraryThumbnails::kGridControlId, grid);
  }
  ~GridWindow() override {
    Destroy();
    TestDisposeAllWindows();
  }
  bool bound = false;
};

TEST(ThumbnailGridWindow, ClicksAndABandThroughTheWindowSelectAsTheUserMeantThem) {
  CDW_KoltFileEntrySelection selection;
  CDW_KoltFileEntryFolder folder("Designs");
  std::vector<GridTestFile*> files;
  for (int i = 0; i < 10; ++i) {
    files.push_back(new GridTestFile(i));
    folder.AddChild(files.back(), 0);
  }
  RecordingGrid grid;
  grid.SetSelection(&selection);
  GridWindow window(grid);
  ASSERT_TRUE(window.bound);
  grid.SetFolder(&folder);
  ASSERT_EQ(grid.GetGeometry().columns, 4);
  auto selected = [&] {
    std::vector<int> out;
    for (const auto& [index, entry] : selection.GetEntries()) out.push_back(index);
    return out;
  };
  auto at = [](int x, int y) {
    Point p;
    p.h = SInt16(10 + x);  // the view starts 10 points into the window
    p.v = SInt16(10 + y);
    return p;
  };
  // A click is a press whose tracking ends at once with the release.
  ASSERT_TRUE(TestSendMouseDrag(window.GetWindow(), {at(75, 25)}, cmdKey));
  ASSERT_TRUE(TestSendMouseDrag(window.GetWindow(), {at(175, 75)}, cmdKey));
  EXPECT_EQ(selected(), std::vector<int>({1, 7}));
  ASSERT_TRUE(TestSendMouseDrag(window.GetWindow(), {at(25, 25)}));
  EXPECT_TRUE(selected().empty());
  ASSERT_EQ(grid.opened.size(), 1u);
  EXPECT_EQ(grid.opened[0], files[0]);
  // A band from empty space below the files up over files 6 and 7 (the row below has none there).
  ASSERT_TRUE(TestSendMouseDrag(window.GetWindow(), {at(190, 145), at(120, 110), at(140, 60)}));
  EXPECT_EQ(selected(), std::vector<int>({6, 7}));
  EXPECT_EQ(grid.opened.size(), 1u);
}

}  // namespace
