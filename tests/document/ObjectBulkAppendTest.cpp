// Appending many children at once gives the tree and the bounds that AddChild, child by child,
// gives: the container, its descendants and its ancestors end up with the same rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPageGrouping.h"
#include "tests/document/ObjectTestSupport.h"

namespace kolt::test {
namespace {

CDW_KoltObject* Rect(double l, double t, double r, double b) {
  CDW_KoltObjectShape* shape = MakeRect(l, t, r, b);
  shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
  return shape;
}

CDW_KoltObject* Hidden(CDW_KoltObject* object) {
  object->SetVisible(false);
  return object;
}

CDW_KoltObject* GroupOf(const std::vector<CDW_KoltObject*>& members) {
  auto* group = new CDW_KoltObjectGroup;
  for (CDW_KoltObject* member : members) group->AddChild(member);
  return group;
}

// An empty container that still carries rectangles from earlier children (as one does after its
// children were taken away): the bounds walk counts it, AddChild does not.
CDW_KoltObject* StaleEmptyFolder() {
  auto* folder = new CDW_KoltObjectGroupFolder;
  TDW_ObjectRect stale;
  stale.left = -500;
  stale.top = -400;
  stale.right = 2000;
  stale.bottom = 3000;
  folder->SetBoundsRects(stale, stale);
  return folder;
}

struct Case {
  const char* name;
  // Children the container holds before the append.
  std::function<std::vector<CDW_KoltObject*>()> existing;
  // Children appended; every call builds new objects with the same geometry.
  std::function<std::vector<CDW_KoltObject*>()> members;
};

std::vector<CDW_KoltObject*> None() { return {}; }

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"shapes", None, [] { return std::vector<CDW_KoltObject*>{Rect(0, 0, 10, 10), Rect(50, -20, 60, 5)}; }},
      {"nested groups with hidden members", None,
       [] {
         return std::vector<CDW_KoltObject*>{
             Rect(5, 5, 6, 6),
             GroupOf({Rect(100, 100, 120, 130), GroupOf({Hidden(Rect(-40, 200, -30, 210)), Rect(0, 0, 1, 1)})}),
             Hidden(GroupOf({Rect(300, 0, 301, 1)}))};
       }},
      {"empty containers between shapes", None,
       [] {
         return std::vector<CDW_KoltObject*>{new CDW_KoltObjectGroup, Rect(1, 2, 3, 4), StaleEmptyFolder(),
                                             Rect(-7, -8, -6, -5), new CDW_KoltObjectGroupFolder};
       }},
      {"stale empty container last", None,
       [] { return std::vector<CDW_KoltObject*>{Rect(10, 10, 20, 20), StaleEmptyFolder()}; }},
      {"only empty containers", None,
       [] { return std::vector<CDW_KoltObject*>{StaleEmptyFolder(), new CDW_KoltObjectGroup}; }},
      {"shape without geometry first", None,
       [] { return std::vector<CDW_KoltObject*>{new CDW_KoltObjectShape, Rect(30, 30, 40, 45)}; }},
      {"container already holding children",
       [] { return std::vector<CDW_KoltObject*>{Rect(-100, -100, -90, -90), GroupOf({Rect(0, 500, 5, 505)})}; },
       [] { return std::vector<CDW_KoltObject*>{StaleEmptyFolder(), Rect(7, 7, 8, 9), GroupOf({})}; }},
  };
  return cases;
}

// A layer holding a sibling shape and the container that receives the children.
struct Scene {
  explicit Scene(const Case& c) {
    layer = new CDW_KoltObjectGroupFolder;
    top.AddChild(layer);
    layer->AddChild(Rect(-1, -1, 0, 0));
    container = new CDW_KoltObjectGroup;
    layer->AddChild(container);
    container->SetLayerColorRecursive(0x00336699u);
    for (CDW_KoltObject* child : c.existing()) container->AddChild(child);
  }

  CDW_KoltObjectGroupFolder top;
  CDW_KoltObject* layer = nullptr;
  CDW_KoltObject* container = nullptr;
};

void ExpectSameTree(const CDW_KoltObject* a, const CDW_KoltObject* b, const std::string& where) {
  EXPECT_EQ(RectText(a->GetBounds()), RectText(b->GetBounds())) << where << " bounds";
  EXPECT_EQ(RectText(a->GetControlBounds()), RectText(b->GetControlBounds())) << where << " control bounds";
  EXPECT_EQ(a->GetKind(), b->GetKind()) << where;
  EXPECT_EQ(a->GetLayerColor(), b->GetLayerColor()) << where;
  EXPECT_EQ(a->IsVisible(), b->IsVisible()) << where;
  ASSERT_EQ(a->GetChildCount(), b->GetChildCount()) << where;
  for (int i = 0; i < a->GetChildCount(); ++i) {
    EXPECT_EQ(a->ChildAt(i)->GetParent(), a) << where;
    EXPECT_EQ(b->ChildAt(i)->GetParent(), b) << where;
    ExpectSameTree(a->ChildAt(i), b->ChildAt(i), where + "/" + std::to_string(i));
  }
}

