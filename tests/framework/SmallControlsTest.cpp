/*
 * Checks the smaller control wrappers against live controls: static text, radio buttons, progress
 * bar, group box, link, text view, segmented view, placeholder, cursor and help tags. The tests
 * share one nib, and each passes a body to the fixture's Run, which opens a new dialog and calls
 * the body with its window. The wrappers are locals of the body, so they are destroyed before the
 * dialog object is.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/CDW_ControlSmallControls.h"
#include "framework/CDW_ControlStaticLink.h"
#include "framework/InterfaceBundle.h"
#include "windowing/Appearance.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/NibTestSupport.h"

using kolt::test::FindView;
using kolt::test::HostDialog;

namespace {
// Signatures tell the controls apart, as the id is 360 throughout. 'desc' and 'vesc' belong
// together: binding the text view also binds the user pane beside it as its companion.
const char* kSmallXml = R"(<window kind="modal" title="Small" width="420" height="300">
  <control kind="statictext" sig="tLab" id="360" frame="20 20 200 20"/>
  <control kind="statictext" sig="tLnk" id="360" title="Visit" frame="20 50 100 20"/>
  <control kind="textview" sig="desc" id="360" frame="20 80 200 60"/>
  <control kind="userpane" sig="vesc" id="360" frame="224 80 16 60"/>
  <control kind="radio" sig="rOne" id="360" title="One" frame="250 20 100 20"/>
  <control kind="radio" sig="rTwo" id="360" title="Two" frame="250 44 100 20"/>
  <control kind="progress" sig="pBar" id="360" frame="20 160 200 16" min="0" max="10"/>
  <control kind="userpane" sig="plHd" id="360" frame="250 100 120 80"/>
  <control kind="push" sig="not!" id="360" title="Cancel" frame="320 260 80 28"/>
</window>)";

class SmallControlsTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_SMALL", kSmallXml);
    ASSERT_TRUE(OpenInterfaceBundle());
  }
  // The dialog lives for one call, so no control state carries over from one test body to the
  // next.
  void Run(std::function<void(HostDialog&, WindowRef)> body) {
    HostDialog dialog;
    dialog.Run("IDD_SMALL", 360, [&](WindowRef w) { body(dialog, w); });
  }
};

// Returns a std::string copy, because the CDW_String that holds the text ends with this function.
std::string Text(CDW_ControlStaticText& label) {
  CDW_String s;
  label.GetText(s);
  return s.GetText();
}

TEST_F(SmallControlsTest, StaticTextFormatsNumbersAndLongTexts) {
  Run([](HostDialog& dialog, WindowRef) {
    CDW_ControlStaticText label;
    ASSERT_TRUE(dialog.BindControl(FourCC("tLab"), label));
    struct Case {
      int width, precision;
      const char* expected;
    };
    // Precision 0 has two meanings, decided by the width. With width 0 as well, the number gets
    // the usual six decimals, 3.141593; with width 5 it is rounded to a whole number and padded to
    // "    3".
    for (const Case& c : {Case{0, 2, "3.14"}, Case{0, 0, "3.141593"}, Case{6, 1, "   3.1"}, Case{5, 0, "    3"}}) {
      EXPECT_TRUE(label.SetDouble(3.14159265, c.width, c.precision, true));
      EXPECT_EQ(Text(label), c.expected);
    }
    label.SetInt(-42, false);
    EXPECT_EQ(Text(label), "-42");
    // 300 characters go in, more than the 255 that can be read back, so the cut shows.
    const std::string longText(300, 'y');
    EXPECT_TRUE(label.Format(true, "%s", longText.c_str()));
    EXPECT_EQ(Text(label), longText.substr(0, 255));  // read back: the first 255 bytes
    label.SetTextById(500, true);
    EXPECT_EQ(Text(label), "Headline");
    label.Clear(true);
    EXPECT_EQ(Text(label), "");
    EXPECT_TRUE(label.CanCreate());  // even while bound
  });
}

TEST_F(SmallControlsTest, RadioButtonsProgressBarsAndGroupBoxes) {
  Run([](HostDialog& dialog, WindowRef) {
    CDW_ControlRadioButton one, two;
    ASSERT_TRUE(dialog.BindControl(FourCC("rOne"), one) && dialog.BindControl(FourCC("rTwo"), two));
    // The order matters: the second hit has to take the choice away from the first button, which
    // is why the first is read again below.
    TestHitControl(one.GetControl());
    EXPECT_EQ(one.GetValue(), 1);
    TestHitControl(two.GetControl());
    EXPECT_EQ(two.GetValue(), 1);
    // Reading a radio button reports it and leaves the choice alone.
    EXPECT_EQ(one.GetValue(), 0);
    EXPECT_EQ(two.GetValue(), 1);

    CDW_ControlProgressBar bar;
    ASSERT_TRUE(dialog.BindControl(FourCC("pBar"), bar));
    // Replaces the nib's range of 0 to 10. With the maximum at 4, one step from 3 reaches the end
    // and the next has nowhere to go.
    EXPECT_TRUE(bar.SetRange(0, 4, true));
    bar.SetValue(3, true);
    bar.Step();
    EXPECT_EQ(bar.GetValue(), 4);
    bar.Step();  // pinned to the maximum
    EXPECT_EQ(bar.GetValue(), 4);
    EXPECT_TRUE(bar.Prepare());

    CDW_ControlGroupBox group;
    ASSERT_TRUE(group.CreateWithText(&dialog, FourCC("gGrp"), TDW_Rect{20, 190, 200, 250}, "Group"));
    CDW_String title;
    group.GetTitle(title);
    EXPECT_STREQ(title.GetText(), "Group");
    CDW_ControlRadioButton made;
    ASSERT_TRUE(made.CreateWithText(&dialog, FourCC("rNew"), TDW_Rect{250, 70, 350, 90}, "Made"));
    // The dialog's own id, 360, is given to a control made from code, although the call passes
    // just a signature.
    EXPECT_EQ(made.GetDialogId(), 360);
  });
}

// Global because the click handler is a plain function pointer and cannot capture a local. It
// outlives a test, so the test clears it before use.
std::vector<CDW_ControlStaticLink*> gLinkClicks;

TEST_F(SmallControlsTest, LinksFireWithoutAnAddressAndChangeTheCursorOnHover) {
  gLinkClicks.clear();
  Run([](HostDialog& dialog, WindowRef w) {
    CDW_ControlStaticLink link;
    ASSERT_TRUE(dialog.BindControl(FourCC("tLnk"), link));
    // The unary plus turns the lambda into the function pointer that is registered; it would not
    // compile with a capture.
    link.Clicked.Add(+[](CDW_ControlStaticLink* l) { gLinkClicks.push_back(l); });
    ControlFontStyleRec style;
    // Binding alone gives the link its look: the nib says nothing of underline or colour.
    GetControlData(link.GetControl(), 0, kControlFontStyleTag, sizeof style, &style, nullptr);
    EXPECT_TRUE(style.style & underline);
    EXPECT_EQ(style.foreColor.blue, 0xFFFF);
    const Point p = TestViewCentre(link.GetControl());
    // No address has been set yet, so these clicks show that Clicked fires without one, once for
    // each click.
    TestSendMouseClick(w, p.h, p.v);
    TestSendMouseClick(w, p.h, p.v);
    EXPECT_EQ(gLinkClicks.size(), 2u);
    EXPECT_EQ(gLinkClicks[0], &link);
    // A null address and an unknown string id are both refused with false. Id 500 is a known
    // string, "Headline", and becomes the address.
    EXPECT_FALSE(link.SetAddress(nullptr));
    EXPECT_TRUE(link.SetAddressById(500));
    EXPECT_EQ(link.GetAddress(), "Headline");
    EXPECT_FALSE(link.SetAddressById(999999));

    // Start from a known cursor with the mouse outside the link, so that the next move is a true
    // entry and the pointing hand can come from nothing but the hover.
    SetThemeCursor(kThemeArrowCursor);
    TestSendMouseMove(w, 300, 250);
    TestSendMouseMove(w, p.h, p.v);
    EXPECT_TRUE(link.IsHovering());
    EXPECT_EQ(GetCurrentThemeCursor(), ThemeCursor(kThemePointingHandCursor));
    TestSendMouseMove(w, p.h + 1, p.v);  // still inside: nothing new
    EXPECT_EQ(GetCurrentThemeCursor(), ThemeCursor(kThemePointingHandCursor));
    // Leaving must undo both effects of the entry: the hover flag and the cursor.
    TestSendMouseMove(w, 300, 250);
    EXPECT_FALSE(link.IsHovering());
    EXPECT_EQ(GetCurrentThemeCursor(), ThemeCursor(kThemeArrowCursor));
  });
}

TEST_F(SmallControlsTest, TextViewsSegmentsPlaceholdersCursorsAndHelpTags) {
  Run([](HostDialog& dialog, WindowRef w) {
    CDW_ControlTextViewBox view;
    ASSERT_TRUE(dialog.BindControl(FourCC("desc"), view));
    ASSERT_NE(view.GetCompanion(), nullptr);  // bound as 'vesc'
    EXPECT_EQ(view.GetCompanion()->GetControlId(), FourCC("vesc"));
    // Non-ASCII text with a line break, so a loss in the encoding or the line ending would show in
    // the text read back.
    EXPECT_TRUE(view.SetText("Größe 12 mm\n第二行"));
    CDW_String text;
    EXPECT_TRUE(view.GetText(text));
    EXPECT_STREQ(text.GetText(), "Größe 12 mm\n第二行");
    // Hiding the view has to take its companion along, or the pane beside it would stay on screen
    // alone.
    view.Show(false);
    EXPECT_FALSE(view.GetCompanion()->IsVisible());
    EXPECT_TRUE(view.Clear());
    view.GetText(text);
    EXPECT_STREQ(text.GetText(), "");

    // The nib holds no segmented view, so one is made by hand. It needs its control id and a place
    // under the window's root before BindControl can find it by signature.
    HIViewRef segments = nullptr;
    const HIRect frame{{20, 200}, {120, 24}};
    ASSERT_EQ(HISegmentedViewCreate(&frame, &segments), noErr);
    HISegmentedViewSetSegmentCount(segments, 3);
    const ControlID sid{FourCC("sgVw"), 360};
    SetControlID(segments, &sid);
    HIViewAddSubview(HIViewGetRoot(w), segments);
    CDW_ControlSegmentedView segmented;
    ASSERT_TRUE(dialog.BindControl(FourCC("sgVw"), segmented));
    // Read after binding: the first two segments exclude each other as radio buttons do, while the
    // third springs back.
    EXPECT_EQ(HISegmentedViewGetSegmentBehavior(segments, 1), kHISegmentBehaviorRadio);
    EXPECT_EQ(HISegmentedViewGetSegmentBehavior(segments, 2), kHISegmentBehaviorRadio);
    EXPECT_EQ(HISegmentedViewGetSegmentBehavior(segments, 3), kHISegmentBehaviorMomentary);
    // SetSelected counts segments from 0 but GetValue from 1, so selecting 0 reads back as 1.
    segmented.SetSelected(0);
    EXPECT_EQ(segmented.GetValue(), 1);
    EXPECT_FALSE(segmented.SetSegmentIcon(0, "no-such-icon.png", 0));

    CDW_ControlPlaceholder placeholder;
    ASSERT_TRUE(dialog.BindControl(FourCC("plHd"), placeholder));
    TDW_Rect where;
    placeholder.GetBoundsRect(where);
    // The nib gives left, top, width and height, the rectangle gives edges: 250 + 120 = 370 and
    // 100 + 80 = 180.
    EXPECT_EQ(where, (TDW_Rect{250, 100, 370, 180}));
    EXPECT_TRUE(placeholder.RemoveFromSuperview());
    EXPECT_EQ(FindView(w, "plHd", 360), nullptr);

    TDW_Cursor cursor;
    EXPECT_NE(cursor.Set(), noErr);  // nothing loaded: nothing shown
    EXPECT_FALSE(cursor.LoadFromImage("no-such-cursor.png", 1, 1));
    cursor.SetThemeCursorId(kThemeWatchCursor);
    EXPECT_EQ(cursor.Set(), noErr);
    EXPECT_EQ(GetCurrentThemeCursor(), ThemeCursor(kThemeWatchCursor));
    cursor.Release();
    SetIBeamCursor();
    EXPECT_EQ(GetCurrentThemeCursor(), ThemeCursor(kThemeIBeamCursor));
    // Puts the arrow back, since the cursor is shared beyond this test.
    SetArrowCursor();

    ControlRef label = FindView(w, "tLab", 360);
    EXPECT_TRUE(SetControlHelpTag(nullptr, label, 500));
    // A Copy function hands over a reference that the caller must release. The text is compared
    // after the release, from the string that was filled before it.
    CFStringRef help = HMCopyControlHelpText(label);
    CDW_String helpText;
    helpText.SetFromCFString(help);
    CFRelease(help);
    EXPECT_STREQ(helpText.GetText(), "Headline");
    EXPECT_FALSE(SetControlHelpTag(nullptr, label, 999999));
  });
}
}  // namespace
