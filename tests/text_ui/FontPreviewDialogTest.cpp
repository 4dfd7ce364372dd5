// The font preview dialog opened offscreen: grid geometry, selection by clicks, the selected-only
// mode, the apply button, copies of the sample in each font, and samples smaller than a pixel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/LanguageBundles.h"
#include "framework/InterfaceBundle.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TDW_FontFaceCache.h"
#include "text/ui/CDW_KoltFontPreviewDialog.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// The fixture gives each test a font manager filled with three named fonts and a dialog opened on
// it, with the apply callback recording what it receives instead of changing anything. Tests go
// through Open, and first through MakeText when they need a real sample. Then they drive the
// preview by coordinates and the dialog by command codes, without an event loop.
class FontPreviewDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    files_ = {kolt::test::DejaVuSansFile(), kolt::test::LiberationSerifFile(),
              kolt::test::InstalledFontFile("DejaVu Sans Mono", "/DejaVuSansMono.ttf")};
    const char* names[] = {"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i) {
      // A missing font ends SetUp here. gtest then skips the test body but still runs TearDown,
      // which copes because resetting an empty unique_ptr does nothing.
      ASSERT_FALSE(files_[i].empty()) << i;
      auto* font = new CDW_KoltFont;
      ASSERT_TRUE(font->SetFileFont(CDW_FilePath(files_[i].c_str())));
      font->SetName(names[i]);
      manager_.GetFontList(CDW_KoltFontManager::kListAll).push_back(font);
    }
  }
  // The dialog goes first because it was handed raw pointers to the sample and the manager, and a
  // callback that captures this fixture. The windows, bundles and face cache it may use are
  // released only afterwards.
  void TearDown() override {
    dialog_.reset();
    text_.reset();
    TestClearModalAnswers();
    TestDisposeAllWindows();
    CloseInterfaceBundle();
    ReleaseLanguageBundles();
    GetFontFaceCache().Clear();
  }

  // A null sample gives the fixed 100 x 100 cells. The creation check is an EXPECT because ASSERT
  // needs a function that returns void.
  CDW_KoltFontPreviewDialog& Open(CDW_KoltObjectGroupText* sample) {
    dialog_ = std::make_unique<CDW_KoltFontPreviewDialog>(&manager_, nullptr, sample, [this](CDW_KoltFont* font, int index) {
      applied_.emplace_back(font->GetName().c_str());
      appliedIndex_ = index;
      return true;
    });
    EXPECT_TRUE(dialog_->CreateFromNib(nullptr, CDW_KoltFontPreviewDialog::kWindowName, nullptr,
                                       CDW_KoltFontPreviewDialog::kDialogId));
    return *dialog_;
  }

  CDW_KoltObjectGroupText* MakeText() {
    font_ = std::make_unique<CDW_KoltFont>();
    EXPECT_TRUE(font_->SetFileFont(CDW_FilePath(kolt::test::DejaVuSansFile().c_str())));
    text_.reset(kolt::test::TypeText(*font_, U"Ab", 1.0));
    return text_.get();
  }

  std::vector<std::string> files_;
  CDW_KoltFontManager manager_;
  // Declared before text_ so that it is destroyed after the text that was typed with it.
  std::unique_ptr<CDW_KoltFont> font_;
  std::unique_ptr<CDW_KoltObjectGroupText> text_;
  std::unique_ptr<CDW_KoltFontPreviewDialog> dialog_;
  std::vector<std::string> applied_;
  // Minus one matches no font index, so a test can tell that the callback never ran.
  int appliedIndex_ = -1;
};

TEST_F(FontPreviewDialogTest, NarrowSamplesSitInColumns166Wide) {
  CDW_KoltControlFontPreview& preview = Open(nullptr).GetPreview();
  // Without a sample the cells are 100 x 100: columns 166 wide, the first cell spans x 10 to 110.
  EXPECT_EQ(preview.GetCellWidth(), 100);
  EXPECT_EQ(preview.GetLeftMargin(), 10);
  EXPECT_EQ(preview.GetColumnGap(), 66);
  struct Case {
    int x, y, index;
  };
  // The pitch is 100 + 66 = 166, so columns start at x 10, 176 and 342. The right edge still
  // counts: 110 hits and 111 misses. Downwards the hit area goes past the 100 pixel cell, since y
  // 139 hits and 141 misses.
  const Case cases[] = {{10, 10, 0}, {110, 109, 0}, {111, 20, -1}, {175, 20, -1}, {176, 20, 1}, {342, 20, 2},
                        {9, 20, -1}, {20, 5, -1},   {20, 139, 0},  {20, 141, -1}};
  for (const Case& c : cases) EXPECT_EQ(preview.CellAt(c.x, c.y), c.index) << c.x << ", " << c.y;
  // Twice the size: margin 10 and gap 16.
  preview.SetScale(2.0);
  EXPECT_EQ(preview.GetCellWidth(), 200);
  EXPECT_EQ(preview.GetLeftMargin(), 10);
  EXPECT_EQ(preview.GetColumnGap(), 16);
  // The pitch is now 200 + 16 = 216, so the second column starts at 226 and x 220 lies in the gap.
  EXPECT_EQ(preview.CellAt(220, 20), -1);
  EXPECT_EQ(preview.CellAt(226, 20), 1);
  // The slider sets the scale in percent.
  dialog_->GetSlider().SetValue(50, false);
  dialog_->OnCommand(FourCC("slSz"), nullptr);
  EXPECT_DOUBLE_EQ(preview.GetScale(), 0.5);
}

