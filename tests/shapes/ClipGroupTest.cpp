// Clip path and clip mask groups: marking a single group, grouping objects from several layers
// into a marked group at the back-most object's place, releasing the marks, the key travelling
// with the attributes, and the main window's page snapshot undoing a grouping exactly.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "shapes/ClipGroups.h"
#include "tests/shapes/BoolOpTestPage.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

std::int32_t KeyOf(const CDW_KoltObject* object) {
  std::int32_t key = -1;
  object->GetGroupKey(key);
  return key;
}

std::string NameOf(const CDW_KoltObject* object) { return object->GetName().ToStdString(); }

// The tree with kinds, names, group keys, layer colours and bounds, for before/after comparisons.
void DumpTree(const CDW_KoltObject* object, int depth, std::string& out) {
  const TDW_ObjectRect& b = object->GetBounds();
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + std::to_string(object->GetKind()) + " \"" +
         NameOf(object) + "\" key=" + std::to_string(KeyOf(object)) +
         " layer=" + std::to_string(object->GetLayerColor()) + " [" + Num(b.left) + "," + Num(b.top) + "," +
         Num(b.right) + "," + Num(b.bottom) + "]\n";
  for (const CDW_KoltObject* child : object->GetChildren()) DumpTree(child, depth + 1, out);
}

std::string DumpTree(const CDW_KoltObject* root) {
  std::string out;
  DumpTree(root, 0, out);
  return out;
}

CDW_KoltObject* MakeGroupOf(int children, double x) {
  auto* group = new CDW_KoltObjectGroup();
  for (int i = 0; i < children; ++i) group->AddChild(MakeRectShape(x + 10 * i, 0, x + 10 * i + 5, 5));
  group->SetName(CDW_String("<Group>"));
  return group;
}

// A page with two layers: layer A holds shapes a0..a2 and a group of two, layer B shapes b0, b1.
class ClipGroupPage : public cliptest::UtilityPageTest {
 protected:
  void SetUp() override {
    UtilityPageTest::SetUp();
    layerA_ = new CDW_KoltObjectGroupFolder();
    layerB_ = new CDW_KoltObjectGroupFolder();
    for (int i = 0; i < 3; ++i) layerA_->AddChild(MakeRectShape(20.0 * i, 0, 20.0 * i + 10, 10));
    layerA_->AddChild(MakeGroupOf(2, 200));
    for (int i = 0; i < 2; ++i) layerB_->AddChild(MakeRectShape(20.0 * i, 50, 20.0 * i + 10, 60));
    page_->AddObject(layerA_, 1, nullptr);
    page_->AddObject(layerB_, 1, nullptr);
    // Layers pass no colour to their children: each object carries its layer's.
    for (CDW_KoltObject* child : layerA_->GetChildren()) child->SetLayerColorRecursive(layerA_->GetLayerColor());
    for (CDW_KoltObject* child : layerB_->GetChildren()) child->SetLayerColorRecursive(layerB_->GetLayerColor());
    page_->RenumberObjects();
  }

  CDW_KoltObject* A(int i) const { return layerA_->GetChildren()[static_cast<std::size_t>(i)]; }
  CDW_KoltObject* B(int i) const { return layerB_->GetChildren()[static_cast<std::size_t>(i)]; }
  std::string Tree() const { return DumpTree(page_->GetRoot()); }

  CDW_KoltObject* layerA_ = nullptr;
  CDW_KoltObject* layerB_ = nullptr;
};

TEST_F(ClipGroupPage, SingleGroupIsMarkedInPlace) {
  struct Case {
    CDW_KoltObject* (*make)(const std::vector<CDW_KoltObject*>&);
    std::int32_t key;
    const char* name;
  };
  for (const Case& c : {Case{kolt_clip::MakeClipPath, kolt_clip::kGroupKeyClipPath, "<ClipPath>"},
                        Case{kolt_clip::MakeClipMask, kolt_clip::kGroupKeyClipMask, "<ClipMask>"}}) {
    CDW_KoltObject* group = A(3);
    const int children = group->GetChildCount();
    EXPECT_EQ(c.make({group}), group) << c.name;
    EXPECT_EQ(KeyOf(group), c.key);
    EXPECT_EQ(NameOf(group), c.name);
    EXPECT_EQ(group->GetParent(), layerA_);
    EXPECT_EQ(group->GetChildCount(), children);
  }
}

