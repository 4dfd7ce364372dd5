// The page selection: nesting rules, flags, queries, bounds and node selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/document/ObjectTestSupport.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {


// Copies the names in list order, so a comparison checks the order of the selection as well as its
// members.
std::vector<std::string> Names(const TDW_ObjectSelection& selection) {
  std::vector<std::string> names;
  for (const CDW_KoltObject* object : selection.objects) names.emplace_back(object->GetName().c_str());
  return names;
}

// A page holding a group g of three squares a, b, c and a loose square s.
class SelectionTest : public ::testing::Test {
 protected:
  // The squares do not overlap: a, b and c cover x 0..10, 20..30 and 40..50 at the top, s covers
  // 100..150 both ways. Adding s after the group puts it in front, so the tree order is g, s; the
  // order and bounds tests below rest on this.
  SelectionTest() {
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
    group = new CDW_KoltObjectGroup();
    group->SetName("g");
    a = kolt::test::Square(0, 0, 10, "a");
    b = kolt::test::Square(20, 0, 10, "b");
    c = kolt::test::Square(40, 0, 10, "c");
    group->AddChild(a);
    group->AddChild(b);
    group->AddChild(c);
    page->AddObject(group, 0, nullptr);
    s = kolt::test::Square(100, 100, 50, "s");
    page->AddObject(s, 0, nullptr);
  }
  TDW_ObjectSelection& Selection() { return page->GetSelection(); }

  TDW_KoltDocument document;
  TDW_KoltPage* page;
  CDW_KoltObjectGroup* group;
  CDW_KoltObject *a, *b, *c, *s;
};

}  // namespace

// Adding the group flags its members too, and a member whose group is listed gets no entry of its
// own. An object can therefore be selected without being in the list.
TEST_F(SelectionTest, GroupThenChildListsOnlyTheGroup) {
  Selection().Add(group, false, false);
  Selection().Add(a, false, false);
  EXPECT_EQ(Names(Selection()), (std::vector<std::string>{"g"}));
  EXPECT_TRUE(a->IsSelected());
}

// The group replaces its listed member, but as a new entry at the end: a, s becomes s, g.
TEST_F(SelectionTest, ChildThenGroupDropsTheChild) {
  Selection().Add(a, false, false);
  Selection().Add(s, false, false);
  Selection().Add(group, false, false);
  EXPECT_EQ(Names(Selection()), (std::vector<std::string>{"s", "g"}));
}