TEST(ObjectBulkAppend, GivesTheBoundsOfAppendingChildByChild) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Scene oneByOne(c), deferred(c);
    const std::vector<CDW_KoltObject*> first = c.members();
    const std::vector<CDW_KoltObject*> second = c.members();

    const auto countBefore = GlobalChangeCounter;
    for (CDW_KoltObject* child : first) oneByOne.container->AddChild(child);
    const auto perChildChanges = GlobalChangeCounter - countBefore;

    const auto countBetween = GlobalChangeCounter;
    EXPECT_EQ(static_cast<int>(second.size()), deferred.container->AppendChildrenDeferred(second));
    EXPECT_EQ(perChildChanges, GlobalChangeCounter - countBetween) << "change marks";

    ExpectSameTree(&oneByOne.top, &deferred.top, "top");
  }
}

// A layer holding a sibling shape and a scaled, shifted group whose children move out (its
// matrix goes into them), either to the layer beside the group (Ungroup) or to a container of
// their own outside the tree (a conversion's replacement).
struct MoveScene {
  MoveScene(const Case& c, bool intoLayer) {
    layer = new CDW_KoltObjectGroupFolder;
    top.AddChild(layer);
    layer->AddChild(Rect(-1, -1, 0, 0));
    from = new CDW_KoltObjectGroup;
    layer->AddChild(from);
    for (CDW_KoltObject* child : c.existing()) from->AddChild(child);
    for (CDW_KoltObject* child : c.members()) from->AddChild(child);
    layer->AddChild(Rect(900, 900, 901, 901));
    TDW_Matrix3x3 m;
    m.SetAffine(2, 0, 0, 0.5, 40, -25);
    from->SetMatrix(m, kTransformStore | kTransformKeepPoints);
    to = intoLayer ? layer : &outside;
  }

  CDW_KoltObjectGroupFolder top;
  CDW_KoltObjectGroup outside;
  CDW_KoltObject* layer = nullptr;
  CDW_KoltObject* from = nullptr;
  CDW_KoltObject* to = nullptr;
};

// Child by child, the last children to leave that are empty containers keep their old
// rectangles in the container they leave (no leaf below them brings it up to date); together,
// the container is brought up to date with what it still holds.
bool LeavesStaleRectangles(const Case& c) {
  const std::string name = c.name;
  return name == "stale empty container last" || name == "container already holding children";
}

TEST(ObjectBulkAppend, MovingChildrenGivesTheBoundsOfMovingChildByChild) {
  for (const Case& c : Cases()) {
    if (LeavesStaleRectangles(c)) continue;
    for (const bool intoLayer : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (intoLayer ? ", into the layer" : ", into a container outside"));
      MoveScene oneByOne(c, intoLayer), together(c, intoLayer);
      const int count = oneByOne.from->GetChildCount();
      const std::vector<CDW_KoltObject*> children = oneByOne.from->GetChildren();
      for (CDW_KoltObject* child : children) {
        oneByOne.from->RemoveChild(child, false, nullptr);
        oneByOne.to->AddChild(child);
      }
      EXPECT_EQ(count, kolt_grouping::MoveChildren(*together.from, *together.to));
      ExpectSameTree(&oneByOne.top, &together.top, "top");
      ExpectSameTree(&oneByOne.outside, &together.outside, "outside");
      // The emptied group goes, as Ungroup deletes it.
      oneByOne.layer->RemoveChild(oneByOne.from, true, nullptr);
      together.layer->RemoveChild(together.from, true, nullptr);
      ExpectSameTree(&oneByOne.top, &together.top, "top without the group");
    }
  }
}

// Every other child of the group, the layer's last shape and, when nested, the group itself
// after its children (those then leave a tree that has already left the page).
std::vector<CDW_KoltObject*> DetachList(const MoveScene& scene, bool nested) {
  std::vector<CDW_KoltObject*> list;
  for (int i = 0; i < scene.from->GetChildCount(); i += 2) list.push_back(scene.from->ChildAt(i));
  list.push_back(nullptr);
  list.push_back(scene.layer->ChildAt(scene.layer->GetChildCount() - 1));
  if (nested) list.insert(list.begin() + 1, scene.from);
  return list;
}

TEST(ObjectBulkAppend, DetachingObjectsGivesTheBoundsOfDetachingOneByOne) {
  for (const Case& c : Cases()) {
    if (LeavesStaleRectangles(c)) continue;
    for (const bool nested : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (nested ? ", with their group" : ""));
      MoveScene oneByOne(c, true), together(c, true);
      const std::vector<CDW_KoltObject*> first = DetachList(oneByOne, nested);
      const std::vector<CDW_KoltObject*> second = DetachList(together, nested);
      for (CDW_KoltObject* object : first)
        if (object != nullptr) object->RemoveFromParent();
      kolt_grouping::DetachObjects(second);
      ExpectSameTree(&oneByOne.top, &together.top, "top");
      ASSERT_EQ(first.size(), second.size());
      for (std::size_t i = 0; i < first.size(); ++i) {
        if (first[i] == nullptr) continue;
        EXPECT_EQ(nullptr, second[i]->GetParent());
        ExpectSameTree(first[i], second[i], "detached " + std::to_string(i));
      }
      // Held only by the lists now.
      for (std::size_t i = 0; i < first.size(); ++i) {
        delete first[i];
        delete second[i];
      }
    }
  }
}

