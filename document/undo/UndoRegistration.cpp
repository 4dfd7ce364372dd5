#include "document/undo/UndoRegistration.h"

#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/undo/CDW_UndoActionItem_Kolt.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"

namespace {

CDW_UndoManager_Kolt* NewManager(TDW_KoltDocument* document) { return new CDW_UndoManager_Kolt(document); }

void DeleteManager(CDW_UndoManager_Kolt* manager) { delete manager; }

void AddItem(CDW_UndoAction_Kolt* step, CDW_UndoActionItem_Kolt* item) {
  if (step != nullptr) {
    step->AddItem(item);
  } else {
    delete item;
  }
}

void BeginPageSnapshot(CDW_UndoAction_Kolt* step, int mode) {
  if (step != nullptr) step->BeginPageSnapshot(mode);
}

void EndPageSnapshot(CDW_UndoAction_Kolt* step, int mode) {
  if (step != nullptr) step->EndPageSnapshot(mode);
}

}  // namespace

void RegisterUndoHistory() {
  // The item constructors stay empty until the item classes exist: edits then act directly on
  // the page and destroy what they remove, which is what a whole-page snapshot step needs.
  TDW_UndoItemFactory factory = GetUndoItemFactory();
  factory.newManager = NewManager;
  factory.deleteManager = DeleteManager;
  factory.addItem = AddItem;
  factory.beginPageSnapshot = BeginPageSnapshot;
  factory.endPageSnapshot = EndPageSnapshot;
  SetUndoItemFactory(factory);
}
