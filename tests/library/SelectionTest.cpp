// The selected entries of a library view and the fixed design category list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"

namespace {

// The steps run in table order on one shared selection, so each expected count and anchor depends
// on the rows before it. The anchor follows the last successful Add, and a refused Add changes
// nothing: after a, b and c are added at 3, 3 and 0, the anchor is 0 and stays there through both
// refusals.
TEST(EntrySelection, AddFindRemoveAndTheAnchor) {
  CDW_KoltFileEntryFolder a("a"), b("b"), c("c");
  CDW_KoltFileEntrySelection selection;
  EXPECT_EQ(selection.GetAnchor(), -1);
  // Each step: the operation, its answer, then the count, the anchor and what index 3 holds.
  struct Step {
    const char* what;
    // The lambdas capture by reference and run in the loop, not while the table is built.
    std::function<bool()> run;
    bool answer;
    int count;
    int anchor;
    CDW_KoltFileEntry* atThree;
  };
  const Step steps[] = {
      {"add a at 3", [&] { return selection.Add(3, &a); }, true, 1, 3, &a},
      {"b replaces a at 3", [&] { return selection.Add(3, &b); }, true, 1, 3, &b},
      {"add c at 0", [&] { return selection.Add(0, &c); }, true, 2, 0, &b},
      {"negative index", [&] { return selection.Add(-1, &a); }, false, 2, 0, &b},
      {"null entry", [&] { return selection.Add(5, nullptr); }, false, 2, 0, &b},
      {"remove 3", [&] { return selection.Remove(3); }, true, 1, 0, nullptr},
      {"remove 3 again", [&] { return selection.Remove(3); }, false, 1, 0, nullptr},
      {"remove unknown 7", [&] { return selection.Remove(7); }, false, 1, 0, nullptr},
      {"add a at 9", [&] { return selection.Add(9, &a); }, true, 2, 9, nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(step.run(), step.answer);
    EXPECT_EQ(selection.GetCount(), step.count);
    EXPECT_EQ(selection.GetAnchor(), step.anchor);
    EXPECT_EQ(selection.Find(3), step.atThree);
  }
  // Index 3 was removed, and -1 and 5 were refused, which leaves 0 and 9.
  std::vector<int> order;
  for (const auto& [index, entry] : selection.GetEntries()) order.push_back(index);
  EXPECT_EQ(order, (std::vector<int>{0, 9}));
  selection.Clear();
  EXPECT_EQ(selection.GetCount(), 0);
  EXPECT_EQ(selection.GetAnchor(), -1);
}

TEST(EntrySelection, AnEntryThatGoesAwayLeavesEverySelection) {
  auto* folder = new CDW_KoltFileEntryFolder("folder");
  CDW_KoltFileEntryRoot root("");
  root.AddChild(folder, 0);
  auto* child = new CDW_KoltFileEntryFolder("child");
  folder->AddChild(child, 0);
  // The child sits in both selections, so one delete has to reach two holders, while the folder is
  // only in the first.
  CDW_KoltFileEntrySelection first, second;
  first.Add(1, child);
  first.Add(2, folder);
  second.Add(4, child);
  delete folder;  // leaves the root and takes its child with it
  EXPECT_TRUE(root.GetFolders().empty());
  EXPECT_EQ(first.GetCount(), 0);
  EXPECT_EQ(second.GetCount(), 0);
  EXPECT_EQ(first.Find(1), nullptr);
}

TEST(DesignCategories, TheFixedListInItsOwnOrder) {
  TDW_DesignCategoryList list;
  InitDesignCategories(list);
  FillDesignCategories(list);
  ASSERT_EQ(list.size(), 47u);
  EXPECT_GE(list.capacity(), 100u);
  // Index 0 is both the placeholder's position and the answer for a miss. Matching is by whole
  // name and case, so "flowers" and "Flowers " both miss. The list is not strictly alphabetical:
  // Boxes comes before Borders and Seasons before School, so a binary search would not work on it.
  const struct {
    const char* name;
    int index;
  } cases[] = {
      {"<Select a Category>", 0}, {"Alphabets", 1},  {"Boxes & Bags", 7}, {"Borders & Frames", 8},
      {"Flowers", 16},            {"flowers", 0},    {"Seasons", 36},     {"School", 37},
      {"Wedding", 46},            {"", 0},           {"Flowers ", 0},     {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(FindDesignCategory(list, c.name), c.index) << (c.name ? c.name : "null");
  // A second fill appends the names again; the first copy is still the one found.
  FillDesignCategories(list);
  ASSERT_EQ(list.size(), 94u);
  // The second copy starts at 47, so its Flowers entry is at 63.
  EXPECT_STREQ(list[47 + 16]->c_str(), "Flowers");
  EXPECT_EQ(FindDesignCategory(list, "Flowers"), 16);
  ClearDesignCategories(list);
  EXPECT_TRUE(list.empty());
  // Clearing leaves the list usable, and it is filled again without another init call.
  FillDesignCategories(list);
  FreeDesignCategories(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(FindDesignCategory(list, "Flowers"), 0);
}

}  // namespace
