// The group layout of the side bar without any view: minimums, splits, merges, resizes, making
// room, fitting and hit tests, on a strip whose height the test sets.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "properties/CDW_KoltPropSideBarUI.h"
#include "properties/TDW_PropSideBarGroup.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using kolt::test::GroupShape;
using kolt::test::Shapes;
using Ids = std::vector<int>;

// Seven tabs with ids 2..8 in one group that fills a strip of the given height.
class GroupLayout {
 public:
  // Seven tabs need 29 + 7 * 42 = 323 pixels, so the strips of 400 and 700 used here are taller
  // than the minimum, and the final resize stretches the single group to the strip's bottom.
  explicit GroupLayout(int stripHeight) {
    list.SetClientHeight(stripHeight);
    TDW_PropSideBarGroup* group = list.AddGroup(0);
    for (int id = 2; id <= 8; ++id) {
      entries.push_back(std::make_unique<CDW_KoltPropSideBarUI_Entry>(id));
      group->AddEntry(entries.back().get(), true);
    }
    list.ResizeGroup(group, stripHeight);
  }
  // Ids start at 2 and sit in creation order, so id 6 is element 4. There is no range check: pass
  // 2 to 8.
  CDW_KoltPropSideBarUI_Entry* Entry(int id) { return entries[id - 2].get(); }
  TDW_PropSideBarGroup* Group(int index) { return list.GetGroup(index); }
  // Splits at each id in order.
  void SplitAt(const Ids& ids) {
    // The order matters, because a split works on the group that holds the tab at that moment.
    // Splitting at 8 and then 4 gives other heights than 4 and then 8.
    for (int id : ids) list.SplitOff(Entry(id));
  }

  // Declared before the list so that it is destroyed after it: the groups hold plain pointers to
  // these entries.
  std::vector<std::unique_ptr<CDW_KoltPropSideBarUI_Entry>> entries;
  TDW_PropSideBarGroupList list{nullptr};
};

// A group needs 29 pixels without tabs, a 22 pixel header and a 7 pixel grip, plus 42 for each
// tab. Three tabs make 29 + 3 * 42 = 155, the third number in the table.
TEST(SideBarGroups, MinimumGrowsAndShrinksByOneTabStep) {
  // Entries outlive the groups that list them.
  std::vector<std::unique_ptr<CDW_KoltPropSideBarUI_Entry>> entries;
  TDW_PropSideBarGroupList list(nullptr);
  list.SetClientHeight(1000);
  TDW_PropSideBarGroup* group = list.AddGroup(0);
  EXPECT_EQ(group->GetMinHeight(), 29);
  EXPECT_EQ(group->GetHeight(), 29);
  const int expected[] = {71, 113, 155, 197, 239, 281, 323};
  for (int n = 0; n < 7; ++n) {
    entries.push_back(std::make_unique<CDW_KoltPropSideBarUI_Entry>(2 + n));
    group->AddEntry(entries.back().get(), false);
    EXPECT_EQ(group->GetMinHeight(), expected[n]) << n + 1 << " tabs";
    // Adding raises a lower height to the new minimum.
    EXPECT_EQ(group->GetHeight(), expected[n]);
  }
  // Takes out ids 8 and 2, one from each end. The five tabs left need 29 + 5 * 42 = 239, while the
  // height stays at the 323 reached before.
  group->RemoveEntry(entries[6].get(), false);
  group->RemoveEntry(entries[0].get(), false);
  EXPECT_EQ(group->GetMinHeight(), 239);
  EXPECT_EQ(group->GetHeight(), 323) << "removing leaves the height";
  // Removing a tab also clears its pointer back to the group, which SplitOff and the hit test
  // results depend on to name the right group.
  EXPECT_EQ(entries[0]->group, nullptr);
  EXPECT_EQ(kolt::test::GroupIds(*group), (Ids{3, 4, 5, 6, 7}));
}

