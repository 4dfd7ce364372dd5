// Pages: construction, numbering, adding and deleting objects, grouping through the page.
#include <gtest/gtest.h>

#include <set>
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
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"

namespace {

// A square shape of the given edge at (x, y), internal units.

std::vector<std::string> ChildNames(const CDW_KoltObject* parent) {
  // Lists the names from back to front, so the last one is the frontmost child.
  std::vector<std::string> names;
  for (const CDW_KoltObject* child : parent->GetChildren()) names.emplace_back(child->GetName().c_str());
  return names;
}

// Undo items as plain records: the library sees them only through the registered factory.
struct FakeItem {
  // Decides what ~FakeStep frees. For "AddLayer" and "AddPage" the pointer only refers to
  // something that the page or document still owns.
  std::string kind;
  CDW_KoltObject* object = nullptr;  // owned for deletions
  TDW_KoltPage* page = nullptr;      // owned for page deletions
};

// Plays the part of one undo step. It owns its items and, through the delete records, the objects
// and pages taken out of the document.
struct FakeStep {
  std::vector<FakeItem*> items;
  ~FakeStep() {
    for (FakeItem* item : items) {
      // Only delete records free their object. An added object is still in the page's tree, and
      // freeing it here would destroy it twice.
      if (item->kind == "DeleteLayer") item->object->DeleteSelf();
      if (item->kind == "DeletePage") delete item->page;
      delete item;
    }
  }
  // Gives the kinds in the order they were recorded, so a test can check the sequence as well as
  // the set.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const FakeItem* item : items) kinds.push_back(item->kind);
    return kinds;
  }
};

// The cast hides the plain record behind the library's item type. This works only as long as
// nothing but the code here looks inside, and each cast back must name FakeItem again.
CDW_UndoActionItem_Kolt* Item(const char* kind, CDW_KoltObject* object, TDW_KoltPage* page) {
  return reinterpret_cast<CDW_UndoActionItem_Kolt*>(new FakeItem{kind, object, page});
}

// Installs a factory of recording functions for as long as it lives. The factory is shared by the
// whole program, so only one of these should exist at a time.
class FakeUndo {
 public:
  FakeUndo() {
    TDW_UndoItemFactory factory;
    factory.newAddLayer = [](TDW_KoltPage*, CDW_KoltObject* o) { return Item("AddLayer", o, nullptr); };
    factory.newDeleteLayer = [](TDW_KoltPage*, CDW_KoltObject* o) { return Item("DeleteLayer", o, nullptr); };
    factory.newDeletePage = [](TDW_KoltDocument*, TDW_KoltPage* p) { return Item("DeletePage", nullptr, p); };
    factory.newAddPage = [](TDW_KoltDocument*, TDW_KoltPage* p) { return Item("AddPage", nullptr, p); };
    // Both pointers were cast from the fake types, by Step() and Item(), and are turned back into
    // exactly those types here.
    factory.addItem = [](CDW_UndoAction_Kolt* step, CDW_UndoActionItem_Kolt* item) {
      reinterpret_cast<FakeStep*>(step)->items.push_back(reinterpret_cast<FakeItem*>(item));
    };
    SetUndoItemFactory(factory);
  }
  // This body runs before the member step is destroyed, so the recorded objects are freed with an
  // empty factory already in place.
  ~FakeUndo() { SetUndoItemFactory(TDW_UndoItemFactory()); }
  CDW_UndoAction_Kolt* Step() { return reinterpret_cast<CDW_UndoAction_Kolt*>(&step); }
  FakeStep step;
};

// Gives each test a document with one page already added. The page is a raw pointer because the
// document takes it over in AddPage; tests must not delete it.
class PageTest : public ::testing::Test {
 protected:
  PageTest() {
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
  }
  CDW_KoltObjectRoot* Root() { return page->GetRoot(); }

  TDW_KoltDocument document;
  TDW_KoltPage* page;
};

}  // namespace

