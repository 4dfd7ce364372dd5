// Layer > Send to Page... (CDW_KoltSendLayerDialog::SendSelectionToPage) moving the selection
// leaves both pages, the selection and each page's undo items exactly as the road it replaced:
// each object cloned onto the other page and deleted from its own, one after another. Compared bit for bit on a
// page of layers with a scaled group, hidden members, a group path and a layer the move empties.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "tests/document/ObjectTreeBits.h"
#include "tests/undo/UndoTestSupport.h"
#include "workspace/commands/LayerDialogs.h"

namespace send_to_page_test {
namespace {

using kolt::test::Describe;
using kolt::test::ExpectSameLines;

// Undo items as plain records of what was recorded and where the object stood.
struct FakeItem {
  std::string text;
  CDW_KoltObject* owned = nullptr;
};
struct FakeStep {
  std::vector<FakeItem*> items;
  ~FakeStep() {
    for (FakeItem* item : items) {
      if (item->owned != nullptr) item->owned->DeleteSelf();
      delete item;
    }
  }
  // The objects the deletions' items hold, as they hold them.
  std::vector<std::string> Held(std::int64_t idBase) const {
    std::vector<std::string> lines;
    for (const FakeItem* item : items)
      if (item->owned != nullptr) kolt::test::Describe(*item->owned, item->text, lines, idBase);
    return lines;
  }
  // The items whose record starts so ("add " on the other page, "delete " on the first).
  std::vector<std::string> Texts(const std::string& start) const {
    std::vector<std::string> texts;
    for (const FakeItem* item : items)
      if (item->text.starts_with(start)) texts.push_back(item->text);
    return texts;
  }
};

std::string Place(const CDW_KoltObject* object) {
  const CDW_KoltObject* parent = object->GetParent();
  return std::string(object->GetName().c_str()) + " in " + (parent != nullptr ? parent->GetName().c_str() : "-") +
         " at " + std::to_string(parent != nullptr ? parent->IndexOfChild(object) : -1);
}

std::string PlaceAt(const CDW_KoltObject* object, const CDW_KoltObject* parent, int index) {
  return std::string(object->GetName().c_str()) + " in " + (parent != nullptr ? parent->GetName().c_str() : "-") +
         " at " + std::to_string(parent != nullptr ? index : -1);
}

CDW_UndoActionItem_Kolt* Item(const std::string& text, CDW_KoltObject* owned) {
  return reinterpret_cast<CDW_UndoActionItem_Kolt*>(new FakeItem{text, owned});
}

// The page's undo factory replaced for one test, and put back after it.
class RecordedUndo {
 public:
  RecordedUndo() : saved_(GetUndoItemFactory()) {
    TDW_UndoItemFactory factory;
    factory.newAddLayer = [](TDW_KoltPage*, CDW_KoltObject* o) { return Item("add " + Place(o), nullptr); };
    factory.newDeleteLayer = [](TDW_KoltPage*, CDW_KoltObject* o) { return Item("delete " + Place(o), o); };
    factory.newAddLayerAt = [](TDW_KoltPage*, CDW_KoltObject* o, CDW_KoltObject* parent, int index) {
      return Item("add " + PlaceAt(o, parent, index), nullptr);
    };
    factory.newDeleteLayerAt = [](TDW_KoltPage*, CDW_KoltObject* o, CDW_KoltObject* parent, int index) {
      return Item("delete " + PlaceAt(o, parent, index), o);
    };
    factory.addItem = [](CDW_UndoAction_Kolt* step, CDW_UndoActionItem_Kolt* item) {
      reinterpret_cast<FakeStep*>(step)->items.push_back(reinterpret_cast<FakeItem*>(item));
    };
    SetUndoItemFactory(factory);
  }
  ~RecordedUndo() { SetUndoItemFactory(saved_); }

