/*
 * Drives a drop list inside a running dialog: first by calls that edit its items, then by key
 * presses that must come back to the dialog as commands. The window description is written as an
 * interface file before the dialog opens it, and the list is bound to a control by its
 * four-character code inside the callback passed to Run.
 */
#include <gtest/gtest.h>

#include "framework/CDW_ControlDropList.h"
#include "framework/InterfaceBundle.h"
#include "tests/framework/ControlTestSupport.h"
#include "tests/framework/NibTestSupport.h"

using kolt::test::HostDialog;

namespace {
const char* kListsXml = R"(<window kind="modal" title="Lists" width="400" height="240">
  <control kind="popup" sig="mEmp" id="320" frame="20 20 200 26"/>
  <control kind="popup" sig="mThr" id="320" frame="20 60 200 26"><item title="One"/><item title="Two"/><item title="Three"/></control>
  <control kind="push" sig="not!" id="320" title="Cancel" frame="200 190 80 28"/>
</window>)";

class DropListTest : public NibFixture {
 protected:
  void SetUp() override {
    NibFixture::SetUp();
    WriteNib("English", "IDD_LISTS", kListsXml);
    ASSERT_TRUE(OpenInterfaceBundle());
  }
};

std::string Selected(CDW_ControlDropList& list) {
  CDW_String text;
  return list.GetSelection(&text) < 0 ? std::string("<none>") : std::string(text.GetText());
}

TEST_F(DropListTest, ItemsAreAddedInsertedRemovedAndSelectedByIndex) {
  HostDialog dialog;
  dialog.Run("IDD_LISTS", 320, [&](WindowRef) {
    CDW_ControlDropList list;
    // A failing ASSERT in here leaves just the lambda, not the test around it.
    ASSERT_TRUE(dialog.BindControl(FourCC("mEmp"), list));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.RemoveItem(0), 0);  // empty stays empty
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.AddItem("Alpha"), 1);
    EXPECT_EQ(list.AddItem("Beta"), 2);
    EXPECT_EQ(list.AddItem("Gamma"), 3);
    // Out-of-range indexes are clamped: with three items 5 selects index 2, and -1 below selects
    // index 0.
    list.SetSelection(5);
    EXPECT_EQ(list.GetSelection(), 2);
    EXPECT_EQ(Selected(list), "Gamma");
    list.SetSelection(-1);
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_EQ(list.InsertItem("First", 0), 0);
    list.SetSelection(0);
    EXPECT_EQ(Selected(list), "First");
    // InsertItem answers the index used, so 99 lands at 4 behind four items; AddItem and
    // AddSeparator answer the new count.
    EXPECT_EQ(list.InsertItem("Last", 99), 4);
    list.SetSelection(4);
    EXPECT_EQ(Selected(list), "Last");
    EXPECT_EQ(list.AddSeparator(), 6);
    EXPECT_EQ(list.RemoveItem(-3), 5);  // the first
    list.SetSelection(0);
    EXPECT_EQ(Selected(list), "Alpha");
    EXPECT_EQ(list.RemoveItem(99), 4);  // the last (the separator)
    EXPECT_TRUE(list.RemoveLast());
    EXPECT_EQ(list.GetCount(), 3);
    // The control's values run from 1 to the count, while selection indexes start at 0.
    EXPECT_EQ(list.GetMinimum(), 1);
    EXPECT_EQ(list.GetMaximum(), 3);
    EXPECT_TRUE(list.RemoveAll());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetSelection(), -1);
    EXPECT_EQ(list.GetMaximum(), 0);
  });
}

TEST_F(DropListTest, ChoosingAnItemReachesTheDialog) {
  HostDialog dialog;
  // -2 is neither an index nor the -1 of an empty list, so a callback that did not run shows up.
  int index = -2;
  std::string text;
  dialog.Run("IDD_LISTS", 320, [&](WindowRef w) {
    CDW_ControlDropList list;
    ASSERT_TRUE(dialog.BindControl(FourCC("mThr"), list));
    EXPECT_EQ(list.GetCount(), 3);  // the interface file's items
    SetKeyboardFocus(w, list.GetControl(), 0);
    TestSendKey(w, 0, 125);  // Down: the next item
    TestSendKey(w, 0, 125);
    index = list.GetSelection();
    text = Selected(list);
  });
  EXPECT_EQ(index, 2);
  EXPECT_EQ(text, "Three");
  int hits = 0;
  // Two key presses must give two commands, one for each change of item.
  for (std::uint32_t c : dialog.commands) hits += c == FourCC("mThr");
  EXPECT_EQ(hits, 2);
}
}  // namespace
