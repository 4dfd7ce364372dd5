// What the properties panel, its sections and the side bar ask of the main window that holds
// them: the window that hosts the panes, the tab strip, the current document and page, the undo
// entry points and the redraws. The main window's logic implements it (the same signatures as the
// canvas's CDW_KoltToolHost, so one override serves both). Main thread only.
#pragma once

#include <cstdint>

class CDW_Dialog;
class CDW_KoltPropSideBarUI;
class CDW_UndoAction_Kolt;
class TDW_KoltDocument;
class TDW_KoltPage;

class CDW_KoltPropertiesOwner {
 public:
  virtual ~CDW_KoltPropertiesOwner() = default;

  // The window whose window the panes and side-bar views live in; null before it exists.
  virtual CDW_Dialog* GetPropertiesHost() = 0;
  // The side bar's tab strip; null while there is none.
  virtual CDW_KoltPropSideBarUI* GetPropSideBar() = 0;
  // Null when there is none.
  virtual TDW_KoltDocument* GetDocument() = 0;
  virtual TDW_KoltPage* GetCurrentPage() = 0;

  // A new step labelled with the text id's text; null without a document. Owned by the caller
  // until CommitUndoAction (or deleted).
  virtual CDW_UndoAction_Kolt* CreateUndoAction(int labelId, std::int32_t flags) = 0;
  virtual void CommitUndoAction(CDW_UndoAction_Kolt* step) = 0;
  virtual void RefreshCanvas(std::uint32_t flags) = 0;
  // Reloads the Layers section's list.
  virtual void RefreshLayersList(bool redraw) = 0;

  // The properties split bar moved left by delta (negative: right): the canvas narrows or widens
  // by delta and the properties view follows.
  virtual void MovePropertiesBoundary(int delta) { (void)delta; }

  // The Position and size section's mirror buttons and its align-to-page box: the main window's
  // flip commands, its align reference (page or selection) and the check marks of its align menu.
  virtual void FlipSelectionHorizontal() {}
  virtual void FlipSelectionVertical() {}
  virtual bool IsAlignToPage() { return false; }
  virtual void AlignToPage() {}
  virtual void AlignToSelection() {}
  virtual void UpdateAlignMenu() {}
};
