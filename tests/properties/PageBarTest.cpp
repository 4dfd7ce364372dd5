// The page bar's tab layout, its drawing into the bar image and the mapping of clicks and drop
// positions to page commands, on a bar bound to a view of a window made in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "framework/InterfaceBundle.h"
#include "properties/CDW_KoltControlPageBarUI.h"
#include "properties/CDW_KoltPropertiesOwner.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/QtApplication.h"
#include "windowing/QtTestHooks.h"

namespace {

// The bar's size in pixels. SetUp puts it 10 pixels inside a window that is 20 wider. The
// positions in the tables below depend on these numbers, for instance the page list zone that
// begins after x = 350.
constexpr int kPageBarTestWidth = 400, kPageBarTestHeight = 26;

// A main window that records the page commands the bar asks for.
class PageBarOwner : public CDW_KoltPropertiesOwner {
 public:
  CDW_Dialog* GetPropertiesHost() override { return nullptr; }
  CDW_KoltPropSideBarUI* GetPropSideBar() override { return nullptr; }
  TDW_KoltDocument* GetDocument() override { return document.get(); }
  TDW_KoltPage* GetCurrentPage() override { return document ? document->GetCurrentPage() : nullptr; }
  // No undo action is handed out; the bar's tests look only at the page commands.
  CDW_UndoAction_Kolt* CreateUndoAction(int, std::int32_t) override { return nullptr; }
  void CommitUndoAction(CDW_UndoAction_Kolt*) override {}
  void RefreshCanvas(std::uint32_t) override {}
  void RefreshLayersList(bool) override {}

  // Records the command and also carries it out, so that the document's current page follows the
  // clicks. Adding and deleting are only recorded, which keeps the tabs in place from one table
  // row to the next.
  void SelectPage(int index) override {
    calls.push_back("select " + std::to_string(index));
    if (document) document->SelectPage(index);
  }
  void AddPage() override { calls.push_back("add"); }
  void DeletePageAsk() override { calls.push_back("delete"); }

  std::unique_ptr<TDW_KoltDocument> document;
  std::vector<std::string> calls;
};

// The real bar with two outlets replaced: the page list button only leaves a record, and ShowImage
// only notes which image was asked for. The owner pointer has to be set before a click reaches the
// list zone; SetUp does that.
class PageBarTestBar : public CDW_KoltControlPageBarUI {
 public:
  using CDW_KoltControlPageBarUI::CDW_KoltControlPageBarUI;
  void OnPageListButton() override { owner->calls.push_back("list"); }
  void ShowImage(int which) override { shownImage_ = which; }
  PageBarOwner* owner = nullptr;
};

class PageBarBase : public ::testing::Test {
 protected:
  // The application and the interface bundle come before the window. The pane then gets its id
  // before the bar is attached, because the bar looks its control up by that id.
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(host.CreateWindow(0, 0, kPageBarTestWidth + 20, 60, 0, nullptr));
    bar.owner = &owner;
    WindowRef window = host.GetWindow();
    const Rect bounds = ToQDRect(TDW_Rect{10, 10, 10 + kPageBarTestWidth, 10 + kPageBarTestHeight});
    ControlRef made = nullptr;
    ASSERT_EQ(CreateUserPaneControl(window, &bounds, 0, &made), noErr);
    const ControlID id{FourCC("uPgb"), 0};
    SetControlID(made, &id);
    ASSERT_TRUE(bar.AttachByControlId(FourCC("uPgb"), &window, 0));
  }
  void TearDown() override { TestDisposeAllWindows(); }

  // Pages named as given, the first one current; the bar laid out for them.
  void UsePages(const std::vector<std::string>& names) {
    // The former document goes away here, so a test may call this again for another set of names.
    // An ASSERT in this helper leaves only the helper, not the test that called it.
    owner.document = std::make_unique<TDW_KoltDocument>();
    for (const std::string& name : names) {
      auto* page = new TDW_KoltPage(owner.document.get());
      page->SetName(name.c_str());
      ASSERT_TRUE(owner.document->AddPage(page));
    }
    owner.document->SelectPage(0);
    bar.Render();
    // Each test starts with an empty record, whatever was noted while the pages were set up.
    owner.calls.clear();
  }
  // The bar image's pixel as 0x00RRGGBB, at x and y counted from the bottom left.
  std::uint32_t Pixel(int x, int y) {
    CDW_OffscreenContext& image = bar.GetBarImage();
    int width = 0, height = 0;
    image.GetSize(width, height);
    // Cairo may still hold drawing back; the flush brings it into memory before the bytes are read
    // directly.
    cairo_surface_flush(cairo_get_target(image.GetContext()));
    // Rows lie in memory from the top down while y counts from the bottom: in a bar 26 high, y = 3
    // reads row 22.
    const unsigned char* row = image.GetPixels() + std::size_t(height - 1 - y) * std::size_t(image.GetBytesPerRow());
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
  }