// With true as the second argument, Add deselects what is already selected. The group cannot stay
// listed without b, so it gives up its entry and its flag, and the remaining members a and c are
// listed in its place.
TEST_F(SelectionTest, TogglingAChildSplitsTheSelectedGroup) {
  Selection().Add(group, false, false);
  Selection().Add(b, true, false);
  EXPECT_EQ(Names(Selection()), (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(group->IsSelected());
  EXPECT_FALSE(b->IsSelected());
  EXPECT_TRUE(a->IsSelected());
  // Toggling an unselected object adds it.
  Selection().Add(b, true, false);
  // b goes to the end, and the three members do not merge back into g although all of them are
  // selected again.
  EXPECT_EQ(Names(Selection()), (std::vector<std::string>{"a", "c", "b"}));
}

// Remove reports whether the object was selected. c has no entry of its own, only its group has,
// so removing it splits g into a and b and still returns true.
TEST_F(SelectionTest, RemoveSplitsAncestorsAndRefusesStrangers) {
  EXPECT_FALSE(Selection().Remove(s));
  EXPECT_FALSE(Selection().Remove(nullptr));
  Selection().Add(group, false, false);
  EXPECT_TRUE(Selection().Remove(c));
  EXPECT_EQ(Names(Selection()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SelectionTest, LockedAndHiddenObjects) {
  struct Case {
    bool locked, hidden, force, added;
  };
  // Force overrides hiding but not the lock: hidden alone gives 0 entries, hidden with force gives
  // 1, locked gives 0 either way.
  const Case cases[] = {{true, false, false, false}, {true, false, true, false}, {false, true, false, false},
                        {false, true, true, true},   {false, false, false, true}};
  for (const Case& c : cases) {
    TDW_ObjectSelection selection(page);
    CDW_KoltObjectShape* shape = kolt::test::Square(0, 0, 5);
    shape->SetLocked(c.locked);
    shape->SetVisible(!c.hidden);
    selection.Add(shape, false, c.force);
    EXPECT_EQ(selection.Count(), c.added ? 1 : 0) << c.locked << c.hidden << c.force;
    EXPECT_EQ(shape->IsSelected(), c.added);
    // Cleared before the shape is deleted, so that the selection holds no pointer to freed memory
    // when it goes out of scope.
    selection.Clear();
    delete shape;
  }
  Selection().Add(nullptr, false, true);
  EXPECT_EQ(Selection().Count(), 0);
}

// A selection built without a page lists objects but neither sets nor clears their flags, so it
// can exist beside the page's selection without disturbing it.
TEST_F(SelectionTest, DetachedSelectionLeavesFlagsAlone) {
  TDW_ObjectSelection detached(nullptr);
  EXPECT_TRUE(detached.detached);
  detached.Add(a, false, false);
  detached.Add(a, false, false);
  EXPECT_EQ(detached.Count(), 1);
  EXPECT_FALSE(a->IsSelected());
  Selection().Add(s, false, false);
  detached.Add(s, false, false);  // already flagged: not listed
  EXPECT_EQ(detached.Count(), 1);
  detached.Clear();
  EXPECT_TRUE(s->IsSelected());
}

// AppendUnmarked puts a next to its own group and sets no flag, but still drops a duplicate. With
// true it replaces the list, and the old entries lose their flags: g, a becomes s alone, with
// neither s nor the group flagged.
TEST_F(SelectionTest, AppendUnmarkedSkipsTheRules) {
  Selection().Add(group, false, false);
  Selection().AppendUnmarked(a, false);
  EXPECT_EQ(Names(Selection()), (std::vector<std::string>{"g", "a"}));
  Selection().AppendUnmarked(a, false);
  EXPECT_EQ(Selection().Count(), 2);
  Selection().AppendUnmarked(s, true);
  EXPECT_EQ(Names(Selection()), (std::vector<std::string>{"s"}));
  EXPECT_FALSE(s->IsSelected());
  EXPECT_FALSE(group->IsSelected());
}

TEST_F(SelectionTest, ContainsAtAndClear) {
  Selection().Add(s, false, false);
  Selection().Add(group, false, false);
  EXPECT_TRUE(Selection().Contains(group));
  // Contains looks for an entry, not for the flag: a is flagged through its group but is not
  // listed.
  EXPECT_FALSE(Selection().Contains(a));
  EXPECT_EQ(Selection().At(1), group);
  EXPECT_EQ(Selection().At(2), nullptr);
  EXPECT_EQ(Selection().At(-1), nullptr);
  Selection().Clear();
  EXPECT_EQ(Selection().Count(), 0);
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(group->IsSelected());
}

TEST_F(SelectionTest, SelectAllListsFrontToBackAndSortRestoresTreeOrder) {
  auto* hidden = kolt::test::Square(0, 0, 5, "hidden");
  hidden->SetVisible(false);
  page->AddObject(hidden, 0, nullptr);
  auto* locked = kolt::test::Square(0, 0, 5, "locked");
  locked->SetLocked(true);
  page->AddObject(locked, 0, nullptr);
  // A member selected before gives way to its group, whose members all carry the flag.
  Selection().Add(b, false, false);
  page->SelectAll(true);
  EXPECT_EQ(Names(Selection()), (std::vector<std::string>{"s", "g"}));
  EXPECT_TRUE(a->IsSelected() && b->IsSelected() && c->IsSelected());
  EXPECT_FALSE(hidden->IsSelected() || locked->IsSelected());
  page->SelectAll(true);
  EXPECT_EQ(Names(Selection()), (std::vector<std::string>{"s", "g"}));
  // SelectAll lists the frontmost object first, tree order has the rearmost first, so sorting
  // turns s, g into g, s.
  Selection().SortByTreeOrder();
  EXPECT_EQ(Names(Selection()), (std::vector<std::string>{"g", "s"}));
  page->SelectAll(false);
  EXPECT_EQ(Selection().Count(), 0);
}

TEST_F(SelectionTest, CountObjectsCountsFoldersByContent) {
  auto* folder = new CDW_KoltObjectGroupFolder();
  auto* inner = new CDW_KoltObjectGroup();
  inner->AddChild(kolt::test::Square(0, 0, 1));
  inner->AddChild(kolt::test::Square(0, 0, 1));
  folder->AddChild(inner);
  auto* last = kolt::test::Square(0, 0, 1, "last");
  folder->AddChild(kolt::test::Square(0, 0, 1));
  folder->AddChild(last);
  page->AddObject(folder, 0, nullptr);
  CDW_KoltObject* found = nullptr;
  Selection().Add(folder, false, false);
  // The folder counts by what it holds, but a group inside it counts as one: inner plus two
  // squares gives 3, not 4. The out parameter receives the last object counted.
  EXPECT_EQ(Selection().CountObjects(&found), 3);
  EXPECT_EQ(found, last);
  Selection().Clear();
  Selection().Add(inner, false, false);
  EXPECT_EQ(Selection().CountObjects(&found), 1);
  EXPECT_EQ(found, inner);
  EXPECT_EQ(Selection().GetActiveFolder(), folder);
  Selection().Clear();
  Selection().Add(folder, false, false);
  EXPECT_EQ(Selection().GetActiveFolder(), folder);
}

TEST_F(SelectionTest, Queries) {
  EXPECT_FALSE(Selection().IsMultiple());
  EXPECT_FALSE(Selection().IsAllImages());
  EXPECT_FALSE(Selection().IsAllText());
  EXPECT_EQ(Selection().GetActiveFolder(), nullptr);
  EXPECT_EQ(Selection().GetSingleText(), nullptr);
  Selection().Add(s, false, false);
  EXPECT_EQ(Selection().GetSinglePathObject(), s);
  EXPECT_FALSE(Selection().IsMultiple());
  EXPECT_FALSE(Selection().HasSeveralPaths());
  EXPECT_FALSE(Selection().CanUngroup());
  EXPECT_EQ(Selection().FindFirstImage(), nullptr);
  EXPECT_FALSE(Selection().HasEffects());
  Selection().Clear();
  Selection().Add(group, false, false);
  // One listed group counts as multiple because its members are considered: its three squares also
  // make several paths.
  EXPECT_TRUE(Selection().IsMultiple());
  EXPECT_TRUE(Selection().HasSeveralPaths());
  EXPECT_TRUE(Selection().CanUngroup());
  EXPECT_EQ(Selection().GetSinglePathObject(), nullptr);
  Selection().Add(s, false, false);
  EXPECT_FALSE(Selection().CanUngroup());
}

TEST_F(SelectionTest, BoundsSkipEmptyObjects) {
  double rect[4] = {7, 7, 7, 7};
  Selection().GetBounds(rect, 0);
  EXPECT_EQ(rect[0], 0);
  EXPECT_EQ(rect[2], 0);

  auto* empty = new CDW_KoltObjectShape();
  page->AddObject(empty, 0, nullptr);
  Selection().Add(empty, false, false);
  // With entries but no geometry the rectangle is left as it was, unlike the empty selection
  // above, which writes zeros. A caller has to fill it beforehand.
  double untouched[4] = {1, 2, 3, 4};
  Selection().GetBounds(untouched, 0);
  EXPECT_EQ(untouched[0], 1);
  EXPECT_EQ(untouched[3], 4);

  Selection().Add(s, false, false);
  Selection().Add(b, false, false);
  // The union of b, 20..30 by 0..10, and s, 100..150 both ways, is 20, 0, 150, 150. The empty
  // shape is still listed but adds nothing; a point at the origin would pull the left edge to 0.
  Selection().GetBounds(rect, 0);
  EXPECT_EQ(rect[0], 20);
  EXPECT_EQ(rect[1], 0);
  EXPECT_EQ(rect[2], 150);
  EXPECT_EQ(rect[3], 150);
  Selection().GetBounds(rect, 1);
  EXPECT_EQ(rect[0], 100);
  EXPECT_EQ(rect[2], 150);

  // These calls divide the internal units by 96. Size and centre come from the same union: width
  // 150 - 20 = 130, centre (20 + 150) / 2 = 85 and (0 + 150) / 2 = 75.
  Selection().GetBoundsInUnits(rect, 0);
  EXPECT_DOUBLE_EQ(rect[2], 150 / 96.0);
  double x, y;
  Selection().GetPosition(x, y);
  EXPECT_DOUBLE_EQ(x, 20 / 96.0);
  EXPECT_DOUBLE_EQ(y, 0);
  Selection().GetSize(x, y);
  EXPECT_DOUBLE_EQ(x, 130 / 96.0);
  EXPECT_DOUBLE_EQ(y, 150 / 96.0);
  Selection().GetCenter(x, y);
  EXPECT_DOUBLE_EQ(x, 85 / 96.0);
  EXPECT_DOUBLE_EQ(y, 75 / 96.0);
}

TEST_F(SelectionTest, RememberAndRestoreById) {
  Selection().Add(s, false, false);
  Selection().Add(a, false, false);
  Selection().textCaret = true;
  Selection().RememberSelection(0);
  // 0 stores the ids in beforeIds and 1 in afterIds, in list order. Ids, unlike pointers, can be
  // kept past the deletion of the object.
  EXPECT_EQ(Selection().beforeIds, (std::vector<std::int32_t>{s->GetId(), a->GetId()}));
  EXPECT_TRUE(Selection().beforeTextCaret);
  Selection().Clear();
  page->DeleteObject(s, nullptr);
  // The id of the deleted s finds no object and is skipped, so only a returns. Restoring also
  // empties the stored ids.
  Selection().RestoreSelection(0);
  EXPECT_EQ(Names(Selection()), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(Selection().beforeIds.empty());
  Selection().RememberSelection(1);
  EXPECT_EQ(Selection().afterIds, (std::vector<std::int32_t>{a->GetId()}));
}

TEST_F(SelectionTest, GetBackmostObjectUsesTreeNumbers) {
  EXPECT_EQ(Selection().GetBackmostObject(), nullptr);
  Selection().Add(s, false, false);
  Selection().Add(c, false, false);
  page->RenumberObjects();
  // c is behind s; its topmost group stands for it.
  EXPECT_EQ(Selection().GetBackmostObject(), group);
}

TEST_F(SelectionTest, TransformStateAndLatticeMode) {
  Selection().Add(group, false, false);
  Selection().SaveTransformState();
  EXPECT_TRUE(Selection().transformInProgress);
  Selection().EndTransform();
  EXPECT_FALSE(Selection().transformInProgress);
  // The mode goes down into the members of a listed group; s is not selected and keeps 0.
  Selection().SetLatticeUpdateMode(2);
  EXPECT_EQ(group->GetLatticeUpdateMode(), 2);
  EXPECT_EQ(b->GetLatticeUpdateMode(), 2);
  EXPECT_EQ(s->GetLatticeUpdateMode(), 0);
}

TEST_F(SelectionTest, NodeSelectionByRectangleAndAll) {
  Selection().Add(s, false, false);
  // s covers 100..150 internal units; the rectangle holds its left two corners.
  const int picked = Selection().SelectNodesInRect(90 / 96.0, 160 / 96.0, 20 / 96.0, -70 / 96.0, true);
  EXPECT_EQ(picked, 2);
  for (const TDW_NodeSelectionEntry& entry : Selection().nodes.entries) {
    EXPECT_EQ(entry.anchor->x, 100);
    EXPECT_EQ(entry.anchor->selected, 1);
  }
  Selection().nodes.Clear();
  Selection().SelectAllNodes();
  EXPECT_EQ(Selection().nodes.Count(), 4);  // the closed square's first node is not taken
  CDW_KoltPathNode* first = Selection().nodes.entries.front().anchor;
  Selection().Clear();
  EXPECT_EQ(Selection().nodes.Count(), 0);
  EXPECT_EQ(first->selected, 0);
}

TEST_F(SelectionTest, NodeSelectionToggle) {
  CDW_KoltPath* contour = s->GetPathList()->PathAt(0);
  CDW_KoltPathNode* node = contour->NodeAt(1);
  TDW_NodeSelection& nodes = Selection().nodes;
  // Without kRemove, Toggle only adds: the second call returns false and leaves the node selected.
  // Taking it out needs the flag.
  EXPECT_TRUE(nodes.Toggle(s, node, contour, 0));
  EXPECT_FALSE(nodes.Toggle(s, node, contour, 0));
  EXPECT_TRUE(nodes.Contains(node));
  EXPECT_TRUE(nodes.Toggle(s, node, contour, TDW_NodeSelection::kRemove));
  EXPECT_EQ(node->selected, 0);
  // A handle on the stack is enough here because it is refused and no entry keeps its address.
  CDW_KoltPathNode handle(0, 0, CDW_KoltPathNode::kHandle, 0);
  EXPECT_FALSE(nodes.Toggle(s, &handle, contour, TDW_NodeSelection::kSkipHandles));
  EXPECT_FALSE(nodes.Toggle(s, nullptr, contour, 0));
}

TEST_F(SelectionTest, DeleteSelectionRemovesEverythingListed) {
  Selection().Add(a, false, false);
  Selection().Add(s, false, false);
  // a sits in the group and s directly under the root, so both parents are checked: the group
  // keeps b and c, the root keeps only the group.
  EXPECT_TRUE(page->DeleteSelection(nullptr));
  EXPECT_EQ(Selection().Count(), 0);
  EXPECT_EQ(group->GetChildCount(), 2);
  EXPECT_EQ(page->GetRoot()->GetChildCount(), 1);
}
