/*
 * Lets the document model build and fill undo steps through a table of function pointers. The
 * small functions in the unnamed namespace turn constructors and member calls into plain
 * functions, and RegisterUndoHistory writes them into the table. Registering creates no manager or
 * item; that happens when a slot is called. Items come out as raw pointers, and AddItem is where
 * they are handed on or deleted.
 */
#include "document/undo/UndoRegistration.h"

#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltDocument.h"
#include "document/undo/CDW_UndoActionItem_Kolt.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"

namespace {

CDW_UndoManager_Kolt* NewManager(TDW_KoltDocument* document) { return new CDW_UndoManager_Kolt(document); }

// Counterpart of NewManager's new; a null manager is harmless.
void DeleteManager(CDW_UndoManager_Kolt* manager) { delete manager; }

// The caller gives up the item either way: with no step to take it, it is deleted here, so an edit
// made without undo does not leak it.
void AddItem(CDW_UndoAction_Kolt* step, CDW_UndoActionItem_Kolt* item) {
  if (step != nullptr) {
    step->AddItem(item);
  } else {
    delete item;
  }
}

// No step gives the same answer as a step that keeps its items.
bool DropsItems(const CDW_UndoAction_Kolt* step) { return step != nullptr && step->DropsItems(); }

void BeginPageSnapshot(CDW_UndoAction_Kolt* step, int mode) {
  if (step != nullptr) step->BeginPageSnapshot(mode);
}

void EndPageSnapshot(CDW_UndoAction_Kolt* step, int mode) {
  if (step != nullptr) step->EndPageSnapshot(mode);
}

// The makers that hand their arguments to the item's constructor as they are; the argument types
// come from the factory's slot.
template <class Item, class... Arguments>
CDW_UndoActionItem_Kolt* NewItem(Arguments... arguments) {
  return new Item(arguments...);
}

CDW_UndoActionItem_Kolt* NewDeletePage(TDW_KoltDocument* document, TDW_KoltPage* page) {
  // The position is looked up before the item is built and handed over with the page; -1 stands
  // for having no document to ask.
  const int index = document != nullptr ? document->IndexOfPage(page) : -1;
  return new CDW_UndoActionItem_Kolt_DeletePage(document, page, index);
}

CDW_UndoActionItem_Kolt* NewDrawBezierPath(TDW_KoltPage* page, CDW_KoltObject* object, bool nodeTool) {
  if (nodeTool) return new CDW_UndoActionItem_Kolt_DrawBezierPathEdit(page, object);
  return new CDW_UndoActionItem_Kolt_DrawBezierPath(page, object);
}

}  // namespace

void RegisterUndoHistory() {
  // Works on a copy of the current table, so a slot not assigned below keeps its present value.
  TDW_UndoItemFactory factory = GetUndoItemFactory();
  factory.newAddLayer = NewItem<CDW_UndoActionItem_Kolt_AddLayer>;
  factory.newDeleteLayer = NewItem<CDW_UndoActionItem_Kolt_DeleteLayer>;
  // Shares its item class with newAddLayer; the slot's own parameter list decides which
  // constructor arguments are passed on.
  factory.newAddLayerAt = NewItem<CDW_UndoActionItem_Kolt_AddLayer>;
  factory.newDeleteLayerAt = NewItem<CDW_UndoActionItem_Kolt_DeleteLayer>;
  factory.newAddGlyph = NewItem<CDW_UndoActionItem_Kolt_AddGlyph>;
  factory.newDeleteGlyph = NewItem<CDW_UndoActionItem_Kolt_DeleteGlyph>;
  factory.newDeletePage = NewDeletePage;
  factory.newAddPage = NewItem<CDW_UndoActionItem_Kolt_AddPage>;
  factory.newEditObjectTransform = NewItem<CDW_UndoActionItem_Kolt_EditObjectTransform>;
  factory.newEditObjectAppearance = NewItem<CDW_UndoActionItem_Kolt_EditObjectAppearance>;
  factory.newEditObjectAppearanceSimple = NewItem<CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple>;
  factory.newEditText = NewItem<CDW_UndoActionItem_Kolt_EditText>;
  factory.newEditTextArchProperties = NewItem<CDW_UndoActionItem_Kolt_EditTextArchProperties>;
  factory.newEditObjectLayerAttributes = NewItem<CDW_UndoActionItem_Kolt_EditObjectLayerAttributes>;
  factory.newDrawBezierPath = NewDrawBezierPath;
  factory.newManager = NewManager;
  factory.deleteManager = DeleteManager;
  factory.addItem = AddItem;
  factory.dropsItems = DropsItems;
  factory.beginPageSnapshot = BeginPageSnapshot;
  factory.endPageSnapshot = EndPageSnapshot;
  // The assignments above take effect only here, when the filled copy is stored back.
  SetUndoItemFactory(factory);
}