  CDW_Dialog host;
  PageBarOwner owner;
  // Declared after the host and the owner, so it is built last and destroyed first, while both
  // still exist.
  PageBarTestBar bar{&owner};
};

}  // namespace

TEST_F(PageBarBase, TabsAreTheNameWidthPlus44AndAnEmptyNameStillGetsATab) {
  UsePages({"", "", ""});
  // The edges are right edges and add up: with no text width each tab is 44 wide, which gives 44,
  // 88 and 132.
  EXPECT_EQ(bar.GetTabEdges(), (std::vector<std::int32_t>{44, 88, 132}));
  EXPECT_EQ(bar.GetBarHeight(), kPageBarTestHeight);
  EXPECT_EQ(bar.GetAddButtonWidth(), 24);

  UsePages({"Page 1", ""});
  int width = 0, height = 0;
  // Measured with the bar's own image, so the expected width holds for whatever font the machine
  // supplies.
  ASSERT_TRUE(bar.GetBarImage().MeasureText(CDW_String("Page 1"), width, height));
  ASSERT_GT(width, 0);
  EXPECT_EQ(bar.GetTabEdges(), (std::vector<std::int32_t>{width + 44, width + 88}));
  // The font size chosen by the window is kept when the images are made again.
  bar.SetFontSize(30);
  bar.Render();
  EXPECT_GT(bar.GetTabEdges()[0], width + 44);

  owner.document.reset();
  bar.Render();
  EXPECT_TRUE(bar.GetTabEdges().empty());
}

TEST_F(PageBarBase, TheBarIsDrawnWithTheCurrentTabLighterTheSwatchAndTheAddButton) {
  UsePages({"", ""});
  // Page colours keep red in the low byte while Pixel gives red in the high one, so 0x0000FF set
  // here is expected as 0xFF0000 in the table.
  owner.document->PageAt(0)->SetColor(0x0000FF);  // red, in the low byte
  owner.document->PageAt(1)->SetColor(0xFF0000);  // blue
  bar.Render();
  const int h = kPageBarTestHeight;
  // Two empty tabs span 0-44 and 44-88, with a separator on the last pixel of each (43 and 87).
  // The add button follows at 88-112, and beyond it the bare bar shows.
  struct {
    const char* what;
    int x, y;
    std::uint32_t rgb;
  } const cases[] = {
      {"current tab, lower half", 10, 3, 0xD7D7D7},
      {"current tab, upper half", 10, h - 4, 0xEBEBEB},
      {"current separator", 43, h / 2, 0x646464},
      {"other tab shows the bar, lower half", 54, 3, 0x878787},
      {"other tab shows the bar, upper half", 54, h - 4, 0x969696},
      {"other separator", 87, h / 2, 0xAFAFAF},
      {"first swatch", 12, h / 2, 0xFF0000},
      {"second swatch", 56, h / 2, 0x0000FF},
      {"add button", 100, 3, 0xD7D7D7},
      {"behind the add button", 200, 3, 0x878787},
  };
  for (const auto& c : cases) EXPECT_EQ(Pixel(c.x, c.y), c.rgb) << c.what;
  // The close mark of the first tab (26-42) and the add button's icon (93-109) are drawn.
  auto drawnIn = [&](int left) {
    // Counts the pixels in a 16 by 16 square around the bar's middle that have neither of the two
    // tab shades. More than 40 of the 256 must differ, which proves a drawn mark without fixing
    // its shape.
    int differing = 0;
    for (int x = left; x < left + 16; ++x)
      for (int y = h / 2 - 8; y < h / 2 + 8; ++y) differing += Pixel(x, y) != 0xD7D7D7 && Pixel(x, y) != 0xEBEBEB;
    return differing;
  };
  EXPECT_GT(drawnIn(26), 40);
  EXPECT_GT(drawnIn(93), 40);
}

TEST_F(PageBarBase, AClickMapsToTheTabItsCloseBoxTheAddButtonOrThePageList) {
  UsePages({"", "", ""});  // tabs 0-44, 44-88, 88-132; the add button 132-156
  const int mid = kPageBarTestHeight / 2;
  // Within a tab the close box starts 27 pixels from the left edge. DeletePageAsk takes no index,
  // so the tab is selected first and the delete then concerns the current page. The answer is true
  // for tabs and the page list, false for the add button and for clicks that hit nothing.
  struct {
    int x, y;
    bool answer;
    std::vector<std::string> calls;
  } const cases[] = {
      {0, mid, true, {"select 0"}},
      {26, mid, true, {"select 0"}},  // one pixel left of the close box
      {27, mid, true, {"select 0", "delete"}},
      {43, mid, true, {"select 0", "delete"}},
      {44, mid, true, {"select 1"}},  // a right edge belongs to the next tab
      {131, mid, true, {"select 2", "delete"}},
      {132, mid, false, {"add"}},
      {155, mid, false, {"add"}},
      {156, mid, false, {}},
      {350, mid, false, {}},
      {351, mid, true, {"list"}},
      {399, mid, true, {"list"}},
      {360, 0, false, {}},  // the list zone lies strictly inside the bar
  };
  for (const auto& c : cases) {
    owner.calls.clear();
    EXPECT_EQ(bar.OnClick(c.x, c.y), c.answer) << c.x << "," << c.y;
    EXPECT_EQ(owner.calls, c.calls) << c.x << "," << c.y;
  }
  owner.calls.clear();
  // The same click through HandleClick must end in the same command.
  EXPECT_TRUE(bar.HandleClick(0, mid, 0));
  EXPECT_EQ(owner.calls, std::vector<std::string>{"select 0"});
}

