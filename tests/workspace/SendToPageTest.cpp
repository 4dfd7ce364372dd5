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
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPathList.h"
#include "tests/document/ObjectTreeBits.h"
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

// Back to front: L1 (s1, the scaled group G1 of g1a and hidden g1b, hidden s2), L2 (s3), the group
// path GP (p1, p2), t1, t2; the other page holds u1. The selection as picked: t2, s3, G1, g1b
// (inside G1: it travels with it), p1 (its group path goes), s2, t1.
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
                                   {Shape("g1a", 50, 12, 20), Shape("g1b", 80, 14, 25, false)});
    TDW_Matrix3x3 scale;
    scale.SetAffine(1.25, 0.1, -0.2, 0.75, 13.5, 7.25);
    g1->ApplyMatrixToPaths(scale, kTransformStore);
    from->AddObject(Container(new CDW_KoltObjectGroupFolder(), "L1", {s1, g1, Shape("s2", 120, 16, 18, false)}), 0,
                    nullptr);
    from->AddObject(Container(new CDW_KoltObjectGroupFolder(), "L2", {Shape("s3", 12, 60, 30)}), 0, nullptr);
    from->AddObject(Container(new CDW_KoltObjectGroupPath(), "GP", {Shape("p1", 50, 62, 20), Shape("p2", 80, 64, 22)}),
                    0, nullptr);
    from->AddObject(Shape("t1", 14, 110, 30), 0, nullptr);
    from->AddObject(Shape("t2", 60, 120, 40), 0, nullptr);
    to->AddObject(Shape("u1", 100, 100, 20), 0, nullptr);
    // Selecting a member of a selected group would take the group out: g1b is listed as it is.
    for (const char* name : {"t2", "s3", "G1", "g1b", "p1", "s2", "t1"}) {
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
    ASSERT_EQ(listed, "t2 s3 G1 g1b p1 s2 t1 ");
    FakeStep oldStep, newStep;
    auto* oldRecord = recorded ? reinterpret_cast<CDW_UndoAction_Kolt*>(&oldStep) : nullptr;
    auto* newRecord = recorded ? reinterpret_cast<CDW_UndoAction_Kolt*>(&newStep) : nullptr;
    const int oldSent = SendOneByOne(old.from, old.to, oldRecord);
    const int newSent = CDW_KoltSendLayerDialog::SendSelectionToPage(now.from, now.to, false, newRecord);
    EXPECT_EQ(oldSent, 6);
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

}  // namespace
}  // namespace send_to_page_test
