// Sorting list and tree views by their column headers, as a user clicks them, and the browser's
// sort property and order behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/CDW_CFString.h"
#include "framework/CDW_ControlListView.h"
#include "framework/CDW_ControlTree.h"
#include "windowing/DataBrowser.h"
#include "tests/framework/DataBrowserTestWindow.h"

namespace {

using Ids = std::vector<DataBrowserItemID>;

// The search does not recurse, so it gives just the direct children of the container; deeper rows
// of a tree have to be asked for by their parent's ID.
Ids Rows(ControlRef browser, DataBrowserItemID container = kDataBrowserNoItem) {
  Ids ids;
  GetDataBrowserItems(browser, container, false, kDataBrowserItemAnyState, ids);
  return ids;
}

// One count takes selections, deselections and selection changes together, so a zero after a sort
// rules out all three.
struct SelectionCounter {
  int events = 0;
  void OnItem(_DW_LVITEM*) { ++events; }
  void OnChanged(CDW_ControlListView*) { ++events; }
};

// The first three are the properties of list columns 0, 1 and 2, in that order; kNote lies outside
// that run, for a column added straight to the browser.
constexpr DataBrowserPropertyID kNameColumn = 2001, kOn = 2002, kDone = 2003, kNote = 3000;

class ListSort : public ::testing::Test {
 protected:
  // AddItem gives a row index, and the check and progress values are then set on columns 1 and 2
  // of that row. Item IDs are one higher than these indexes: "pear" is row 0 with ID 1. The
  // listeners are attached last, so filling the list is not counted.
  void SetUp() override {
    ASSERT_TRUE(window.bound);
    _DW_LVCOLUMN name;
    name.flags = kListColumnTitle;
    name.title = "Name";
    ASSERT_EQ(list.InsertColumn(0, name), 0);
    _DW_LVCOLUMN on;
    on.flags = kListColumnCheckBox | kListColumnTitle;
    on.title = "On";
    ASSERT_EQ(list.InsertColumn(1, on), 1);
    _DW_LVCOLUMN done;
    done.flags = kListColumnProgress | kListColumnTitle;
    done.title = "Done";
    ASSERT_EQ(list.InsertColumn(2, done), 2);
    // Rows: IDs 1..5 in the order added.
    const struct {
      const char* name;
      int on;
      int done;
    } rows[] = {{"pear", 1, 50}, {"Apple", 0, 10}, {"banana", 1, 90}, {"apple", 0, 10}, {"Cherry", 0, 0}};
    for (const auto& r : rows) {
      _DW_LVITEM item;
      item.mask = kListItemText;
      item.row = list.GetItemCount();
      item.text = r.name;
      const int row = list.AddItem(item);
      ASSERT_GE(row, 0);
      _DW_LVITEM check;
      check.mask = kListItemCheck;
      check.row = row;
      check.column = 1;
      check.checkState = r.on;
      ASSERT_TRUE(list.SetItem(check));
      _DW_LVITEM progress;
      progress.mask = kListItemProgress;
      progress.row = row;
      progress.column = 2;
      progress.progressValue = r.done;
      ASSERT_TRUE(list.SetItem(progress));
    }
    list.ItemSelected.Add(&counter, &SelectionCounter::OnItem);
    list.ItemDeselected.Add(&counter, &SelectionCounter::OnItem);
    list.SelectionChanged.Add(&counter, &SelectionCounter::OnChanged);
  }
  ControlRef Browser() { return list.GetControl(); }
  // The rows as the view shows them must be the browser's rows, in the same order.
  Ids Shown() {
    const Ids shown = TestDataBrowserShownRows(Browser());
    EXPECT_EQ(shown, Rows(Browser()));
    return shown;
  }
  DataBrowserPropertyID Marked(DataBrowserSortOrder* order = nullptr) {
    return TestDataBrowserHeaderSortIndicator(Browser(), order);
  }

