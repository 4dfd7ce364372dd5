/*
 * Checks the object tree: stacking order, inserting, detaching and replacing children, lookup,
 * collecting, picking by position, and the cached thumbnail. Children are listed from back to
 * front, so index 0 is the backmost. A parent owns what is added to it; a test that detaches a
 * child takes the pointer over. Edits raise one shared change counter, so tests reset it just
 * before the step they measure. The thumbnail test also swaps the shared drawing services and must
 * put them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/ChangeCounter.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ObjectServices.h"
#include "tests/document/ObjectTestSupport.h"

using kolt::test::MakeRect;

namespace {
// A group holding shapes named "0".."n-1" in that order.
std::unique_ptr<CDW_KoltObjectGroup> MakeStack(int n) {
  auto group = std::make_unique<CDW_KoltObjectGroup>();
  for (int i = 0; i < n; ++i) {
    // Shape i spans i * 10 to i * 10 + 5, so a stack of three ends at 2 * 10 + 5 = 25.
    auto* s = MakeRect(i * 10, 0, i * 10 + 5, 5);
    s->SetName(std::to_string(i).c_str());
    group->AddChild(s);
  }
  return group;
}

// Joins the names from back to front, so "1230" means that shape 0 is now frontmost. Names of one
// character keep the result unambiguous.
std::string Order(const CDW_KoltObject& parent) {
  std::string out;
  for (const CDW_KoltObject* c : parent.GetChildren()) out += c->GetName().GetText();
  return out;
}
}  // namespace

TEST(ObjectTree, ZOrderMoves) {
  struct Case {
    const char* name;
    int index;
    void (CDW_KoltObject::*move)();
    const char* expected;
    // A move that leaves the order as it was must not count as a change, hence 0 for an object
    // already at that end.
    int bumps;
  };
  const Case cases[] = {
      {"front of first", 0, &CDW_KoltObject::BringToFront, "1230", 1},
      {"front of last", 3, &CDW_KoltObject::BringToFront, "0123", 0},
      {"forward second-to-last", 2, &CDW_KoltObject::BringForward, "0132", 1},
      {"forward last", 3, &CDW_KoltObject::BringForward, "0123", 0},
      {"backward second", 1, &CDW_KoltObject::SendBackward, "1023", 1},
      {"backward first", 0, &CDW_KoltObject::SendBackward, "0123", 0},
      {"back of last", 3, &CDW_KoltObject::SendToBack, "3012", 1},
      {"back of first", 0, &CDW_KoltObject::SendToBack, "0123", 0},
  };
  for (const Case& c : cases) {
    auto group = MakeStack(4);
    // Reset after the stack is built, so that only the move itself is counted.
    ResetChangeCounter();
    (group->ChildAt(c.index)->*c.move)();
    EXPECT_EQ(Order(*group), c.expected) << c.name;
    EXPECT_EQ(GetChangeCounter(true), c.bumps) << c.name;
  }
}

TEST(ObjectTree, ZOrderWithoutParentOrAloneDoesNothing) {
  CDW_KoltObjectShape loose;
  auto group = MakeStack(1);
  ResetChangeCounter();
  loose.BringToFront();
  group->ChildAt(0)->SendToBack();
  EXPECT_EQ(GetChangeCounter(true), 0);
}

TEST(ObjectTree, InsertingTwiceKeepsOrderAndEmptyGroupsLeaveBounds) {
  auto group = MakeStack(3);
  const TDW_ObjectRect before = group->GetBounds();
  // Inserting an object that is already a child succeeds but does not move it: the order stays
  // "012" and does not become "120".
  EXPECT_TRUE(group->InsertChild(group->ChildAt(0), 2));
  EXPECT_EQ(Order(*group), "012");
  group->AddChild(new CDW_KoltObjectGroup);
  EXPECT_EQ(group->GetBounds().right, before.right);
  EXPECT_EQ(before.left, 0);
  EXPECT_EQ(before.right, 25);

  // The first child sets the bounds outright. Joining it with a zero rectangle would give a left
  // edge of 0 instead of 3.
  CDW_KoltObjectGroup empty;
  empty.AddChild(MakeRect(3, 4, 7, 9));
  EXPECT_EQ(empty.GetBounds().left, 3);
  EXPECT_EQ(empty.GetBounds().bottom, 9);
}

TEST(ObjectTree, RemoveChildOfAStrangerStillMarksModified) {
  auto group = MakeStack(2);
  CDW_KoltObjectShape stranger;
  ResetChangeCounter();
  // An odd start value shows that the index is left untouched when the object is not among the
  // children.
  int index = -7;
  EXPECT_TRUE(group->RemoveChild(&stranger, false, &index));
  EXPECT_EQ(index, -7);
  EXPECT_GT(GetChangeCounter(true), 0);
  EXPECT_FALSE(group->RemoveChild(nullptr, false, nullptr));
}

TEST(ObjectTree, DetachingBakesTheAncestorsMatrix) {
  CDW_KoltObjectGroup group;
  auto* child = MakeRect(0, 0, 10, 10);
  group.AddChild(child);
  // Dividing by UnitsPerInch makes the move exactly 10 internal units.
  group.Translate(10.0 / UnitsPerInch, 0, kTransformStore);  // the group carries (10, 0)
  ASSERT_EQ(group.GetObjectMatrix().m[2][0], 10);
  // Bring the child's points back to its saved state, as the group's children carry q only
  // until detached.
  child->SetMatrix(TDW_Matrix3x3(), kTransformStore);
  // Detaching multiplies the group's (10, 0) into the child, so its 0..10 becomes 10..20. The
  // group no longer owns it afterwards, so the test takes it over.
  ASSERT_TRUE(child->RemoveFromParent());
  std::unique_ptr<CDW_KoltObject> owned(child);
  EXPECT_EQ(child->GetParent(), nullptr);
  EXPECT_DOUBLE_EQ(child->GetObjectMatrix().m[2][0], 10);
  EXPECT_DOUBLE_EQ(child->GetBounds().left, 10);
  EXPECT_DOUBLE_EQ(child->GetBounds().right, 20);
}

TEST(ObjectTree, ReplaceChildTakesThePlace) {
  auto group = MakeStack(3);
  auto* replacement = MakeRect(0, 0, 1, 1);
  replacement->SetName("R");
  CDW_KoltObject* old = group->ChildAt(1);
  EXPECT_TRUE(group->ReplaceChild(old, replacement));
  // The replaced object is handed back without a parent and is not deleted, so the caller must
  // free it.
  std::unique_ptr<CDW_KoltObject> owned(old);
  EXPECT_EQ(Order(*group), "0R2");
  EXPECT_EQ(old->GetParent(), nullptr);
}

TEST(ObjectTree, TagsAndPieceChildren) {
  CDW_KoltObjectShape shape;
  shape.AddTag(1, true);
  shape.AddTag(2, true);
  // A repeated tag and the tag 0 are both ignored.
  shape.AddTag(2, true);
  shape.AddTag(0, true);
  EXPECT_EQ(shape.GetTags(), (std::vector<std::int32_t>{1, 2}));
  // With false the new tag replaces the whole list instead of joining it.
  shape.AddTag(7, false);
  EXPECT_EQ(shape.GetTags(), (std::vector<std::int32_t>{7}));

  auto group = MakeStack(2);
  group->ChildAt(0)->SetName("Pieces");
  // The name is matched by exact case, so this child stays visible.
  group->ChildAt(1)->SetName("pieces");
  group->HidePieceChildren();
  EXPECT_FALSE(group->ChildAt(0)->IsVisible());
  EXPECT_TRUE(group->ChildAt(1)->IsVisible());
}

TEST(ObjectTree, AncestorsAndDepth) {
  CDW_KoltObjectRoot root;
  auto* folder = new CDW_KoltObjectGroupFolder;
  auto* group = new CDW_KoltObjectGroup;
  auto* leaf = MakeRect(0, 0, 1, 1);
  root.AddChild(folder);
  folder->AddChild(group);
  group->AddChild(leaf);
  // Depth counts from the root's direct children, which are at 0: folder 0, group 1, leaf 2.
  EXPECT_EQ(leaf->Depth(), 2);
  EXPECT_EQ(folder->Depth(), 0);
  EXPECT_EQ(leaf->GetTopLevelAncestor(), folder);
  EXPECT_EQ(leaf->GetFolder(), folder);
  // An object directly under the root has no top-level ancestor; it does not return itself.
  EXPECT_EQ(folder->GetTopLevelAncestor(), nullptr);
  EXPECT_EQ(root.FindById(leaf->GetId()), leaf);
  EXPECT_EQ(root.FindById(0), nullptr);
}

TEST(ObjectTree, CollectorsLookThroughContainers) {
  CDW_KoltObjectRoot root;
  auto* folder = new CDW_KoltObjectGroupFolder;
  auto* group = new CDW_KoltObjectGroup;
  group->AddChild(MakeRect(0, 0, 1, 1));
  auto* hidden = MakeRect(0, 0, 1, 1);
  hidden->SetVisible(false);
  group->AddChild(hidden);
  folder->AddChild(group);
  folder->AddChild(MakeRect(2, 2, 3, 3));
  root.AddChild(folder);
  std::vector<CDW_KoltObject*> out;
  // Only the two visible shapes are collected. The folder and group are looked through but not
  // listed themselves.
  root.CollectIfCuttable(out);
  EXPECT_EQ(out.size(), 2u);
  out.clear();
  // With 1 the hidden leaf is left out, giving 2; with 0 below it is included, giving 3.
  root.CollectLeaves(out, 1);
  EXPECT_EQ(out.size(), 2u);
  out.clear();
  root.CollectLeaves(out, 0);
  EXPECT_EQ(out.size(), 3u);
}

TEST(ObjectTree, SelectChildAtSkipsLockedFrontChild) {
  CDW_KoltObjectRoot root;
  auto* back = MakeRect(0, 0, 96, 96);
  auto* front = MakeRect(0, 0, 96, 96);
  root.AddChild(back);
  root.AddChild(front);
  front->SetLocked(true);
  // Both squares cover the point (48, 48). Selecting passes over the locked front one, while
  // FindChildAt still reports it.
  EXPECT_EQ(root.SelectChildAt(0.5, 0.5, nullptr, 0, 0, 0), back);
  EXPECT_EQ(root.FindChildAt(0.5, 0.5, nullptr, 0, 0, 0), front);
  // The locked square is counted here and in the line test below, unlike in SelectChildAt.
  EXPECT_EQ(root.SelectChildrenTouchingRect(-1, -1, 3, 3, nullptr, 0), 2);
  EXPECT_EQ(root.SelectChildrenCrossingLine(-1, 0.5, 2, 0.5, nullptr, 0), 2);
}

namespace {
// The service lambdas capture nothing, so they report their calls through these counters.
int gContextsMade = 0;
int gRedraws = 0;
}  // namespace

TEST(ObjectTree, ThumbnailIsCachedUntilTheObjectChanges) {
  CDW_KoltObjectGroup layer;
  EXPECT_EQ(layer.GetThumbnail(0, 0), nullptr);  // no drawing library registered
  TDW_ObjectServices& services = ObjectServices();
  // The services are shared by the whole program, so a copy is kept to restore them at the end.
  const TDW_ObjectServices saved = services;
  // Any distinct non-null token serves as a context here; nothing dereferences it.
  static char token[2];
  services.createContext = [](int, int) {
    ++gContextsMade;
    // Alternating between two addresses gives a second context a different pointer from the first.
    return reinterpret_cast<CDW_DrawContext*>(&token[gContextsMade % 2]);
  };
  services.releaseContext = [](CDW_DrawContext*) {};
  services.drawThumbnail = [](CDW_DrawContext&, CDW_KoltObject&) {
    ++gRedraws;
    return true;
  };
  CDW_DrawContext* first = layer.GetThumbnail(0, 0);
  CDW_DrawContext* again = layer.GetThumbnail(0, 0);
  EXPECT_EQ(first, again);
  EXPECT_EQ(gRedraws, 1);
  // A change to the content redraws into the context already made; asking for another size below
  // makes a new one. That accounts for two contexts in all.
  layer.AddChild(MakeRect(0, 0, 1, 1));
  layer.GetThumbnail(0, 0);
  EXPECT_EQ(gRedraws, 2);
  layer.GetThumbnail(40, 40);
  EXPECT_EQ(gContextsMade, 2);
  layer.DropThumbnail();
  services = saved;
}
