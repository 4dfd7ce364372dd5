/*
 * Checks that a scroll view and its linked content agree on range, origin, scroll bars and
 * drawing. The fixture writes a window description with a user pane inside a scroll view, binds
 * both controls, links them and shows the window. Its tests then move the origin by wheel, track
 * click or direct call, and compare the origin with the range and with rendered pixels. The
 * content paints a grid whose colours encode the position, so one pixel tells which part is
 * showing. The row tests link bare objects without a window and check only the numbers.
 */
#include <gtest/gtest.h>

#include "framework/CDW_ControlScrollView.h"
#include "framework/CDW_ControlScrollViewContent.h"
#include "framework/CDW_Dialog.h"
#include "windowing/MacWindows.h"
#include "windowing/ScrollViewTestHooks.h"
#include "windowing/ScrollViews.h"
#include "tests/framework/NibTestSupport.h"
#include "tests/framework/PictureControlTestSupport.h"

namespace {

constexpr int kCell = 50;

// The colour of the content point: one shade per 50-pixel cell.
std::uint32_t CellColour(int x, int y) {
  // Red sits in the low byte and green in the next. Point (225, 60) is in column 4 and row 1,
  // which gives 80 and 20, so the colour is 0x801450.
  return std::uint32_t((x / kCell) * 20 % 256) | std::uint32_t((y / kCell) * 20 % 256) << 8 | 0x800000u;
}

// A checkerboard of 1000 x 800 pixels that draws itself shifted by the scroll origin.
class GridContent : public CDW_ControlScrollViewContent {
 public:
  int width = 1000;
  int height = 800;
  int visibleHeight = -1;  // overrides the visible height when set
  int scrolled = 0;
  int redraws = 0;

  // Reports the full content size, not a position. The view subtracts its visible size from this
  // to get the range, and reads it again on later scrolls, so a test may change width and height
  // at run time.
  void GetScrollOffset(int& w, int& h) override {
    w = width;
    h = height;
  }
  void GetVisibleRect(TDW_Rect& rect) override {
    CDW_ControlScrollViewContent::GetVisibleRect(rect);
    // Zero counts as an override, which is why -1 stands for unset. The width becomes 100 at the
    // same time, whatever the view measures.
    if (visibleHeight >= 0) rect = {0, 0, 100, visibleHeight};
  }
  void ScrollTo(int x, int y) override {
    if (CDW_ControlScrollView* view = GetScrollView()) view->SetScrollOrigin(x, y);
  }
  // Counts scroll notices and redraw requests separately, so a test can tell a plain move from one
  // that repaints. Invalidate only asks for a repaint; Draw reads the origin when it runs.
  void OnScrolled(bool redraw) override {
    ++scrolled;
    if (redraw) {
      ++redraws;
      Invalidate();
    }
  }
  bool OnAttached() override {
    if (!CDW_ControlScrollViewContent::OnAttached()) return false;
    // The base class has to succeed first. Passing this as user data lets the static Draw find its
    // object again.
    static const EventTypeSpec kDraw[] = {{kEventClassControl, kEventControlDraw}};
    return InstallControlEventHandler(control_, Draw, 1, kDraw, this, nullptr) == noErr;
  }

 private:
  static OSStatus Draw(EventHandlerCallRef, EventRef event, void* self) {
    auto* content = static_cast<GridContent*>(self);
    cairo_t* cr = nullptr;
    GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof cr, nullptr, &cr);
    int ox = 0, oy = 0;
    content->GetScrollOrigin(ox, oy);
    for (int y = 0; y < content->height; y += kCell)
      for (int x = 0; x < content->width; x += kCell) {
        const std::uint32_t c = CellColour(x, y);
        cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
        // Subtracting the origin moves the grid the opposite way. With ox at 130, the cell at x
        // 100 is painted at -30, so visible x 5 shows content x 135.
        cairo_rectangle(cr, x - ox, y - oy, kCell, kCell);
        cairo_fill(cr);
      }
    return noErr;
  }
};

