// What the editing tools ask of the window that holds the canvas beyond CDW_KoltMatOwner: the undo
// entry points, the selection report and the window's delete. The window logic implements it next
// to CDW_KoltMatOwner (the tools find it on the canvas's owner); without it the tools put their
// steps on the document's own history and the reports are skipped. Main thread only.
#pragma once

#include <cstdint>

class CDW_UndoAction_Kolt;
class TDW_ObjectSelection;

class CDW_KoltToolHost {
 public:
  virtual ~CDW_KoltToolHost() = default;

  // A new step labelled with the text id's text; null without a document. Owned by the caller
  // until CommitUndoAction (or deleted).
  virtual CDW_UndoAction_Kolt* CreateUndoAction(int labelId, std::int32_t flags) = 0;
  // Puts the step on the current document's history.
  virtual void CommitUndoAction(CDW_UndoAction_Kolt* step) = 0;
  // The selection changed: property sections, footer, menus and layers list follow.
  virtual void SelectionChanged(TDW_ObjectSelection* selection, bool fromCanvas) = 0;
  // Deletes the current page's selection as one undo step; 0 without a page.
  virtual int DeleteSelection() = 0;
  virtual void RefreshCanvas(std::uint32_t flags) = 0;
  virtual void RefreshLayersList(bool redraw) = 0;
};
