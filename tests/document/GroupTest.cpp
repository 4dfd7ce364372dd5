/*
 * Exercises the object containers of a page: getters over mixed children, setters handed down,
 * group and folder conversions, ungrouping, and the special rules of root, folder count and
 * canvas. Children are made with new and handed over by AddChild, after which the container owns
 * them; one taken out with RemoveChildKeepTransform belongs to the caller again. The stacking
 * tests give children one-letter names and compare the whole order as a single string. Bounds are
 * in units of 96 to the inch, while Translate and the canvas placement take inches.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/CDW_KoltObjectCanvas.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "tests/document/ObjectTestSupport.h"

using kolt::test::MakeRect;

namespace {
// Joins the names in child order, so "abc" means that a is the first child and c the last.
std::string Names(const CDW_KoltObject& parent) {
  std::string out;
  for (const CDW_KoltObject* c : parent.GetChildren()) out += c->GetName().GetText();
  return out;
}

void AddNamed(CDW_KoltObject& parent, const char* names) {
  for (const char* p = names; *p != '\0'; ++p) {
    auto* s = MakeRect(0, 0, 10, 10);
    const char text[2] = {*p, '\0'};
    s->SetName(text);
    parent.AddChild(s);
  }
}
}  // namespace

TEST(Group, MixedValueGetters) {
  CDW_KoltObjectGroup group;
  std::uint32_t c = 0x123;
  double w = 7;
  // An empty group answers 1 and leaves the caller's value alone, hence the 7 that survives.
  EXPECT_EQ(group.GetStrokeWidth(w), 1);
  EXPECT_EQ(w, 7);
  for (std::uint32_t colour : {0x0000FFu, 0x0000FFu, 0xFF0000u}) {
    auto* s = MakeRect(0, 0, 1, 1);
    s->SetFillColor(colour);
    group.AddChild(s);
  }
  // Answer 2 means that the children disagree, and the value given back is then the first child's.
  // After the common SetFillColor the answer is 0.
  EXPECT_EQ(group.GetFillColor(c), 2);
  EXPECT_EQ(c, 0x0000FFu);
  group.SetFillColor(0x00FF00);
  EXPECT_EQ(group.GetFillColor(c), 0);
  EXPECT_EQ(c, 0x00FF00u);
  const CDW_KoltGradient* g = nullptr;
  EXPECT_EQ(group.GetGradient(g), 2);  // two children without gradients still differ
  const TDW_Pen* pen = nullptr;
  // Null pens count as equal, unlike the null gradients above.
  EXPECT_EQ(group.GetPen(pen), 0);
  EXPECT_EQ(pen, nullptr);
}

TEST(Group, StrokeWidthAnswersFalseWhenAChildRefuses) {
  CDW_KoltObjectGroup group;
  auto* a = MakeRect(0, 0, 1, 1);
  auto* inner = new CDW_KoltObjectGroup;
  group.AddChild(a);
  group.AddChild(inner);  // an empty group answers true
  EXPECT_TRUE(group.SetStrokeWidth(2));
  // The shape refuses a negative width and the group passes the refusal on; the width of 2 set
  // before must remain.
  EXPECT_FALSE(group.SetStrokeWidth(-1));
  double w = 0;
  a->GetStrokeWidth(w);
  EXPECT_EQ(w, 2);
}

TEST(Group, TranslateMovesTheChildren) {
  CDW_KoltObjectGroup group;
  auto* a = MakeRect(0, 0, 10, 10);
  group.AddChild(a);
  group.Translate(1, 0, kTransformStore);
  // One inch to the right is 96 units, and the group's own bounds follow the child.
  EXPECT_DOUBLE_EQ(a->GetBounds().left, 96);
  EXPECT_DOUBLE_EQ(group.GetBounds().left, 96);
}

TEST(Group, FolderAndGroupConversionsKeepStackingOrder) {
  CDW_KoltObjectGroup group;
  AddNamed(group, "abc");
  std::unique_ptr<CDW_KoltObjectGroupFolder> folder(group.ConvertToFolder());
  // Conversion moves the children out instead of copying them, so the old container is left empty
  // and the new one must become their parent.
  EXPECT_EQ(group.GetChildCount(), 0);
  EXPECT_EQ(Names(*folder), "abc");
  for (const CDW_KoltObject* c : folder->GetChildren()) EXPECT_EQ(c->GetParent(), folder.get());
  std::unique_ptr<CDW_KoltObjectGroup> back(folder->ConvertToGroup());
  std::unique_ptr<CDW_KoltObjectGroupFolder> again(back->ConvertToFolder());
  EXPECT_EQ(Names(*again), "abc");
}

// Grouping and ungrouping as the selection does it: remove the listed objects (last first),
// append them to a new group from the last list entry to the first... and back.
TEST(Group, GroupingAndUngroupingKeepStackingOrder) {
  CDW_KoltObjectRoot root;
  auto* layer = new CDW_KoltObjectGroupFolder;
  root.AddChild(layer);
  AddNamed(*layer, "abcde");
  // Group b and d: they leave their places and go, in stacking order, into a new group at the front.
  std::vector<CDW_KoltObject*> picked{layer->ChildAt(1), layer->ChildAt(3)};
  auto* group = new CDW_KoltObjectGroup;
  // The pointers were collected before the first removal, because taking b out shifts the index of
  // d from 3 to 2.
  for (CDW_KoltObject* o : picked) {
    o->RemoveFromParent();
    group->AddChild(o);
  }
  layer->AddChild(group);
  EXPECT_EQ(Names(*group), "bd");
  // Ungroup: the children go back to the group's place in their order.
  const int at = layer->IndexOfChild(group);
  // The layer now holds a, c, e and the group, so the group's place is 3. Putting b at 3 and d at
  // 4 pushes the group to 5, from where it is removed last.
  int offset = 0;
  // Walks a copy of the child list, since each removal changes the group's own list during the
  // loop.
  for (CDW_KoltObject* c : std::vector<CDW_KoltObject*>(group->GetChildren())) {
    ASSERT_TRUE(group->RemoveChildKeepTransform(c));
    layer->InsertChild(c, at + offset++);
  }
  layer->RemoveChild(group, true, nullptr);
  EXPECT_EQ(Names(*layer), "acebd");
}

TEST(Group, RemoveChildKeepTransformKeepsThePlaceOnThePage) {
  CDW_KoltObjectGroup group;
  auto* a = MakeRect(0, 0, 10, 10);
  group.AddChild(a);
  group.Translate(1, 0, kTransformStore);
  // The group's shift must stay with the child when it leaves, so its left edge is still 96 and
  // not back at 0.
  ASSERT_TRUE(group.RemoveChildKeepTransform(a));
  std::unique_ptr<CDW_KoltObject> owned(a);
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_DOUBLE_EQ(a->GetBounds().left, 96);
  CDW_KoltObjectShape stranger;
  EXPECT_FALSE(group.RemoveChildKeepTransform(&stranger));
  EXPECT_FALSE(group.RemoveChildKeepTransform(nullptr));
}

TEST(Group, RootStaysVisibleAndUnlocked) {
  CDW_KoltObjectRoot root;
  auto* a = MakeRect(0, 0, 1, 1);
  root.AddChild(a);
  // The root hands both flags down to its children but does not take them itself.
  root.SetVisible(false);
  root.SetLocked(true);
  EXPECT_TRUE(root.IsVisible());
  EXPECT_FALSE(root.IsLocked());
  EXPECT_FALSE(a->IsVisible());
  EXPECT_TRUE(a->IsLocked());
  EXPECT_FALSE(root.IsSelected());
}

TEST(Group, CountContentLooksIntoNestedFolders) {
  CDW_KoltObjectGroupFolder folder;
  auto* group = new CDW_KoltObjectGroup;
  AddNamed(*group, "12345");
  folder.AddChild(group);
  auto* shape = MakeRect(0, 0, 1, 1);
  folder.AddChild(shape);
  auto* nested = new CDW_KoltObjectGroupFolder;
  AddNamed(*nested, "xy");
  folder.AddChild(nested);
  CDW_KoltObject* last = nullptr;
  // A group counts as one item whatever it holds, while a nested folder is replaced by its
  // contents: 1 group + 1 shape + 2 for x and y = 4. The last item reported is the folder's own
  // shape, not y.
  EXPECT_EQ(folder.CountContent(&last), 4);
  EXPECT_EQ(last, shape);
}

TEST(Group, CanvasReappliesItsAngleInsteadOfAddingIt) {
  CDW_KoltObjectCanvas canvas;
  canvas.AddChild(MakeRect(0, 0, 96, 48));
  TDW_CanvasPlacement p;
  p.width = 1;
  p.height = 0.5;
  p.angle = 30;
  canvas.SetReferencePoint(0.5, 0.25);
  canvas.ApplyLayerAttributes(p);
  p.angle = 45;
  // The second call must replace the 30 degrees by 45 instead of turning on to 75. A canvas given
  // 45 straight away serves as the reference, with a small tolerance for the rounding of the extra
  // turn.
  canvas.ApplyLayerAttributes(p);
  EXPECT_EQ(canvas.GetAppliedAngle(), 45);
  CDW_KoltObjectCanvas direct;
  direct.AddChild(MakeRect(0, 0, 96, 48));
  direct.SetReferencePoint(0.5, 0.25);
  direct.ApplyLayerAttributes(p);
  EXPECT_NEAR(canvas.GetWidth(), direct.GetWidth(), 1e-6);
  EXPECT_NEAR(canvas.GetHeight(), direct.GetHeight(), 1e-6);
}