// Shared by the whole process and not reset by the fixture, so a test that uses it must set it to
// 0 first.
int gInfoChanged = 0;
OSStatus CountInfoChanged(EventHandlerCallRef, EventRef, void*) {
  ++gInfoChanged;
  return eventNotHandledErr;  // the scroll view still answers it
}

class ScrollViewTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    // Both controls have id 9, so the lookups below tell them apart by signature.
    WriteNib("English", "IDD_SCROLL_TEST",
             R"(<window name="IDD_SCROLL_TEST" kind="modal" title="Scroll" width="320" height="240">
      <control kind="scrollview" sig="sScr" id="9" frame="10 10 220 170">
        <control kind="userpane" sig="sCon" id="9" frame="0 0 220 170"/>
      </control>
    </window>)");
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(dialog.CreateFromNib(nullptr, "IDD_SCROLL_TEST", nullptr, 9));
    ASSERT_TRUE(dialog.BindControl(FourCC("sScr"), scroll));
    ASSERT_TRUE(dialog.BindControl(FourCC("sCon"), content));
    content.SetScrollView(&scroll);
    ShowWindow(dialog.GetWindow());
    // Handles what showing the window has queued, without waiting for more, before a test measures
    // anything.
    RunCurrentEventLoop(0);
  }
  void Origin(int& x, int& y) { scroll.GetScrollOrigin(x, y); }
  // Where the content's point (x, y) of the visible area is in the window.
  Point InWindow(int x, int y) {
    Rect r;
    content.GetBounds(&r);
    // Point stores the vertical coordinate first, so y comes before x.
    return Point{SInt16(r.top + y), SInt16(r.left + x)};
  }
  std::uint32_t ShownAt(int x, int y) {
    auto image = kolt::test::RenderWindow(dialog.GetWindow(), Path("scroll.png"));
    // CellColour leaves the top byte at 0, so a failed render can't pass for a match.
    if (!image) return 0xFFFFFFFFu;
    const Point p = InWindow(x, y);
    return kolt::test::PixelAt(*image, p.h, p.v);
  }

  // Members are destroyed in reverse order: content goes first and unlinks itself while scroll
  // still exists, and the dialog goes last.
  CDW_Dialog dialog;
  CDW_ControlScrollView scroll;
  GridContent content;
};

TEST_F(ScrollViewTest, ContentFillsTheVisibleAreaAndTheBarsShowItsSize) {
  EXPECT_EQ(HIScrollViewGetScrollable(scroll.GetControl()), content.GetControl());
  TDW_Rect visible;
  scroll.GetVisibleRect(visible);
  // Both bars are needed: the content is narrower and lower than the frame by their width.
  EXPECT_GT(visible.Width(), 150);
  // The frame is 220 by 170, so anything below that is space the bars have taken.
  EXPECT_LT(visible.Width(), 220);
  EXPECT_GT(visible.Height(), 100);
  EXPECT_LT(visible.Height(), 170);
  int maxX = 0, maxY = 0;
  EXPECT_EQ(scroll.GetScrollRange(maxX, maxY), visible.Height());
  EXPECT_EQ(maxX, 1000 - visible.Width());
  EXPECT_EQ(maxY, 800 - visible.Height());
  const Rect vertical = TestScrollBarBounds(scroll.GetControl(), true);
  const Rect horizontal = TestScrollBarBounds(scroll.GetControl(), false);
  EXPECT_GT(vertical.bottom - vertical.top, 50);
  EXPECT_GT(horizontal.right - horizontal.left, 50);
  EXPECT_EQ(ShownAt(5, 5), CellColour(5, 5));
}