TEST_F(PageBarBase, TabsAndTheAddButtonUnderThePageListZoneKeepTheirClicks) {
  // Nine empty tabs end at 396: the last one lies under the zone (350-400).
  UsePages(std::vector<std::string>(9, ""));
  // The ninth tab runs from 352 to 396, so x = 360 is 8 pixels into it, well before its close box,
  // and only selects.
  EXPECT_TRUE(bar.OnClick(360, 10));
  EXPECT_EQ(owner.calls, std::vector<std::string>{"select 8"});
  // Eight tabs end at 352, so the add button (352-376) lies under it.
  UsePages(std::vector<std::string>(8, ""));
  bar.OnClick(360, 10);
  EXPECT_EQ(owner.calls, std::vector<std::string>{"add"});
  owner.calls.clear();
  // Past the add button's end at 376 nothing covers the zone any more, so the list answers.
  EXPECT_TRUE(bar.OnClick(380, 10));
  EXPECT_EQ(owner.calls, std::vector<std::string>{"list"});
}

TEST_F(PageBarBase, WithoutPagesTheAddButtonStartsAtTheLeftEdge) {
  owner.document = std::make_unique<TDW_KoltDocument>();
  bar.Render();
  EXPECT_TRUE(bar.GetTabEdges().empty());
  EXPECT_EQ(Pixel(5, 3), 0xD7D7D7u);
  // The add button covers 0-24: 23 is its last pixel and 24 is already beside it, so the two
  // clicks give a single "add".
  bar.OnClick(23, 10);
  bar.OnClick(24, 10);
  EXPECT_EQ(owner.calls, std::vector<std::string>{"add"});
  owner.document.reset();
  owner.calls.clear();
  bar.Render();
  bar.OnClick(0, 10);
  // Without any document the button still stands at the left edge and asks for a page.
  EXPECT_EQ(owner.calls, std::vector<std::string>{"add"});
}

TEST_F(PageBarBase, ADropPositionGivesTheInsertionPlaceAndTheMiddleCountsAsBefore) {
  UsePages({"", "", ""});
  // Each tab is split at its middle. In the first tab 22 still means before it and 23 means after
  // it, with the marker on the edge at 44. Right of the last tab the answer is false, but the end
  // position is given all the same.
  struct {
    int x;
    bool inside;
    int index, marker;
  } const cases[] = {
      {0, true, 0, 0},     {22, true, 0, 0},     {23, true, 1, 44},  {43, true, 1, 44},
      {44, true, 1, 44},   {66, true, 1, 44},    {67, true, 2, 88},  {131, true, 3, 132},
      {132, false, 3, 132}, {390, false, 3, 132}, {-5, true, 0, 0},
  };
  for (const auto& c : cases) {
    // Neither value can be a result, so the checks below show that both were written even when the
    // answer is false.
    int index = -7, marker = -7;
    EXPECT_EQ(bar.GetDropIndex(c.x, index, marker), c.inside) << c.x;
    EXPECT_EQ(index, c.index) << c.x;
    EXPECT_EQ(marker, c.marker) << c.x;
  }
  UsePages({});
  int index = -7, marker = -7;
  EXPECT_FALSE(bar.GetDropIndex(10, index, marker));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(marker, 0);
}

TEST_F(PageBarBase, InvalidateLaysTheBarOutAgainAndShowsTheBarImage) {
  UsePages({""});
  bar.ShowImage(CDW_KoltControlPageBarUI::kShowOverlay);
  // Added straight to the document, so the bar still has its old layout until Invalidate is
  // called.
  owner.document->AddPage(new TDW_KoltPage(owner.document.get()));
  owner.document->PageAt(1)->SetName("");
  bar.Invalidate();
  EXPECT_EQ(bar.GetShownImage(), CDW_KoltControlPageBarUI::kShowBar);
  EXPECT_EQ(bar.GetTabEdges(), (std::vector<std::int32_t>{44, 88}));
  // The images follow the bar's size.
  bar.SetSize(300, 30);
  bar.Render();
  int width = 0, height = 0;
  // The overlay is asked for its size because it must be remade together with the bar image.
  bar.GetOverlayImage().GetSize(width, height);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 30);
}