// Send to Layer: objects taken out of their places inserted at one place of another container,
// one after another (the last ends up first) or as one run. Into the layer the group sits in,
// after its first shape, between shapes the group leaves or at the ends, and into a container
// outside holding shapes of its own.
TEST(ObjectBulkAppend, InsertingARunGivesTheTreeOfInsertingOneAfterAnother) {
  for (const Case& c : Cases()) {
    if (LeavesStaleRectangles(c)) continue;
    for (const bool intoLayer : {true, false}) {
      for (const int place : {0, 1, 99}) {
        SCOPED_TRACE(std::string(c.name) + (intoLayer ? ", into the layer" : ", into a container outside") +
                     " at " + std::to_string(place));
        MoveScene oneByOne(c, intoLayer), together(c, intoLayer);
        for (MoveScene* scene : {&oneByOne, &together})
          if (!intoLayer) {
            scene->outside.AddChild(Rect(-300, 40, -290, 50));
            scene->outside.AddChild(GroupOf({Rect(700, 700, 710, 720)}));
          }
        const std::vector<CDW_KoltObject*> first = DetachList(oneByOne, false);
        const std::vector<CDW_KoltObject*> second = DetachList(together, false);
        kolt_grouping::DetachObjects(first);
        kolt_grouping::DetachObjects(second);
        const int position = std::min(place, oneByOne.to->GetChildCount());
        int inserted = 0;
        const auto countBefore = GlobalChangeCounter;
        for (CDW_KoltObject* object : first)
          if (object != nullptr && oneByOne.to->InsertChild(object, position)) ++inserted;
        const auto perObjectChanges = GlobalChangeCounter - countBefore;
        const auto countBetween = GlobalChangeCounter;
        EXPECT_EQ(inserted, together.to->InsertChildrenDeferred(
                                std::vector<CDW_KoltObject*>(second.rbegin(), second.rend()), place));
        EXPECT_EQ(perObjectChanges, GlobalChangeCounter - countBetween) << "change marks";
        ExpectSameTree(&oneByOne.top, &together.top, "top");
        ExpectSameTree(&oneByOne.outside, &together.outside, "outside");
      }
    }
  }
}

TEST(ObjectBulkAppend, InsertingARunSkipsNullEntriesAndObjectsAlreadyThere) {
  CDW_KoltObjectGroupFolder layer;
  CDW_KoltObject* a = Rect(0, 0, 10, 10);
  CDW_KoltObject* b = Rect(20, 0, 30, 10);
  CDW_KoltObject* c = Rect(40, 0, 50, 10);
  layer.AddChild(a);
  layer.AddChild(b);
  // c twice: the first insertion takes it, the second finds it there.
  EXPECT_EQ(1, layer.InsertChildrenDeferred({c, nullptr, a, c}, 1));
  ASSERT_EQ(3, layer.GetChildCount());
  EXPECT_EQ(a, layer.ChildAt(0));
  EXPECT_EQ(c, layer.ChildAt(1));
  EXPECT_EQ(b, layer.ChildAt(2));
  EXPECT_EQ(50, layer.GetBounds().right);
  EXPECT_EQ(0, layer.InsertChildrenDeferred({}, 0));
}

TEST(ObjectBulkAppend, MovingChildrenOfAnEmptyOrTheSameContainerChangesNothing) {
  CDW_KoltObjectGroupFolder layer;
  auto* group = new CDW_KoltObjectGroup;
  layer.AddChild(group);
  EXPECT_EQ(0, kolt_grouping::MoveChildren(*group, layer));
  group->AddChild(Rect(0, 0, 10, 10));
  EXPECT_EQ(0, kolt_grouping::MoveChildren(*group, *group));
  EXPECT_EQ(1, group->GetChildCount());
  EXPECT_EQ(10, layer.GetBounds().right);
}

TEST(ObjectBulkAppend, SkipsNullEntriesAndObjectsAlreadyThere) {
  auto* group = new CDW_KoltObjectGroup;
  CDW_KoltObjectGroupFolder layer;
  layer.AddChild(group);
  CDW_KoltObject* a = Rect(0, 0, 10, 10);
  CDW_KoltObject* b = Rect(20, 0, 30, 10);
  group->AddChild(a);
  EXPECT_EQ(1, group->AppendChildrenDeferred({nullptr, b, a, b}));
  ASSERT_EQ(2, group->GetChildCount());
  EXPECT_EQ(a, group->ChildAt(0));
  EXPECT_EQ(b, group->ChildAt(1));
  EXPECT_EQ(30, group->GetBounds().right);
  EXPECT_EQ(30, layer.GetBounds().right);
  EXPECT_EQ(0, group->AppendChildrenDeferred({}));
}

}  // namespace
}  // namespace kolt::test