 private:
  TDW_UndoItemFactory saved_;
};

// The road before: cloned and deleted one object after another, the selection cleared last.
int SendOneByOne(TDW_KoltPage* from, TDW_KoltPage* to, CDW_UndoAction_Kolt* step) {
  std::vector<CDW_KoltObject*> selected = from->GetSelection().objects;
  std::vector<CDW_KoltObject*> sending;
  for (CDW_KoltObject* object : selected) {
    bool inside = false;
    for (CDW_KoltObject* up = object != nullptr ? object->GetParent() : nullptr; up != nullptr && !inside;
         up = up->GetParent())
      inside = std::find(selected.begin(), selected.end(), up) != selected.end();
    if (object != nullptr && !inside) sending.push_back(object);
  }
  from->RenumberObjects();
  CDW_KoltObject::SortByOrderNumber(sending);
  int sent = 0;
  for (CDW_KoltObject* object : sending) {
    CDW_KoltObject* placed = object->Clone(kCloneGeometry | kCloneKeepId, 0xFFFF);
    if (placed == nullptr) continue;
    if (!to->AddObject(placed, 0, step)) {
      placed->DeleteSelf();
      continue;
    }
    from->DeleteObject(object, step);
    ++sent;
  }
  from->GetSelection().Clear();
  return sent;
}

CDW_KoltObject* Shape(const char* name, double x, double y, double size, bool visible = true) {
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {x, y, x + size, y + size};
  shape->GetPathList()->AddCircle(rect);
  shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
  shape->SetName(name);
  shape->SetVisible(visible);
  return shape;
}

CDW_KoltObject* Container(CDW_KoltObject* container, const char* name, const std::vector<CDW_KoltObject*>& members) {
  container->SetName(name);
  for (CDW_KoltObject* member : members) container->AddChild(member);
  return container;
}

CDW_KoltObject* Find(CDW_KoltObject* object, const std::string& name) {
  if (name == object->GetName().c_str()) return object;
  for (CDW_KoltObject* child : object->GetChildren())
    if (CDW_KoltObject* found = Find(child, name)) return found;
  return nullptr;
}

// Back to front: L1 (s1, the scaled group G1 of g1a, hidden g1b and the group G2 of g2a, hidden
// s2), L2 (s3), the group path GP (p1, p2), L3 (the turned r1, r2 whose points are not yet placed
// by its matrix, r3), t1, t2; the other page holds u1. The selection as picked: t2, s3, G1, g1b
// (inside G1: it travels with it), p1 (its group path goes), s2, r2, r1, t1.
struct Scene {
  TDW_KoltDocument document;
  TDW_KoltPage* from = nullptr;
  TDW_KoltPage* to = nullptr;
  std::int64_t idBase = 0;