TEST_F(FontPreviewDialogTest, ClicksSelectAndTheApplyButtonNeedsExactlyOne) {
  CDW_KoltFontPreviewDialog& dialog = Open(nullptr);
  CDW_KoltControlFontPreview& preview = dialog.GetPreview();
  EXPECT_FALSE(dialog.GetApplyButton().IsEnabled());
  // The command returns true here as well as after a successful apply, so only the result code
  // tells the two apart.
  EXPECT_TRUE(dialog.OnCommand(FourCC("bChn"), nullptr));  // nothing selected: stays open
  EXPECT_NE(dialog.GetResultCode(), kDialogResultOk);
  struct Step {
    int x;
    std::vector<std::int32_t> selection;
    bool applyEnabled;
  };
  // The second click adds font 0 and the list comes back sorted, with the button off because two
  // are selected. Clicking 342 again removes font 2. The click at 130 falls in the gap between 110
  // and 176 and changes nothing.
  const Step steps[] = {{342, {2}, true}, {20, {0, 2}, false}, {342, {0}, true}, {130, {0}, true}};
  for (const Step& step : steps) {
    preview.ToggleSelectionAt(step.x, 50);
    EXPECT_EQ(preview.GetSelection(), step.selection) << step.x;
    EXPECT_EQ(dialog.GetApplyButton().IsEnabled(), step.applyEnabled) << step.x;
  }
  // The selected cell's frame is blue, the others grey.
  bool flipped = false;
  const unsigned char* pixels = preview.GetOffscreen().GetPixels(flipped);
  ASSERT_NE(pixels, nullptr);
  const int stride = preview.GetOffscreen().GetStride();
  // The stride is in bytes, so the row offset is added before the cast to 32-bit pixels. The mask
  // drops the top byte and leaves the colour.
  auto at = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(pixels + y * stride)[x] & 0xFFFFFF; };
  // Both points lie on the top edge, y 10: x 40 in cell 0, the one still selected, and x 200 in
  // cell 1, which spans 176 to 276.
  EXPECT_EQ(at(40, 10), 0x0000FFu);
  EXPECT_EQ(at(200, 10), 0xBBBBBBu);
  EXPECT_TRUE(dialog.OnCommand(FourCC("bChn"), nullptr));
  EXPECT_EQ(dialog.GetResultCode(), kDialogResultOk);
  EXPECT_EQ(applied_, std::vector<std::string>{"Alpha"});
  EXPECT_EQ(appliedIndex_, 0);
}

TEST_F(FontPreviewDialogTest, SelectedOnlyShowsTheSelectionInIndexOrder) {
  CDW_KoltFontPreviewDialog& dialog = Open(nullptr);
  CDW_KoltControlFontPreview& preview = dialog.GetPreview();
  preview.ToggleSelectionAt(342, 50);
  preview.ToggleSelectionAt(20, 50);
  dialog.GetSelectedOnlyBox().SetChecked(true, false);
  dialog.OnCommand(FourCC("cSel"), nullptr);
  EXPECT_TRUE(preview.IsSelectedOnly());
  preview.Render(false);
  // CellAt returns the font's index, not its place in the grid. Fonts 0 and 2 fill the first two
  // places, so x 186 gives 2 and the third place is empty.
  EXPECT_EQ(preview.CellAt(20, 50), 0);
  EXPECT_EQ(preview.CellAt(186, 50), 2);
  EXPECT_EQ(preview.CellAt(342, 50), -1);
  // Deselecting all turns the mode off and empties the selection.
  dialog.OnCommand(FourCC("bDes"), nullptr);
  EXPECT_FALSE(preview.IsSelectedOnly());
  EXPECT_FALSE(dialog.GetSelectedOnlyBox().IsChecked());
  EXPECT_TRUE(preview.GetSelection().empty());
  EXPECT_FALSE(dialog.GetApplyButton().IsEnabled());
  preview.Render(false);
  EXPECT_EQ(preview.CellAt(342, 50), 2);
  EXPECT_TRUE(dialog.OnCommand(FourCC("not!"), nullptr));
  EXPECT_EQ(dialog.GetResultCode(), kDialogResultCancel);
  EXPECT_TRUE(applied_.empty());
}

