// A list view and a tree view of 10,000 rows: filling, scrolling with redraws, selecting, and
// sorting by a click on a column header.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/CDW_ControlListView.h"
#include "framework/CDW_ControlTree.h"
#include "framework/CDW_Dialog.h"
#include "windowing/HIView.h"
#include "windowing/QtTestHooks.h"

namespace {
// Each benchmark binds a list or tree object to a data browser control through Host, fills it
// through that object, then drives the control with test hooks that scroll, draw or click a
// header. The object is declared before its Host, so the window is torn down while the object
// still exists. The two fill benchmarks rebuild everything inside the timed loop, while the sort
// benchmark builds once and times just the click and the reading of the selection.
constexpr int kRows = 10000;

class Host : public CDW_Dialog {
 public:
  explicit Host(CDW_Control& control) {
    CreateWindow(50, 50, 420, 420, kDialogFlagShow, nullptr);
    const Rect bounds{10, 10, 410, 410};
    ControlRef browser = nullptr;
    CreateControl(GetWindow(), kControlKindDataBrowser, &bounds, nullptr, 0, 0, 0, &browser);
    // BindControl below is given the same code, so the two must change together.
    const ControlID id{FourCC("list"), 0};
    SetControlID(browser, &id);
    BindControl(FourCC("list"), control);
  }
  ~Host() override {
    Destroy();
    TestDisposeAllWindows();
  }
};

// Rows "Row 0" onwards; shuffled gives the numbers out of order with mixed case, for sorting.
void FillList(CDW_ControlListView& list, bool shuffled = false) {
  list.BeginUpdate();
  for (int i = 0; i < kRows; ++i) {
    // 7919 shares no factor with 10,000, so each number from 0 to 9999 turns up once: row 1
    // becomes "row 7919" and row 2 "Row 5838". The largest product, about 79 million, still fits
    // an int.
    const std::string text =
        shuffled ? (i % 2 ? "row " : "Row ") + std::to_string((i * 7919) % kRows) : "Row " + std::to_string(i);
    _DW_LVITEM item;
    item.mask = kListItemText;
    item.row = i;
    // Points into text, which lives until the end of this pass and so outlasts the AddItem call.
    item.text = text.c_str();
    list.AddItem(item);
  }
  list.EndUpdate();
}

void BM_ListFillScrollSelect(benchmark::State& state) {
  for (auto _ : state) {
    CDW_ControlListView list;
    Host host(list);
    _DW_LVCOLUMN column;
    column.flags = kListColumnTitle;
    column.title = "Name";
    list.InsertColumn(0, column);
    FillList(list);
    for (int step = 0; step < 20; ++step) {
      SetDataBrowserScrollPosition(list.GetControl(), UInt32(step * 8000), 0);
      TestDataBrowserRender(list.GetControl());
    }
    for (int row = 0; row < kRows; row += 500) list.SelectItem(row, true);
    benchmark::DoNotOptimize(list.GetSelectedIndex());
  }
}
BENCHMARK(BM_ListFillScrollSelect)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every click sorts all rows by name, increasing and decreasing in turn, with one row selected.
void BM_ListHeaderClickSort(benchmark::State& state) {
  CDW_ControlListView list;
  Host host(list);
  _DW_LVCOLUMN column;
  column.flags = kListColumnTitle;
  column.title = "Name";
  list.InsertColumn(0, column);
  FillList(list, true);
  list.SelectItem(kRows / 2, true);
  // A click starts from the order the previous one left, so the passes depend on each other.
  for (auto _ : state) {
    TestDataBrowserClickHeader(list.GetControl(), 2001);
    benchmark::DoNotOptimize(list.GetSelectedIndex());
  }
}
BENCHMARK(BM_ListHeaderClickSort)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TreeFillOpenSelect(benchmark::State& state) {
  for (auto _ : state) {
    CDW_ControlTree tree;
    Host host(tree);
    std::vector<DW_TVITEM*> parents;
    for (int i = 0; i < kRows; ++i) {
      const std::string text = "Node " + std::to_string(i);
      DW_TVINSERTSTRUCT insert;
      // The || binds tighter than the ?:, so node 0 is a root, nodes 1 to 9 go under it and node
      // 10 is the next root: 1,000 roots with nine children apiece.
      insert.parent = i % 10 == 0 || parents.empty() ? nullptr : parents.back();
      insert.item.mask = kTreeItemText;
      insert.item.text = const_cast<char*>(text.c_str());
      DW_TVITEM* node = tree.AddItem(insert);
      if (i % 10 == 0) parents.push_back(node);
    }
    // Takes every tenth root, which makes 100 selections spread over the tree.
    for (std::size_t i = 0; i < parents.size(); i += 10) {
      DW_TVITEM* child = tree.GetFirstChild(parents[i]);
      if (child) tree.SelectItem(child);
    }
    for (int step = 0; step < 20; ++step) {
      SetDataBrowserScrollPosition(tree.GetControl(), UInt32(step * 4000), 0);
      TestDataBrowserRender(tree.GetControl());
    }
    benchmark::DoNotOptimize(tree.GetSelectedItem());
  }
}
BENCHMARK(BM_TreeFillOpenSelect)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
