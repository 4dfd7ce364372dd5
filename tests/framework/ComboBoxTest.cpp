/*
 * Tests a combo box built from two controls, a pop-up with the presets and a text box beside it.
 * They are tied by their signatures: the text box has the pop-up's with the first letter replaced
 * by 'e', so 'zoom' goes with 'eoom'. Choosing a preset copies its title into the box, and numbers
 * are read from the box, so typed text counts the same as a chosen one. The tests also fix who
 * owns what: a combo made in code takes its parts with it, while a bound one leaves the dialog's
 * controls and menu alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/CDW_ControlComboBox.h"
#include "framework/InterfaceBundle.h"
#include "windowing/Menus.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/NibTestSupport.h"

using kolt::test::HostDialog;

namespace {
// The pop-up 'lone' has no partner 'eone' here on purpose, for the test in which binding fails.
const char* kComboXml = R"(<window kind="modal" title="Zoom" width="400" height="240">
  <control kind="popup" sig="zoom" id="330" frame="142 20 22 26"><item title="50"/><item title="100"/><item title="200"/></control>
  <control kind="edittext" sig="eoom" id="330" frame="20 22 120 24"/>
  <control kind="popup" sig="lone" id="330" frame="20 80 22 26"/>
  <control kind="push" sig="not!" id="330" title="Cancel" frame="200 190 80 28"/>
</window>)";

class ComboBoxTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_COMBO", kComboXml);
    ASSERT_TRUE(OpenInterfaceBundle());
  }
};

// Chooses the next preset of the pop-up as a user would with the keyboard.
void ChooseNext(WindowRef w, CDW_ControlComboBox& combo) {
  // The keys go to the focused control, so the pop-up needs the focus first; typing into the text
  // box takes it away again.
  SetKeyboardFocus(w, combo.GetControl(), 0);
  TestSendKey(w, 0, 125);  // Down
}

TEST_F(ComboBoxTest, BoundComboFindsItsTextBoxAndCopiesTheChosenPreset) {
  HostDialog dialog;
  dialog.Run("IDD_COMBO", 330, [&](WindowRef w) {
    CDW_ControlComboBox combo;
    ASSERT_TRUE(dialog.BindControl(FourCC("zoom"), combo));
    ASSERT_NE(combo.GetEditBox().GetControl(), nullptr);
    EXPECT_EQ(combo.GetEditBox().GetControlId(), FourCC("eoom"));
    // Selections count from 0, whereas AddItem and the control's own value count from 1.
    EXPECT_EQ(combo.GetSelection(), 0);  // the interface file selects the first item
    ChooseNext(w, combo);
    EXPECT_EQ(combo.GetSelection(), 1);
    EXPECT_EQ(kolt::test::ViewText(combo.GetEditBox().GetControl()), "100");
    ChooseNext(w, combo);
    EXPECT_EQ(kolt::test::ViewText(combo.GetEditBox().GetControl()), "200");
    int value = 0;
    EXPECT_TRUE(combo.GetInt(value));
    EXPECT_EQ(value, 200);
    // Typing replaces the preset; the number is read from the typed text.
    kolt::test::FocusAndSelectAll(w, combo.GetEditBox().GetControl());
    kolt::test::TypeText(w, u"375");
    EXPECT_TRUE(combo.GetInt(value));
    EXPECT_EQ(value, 375);
    // An empty box holds no number: GetInt answers false and leaves the caller's variable alone,
    // so 375 is still there from the call before.
    EXPECT_TRUE(combo.SetText(""));
    EXPECT_FALSE(combo.GetInt(value));
    EXPECT_EQ(value, 375);
  });
}

TEST_F(ComboBoxTest, BindingFailsWithoutTheTextBox) {
  HostDialog dialog;
  dialog.Run("IDD_COMBO", 330, [&](WindowRef) {
    CDW_ControlComboBox combo;
    EXPECT_FALSE(dialog.BindControl(FourCC("lone"), combo));  // no 'eone' in the window
  });
}

TEST_F(ComboBoxTest, ComboMadeInCodeOwnsItsMenuAndMovesBothParts) {
  HostDialog dialog;
  dialog.Run("IDD_COMBO", 330, [&](WindowRef w) {
    {
      // The inner block ends the combo's life while the dialog is still up, so that the missing
      // controls can be checked afterwards.
      CDW_ControlComboBox combo;
      // The rectangle gives left, top, right and bottom, unlike the frames in the interface file,
      // which give a width and height. From 20 to 180 makes the width of 160 checked below.
      ASSERT_TRUE(combo.CreateWithText(&dialog, FourCC("size"), TDW_Rect{20, 140, 180, 164}, ""));
      EXPECT_FALSE(combo.CreateWithText(&dialog, FourCC("size"), TDW_Rect{20, 140, 180, 164}, ""));
      EXPECT_EQ(combo.GetEditBox().GetControlId(), FourCC("eize"));
      EXPECT_EQ(kolt::test::FindView(w, "eize", 330), combo.GetEditBox().GetControl());
      // There are no items yet, so nothing is selected and the answer is -1, not 0, which would be
      // the first item.
      EXPECT_EQ(combo.GetSelection(), -1);
      EXPECT_EQ(combo.AddItem("Small"), 1);
      // The long title is cut without failing, and the item still gets its number. Two steps down
      // then bring it into the text box with 255 characters.
      EXPECT_EQ(combo.AddItem(std::string(300, 'x').c_str()), 2);  // cut to 255 bytes
      EXPECT_EQ(combo.AddItem("Large"), 3);
      EXPECT_EQ(combo.GetMinimum(), 1);
      EXPECT_EQ(combo.GetMaximum(), 3);
      ChooseNext(w, combo);
      ChooseNext(w, combo);
      EXPECT_EQ(kolt::test::ViewText(combo.GetEditBox().GetControl()), std::string(255, 'x'));

      // Position and width describe the pair as one: X is the left edge of the text box, and the
      // width reaches to the right edge of the arrow.
      EXPECT_EQ(combo.GetX(), 20);
      EXPECT_EQ(combo.GetY(), 140);
      EXPECT_EQ(combo.GetWidth(), 160);
      EXPECT_TRUE(combo.Move(40, 150));
      EXPECT_EQ(combo.GetX(), 40);
      EXPECT_EQ(combo.GetY(), 150);
      EXPECT_EQ(combo.GetWidth(), 160);  // the arrow moved with the box
      EXPECT_TRUE(combo.SetWidth(200));
      EXPECT_EQ(combo.GetWidth(), 200);
      // The arrow keeps its own width of 22, and the text box takes the rest: 200 - 22 = 178.
      EXPECT_EQ(combo.GetEditBox().GetWidth(), 178);
      EXPECT_TRUE(combo.Enable(false));
      EXPECT_FALSE(combo.GetEditBox().IsEnabled());
      EXPECT_FALSE(combo.IsEnabled());
      combo.Hide();
      EXPECT_FALSE(combo.GetEditBox().IsVisible());
      EXPECT_FALSE(combo.IsVisible());

      combo.RemoveAll();
      // With no items the maximum drops to 0, and the numbering starts again at 1 for the next one
      // added.
      EXPECT_EQ(combo.GetMaximum(), 0);
      EXPECT_EQ(combo.AddItem("Again"), 1);
    }
    // The combo's parts went with it.
    EXPECT_EQ(kolt::test::FindView(w, "size", 330), nullptr);
    EXPECT_EQ(kolt::test::FindView(w, "eize", 330), nullptr);
  });
}

TEST_F(ComboBoxTest, BoundComboLeavesThePopupItsMenu) {
  HostDialog dialog;
  dialog.Run("IDD_COMBO", 330, [&](WindowRef w) {
    {
      CDW_ControlComboBox combo;
      ASSERT_TRUE(dialog.BindControl(FourCC("zoom"), combo));
      // The file supplies three presets, so the new one is number 4. It goes into the pop-up's own
      // menu and is still there after the combo object has gone.
      EXPECT_EQ(combo.AddItem("400"), 4);
    }
    // Destroying the object neither disposes the pop-up's menu nor leaves a handler behind.
    ControlRef popup = kolt::test::FindView(w, "zoom", 330);
    ASSERT_NE(popup, nullptr);
    MenuRef menu = nullptr;
    // Asks the control itself for its menu, since the combo that could have told is already
    // destroyed.
    ASSERT_EQ(GetControlData(popup, 0, kControlPopupButtonMenuHandleTag, sizeof menu, &menu, nullptr), noErr);
    EXPECT_EQ(CountMenuItems(menu), 4);
    SetKeyboardFocus(w, popup, 0);
    TestSendKey(w, 0, 125);
    // The control's value goes from 1 to 2 by the key alone, so the pop-up works on without its
    // object.
    EXPECT_EQ(GetControl32BitValue(popup), 2);
  });
}
}  // namespace