TEST_F(PageTest, ConstructionNumbersPagesAndCyclesColours) {
  EXPECT_EQ(page->GetId(), 1);
  EXPECT_STREQ(page->GetName().c_str(), "Page 1");
  // Red is in the lowest byte, so the first page is red and the second, 0xFF00FF00, is green.
  EXPECT_EQ(page->GetColor(), 0xFF0000FFu);
  EXPECT_TRUE(page->IsEmpty());
  EXPECT_EQ(page->GetPageIndex(), 0);
  EXPECT_NE(page->GetSnapGuides(), nullptr);
  auto* second = new TDW_KoltPage(&document);
  document.AddPage(second);
  EXPECT_EQ(second->GetId(), 2);
  EXPECT_STREQ(second->GetName().c_str(), "Page 2");
  EXPECT_EQ(second->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(second->GetPageIndex(), 1);

  // Without a document there is no list to look in, which gives the index -1.
  TDW_KoltPage detached(nullptr);
  EXPECT_EQ(detached.GetPageIndex(), -1);
}

TEST_F(PageTest, ResetKeepsIdAndCornersButEmptiesTheTree) {
  page->AddObject(kolt::test::Square(0, 0, 10), 0, nullptr);
  page->SelectAll(true);
  // The corner points, the mark type and the rectangle all get values that differ from the cleared
  // state, so the checks after Reset can tell what was kept from what was cleared.
  page->regMarkPoints[0] = 5;
  page->SetRegMarkType(2);
  page->SetRegMarkRect(1, 2, 3, 4);
  page->Reset();
  EXPECT_TRUE(page->IsEmpty());
  EXPECT_EQ(page->GetSelection().Count(), 0);
  EXPECT_EQ(page->GetId(), 1);
  EXPECT_EQ(page->regMarkType, 0);
  EXPECT_EQ(page->regMarkRect[0], 0);
  // The corner points survive a Reset, although the mark type and rectangle go back to 0.
  EXPECT_EQ(page->regMarkPoints[0], 5);
}

TEST_F(PageTest, RegistrationRectangleAndCornerBounds) {
  // The arguments come as left, top, right, bottom but are stored as left, right, top, bottom, so
  // 1, 2, 3, 4 is held as 1, 3, 2, 4. Code that reads the array directly must use the stored
  // order.
  page->SetRegMarkRect(1, 2, 3, 4);  // left, top, right, bottom
  EXPECT_EQ(page->regMarkRect[0], 1);
  EXPECT_EQ(page->regMarkRect[1], 3);
  EXPECT_EQ(page->regMarkRect[2], 2);
  EXPECT_EQ(page->regMarkRect[3], 4);
  // Four x, y pairs of an uneven quadrilateral: (1, 2), (9, 1), (10, 8), (0, 9). The smallest x,
  // 0, comes from the fourth corner and the smallest y, 1, from the second, so the bounds have to
  // look at more than two opposite corners.
  const double corners[8] = {1, 2, 9, 1, 10, 8, 0, 9};
  for (int i = 0; i < 8; ++i) page->regMarkPoints[i] = corners[i];
  double l, t, r, b;
  page->GetRegMarkBounds(l, t, r, b);
  EXPECT_EQ(l, 0);
  EXPECT_EQ(t, 1);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(b, 9);
}

TEST_F(PageTest, SetNameAndColourBumpOnlyOnChange) {
  struct Case {
    const char* name;
    int bumps;
  };
  // The cases share one page and depend on their order, since each compares with the name the one
  // before it left. A change of letter case alone counts as a change, while setting "Sheet" a
  // second time does not.
  const Case cases[] = {{"Page 1", 0}, {"page 1", 1}, {"Sheet", 1}, {"Sheet", 0}};
  for (const Case& c : cases) {
    ResetChangeCounter();
    page->SetName(c.name);
    EXPECT_EQ(GetChangeCounter(false), c.bumps) << c.name;
    EXPECT_STREQ(page->GetName().c_str(), c.name);
  }
  ResetChangeCounter();
  page->SetColor(page->GetColor());
  EXPECT_EQ(GetChangeCounter(false), 0);
  page->SetColor(0x123456);
  EXPECT_EQ(GetChangeCounter(false), 1);
}

TEST_F(PageTest, LayerColoursWrapAfterSeventeen) {
  std::vector<std::uint32_t> handed;
  // Eighteen calls go once through the 17 colours and hand out the first again. As an example of
  // the byte order, (76, 43, 17) is 4C, 2B, 11 in hexadecimal and is stored as 0xFF112B4C.
  for (int i = 0; i < 18; ++i) handed.push_back(page->NextLayerColor());
  EXPECT_EQ(handed[0], 0xFF0000DDu);   // (221, 0, 0)
  EXPECT_EQ(handed[16], 0xFF112B4Cu);  // (76, 43, 17)
  EXPECT_EQ(handed[17], handed[0]);
  // Seventeen distinct values among eighteen show that the only repeat is the wrap to the start.
  EXPECT_EQ(std::set<std::uint32_t>(handed.begin(), handed.end()).size(), 17u);
}

TEST_F(PageTest, AddObjectSetsPageLayerColourAndFrontmostPlace) {
  auto* a = kolt::test::Square(0, 0, 10, "a");
  auto* group = new CDW_KoltObjectGroup();
  auto* inner = kolt::test::Square(20, 20, 10, "inner");
  group->AddChild(inner);
  EXPECT_FALSE(page->AddObject(nullptr, 0, nullptr));
  EXPECT_TRUE(page->AddObject(a, 0, nullptr));
  // The 1 asks for a layer colour, which is also given to the group's children. The call for a
  // passed 0 and used up no colour, so the group still gets the first one.
  EXPECT_TRUE(page->AddObject(group, 1, nullptr));
  EXPECT_EQ(Root()->ChildAt(1), group);
  // The page is set on nested objects too, not only on the object handed to AddObject.
  EXPECT_EQ(inner->GetPage(), page);
  EXPECT_EQ(group->GetLayerColor(), TDW_KoltPage::kLayerColors[0]);
  EXPECT_EQ(inner->GetLayerColor(), TDW_KoltPage::kLayerColors[0]);
  EXPECT_FALSE(a->IsSelected());
  EXPECT_FALSE(page->IsEmpty());
}

TEST_F(PageTest, RenumberObjectsIsPreOrder) {
  page->RenumberObjects();
  EXPECT_EQ(Root()->GetOrderNumber(), 1);
  CDW_KoltObject* objects[4];
  for (int i = 0; i < 2; ++i) {
    auto* group = new CDW_KoltObjectGroup();
    auto* child = kolt::test::Square(10.0 * i, 0, 5);
    group->AddChild(child);
    page->AddObject(group, 0, nullptr);
    // Each group is stored just before its child, the order in which a pre-order walk meets them.
    objects[2 * i] = group;
    objects[2 * i + 1] = child;
  }
  page->RenumberObjects();
  // The root takes 1, then group 2, child 3, group 4, child 5, so the object at index i has number
  // i + 2.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(objects[i]->GetOrderNumber(), i + 2);
}

TEST_F(PageTest, FindObjectByIdFindsRootAndNestedObjects) {
  auto* group = new CDW_KoltObjectGroup();
  auto* child = kolt::test::Square(0, 0, 5);
  group->AddChild(child);
  page->AddObject(group, 0, nullptr);
  // Here 0 names the root, whereas FindById on the root itself returns null for 0. The two lookups
  // are not interchangeable.
  EXPECT_EQ(page->FindObjectById(0), Root());
  EXPECT_EQ(page->FindObjectById(child->GetId()), child);
  EXPECT_EQ(page->FindObjectById(group->GetId()), group);
  EXPECT_EQ(page->FindObjectById(-5), nullptr);
}

TEST_F(PageTest, DeletingTheOnlyChildDeletesEmptyContainersUpToTheTop) {
  auto* folder = new CDW_KoltObjectGroupFolder();
  auto* group = new CDW_KoltObjectGroup();
  auto* shape = kolt::test::Square(0, 0, 10);
  group->AddChild(shape);
  folder->AddChild(group);
  page->AddObject(folder, 0, nullptr);
  auto* other = kolt::test::Square(50, 0, 10);
  page->AddObject(other, 0, nullptr);
  // Removing the shape empties the group, and removing the group empties the folder, so both go as
  // well. The climb ends at the root, which stays even when it has no children left.
  EXPECT_TRUE(page->DeleteObject(shape, nullptr));
  EXPECT_EQ(Root()->GetChildCount(), 1);
  EXPECT_EQ(Root()->ChildAt(0), other);
  EXPECT_TRUE(page->DeleteObject(other, nullptr));
  EXPECT_TRUE(page->IsEmpty());
  EXPECT_NE(page->GetRoot(), nullptr);
  // A null object is refused with false.
  EXPECT_FALSE(page->DeleteObject(nullptr, nullptr));
}

TEST_F(PageTest, DeletingInsideAGroupPathDeletesTheGroupPath) {
  auto* folder = new CDW_KoltObjectGroupFolder();
  auto* pair = new CDW_KoltObjectGroupPath();
  auto* path = kolt::test::Square(0, 0, 10);
  pair->AddChild(path);
  pair->AddChild(kolt::test::Square(20, 0, 10));
  folder->AddChild(pair);
  page->AddObject(folder, 0, nullptr);
  // The pair does not survive with one child: its other square goes with it. The pointers to the
  // pair and to both squares must not be used after this call.
  EXPECT_TRUE(page->DeleteObject(path, nullptr));
  // The group path went; its now empty folder stays (the group path is no container kind).
  EXPECT_EQ(folder->GetChildCount(), 0);
  EXPECT_EQ(Root()->ChildAt(0), folder);
}

TEST_F(PageTest, DeleteSelectionWithBothChildrenOfAGroupPathDeletesItOnce) {
  auto* pair = new CDW_KoltObjectGroupPath();
  auto* first = kolt::test::Square(0, 0, 10);
  auto* second = kolt::test::Square(20, 0, 10);
  pair->AddChild(first);
  pair->AddChild(second);
  page->AddObject(pair, 0, nullptr);
  // Deleting the first child already removes the pair and with it the second. The deletion must
  // therefore notice that the second selected object has gone and not delete it again.
  page->GetSelection().Add(first, false, false);
  page->GetSelection().Add(second, false, false);
  ASSERT_EQ(page->GetSelection().Count(), 2);
  ResetChangeCounter();
  EXPECT_TRUE(page->DeleteSelection(nullptr));
  EXPECT_TRUE(page->IsEmpty());
  EXPECT_GT(GetChangeCounter(false), 0);
}

TEST_F(PageTest, DeleteObjectDropsItFromTheSelection) {
  auto* group = new CDW_KoltObjectGroup();
  auto* child = kolt::test::Square(0, 0, 10);
  group->AddChild(child);
  group->AddChild(kolt::test::Square(20, 0, 10));
  page->AddObject(group, 0, nullptr);
  // Only the child is selected, while its group is what gets deleted. The selection has to drop
  // objects below the deleted one too, or it would keep a pointer to a freed object.
  page->GetSelection().Add(child, false, false);
  page->DeleteObject(group, nullptr);
  EXPECT_EQ(page->GetSelection().Count(), 0);
}

TEST_F(PageTest, DeleteWithUndoStepHandsObjectsToItems) {
  // Declared inside the test, so the step frees the deleted objects while the fixture's page and
  // document still exist.
  FakeUndo undo;
  auto* group = new CDW_KoltObjectGroup();
  auto* shape = kolt::test::Square(0, 0, 10);
  group->AddChild(shape);
  page->AddObject(group, 0, undo.Step());
  EXPECT_TRUE(page->DeleteObject(shape, undo.Step()));
  EXPECT_TRUE(page->IsEmpty());
  // The emptied group is recorded (and owned) by its own item; both objects stay alive until the
  // step goes away.
  EXPECT_EQ(undo.step.Kinds(), (std::vector<std::string>{"AddLayer", "DeleteLayer", "DeleteLayer"}));
  EXPECT_EQ(undo.step.items[1]->object, group);
  EXPECT_EQ(undo.step.items[2]->object, shape);
  // Both objects have their own delete record. If the shape were still the group's child, it would
  // be freed once with the group and once by its own record.
  EXPECT_EQ(shape->GetParent(), nullptr);
}

TEST_F(PageTest, InsertObjectBehindGoesOnePlaceFurtherBack) {
  struct Case {
    int before;
    std::vector<std::string> order;
  };
  // The new object lands at the neighbour's index minus one, but not below 0. For c at index 2 it
  // goes to index 1, behind b; for b at 1 and a at 0 it goes to the very back.
  const Case cases[] = {
      {0, {"x", "a", "b", "c"}},
      {1, {"x", "a", "b", "c"}},
      {2, {"a", "x", "b", "c"}},
  };
  for (const Case& c : cases) {
    // A fresh page for each case keeps the order at a, b, c. It is never added to the document, so
    // it is freed at the end of the loop body.
    TDW_KoltPage local(&document);
    for (const char* name : {"a", "b", "c"}) local.AddObject(kolt::test::Square(0, 0, 5, name), 0, nullptr);
    CDW_KoltObject* before = local.GetRoot()->ChildAt(c.before);
    EXPECT_TRUE(local.InsertObjectBehind(kolt::test::Square(0, 0, 5, "x"), before, 0));
    EXPECT_EQ(ChildNames(local.GetRoot()), c.order) << "before index " << c.before;
  }
  auto* loose = kolt::test::Square(0, 0, 5);
  auto* orphan = kolt::test::Square(0, 0, 1);
  // A missing neighbour, or one without a parent, gives no place to insert. The object is not
  // taken over then, so the test deletes both itself.
  EXPECT_FALSE(page->InsertObjectBehind(loose, nullptr, 0));
  EXPECT_FALSE(page->InsertObjectBehind(loose, orphan, 0));
  delete loose;
  delete orphan;
}

TEST_F(PageTest, GroupAndUngroupKeepStackingOrder) {
  const char* names[] = {"a", "b", "c", "d"};
  for (const char* name : names) page->AddObject(kolt::test::Square(0, 0, 5, name), 0, nullptr);
  // Select b and c the way the canvas does (front to back) and group them.
  page->GetSelection().Add(Root()->ChildAt(2), false, false);
  // Though c was selected before b, the group lists b, c: the stacking order decides, not the
  // order of selection.
  page->GetSelection().Add(Root()->ChildAt(1), false, false);
  ASSERT_TRUE(page->GroupSelection());
  ASSERT_EQ(page->GetSelection().Count(), 1);
  CDW_KoltObject* group = page->GetSelection().At(0);
  EXPECT_EQ(group->GetKind(), kKindGroup);
  EXPECT_STREQ(group->GetName().c_str(), "<group>");
  EXPECT_EQ(ChildNames(group), (std::vector<std::string>{"b", "c"}));
  // The new group goes to the front, not to the place its members held, so d is now behind it.
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"a", "d", "<group>"}));

  ASSERT_TRUE(page->UngroupSelection());
  // The children take the group's place in their own order. Grouping and ungrouping therefore
  // gives a, d, b, c and not the a, b, c, d of the start.
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"a", "d", "b", "c"}));
  EXPECT_EQ(page->GetSelection().Count(), 0);
  // Ungrouping left the selection empty, so there is nothing to group.
  EXPECT_FALSE(page->GroupSelection());
}

