// The extras strip of the design grid: which part of which group a point hits (title bars, the
// design's own cell, cells right of a group's last column), the strip's place below the design's
// row, a real digital design's extra designs, and damaged digital files that open no strip and
// crash nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryDigi.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "document/CDW_KoltObject.h"
#include "library/ui/CDW_KoltControlMyLibraryThumbnailGrid.h"
#include "library/ui/CDW_KoltMyLibraryThumbView.h"
#include "library/views/CDW_KoltMyLibraryThumbView_MyLibrary.h"
#include "online/CDW_KoltDigiFile.h"
#include "tests/online/DigiTestDesigns.h"
#include "tests/support/TempDir.h"
#include "windowing/QtApplication.h"

namespace {

using kolt::test::TempDir;

class StripTestFile : public CDW_KoltFileEntry {
 public:
  StripTestFile() { kind_ = kKoltEntrySvg; }
  bool DrawThumbnail(CDW_DrawContext& context, const TDW_Rect& rect) override {
    context.FillRect(rect, 0x00336699);
    return true;
  }
};

// A grid whose expanded design has the given groups (parts per group).
class StripGrid : public CDW_KoltControlMyLibraryThumbnails {
 public:
  std::vector<int> GetBundleGroupSizes() override {
    return groups.empty() ? CDW_KoltControlMyLibraryThumbnails::GetBundleGroupSizes() : groups;
  }
  void OpenStrip(int index) {
    if (groups.empty()) {
      SetExpandedIndex(index);
    } else {
      expandedBundleIndex_ = index;  // test files are no digital designs
    }
    state_ = kStateExtrasOpen;
    Layout(true, true);
  }
  std::vector<int> groups;
};

class BundleStrip : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.SetSelection(&selection);
    grid.SetViewSize(230, 200);  // zoom 0.5: cells of 50 points, 4 columns
    grid.InitGridState();
  }
  void Fill(int count) {
    for (int i = 0; i < count; ++i) folder.AddChild(new StripTestFile(), 0);
    grid.SetFolder(&folder);
  }

  CDW_KoltFileEntryFolder folder;
  CDW_KoltFileEntrySelection selection;
  StripGrid grid;
};

TEST_F(BundleStrip, APointAnswersTheDesignItsPartsOrNothing) {
  Fill(10);
  // The design at index 5 (row 1, column 1). Its strip starts at row 2 (y 100): group 1 of three
  // parts in one row of three columns (title 100-116, cells 116-166), group 2 of six parts in
  // rows of four (title 166-182, cells 182-282).
  grid.groups = {3, 6};
  grid.OpenStrip(5);
  ASSERT_EQ(grid.GetControlState(), CDW_KoltControlMyLibraryThumbnailsUI::kStateExtrasOpen);
  EXPECT_EQ(grid.GetStripTop(), 100);
  EXPECT_EQ(grid.GetStripHeight(), 16 + 50 + 16 + 100);
  EXPECT_EQ(grid.GetStripBottom(), 282);
  const struct {
    int x, y, scroll;
    int index;
    bool inStrip;
    int left, top;
  } cases[] = {
      {75, 75, 0, 5, false, 50, 50},     // the design's own cell
      {25, 25, 0, -1, false, 0, 0},      // an ordinary cell cannot be hit while the strip is open
      {225, 75, 0, -1, false, 0, 0},     // neither can the design's row beside it
      {25, 110, 0, -1, false, 0, 0},     // group 1's title bar
      {25, 120, 0, 0, true, 0, 116},     // group 1, part 0
      {125, 160, 0, 2, true, 100, 116},  // group 1, part 2
      {175, 120, 0, -1, false, 0, 0},    // right of group 1's last column
      {25, 170, 0, -1, false, 0, 0},     // group 2's title bar
      {25, 190, 0, 3, true, 0, 182},     // group 2, part 0: running index 3
      {175, 190, 0, 6, true, 150, 182},  // group 2, part 3
      {75, 240, 0, 8, true, 50, 232},    // group 2, part 5: the last one
      {125, 240, 0, -1, false, 0, 0},    // row 2 of group 2 holds two parts only
      {25, 290, 0, -1, false, 0, 0},     // below the strip
      {-5, 120, 0, -1, false, 0, 0},     // left of the view
      {25, 70, 50, 0, true, 0, 116},     // scrolled by a row: y 70 is content 120
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " scroll " << c.scroll);
    grid.ScrollToOffset(c.scroll);
    int left = -7, top = -7;
    EXPECT_EQ(grid.FindBundleEntry(c.x, c.y, &left, &top), c.index);
    EXPECT_EQ(grid.IsHitInsideStrip(), c.inStrip);
    if (c.index >= 0) {
      EXPECT_EQ(left, c.left);
      EXPECT_EQ(top, c.top);
    }
    // FindEntry answers the same while the strip is open.
    EXPECT_EQ(grid.FindEntry(c.x, c.y, nullptr, nullptr, 0), c.index);
  }
}

