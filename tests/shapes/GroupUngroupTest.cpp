// Group and ungroup: the page's operations and the path utility's are one; group order, name and
// layer colour; ungrouping into the parent's front, texts broken apart, lists that name an object
// twice; each run as the main window runs it is undone exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltPageTextServices.h"
#include "shapes/CDW_KoltObjectUtilsPath.h"
#include "tests/shapes/ObjectUtilsTestTrees.h"
#include "tests/undo/UndoTestSupport.h"

namespace {

namespace uts = objutilstest;
using GroupNames = std::vector<std::string>;

// A text stand-in with a layout kind the test's layout service reports.
class GroupingText : public uts::TestText {
 public:
  GroupingText(const char* name, int layout, std::initializer_list<CDW_KoltObject*> glyphs)
      : uts::TestText(name, glyphs), layout_(layout) {}
  int layout_;
};

int GroupingLayoutOf(const CDW_KoltObject* object) {
  const auto* text = dynamic_cast<const GroupingText*>(object);
  return text != nullptr ? text->layout_ : 0;
}

class GroupUngroup : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = TextServices();
    TDW_TextServices services;
    services.layoutOf = &GroupingLayoutOf;
    SetTextServices(services);
    RegisterPathConversionServices();
    layer_ = uts::Folder("Layer");
    page_.GetRoot()->AddChild(layer_);
  }
  void TearDown() override { SetTextServices(saved_); }

  CDW_KoltObject* Add(CDW_KoltObject* object) {
    layer_->AddChild(object);
    return object;
  }

  TDW_KoltPage page_{nullptr};
  CDW_KoltObject* layer_ = nullptr;
  TDW_TextServices saved_;
};

TEST_F(GroupUngroup, GroupingReversesTheListAndTakesTheLastLayerColour) {
  CDW_KoltObject* a = Add(uts::Shape("A", {{0, 0, 1, 1}}));
  CDW_KoltObject* b = Add(uts::Shape("B", {{2, 0, 3, 1}}));
  CDW_KoltObject* c = Add(uts::Shape("C", {{4, 0, 5, 1}}));
  Add(uts::Shape("D", {{6, 0, 7, 1}}));
  a->SetLayerColorRecursive(0x111111);
  c->SetLayerColorRecursive(0x333333);
  CDW_KoltObject* group = CDW_KoltObjectUtilsPath::GroupObjects({a, nullptr, b, c});
  ASSERT_NE(nullptr, group);
  EXPECT_EQ(kKindGroup, group->GetKind());
  EXPECT_EQ("<group>", group->GetName().ToStdString());
  EXPECT_EQ(GroupNames({"C", "B", "A"}), uts::ChildNames(*group));
  EXPECT_EQ(GroupNames({"D"}), uts::ChildNames(*layer_));
  EXPECT_EQ(nullptr, group->GetParent());
  for (const CDW_KoltObject* o : {group, a, b, c}) EXPECT_EQ(0x333333u, o->GetLayerColor());
  delete group;

  EXPECT_EQ(nullptr, CDW_KoltObjectUtilsPath::GroupObjects({}));
  EXPECT_EQ(nullptr, CDW_KoltObjectUtilsPath::GroupObjects({nullptr}));
}

TEST_F(GroupUngroup, ThePageGroupsWithTheSameFunction) {
  CDW_KoltObject* x = uts::Shape("X", {{0, 0, 1, 1}});
  CDW_KoltObject* y = uts::Shape("Y", {{2, 0, 3, 1}});
  page_.AddObject(x, 0, nullptr);
  page_.AddObject(y, 0, nullptr);
  page_.GetSelection().Add(x, false, false);
  page_.GetSelection().Add(y, false, false);
  ASSERT_TRUE(page_.GroupSelection());
  CDW_KoltObject* group = page_.GetRoot()->GetChildren().back();
  EXPECT_EQ("<group>", group->GetName().ToStdString());
  EXPECT_EQ(GroupNames({"Y", "X"}), uts::ChildNames(*group));
  ASSERT_EQ(1u, page_.GetSelection().objects.size());
  EXPECT_EQ(group, page_.GetSelection().objects.front());
}

TEST_F(GroupUngroup, UngroupingMovesTheChildrenToTheFrontOfTheParent) {
  Add(uts::Shape("first", {{0, 0, 1, 1}}));
  CDW_KoltObject* inner = uts::Group("inner", {uts::Shape("deep", {{0, 0, 1, 1}})});
  CDW_KoltObject* group = Add(uts::Group("group", {uts::Shape("g1", {{0, 0, 1, 1}}), inner}));
  Add(uts::Shape("last", {{0, 0, 1, 1}}));
  CDW_KoltObject* plain = layer_->ChildAt(0);
  EXPECT_TRUE(CDW_KoltObjectUtilsPath::UngroupObjects({plain, nullptr, group}));
  EXPECT_EQ(GroupNames({"first", "last", "g1", "inner"}), uts::ChildNames(*layer_));
  // Nested groups stay; a plain shape is left as it is.
  EXPECT_EQ(inner, layer_->ChildAt(3));
  EXPECT_EQ(plain, layer_->ChildAt(0));
}