TEST_F(ScrollViewTest, WheelAndScrollBarsMoveTheOriginAndTheDrawing) {
  TDW_Rect visible;
  scroll.GetVisibleRect(visible);
  const Point centre = InWindow(visible.Width() / 2, visible.Height() / 2);
  // Setting up may already have scrolled, so only the growth from here counts.
  const int scrolledBefore = content.scrolled;

  ASSERT_TRUE(TestSendMouseWheel(dialog.GetWindow(), centre.h, centre.v, -2));
  int x = -1, y = -1;
  Origin(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_GT(y, 0);
  EXPECT_GT(content.scrolled, scrolledBefore);
  const int afterWheel = y;
  EXPECT_EQ(ShownAt(5, 5), CellColour(5, 5 + y));

  // A click in the vertical track below the thumb pages down by the visible height.
  const Rect vbar = TestScrollBarBounds(scroll.GetControl(), true);
  // The point must hit the track and not the thumb, or the view would not page. A page is exactly
  // the visible size, with no overlap.
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), (vbar.left + vbar.right) / 2, vbar.bottom - 25));
  Origin(x, y);
  EXPECT_EQ(y, afterWheel + visible.Height());

  const Rect hbar = TestScrollBarBounds(scroll.GetControl(), false);
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), hbar.right - 25, (hbar.top + hbar.bottom) / 2));
  Origin(x, y);
  EXPECT_EQ(x, visible.Width());
  EXPECT_EQ(ShownAt(5, 5), CellColour(5 + x, 5 + y));
  // A second point, 55 pixels right and 35 down, shows that the drawing moved as a whole.
  EXPECT_EQ(ShownAt(60, 40), CellColour(60 + x, 40 + y));

  // The wheel turned back past the top, notch by notch, stops at 0.
  for (int notch = 0; notch < 100; ++notch)
    ASSERT_TRUE(TestSendMouseWheel(dialog.GetWindow(), centre.h, centre.v, 1));
  Origin(x, y);
  EXPECT_EQ(y, 0);
}

TEST_F(ScrollViewTest, ScrollToPositionClampsAndAnnouncesTheChangeOnce) {
  static const EventTypeSpec kInfoChanged[] = {{kEventClassScrollable, kEventScrollableInfoChanged}};
  InstallControlEventHandler(scroll.GetControl(), CountInfoChanged, 1, kInfoChanged, nullptr, nullptr);
  gInfoChanged = 0;
  const int redraws = content.redraws;
  int maxX = 0, maxY = 0;
  scroll.GetScrollRange(maxX, maxY);
  // Far past both ends, so each axis must stop at its own maximum. Both axes change in one call,
  // and that still makes one announcement.
  scroll.ScrollToPosition(5000, 5000);
  int x = 0, y = 0;
  Origin(x, y);
  EXPECT_EQ(x, maxX);
  EXPECT_EQ(y, maxY);
  EXPECT_EQ(gInfoChanged, 1);
  // The scroll view asked again and the content redrew; the pending flag is spent.
  EXPECT_EQ(content.redraws, redraws + 1);
  EXPECT_FALSE(scroll.IsRedrawPending());
  EXPECT_EQ(ShownAt(5, 5), CellColour(5 + x, 5 + y));

  // The bars follow: a click in the track above the thumb pages back from the end.
  TDW_Rect visible;
  scroll.GetVisibleRect(visible);
  const Rect vbar = TestScrollBarBounds(scroll.GetControl(), true);
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), (vbar.left + vbar.right) / 2, vbar.top + 25));
  Origin(x, y);
  EXPECT_EQ(y, maxY - visible.Height());

  scroll.ScrollToPosition(-20, -20);
  Origin(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  scroll.ResetContentScroll();
  // Counted from the zero at the top: the first jump gave one, and the click, the jump back and
  // the reset together add two.
  EXPECT_EQ(gInfoChanged, 3);
}