TEST_F(BundleStrip, ManyPartsWrapAtTheViewsColumnsAndFewFillOneRow) {
  Fill(3);
  const struct {
    std::vector<int> groups;
    int height;  // of the strip: per group a 16-point bar and its rows
  } cases[] = {
      {{1}, 16 + 50},
      {{4}, 16 + 50},
      {{5}, 16 + 100},
      {{9, 2}, 16 + 150 + 16 + 50},
  };
  for (const auto& c : cases) {
    grid.groups = c.groups;
    grid.OpenStrip(0);
    EXPECT_EQ(grid.GetStripHeight(), c.height);
    EXPECT_EQ(grid.GetStripTop(), 50);
    // The content grows by the strip.
    int width = 0, height = 0;
    grid.GetContentSize(width, height);
    EXPECT_EQ(height, 50 + c.height);
  }
}

TEST_F(BundleStrip, ADigitalDesignOpensAStripOfItsExtraDesigns) {
  TempDir dir;
  CDW_KoltDigiFileWriter writer;
  writer.header.designId = 12;
  writer.header.title = "Roses";
  writer.design = kolt::test::SquaresDesignBytes(2);
  writer.extraDesigns = {kolt::test::SquaresDesignBytes(1), kolt::test::SquaresDesignBytes(3),
                         kolt::test::SquaresDesignBytes(4)};
  const std::string path = dir.File("roses.kolt");
  ASSERT_TRUE(writer.WriteFile(CDW_FilePath(path.c_str())));
  folder.AddChild(new StripTestFile(), 0);
  auto* design = new CDW_KoltFileEntryKolt();
  const TDW_DigiKeyStore keys{};
  ASSERT_TRUE(design->ReadDigital(CDW_FilePath(path.c_str()), 0, &keys));
  ASSERT_TRUE(design->HasExtras());
  folder.AddChild(design, 0);
  grid.SetFolder(&folder);

  // Only a digital design can be expanded.
  grid.SetExpandedIndex(0);
  EXPECT_EQ(grid.GetExpandedIndex(), -1);
  EXPECT_TRUE(grid.GetBundleGroupSizes().empty());

  grid.OpenStrip(1);
  EXPECT_EQ(grid.GetExpandedIndex(), 1);
  EXPECT_EQ(grid.GetBundleGroupSizes(), std::vector<int>{3});
  EXPECT_EQ(grid.GetStripHeight(), 16 + 50);
  for (int part = 0; part < 3; ++part) {
    EXPECT_EQ(grid.FindBundleEntry(25 + 50 * part, 70, nullptr, nullptr), part);
    EXPECT_TRUE(grid.IsHitInsideStrip());
  }
  EXPECT_EQ(grid.FindBundleEntry(175, 70, nullptr, nullptr), -1);
  EXPECT_EQ(grid.FindBundleEntry(75, 25, nullptr, nullptr), 1);
  EXPECT_FALSE(grid.IsHitInsideStrip());

  // Another folder forgets the design: nothing is expanded any more.
  CDW_KoltFileEntryFolder other;
  grid.SetFolder(&other);
  EXPECT_EQ(grid.GetExpandedIndex(), -1);
  EXPECT_TRUE(grid.GetBundleGroupSizes().empty());
  grid.SetFolder(nullptr);
}