TEST_F(PageTest, GroupTakesTheLayerColourOfTheLastListedObject) {
  auto* a = kolt::test::Square(0, 0, 5, "a");
  auto* b = kolt::test::Square(0, 0, 5, "b");
  // The 1 gives a and b a layer colour each, and since the colours are handed out in turn the two
  // differ at this point.
  page->AddObject(a, 1, nullptr);
  page->AddObject(b, 1, nullptr);
  page->GetSelection().Add(a, false, false);
  page->GetSelection().Add(b, false, false);
  ASSERT_TRUE(page->GroupSelection());
  CDW_KoltObject* group = page->GetSelection().At(0);
  EXPECT_EQ(group->GetLayerColor(), b->GetLayerColor());
  // The members are recoloured to match their group, so a loses the colour it was given when
  // added.
  EXPECT_EQ(a->GetLayerColor(), b->GetLayerColor());
}

TEST_F(PageTest, UngroupLeavesPlainObjectsAlone) {
  auto* a = kolt::test::Square(0, 0, 5, "a");
  page->AddObject(a, 0, nullptr);
  page->GetSelection().Add(a, false, false);
  // An object that is no group is left in place, and the call still reports success.
  EXPECT_TRUE(page->UngroupSelection());
  EXPECT_EQ(Root()->ChildAt(0), a);
}

