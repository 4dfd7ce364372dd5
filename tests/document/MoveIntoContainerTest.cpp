// Send to Layer (TDW_KoltPage::MoveSelectionInto) leaves the page exactly as the road it replaced:
// refresh the whole layer of the target, take the objects out, insert them one after another,
// drop the containers left empty. Compared bit for bit: tree, order, flags, matrices, points and
// rectangles, on a page of several layers with nested, scaled groups, hidden members and shapes
// whose points no longer follow their matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageGrouping.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/document/ObjectTreeBits.h"

namespace {

using kolt::test::Describe;
using kolt::test::ExpectSameLines;

CDW_KoltObject* Circle(const char* name, double x, double y, double size) {
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {x, y, x + size, y + size};
  shape->GetPathList()->AddCircle(rect);
  shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
  shape->SetName(name);
  return shape;
}

CDW_KoltObject* Named(CDW_KoltObject* object, const char* name) {
  object->SetName(name);
  return object;
}

CDW_KoltObject* Hidden(CDW_KoltObject* object) {
  object->SetVisible(false);
  return object;
}

// Three layers and a shape of its own on the root:
//   A: a0, gA (scaled and moved: its matrix not yet handed to its members) holding ga0, hidden
//      ga1 and gAA (gaa0), a1 (points moved without its matrix), a2 (a matrix entry of -0),
//      a3 (turned and moved, its points following)
//   B: b0, hidden b1, b2, gB (b3, b4)
//   C: c0
//   t0
void BuildPage(TDW_KoltPage& page) {
  auto* a = Named(new CDW_KoltObjectGroupFolder(), "A");
  a->AddChild(Circle("a0", 10, 12, 30));
  auto* gA = Named(new CDW_KoltObjectGroup(), "gA");
  gA->AddChild(Circle("ga0", 50, 14, 20));
  gA->AddChild(Hidden(Circle("ga1", 80, 16, 25)));
  auto* gAA = Named(new CDW_KoltObjectGroup(), "gAA");
  gAA->AddChild(Circle("gaa0", 110, 18, 15));
  gA->AddChild(gAA);
  TDW_Matrix3x3 scale;
  scale.SetAffine(1.25, 0.1, -0.2, 0.75, 13.5, 7.25);
  gA->ApplyMatrixToPaths(scale, kTransformStore);
  a->AddChild(gA);
  CDW_KoltObject* a1 = Circle("a1", 140, 20, 22);
  TDW_Matrix3x3 shift;
  shift.SetAffine(1, 0, 0, 1, 3.5, -1.75);
  a1->TransformAndRecomputeBounds(shift, 0);
  a->AddChild(a1);
  CDW_KoltObject* a2 = Circle("a2", 170, 22, 18);
  TDW_Matrix3x3 negativeZero;
  negativeZero.m[1][0] = -0.0;
  a2->SetMatrix(negativeZero, kTransformStore);
  a->AddChild(a2);
  CDW_KoltObject* a3 = Circle("a3", 200, 24, 16);
  TDW_Matrix3x3 turn;
  turn.SetAffine(0.8, 0.6, -0.6, 0.8, 40.5, -12.25);
  a3->SetMatrix(turn, kTransformStore);
  a->AddChild(a3);

  auto* b = Named(new CDW_KoltObjectGroupFolder(), "B");
  b->AddChild(Circle("b0", 12, 60, 30));
  b->AddChild(Hidden(Circle("b1", 52, 62, 20)));
  b->AddChild(Circle("b2", 82, 64, 25));
  auto* gB = Named(new CDW_KoltObjectGroup(), "gB");
  gB->AddChild(Circle("b3", 112, 66, 15));
  gB->AddChild(Circle("b4", 142, 68, 22));
  b->AddChild(gB);

  auto* c = Named(new CDW_KoltObjectGroupFolder(), "C");
  c->AddChild(Circle("c0", 14, 110, 30));

  page.AddObject(a, 0, nullptr);
  page.AddObject(b, 0, nullptr);
  page.AddObject(c, 0, nullptr);
  page.AddObject(Circle("t0", 60, 120, 40), 0, nullptr);
}

CDW_KoltObject* Find(CDW_KoltObject* object, const std::string& name) {
  if (name == object->GetName().c_str()) return object;
  for (CDW_KoltObject* child : object->GetChildren())
    if (CDW_KoltObject* found = Find(child, name)) return found;
  return nullptr;
}

bool IsAncestorOrSelf(const CDW_KoltObject* candidate, const CDW_KoltObject* object) {
  for (const CDW_KoltObject* walk = object; walk != nullptr; walk = walk->GetParent())
    if (walk == candidate) return true;
  return false;
}

void RemoveEmptyContainersOneByOne(CDW_KoltObject* object) {
  const std::vector<CDW_KoltObject*> copy = object->GetChildren();
  for (CDW_KoltObject* child : copy) {
    if (!CDW_KoltObject::IsContainerKind(child->GetKind())) continue;
    if (child->GetChildCount() == 0)
      object->RemoveChild(child, true, nullptr);
    else
      RemoveEmptyContainersOneByOne(child);
  }
}

// The road Send to Layer took before: the whole top-level layer of the target refreshed, the
// objects inserted one after another at the same place.
void MoveOneByOne(TDW_KoltPage& page, CDW_KoltObject* target, CDW_KoltObject* after) {
  target->RefreshTopLevelTransform(0);
  std::vector<CDW_KoltObject*> moving = page.GetSelection().objects;
  page.GetSelection().Clear();
  std::erase_if(moving, [&](CDW_KoltObject* o) { return o == nullptr || IsAncestorOrSelf(o, target); });
  kolt_grouping::DetachObjects(moving);
  const int position = after != nullptr ? target->IndexOfChild(after) + 1 : 0;
  for (CDW_KoltObject* object : moving) target->InsertChild(object, position);
  RemoveEmptyContainersOneByOne(page.GetRoot());
}

struct MoveCase {
  const char* name;
  const char* target;  // "" for the page's root
  const char* after;   // "" for the first place
  std::vector<const char*> selected;
};

// Into a layer after its first shape, from other layers, a nested group and the root (layer C
// goes empty); into a scaled group, taking a hidden shape; to the end of the layer whose shapes
// the refresh changes, emptying a group; onto the root among the layers; and shapes whose points
// do not follow their matrices (taken out, not refreshed) into another layer.
const std::vector<MoveCase>& Cases() {
  static const std::vector<MoveCase> cases = {
      {"into a layer after its first shape", "B", "b0", {"t0", "a0", "gaa0", "c0"}},
      {"into a scaled group inside a layer", "gA", "", {"b2", "b1", "t0"}},
      {"to the end of the layer of the shapes out of step", "A", "a2", {"b3", "b4", "c0"}},
      {"onto the page's root among the layers", "", "B", {"a1", "ga0", "gB"}},
      {"a layer into the layer beside it, nested shapes along", "A", "a0", {"C", "b4", "ga1"}},
      {"shapes out of step and a turned one into another layer", "B", "b0", {"a1", "a3", "a2", "t0"}},
  };
  return cases;
}

TEST(MoveIntoContainer, GivesThePageOfTheOneByOneRoad) {
  for (const MoveCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TDW_KoltDocument oldDocument, newDocument;
    auto* oldPage = new TDW_KoltPage(&oldDocument);
    auto* newPage = new TDW_KoltPage(&newDocument);
    oldDocument.AddPage(oldPage);
    newDocument.AddPage(newPage);
    BuildPage(*oldPage);
    BuildPage(*newPage);
    ASSERT_EQ(Describe(*oldPage), Describe(*newPage));
    CDW_KoltObject* places[2][2] = {};
    TDW_KoltPage* pages[2] = {oldPage, newPage};
    for (int i = 0; i < 2; ++i) {
      CDW_KoltObject* root = pages[i]->GetRoot();
      places[i][0] = *c.target != 0 ? Find(root, c.target) : root;
      places[i][1] = *c.after != 0 ? Find(root, c.after) : nullptr;
      ASSERT_NE(places[i][0], nullptr);
      for (const char* name : c.selected) {
        CDW_KoltObject* object = Find(root, name);
        ASSERT_NE(object, nullptr) << name;
        pages[i]->GetSelection().Add(object, false, true);
      }
      ASSERT_EQ(pages[i]->GetSelection().objects.size(), c.selected.size());
    }
    const std::vector<std::string> before = Describe(*newPage);
    MoveOneByOne(*oldPage, places[0][0], places[0][1]);
    EXPECT_TRUE(newPage->MoveSelectionInto(places[1][0], places[1][1]));
    const std::vector<std::string> want = Describe(*oldPage);
    EXPECT_NE(before, want) << "the move changed nothing";
    ExpectSameLines(want, Describe(*newPage));
    EXPECT_TRUE(newPage->GetSelection().objects.empty());
  }
}

// The scene is one the refresh changes: without it the layer of the out-of-step shapes and the
// scaled group would come out otherwise.
TEST(MoveIntoContainer, ThePageHoldsWhatTheRefreshChanges) {
  TDW_KoltDocument refreshed, untouched;
  auto* a = new TDW_KoltPage(&refreshed);
  auto* b = new TDW_KoltPage(&untouched);
  refreshed.AddPage(a);
  untouched.AddPage(b);
  BuildPage(*a);
  BuildPage(*b);
  Find(a->GetRoot(), "A")->RefreshTopLevelTransform(0);
  const std::vector<std::string> afterRefresh = Describe(*a), without = Describe(*b);
  for (const char* name : {"/A/gA ", "/A/a1 ", "/A/a2 "}) {
    const auto mentions = [name](const std::vector<std::string>& lines) {
      std::vector<std::string> out;
      for (const std::string& line : lines)
        if (line.find(name) != std::string::npos) out.push_back(line);
      return out;
    };
    EXPECT_NE(mentions(afterRefresh), mentions(without)) << name;
  }
}

}  // namespace