TEST_F(BundleStrip, DamagedDigitalDesignsOpenNoStripAndCrashNothing) {
  TempDir dir;
  CDW_KoltDigiFileWriter writer;
  writer.header.designId = 7;
  writer.design = kolt::test::SquaresDesignBytes(1);
  writer.extraDesigns = {kolt::test::SquaresDesignBytes(1), kolt::test::SquaresDesignBytes(2)};
  const std::vector<std::uint8_t> good = writer.Build();
  ASSERT_GT(good.size(), 64u);
  std::vector<std::vector<std::uint8_t>> damaged;
  for (std::size_t cut : {std::size_t(0), std::size_t(5), std::size_t(20), good.size() / 2, good.size() - 1})
    damaged.emplace_back(good.begin(), good.begin() + cut);
  // Lengths and counts of the tag table turned huge, one word at a time.
  for (std::size_t at = 5; at + 4 <= std::min<std::size_t>(good.size(), 96); at += 4) {
    std::vector<std::uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + i] = 0xFF;
    damaged.push_back(bytes);
  }
  const TDW_DigiKeyStore keys{};
  int n = 0;
  for (const auto& bytes : damaged) {
    SCOPED_TRACE(n);
    const std::string path = dir.File("damaged" + std::to_string(n++) + ".kolt");
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end())));
    CDW_KoltFileEntryFolder files;
    auto* design = new CDW_KoltFileEntryKolt();
    design->ReadDigital(CDW_FilePath(path.c_str()), 0, &keys);
    files.AddChild(design, 0);
    StripGrid strip;
    strip.SetSelection(&selection);
    strip.SetViewSize(230, 200);
    strip.InitGridState();
    strip.SetFolder(&files);
    strip.OpenStrip(0);
    int parts = 0;
    for (int count : strip.GetBundleGroupSizes()) parts += count;
    for (int y = 0; y < 400; y += 7)
      for (int x = -10; x < 240; x += 9) {
        const int index = strip.FindBundleEntry(x, y, nullptr, nullptr);
        if (strip.IsHitInsideStrip())
          EXPECT_LT(index, parts);
        else
          EXPECT_TRUE(index == -1 || index == 0);
      }
    strip.SetFolder(nullptr);
  }
}

TEST_F(BundleStrip, AStripNeverHoldsMorePartsThanOneBitmapRowCanShow) {
  TempDir dir;
  CDW_KoltDigiFileWriter writer;
  writer.header.designId = 8;
  writer.design = kolt::test::SquaresDesignBytes(1);
  writer.extraDesigns.assign(400, kolt::test::SquaresDesignBytes(1));
  const std::string path = dir.File("many.kolt");
  ASSERT_TRUE(writer.WriteFile(CDW_FilePath(path.c_str())));
  auto* design = new CDW_KoltFileEntryKolt();
  const TDW_DigiKeyStore keys{};
  ASSERT_TRUE(design->ReadDigital(CDW_FilePath(path.c_str()), 0, &keys));
  folder.AddChild(design, 0);
  grid.SetFolder(&folder);
  grid.OpenStrip(0);
  EXPECT_EQ(grid.GetBundleGroupSizes(), std::vector<int>{320});
  // 320 parts in rows of four: the last part is hit, the one after it is not.
  const int lastRowTop = 50 + 16 + 79 * 50;
  grid.ScrollToOffset(lastRowTop);
  EXPECT_EQ(grid.FindBundleEntry(175, 25, nullptr, nullptr), 319);
  EXPECT_EQ(grid.FindBundleEntry(25, 75, nullptr, nullptr), -1);
}

// The design grid with the press the view's click handler would record, and the slide run to
// its end without waiting for its timer.
class StripDesignGrid : public CDW_KoltControlMyLibraryThumbnails_MyLibrary {
 public:
  void ClickTimerAfter(int x, int y, bool doubled) {
    pressX_ = x;
    pressY_ = y;
    doubleClickSeen_ = doubled;
    lastPressedIndex_ = FindEntry(x, y, nullptr, nullptr, 0);
    OnClickTimer();
  }
  void FinishSlide() {
    for (int i = 0; i < 1000 && GetSlideRemaining() > 0; ++i) OnAnimationTimer();
  }
};