TEST_F(FontPreviewDialogTest, EachCellShowsACopyOfTheSampleInItsFont) {
  CDW_KoltObjectGroupText* text = MakeText();
  CDW_KoltControlFontPreview& preview = Open(text).GetPreview();
  ASSERT_EQ(preview.GetCloneSlots(), 3);
  for (int i = 0; i < 3; ++i) {
    const auto* clone = dynamic_cast<const CDW_KoltObjectGroupText*>(preview.GetClone(i));
    ASSERT_NE(clone, nullptr);
    ASSERT_GT(clone->GetChildCount(), 0);
    const auto* glyph = dynamic_cast<const CDW_KoltObjectGlyph*>(clone->ChildAt(0));
    ASSERT_NE(glyph, nullptr);
    // The sample itself is typed in the first file's font, so clones 1 and 2 match only if their
    // font was really replaced.
    EXPECT_EQ(glyph->GetFont().GetFilePath().GetPathText(), files_[static_cast<std::size_t>(i)]);
  }
  double w = 0, h = 0;
  text->GetSize(w, h);
  // One unit of size is 96 pixels at scale 1, and the cast cuts off the fraction.
  EXPECT_EQ(preview.GetCellWidth(), static_cast<int>(w * 96));
}

TEST_F(FontPreviewDialogTest, SamplesBelowAPixelCountAsOnePixel) {
  CDW_KoltObjectGroupText* text = MakeText();
  // 0.004 * 96 is 0.384, which would truncate to a width of 0 without the lower bound of one
  // pixel.
  text->SetSize(0.004, 0.004);  // under half a pixel each way
  CDW_KoltControlFontPreview& preview = Open(text).GetPreview();
  EXPECT_EQ(preview.GetCellWidth(), 1);
  EXPECT_EQ(preview.GetCellHeight(), 1);
  EXPECT_GE(preview.GetColumns(), 1);
  preview.SetScale(0.25);
  EXPECT_EQ(preview.CellAt(109, 20), 0);
  EXPECT_GT(preview.GetContentHeight(), 0);
}

}  // namespace

namespace {

TEST_F(FontPreviewDialogTest, ScrollingHalfARowShiftsTheGridUp) {
  for (int i = 0; i < 29; ++i) {
    auto* font = new CDW_KoltFont;
    ASSERT_TRUE(font->SetFileFont(CDW_FilePath(files_[0].c_str())));
    font->SetName(("More " + std::to_string(i)).c_str());
    manager_.GetFontList(CDW_KoltFontManager::kListAll).push_back(font);
  }
  CDW_KoltControlFontPreview& preview = Open(nullptr).GetPreview();
  // Columns 166 wide from x 10 (the view's width less the scroll bar decides how many).
  const int columns = preview.GetColumns();
  ASSERT_GE(columns, 3);
  // Division rounded up, for 29 added fonts plus the fixture's three. With 6 columns it gives 37 /
  // 6 = 6 rows and a content height of 790.
  const int rows = (32 + columns - 1) / columns;
  EXPECT_EQ(preview.GetContentHeight(), rows * 130 + 10);  // 100 + 30 a row
  preview.ScrollTo(0, 65);
  int x = 0, y = 0;
  preview.GetScrollOrigin(x, y);
  // The pixel checks below hold only for this exact offset: view y plus 65 is the content y, so 75
  // is 140, the top of the second row at 10 + 130.
  ASSERT_EQ(y, 65);
  bool flipped = false;
  const unsigned char* pixels = preview.GetOffscreen().GetPixels(flipped);
  ASSERT_NE(pixels, nullptr);
  const int stride = preview.GetOffscreen().GetStride();
  auto at = [&](int px, int py) { return reinterpret_cast<const std::uint32_t*>(pixels + py * stride)[px] & 0xFFFFFF; };
  EXPECT_EQ(at(40, 30), 0xFFFFFFu);   // the first row's cells, cut by the view's top
  EXPECT_EQ(at(40, 62), 0xDDDDDDu);   // below the first row's names
  EXPECT_EQ(at(40, 75), 0xBBBBBBu);   // the second row's frame, 130 further down
  EXPECT_EQ(at(40, 100), 0xFFFFFFu);
  EXPECT_EQ(preview.CellAt(20, 20), 0);
  // View y 80 is content y 145, inside the second row, whose first index equals the number of
  // columns.
  EXPECT_EQ(preview.CellAt(20, 80), columns);
  EXPECT_EQ(preview.CellAt(186, 80), columns + 1);
}

}  // namespace