// A split leaves the old group at its minimum and hands the freed height to the new one. If that
// is too little, groups further down give the rest. Splits at 6 and 3: the first group falls from
// 197 to 71 and frees 126, but three tabs need 155, so the last group gives 29 and drops from 503
// to 474.
TEST(SideBarGroups, SplitsMoveTheTabAndTheTabsBelowIt) {
  struct Case {
    const char* name;
    int strip;
    Ids splits;
    std::vector<GroupShape> expected;
  } cases[] = {
      {"fifth tab: first at its minimum, second gets what was freed",
       700,
       {6},
       {{{2, 3, 4, 5}, 0, 197}, {{6, 7, 8}, 197, 503}}},
      {"second tab", 700, {3}, {{{2}, 0, 71}, {{3, 4, 5, 6, 7, 8}, 71, 629}}},
      {"first tab changes nothing", 700, {2}, {{{2, 3, 4, 5, 6, 7, 8}, 0, 700}}},
      {"two splits", 700, {6, 8}, {{{2, 3, 4, 5}, 0, 197}, {{6, 7}, 197, 113}, {{8}, 310, 390}}},
      {"freed height below the new minimum: the last group makes room",
       700,
       {8, 4},
       {{{2, 3}, 0, 113}, {{4, 5, 6, 7}, 113, 197}, {{8}, 310, 390}}},
      {"room taken from a group further down",
       700,
       {6, 3},
       {{{2}, 0, 71}, {{3, 4, 5}, 71, 155}, {{6, 7, 8}, 226, 474}}},
      {"a short strip", 400, {4, 6}, {{{2, 3}, 0, 113}, {{4, 5}, 113, 113}, {{6, 7, 8}, 226, 174}}},
  };
  for (const Case& c : cases) {
    // A new layout for each case, since splits change the groups for good.
    GroupLayout layout(c.strip);
    layout.SplitAt(c.splits);
    EXPECT_EQ(Shapes(layout.list), c.expected) << c.name;
    // The split tab is what its new group shows; the old group shows its first tab.
    const int last = c.splits.back();
    TDW_PropSideBarGroup* group = layout.Entry(last)->group;
    // Splitting at 2 makes no new group, so there is no changed selection to check there, and the
    // condition leaves that case out.
    if (group->GetEntries().front() == layout.Entry(last) && last != 2) {
      EXPECT_EQ(group->GetSelected(), layout.Entry(last)) << c.name;
    }
  }
}

// A merged group's height is the sum of both, so the groups below keep their place: 197 + 113 =
// 310, and the group of tab 8 still starts at 310.
TEST(SideBarGroups, MergesKeepTheTabOrderAndAddTheHeights) {
  GroupLayout layout(700);
  layout.SplitAt({6, 8});
  layout.list.MergeNext(layout.Group(0)->GetGripEntry());
  EXPECT_EQ(Shapes(layout.list), (std::vector<GroupShape>{{{2, 3, 4, 5, 6, 7}, 0, 310}, {{8}, 310, 390}}));
  // The last group's grip has no group below: nothing changes.
  layout.list.MergeNext(layout.Group(1)->GetGripEntry());
  EXPECT_EQ(layout.list.GetCount(), 2);

  // Four groups now, with heights 71, 113, 155 and 361: the split at 5 frees 126 and takes the
  // missing 29 from the group of tab 8.
  layout.SplitAt({3, 5});
  ASSERT_EQ(layout.list.GetCount(), 4);
  layout.list.MergeAll();
  EXPECT_EQ(Shapes(layout.list), (std::vector<GroupShape>{{{2, 3, 4, 5, 6, 7, 8}, 0, 700}}));
  // Merging must also repoint the moved tabs at the surviving group. A pointer left behind would
  // name a group that is no longer in the list.
  for (auto& entry : layout.entries) EXPECT_EQ(entry->group, layout.Group(0));

  layout.list.MergeAll();  // one group: nothing to merge
  EXPECT_EQ(Shapes(layout.list), (std::vector<GroupShape>{{{2, 3, 4, 5, 6, 7, 8}, 0, 700}}));
}

// A resize is a trade with the next group, so both minimums bound it. Growing the first to 690
// stops at 700 - 155 = 545, where the second has nothing more to give. The last group has no
// partner: it is bounded by its own minimum and the strip's bottom, and shrinking it leaves empty
// strip below.
TEST(SideBarGroups, ResizingGivesAndTakesFromTheGroupBelow) {
  struct Case {
    const char* name;
    int group;
    int height;
    std::vector<GroupShape> expected;
  } cases[] = {
      {"grow within what the next can give", 0, 350, {{{2, 3, 4, 5}, 0, 350}, {{6, 7, 8}, 350, 350}}},
      {"grow beyond: next at its minimum, the rest refused",
       0,
       690,
       {{{2, 3, 4, 5}, 0, 545}, {{6, 7, 8}, 545, 155}}},
      {"shrink: the next grows by what was given up",
       0,
       250,
       {{{2, 3, 4, 5}, 0, 250}, {{6, 7, 8}, 250, 450}}},
      {"shrink below the minimum stops there", 0, 100, {{{2, 3, 4, 5}, 0, 197}, {{6, 7, 8}, 197, 503}}},
      {"same height", 0, 300, {{{2, 3, 4, 5}, 0, 300}, {{6, 7, 8}, 300, 400}}},
      {"the last group cannot grow past the strip", 1, 600, {{{2, 3, 4, 5}, 0, 300}, {{6, 7, 8}, 300, 400}}},
      {"the last group shrinks alone", 1, 200, {{{2, 3, 4, 5}, 0, 300}, {{6, 7, 8}, 300, 200}}},
      {"the last group below its minimum", 1, 20, {{{2, 3, 4, 5}, 0, 300}, {{6, 7, 8}, 300, 155}}},
  };
  for (const Case& c : cases) {
    GroupLayout layout(700);
    layout.SplitAt({6});
    // The split alone gives 197 and 503. Raising the first to 300 leaves both groups above their
    // minimums, so the cases can move the border either way.
    layout.list.ResizeGroup(layout.Group(0), 300);
    ASSERT_EQ(Shapes(layout.list), (std::vector<GroupShape>{{{2, 3, 4, 5}, 0, 300}, {{6, 7, 8}, 300, 400}}));
    layout.list.ResizeGroup(layout.Group(c.group), c.height);
    EXPECT_EQ(Shapes(layout.list), c.expected) << c.name;
  }
}

