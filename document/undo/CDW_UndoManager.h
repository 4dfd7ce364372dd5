// A bounded undo history: the steps oldest first and a position between the applied steps (which
// can be undone) and the undone ones (which can be redone).
//
// Ownership: every step in the history is owned and deleted through its virtual destructor.
// Main thread only; nothing throws and nothing is reported beyond the bool results.
#pragma once

#include <cstdint>
#include <vector>

#include "document/undo/CDW_UndoAction.h"

class CDW_UndoManager {
 public:
  // What the manager is doing; the main window sets kUndoCommand/kRedoCommand before it calls
  // Undo or Redo, and both leave kIdle behind.
  enum State : std::int32_t { kIdle = 0, kUndoCommand = 1, kRedoCommand = 2, kUndoing = 3, kRedoing = 4 };

  CDW_UndoManager() = default;
  CDW_UndoManager(const CDW_UndoManager&) = delete;
  CDW_UndoManager& operator=(const CDW_UndoManager&) = delete;
  // Deletes every step, oldest first.
  virtual ~CDW_UndoManager();

  // Deletes every step; position 0, not saved, idle.
  virtual void Clear();
  // Takes a finished step: drops the undone steps, appends it, trims the oldest beyond the limit.
  // Null does nothing.
  virtual void AddStep(CDW_UndoAction* step);
  // Reverts the step before the position. The position moves back only when the step reports
  // success, so a step that could not be reverted stays the next one to undo. False when there
  // was nothing to undo or the step failed.
  virtual bool Undo();
  // Re-applies the step at the position; the position moves on only when the step succeeds.
  virtual bool Redo();
  virtual void OnChange() {}

  // The most steps kept; a lower value takes effect at the next AddStep.
  void SetLimit(std::int32_t count) { limit = count; }
  std::int32_t GetLimit() const { return limit; }
  void MarkSaved() {
    savedFlag = true;
    modifiedWithoutStep = false;
  }
  // A change the history does not record (the layers list's visible and locked toggles) still
  // counts as unsaved until the next save.
  void MarkModifiedWithoutStep() {
    modifiedWithoutStep = true;
    ++changeCount;
  }
  // Counts every step added, undone or redone, every Clear and MarkModifiedWithoutStep: what was
  // read of the document before it changed is stale.
  std::uint64_t GetChangeCount() const { return changeCount; }
  bool IsSaved() const { return savedFlag; }
  // The document counts as modified exactly when there is something to undo that was not saved.
  bool IsModified() const { return (CanUndo() && !savedFlag) || modifiedWithoutStep; }

  CDW_UndoAction* GetUndoStep() const;
  bool CanUndo() const { return position > 0; }
  CDW_UndoAction* GetRedoStep() const;
  bool CanRedo() const { return GetRedoStep() != nullptr; }

  int GetStepCount() const { return static_cast<int>(steps.size()); }
  std::int32_t GetPosition() const { return position; }
  std::int32_t GetState() const { return state; }
  void SetState(std::int32_t value) { state = value; }

 protected:
  void DeleteAllSteps();

  std::int32_t state = kIdle;
  std::vector<CDW_UndoAction*> steps;  // owned, oldest first
  std::int32_t limit = 5;
  std::int32_t position = 0;
  bool savedFlag = false;
  bool modifiedWithoutStep = false;
  bool redoAllowed = false;
  std::uint64_t changeCount = 0;
};
