#include <gtest/gtest.h>

#include <vector>

#include "framework/CDW_ControlScrollBar2.h"
#include "framework/CDW_ControlSmallControls.h"
#include "framework/InterfaceBundle.h"
#include "windowing/ControlTestHooks.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/NibTestSupport.h"

using kolt::test::HostDialog;

namespace {
const char* kBarsXml = R"(<window kind="modal" title="Bars" width="400" height="240">
  <control kind="userpane" sig="tool" id="340" frame="10 10 120 30"/>
  <control kind="push" sig="not!" id="340" title="Cancel" frame="200 190 80 28"/>
</window>)";

class ScrollBarToolbarTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_BARS", kBarsXml);
    ASSERT_TRUE(OpenInterfaceBundle());
  }
};

struct BarRecorder {
  std::vector<long> values;
  void OnValue(long v) { values.push_back(v); }
};

// A vertical bar 16 wide and 180 high at (360, 20).
const TDW_Rect kBarRect{360, 20, 376, 200};
const Point kUpArrow{22, 368};     // v, h
const Point kDownArrow{198, 368};

TEST_F(ScrollBarToolbarTest, ArrowAndPageClicksMoveTheValueAndReportIt) {
  HostDialog dialog;
  dialog.Run("IDD_BARS", 340, [&](WindowRef w) {
    CDW_ControlScrollBar2 bar;
    BarRecorder rec;
    bar.ValueChanged.Add(&rec, &BarRecorder::OnValue);
    ASSERT_TRUE(bar.CreateWithText(&dialog, FourCC("sbar"), kBarRect, nullptr));
    EXPECT_EQ(bar.GetValue(), 0);
    EXPECT_EQ(bar.GetMaximum(), 100);

    // At the minimum the up arrow changes nothing and reports nothing.
    EXPECT_TRUE(bar.TrackClick(kUpArrow));
    EXPECT_EQ(bar.GetValue(), 0);
    EXPECT_TRUE(rec.values.empty());

    bar.SetLineStep(5);
    EXPECT_TRUE(bar.TrackClick(kDownArrow));
    EXPECT_TRUE(bar.TrackClick(kDownArrow));
    EXPECT_EQ(bar.GetValue(), 10);
    EXPECT_EQ(rec.values, (std::vector<long>{5, 10}));
    EXPECT_EQ(CDW_ControlScrollBar2::Tracked(), nullptr);

    // A click elsewhere is not the bar's.
    EXPECT_FALSE(bar.TrackClick(Point{100, 100}));
    EXPECT_EQ(CDW_ControlScrollBar2::Tracked(), nullptr);

    // Pages move by the height divided by the divisor; a zero divisor counts as 1.
    bar.SetRange(0, 1000, true);
    bar.SetPageDivisor(4);
    CDW_ControlScrollBar2::ArrowAction(bar.GetControl(), kControlPageDownPart);
    EXPECT_EQ(bar.GetValue(), 10 + 180 / 4);
    bar.SetPageDivisor(0);
    CDW_ControlScrollBar2::ArrowAction(bar.GetControl(), kControlPageUpPart);
    EXPECT_EQ(bar.GetValue(), 0);  // clamped at the minimum
    EXPECT_EQ(rec.values.back(), 0);

    // The owner's click handler tracks at the pointer: handled on the bar, passed on elsewhere.
    rec.values.clear();
    bar.SetRange(0, 100, false);
    ASSERT_TRUE(TestMoveGlobalMouse(w, kDownArrow));
    EXPECT_EQ(CDW_ControlScrollBar2::HandleClick(nullptr, nullptr, &bar), noErr);
    EXPECT_EQ(bar.GetValue(), 5);
    ASSERT_TRUE(TestMoveGlobalMouse(w, Point{100, 100}));
    EXPECT_NE(CDW_ControlScrollBar2::HandleClick(nullptr, nullptr, &bar), noErr);
    EXPECT_EQ(rec.values, (std::vector<long>{5}));
    EXPECT_TRUE(bar.SetValue(0, false));

    // The user's own click on the bar goes through the same routine.
    rec.values.clear();
    TestSendMouseClick(w, kDownArrow.h, kDownArrow.v);
    EXPECT_EQ(bar.GetValue(), 5);
    EXPECT_EQ(rec.values, (std::vector<long>{5}));
  });
}

TEST_F(ScrollBarToolbarTest, ValuesOutsideTheRangeAreRefused) {
  HostDialog dialog;
  dialog.Run("IDD_BARS", 340, [&](WindowRef) {
    CDW_ControlScrollBar2 bar;
    ASSERT_TRUE(bar.CreateWithText(&dialog, FourCC("sbar"), kBarRect, nullptr));
    EXPECT_TRUE(bar.SetRange(10, 20, false));
    EXPECT_TRUE(bar.SetValue(15, true));
    EXPECT_FALSE(bar.SetValue(21, false));
    EXPECT_FALSE(bar.SetValue(9, false));
    EXPECT_EQ(bar.GetValue(), 15);
    struct Case {
      int delta, change, value;
    } cases[] = {{3, 3, 18}, {10, 2, 20}, {0, 0, 20}, {-100, -10, 10}};
    for (const Case& c : cases) {
      EXPECT_EQ(bar.ScrollBy(c.delta), c.change) << c.delta;
      EXPECT_EQ(bar.GetValue(), c.value) << c.delta;
    }
    EXPECT_EQ(GetControlViewSize(bar.GetControl()), 16 + 16);
  });
}

TEST_F(ScrollBarToolbarTest, ToolbarOwnsItsItemsAndTheirButtons) {
  HostDialog dialog;
  dialog.Run("IDD_BARS", 340, [&](WindowRef w) {
    {
      CDW_ControlToolbar toolbar;
      ASSERT_TRUE(dialog.BindControl(FourCC("tool"), toolbar));
      CDW_ControlToolbar::ToolItem& first = toolbar.AddToolItem();
      first.command = FourCC("pen ");
      ASSERT_TRUE(first.button.CreateWithText(&dialog, FourCC("rPen"), TDW_Rect{10, 50, 90, 70}, "Pen"));
      CDW_ControlToolbar::ToolItem& second = toolbar.AddToolItem();
      ASSERT_TRUE(second.button.CreateWithText(&dialog, FourCC("rCut"), TDW_Rect{10, 80, 90, 100}, "Cut"));
      toolbar.AddPlainItem().command = FourCC("sep ");
      EXPECT_EQ(toolbar.GetToolItemCount(), 2);
      // Earlier items stay where they are while more are added.
      EXPECT_EQ(first.command, FourCC("pen "));
      EXPECT_TRUE(TestHitControl(first.button.GetControl()));
      EXPECT_EQ(first.button.GetValue(), 1);
      EXPECT_NE(kolt::test::FindView(w, "rPen", 340), nullptr);
    }
    // The items' buttons went with the toolbar; the bound view stays with the window.
    EXPECT_EQ(kolt::test::FindView(w, "rPen", 340), nullptr);
    EXPECT_EQ(kolt::test::FindView(w, "rCut", 340), nullptr);
    EXPECT_NE(kolt::test::FindView(w, "tool", 340), nullptr);
  });
}
}  // namespace