// Unlike ResizeGroup, a restore may draw on groups beyond the next one. In the first case the
// middle group is already at its minimum of 155, so the 187 pixels wanted come from the last, 432
// - 187 = 245. Asking for 500 stops at 113 + 319 = 432, when the last is down to its minimum of
// 113.
TEST(SideBarGroups, RestoredHeightsComeFromTheGroupsBelow) {
  struct Case {
    const char* name;
    int group;
    int height;
    std::vector<GroupShape> expected;
  } cases[] = {
      // Start: (2,3) 113, (4,5,6) 155, (7,8) 432 in a strip of 700.
      {"growing the first takes spare height from the last group first",
       0,
       300,
       {{{2, 3}, 0, 300}, {{4, 5, 6}, 300, 155}, {{7, 8}, 455, 245}}},
      {"as far as the spare heights go",
       0,
       500,
       {{{2, 3}, 0, 432}, {{4, 5, 6}, 432, 155}, {{7, 8}, 587, 113}}},
      {"shrinking below the minimum changes nothing",
       1,
       100,
       {{{2, 3}, 0, 113}, {{4, 5, 6}, 113, 155}, {{7, 8}, 268, 432}}},
      {"the last group grows to the strip's bottom whatever was asked",
       2,
       50,
       {{{2, 3}, 0, 113}, {{4, 5, 6}, 113, 155}, {{7, 8}, 268, 432}}},
  };
  for (const Case& c : cases) {
    GroupLayout layout(700);
    layout.SplitAt({4, 7});
    layout.list.ResizeGroup(layout.Group(1), 155);
    ASSERT_EQ(Shapes(layout.list),
              (std::vector<GroupShape>{{{2, 3}, 0, 113}, {{4, 5, 6}, 113, 155}, {{7, 8}, 268, 432}}));
    layout.list.SetGroupHeightForRestore(layout.Group(c.group), c.height);
    EXPECT_EQ(Shapes(layout.list), c.expected) << c.name;
  }

  // Shrinking gives the difference to the next group.
  GroupLayout shrinking(700);
  shrinking.SplitAt({4, 7});
  shrinking.list.SetGroupHeightForRestore(shrinking.Group(0), 300);
  // The 100 pixels given up go to the middle group, 155 + 100 = 255, and the last group keeps its
  // 245.
  shrinking.list.SetGroupHeightForRestore(shrinking.Group(0), 200);
  EXPECT_EQ(Shapes(shrinking.list),
            (std::vector<GroupShape>{{{2, 3}, 0, 200}, {{4, 5, 6}, 200, 255}, {{7, 8}, 455, 245}}));

  // A last group that does not reach the bottom grows to it.
  GroupLayout layout(700);
  layout.SplitAt({7});
  // The first group ends at 239, so the last one ends at 239 + 150 = 389 with empty strip below
  // it.
  layout.list.ResizeGroup(layout.Group(1), 150);
  ASSERT_EQ(layout.Group(1)->GetBottom(), 389);
  layout.list.SetGroupHeightForRestore(layout.Group(1), 120);
  EXPECT_EQ(layout.Group(1)->GetBottom(), 700);
}

