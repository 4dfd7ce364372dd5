// What the design tool dialogs need of the main window above this library: the current document
// and page, undo steps, refreshes and the canvas's preview overlays. Main thread only.
#pragma once

#include <cstdint>

#include "windowing/CarbonTypes.h"

class CDW_KoltObject;
class CDW_UndoAction_Kolt;
class TDW_KoltDocument;
class TDW_KoltPage;

class CDW_KoltDesignToolsUIHost {
 public:
  virtual ~CDW_KoltDesignToolsUIHost() = default;

  // The current document and page; null when there is none.
  virtual TDW_KoltDocument* GetDocument() = 0;
  virtual TDW_KoltPage* GetCurrentPage() = 0;
  virtual WindowRef GetMainWindowRef() = 0;

  // A new undo step of the current page's document with the label, not yet on the history; null
  // without one. Owned by the caller until CommitUndoAction.
  virtual CDW_UndoAction_Kolt* CreateUndoActionText(const char* label, std::int32_t flags);
  // Puts the finished step on its document's history (which takes it).
  virtual void CommitUndoAction(CDW_UndoAction_Kolt* step);

  // Redraws the canvas; flag 2 leaves out the selection overlay.
  virtual void RefreshCanvas(std::uint32_t flags) { (void)flags; }
  // Rebuilds the side bar's layers list; with the flag the list control is redrawn too.
  virtual void RefreshLayersList(bool redraw) { (void)redraw; }
  // The canvas's overlay lists 0, 1 and 2: the canvas takes the object (another list number
  // deletes it) and draws it over the page until the lists are cleared.
  virtual void AddPreviewObject(CDW_KoltObject* object, std::int32_t list) = 0;
  virtual void ClearPreviewObjects(bool deleteObjects) = 0;
};