TEST_F(PageTest, DeleteEmptyContainersByFlags) {
  struct Case {
    int flags;
    int deleted;
    int remaining;
  };
  // The flags combine as bits: 1 and 2 each remove one of the two empty containers, 3 removes both
  // and 0 none. The square is no container, so at least one child is left in each case, and
  // deleted plus remaining is 3.
  const Case cases[] = {{0, 0, 3}, {1, 1, 2}, {2, 1, 2}, {3, 2, 1}};
  for (const Case& c : cases) {
    TDW_KoltPage local(&document);
    local.AddObject(new CDW_KoltObjectGroup(), 0, nullptr);
    local.AddObject(new CDW_KoltObjectGroupFolder(), 0, nullptr);
    local.AddObject(kolt::test::Square(0, 0, 5), 0, nullptr);
    EXPECT_EQ(local.DeleteEmptyContainersOfPage(c.flags, nullptr), c.deleted) << c.flags;
    EXPECT_EQ(local.GetRoot()->GetChildCount(), c.remaining) << c.flags;
  }
}

TEST_F(PageTest, DuplicateAppendsACopyFrontmost) {
  auto* a = kolt::test::Square(0, 0, 5, "a");
  page->AddObject(a, 0, nullptr);
  page->AddObject(kolt::test::Square(0, 0, 5, "b"), 0, nullptr);
  EXPECT_TRUE(page->DuplicateObject(a, nullptr));
  ASSERT_EQ(Root()->GetChildCount(), 3);
  // The copy goes to the front of the stack and not next to its source, which is at index 0.
  CDW_KoltObject* copy = Root()->ChildAt(2);
  EXPECT_STREQ(copy->GetName().c_str(), "a");
  // The name and bounds are copied but the id is new, so a lookup by id can still tell the two
  // apart.
  EXPECT_NE(copy->GetId(), a->GetId());
  EXPECT_EQ(copy->GetBounds().right, a->GetBounds().right);
  auto* orphan = kolt::test::Square(0, 0, 1);
  // An object without a parent is refused, and it remains the test's to delete.
  EXPECT_FALSE(page->DuplicateObject(orphan, nullptr));
  delete orphan;
}

