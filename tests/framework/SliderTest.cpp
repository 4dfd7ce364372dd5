/*
 * Runs a slider in a modal dialog built from a small nib and checks its range, its arrow keys, the
 * controls that mirror its text and a slider made from code. The fixture writes the nib before it
 * opens the bundle. The body binds the controls while the dialog is up, and the commands the
 * dialog collected are counted once Run has returned.
 */
#include <gtest/gtest.h>

#include "framework/CDW_ControlSmallControls.h"
#include "framework/InterfaceBundle.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/NibTestSupport.h"

using kolt::test::HostDialog;

namespace {
// The four controls share id 340, so the signature alone tells them apart when one is bound.
const char* kSliderXml = R"(<window kind="modal" title="Slider" width="400" height="200">
  <control kind="slider" sig="sLev" id="340" frame="20 20 200 24" min="0" max="100" value="10"/>
  <control kind="edittext" sig="eLev" id="340" frame="240 20 80 24"/>
  <control kind="statictext" sig="tLev" id="340" frame="240 60 80 24"/>
  <control kind="push" sig="not!" id="340" title="Cancel" frame="300 160 80 28"/>
</window>)";

class SliderTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_SLIDER", kSliderXml);
    ASSERT_TRUE(OpenInterfaceBundle());
  }
};

TEST_F(SliderTest, MovingTheSliderChangesItsValueAndReachesTheDialog) {
  HostDialog dialog;
  dialog.Run("IDD_SLIDER", 340, [&](WindowRef w) {
    CDW_ControlSlider slider;
    CDW_ControlEditBox edit;
    CDW_ControlStaticText label;
    ASSERT_TRUE(dialog.BindControl(FourCC("sLev"), slider));
    ASSERT_TRUE(dialog.BindControl(FourCC("eLev"), edit));
    ASSERT_TRUE(dialog.BindControl(FourCC("tLev"), label));
    EXPECT_TRUE(slider.SetRange(0, 20, true));
    EXPECT_TRUE(slider.SetValue(7, true));
    EXPECT_EQ(slider.GetValue(), 7);
    SetKeyboardFocus(w, slider.GetControl(), 0);
    TestSendKey(w, 0, 124);  // Right
    TestSendKey(w, 0, 124);
    // Two presses of one step each: 7, 8, 9.
    EXPECT_EQ(slider.GetValue(), 9);
    slider.SetValue(50, true);  // pinned to the range
    EXPECT_EQ(slider.GetValue(), 20);

    slider.LinkStaticText(&label);
    slider.ShowValueText("9 mm");
    CDW_String text;
    label.GetText(text);
    EXPECT_STREQ(text.GetText(), "9 mm");
    slider.LinkEditBox(&edit);
    slider.ShowValueText("10 mm");
    EXPECT_EQ(edit.GetWholeText(), "10 mm");

    CDW_ControlSlider made;
    ASSERT_TRUE(made.CreateWithText(&dialog, FourCC("sNew"), TDW_Rect{20, 100, 220, 124}, nullptr));
    EXPECT_EQ(made.GetMaximum(), 100);
    EXPECT_EQ(made.GetValue(), 0);
  });
  // The two key presses account for both commands. Setting 7 and 50 from code sends none, or the
  // count would be above 2.
  int hits = 0;
  for (std::uint32_t c : dialog.commands) hits += c == FourCC("sLev");
  EXPECT_EQ(hits, 2);
}
}  // namespace