  // The window takes the list when it is constructed, and members are built in declaration order
  // and destroyed in reverse, so the list must be declared before the window.
  CDW_ControlListView list;
  kolt::test::BrowserWindow window{list};
  SelectionCounter counter;
};

TEST_F(ListSort, NameHeaderSortsByTextAndAgainReversesKeepingTheSelection) {
  EXPECT_EQ(Shown(), Ids({1, 2, 3, 4, 5}));
  EXPECT_EQ(Marked(), kDataBrowserItemNoProperty);  // rows in ID order follow no column yet
  ASSERT_TRUE(list.SelectItem(2, true));           // "banana"
  counter.events = 0;

  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kNameColumn));
  // Case-insensitive, then "Apple" before "apple", then by item ID.
  EXPECT_EQ(Shown(), Ids({2, 4, 3, 5, 1}));
  DataBrowserSortOrder order = 0;
  EXPECT_EQ(Marked(&order), kNameColumn);
  EXPECT_EQ(order, kDataBrowserOrderIncreasing);

  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kNameColumn));
  // This is an exact reversal, "apple" (4) and "Apple" (2) included: the tie-break on case turns
  // round with the order, unlike equal values in the check box and progress columns.
  EXPECT_EQ(Shown(), Ids({1, 5, 3, 4, 2}));
  EXPECT_EQ(Marked(&order), kNameColumn);
  EXPECT_EQ(order, kDataBrowserOrderDecreasing);
  ASSERT_EQ(GetDataBrowserSortOrder(Browser(), &order), noErr);
  EXPECT_EQ(order, kDataBrowserOrderDecreasing);

  EXPECT_TRUE(IsDataBrowserItemSelected(Browser(), 3));
  // "banana" is the middle row in both orders, so its index stays 2 while its neighbours change
  // places.
  EXPECT_EQ(list.GetSelectedIndex(), 2);
  EXPECT_EQ(list.GetSelectedItems(nullptr), 1);
  EXPECT_EQ(counter.events, 0) << "sorting is no change of selection";
}

// Two clicks on a value column, starting from ID order: increasing, then decreasing; rows with
// equal values keep the order they had.
TEST_F(ListSort, CheckBoxColumnSortsOffBeforeOn) {
  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kOn));
  EXPECT_EQ(Shown(), Ids({2, 4, 5, 1, 3}));
  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kOn));
  // A plain reversal would give 3, 1, 5, 4, 2. Instead the checked rows 1 and 3 move to the front
  // as a group, and each group keeps its earlier order.
  EXPECT_EQ(Shown(), Ids({1, 3, 2, 4, 5}));
  EXPECT_EQ(Marked(), kOn);
}

TEST_F(ListSort, ProgressColumnSortsByValue) {
  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kDone));  // 50 10 90 10 0
  // By value: 0 (5), 10 (2 and 4), 50 (1), 90 (3). The tie at 10 keeps 2 before 4 here and also
  // when the order turns.
  EXPECT_EQ(Shown(), Ids({5, 2, 4, 1, 3}));
  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kDone));
  EXPECT_EQ(Shown(), Ids({3, 1, 2, 4, 5}));
  // Another column starts over in increasing order.
  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kNameColumn));
  EXPECT_EQ(Shown(), Ids({2, 4, 3, 5, 1}));
}

// The click helper answers true even when the header does not sort, so the rows, the sort property
// and the mark have to show that nothing happened: first with no sort made yet, then with a sort
// by name that must survive.
TEST_F(ListSort, ClickOnAColumnThatIsNotSortableChangesNothing) {
  DataBrowserListViewColumnDesc note;
  note.propertyDesc.propertyID = kNote;
  note.propertyDesc.propertyType = kDataBrowserTextType;
  note.propertyDesc.propertyFlags = kDataBrowserListViewSelectionColumn;
  note.headerBtnDesc.maximumWidth = 40;
  ASSERT_EQ(AddDataBrowserListViewColumn(Browser(), &note, kDataBrowserListViewAppendColumn), noErr);

  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kNote));
  EXPECT_EQ(Shown(), Ids({1, 2, 3, 4, 5}));
  EXPECT_EQ(Marked(), kDataBrowserItemNoProperty);

  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kNameColumn));
  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kNote));
  EXPECT_EQ(Shown(), Ids({2, 4, 3, 5, 1}));
  DataBrowserPropertyID property = 0;
  ASSERT_EQ(GetDataBrowserSortProperty(Browser(), &property), noErr);
  EXPECT_EQ(property, kNameColumn);
  EXPECT_EQ(Marked(), kNameColumn);
}