TEST_F(ScrollViewTest, ContentSmallerThanTheViewDoesNotScroll) {
  content.width = 60;
  content.height = 40;
  // The view learns of the new size through this call. 60 minus a visible width above 150 is
  // negative, and the range must stop at 0.
  scroll.ScrollToPosition(30, 30);
  int x = -1, y = -1, maxX = -1, maxY = -1;
  Origin(x, y);
  scroll.GetScrollRange(maxX, maxY);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(maxX, 0);
  EXPECT_EQ(maxY, 0);
  // Gives the bars their turn to update before their bounds are read.
  RunCurrentEventLoop(0);
  // The bars are gone: the wheel changes nothing.
  EXPECT_EQ(TestScrollBarBounds(scroll.GetControl(), true).bottom, 0);
  const Point p = InWindow(10, 10);
  TestSendMouseWheel(dialog.GetWindow(), p.h, p.v, -3);
  Origin(x, y);
  EXPECT_EQ(y, 0);
}

TEST_F(ScrollViewTest, TheOriginShrinksWithTheContent) {
  // Puts the origin at the end of the 1000 by 800 content, which lies outside the smaller one set
  // next.
  scroll.ScrollToPosition(5000, 5000);
  content.width = 400;
  content.height = 300;
  // Asking for the information again clamps the stored origin to the new size.
  scroll.ScrollToPosition(5000, 5000);
  TDW_Rect visible;
  scroll.GetVisibleRect(visible);
  int x = 0, y = 0;
  Origin(x, y);
  EXPECT_EQ(x, 400 - visible.Width());
  EXPECT_EQ(y, 300 - visible.Height());
}

TEST(ScrollViewRows, VisibleRowsFollowTheLineSize) {
  struct Case {
    int lineSize, visibleHeight, rows, maxY;
  };
  // The maximum is the content height of 80 less the returned row count: 30 pixels at line size 10
  // give 3 rows and 77. Line size 0 acts like 1, so 30 pixels give 30 rows and 50.
  const Case cases[] = {{10, 25, 1, 79}, {10, 30, 3, 77}, {1, 25, 25, 55}, {0, 30, 30, 50}, {7, 0, 0, 80}};
  for (const Case& c : cases) {
    CDW_ControlScrollView scroll;
    GridContent content;
    // Equal to the width GetVisibleRect reports under an override, so nothing is left to scroll
    // sideways.
    content.width = 100;
    content.height = 80;
    content.visibleHeight = c.visibleHeight;
    content.SetScrollView(&scroll);
    scroll.SetLineSize(1, c.lineSize);
    int maxX = -1, maxY = -1;
    EXPECT_EQ(scroll.GetScrollRange(maxX, maxY), c.rows)
        << "line " << c.lineSize << " height " << c.visibleHeight;
    EXPECT_EQ(maxY, c.maxY) << "line " << c.lineSize << " height " << c.visibleHeight;
    EXPECT_EQ(maxX, 0);
  }
}

TEST(ScrollViewRows, WithoutContentEverythingIsZeroAndScrollsAreIgnored) {
  CDW_ControlScrollView scroll;
  // Starting at -1 shows that each call writes its results: one left untouched would pull the sum
  // below zero.
  int maxX = -1, maxY = -1, w = -1, h = -1, x = -1, y = -1;
  EXPECT_EQ(scroll.GetScrollRange(maxX, maxY), 0);
  scroll.GetScrollOffset(w, h);
  scroll.ScrollToPosition(10, 10);
  scroll.GetScrollOrigin(x, y);
  EXPECT_EQ(maxX + maxY + w + h + x + y, 0);
  EXPECT_FALSE(scroll.IsRedrawPending());
  {
    GridContent content;
    content.SetScrollView(&scroll);
    EXPECT_EQ(scroll.GetContent(), &content);
    scroll.GetScrollOffset(w, h);
    EXPECT_EQ(w, 1000);
  }
  // The content unlinked itself when it went.
  EXPECT_EQ(scroll.GetContent(), nullptr);
  GridContent orphan;
  orphan.GetScrollOrigin(x, y);
  EXPECT_EQ(x + y, 0);
}

}  // namespace
