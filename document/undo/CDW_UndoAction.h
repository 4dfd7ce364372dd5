// One step of an undo history: what it stores and how it reverts and re-applies itself is the
// step's business; the manager only orders the steps.
//
// Main thread only. A step handed to a manager belongs to it and is deleted through the virtual
// destructor.
#pragma once

#include "base/CDW_String.h"

class CDW_UndoAction {
 public:
  CDW_UndoAction() = default;
  CDW_UndoAction(const CDW_UndoAction&) = delete;
  CDW_UndoAction& operator=(const CDW_UndoAction&) = delete;
  virtual ~CDW_UndoAction() = default;

  // Both return true when the step was applied completely.
  virtual bool Redo() = 0;
  virtual bool Undo() = 0;
  // Frees what the step no longer needs once it is in the history.
  virtual void Compact() {}

  const CDW_String& GetLabel() const { return label; }

  // The name shown in the Undo and Redo menu items (localized by the creator).
  CDW_String label;
};