TEST_F(ClipGroupPage, NothingToGroupAnswersNoneAndChangesNothing) {
  CDW_KoltObject* lonely = MakeGroupOf(1, 300);
  layerB_->AddChild(lonely);
  CDW_KoltObject* orphan = MakeRectShape(0, 0, 1, 1);
  orphan->SetOrderNumber(0);  // back-most, without a parent
  page_->RenumberObjects();
  // An object and the layer holding it with order numbers that put the object first: the layer
  // would have to go into the group it receives.
  auto staleOrder = [&]() -> std::vector<CDW_KoltObject*> {
    A(0)->SetOrderNumber(-5);
    return {layerA_, A(0)};
  };
  const struct {
    const char* what;
    std::vector<CDW_KoltObject*> list;
  } cases[] = {
      {"empty", {}},
      {"only null entries", {nullptr, nullptr}},
      {"single shape", {A(0)}},
      {"single group of one child", {lonely}},
      {"single layer of several children", {layerA_}},
      {"back-most without parent", {orphan, A(1), B(0)}},
      {"back-most held by a listed layer", staleOrder()},
  };
  for (const auto& c : cases) {
    const std::string before = Tree();
    EXPECT_EQ(kolt_clip::MakeClipPath(c.list), nullptr) << c.what;
    EXPECT_EQ(kolt_clip::MakeClipMask(c.list), nullptr) << c.what;
    EXPECT_EQ(Tree(), before) << c.what;
  }
  delete orphan;
}

TEST_F(ClipGroupPage, ObjectsFromTwoLayersGoIntoOneGroupAtTheBackMostPlace) {
  CDW_KoltObject* a1 = A(1);
  CDW_KoltObject* a2 = A(2);
  CDW_KoltObject* b0 = B(0);
  const std::uint32_t layerColorA = a1->GetLayerColor();
  ASSERT_NE(layerColorA, b0->GetLayerColor());
  const TDW_ObjectRect boundsB0 = b0->GetBounds();
  // Listed front to back and with a null entry: the order numbers decide.
  CDW_KoltObject* group = kolt_clip::MakeClipMask({b0, nullptr, a2, a1});
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetKind(), kKindGroup);
  EXPECT_EQ(KeyOf(group), kolt_clip::kGroupKeyClipMask);
  EXPECT_EQ(NameOf(group), "<ClipMask>");
  EXPECT_EQ(group->GetParent(), layerA_);
  EXPECT_EQ(layerA_->IndexOfChild(group), 1);
  EXPECT_EQ(group->GetChildren(), (std::vector<CDW_KoltObject*>{a1, a2, b0}));
  // Like the page's grouping, the group joins the back-most object's layer.
  EXPECT_EQ(group->GetLayerColor(), layerColorA);
  EXPECT_EQ(layerA_->GetChildCount(), 3);
  EXPECT_EQ(layerB_->GetChildCount(), 1);
  for (const CDW_KoltObject* child : group->GetChildren()) {
    EXPECT_EQ(child->GetParent(), group);
    EXPECT_EQ(child->GetLayerColor(), layerColorA);
    EXPECT_EQ(KeyOf(child), kolt_clip::kGroupKeyPlain);
  }
  const TDW_ObjectRect& moved = b0->GetBounds();
  EXPECT_EQ(moved.left, boundsB0.left);
  EXPECT_EQ(moved.top, boundsB0.top);
  EXPECT_EQ(moved.right, boundsB0.right);
  EXPECT_EQ(moved.bottom, boundsB0.bottom);
}

TEST_F(ClipGroupPage, TheKeyTravelsWithTheAttributes) {
  CDW_KoltObject* group = kolt_clip::MakeClipPath({A(0), A(1)});
  ASSERT_NE(group, nullptr);
  auto copy = std::make_unique<CDW_KoltObjectGroup>();
  group->CopyAttributesTo(*copy, kAttrNames);
  EXPECT_EQ(KeyOf(copy.get()), kolt_clip::kGroupKeyClipPath);
  EXPECT_EQ(NameOf(copy.get()), "<ClipPath>");
  // Without the name flag the key still goes along; a plain source clears a marked target.
  CDW_KoltObject* shape = MakeRectShape(0, 0, 1, 1);
  group->CopyAttributesTo(*shape, 0);
  EXPECT_EQ(KeyOf(shape), kolt_clip::kGroupKeyClipPath);
  B(0)->CopyAttributesTo(*shape, 0);
  EXPECT_EQ(KeyOf(shape), kolt_clip::kGroupKeyPlain);
  delete shape;
  // A duplicate of the group is a clip group too.
  std::unique_ptr<CDW_KoltObject> duplicate(group->Clone(0, 0));
  ASSERT_NE(duplicate, nullptr);
  EXPECT_EQ(KeyOf(duplicate.get()), kolt_clip::kGroupKeyClipPath);
}