TEST_F(GroupUngroup, ListsNamingAnObjectTwiceAreUngroupedOnce) {
  // The second entry of each would be a deleted object.
  CDW_KoltObject* group = Add(uts::Group("group", {uts::Shape("a", {{0, 0, 1, 1}})}));
  auto* glyph = new uts::TestGlyph({{0, 0, 5, 5}});
  CDW_KoltObject* text = Add(new GroupingText("arched", 3, {glyph}));
  EXPECT_TRUE(CDW_KoltObjectUtilsPath::UngroupObjects({group, group, text, glyph, text}));
  EXPECT_EQ(GroupNames({"arched", "a"}), uts::ChildNames(*layer_));
  EXPECT_EQ(kKindFolder, layer_->ChildAt(0)->GetKind());
}

TEST_F(GroupUngroup, TextsBreakApartByLayout) {
  struct TextCase {
    int layout;
    bool broken;  // arched and path texts become glyph shapes; the others need the text library
  };
  for (const TextCase& c : {TextCase{0, false}, TextCase{1, false}, TextCase{2, true}, TextCase{3, true}}) {
    SCOPED_TRACE(c.layout);
    TDW_KoltPage page(nullptr);
    CDW_KoltObject* layer = uts::Folder("Layer");
    page.GetRoot()->AddChild(layer);
    auto* text = new GroupingText("ab", c.layout,
                                  {new uts::TestGlyph({{0, 0, 5, 5}}), new uts::TestGlyph({{6, 0, 9, 5}})});
    layer->AddChild(uts::Shape("before", {{0, 0, 1, 1}}));
    layer->AddChild(text);
    layer->AddChild(uts::Shape("after", {{0, 0, 1, 1}}));
    EXPECT_TRUE(CDW_KoltObjectUtilsPath::UngroupObjects({text}));
    EXPECT_EQ(GroupNames({"before", "ab", "after"}), uts::ChildNames(*layer));
    CDW_KoltObject* middle = layer->ChildAt(1);
    if (c.broken) {
      EXPECT_EQ(kKindFolder, middle->GetKind());
      ASSERT_EQ(2, middle->GetChildCount());
      EXPECT_EQ(uts::ContourBoxes(*middle->ChildAt(1)), std::vector<uts::Box>({{6, 0, 9, 5}}));
    } else {
      // Without the text library's glyph insertion a text cannot be split: it stays whole.
      EXPECT_EQ(text, middle);
      EXPECT_EQ(2, text->GetChildCount());
    }
  }
}

// The page's Group and Ungroup on a real document, each inside one snapshot step.
class GroupUngroupUndo : public kolt::test::UndoEnvironmentTest {};

TEST_F(GroupUngroupUndo, GroupingAndUngroupingAreUndoneExactly) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  for (int i = 0; i < 3; ++i) {
    CDW_KoltObject* shape = kolt::test::MakeRectShape(10.0 * i, 0, 10.0 * i + 8, 8);
    shape->Translate(0.1 * i, 0, kTransformStore);
    page->AddObject(shape, 1, nullptr);
  }
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  struct Step {
    const char* what;
    std::vector<int> selected;
    bool group;
  };
  // Group the first two, group that group with the third, ungroup the outer, ungroup the inner.
  const Step steps[] = {{"group", {0, 1}, true}, {"group again", {0, 1}, true}, {"ungroup", {0}, false},
                        {"ungroup inner", {0}, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    page->GetSelection().Clear();
    for (int index : s.selected) page->GetSelection().Add(page->GetRoot()->ChildAt(index), false, false);
    const std::string before = kolt::test::DumpPage(page);
    ASSERT_TRUE(kolt::test::RunSnapshotEdit(document, s.what, [&](CDW_UndoAction_Kolt*) {
      page->RenumberObjects();
      if (s.group) {
        page->GroupSelection();
      } else {
        page->UngroupSelection();
      }
    }));
    const std::string after = kolt::test::DumpPage(page);
    ASSERT_NE(before, after);
    ASSERT_TRUE(manager->Undo());
    EXPECT_EQ(before, kolt::test::DumpPage(page));
    ASSERT_TRUE(manager->Redo());
    EXPECT_EQ(after, kolt::test::DumpPage(page));
  }
  // Back to three plain shapes.
  EXPECT_EQ(3, page->GetRoot()->GetChildCount());
}

}  // namespace
