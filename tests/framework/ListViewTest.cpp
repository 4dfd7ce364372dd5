/*
 * Drives a list view control through a test window and checks rows, columns, selection, check
 * boxes, context clicks and scrolling. The tests change the list through its own methods or
 * through simulated mouse input, then read back both the list's records and what the underlying
 * data browser shows. The two sides number things differently: list rows and columns count from 0,
 * while browser items count from 1 and column properties from 2001. Row 1, column 0 is therefore
 * item 2, property 2001.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CDW_ControlListView.h"
#include "tests/framework/DataBrowserTestWindow.h"

namespace {

// Stands in for a list with a context menu: it notes the row asked for instead of opening a menu,
// which lets a test compare rows afterwards.
class RecordingList : public CDW_ControlListView {
 public:
  void OnContextMenu(int row) override { contextRows.push_back(row); }
  std::vector<int> contextRows;
};

// Collects the list's three events so a test can compare which rows fired and how often. The rows
// are copied out of the item during the call, so no item pointer is kept.
struct ListViewRecorder {
  std::vector<int> selected, deselected;
  int selectionChanges = 0;
  int nullItems = 0;
  void OnSelected(_DW_LVITEM* item) {
    if (item) selected.push_back(item->row); else ++nullItems;
  }
  void OnDeselected(_DW_LVITEM* item) {
    if (item) deselected.push_back(item->row);
  }
  void OnChanged(CDW_ControlListView*) { ++selectionChanges; }
};

// The list is declared before the window because the window is built from it, and members are
// destroyed in reverse order, so the list also outlives the window.
class ListView : public ::testing::Test {
 protected:
  void SetUp() override {
    // Columns and events mean nothing unless the control was bound to the window, so a failed
    // binding stops the setup here.
    ASSERT_TRUE(window.bound);
    list.ItemSelected.Add(&recorder, &ListViewRecorder::OnSelected);
    list.ItemDeselected.Add(&recorder, &ListViewRecorder::OnDeselected);
    list.SelectionChanged.Add(&recorder, &ListViewRecorder::OnChanged);
    _DW_LVCOLUMN name;
    name.flags = kListColumnTitle | kListColumnWidth;
    name.width = 200;
    name.title = "Name";
    ASSERT_EQ(list.InsertColumn(0, name), 0);
    _DW_LVCOLUMN check;
    check.flags = kListColumnCheckBox | kListColumnTitle;
    check.title = "On";
    ASSERT_EQ(list.InsertColumn(1, check), 1);
  }
  void AddRow(int row, const char* text, std::int32_t user = 0) {
    // A fatal assertion in this helper leaves only the helper; the calling test carries on with
    // one row fewer.
    _DW_LVITEM item;
    item.mask = kListItemText | kListItemUserValue;
    item.row = row;
    item.text = text;
    item.userValue = user;
    ASSERT_GE(list.AddItem(item), 0);
  }
  std::string Shown(int row, int column = 0) {
    std::string text;
    // Translates list numbering into browser numbering: row 2, column 1 asks for item 3, property
    // 2002.
    TestDataBrowserCellText(list.GetControl(), DataBrowserItemID(row + 1), 2001 + DataBrowserPropertyID(column), text);
    return text;
  }
  RecordingList list;
  kolt::test::BrowserWindow window{list};
  ListViewRecorder recorder;
};

TEST_F(ListView, EmptyListAnswersNothingSelected) {
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetSelectedIndex(), -1);
  EXPECT_EQ(list.GetSelectedItems(nullptr), 0);
  EXPECT_TRUE(list.RemoveAllItems());
  EXPECT_EQ(TestDataBrowserHeaderTitles(list.GetControl()), "Name|On");
}

TEST_F(ListView, RowsShowTheirCellsAndInsertingAtTheTopRenumbers) {
  AddRow(99, "beta", 2);  // past the end appends
  AddRow(99, "gamma", 3);
  // Inserting at 0 moves beta from row 0 to 1 and gamma from 1 to 2, and the browser must show the
  // new order under the same item numbers.
  AddRow(0, "alpha", 1);
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(Shown(0), "alpha");
  EXPECT_EQ(Shown(1), "beta");
  EXPECT_EQ(Shown(2), "gamma");
  _DW_LVITEM read;
  read.mask = kListItemText | kListItemUserValue;
  // Gamma was added with user value 3, so this also proves that the value travelled with its row.
  read.row = 2;
  ASSERT_TRUE(list.GetItem(read));
  EXPECT_STREQ(read.text, "gamma");
  EXPECT_EQ(read.userValue, 3);
  // With three rows the last valid row is 2; a row equal to the count is refused.
  read.row = 3;
  EXPECT_FALSE(list.GetItem(read));
  _DW_LVITEM change;
  change.mask = kListItemText;
  change.row = 1;
  change.column = 0;
  change.text = "BETA";
  ASSERT_TRUE(list.SetItem(change));
  EXPECT_EQ(Shown(1), "BETA");
  // Only columns 0 and 1 exist, so the write must fail rather than create a cell.
  change.column = 5;
  EXPECT_FALSE(list.SetItem(change));
  EXPECT_TRUE(TestDataBrowserRender(list.GetControl()));
}

TEST_F(ListView, ClickingRowsSelectsThemAndFiresTheEvents) {
  for (const char* t : {"a", "b", "c", "d"}) AddRow(99, t);
  ASSERT_TRUE(TestDataBrowserClickItem(list.GetControl(), 2));
  EXPECT_EQ(list.GetSelectedIndex(), 1);
  EXPECT_EQ(recorder.selected, std::vector<int>({1}));
  EXPECT_EQ(recorder.selectionChanges, 1);
  // A shift click extends from the row clicked before: item 2 to item 4 gives rows 1, 2 and 3.
  ASSERT_TRUE(TestDataBrowserClickItem(list.GetControl(), 4, 1, 1, shiftKey));
  int rows[4] = {};
  // With a null array the call only answers the count, so a caller can size its buffer before
  // asking for the rows.
  ASSERT_EQ(list.GetSelectedItems(nullptr), 3);
  list.GetSelectedItems(rows);
  EXPECT_EQ(std::vector<int>(rows, rows + 3), std::vector<int>({1, 2, 3}));
  ASSERT_TRUE(TestDataBrowserClickItem(list.GetControl(), 1));
  EXPECT_EQ(list.GetSelectedIndex(), 0);
  // The plain click on row 0 replaces the selection, so rows 1, 2 and 3 each report being
  // deselected.
  EXPECT_EQ(recorder.deselected.size(), 3u);
  // Row 0 is the selected one here, yet passing false for row 2 must still leave nothing selected.
  EXPECT_TRUE(list.SelectItem(2, false));
  EXPECT_EQ(list.GetSelectedIndex(), -1);
  const int pick[] = {0, 3};
  list.SelectItems(pick, 2, true);
  EXPECT_EQ(list.GetSelectedItems(nullptr), 2);
  EXPECT_TRUE(list.ClearSelection());
  EXPECT_EQ(list.GetSelectedIndex(), -1);
}

TEST_F(ListView, CheckBoxCellsToggleOnEveryClick) {
  AddRow(0, "row");
  _DW_LVITEM check;
  check.mask = kListItemCheck;
  check.row = 0;
  check.column = 1;
  check.checkState = 0;
  ASSERT_TRUE(list.SetItem(check));
  std::string text;
  int state = -1;
  // The state starts at 0, so three clicks give 1, 0, 1; a click that was ignored or counted twice
  // would break the sequence.
  for (int expected : {1, 0, 1}) {
    ASSERT_TRUE(TestDataBrowserClickCheckbox(list.GetControl(), 1, 2002));
    _DW_LVITEM read;
    read.mask = kListItemCheck;
    read.row = 0;
    read.column = 1;
    ASSERT_TRUE(list.GetItem(read));
    EXPECT_EQ(read.checkState, expected);
    ASSERT_TRUE(TestDataBrowserCellText(list.GetControl(), 1, 2002, text, &state));
    // The browser shows a set box as 2, not 1, so the list's 1 is compared with 2 and its 0 with
    // 0.
    EXPECT_EQ(state, expected ? 2 : 0);
  }
}

TEST_F(ListView, RightClickSelectsTheRowAndOffersTheMenu) {
  for (const char* t : {"a", "b", "c"}) AddRow(99, t);
  ASSERT_TRUE(TestDataBrowserClickItem(list.GetControl(), 3, 2));
  EXPECT_EQ(list.contextRows, std::vector<int>({2}));
  EXPECT_EQ(list.GetSelectedIndex(), 2);
  // The context-click state must be over once the click has been handled, or a later plain click
  // could be taken for one.
  EXPECT_FALSE(list.IsContextClick());
}

TEST_F(ListView, TheWheelScrollsALongList) {
  list.BeginUpdate();
  for (int i = 0; i < 500; ++i) AddRow(99, std::to_string(i).c_str());
  list.EndUpdate();
  // Starting at 1 makes the 0 expected below proof that the position was really written.
  UInt32 top = 1, left = 1;
  GetDataBrowserScrollPosition(list.GetControl(), &top, &left);
  EXPECT_EQ(top, 0u);
  ASSERT_TRUE(TestDataBrowserScrollWheel(list.GetControl(), 240));
  GetDataBrowserScrollPosition(list.GetControl(), &top, &left);
  EXPECT_GT(top, 0u);
  // The last row can be clicked once it is scrolled into view.
  ASSERT_TRUE(TestDataBrowserClickItem(list.GetControl(), 500));
  EXPECT_EQ(list.GetSelectedIndex(), 499);
  EXPECT_TRUE(list.RemoveAllItems());
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ListView, ColumnsInsertedBeforeTheEndAreRecreatedInOrder) {
  AddRow(0, "x");
  _DW_LVCOLUMN size;
  size.flags = kListColumnTitle;
  size.title = "Size";
  // Inserting at 1 pushes the check box column to 2, and existing rows must gain a cell while
  // keeping the text in column 0.
  EXPECT_EQ(list.InsertColumn(1, size), 1);
  EXPECT_EQ(TestDataBrowserHeaderTitles(list.GetControl()), "Name|Size|On");
  EXPECT_EQ(list.GetRow(0)->cells.size(), 3u);
  EXPECT_EQ(Shown(0), "x");
  EXPECT_TRUE(list.RemoveAllColumns());
  EXPECT_EQ(list.GetColumnCount(), 0);
}

TEST(ListViewDrag, AListOffersNoDragOfItsOwn) {
  RecordingList list;
  kolt::test::BrowserWindow window{list};
  _DW_LVCOLUMN name;
  name.flags = kListColumnTitle;
  name.title = "Name";
  list.InsertColumn(0, name);
  for (const char* t : {"a", "b", "c"}) {
    _DW_LVITEM item;
    item.mask = kListItemText;
    item.row = 99;
    item.text = t;
    list.AddItem(item);
  }
  ASSERT_TRUE(TestDataBrowserDragItem(list.GetControl(), 1, 3));
  // Dragging item 1 to item 3 must neither add, remove nor reorder rows, so the first cell still
  // reads "a".
  EXPECT_EQ(list.GetItemCount(), 3);
  std::string text;
  TestDataBrowserCellText(list.GetControl(), 1, 2001, text);
  EXPECT_EQ(text, "a");
}

}  // namespace
