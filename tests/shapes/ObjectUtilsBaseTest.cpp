// The object utility base: which objects become sources and leaves, which objects an operation
// acts on, and how results take the sources' place in the tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/CDW_KoltObjectRoot.h"
#include "document/TDW_KoltPage.h"
#include "shapes/CDW_KoltObjectUtilsBase.h"
#include "tests/shapes/ObjectUtilsTestTrees.h"

namespace {

namespace uts = objutilstest;
using UtilsNames = std::vector<std::string>;
// Exposes the changed flag's reset, as a caching subclass does.
class UtilsBaseProbe : public CDW_KoltObjectUtilsBase {
 public:
  using CDW_KoltObjectUtilsBase::SetChanged;
};

// A page with one layer "L" holding: A, nested folder N {B, group G {C, D}}, empty folder E, F.
struct UtilsBaseTree {
  TDW_KoltPage page{nullptr};
  CDW_KoltObject* layer = nullptr;
  CDW_KoltObject* a = uts::Shape("A", {{0, 0, 10, 10}});
  CDW_KoltObject* b = uts::Shape("B", {{20, 0, 30, 10}});
  CDW_KoltObject* c = uts::Shape("C", {{40, 0, 50, 10}});
  CDW_KoltObject* d = uts::Shape("D", {{60, 0, 70, 10}});
  CDW_KoltObject* f = uts::Shape("F", {{80, 0, 90, 10}});
  CDW_KoltObject* g = uts::Group("G", {c, d});
  CDW_KoltObject* nested = uts::Folder("N", {b, g});
  CDW_KoltObject* empty = uts::Folder("E");
  UtilsBaseTree() {
    layer = uts::Folder("L", {a, nested, empty, f});
    page.GetRoot()->AddChild(layer);
  }
};

TEST(ObjectUtilsBase, FoldersAreLookedThroughAndGroupsAreOneLeaf) {
  struct LeafCase {
    const char* what;
    int pick;  // 0 layer, 1 nested folder, 2 empty folder, 3 group, 4 null
    int flags;
    UtilsNames sources;
    UtilsNames leaves;
  };
  const LeafCase cases[] = {
      {"layer", 0, 0, {"L"}, {"A", "B", "G", "F"}},
      {"nested folder", 1, 0, {"N"}, {"B", "G"}},
      {"empty folder adds nothing", 2, 0, {}, {}},
      {"group is a single leaf", 3, 0, {"G"}, {"G"}},
      {"null", 4, 3, {}, {}},
  };
  for (const LeafCase& c : cases) {
    SCOPED_TRACE(c.what);
    UtilsBaseTree t;
    CDW_KoltObject* picks[] = {t.layer, t.nested, t.empty, t.g, nullptr};
    UtilsBaseProbe u;
    u.SetChanged(false);
    u.AddObject(picks[c.pick], c.flags);
    EXPECT_EQ(uts::NamesOf(u.GetSources()), c.sources);
    EXPECT_EQ(uts::NamesOf(u.GetLeaves()), c.leaves);
    EXPECT_EQ(u.IsChanged(), !c.sources.empty());
  }
}

TEST(ObjectUtilsBase, FlagsSkipLockedAndInvisibleLeavesButNotInsideAGroup) {
  UtilsBaseTree t;
  t.a->SetLocked(true);
  t.f->SetVisible(false);
  t.d->SetLocked(true);  // a locked child of an unlocked group
  CDW_KoltObjectUtilsBase u;
  u.AddObject(t.layer, 3);
  EXPECT_EQ(uts::NamesOf(u.GetLeaves()), (UtilsNames{"B", "G"}));

  std::vector<CDW_KoltObject*> targets;
  u.CollectTargets(targets, 0);
  EXPECT_EQ(uts::NamesOf(targets), (UtilsNames{"B", "C", "D"}));
  targets.clear();
  u.CollectTargets(targets, 2);
  EXPECT_EQ(uts::NamesOf(targets), (UtilsNames{"B", "C"}));

  // A locked or invisible object given directly yields nothing and is not listed.
  CDW_KoltObjectUtilsBase v;
  v.AddObject(t.a, 2);
  v.AddObject(t.f, 1);
  EXPECT_TRUE(v.GetSources().empty());
  v.AddObject(t.a, 1);
  EXPECT_EQ(uts::NamesOf(v.GetSources()), (UtilsNames{"A"}));
}

TEST(ObjectUtilsBase, CollectTargetsAppendsAndDropsOnlyAdjacentRepeats) {
  UtilsBaseTree t;
  CDW_KoltObjectUtilsBase u;
  // Sources are not deduplicated: C, C adjacent; A ... A apart.
  u.AddObjects({t.a, t.c, t.c, t.g, t.a}, 0);
  EXPECT_EQ(u.GetSources().size(), 5u);
  std::vector<CDW_KoltObject*> targets{t.f};
  u.CollectTargets(targets, 0);
  EXPECT_EQ(uts::NamesOf(targets), (UtilsNames{"F", "A", "C", "D", "A"}));

  CDW_KoltObjectUtilsBase none;
  std::vector<CDW_KoltObject*> untouched{t.f, t.f};
  none.CollectTargets(untouched, 0);
  EXPECT_EQ(untouched.size(), 2u);
}

TEST(ObjectUtilsBase, ResetAndPageObjects) {
  UtilsBaseTree t;
  CDW_KoltObject* second = uts::Folder("L2", {uts::Shape("X", {{0, 0, 1, 1}})});
  t.page.GetRoot()->AddChild(second);
  t.page.GetRoot()->AddChild(uts::Folder("Empty layer"));
  UtilsBaseProbe u;
  u.AddPageObjects(&t.page, 0);
  EXPECT_EQ(uts::NamesOf(u.GetSources()), (UtilsNames{"L", "L2"}));
  EXPECT_EQ(uts::NamesOf(u.GetLeaves()), (UtilsNames{"A", "B", "G", "F", "X"}));
  EXPECT_EQ(u.GetAnchorObject(), t.layer);

  u.SetChanged(false);
  EXPECT_EQ(&u.Reset(), &u);
  EXPECT_TRUE(u.GetSources().empty());
  EXPECT_TRUE(u.GetLeaves().empty());
  EXPECT_TRUE(u.IsChanged());
  EXPECT_EQ(u.GetAnchorObject(), nullptr);
  u.AddPageObjects(nullptr, 0);
  EXPECT_TRUE(u.GetSources().empty());
}

TEST(ObjectUtilsBase, TopObjectsKeepNonAdjacentRepeats) {
  UtilsBaseTree t;
  CDW_KoltObject* detached = uts::Shape("Loose", {{0, 0, 1, 1}});
  CDW_KoltObject* other = uts::Folder("M", {uts::Shape("Y", {{0, 0, 1, 1}})});
  t.page.GetRoot()->AddChild(other);
  CDW_KoltObjectUtilsBase u;
  std::vector<CDW_KoltObject*> tops{detached};
  u.GetTopObjects({t.a, t.c, other->ChildAt(0), t.f, t.layer, detached, nullptr}, tops);
  EXPECT_EQ(uts::NamesOf(tops), (UtilsNames{"L", "M", "L", "Loose"}));
  delete detached;
}

TEST(ObjectUtilsBase, RefreshSourcesBakesTheTopObjectsGeometry) {
  UtilsBaseTree t;
  TDW_Matrix3x3 shift;
  shift.SetAffine(1, 0, 0, 1, 96, 48);
  t.c->Transform(shift, 0);
  ASSERT_FALSE(CDW_KoltObject::IsIdentityMatrix(t.c->GetObjectMatrix()));
  const double x = t.c->GetPathList()->paths[0]->nodes[0]->x;
  CDW_KoltObjectUtilsBase u;
  u.RefreshSources({t.c});
  const CDW_KoltPathNode* node = t.c->GetPathList()->paths[0]->nodes[0];
  EXPECT_TRUE(CDW_KoltObject::IsIdentityMatrix(t.c->GetObjectMatrix()));
  EXPECT_DOUBLE_EQ(node->x, x);
  EXPECT_DOUBLE_EQ(node->localX, node->x);
  EXPECT_DOUBLE_EQ(node->localY, node->y);
}

TEST(ObjectUtilsBase, ListedAncestorAndPathObjects) {
  UtilsBaseTree t;
  CDW_KoltObjectUtilsBase u;
  u.AddObjects({t.nested, t.f}, 0);
  EXPECT_EQ(u.FindListedAncestor(t.d), t.nested);
  EXPECT_EQ(u.FindListedAncestor(t.nested), t.nested);
  EXPECT_EQ(u.FindListedAncestor(t.a), nullptr);
  EXPECT_EQ(u.FindListedAncestor(nullptr), nullptr);

  // Post-order, groups and folders (empty own outlines) are not listed.
  t.g->AddChild(uts::Shape("NoContours", {}));
  std::vector<CDW_KoltObject*> paths;
  u.CollectPathObjects(paths);
  EXPECT_EQ(uts::NamesOf(paths), (UtilsNames{"B", "C", "D", "F"}));
}

TEST(ObjectUtilsBase, SourceBoundsUnion) {
  UtilsBaseTree t;
  TDW_ObjectRect rect{1, 2, 3, 4};
  EXPECT_FALSE(CDW_KoltObjectUtilsBase::SourceBoundsUnion({}, rect));
  EXPECT_DOUBLE_EQ(rect.left, 1);
  CDW_KoltObject* low = uts::Shape("Low", {{-5, 30, 2, 40}});
  t.layer->AddChild(low);
  ASSERT_TRUE(CDW_KoltObjectUtilsBase::SourceBoundsUnion({t.b, low, nullptr, t.d}, rect));
  EXPECT_DOUBLE_EQ(rect.left, low->GetBounds().left);
  EXPECT_DOUBLE_EQ(rect.top, t.b->GetBounds().top);
  EXPECT_DOUBLE_EQ(rect.right, t.d->GetBounds().right);
  EXPECT_DOUBLE_EQ(rect.bottom, low->GetBounds().bottom);
}

TEST(ObjectUtilsBase, ReplaceObjectTakesTheOldPlace) {
  UtilsBaseTree t;
  CDW_KoltObjectUtilsBase u;
  EXPECT_TRUE(u.ReplaceObject(t.nested, uts::Shape("New", {{0, 0, 5, 5}})));
  EXPECT_EQ(uts::ChildNames(*t.layer), (UtilsNames{"A", "New", "E", "F"}));

  // Refused without change: no parent, nulls, the same object, a new object holding the old.
  CDW_KoltObject* loose = uts::Shape("Loose", {{0, 0, 1, 1}});
  CDW_KoltObject* holder = uts::Group("Holder", {uts::Shape("H", {{0, 0, 1, 1}})});
  EXPECT_FALSE(u.ReplaceObject(loose, t.a));
  EXPECT_FALSE(u.ReplaceObject(nullptr, loose));
  EXPECT_FALSE(u.ReplaceObject(t.a, nullptr));
  EXPECT_FALSE(u.ReplaceObject(t.a, t.a));
  EXPECT_FALSE(u.ReplaceObject(holder->ChildAt(0), holder));
  EXPECT_EQ(uts::ChildNames(*t.layer), (UtilsNames{"A", "New", "E", "F"}));
  delete loose;
  delete holder;
}

TEST(ObjectUtilsBase, ReplaceSourcesPutsTheResultWhereTheAnchorsSourceWas) {
  UtilsBaseTree t;
  CDW_KoltObjectUtilsBase u;
  // The anchor (first source) is the nested folder; the result goes where it was.
  u.AddObjects({t.nested, t.f}, 0);
  CDW_KoltObject* result = uts::Shape("R", {{0, 0, 5, 5}});
  ASSERT_TRUE(u.ReplaceSources(result));
  EXPECT_EQ(uts::ChildNames(*t.layer), (UtilsNames{"A", "R", "E"}));
  EXPECT_EQ(uts::NamesOf(u.GetSources()), (UtilsNames{"<null>", "<null>"}));
  EXPECT_EQ(result->GetParent(), t.layer);
}

TEST(ObjectUtilsBase, ReplaceSourcesKeepsAParentlessSourceAndRefusesWithoutAPlace) {
  UtilsBaseTree t;
  CDW_KoltObject* loose = uts::Shape("Loose", {{0, 0, 1, 1}});
  CDW_KoltObjectUtilsBase u;
  u.AddObjects({t.a, loose}, 0);
  ASSERT_TRUE(u.ReplaceSources(uts::Shape("R", {{0, 0, 5, 5}})));
  EXPECT_EQ(uts::ChildNames(*t.layer), (UtilsNames{"R", "N", "E", "F"}));
  EXPECT_EQ(uts::NamesOf(u.GetSources()), (UtilsNames{"<null>", "Loose"}));

  // No result, no sources, or an anchor without a parent: nothing happens.
  CDW_KoltObjectUtilsBase empty;
  CDW_KoltObject* unused = uts::Shape("Unused", {{0, 0, 1, 1}});
  EXPECT_FALSE(empty.ReplaceSources(unused));
  EXPECT_FALSE(u.ReplaceSources(nullptr));
  CDW_KoltObjectUtilsBase parentless;
  parentless.AddObject(loose, 0);
  EXPECT_FALSE(parentless.ReplaceSources(unused));
  EXPECT_EQ(uts::NamesOf(parentless.GetSources()), (UtilsNames{"Loose"}));
  delete unused;
  delete loose;
}

TEST(ObjectUtilsBase, ReplaceSourcesSurvivesRepeatedAndNestedSources) {
  // Listed twice, and a child listed beside its group: each object is deleted once and the
  // result is not put inside a source that goes.
  UtilsBaseTree t;
  CDW_KoltObjectUtilsBase u;
  u.AddObjects({t.c, t.g, t.a, t.a}, 0);
  CDW_KoltObject* result = uts::Shape("R", {{0, 0, 5, 5}});
  ASSERT_TRUE(u.ReplaceSources(result));
  EXPECT_EQ(uts::ChildNames(*t.nested), (UtilsNames{"B", "R"}));
  EXPECT_EQ(uts::ChildNames(*t.layer), (UtilsNames{"N", "E", "F"}));
  for (const CDW_KoltObject* s : u.GetSources()) EXPECT_EQ(s, nullptr);
  std::vector<CDW_KoltObject*> targets;
  u.CollectTargets(targets, 0);  // leaves of deleted sources are not touched
  EXPECT_TRUE(targets.empty());
}

}  // namespace
