/*
 * Exercises the button classes inside a running modal dialog, both bound to controls from an
 * interface file and created in code. A test body runs while the dialog is up, hits or clicks
 * controls, and then reads two things: the state of the button object and the list of commands
 * that reached the dialog. Pickers and menus would wait for a user, so their answers are queued
 * before the hit that opens them. Several checks count commands, because a control made in code
 * reports an untaken hit twice.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/CDW_ControlButton.h"
#include "framework/CDW_ControlButtonMenu.h"
#include "framework/CDW_ControlColorButton.h"
#include "framework/CDW_Menu.h"
#include "framework/InterfaceBundle.h"
#include "windowing/Menus.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/NibTestSupport.h"

using kolt::test::HostDialog;

namespace {
// The number 310 on each control is the one passed to the dialog's Run; together with the
// four-character signature it identifies a control.
const char* kButtonsXml = R"(<window kind="modal" title="Buttons" width="400" height="240">
  <control kind="checkbox" sig="cBox" id="310" title="Option" frame="20 20 200 22"/>
  <control kind="push" sig="not!" id="310" title="Cancel" frame="200 190 80 28"/>
  <control kind="push" sig="ok  " id="310" title="OK" frame="300 190 80 28"/>
</window>)";

class ButtonTest : public NibFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first, then the interface file is written, and only then is the
    // bundle opened, so that the bundle has the window to offer.
    NibFixture::SetUp();
    WriteNib("English", "IDD_BUTTONS", kButtonsXml);
    ASSERT_TRUE(OpenInterfaceBundle());
  }
  void TearDown() override {
    // Drops answers that no control asked for. The colour test leaves one behind on purpose, and
    // it would otherwise answer a picker in a later test.
    TestClearControlAnswers();
    NibFixture::TearDown();
  }
  // The dialog object lives only as long as this call, so a body must not keep its window or
  // controls for later.
  void Run(std::function<void(HostDialog&, WindowRef)> body) {
    HostDialog dialog;
    dialog.Run("IDD_BUTTONS", 310, [&](WindowRef w) { body(dialog, w); });
  }
};

int Count(const std::vector<std::uint32_t>& list, std::uint32_t id) {
  int n = 0;
  // The comparison is worth 1 or 0, so the sum is the number of matches.
  for (std::uint32_t x : list) n += x == id;
  return n;
}

TEST_F(ButtonTest, CheckBoxesAndStickyButtonsKeepTheirValues) {
  Run([](HostDialog& dialog, WindowRef w) {
    CDW_ControlCheckBox box;
    ASSERT_TRUE(dialog.BindControl(FourCC("cBox"), box));
    EXPECT_FALSE(box.IsChecked());
    ASSERT_TRUE(TestHitControl(box.GetControl()));
    EXPECT_TRUE(box.IsChecked());
    // The bound box reports its hit once, unlike the box made in code further down, which reaches
    // the dialog twice.
    EXPECT_EQ(Count(dialog.commands, FourCC("cBox")), 1);
    // A check box has three values, and the mixed one is neither 0 nor 1. IsChecked is true for 1
    // alone, so code that must tell mixed from off has to use GetValue.
    box.SetValue(2, true);  // mixed
    EXPECT_EQ(box.GetValue(), 2);
    EXPECT_FALSE(box.IsChecked());
    box.SetChecked(false, true);
    EXPECT_FALSE(box.IsChecked());

    CDW_ControlCheckBox made;
    ASSERT_TRUE(made.CreateWithText(&dialog, FourCC("cNew"), TDW_Rect{20, 50, 200, 72}, "Made"));
    // An object that already has its control refuses to make another; the first one stays and
    // takes the hit below.
    EXPECT_FALSE(made.CreateWithText(&dialog, FourCC("cNew"), TDW_Rect{20, 50, 200, 72}, "Again"));
    TestHitControl(made.GetControl());
    EXPECT_TRUE(made.IsChecked());
    // A control made in code carries its ID as command: the hit nobody took comes again as that.
    EXPECT_EQ(Count(dialog.commands, FourCC("cNew")), 2);

    CDW_ControlButtonSticky sticky;
    ASSERT_TRUE(sticky.CreateWithText(&dialog, FourCC("bStk"), TDW_Rect{20, 80, 80, 110}, "S"));
    EXPECT_EQ(sticky.GetKindMetric1(), 17);
    // Sets the state from code, so the first hit afterwards releases the button and the second
    // presses it again.
    sticky.SetPressed(true, true);
    EXPECT_TRUE(sticky.IsPressed());
    TestHitControl(sticky.GetControl());
    EXPECT_FALSE(sticky.IsPressed());
    TestHitControl(sticky.GetControl());
    EXPECT_TRUE(sticky.IsPressed());
    EXPECT_FALSE(sticky.SetIconFile("no-such-icon.png", 0));

    CDW_ControlButton push;
    ASSERT_TRUE(push.CreateWithText(&dialog, FourCC("bPsh"), TDW_Rect{100, 80, 180, 110}, "Push"));
    TestHitControl(push.GetControl());
    EXPECT_EQ(Count(dialog.commands, FourCC("bPsh")), 2);
    (void)w;
  });
}

TEST_F(ButtonTest, ColourButtonsShowTheirSwatchAndTakeThePickersChoice) {
  Run([](HostDialog& dialog, WindowRef) {
    CDW_ControlColorButton colour;
    ASSERT_TRUE(colour.CreateWithText(&dialog, FourCC("bCol"), TDW_Rect{20, 120, 60, 144}, ""));
    colour.SetColor(0x000000FF, true);
    // The two numbers order their bytes differently. SetColor takes red in the lowest byte,
    // 0x000000FF, while the pixel has alpha first and then red, 0xFFFF0000.
    EXPECT_EQ(TestButtonContentPixel(colour.GetControl(), 5, 5), 0xFFFF0000u);  // red
    TestQueueColorPickerAnswer(true, RGBColor{0, 0, 0xFFFF});
    TestHitControl(colour.GetControl());
    // The picker's 16-bit blue of 0xFFFF becomes 0xFF in the third byte, with 0xFF above it,
    // giving 0xFFFF0000. As a pixel the same number would be red, which is why the next line
    // expects 0xFF0000FF for blue.
    EXPECT_EQ(colour.GetColor(), 0xFFFF0000u);  // pure blue from the picker
    EXPECT_EQ(TestButtonContentPixel(colour.GetControl(), 5, 5), 0xFF0000FFu);
    EXPECT_EQ(Count(dialog.commands, FourCC("bCol")), 2);
    // A cancelled picker keeps the colour; the hit still reaches the dialog.
    TestQueueColorPickerAnswer(false, RGBColor{0xFFFF, 0, 0});
    TestHitControl(colour.GetControl());
    EXPECT_EQ(colour.GetColor(), 0xFFFF0000u);
    // With the picker turned off nothing is asked.
    colour.SetPickerDisabled(true);
    // Queued so that there is something to be left over: had the picker been asked, the colour
    // would turn green and the pending count below would be 0.
    TestQueueColorPickerAnswer(true, RGBColor{0, 0xFFFF, 0});
    TestHitControl(colour.GetControl());
    EXPECT_EQ(colour.GetColor(), 0xFFFF0000u);
    EXPECT_EQ(TestPendingControlAnswers(), 1);
    // Three hits at two commands each. A cancelled or disabled picker changes the colour, not the
    // reporting.
    EXPECT_EQ(Count(dialog.commands, FourCC("bCol")), 6);
  });
}

TEST_F(ButtonTest, MenuButtonsReportTheChosenCommand) {
  Run([](HostDialog& dialog, WindowRef w) {
    CDW_Menu menu, sub;
    ASSERT_TRUE(menu.Create(200, "Shapes"));
    ASSERT_TRUE(sub.Create(201, "More"));
    menu.AppendItem(FourCC("mSqr"), "Square", 0, 0, false, false);
    menu.AppendItem(FourCC("mMor"), "More", 0, 0, false, false);
    sub.AppendItem(FourCC("mStr"), "Star", 0, 0, false, false);
    sub.AppendItem(FourCC("mHrt"), "Heart", 0, 0, false, false);
    // Items count from 1, so 2 is "More", the item that opens the submenu.
    SetMenuItemHierarchicalMenu(menu.GetMenuRef(), 2, sub.GetMenuRef());

    CDW_ControlButtonMenu button;
    ASSERT_TRUE(button.CreateWithText(&dialog, FourCC("bMnu"), TDW_Rect{20, 150, 60, 180}, "ignored"));
    // SetMenu hands back the menu that was set before, which lets a caller restore it or clean it
    // up.
    EXPECT_EQ(button.SetMenu(menu), nullptr);  // no menu before
    // Static because the handlers below are plain function pointers and cannot capture. Both are
    // reset before use, as statics keep their values if the test is repeated in one process.
    static std::vector<unsigned long> chosen;
    static int clicks = 0;
    chosen.clear();
    clicks = 0;
    button.CommandChosen.Add(+[](unsigned long command) { chosen.push_back(command); });
    button.Clicked.Add(+[](CDW_ControlButtonMenu*) { ++clicks; });

    // Heart is item 2 of the submenu; item 2 of the button's own menu is "More".
    TestQueueMenuChoice(FourCC("mHrt"));
    const Point p = TestViewCentre(button.GetControl());
    TestSendMouseClick(w, p.h, p.v);
    TestQueueMenuChoice(FourCC("mSqr"));
    TestSendMouseClick(w, p.h, p.v);
    // A dismissed menu still counts as a click but reports no command, hence three clicks and two
    // choices.
    TestQueueMenuChoice(0);  // dismissed
    TestSendMouseClick(w, p.h, p.v);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0], FourCC("mHrt"));
    EXPECT_EQ(chosen[1], FourCC("mSqr"));
    EXPECT_EQ(clicks, 3);
    // The menu command also reached the window, as menu commands do.
    EXPECT_EQ(Count(dialog.commands, FourCC("mHrt")), 1);

    // A command that did not come from a menu passes the button by.
    HICommand command;
    // The same event is sent twice by hand, differing in its attributes and command, to show that
    // the origin decides whether the button takes it.
    command.attributes = kHICommandFromControl;
    command.commandID = FourCC("xXxX");
    EventRef e = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &e);
    SetEventParameter(e, kEventParamDirectObject, typeHICommand, sizeof command, &command);
    SendEventToEventTarget(e, GetControlEventTarget(button.GetControl()));
    ReleaseEvent(e);
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_EQ(Count(dialog.commands, FourCC("xXxX")), 1);
    // From a menu it is taken by the button.
    command.attributes = kHICommandFromMenu;
    command.commandID = FourCC("yYyY");
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, 0, &e);
    SetEventParameter(e, kEventParamDirectObject, typeHICommand, sizeof command, &command);
    // The result noErr means that the event was handled at the button, and so the dialog's count
    // for it stays at 0.
    EXPECT_EQ(SendEventToEventTarget(e, GetControlEventTarget(button.GetControl())), noErr);
    ReleaseEvent(e);
    EXPECT_EQ(chosen.back(), FourCC("yYyY"));
    EXPECT_EQ(Count(dialog.commands, FourCC("yYyY")), 0);
    // The button goes first, while the menus it refers to are still there; then the submenu, then
    // the menu that holds it.
    button.DestroyControl();
    sub.Detach();
    menu.Detach();
  });
}
}  // namespace