TEST_F(PageTest, MoveSelectionIntoAFolderAndNeverIntoItself) {
  auto* folder = new CDW_KoltObjectGroupFolder();
  folder->SetName("folder");
  folder->AddChild(kolt::test::Square(0, 0, 5, "f1"));
  page->AddObject(folder, 0, nullptr);
  auto* a = kolt::test::Square(0, 0, 5, "a");
  auto* b = kolt::test::Square(0, 0, 5, "b");
  page->AddObject(a, 0, nullptr);
  page->AddObject(b, 0, nullptr);
  page->GetSelection().Add(a, false, false);
  page->GetSelection().Add(b, false, false);
  EXPECT_TRUE(page->MoveSelectionInto(folder, folder->ChildAt(0)));
  // Both objects go in front of f1, and the one selected later ends up nearest to it, so the
  // selection order a, b comes out as b, a.
  EXPECT_EQ(ChildNames(folder), (std::vector<std::string>{"f1", "b", "a"}));
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"folder"}));

  // The folder itself is selected: moving it into its own content changes nothing.
  page->GetSelection().Add(folder, false, false);
  // A folder placed inside itself would make a loop in the tree and cut it off from the root. The
  // object is skipped, yet the call returns true; false is the answer to a null target.
  EXPECT_TRUE(page->MoveSelectionInto(folder, nullptr));
  EXPECT_EQ(Root()->ChildAt(0), folder);
  EXPECT_EQ(folder->GetChildCount(), 3);
  EXPECT_FALSE(page->MoveSelectionInto(nullptr, nullptr));
}

