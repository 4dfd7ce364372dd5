#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CDW_ControlTree.h"
#include "tests/framework/DataBrowserTestWindow.h"

namespace {

class RecordingTree : public CDW_ControlTree {
 public:
  void OnSelect(DW_TVITEM* node) override { selected.push_back(node->userValue); }
  void OnContextMenu(DW_TVITEM* node) override { menus.push_back(node->userValue); }
  std::vector<int> selected, menus;
};

class TreeView : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window.bound); }
  DW_TVITEM* Add(DW_TVITEM* parent, const char* text, int value) {
    DW_TVINSERTSTRUCT insert;
    insert.parent = parent;
    insert.item.mask = kTreeItemText | kTreeItemUserValue;
    insert.item.text = const_cast<char*>(text);
    insert.item.userValue = value;
    return tree.AddItem(insert);
  }
  std::vector<DataBrowserItemID> Shown() {
    std::vector<DataBrowserItemID> ids;
    GetDataBrowserItems(tree.GetControl(), kDataBrowserNoItem, true, kDataBrowserItemAnyState, ids);
    return ids;
  }
  RecordingTree tree;
  kolt::test::BrowserWindow window{tree};
};

TEST_F(TreeView, ChildrenAppearWhenTheUserOpensTheirParent) {
  DW_TVITEM* fruit = Add(nullptr, "Fruit", 1);
  DW_TVITEM* tools = Add(nullptr, "Tools", 2);
  ASSERT_TRUE(fruit && tools);
  DW_TVITEM* apple = Add(fruit, "Apple", 11);
  Add(fruit, "Pear", 12);
  ASSERT_TRUE(apple);
  EXPECT_EQ(apple->parent, fruit);
  EXPECT_EQ(Shown(), std::vector<DataBrowserItemID>({1, 2}));
  EXPECT_EQ(tree.GetFirstChild(nullptr), fruit);
  EXPECT_EQ(tree.GetNextSibling(fruit), tools);
  EXPECT_EQ(tree.GetNextSibling(tools), nullptr);
  EXPECT_EQ(tree.GetFirstChild(tools), nullptr);

  ASSERT_TRUE(TestDataBrowserClickDisclosure(tree.GetControl(), 1));
  EXPECT_TRUE(IsDataBrowserContainerOpen(tree.GetControl(), 1));
  EXPECT_EQ(Shown(), std::vector<DataBrowserItemID>({1, 3, 4, 2}));
  std::string text;
  ASSERT_TRUE(TestDataBrowserCellText(tree.GetControl(), 4, kTreeColumnProperty, text));
  EXPECT_EQ(text, "Pear");
  // A leaf is no container: clicking where its triangle would be opens nothing.
  TestDataBrowserClickDisclosure(tree.GetControl(), 2);
  EXPECT_FALSE(IsDataBrowserContainerOpen(tree.GetControl(), 2));
  // Closing takes the children out again; a double click opens it once more.
  ASSERT_TRUE(TestDataBrowserClickDisclosure(tree.GetControl(), 1));
  EXPECT_EQ(Shown(), std::vector<DataBrowserItemID>({1, 2}));
  ASSERT_TRUE(TestDataBrowserClickItem(tree.GetControl(), 1, 1, 2));
  EXPECT_EQ(Shown().size(), 4u);
}

TEST_F(TreeView, SelectingANodeOpensItsAncestorsAndTheClickReachesOnSelect) {
  DW_TVITEM* a = Add(nullptr, "A", 1);
  DW_TVITEM* b = Add(a, "B", 2);
  DW_TVITEM* c = Add(b, "C", 3);
  ASSERT_TRUE(tree.SelectItem(c));
  EXPECT_EQ(tree.GetSelectedItem(), c);
  EXPECT_EQ(tree.selected, std::vector<int>({3}));
  ASSERT_TRUE(TestDataBrowserClickItem(tree.GetControl(), DataBrowserItemID(b->nodeId)));
  EXPECT_EQ(tree.GetSelectedItem(), b);
  EXPECT_EQ(tree.selected.back(), 2);
  EXPECT_FALSE(tree.SelectItem(nullptr));
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  // Muted, the tree only remembers the item.
  tree.SetMute(true);
  ASSERT_TRUE(TestDataBrowserClickItem(tree.GetControl(), 1));
  EXPECT_EQ(tree.GetLastSelectedId(), 1u);
  EXPECT_EQ(tree.selected.size(), 2u);
}

TEST_F(TreeView, ARightClickOffersTheMenuOnceAndLeavesTheRowUnselected) {
  Add(nullptr, "A", 1);
  Add(nullptr, "B", 2);
  ASSERT_TRUE(TestDataBrowserClickItem(tree.GetControl(), 2, 2));
  EXPECT_EQ(tree.menus, std::vector<int>({2}));
  EXPECT_TRUE(tree.selected.empty());
  EXPECT_FALSE(IsDataBrowserItemSelected(tree.GetControl(), 2));
  // On a row already selected the menu comes through the handler.
  ASSERT_TRUE(TestDataBrowserClickItem(tree.GetControl(), 1));
  ASSERT_TRUE(TestDataBrowserClickItem(tree.GetControl(), 1, 2));
  EXPECT_EQ(tree.menus, std::vector<int>({2, 1}));
}

TEST_F(TreeView, DraggingARowOntoAnotherMovesItUnderIt) {
  DW_TVITEM* a = Add(nullptr, "A", 1);
  Add(nullptr, "B", 2);
  Add(a, "child", 3);
  ASSERT_TRUE(TestDataBrowserDragItem(tree.GetControl(), 2, 1));
  // The base tree moves the row in the browser only; the model keeps it at the top level.
  std::vector<DataBrowserItemID> under;
  GetDataBrowserItems(tree.GetControl(), 1, false, kDataBrowserItemAnyState, under);
  EXPECT_EQ(under, std::vector<DataBrowserItemID>({2}));
  EXPECT_EQ(tree.GetNextSibling(a)->userValue, 2);
  // A row dropped on itself stays where it is.
  ASSERT_TRUE(TestDataBrowserDragItem(tree.GetControl(), 1, 1));
  EXPECT_FALSE(Shown().empty());
}

TEST_F(TreeView, RecordsReadBackAndRemovedNodesAreNeverUsed) {
  DW_TVITEM* a = Add(nullptr, "A", 1);
  DW_TVITEM* b = Add(nullptr, "B", 2);
  DW_TVITEM record;
  record.item = a;
  record.mask = kTreeItemText | kTreeItemUserValue;
  ASSERT_TRUE(tree.GetItem(record));
  EXPECT_EQ(record.itemId, 1);
  EXPECT_STREQ(record.text, "A");
  record.text = const_cast<char*>("Alpha");
  record.userValue = 7;
  ASSERT_TRUE(tree.SetItem(record));
  EXPECT_EQ(a->userValue, 7);
  std::string text;
  TestDataBrowserCellText(tree.GetControl(), 1, kTreeColumnProperty, text);
  EXPECT_EQ(text, "Alpha");
  EXPECT_TRUE(tree.RemoveItem(b));
  record.item = b;  // gone: never read
  EXPECT_FALSE(tree.GetItem(record));
  EXPECT_FALSE(tree.RemoveItem(nullptr));
  EXPECT_TRUE(tree.RemoveAllItems());
  EXPECT_EQ(tree.GetFirstChild(nullptr), nullptr);
  DW_TVITEM* again = Add(nullptr, "again", 9);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->nodeId, 1);
  record.item = nullptr;  // so that the stack record releases nothing of the tree
}

}  // namespace
