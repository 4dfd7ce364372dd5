// Seeded random editing of one page: every step undone one by one restores the page exactly as it
// was before that step, and redoing them all gives the final page again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

class RandomEditor : public SeededPageEditor {
 public:
  RandomEditor(TDW_KoltPage* page, unsigned seed) : SeededPageEditor(page, seed, 3, 0) {}

  void Edit(CDW_UndoAction_Kolt* step) override {
    CDW_KoltObject* object = RandomTopLevel();
    // Moves and transforms go to shapes and groups at any depth.
    CDW_KoltObject* target = RandomShapeObject();
    switch (Pick(8)) {
      case 0:
        page_->AddObject(RandomShape(), 1, step);
        break;
      case 1:
        if (object != nullptr) page_->DeleteObject(object, step);
        break;
      case 2:
        if (target != nullptr) {
          target->Translate(Uniform(-1, 1), Uniform(-1, 1), kTransformStore);
          target->ApplyTopGroupMatrix();
        }
        break;
      case 3:
        if (target != nullptr) {
          if (Pick(2) == 0) {
            target->RotateAboutCenter(Uniform(-180, 180));
          } else {
            target->Scale(Uniform(0.5, 2), Uniform(0.5, 2), kTransformStore);
          }
          target->ApplyTopGroupMatrix();
        }
        break;
      case 4: {
        TDW_ObjectSelection& selection = page_->GetSelection();
        selection.Clear();
        for (int i = 0; i < 3; ++i) {
          CDW_KoltObject* member = RandomTopLevel();
          if (member != nullptr) selection.Add(member, false, false);
        }
        page_->GroupSelection();
        break;
      }
      case 5: {
        CDW_KoltObject* group = RandomGroup();
        if (group == nullptr) break;
        page_->GetSelection().Clear();
        page_->GetSelection().Add(group, false, false);
        page_->UngroupSelection();
        break;
      }
      case 6:
        if (object != nullptr) ChangeAttributes(object);
        break;
      default:
        page_->DeleteSelection(step);
        break;
    }
  }

 private:
  void ChangeAttributes(CDW_KoltObject* object) {
    switch (Pick(5)) {
      case 0:
        object->SetFillColor(RandomOpaqueColor());
        break;
      case 1:
        object->SetStrokeWidth(Uniform(0.5, 8));
        break;
      case 2:
        object->SetFillType(Pick(2) == 0 ? kFillNone : kFillColor);
        break;
      case 3:
        object->SetCutDrawType(Pick(3));
        break;
      default: {
        CDW_String name;
        name.SetText(("layer " + std::to_string(Pick(1000))).c_str());
        object->SetName(name);
        ++GlobalChangeCounter;
        break;
      }
    }
  }

  static void CollectShapesAndGroups(CDW_KoltObject* object, std::vector<CDW_KoltObject*>& out) {
    for (CDW_KoltObject* child : object->GetChildren()) {
      if (child->GetKind() == kKindShape || child->GetKind() == kKindGroup) out.push_back(child);
      CollectShapesAndGroups(child, out);
    }
  }

  // A shape or a group at any depth. A nested one is moved in its own frame, so its points lack
  // the transforms of the groups above it until the top group's matrix is applied again
  // (ApplyTopGroupMatrix, which the edits above do).
  CDW_KoltObject* RandomShapeObject() {
    std::vector<CDW_KoltObject*> objects;
    CollectShapesAndGroups(page_->GetRoot(), objects);
    if (objects.empty()) return nullptr;
    return objects[static_cast<std::size_t>(Pick(static_cast<int>(objects.size())))];
  }

  CDW_KoltObject* RandomGroup() {
    std::vector<CDW_KoltObject*> groups;
    for (CDW_KoltObject* child : page_->GetRoot()->GetChildren())
      if (child->GetKind() == kKindGroup) groups.push_back(child);
    if (groups.empty()) return nullptr;
    return groups[static_cast<std::size_t>(Pick(static_cast<int>(groups.size())))];
  }
};

class RandomEdits : public UndoEnvironmentTest {};

TEST_F(RandomEdits, EveryStepUndoesToTheEarlierPageAndRedoesToTheFinalOne) {
  constexpr int kSteps = 200;
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  RandomEditor editor(page, 20240611u);
  for (int i = 0; i < 30; ++i) page->AddObject(editor.RandomShape(), 1, nullptr);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  manager->SetLimit(kSteps + 10);

  const EditDumps dumps = CommitRandomEdits(document, editor, kSteps, 1, [&] { return DumpPage(page); });
  const std::vector<std::string>& before = dumps.before;
  const std::vector<std::string>& after = dumps.after;
  ASSERT_EQ(kSteps, static_cast<int>(before.size()));
  ASSERT_EQ(kSteps, manager->GetStepCount());

  for (int k = kSteps - 1; k >= 0; --k) {
    ASSERT_TRUE(manager->Undo()) << "undo of step " << k;
    ASSERT_EQ(before[static_cast<std::size_t>(k)], DumpPage(page)) << "after undoing step " << k;
  }
  EXPECT_FALSE(manager->CanUndo());
  for (int k = 0; k < kSteps; ++k) {
    ASSERT_TRUE(manager->Redo()) << "redo of step " << k;
    ASSERT_EQ(after[static_cast<std::size_t>(k)], DumpPage(page)) << "after redoing step " << k;
  }
  EXPECT_FALSE(manager->CanRedo());
}

// A group's own transform is written and read back and carried to the children's current points:
// a moved group comes back with its children where they were drawn after the move.
TEST_F(RandomEdits, TransformedGroupKeepsItsChildrenInPlace) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  page->AddObject(MakeRectShape(0, 0, 96, 48), 1, nullptr);
  page->AddObject(MakeRectShape(100, 0, 196, 48), 1, nullptr);
  page->SelectAll(true);
  page->GroupSelection();
  page->GetRoot()->GetChildren()[0]->Translate(1, 0, kTransformStore);
  const std::string before = DumpPage(page);
  ASSERT_TRUE(RunSnapshotEdit(document, "Add", [&](CDW_UndoAction_Kolt* step) {
    page->AddObject(MakeRectShape(10, 10, 20, 30), 1, step);
  }));
  ASSERT_TRUE(document.GetUndoManager()->Undo());
  EXPECT_EQ(before, DumpPage(page));
}

}  // namespace
}  // namespace kolt::test