TEST(ClipGroupRelease, KeysAndOnlyTheirOwnNamesAreReset) {
  const struct {
    std::int32_t key;
    const char* name;
    std::int32_t keyAfter;
    const char* nameAfter;
  } cases[] = {
      {1, "<ClipPath>", 0, "<Group>"}, {2, "<ClipMask>", 0, "<Group>"},
      {1, "Outline", 0, "Outline"},    {2, "<clipmask>", 0, "<clipmask>"},  // case-sensitive
      {2, "<ClipPath>", 0, "<ClipPath>"}, {1, "<ClipMask>", 0, "<ClipMask>"},
      {0, "<ClipPath>", 0, "<ClipPath>"}, {3, "<ClipMask>", 3, "<ClipMask>"},
      {-1, "<Group>", -1, "<Group>"},
  };
  std::vector<CDW_KoltObject*> objects{nullptr};
  for (const auto& c : cases) {
    CDW_KoltObject* group = MakeGroupOf(2, 0);
    group->SetGroupKey(c.key);
    group->SetName(CDW_String(c.name));
    objects.push_back(group);
  }
  CDW_KoltObject* shape = MakeRectShape(0, 0, 1, 1);  // keys are cleared on any object listed
  shape->SetGroupKey(kolt_clip::kGroupKeyClipPath);
  objects.push_back(shape);
  EXPECT_TRUE(kolt_clip::ReleaseClipGroups(objects));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(KeyOf(objects[i + 1]), cases[i].keyAfter) << i;
    EXPECT_EQ(NameOf(objects[i + 1]), cases[i].nameAfter) << i;
    EXPECT_EQ(objects[i + 1]->GetChildCount(), 2) << i;
  }
  EXPECT_EQ(KeyOf(shape), kolt_clip::kGroupKeyPlain);
  for (CDW_KoltObject* object : objects) delete object;
}

TEST(ClipGroupCollect, SkipsNullEntriesAndAppends) {
  CDW_KoltObject* first = MakeRectShape(0, 0, 1, 1);
  CDW_KoltObject* second = MakeRectShape(0, 0, 2, 2);
  std::vector<CDW_KoltObject*> list{second};
  kolt_clip::CollectObjects(list, {nullptr, first, nullptr, second});
  EXPECT_EQ(list, (std::vector<CDW_KoltObject*>{second, first, second}));
  delete first;
  delete second;
}

// The main window's command: renumber, take the selection, clear it, group, select the group,
// all in one page snapshot step; undo puts the page back as it was, redo regroups it.
TEST_F(ClipGroupPage, CommandIsUndoneInOneStep) {
  struct Case {
    const char* what;
    CDW_KoltObject* (*make)(const std::vector<CDW_KoltObject*>&);
    std::vector<int> fromA, fromB;
    const char* name;
  };
  const Case cases[] = {
      {"mask over two layers", kolt_clip::MakeClipMask, {2, 0}, {1}, "<ClipMask>"},
      {"path of one group", kolt_clip::MakeClipPath, {3}, {}, "<ClipPath>"},
  };
  for (const Case& c : cases) {
    TDW_ObjectSelection& selection = page_->GetSelection();
    selection.Clear();
    for (int i : c.fromA) selection.Add(A(i), false, false);
    for (int i : c.fromB) selection.Add(B(i), false, false);
    const std::string before = Tree();
    const std::string beforePage = DumpPage(page_);
    ASSERT_TRUE(RunSnapshotEdit(*document_, "Clip", [&](CDW_UndoAction_Kolt*) {
      page_->RenumberObjects();
      std::vector<CDW_KoltObject*> list;
      kolt_clip::CollectObjects(list, selection.objects);
      selection.Clear();
      CDW_KoltObject* group = c.make(list);
      ASSERT_NE(group, nullptr);
      selection.Add(group, false, false);
    })) << c.what;
    const std::string afterPage = DumpPage(page_);
    ASSERT_NE(Tree(), before) << c.what;
    ASSERT_TRUE(document_->GetUndoManager()->Undo()) << c.what;
    EXPECT_EQ(Tree(), before) << c.what;
    EXPECT_EQ(DumpPage(page_), beforePage) << c.what;
    ASSERT_TRUE(document_->GetUndoManager()->Redo()) << c.what;
    EXPECT_EQ(DumpPage(page_), afterPage) << c.what;
    // The page files carry no group key, so the redone group comes back unmarked; only its
    // place, children and name are compared.
    ASSERT_EQ(page_->GetSelection().objects.size(), 1u) << c.what;
    EXPECT_EQ(NameOf(page_->GetSelection().objects[0]), c.name) << c.what;
    // Snapshots replace the page's objects: look the layers up again.
    ASSERT_EQ(page_->GetRoot()->GetChildCount(), 2);
    layerA_ = page_->GetRoot()->GetChildren()[0];
    layerB_ = page_->GetRoot()->GetChildren()[1];
    ASSERT_TRUE(document_->GetUndoManager()->Undo()) << c.what;
    layerA_ = page_->GetRoot()->GetChildren()[0];
    layerB_ = page_->GetRoot()->GetChildren()[1];
    EXPECT_EQ(Tree(), before) << c.what;
  }
}

}  // namespace
}  // namespace kolt::test
