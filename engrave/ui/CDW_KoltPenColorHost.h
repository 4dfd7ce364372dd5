// What the pen colour set dialog needs of the windows above this library: the main window (the
// current page, its undo steps, refreshes and the drawing style of new objects) and the stroke
// button of the properties panel that opened it. Main thread only.
#pragma once

#include <cstdint>

class CDW_UndoAction_Kolt;
class TDW_KoltPage;
struct TDW_Pen;

class CDW_KoltPenColorHost {
 public:
  virtual ~CDW_KoltPenColorHost() = default;

  // The current page of the current document, or null.
  virtual TDW_KoltPage* GetCurrentPage() = 0;
  // A new undo step of the current page's document labelled with the string; null without one.
  // Owned by the caller until CommitUndoAction.
  virtual CDW_UndoAction_Kolt* CreateUndoAction(int labelId, std::int32_t flags);
  // Pushes the finished step onto its document's undo history (which takes it).
  virtual void CommitUndoAction(CDW_UndoAction_Kolt* step);
  virtual void RefreshCanvas(bool flag) { (void)flag; }
  virtual void RefreshPropertiesPanel(bool flag) { (void)flag; }
  // New objects are drawn with this pen (the drawing style keeps its own copy); null drops it.
  virtual void SetNewObjectPen(const TDW_Pen* pen) { (void)pen; }
  // A dialog of the main window ended with the answer.
  virtual void OnDialogClosed(std::uint32_t code) { (void)code; }
};

// The stroke button of the properties panel: shows the stroke kind pen in the pen's colour.
class CDW_KoltStrokePenView {
 public:
  virtual ~CDW_KoltStrokePenView() = default;
  // With a pen: shows it, marked mixed when asked; with none nothing changes.
  virtual void ShowPen(const TDW_Pen* pen, bool mixed, bool redraw) = 0;
};