TEST_F(ListSort, RowsAddedAfterASortGoLastUntilTheNextSort) {
  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kNameColumn));
  _DW_LVITEM item;
  item.mask = kListItemText;
  item.row = list.GetItemCount();
  item.text = "aardvark";
  // The new row takes index 5, at the end, although "aardvark" comes first by name; the explicit
  // sort below then brings its ID 6 to the front.
  ASSERT_EQ(list.AddItem(item), 5);
  EXPECT_EQ(Shown(), Ids({2, 4, 3, 5, 1, 6}));
  ASSERT_EQ(SortDataBrowserContainer(Browser(), kDataBrowserNoItem, true), noErr);
  EXPECT_EQ(Shown(), Ids({6, 2, 4, 3, 5, 1}));
  // Emptied and filled again, one row at a time, rows stand in the order added.
  ASSERT_TRUE(list.RemoveAllItems());
  for (const char* text : {"b", "a", "c"}) {
    item.row = list.GetItemCount();
    item.text = text;
    ASSERT_GE(list.AddItem(item), 0);
  }
  // Item IDs start again at 1 once the list has been emptied. By name the rows would be 2, 1, 3,
  // so the sort column still in force does not place new rows.
  EXPECT_EQ(Shown(), Ids({1, 2, 3}));
}

// A browser of our own with a text column (sortable), an icon column (sortable, no text) and a
// text column that is not sortable; the compare callback, when set, answers as the test says.
class RawBrowser : public ::testing::Test {
 protected:
  enum : DataBrowserPropertyID { kText = 100, kIcon = 101, kFixed = 102 };
  class Window : public CDW_Dialog {
   public:
    // The fatal test assertions cannot be used in a constructor, so a failure here shows as a null
    // browser, which SetUp checks. The bounds are top, left, bottom, right: 300 high and 380 wide.
    Window() {
      CreateWindow(100, 100, 400, 320, kDialogFlagShow, nullptr);
      const Rect bounds{10, 10, 310, 390};
      CreateControl(GetWindow(), kControlKindDataBrowser, &bounds, nullptr, 0, 0, 0, &browser);
    }
    // Destroy runs here, while this class is still whole; in the base destructor its members and
    // overrides would already be out of reach.
    ~Window() override {
      Destroy();
      TestDisposeAllWindows();
    }
    ControlRef browser = nullptr;
  };

  // The browser calls static functions that get no pointer to the fixture, so the data they use is
  // static too. It outlives a single test, which is why SetUp resets it.
  static inline std::map<DataBrowserItemID, std::string> texts;
  static inline int compareMode = 0;
  static inline unsigned compareCalls = 0;

  static OSStatus ItemData(ControlRef, DataBrowserItemID item, DataBrowserPropertyID property,
                           DataBrowserItemDataRef data, Boolean set) {
    // Refusing kIcon is what leaves that column without text, so that a sort by it falls back on
    // item IDs.
    if (set || (property != kText && property != kFixed)) return errDataBrowserPropertyNotSupported;
    auto it = texts.find(item);
    if (it == texts.end()) return errDataBrowserPropertyNotSupported;
    CFStringRef text = CreateCFStringFromUtf8(it->second.c_str());
    const OSStatus status = SetDataBrowserItemDataText(data, text);
    CFRelease(text);
    return status;
  }
  // True means that a goes before b. Modes 0 and 1 give a pair the same answer whichever way round
  // it is asked, so they contradict themselves or express no preference.
  static Boolean Compare(ControlRef, DataBrowserItemID a, DataBrowserItemID b, DataBrowserPropertyID) {
    ++compareCalls;
    switch (compareMode) {
      case 0: return true;                                 // "before" both ways
      case 1: return false;                                // never before
      // Just the low bit counts and the multiplier is odd, so the answer is true when a and the
      // call number differ in parity. Item 3 is "not before" on call 1 and "before" on call 2,
      // whatever b is.
      case 2: return ((a * 2654435761u) ^ compareCalls) & 1;  // erratic
      default: return a > b;                               // a real order: higher IDs first
    }
  }

