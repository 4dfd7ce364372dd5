/*
 * Exercises edit boxes through simulated typing, keys and mouse clicks in a live dialog, then
 * reads the text back from the control. WithBoxes opens the dialog, binds three boxes while it
 * starts and hands them to the test body, so a test's work happens while the window is up. The
 * tests cover input filters, reporting of finished edits, spin arrows, number conversion and boxes
 * that understand units. The measure test swaps the first box for the derived class.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "framework/CDW_ControlEditBox.h"
#include "framework/CDW_ControlEditBoxMeasure.h"
#include "framework/InterfaceBundle.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/NibTestSupport.h"

using kolt::test::FindView;
using kolt::test::HostDialog;
using kolt::test::ViewText;

namespace {
const char* kEditXml = R"(<window kind="modal" title="Edit" width="400" height="240">
  <control kind="edittext" sig="eOne" id="300" frame="20 20 120 24"/>
  <control kind="edittext" sig="eTwo" id="300" frame="20 60 120 24"/>
  <control kind="edittext" sig="eThr" id="300" frame="20 100 120 24"/>
  <control kind="push" sig="not!" id="300" title="Cancel" frame="200 190 80 28"/>
  <control kind="push" sig="ok  " id="300" title="OK" frame="300 190 80 28"/>
</window>)";

class EditBoxTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_EDIT", kEditXml);
    ASSERT_TRUE(OpenInterfaceBundle());
  }
  // Binds three boxes and runs the body once the window is up.
  template <typename Box = CDW_ControlEditBox>
  void WithBoxes(
      std::type_identity_t<std::function<void(HostDialog&, Box&, CDW_ControlEditBox&, CDW_ControlEditBox&, WindowRef)>>
          body) {
    // The body's type is wrapped in type_identity so that it takes no part in deduction: a lambda
    // converts to std::function, and Box comes from the default or from an explicit argument. The
    // boxes are declared after the dialog and so are destroyed before it.
    HostDialog dialog;
    Box one;
    CDW_ControlEditBox two, three;
    dialog.init = [&](HostDialog& d) {
      return d.BindControl(FourCC("eOne"), one) && d.BindControl(FourCC("eTwo"), two) &&
             d.BindControl(FourCC("eThr"), three);
    };
    dialog.Run("IDD_EDIT", 300, [&](WindowRef w) { body(dialog, one, two, three, w); });
  }
};

// Types the text into the box after placing the selection.
std::string TypeInto(WindowRef w, CDW_ControlEditBox& box, const char* start, int selStart, int selEnd,
                     const std::u16string& typed) {
  // The text goes in first because the selection offsets count into it. Typing is sent to the
  // window, so the box needs the focus before TypeText.
  box.SetText(start, false);
  SetKeyboardFocus(w, box.GetControl(), 0);
  box.SetSelection(selStart, selEnd);
  kolt::test::TypeText(w, typed);
  return ViewText(box.GetControl());
}

TEST_F(EditBoxTest, InputFiltersAcceptWhatTheirClassAllows) {
  struct Case {
    std::uint32_t filter;
    const char* start;
    int selStart, selEnd;
    std::u16string typed;
    const char* expected;
  };
  const Case cases[] = {
      {5, "1.5", 3, 3, u".", "1.5"},          // a second '.' is refused
      {5, "1.5", 0, 3, u".", "."},            // ... unless the old one is being replaced
      {5, "1.5", 3, 3, u"-", "1.5-"},         // class 5 always takes '-'
      {6, "2", 1, 1, u"-.5", "2.5"},          // class 6 never takes '-'
      {3, "-4", 2, 2, u"-", "-4"},            // a second '-' is refused at the end
      {3, "-4", 0, 0, u"-", "-4"},            // ... and at the start
      {3, "4", 0, 0, u"-x", "-4"},            // the first '-' is fine, letters are not
      {4, "", 0, 0, u"1a2-", "12"},           // digits only
      {2, "", 0, 0, u"ab1é", "abé"},          // letters, accented ones included
      {7, "", 0, 0, u"1a_2", "a_2"},          // no leading digit
      {0, "", 0, 0, u"x.-", "x.-"},           // everything
  };
  WithBoxes([&](HostDialog&, CDW_ControlEditBox& box, CDW_ControlEditBox&, CDW_ControlEditBox&, WindowRef w) {
    // One box serves all the rows; TypeInto replaces the text and selection, so nothing typed for
    // one row leaks into the next.
    for (const Case& c : cases) {
      box.SetInputFilter(c.filter);
      EXPECT_EQ(TypeInto(w, box, c.start, c.selStart, c.selEnd, c.typed), c.expected)
          << "class " << c.filter << " start '" << c.start << "'";
    }
  });
}

TEST_F(EditBoxTest, ReturnAndTabReportTheFinishedEditToTheDialog) {
  WithBoxes([&](HostDialog& dialog, CDW_ControlEditBox& one, CDW_ControlEditBox& two, CDW_ControlEditBox&,
                WindowRef w) {
    // 0xFFFF includes bit 0, which turns on reporting for Tab; the 2 given to the second box
    // leaves that bit out.
    one.InstallKeyFilter(&dialog, 0xFFFF);
    two.InstallKeyFilter(&dialog, 2);
    SetKeyboardFocus(w, one.GetControl(), 0);
    kolt::test::TypeText(w, u"ab");
    kolt::test::PressReturn(w);
    // Reported once, nothing inserted, and the default button did not end the dialog.
    EXPECT_EQ(dialog.FinishedEdits(one.GetControl()), 1);
    EXPECT_EQ(ViewText(one.GetControl()), "ab");
    EXPECT_TRUE(IsValidWindowPtr(w));
    // Tab with flag bit 0: reported and the focus moves on.
    kolt::test::PressTab(w);
    // The count is cumulative: one from Return and one from Tab.
    EXPECT_EQ(dialog.FinishedEdits(one.GetControl()), 2);
    ControlRef focus = nullptr;
    GetKeyboardFocus(w, &focus);
    EXPECT_EQ(focus, two.GetControl());
    // Flags 2: Tab is not reported, Return is.
    kolt::test::PressTab(w);
    EXPECT_EQ(dialog.FinishedEdits(two.GetControl()), 0);
    SetKeyboardFocus(w, two.GetControl(), 0);
    kolt::test::PressReturn(w);
    EXPECT_EQ(dialog.FinishedEdits(two.GetControl()), 1);
  });
}

TEST_F(EditBoxTest, SpinArrowsStepWithinTheRangeAndAlwaysFireStepped) {
  WithBoxes([&](HostDialog&, CDW_ControlEditBox& box, CDW_ControlEditBox& decimal, CDW_ControlEditBox& plain,
                WindowRef w) {
    int stepped = 0;
    // The handler is passed as a plain function pointer, so the lambda can't capture. It reaches
    // the local count through this static pointer, which is valid only while this body runs.
    static int* counter = nullptr;
    counter = &stepped;
    box.Stepped.Add(+[](CDW_ControlEditBox*) { ++*counter; });
    box.SetInputFilter(4);
    box.AttachArrows(0, 100, 5);
    // 99 plus the step of 5 would be 104, so the first click also shows the clamp to 100.
    box.SetInt(99, true);
    ASSERT_NE(box.GetArrows(), nullptr);
    ControlRef arrows = box.GetArrows()->GetControl();
    Rect a, b;
    GetControlBounds(arrows, &a);
    GetControlBounds(box.GetControl(), &b);
    // Pins the layout: the arrows sit 6 to the right of the box and measure 13 by 21.
    EXPECT_EQ(a.left, b.right + 6);
    EXPECT_EQ(a.right - a.left, 13);
    EXPECT_EQ(a.bottom - a.top, 21);
    Point up = TestArrowPoint(arrows, true), down = TestArrowPoint(arrows, false);
    TestSendMouseClick(w, up.h, up.v);
    EXPECT_EQ(ViewText(box.GetControl()), "100");
    TestSendMouseClick(w, up.h, up.v);  // at the maximum: unchanged, still fired
    EXPECT_EQ(ViewText(box.GetControl()), "100");
    TestSendMouseClick(w, down.h, down.v);
    EXPECT_EQ(ViewText(box.GetControl()), "95");
    // Three clicks, three events, although the second one changed no text.
    EXPECT_EQ(stepped, 3);
    box.SetText("", true);
    TestSendMouseClick(w, up.h, up.v);  // no number: nothing written, still fired
    EXPECT_EQ(ViewText(box.GetControl()), "");
    EXPECT_EQ(stepped, 4);

    decimal.SetInputFilter(6);
    decimal.AttachArrows(0, 1, 0.25);
    // 0.9 + 0.25 = 1.15 is cut to the maximum of 1, and 1 - 0.25 gives 0.75. Stepping keeps the
    // two decimals set here.
    decimal.SetDouble(0.9, 0, 2, true);
    up = TestArrowPoint(decimal.GetArrows()->GetControl(), true);
    down = TestArrowPoint(decimal.GetArrows()->GetControl(), false);
    TestSendMouseClick(w, up.h, up.v);
    EXPECT_EQ(ViewText(decimal.GetControl()), "1.00");
    TestSendMouseClick(w, down.h, down.v);
    EXPECT_EQ(ViewText(decimal.GetControl()), "0.75");

    // Disabling the box disables its arrows.
    decimal.Enable(false);
    EXPECT_FALSE(decimal.GetArrows()->IsEnabled());

    // A box of another class does not step.
    plain.SetText("7", true);
    plain.Step(1);
    EXPECT_EQ(ViewText(plain.GetControl()), "7");
  });
}

TEST_F(EditBoxTest, NumberGettersAndTextSetters) {
  WithBoxes([&](HostDialog& dialog, CDW_ControlEditBox& box, CDW_ControlEditBox&, CDW_ControlEditBox&, WindowRef) {
    // 42 marks the outputs as untouched. For an empty box the two getters differ: the double one
    // answers true and leaves the value alone, the int one answers false.
    double d = 42.0;
    int i = 42;
    box.Clear(true);
    EXPECT_TRUE(box.GetDoubleChecked(d));
    EXPECT_EQ(d, 42.0);
    EXPECT_FALSE(box.GetIntChecked(i));
    EXPECT_EQ(box.GetInt(), 0);
    // Width 0 and precision 0 give six decimals, not none.
    box.SetDouble(2.5, 0, 0, false);
    EXPECT_EQ(ViewText(box.GetControl()), "2.500000");
    // Width 6 pads the four characters of "2.50" with two leading spaces; the int getter below
    // skips them and drops the fraction.
    box.SetDouble(2.5, 6, 2, false);
    EXPECT_EQ(ViewText(box.GetControl()), "  2.50");
    EXPECT_TRUE(box.GetIntChecked(i));
    EXPECT_EQ(i, 2);
    EXPECT_DOUBLE_EQ(box.GetDouble(), 2.5);
    // 400 characters plus the '!' make 401, so formatting must not cut long text.
    const std::string longText(400, 'x');
    EXPECT_TRUE(box.SetTextFormat(true, "%s!", longText.c_str()));
    EXPECT_EQ(box.GetWholeText(), longText + "!");
    CDW_String first;
    EXPECT_EQ(box.GetText(first), 401);
    // An empty result counts as success and clears the box.
    EXPECT_TRUE(box.SetTextFormat(true, "%s", ""));
    EXPECT_EQ(box.GetWholeText(), "");
    box.SetText("Hello", false);
    EXPECT_TRUE(box.EqualsTextNoCase("hELLO"));
    EXPECT_EQ(box.GetTextLength(), 5);

    // Made in code inside the dialog's window, with the same behaviour.
    CDW_ControlEditBox made;
    ASSERT_TRUE(made.Create(&dialog, FourCC("eNew"), TDW_Rect{20, 140, 140, 164}, "12"));
    EXPECT_TRUE(made.IsOwning());
    EXPECT_EQ(made.GetInt(), 12);
    // A box that already has its control refuses a second Create.
    EXPECT_FALSE(made.Create(&dialog, FourCC("eNew"), TDW_Rect{20, 140, 140, 164}, "12"));
  });
}

TEST_F(EditBoxTest, MeasureBoxesConvertTypedUnits) {
  // The unit is the one the box converts to, and last is the number it holds before the text is
  // entered. The value is compared only when the text is readable.
  struct Case {
    std::int32_t unit;
    double last;
    const char* text;
    bool readable;
    double value;
  };
  // Results are in the box's unit: 3 ft is 36 inches, 1 m is 1000 mm and 72pt is 1 inch. A
  // percentage refers to the last value, so 200 % of 25 is 50. A bare number is taken in the box's
  // own unit.
  const Case cases[] = {
      {1, 0, "3 ft", true, 36.0},    {2, 0, "1 m", true, 1000.0},  {5, 10, "5 mm", false, 0.0},
      {2, 25, "200 %", true, 50.0},  {1, 0, "25.4mm", true, 1.0},  {4, 0, "1 in", true, 72.0},
      {3, 0, "12", true, 12.0},      {1, 0, "", false, 0.0},       {1, 0, "abc", false, 0.0},
      {2, 0, "2.54 cm", true, 25.4}, {1, 0, "72pt", true, 1.0},
  };
  WithBoxes<CDW_ControlEditBoxMeasure>([&](HostDialog&, CDW_ControlEditBoxMeasure& box, CDW_ControlEditBox&,
                                           CDW_ControlEditBox&, WindowRef) {
    for (const Case& c : cases) {
      box.SetUnit(c.unit, false);
      // Sets the last value that a percentage is worked out from, so it must come before the text.
      box.SetDouble(c.last, 0, 2, false);
      // The qualified call bypasses the derived SetText, which converts and rewrites the text as
      // shown further down. The typed units therefore stay for GetDoubleChecked to parse.
      box.CDW_ControlEditBox::SetText(c.text, false);
      double value = -1.0;
      EXPECT_EQ(box.GetDoubleChecked(value), c.readable) << c.text;
      if (c.readable) {
        EXPECT_NEAR(value, c.value, 1e-9) << c.text;
      }
    }
    box.SetUnit(CDW_ControlEditBoxMeasure::kUnitPercent, false);
    box.SetInt(12, false);
    EXPECT_EQ(ViewText(box.GetControl()), "12 %");
    box.SetUnit(CDW_ControlEditBoxMeasure::kUnitInch, false);
    box.SetDouble(3, 0, 2, false);
    // The derived SetText converts at once: 25.4 mm becomes 1 inch, shown with the two decimals of
    // the SetDouble before it.
    box.SetText("25.4 mm", false);
    EXPECT_EQ(ViewText(box.GetControl()), "1.00 in");
    // With true the shown value is converted to the new unit. With false, as below, the unit
    // changes but the text stays, so the box reports cm while still showing mm.
    box.SetUnit(CDW_ControlEditBoxMeasure::kUnitMm, true);
    EXPECT_EQ(ViewText(box.GetControl()), "25.40 mm");
    box.SetUnit(CDW_ControlEditBoxMeasure::kUnitCm, false);
    EXPECT_EQ(ViewText(box.GetControl()), "25.40 mm");
    EXPECT_EQ(box.GetUnit(), CDW_ControlEditBoxMeasure::kUnitCm);
  });
}
}  // namespace
