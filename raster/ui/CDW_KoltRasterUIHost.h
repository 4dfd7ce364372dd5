// What the trace and image effect dialogs need of the main window above this library: the current
// document and page, undo steps, new objects, refreshes, the canvas's preview overlays and the trace
// settings the window keeps for its whole life. Main thread only.
#pragma once

#include <cstdint>

#include "windowing/CarbonTypes.h"

class CDW_KoltObject;
class CDW_UndoAction_Kolt;
class TDW_KoltDocument;
class TDW_KoltPage;
struct TDW_TraceParams;

class CDW_KoltRasterUIHost {
 public:
  // Placement flags of AddObject.
  static constexpr std::uint32_t kAddAtInsertionPoint = 0x40;
  static constexpr std::uint32_t kAddWithoutUndo = 0x80;

  virtual ~CDW_KoltRasterUIHost() = default;

  // The current document and page; null when there is none.
  virtual TDW_KoltDocument* GetDocument() = 0;
  virtual TDW_KoltPage* GetCurrentPage() = 0;
  virtual WindowRef GetMainWindowRef() = 0;

  // A new undo step of the current page's document labelled with the string, not yet on the
  // history; null without one. Owned by the caller until CommitUndoAction.
  virtual CDW_UndoAction_Kolt* CreateUndoAction(int labelId, std::int32_t flags);
  // The same with a label given as text (the effect dialogs' "FX").
  virtual CDW_UndoAction_Kolt* CreateUndoActionText(const char* label, std::int32_t flags);
  // Puts the finished step on its document's history (which takes it).
  virtual void CommitUndoAction(CDW_UndoAction_Kolt* step);
  // Adds the object to the current page (the page takes it) in one undo step labelled 4009 unless
  // kAddWithoutUndo, selects it and refreshes; kAddAtInsertionPoint first moves its top-left corner
  // to the canvas's insertion point. False (the object deleted) without a page.
  virtual bool AddObject(CDW_KoltObject* object, std::uint32_t flags);

  // Redraws the canvas; flag 2 leaves out the selection overlay.
  virtual void RefreshCanvas(std::uint32_t flags) { (void)flags; }
  // Rebuilds the side bar's layers list; with the flag the list control is redrawn too.
  virtual void RefreshLayersList(bool redraw) { (void)redraw; }
  // The canvas's overlay lists 0, 1 and 2: the canvas takes the object (another list number
  // deletes it) and draws it over the page until the lists are cleared.
  virtual void AddPreviewObject(CDW_KoltObject* object, std::int32_t list) = 0;
  virtual void ClearPreviewObjects(bool deleteObjects) = 0;
  // A tool dialog of the main window closed with the answer.
  virtual void OnToolDialogClosed(std::uint32_t code) { (void)code; }

  // The trace settings both trace dialogs share, and their backup copy.
  virtual TDW_TraceParams& GetTraceParams() = 0;
  virtual TDW_TraceParams& GetBackupTraceParams() = 0;
};