  void SetUp() override {
    ASSERT_TRUE(window.browser);
    texts.clear();
    compareMode = 0;
    compareCalls = 0;
    const struct {
      DataBrowserPropertyID property;
      DataBrowserPropertyType type;
      DataBrowserPropertyFlags flags;
    } columns[] = {{kText, kDataBrowserTextType, kDataBrowserListViewSortableColumn},
                   {kIcon, kDataBrowserIconType, kDataBrowserListViewSortableColumn},
                   {kFixed, kDataBrowserTextType, 0}};
    for (const auto& c : columns) {
      DataBrowserListViewColumnDesc desc;
      desc.propertyDesc.propertyID = c.property;
      desc.propertyDesc.propertyType = c.type;
      desc.propertyDesc.propertyFlags = c.flags;
      desc.headerBtnDesc.maximumWidth = 100;
      ASSERT_EQ(AddDataBrowserListViewColumn(window.browser, &desc, kDataBrowserListViewAppendColumn), noErr);
    }
    InitDataBrowserCallbacks(&callbacks);
    callbacks.itemDataCallback = ItemData;
    ASSERT_EQ(SetDataBrowserCallbacks(window.browser, &callbacks), noErr);
  }
  // The factor 7 puts the texts out of ID order and keeps them distinct as long as count is no
  // multiple of 7: with 40, item 1 gets "row 7" and item 6 gets "row 2". The texts are stored
  // before the items are added, so ItemData can answer as soon as the browser asks.
  void Fill(int count) {
    Ids ids;
    for (int i = 1; i <= count; ++i) {
      texts[DataBrowserItemID(i)] = "row " + std::to_string((i * 7) % count);
      ids.push_back(DataBrowserItemID(i));
    }
    ASSERT_EQ(AddDataBrowserItems(window.browser, kDataBrowserNoItem, UInt32(ids.size()), ids.data(), 0), noErr);
  }
  void UseCompare() {
    callbacks.itemCompareCallback = Compare;
    ASSERT_EQ(SetDataBrowserCallbacks(window.browser, &callbacks), noErr);
  }
  ControlRef Browser() { return window.browser; }

  Window window;
  DataBrowserCallbacks callbacks;
};