TEST_F(PageTest, SelectionZOrderMoves) {
  const char* names[] = {"a", "b", "c"};
  for (const char* name : names) page->AddObject(kolt::test::Square(0, 0, 5, name), 0, nullptr);
  // Only a is selected, and each move starts from the order the last one left: a, b, c; then b, c,
  // a; b, a, c; a, b, c; and b, a, c again.
  page->GetSelection().Add(Root()->ChildAt(0), false, false);
  page->BringSelectionToFront();
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"b", "c", "a"}));
  page->SendSelectionBackward();
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"b", "a", "c"}));
  page->SendSelectionToBack();
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"a", "b", "c"}));
  page->BringSelectionForward();
  EXPECT_EQ(ChildNames(Root()), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(PageTest, WholeTreeSwitches) {
  auto* a = kolt::test::Square(0, 0, 5);
  page->AddObject(a, 0, nullptr);
  page->SetAllVisible(false);
  EXPECT_FALSE(a->IsVisible());
  // The switch covers the objects below the root but not the root itself.
  EXPECT_TRUE(Root()->IsVisible());
  page->ToggleAllVisible();
  EXPECT_TRUE(a->IsVisible());
  page->GetSelection().Add(a, false, false);
  page->ToggleAllLocked();
  EXPECT_TRUE(a->IsLocked());
  // Locking an object also takes it out of the selection.
  EXPECT_EQ(page->GetSelection().Count(), 0);
  page->SetAllLocked(false);
  EXPECT_FALSE(a->IsLocked());
}

TEST_F(PageTest, SelectAtAndObjectAtFindTheFrontmostHit) {
  auto* back = kolt::test::Square(0, 0, 96, "back");
  auto* front = kolt::test::Square(48, 48, 96, "front");
  page->AddObject(back, 0, nullptr);
  page->AddObject(front, 0, nullptr);
  // In internal units back covers 0..96 and front 48..144. The point 0.75 inch is 72 and lies in
  // both, 0.25 inch is 24 and lies only in back, and 5 inches is 480, beyond both.
  EXPECT_EQ(page->ObjectAt(0.75, 0.75, 0, 0), front);
  EXPECT_EQ(page->ObjectAt(0.25, 0.25, 0, 0), back);
  EXPECT_EQ(page->ObjectAt(5, 5, 0, 0), nullptr);
  front->SetLocked(true);
  // The locked front square is passed over, so the pick falls through to the one behind it.
  EXPECT_EQ(page->SelectAt(0.75, 0.75, nullptr, true, 0, 0, 0), back);
  EXPECT_TRUE(page->GetSelection().Contains(back));
  // ObjectAt ignores the lock of the object itself.
  EXPECT_EQ(page->ObjectAt(0.75, 0.75, 0, 0), front);
}

TEST_F(PageTest, RectangleSelections) {
  page->AddObject(kolt::test::Square(0, 0, 96), 0, nullptr);
  page->AddObject(kolt::test::Square(192, 0, 96), 0, nullptr);
  // The rectangle covers x from 48 to 240 and so reaches both squares, at 0..96 and 192..288. With
  // a null selection the hits are only counted, and the page's own selection stays empty.
  EXPECT_EQ(page->SelectTouchingRect(0.5, 0.5, 2.0, 0.1, nullptr, 0x100), 2);
  EXPECT_EQ(page->GetSelection().Count(), 0);
  // The second square starts at 2 inches, out of this rectangle's reach, so only the first counts.
  EXPECT_EQ(page->SelectInRect(-1, -1, 1.5, 2), 1);
  // The line stops at x = 0.5, in the middle of the first square and short of its far side at 1,
  // and the expected count is 0.
  EXPECT_EQ(page->SelectCrossingLine(-1, 0.5, 0.5, 0.5, &page->GetSelection(), 0), 0);
}
