/*
 * Checks a split bar's drawing, thickness and dragging in a real window. The fixture opens a
 * dialog whose single user pane is the bar's parent, and the tests write solid-colour images so
 * that one pixel tells which image was drawn. For a drag, a timer posts the mouse moves and the
 * release from inside the bar's own tracking loop, as the press does not return until that loop
 * has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/CDW_ControlSplitBar.h"
#include "framework/CDW_Dialog.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "tests/framework/NibTestSupport.h"
#include "tests/framework/PictureControlTestSupport.h"

namespace {

// Blue is in the high byte and red in the low one, the reverse of the usual RRGGBB order.
constexpr std::uint32_t kBlue = 0xFF0000, kRed = 0x0000FF, kGreen = 0x00FF00, kYellow = 0x00FFFF,
                        kGrey = 0x808080;

// A bar that follows the mouse between its limits, as the program's panes do.
class DraggingBar : public CDW_ControlSplitBar {
 public:
  using CDW_ControlSplitBar::CDW_ControlSplitBar;
  int drags = 0;
  // Runs a nested loop that holds the call until the button is released. The press position is
  // relative to the bar and is kept as the grip. Later positions arrive in global coordinates and
  // are converted to the parent's, which are the ones SetX and the limits use. An error from the
  // tracking call leaves the loop, and OnMouseUp still ends the drag.
  bool OnMouseDown(int x, int, std::uint32_t) override {
    grab_ = x;
    dragging_ = true;
    MouseTrackingResult result = kMouseTrackingMouseDragged;
    while (result != kMouseTrackingMouseReleased) {
      HIPoint p;
      if (TrackMouseLocationWithOptions(nullptr, 0, kEventDurationForever, &p, nullptr, &result) != noErr)
        break;
      HIViewConvertGlobalPoint(&p, GetParentView(), false);
      OnMouseMoved(int(p.x), int(p.y));
    }
    OnMouseUp();
    return true;
  }
  // Takes the grip off so that the bar does not jump to the mouse. With a grip of 2, a mouse at
  // 152 puts the bar at 150; the clamp then keeps it within the limits.
  void OnDrag(int x, int) override {
    ++drags;
    SetX(std::clamp(x - grab_, GetMinimum(), GetMaximum()));
  }

 private:
  int grab_ = 0;
};

// Window coordinates for one drag: first a point within the limits, then one past them.
struct DragPlan {
  WindowRef window;
  int toX, beyondX, y;
};
// Runs inside the bar's tracking loop: two moves and a release away from the bar.
void DragAndRelease(EventLoopTimerRef, void* data) {
  // The plan lives on the test's stack, which holds because the press waits in the tracking loop
  // while this runs.
  auto* plan = static_cast<DragPlan*>(data);
  TestSendMouseMove(plan->window, plan->toX, plan->y);
  TestSendMouseMove(plan->window, plan->beyondX, plan->y);
  // The release that ends the loop, 100 pixels below the drag and so outside the point last moved
  // to.
  TestSendMouseClick(plan->window, plan->beyondX, plan->y + 100);
}

class SplitBarTest : public NibFixture {
 protected:
  // The nib must be on disk before the bundle is opened and the dialog made from it. The pane
  // starts at 0, 0 and fills the window, so window and parent coordinates agree.
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_SPLIT_TEST",
             R"(<window name="IDD_SPLIT_TEST" kind="modal" title="Split" width="400" height="240">
      <control kind="userpane" sig="pPar" id="4" frame="0 0 400 240"/>
    </window>)");
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(dialog.CreateFromNib(nullptr, "IDD_SPLIT_TEST", nullptr, 4));
    ShowWindow(dialog.GetWindow());
    const ControlID id{FourCC("pPar"), 4};
    ASSERT_EQ(GetControlByID(dialog.GetWindow(), &id, &parent), noErr);
  }
  // Splitter images are 5 pixels thick, unlike the default thickness of 7, so a test can tell
  // which of the two is in use.
  void WriteImages() {
    const struct {
      const char* name;
      int width, height;
      std::uint32_t colour;
    } images[] = {{"HSplitter.png", 20, 5, kGreen},        {"VSplitter.png", 5, 20, kBlue},
                  {"HRidges.png", 9, 3, kYellow},          {"VRidges.png", 3, 9, kRed},
                  {"HSplitterDisabled.png", 20, 5, kGrey}, {"VSplitterDisabled.png", 5, 20, kGrey},
                  {"HRidgesDisabled.png", 9, 3, kGrey},    {"VRidgesDisabled.png", 3, 9, kGrey}};
    for (const auto& i : images)
      ASSERT_TRUE(kolt::test::WriteSolidPng(Path(i.name), i.width, i.height, i.colour));
  }
  CDW_Dialog dialog;
  HIViewRef parent = nullptr;
};

TEST_F(SplitBarTest, VerticalBarDrawsItsImagesAndTakesItsThicknessFromThem) {
  WriteImages();
  EXPECT_EQ(GetSplitBarThickness(), 7);
  DraggingBar bar(1);
  // Before Create no image has been read, so the default of 7 applies; afterwards the 5-pixel
  // width of VSplitter.png does.
  EXPECT_EQ(bar.GetThickness(), 7);
  ASSERT_TRUE(bar.Create({100, 0, 105, 240}, parent));
  EXPECT_EQ(bar.GetThickness(), 5);
  EXPECT_TRUE(bar.IsOwning());
  EXPECT_EQ(HIViewGetSuperview(bar.GetControl()), parent);
  auto image = kolt::test::RenderWindow(dialog.GetWindow(), Path("vbar.png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(kolt::test::PixelAt(*image, 102, 10), kBlue);   // the bar, stretched
  EXPECT_EQ(kolt::test::PixelAt(*image, 102, 120), kRed);   // the ridges at the middle
  // The ridges are 3 wide, centred in a bar 5 wide, so the bar's own colour still shows at its
  // left edge.
  EXPECT_EQ(kolt::test::PixelAt(*image, 100, 120), kBlue);  // ridges keep their own size
  EXPECT_NE(kolt::test::PixelAt(*image, 95, 10), kBlue);
}

TEST_F(SplitBarTest, HorizontalBarUsesTheHorizontalImages) {
  WriteImages();
  CDW_ControlSplitBar bar(0);
  ASSERT_TRUE(bar.Create({0, 100, 400, 107}, parent));
  auto image = kolt::test::RenderWindow(dialog.GetWindow(), Path("hbar.png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(kolt::test::PixelAt(*image, 10, 103), kGreen);
  // The middle of a bar 400 wide, where the 9 by 3 ridges lie over the stretched bar.
  EXPECT_EQ(kolt::test::PixelAt(*image, 200, 103), kYellow);
}

TEST_F(SplitBarTest, DragFollowsTheMouseWithinTheLimits) {
  WriteImages();
  DraggingBar bar(1);
  ASSERT_TRUE(bar.Create({100, 0, 105, 240}, parent));
  bar.SetLimits(50, 250);
  DragPlan plan{dialog.GetWindow(), 152, 390, 60};
  EventLoopTimerRef timer = nullptr;
  // The timer must be set before the press, because the click call stays in the tracking loop
  // until the timer's function has sent the release.
  ASSERT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, DragAndRelease, &plan, &timer), noErr);
  // Pressed 2 pixels into the bar: it keeps that grip while it follows.
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), 102, 60));
  RemoveEventLoopTimer(timer);
  EXPECT_GE(bar.drags, 2);
  EXPECT_FALSE(bar.IsDragging());
  // The mouse at 390 less the grip of 2 asks for 388, which the clamp cuts to 250.
  EXPECT_EQ(bar.GetX(), 250);  // held at the maximum

  plan = {dialog.GetWindow(), 160, 10, 60};
  ASSERT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.01, 0, DragAndRelease, &plan, &timer), noErr);
  // The bar now starts at 250, so a press at 251 has a grip of 1. The mouse at 10 asks for 9,
  // which is raised to 50.
  ASSERT_TRUE(TestSendMouseClick(dialog.GetWindow(), 251, 60));
  RemoveEventLoopTimer(timer);
  EXPECT_EQ(bar.GetX(), 50);  // held at the minimum
}

TEST_F(SplitBarTest, BaseBarOnlyDragsWhileTheFlagIsSet) {
  WriteImages();
  DraggingBar bar(1);
  ASSERT_TRUE(bar.Create({100, 0, 105, 240}, parent));
  bar.SetLimits(0, 400);
  // No press came first, so the dragging flag is clear: the move to 200 lies within the limits and
  // still must not reach OnDrag.
  EXPECT_EQ(bar.OnMouseMoved(200, 10), 0);
  EXPECT_EQ(bar.drags, 0);
  EXPECT_EQ(bar.OnMouseUp(), 0);
  EXPECT_EQ(bar.GetX(), 100);
}

TEST_F(SplitBarTest, MissingImagesLeaveABarThatDrawsNothing) {
  WriteImages();
  // One image of the eight is enough: the bar is enabled and its other images are there, yet it
  // draws none of them and goes back to the default thickness.
  std::remove(Path("VRidgesDisabled.png").c_str());
  CDW_ControlSplitBar bar(1);
  ASSERT_TRUE(bar.Create({100, 0, 105, 240}, parent));
  EXPECT_FALSE(bar.OnAttached());
  EXPECT_EQ(bar.GetThickness(), 7);
  auto image = kolt::test::RenderWindow(dialog.GetWindow(), Path("none.png"));
  ASSERT_TRUE(image);
  EXPECT_NE(kolt::test::PixelAt(*image, 102, 10), kBlue);
  EXPECT_NE(kolt::test::PixelAt(*image, 102, 120), kRed);
  // A damaged image counts as missing.
  ASSERT_TRUE(kolt::test::WriteFileBytes(Path("VRidgesDisabled.png"), "\x89PNG\r\n\x1a\n broken"));
  // The bytes begin with a correct PNG signature, so a check of the signature alone would let them
  // pass.
  EXPECT_FALSE(bar.OnAttached());
}

TEST_F(SplitBarTest, ABarCannotBeMadeOutsideAWindow) {
  CDW_ControlSplitBar bar(1);
  // Without a parent view there is no window to join, so Create fails and leaves no control
  // behind.
  EXPECT_FALSE(bar.Create({0, 0, 5, 50}, nullptr));
  EXPECT_EQ(bar.GetControl(), nullptr);
}

}  // namespace