  Scene() {
    from = new TDW_KoltPage(&document);
    to = new TDW_KoltPage(&document);
    document.AddPage(from);
    document.AddPage(to);
    CDW_KoltObject* s1 = Shape("s1", 10, 10, 30);
    idBase = s1->GetId();
    CDW_KoltObject* g1 = Container(new CDW_KoltObjectGroup(), "G1",
                                   {Shape("g1a", 50, 12, 20), Shape("g1b", 80, 14, 25, false),
                                    Container(new CDW_KoltObjectGroup(), "G2", {Shape("g2a", 90, 30, 12)})});
    TDW_Matrix3x3 scale;
    scale.SetAffine(1.25, 0.1, -0.2, 0.75, 13.5, 7.25);
    g1->ApplyMatrixToPaths(scale, kTransformStore);
    from->AddObject(Container(new CDW_KoltObjectGroupFolder(), "L1", {s1, g1, Shape("s2", 120, 16, 18, false)}), 0,
                    nullptr);
    from->AddObject(Container(new CDW_KoltObjectGroupFolder(), "L2", {Shape("s3", 12, 60, 30)}), 0, nullptr);
    from->AddObject(Container(new CDW_KoltObjectGroupPath(), "GP", {Shape("p1", 50, 62, 20), Shape("p2", 80, 64, 22)}),
                    0, nullptr);
    TDW_Matrix3x3 turn;
    turn.SetAffine(0.8, 0.6, -0.6, 0.8, 40.5, -12.25);
    CDW_KoltObject* r1 = Shape("r1", 20, 150, 24);
    r1->ApplyMatrixToPaths(turn, kTransformStore);
    CDW_KoltObject* r2 = Shape("r2", 60, 150, 24);
    r2->SetMatrix(turn, kTransformStore | kTransformKeepPoints);
    from->AddObject(Container(new CDW_KoltObjectGroupFolder(), "L3", {r1, r2, Shape("r3", 100, 150, 20)}), 0,
                    nullptr);
    from->AddObject(Shape("t1", 14, 110, 30), 0, nullptr);
    from->AddObject(Shape("t2", 60, 120, 40), 0, nullptr);
    to->AddObject(Shape("u1", 100, 100, 20), 0, nullptr);
    // Selecting a member of a selected group would take the group out: g1b is listed as it is.
    for (const char* name : {"t2", "s3", "G1", "g1b", "p1", "s2", "r2", "r1", "t1"}) {
      CDW_KoltObject* object = Find(from->GetRoot(), name);
      if (std::string(name) == "g1b")
        from->GetSelection().AppendUnmarked(object, false);
      else
        from->GetSelection().Add(object, false, true);
    }
  }
  std::vector<std::string> State() const {
    std::vector<std::string> lines = Describe(*from, idBase);
    const std::vector<std::string> other = Describe(*to, idBase);
    lines.insert(lines.end(), other.begin(), other.end());
    lines.push_back("listed " + std::to_string(from->GetSelection().objects.size()) + " nodes " +
                    std::to_string(from->GetSelection().nodes.entries.size()));
    return lines;
  }
};

TEST(SendToPage, MovingGivesThePagesAndStepOfTheOneByOneRoad) {
  RecordedUndo undo;
  for (const bool recorded : {true, false}) {
    SCOPED_TRACE(recorded ? "with an undo step" : "without an undo step");
    Scene old, now;
    ASSERT_EQ(old.State().size(), now.State().size());
    std::string listed;
    for (const CDW_KoltObject* o : now.from->GetSelection().objects) listed += std::string(o->GetName().c_str()) + " ";
    ASSERT_EQ(listed, "t2 s3 G1 g1b p1 s2 r2 r1 t1 ");
    FakeStep oldStep, newStep;
    auto* oldRecord = recorded ? reinterpret_cast<CDW_UndoAction_Kolt*>(&oldStep) : nullptr;
    auto* newRecord = recorded ? reinterpret_cast<CDW_UndoAction_Kolt*>(&newStep) : nullptr;
    const int oldSent = SendOneByOne(old.from, old.to, oldRecord);
    const int newSent = CDW_KoltSendLayerDialog::SendSelectionToPage(now.from, now.to, false, newRecord);
    EXPECT_EQ(oldSent, 8);
    EXPECT_EQ(newSent, oldSent);
    ExpectSameLines(old.State(), now.State());
    // Each page's items come in the order of the one-by-one road, with the objects where it had
    // them; the clones' items now come before the deletions' (the two pages' items replay apart).
    EXPECT_EQ(oldStep.items.size(), newStep.items.size());
    EXPECT_EQ(oldStep.Texts("add "), newStep.Texts("add "));
    EXPECT_EQ(oldStep.Texts("delete "), newStep.Texts("delete "));
    ExpectSameLines(oldStep.Held(old.idBase), newStep.Held(now.idBase));
    // The layer the move emptied went with the group path.
    EXPECT_EQ(Find(now.from->GetRoot(), "L2"), nullptr);
    EXPECT_EQ(Find(now.from->GetRoot(), "GP"), nullptr);
  }
}

// Both pages to nine digits, ids told from the scene's first: the undo record keeps coordinates to
// four decimals, and two documents read back the same record alike only that far.
void Outline(const CDW_KoltObject& object, const std::string& where, std::int64_t idBase, std::vector<std::string>& lines) {
  const std::string at = where + "/" + object.GetName().c_str();
  std::string line = at + " kind " + std::to_string(object.GetKind()) + " id " +
                     std::to_string(object.GetId() == 0 ? 0 : object.GetId() - idBase) + " visible " +
                     std::to_string(object.IsVisible()) + " selected " + std::to_string(object.IsSelected()) + " m";
  for (const auto& row : object.GetObjectMatrix().m)
    for (double v : row) line += " " + kolt::test::Num(v);
  lines.push_back(line);
  if (const CDW_KoltPathList* list = object.GetPathList()) {
    for (const CDW_KoltPath* path : list->paths) {
      std::string points = at + " contour";
      for (const CDW_KoltPathNode* node : path->nodes)
        points += " " + kolt::test::Num(node->x) + "," + kolt::test::Num(node->y);
      lines.push_back(points);
    }
  }
  for (const CDW_KoltObject* child : object.GetChildren()) Outline(*child, at, idBase, lines);
}

std::vector<std::string> Outline(const Scene& scene) {
  std::vector<std::string> lines;
  for (const TDW_KoltPage* page : {scene.from, scene.to}) Outline(*page->GetRoot(), "page", scene.idBase, lines);
  lines.push_back("listed " + std::to_string(scene.from->GetSelection().objects.size()));
  return lines;
}

// The history the window keeps: the dialog's step (items only) committed, undone and made again.
class SendToPageHistory : public kolt::test::UndoEnvironmentTest {};

int SendAsTheDialogDoes(Scene& scene, bool oneByOne) {
  CDW_UndoManager_Kolt* manager = scene.document.GetUndoManager();
  if (manager == nullptr) return -1;
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = manager->NewStep(&scene.document, "Send to Page", 0);
  step->BeginPageSnapshot(0);
  const int sent = oneByOne ? SendOneByOne(scene.from, scene.to, step)
                            : CDW_KoltSendLayerDialog::SendSelectionToPage(scene.from, scene.to, false, step);
  step->StoreItems();
  step->EndPageSnapshot(0);
  manager->AddStep(step);
  return sent;
}

TEST_F(SendToPageHistory, UndoAndRedoGiveThePagesOfTheOneByOneRoad) {
  Scene old, now;
  const std::vector<std::string> start = Outline(now);
  ASSERT_EQ(SendAsTheDialogDoes(old, true), 8);
  ASSERT_EQ(SendAsTheDialogDoes(now, false), 8);
  {
    SCOPED_TRACE("sent");
    ExpectSameLines(old.State(), now.State());
  }
  ASSERT_TRUE(old.document.GetUndoManager()->Undo());
  ASSERT_TRUE(now.document.GetUndoManager()->Undo());
  {
    SCOPED_TRACE("undone");
    ExpectSameLines(Outline(old), Outline(now));
    // Everything is back where it stood, the other page as it was.
    EXPECT_NE(Find(now.from->GetRoot(), "L2"), nullptr);
    EXPECT_NE(Find(now.from->GetRoot(), "GP"), nullptr);
    EXPECT_EQ(now.to->GetRoot()->GetChildCount(), 1);
    EXPECT_EQ(now.from->GetRoot()->GetChildCount(), Scene().from->GetRoot()->GetChildCount());
  }
  ASSERT_TRUE(old.document.GetUndoManager()->Redo());
  ASSERT_TRUE(now.document.GetUndoManager()->Redo());
  {
    SCOPED_TRACE("made again");
    ExpectSameLines(Outline(old), Outline(now));
    EXPECT_EQ(now.to->GetRoot()->GetChildCount(), 9);
  }
  EXPECT_NE(start, Outline(now));
}

}  // namespace
}  // namespace send_to_page_test