TEST_F(RawBrowser, SortPropertyAndOrderCalls) {
  DataBrowserPropertyID property = 0;
  DataBrowserSortOrder order = 0;
  ASSERT_EQ(GetDataBrowserSortProperty(Browser(), &property), noErr);
  EXPECT_EQ(property, DataBrowserPropertyID(kText));
  ASSERT_EQ(GetDataBrowserSortOrder(Browser(), &order), noErr);
  EXPECT_EQ(order, kDataBrowserOrderIncreasing);

  EXPECT_EQ(SetDataBrowserSortProperty(Browser(), 999), errDataBrowserPropertyNotFound);
  EXPECT_EQ(SetDataBrowserSortProperty(Browser(), kDataBrowserItemNoProperty), errDataBrowserPropertyNotFound);
  EXPECT_EQ(SetDataBrowserSortOrder(Browser(), kDataBrowserOrderUndefined), paramErr);
  EXPECT_EQ(GetDataBrowserSortProperty(Browser(), nullptr), paramErr);
  EXPECT_EQ(SetDataBrowserSortProperty(nullptr, kText), errDataBrowserNotConfigured);
  EXPECT_EQ(GetDataBrowserSortOrder(nullptr, &order), errDataBrowserNotConfigured);
  ControlRef button = nullptr;
  const Rect r{0, 0, 20, 80};
  ASSERT_EQ(CreatePushButtonControl(window.GetWindow(), &r, nullptr, &button), noErr);
  EXPECT_EQ(SetDataBrowserSortOrder(button, kDataBrowserOrderDecreasing), errDataBrowserNotConfigured);
  EXPECT_EQ(GetDataBrowserSortProperty(button, &property), errDataBrowserNotConfigured);

  // Setting the property or the order sorts the rows at once.
  Fill(5);  // texts: row 2, row 4, row 1, row 3, row 0
  // The sortable flag governs header clicks, while this call may choose kFixed without it.
  // Increasing text runs from "row 0" (item 5) to "row 4" (item 2).
  ASSERT_EQ(SetDataBrowserSortProperty(Browser(), kFixed), noErr);
  EXPECT_EQ(Rows(Browser()), Ids({5, 3, 1, 4, 2}));
  ASSERT_EQ(SetDataBrowserSortOrder(Browser(), kDataBrowserOrderDecreasing), noErr);
  EXPECT_EQ(Rows(Browser()), Ids({2, 4, 1, 3, 5}));
  DataBrowserSortOrder shown = 0;
  EXPECT_EQ(TestDataBrowserHeaderSortIndicator(Browser(), &shown), DataBrowserPropertyID(kFixed));
  EXPECT_EQ(shown, kDataBrowserOrderDecreasing);
  // A column without text sorts by item ID.
  ASSERT_EQ(SetDataBrowserSortProperty(Browser(), kIcon), noErr);
  // The IDs run downwards because setting a property by call keeps the decreasing order chosen
  // above, whereas a click on another header starts again with increasing.
  EXPECT_EQ(Rows(Browser()), Ids({5, 4, 3, 2, 1}));

  // The sort column removed: the first column takes over; removed in turn, the next one.
  ASSERT_EQ(RemoveDataBrowserTableViewColumn(Browser(), kIcon), noErr);
  ASSERT_EQ(GetDataBrowserSortProperty(Browser(), &property), noErr);
  EXPECT_EQ(property, DataBrowserPropertyID(kText));
  ASSERT_EQ(RemoveDataBrowserTableViewColumn(Browser(), kText), noErr);
  ASSERT_EQ(GetDataBrowserSortProperty(Browser(), &property), noErr);
  EXPECT_EQ(property, DataBrowserPropertyID(kFixed));
  EXPECT_EQ(TestDataBrowserHeaderSortIndicator(Browser(), nullptr), DataBrowserPropertyID(kFixed));
}

// Whatever the owner's compare callback answers, a sort keeps every row exactly once.
TEST_F(RawBrowser, CompareCallbacksThatAreNoOrderLoseNoRows) {
  Fill(40);
  UseCompare();
  const struct {
    int mode;
    // Modes 0 and 1 amount to a tie for each pair, so the rows must stay as they were. Mode 2 may
    // shuffle them, and then just completeness is checked.
    bool keepsOrder;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    compareMode = c.mode;
    const Ids before = Rows(Browser());
    ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kText));
    ASSERT_EQ(SortDataBrowserContainer(Browser(), kDataBrowserNoItem, true), noErr);
    const Ids after = TestDataBrowserShownRows(Browser());
    EXPECT_EQ(after, Rows(Browser()));
    if (c.keepsOrder) {
      EXPECT_EQ(after, before);
    }
    // Put in ID order, the rows must be exactly 1 to 40, so a row lost or listed twice would break
    // the match.
    Ids sorted = after;
    std::sort(sorted.begin(), sorted.end());
    Ids all(40);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = DataBrowserItemID(i + 1);
    EXPECT_EQ(sorted, all);
  }
  // A callback that is an order decides; decreasing turns it round.
  compareMode = 3;
  ASSERT_EQ(SetDataBrowserSortOrder(Browser(), kDataBrowserOrderIncreasing), noErr);
  // The browser is not told that compareMode changed, so an explicit sort asks for the new answers
  // even if the order was increasing already.
  ASSERT_EQ(SortDataBrowserContainer(Browser(), kDataBrowserNoItem, false), noErr);
  EXPECT_EQ(Rows(Browser()).front(), 40u);
  ASSERT_EQ(SetDataBrowserSortOrder(Browser(), kDataBrowserOrderDecreasing), noErr);
  EXPECT_EQ(Rows(Browser()).front(), 1u);
}

