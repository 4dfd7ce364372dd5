#include "document/undo/UndoRegistration.h"

#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/TDW_KoltDocument.h"
#include "document/undo/CDW_UndoActionItem_Kolt.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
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

CDW_UndoActionItem_Kolt* NewAddLayer(TDW_KoltPage* page, CDW_KoltObject* object) {
  return new CDW_UndoActionItem_Kolt_AddLayer(page, object);
}

CDW_UndoActionItem_Kolt* NewDeleteLayer(TDW_KoltPage* page, CDW_KoltObject* object) {
  return new CDW_UndoActionItem_Kolt_DeleteLayer(page, object);
}

CDW_UndoActionItem_Kolt* NewAddGlyph(TDW_KoltPage* page, CDW_KoltObject* glyph) {
  return new CDW_UndoActionItem_Kolt_AddGlyph(page, glyph);
}

CDW_UndoActionItem_Kolt* NewDeleteGlyph(CDW_KoltObject* text, CDW_KoltObject* glyph, int index) {
  return new CDW_UndoActionItem_Kolt_DeleteGlyph(text, glyph, index);
}

CDW_UndoActionItem_Kolt* NewDeletePage(TDW_KoltDocument* document, TDW_KoltPage* page) {
  const int index = document != nullptr ? document->IndexOfPage(page) : -1;
  return new CDW_UndoActionItem_Kolt_DeletePage(document, page, index);
}

CDW_UndoActionItem_Kolt* NewAddPage(TDW_KoltDocument* document, TDW_KoltPage* page) {
  return new CDW_UndoActionItem_Kolt_AddPage(document, page);
}

CDW_UndoActionItem_Kolt* NewEditObjectTransform(TDW_KoltPage* page, CDW_KoltObject* object) {
  return new CDW_UndoActionItem_Kolt_EditObjectTransform(page, object);
}

CDW_UndoActionItem_Kolt* NewEditObjectAppearance(TDW_KoltPage* page, CDW_KoltObject* object, int option) {
  return new CDW_UndoActionItem_Kolt_EditObjectAppearance(page, object, option);
}

CDW_UndoActionItem_Kolt* NewEditObjectAppearanceSimple(TDW_KoltPage* page, CDW_KoltObject* object, int option) {
  return new CDW_UndoActionItem_Kolt_EditObjectAppearanceSimple(page, object, option);
}

CDW_UndoActionItem_Kolt* NewEditText(TDW_KoltPage* page, CDW_KoltObject* text) {
  return new CDW_UndoActionItem_Kolt_EditText(page, text);
}

CDW_UndoActionItem_Kolt* NewEditTextArchProperties(TDW_KoltPage* page, CDW_KoltObject* text) {
  return new CDW_UndoActionItem_Kolt_EditTextArchProperties(page, text);
}

CDW_UndoActionItem_Kolt* NewEditObjectLayerAttributes(TDW_KoltPage* page, CDW_KoltObject* object, int mask) {
  return new CDW_UndoActionItem_Kolt_EditObjectLayerAttributes(page, object, mask);
}

CDW_UndoActionItem_Kolt* NewDrawBezierPath(TDW_KoltPage* page, CDW_KoltObject* object, bool nodeTool) {
  if (nodeTool) return new CDW_UndoActionItem_Kolt_DrawBezierPathEdit(page, object);
  return new CDW_UndoActionItem_Kolt_DrawBezierPath(page, object);
}

}  // namespace

void RegisterUndoHistory() {
  TDW_UndoItemFactory factory = GetUndoItemFactory();
  factory.newAddLayer = NewAddLayer;
  factory.newDeleteLayer = NewDeleteLayer;
  factory.newAddGlyph = NewAddGlyph;
  factory.newDeleteGlyph = NewDeleteGlyph;
  factory.newDeletePage = NewDeletePage;
  factory.newAddPage = NewAddPage;
  factory.newEditObjectTransform = NewEditObjectTransform;
  factory.newEditObjectAppearance = NewEditObjectAppearance;
  factory.newEditObjectAppearanceSimple = NewEditObjectAppearanceSimple;
  factory.newEditText = NewEditText;
  factory.newEditTextArchProperties = NewEditTextArchProperties;
  factory.newEditObjectLayerAttributes = NewEditObjectLayerAttributes;
  factory.newDrawBezierPath = NewDrawBezierPath;
  factory.newManager = NewManager;
  factory.deleteManager = DeleteManager;
  factory.addItem = AddItem;
  factory.beginPageSnapshot = BeginPageSnapshot;
  factory.endPageSnapshot = EndPageSnapshot;
  SetUndoItemFactory(factory);
}
