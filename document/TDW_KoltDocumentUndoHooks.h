// How pages, documents and selections hand their edits to the undo history.
//
// The undo history (steps, items and the manager) lives with document/undo and registers its item
// constructors here once at start-up. Pages, documents and selections take an optional step
// (CDW_UndoAction_Kolt*): with a step they create the matching item through this table and append
// it to the step; the item then owns any object or page that the edit removed. With no step, or
// while no table is registered, they act directly and destroy what they remove.
//
// Main thread only. The table is a plain process-wide record; registering replaces it.
#pragma once

class CDW_KoltObject;
class CDW_UndoAction_Kolt;
class CDW_UndoActionItem_Kolt;
class CDW_UndoManager_Kolt;
class TDW_KoltDocument;
class TDW_KoltPage;

struct TDW_UndoItemFactory {
  // Each constructor returns a new item that the caller appends with addItem, or null.
  // AddLayer: the object was just added to the page.
  CDW_UndoActionItem_Kolt* (*newAddLayer)(TDW_KoltPage* page, CDW_KoltObject* object) = nullptr;
  // DeleteLayer: called before the object leaves its parent (the item captures parent and
  // position); once appended the item owns the object.
  CDW_UndoActionItem_Kolt* (*newDeleteLayer)(TDW_KoltPage* page, CDW_KoltObject* object) = nullptr;
  // The same two records for an object whose place is known: it went in at index of parent
  // (AddLayerAt), or it stood there when it left (DeleteLayerAt; once appended the item owns it).
  // A run of objects added or removed at once is recorded without a search for each.
  CDW_UndoActionItem_Kolt* (*newAddLayerAt)(TDW_KoltPage* page, CDW_KoltObject* object, CDW_KoltObject* parent,
                                            int index) = nullptr;
  CDW_UndoActionItem_Kolt* (*newDeleteLayerAt)(TDW_KoltPage* page, CDW_KoltObject* object, CDW_KoltObject* parent,
                                               int index) = nullptr;
  // AddGlyph: a typed glyph went into an existing text object.
  CDW_UndoActionItem_Kolt* (*newAddGlyph)(TDW_KoltPage* page, CDW_KoltObject* glyph) = nullptr;
  // DeletePage: called while the page still stands in the document's list (the item takes its
  // index); once appended the item owns the page.
  CDW_UndoActionItem_Kolt* (*newDeletePage)(TDW_KoltDocument* document, TDW_KoltPage* page) = nullptr;
  CDW_UndoActionItem_Kolt* (*newAddPage)(TDW_KoltDocument* document, TDW_KoltPage* page) = nullptr;
  CDW_UndoActionItem_Kolt* (*newEditObjectTransform)(TDW_KoltPage* page, CDW_KoltObject* object) = nullptr;
  CDW_UndoActionItem_Kolt* (*newEditObjectAppearance)(TDW_KoltPage* page, CDW_KoltObject* object,
                                                      int option) = nullptr;
  CDW_UndoActionItem_Kolt* (*newEditObjectAppearanceSimple)(TDW_KoltPage* page, CDW_KoltObject* object,
                                                            int option) = nullptr;
  // DeleteGlyph: the glyph was just taken out of the text at index; once appended the item owns
  // it.
  CDW_UndoActionItem_Kolt* (*newDeleteGlyph)(CDW_KoltObject* text, CDW_KoltObject* glyph, int index) = nullptr;
  // EditText: called before a selection-wide text change (the item copies the text).
  CDW_UndoActionItem_Kolt* (*newEditText)(TDW_KoltPage* page, CDW_KoltObject* text) = nullptr;
  // EditTextArchProperties: called before an arched text's settings change.
  CDW_UndoActionItem_Kolt* (*newEditTextArchProperties)(TDW_KoltPage* page, CDW_KoltObject* text) = nullptr;
  // EditObjectLayerAttributes: called before the layers panel changes the object; mask 0xFFFF
  // (all) or 0xFFFE (all but the names).
  CDW_UndoActionItem_Kolt* (*newEditObjectLayerAttributes)(TDW_KoltPage* page, CDW_KoltObject* object,
                                                           int mask) = nullptr;
  // DrawBezierPath: called before the pen (nodeTool false) or the node tool (true) changes the
  // object's first contour.
  CDW_UndoActionItem_Kolt* (*newDrawBezierPath)(TDW_KoltPage* page, CDW_KoltObject* object, bool nodeTool) = nullptr;
  // Appends the item to the step; the step owns it afterwards.
  void (*addItem)(CDW_UndoAction_Kolt* step, CDW_UndoActionItem_Kolt* item) = nullptr;
  // True for a step that drops its items unread when it stores them (a whole-page snapshot or a
  // move of plain shapes): items that only record what changed are not made for it.
  bool (*dropsItems)(const CDW_UndoAction_Kolt* step) = nullptr;
  // The step's whole-page snapshot around an edit made outside the page's own functions.
  void (*beginPageSnapshot)(CDW_UndoAction_Kolt* step, int mode) = nullptr;
  void (*endPageSnapshot)(CDW_UndoAction_Kolt* step, int mode) = nullptr;

  // The document's own undo history: made when the document is constructed (with a back link to
  // it) and destroyed with it.
  CDW_UndoManager_Kolt* (*newManager)(TDW_KoltDocument* document) = nullptr;
  void (*deleteManager)(CDW_UndoManager_Kolt* manager) = nullptr;
};

void SetUndoItemFactory(const TDW_UndoItemFactory& factory);
const TDW_UndoItemFactory& GetUndoItemFactory();

namespace kolt_undo {

// True when a step is given and items can be appended to it.
bool CanRecord(const CDW_UndoAction_Kolt* step);
// CanRecord, and the step keeps what is appended: for records of a change and nothing else (an
// item that owns what an edit removed is appended whenever CanRecord allows).
bool KeepsRecords(const CDW_UndoAction_Kolt* step);
// Appends the item when both are there; false (and the item untouched) otherwise.
bool Append(CDW_UndoAction_Kolt* step, CDW_UndoActionItem_Kolt* item);

}  // namespace kolt_undo