// FitGroups repairs heights from the last group upward: a group below its minimum takes the
// shortfall from the one above, which may then be short itself.
TEST(SideBarGroups, FitGroupsGrowsShortGroupsUpward) {
  GroupLayout layout(700);
  layout.SplitAt({4, 7});
  // (2,3) 200, then the last two squeezed below their minimums.
  layout.Group(0)->SetHeight(200, false);
  // Setting heights directly allows values below the minimum, here 140 for 155 and later 100 for
  // 113. Restack then only places the groups under one another, leaving the repair to FitGroups.
  layout.Group(1)->SetHeight(140, false);
  layout.Group(2)->SetHeight(100, false);
  layout.list.Restack(false);
  layout.list.FitGroups();
  // The last takes 13 from the middle, which then takes 28 from the first and the pass ends.
  EXPECT_EQ(Shapes(layout.list),
            (std::vector<GroupShape>{{{2, 3}, 0, 172}, {{4, 5, 6}, 172, 155}, {{7, 8}, 327, 113}}));

  // A shortfall that reaches the first group: every group at its minimum, still from the top.
  GroupLayout squeezed(700);
  squeezed.SplitAt({4, 7});
  // The heights sum to 353 but the minimums to 381. The first group stands at its minimum of 113
  // and cannot cover the 28 the middle one lacks, so the stack grows downward by 28 instead.
  squeezed.Group(1)->SetHeight(140, false);
  squeezed.Group(2)->SetHeight(100, false);
  squeezed.list.Restack(false);
  squeezed.list.FitGroups();
  EXPECT_EQ(Shapes(squeezed.list),
            (std::vector<GroupShape>{{{2, 3}, 0, 113}, {{4, 5, 6}, 113, 155}, {{7, 8}, 268, 113}}));

  GroupLayout fine(700);
  fine.SplitAt({6});
  const auto before = Shapes(fine.list);
  fine.list.FitGroups();
  EXPECT_EQ(Shapes(fine.list), before) << "groups at or above their minimums stay";
}

TEST(SideBarGroups, MakeRoomUsesFreeSpaceFirst) {
  GroupLayout layout(700);
  layout.SplitAt({6});
  layout.list.ResizeGroup(layout.Group(1), 300);  // 197 + 300: 203 free below
  layout.Group(0)->SetHeight(450, false);         // 253 more than before: 50 stick out
  // The 203 free pixels cover most of the 253, and the next group gives the remaining 50, going
  // from 300 to 250. Without the free space it could give no more than 300 - 155 = 145.
  layout.list.MakeRoom(layout.Group(0), 253);
  EXPECT_EQ(Shapes(layout.list), (std::vector<GroupShape>{{{2, 3, 4, 5}, 0, 450}, {{6, 7, 8}, 450, 250}}));
}

// Tab k covers 32 rows from 22 + 42 * k below the group's top, followed by a gap of 10, and the
// last 7 rows are the grip. In the first group tab 2 is hit at 22 to 53, and the grip at 232 to
// 238. The rows tested sit on both sides of these borders.
TEST(SideBarGroups, HitTestFindsTabsAndGrips) {
  GroupLayout layout(700);
  layout.SplitAt({7});  // (2..6) 0..239, (7,8) 239..700
  struct Case {
    int y;
    int id;  // 0: nothing, 1: the grip of the group
    int group;
  } cases[] = {
      {0, 0, 0},   {21, 0, 0},  {22, 2, 0},  {53, 2, 0},  {54, 0, 0},  {64, 3, 0},  {190, 6, 0},
      {221, 6, 0}, {222, 0, 0}, {231, 0, 0}, {232, 1, 0}, {238, 1, 0}, {239, 0, 1}, {261, 7, 1},
      {303, 8, 1}, {692, 0, 1}, {693, 1, 1}, {699, 1, 1}, {700, 0, 0}, {-1, 0, 0},
  };
  for (const auto& c : cases) {
    CDW_KoltPropSideBarUI_Entry* hit = layout.list.HitTest(5, c.y);
    if (c.id == 0) {
      EXPECT_EQ(hit, nullptr) << "y " << c.y;
    } else {
      ASSERT_NE(hit, nullptr) << "y " << c.y;
      EXPECT_EQ(hit->GetId(), c.id) << "y " << c.y;
      // All grips share id 1, so only the group pointer tells which grip was hit.
      EXPECT_EQ(hit->group, layout.Group(c.group)) << "y " << c.y;
    }
  }
}

// An index below 0 inserts at the front and one past the end appends. Each empty group is 29 high,
// so the third starts at 58, and removing one above it moves it up to 29 without a separate
// Restack.
TEST(SideBarGroups, GroupsAreInsertedAtClampedIndexes) {
  TDW_PropSideBarGroupList list(nullptr);
  list.SetClientHeight(500);
  TDW_PropSideBarGroup* a = list.AddGroup(0);
  TDW_PropSideBarGroup* b = list.AddGroup(-3);
  TDW_PropSideBarGroup* c = list.AddGroup(99);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetGroup(0), b);
  EXPECT_EQ(list.GetGroup(1), a);
  EXPECT_EQ(list.GetGroup(2), c);
  EXPECT_EQ(c->GetTop(), 58);
  list.RemoveGroup(a);
  EXPECT_EQ(c->GetTop(), 29);
}

}  // namespace
