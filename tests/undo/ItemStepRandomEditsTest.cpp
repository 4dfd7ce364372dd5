// Seeded random editing of one page recorded as item steps: every undo and redo gives the page
// that the same edits recorded as whole-page snapshot steps give.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/TDW_KoltDocumentUndoHooks.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

// Object ids differ between the two runs (item steps make attribute holders, which take ids):
// each id becomes the number of its first appearance in the dump.
std::string NormalizedIds(const std::string& dump) {
  std::map<std::string, int> numbers;
  std::string out;
  std::size_t at = 0;
  auto renumber = [&](std::size_t from, std::size_t to) {
    const std::string id = dump.substr(from, to - from);
    auto found = numbers.find(id);
    if (found == numbers.end()) found = numbers.emplace(id, static_cast<int>(numbers.size()) + 1).first;
    out += std::to_string(found->second);
  };
  const std::string key = "id=";
  for (;;) {
    const std::size_t hit = dump.find(key, at);
    const std::size_t selection = dump.find("selection:", at);
    if (hit == std::string::npos && selection == std::string::npos) break;
    if (selection != std::string::npos && (hit == std::string::npos || selection < hit)) {
      // The selection line lists ids separated by spaces.
      std::size_t end = dump.find('\n', selection);
      if (end == std::string::npos) end = dump.size();
      out += dump.substr(at, selection - at) + "selection:";
      std::size_t p = selection + std::string("selection:").size();
      while (p < end) {
        out += ' ';
        ++p;
        std::size_t q = dump.find(' ', p);
        if (q == std::string::npos || q > end) q = end;
        renumber(p, q);
        p = q;
      }
      at = end;
      continue;
    }
    out += dump.substr(at, hit + key.size() - at);
    std::size_t end = hit + key.size();
    while (end < dump.size() && dump[end] != ' ' && dump[end] != '\n') ++end;
    // The page's own id is no object id.
    if (hit >= 5 && dump.compare(hit - 5, 5, "page ") == 0) {
      out += dump.substr(hit + key.size(), end - hit - key.size());
    } else {
      renumber(hit + key.size(), end);
    }
    at = end;
  }
  out += dump.substr(at);
  return out;
}

// The tree without the selection: putting a selection back skips locked objects, in snapshot
// steps as in item steps, so a redone page may select less than the edited page did.
std::string WithoutSelection(std::string dump) {
  for (std::size_t at = dump.find(" selected"); at != std::string::npos; at = dump.find(" selected", at))
    dump.erase(at, std::string(" selected").size());
  const std::size_t line = dump.find("selection:");
  if (line != std::string::npos) dump.erase(line);
  return dump;
}

class ItemStepEditor : public SeededPageEditor {
 public:
  ItemStepEditor(TDW_KoltPage* page, unsigned seed) : SeededPageEditor(page, seed, 2, 1) {}

  // One edit as the editing code records it into the step.
  void Edit(CDW_UndoAction_Kolt* step) override {
    TDW_ObjectSelection& selection = page_->GetSelection();
    const TDW_UndoItemFactory& undo = GetUndoItemFactory();
    // Adding weighs three times, so that deletions do not empty the page.
    const int kind = Pick(12);
    switch (kind >= 10 ? 0 : kind) {
      case 0:
        page_->AddObject(RandomShape(), 1, step);
        break;
      case 1:
        if (CDW_KoltObject* object = RandomTopLevel()) page_->DeleteObject(object, step);
        break;
      case 2:
        page_->DeleteSelection(step);
        break;
      case 3: {
        selection.SaveTransformState();
        const double d = Uniform(1, 30);
        switch (Pick(4)) {
          case 0: selection.NudgeLeft(d); break;
          case 1: selection.NudgeRight(d); break;
          case 2: selection.NudgeUp(d); break;
          default: selection.NudgeDown(d); break;
        }
        selection.EndTransform();
        selection.RecordTransformUndo(step);
        break;
      }
      case 4:
        selection.SaveTransformState();
        selection.Rotate(Uniform(-180, 180));
        selection.EndTransform();
        selection.RecordTransformUndo(step);
        break;
      case 5:
        selection.RecordSimpleAppearanceUndo(step, 1);
        for (CDW_KoltObject* object : selection.objects)
          object->SetFillColor(RandomOpaqueColor());
        break;
      case 6:
        selection.RecordSimpleAppearanceUndo(step, 2);
        for (CDW_KoltObject* object : selection.objects) object->SetStrokeWidth(Uniform(0.5, 8));
        break;
      case 7: {
        selection.RecordSimpleAppearanceUndo(step, 5);
        const int type = Pick(3);
        for (CDW_KoltObject* object : selection.objects) object->SetCutDrawType(type);
        break;
      }
      case 8:
        selection.RecordAppearanceUndo(step);
        for (CDW_KoltObject* object : selection.objects) {
          object->SetFillType(Pick(2) == 0 ? kFillNone : kFillColor);
          object->SetStrokeColor(RandomOpaqueColor());
          object->SetStrokeWidth(Uniform(0.5, 8));
        }
        break;
      default:
        if (CDW_KoltObject* object = RandomTopLevel()) {
          kolt_undo::Append(step, undo.newEditObjectLayerAttributes(page_, object, 0xFFFF));
          CDW_String name;
          name.SetText(("layer " + std::to_string(Pick(1000))).c_str());
          object->SetName(name);
          object->SetLocked(Pick(4) == 0);
          ++GlobalChangeCounter;
        }
        break;
    }
  }
};