class RecordingTree : public CDW_ControlTree {
 public:
  void OnSelect(DW_TVITEM* node) override { selected.push_back(node->userValue); }
  std::vector<int> selected;
};

class TreeSort : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window.bound); }
  // A null parent adds at the top level. Browser IDs follow the order of these calls, so the
  // numbers noted beside them in the test hold just while that order is kept.
  DW_TVITEM* Add(DW_TVITEM* parent, const char* text) {
    DW_TVINSERTSTRUCT insert;
    insert.parent = parent;
    insert.item.mask = kTreeItemText;
    insert.item.text = const_cast<char*>(text);
    return tree.AddItem(insert);
  }
  ControlRef Browser() { return tree.GetControl(); }
  RecordingTree tree;
  kolt::test::BrowserWindow window{tree};
};

TEST_F(TreeSort, SortItemsSortsChildrenOpenNowAndOpenedLater) {
  DW_TVITEM* zeta = Add(nullptr, "Zeta");     // 1
  DW_TVITEM* alpha = Add(nullptr, "alpha");   // 2
  DW_TVITEM* mid = Add(nullptr, "Mid");       // 3
  DW_TVITEM* pear = Add(alpha, "pear");       // 4
  Add(alpha, "Apple");                        // 5
  DW_TVITEM* fig = Add(alpha, "fig");         // 6
  Add(mid, "beta");                           // 7
  Add(mid, "Alfa");                           // 8
  Add(fig, "2 seeds");                        // 9
  Add(fig, "1 seed");                         // 10
  ASSERT_TRUE(zeta && alpha && mid && pear && fig);
  // Items 2 and 6 are opened and 3 stays closed, so the sort has to deal with children in view as
  // well as children not yet shown.
  ASSERT_EQ(OpenDataBrowserContainer(Browser(), 2), noErr);
  ASSERT_EQ(OpenDataBrowserContainer(Browser(), 6), noErr);
  EXPECT_EQ(TestDataBrowserShownRows(Browser()), Ids({1, 2, 4, 5, 6, 9, 10, 3}));
  ASSERT_TRUE(tree.SelectItem(pear));

  ASSERT_TRUE(tree.SortItems());
  // Each level is sorted within its parent: alpha (2), Mid (3), Zeta (1) at the top, then Apple
  // (5), fig (6), pear (4) under alpha, and "1 seed" (10) before "2 seeds" (9) under fig.
  EXPECT_EQ(TestDataBrowserShownRows(Browser()), Ids({2, 5, 6, 10, 9, 4, 3, 1}));
  EXPECT_TRUE(IsDataBrowserContainerOpen(Browser(), 2));
  EXPECT_TRUE(IsDataBrowserContainerOpen(Browser(), 6));
  EXPECT_EQ(tree.GetSelectedItem(), pear);
  EXPECT_TRUE(IsDataBrowserItemSelected(Browser(), 4));

  // Children of a container opened after the sort come in the sort order.
  ASSERT_TRUE(TestDataBrowserClickDisclosure(Browser(), 3));
  EXPECT_EQ(Rows(Browser(), 3), Ids({8, 7}));

  // The header turns the whole tree round, children included.
  ASSERT_TRUE(TestDataBrowserClickHeader(Browser(), kTreeColumnProperty));
  // SortItems had already sorted this column in increasing order, so a single click reverses it.
  // Item 3 is open by now and shows "beta" (7) before "Alfa" (8).
  EXPECT_EQ(TestDataBrowserShownRows(Browser()), Ids({1, 3, 7, 8, 2, 4, 6, 9, 10, 5}));
  EXPECT_EQ(tree.GetSelectedItem(), pear);
}

}  // namespace
