/*
 * Holds the process-wide table of undo callbacks and appends items to steps through it.
 */
#include "document/TDW_KoltDocumentUndoHooks.h"

namespace {

TDW_UndoItemFactory& Factory() {
  // Built on first use, so even static initializers can register.
  static TDW_UndoItemFactory factory;
  return factory;
}

}  // namespace

void SetUndoItemFactory(const TDW_UndoItemFactory& factory) { Factory() = factory; }

const TDW_UndoItemFactory& GetUndoItemFactory() { return Factory(); }

namespace kolt_undo {

bool CanRecord(const CDW_UndoAction_Kolt* step) { return step != nullptr && Factory().addItem != nullptr; }

bool KeepsRecords(const CDW_UndoAction_Kolt* step) {
  // With no dropsItems callback, a recordable step counts as keeping its items.
  return CanRecord(step) && (Factory().dropsItems == nullptr || !Factory().dropsItems(step));
}

bool Append(CDW_UndoAction_Kolt* step, CDW_UndoActionItem_Kolt* item) {
  // On false, TDW_KoltPage::DeleteObject destroys the removed object itself.
  if (item == nullptr || !CanRecord(step)) return false;
  Factory().addItem(step, item);
  return true;
}

}  // namespace kolt_undo