// The dumps of one run: before and after each committed step, after each undo (last step first)
// and after each redo.
struct EditRun {
  std::vector<std::string> before, committed, undone, redone;
  bool undoneAll = true, redoneAll = true;
};

EditRun RunEdits(int mode, int steps, unsigned seed) {
  EditRun run;
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  ItemStepEditor editor(page, seed);
  for (int i = 0; i < 24; ++i) page->AddObject(editor.RandomShape(), 1, nullptr);
  // Two groups of three: transforms and deletions reach whole trees too.
  for (int g = 0; g < 2; ++g) {
    page->GetSelection().Clear();
    for (int i = 0; i < 3; ++i) page->GetSelection().Add(page->GetRoot()->GetChildren()[static_cast<std::size_t>(g * 3 + i)], false, false);
    page->GroupSelection();
  }
  page->GetSelection().Clear();
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  manager->SetLimit(steps + 10);
  EditDumps dumps =
      CommitRandomEdits(document, editor, steps, mode, [&] { return NormalizedIds(DumpPage(page)); });
  run.before = std::move(dumps.before);
  run.committed = std::move(dumps.after);
  for (std::size_t k = 0; k < run.committed.size(); ++k) {
    run.undoneAll = run.undoneAll && manager->Undo();
    run.undone.push_back(NormalizedIds(DumpPage(page)));
  }
  for (std::size_t k = 0; k < run.committed.size(); ++k) {
    run.redoneAll = run.redoneAll && manager->Redo();
    run.redone.push_back(NormalizedIds(DumpPage(page)));
  }
  return run;
}

class ItemStepRandomEdits : public UndoEnvironmentTest {};

TEST_F(ItemStepRandomEdits, UndoAndRedoGiveThePagesOfSnapshotSteps) {
  constexpr int kSteps = 200;
  const EditRun items = RunEdits(0, kSteps, 20261218u);
  const EditRun snapshots = RunEdits(CDW_UndoAction_Kolt::kModeSnapshot, kSteps, 20261218u);
  ASSERT_EQ(static_cast<std::size_t>(kSteps), items.committed.size());
  ASSERT_EQ(items.committed, snapshots.committed) << "the two runs made different edits";
  EXPECT_TRUE(items.undoneAll);
  EXPECT_TRUE(items.redoneAll);
  for (int k = 0; k < kSteps; ++k) {
    const auto at = static_cast<std::size_t>(k);
    ASSERT_EQ(snapshots.undone[at], items.undone[at]) << "after undo number " << k + 1;
    // Undo number k + 1 takes back the step committed last but k.
    ASSERT_EQ(items.before[static_cast<std::size_t>(kSteps - 1 - k)], items.undone[at]) << "after undo number " << k + 1;
  }
  for (int k = 0; k < kSteps; ++k) {
    const auto at = static_cast<std::size_t>(k);
    ASSERT_EQ(snapshots.redone[at], items.redone[at]) << "after redo number " << k + 1;
    ASSERT_EQ(WithoutSelection(items.committed[at]), WithoutSelection(items.redone[at])) << "after redo number " << k + 1;
  }
}

}  // namespace
}  // namespace kolt::test