class StripPane : public CDW_KoltMyLibraryThumbView {
 public:
  CDW_KoltControlMyLibraryThumbnails* GetThumbnails() override { return grid; }
  void InsertObject(CDW_KoltObject* object) override { inserted.emplace_back(object); }
  void OpenEntry(CDW_KoltFileEntry* entry) override { opened.push_back(entry); }
  CDW_KoltControlMyLibraryThumbnails* grid = nullptr;
  std::vector<std::unique_ptr<CDW_KoltObject>> inserted;
  std::vector<CDW_KoltFileEntry*> opened;
};

TEST(BundleStripClicks, ADoubleClickOpensTheStripAClickInsertsAPartAndTheDesignsCellClosesIt) {
  ASSERT_TRUE(EnsureQtApplication());
  TempDir dir;
  CDW_KoltDigiFileWriter writer;
  writer.header.designId = 31;
  writer.header.title = "Leaves";
  writer.design = kolt::test::SquaresDesignBytes(1);
  writer.extraDesigns = {kolt::test::SquaresDesignBytes(1), kolt::test::SquaresDesignBytes(2),
                         kolt::test::SquaresDesignBytes(3)};
  const std::string path = dir.File("leaves.kolt");
  ASSERT_TRUE(writer.WriteFile(CDW_FilePath(path.c_str())));
  CDW_KoltFileEntryFolder folder;
  folder.AddChild(new StripTestFile(), 0);
  auto* design = new CDW_KoltFileEntryKolt();
  const TDW_DigiKeyStore keys{};
  ASSERT_TRUE(design->ReadDigital(CDW_FilePath(path.c_str()), 0, &keys));
  folder.AddChild(design, 0);
  CDW_KoltFileEntrySelection selection;
  StripDesignGrid grid;
  StripPane pane;
  pane.grid = &grid;
  grid.SetPane(&pane);
  grid.SetSelection(&selection);
  grid.SetViewSize(230, 200);
  grid.InitGridState();
  grid.SetFolder(&folder);
  using Grid = CDW_KoltControlMyLibraryThumbnailsUI;

  // A double click on the design (index 1, column 1) opens its strip below row 0.
  grid.ClickTimerAfter(75, 25, true);
  EXPECT_EQ(grid.GetControlState(), Grid::kStateOpening);
  grid.FinishSlide();
  ASSERT_EQ(grid.GetControlState(), Grid::kStateExtrasOpen);
  EXPECT_TRUE(grid.IsStripShowingExtras());
  EXPECT_EQ(grid.GetExpandedIndex(), 1);
  EXPECT_EQ(grid.GetStripTop(), 50);
  EXPECT_EQ(grid.GetStripHeight(), 16 + 50);

  // A click on the strip's third cell inserts the third extra design; the strip stays open.
  grid.ClickTimerAfter(125, 91, false);
  ASSERT_EQ(pane.inserted.size(), 1u);
  ASSERT_NE(pane.inserted[0], nullptr);
  EXPECT_EQ(pane.inserted[0]->GetChildren().size(), 3u);
  EXPECT_EQ(grid.GetControlState(), Grid::kStateExtrasOpen);

  // A click on the design's own cell is no part: nothing is inserted and the strip closes.
  grid.ClickTimerAfter(75, 25, false);
  EXPECT_EQ(pane.inserted.size(), 1u);
  EXPECT_EQ(grid.GetControlState(), Grid::kStateClosing);
  grid.FinishSlide();
  EXPECT_EQ(grid.GetControlState(), Grid::kStateBrowsing);
  EXPECT_EQ(grid.GetExpandedIndex(), -1);
  EXPECT_EQ(grid.GetStripHeight(), 0);

  // Closed again, a single click opens the design.
  grid.ClickTimerAfter(75, 25, false);
  EXPECT_EQ(pane.opened, std::vector<CDW_KoltFileEntry*>{design});
  grid.SetFolder(nullptr);
}

}  // namespace
