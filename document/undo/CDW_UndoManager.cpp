/*
 * Applied and undone steps share one vector split by position: Undo runs the entry just below it,
 * Redo the entry at it. Either moves position only on success. AddStep cuts off the undone tail
 * first, so the history stays linear.
 */
#include "document/undo/CDW_UndoManager.h"

CDW_UndoManager::~CDW_UndoManager() { DeleteAllSteps(); }

// Leaves position untouched, so a caller that keeps the manager must reset it, or GetUndoStep
// would index an empty vector.
void CDW_UndoManager::DeleteAllSteps() {
  // Taken out of the list first so that a dying step never sees itself listed.
  std::vector<CDW_UndoAction*> doomed;
  doomed.swap(steps);
  for (CDW_UndoAction* step : doomed) delete step;
}

void CDW_UndoManager::Clear() {
  ++changeCount;
  DeleteAllSteps();
  position = 0;
  savedFlag = false;
  modifiedWithoutStep = false;
  state = kIdle;
}

void CDW_UndoManager::AddStep(CDW_UndoAction* step) {
  if (step == nullptr) return;
  ++changeCount;
  // With five steps and position 3, steps[4] and then steps[3] go.
  while (static_cast<std::int32_t>(steps.size()) > position) {
    CDW_UndoAction* undone = steps.back();
    steps.pop_back();
    delete undone;
  }
  steps.push_back(step);
  step->Compact();
  // Trim in one go, so that a lowered limit takes effect here.
  const std::size_t keep = limit > 0 ? static_cast<std::size_t>(limit) : 0;
  // With limit 5 and six steps, excess is 1 and steps[0] goes; limit 0 deletes even the step just
  // added, so step must not be used below.
  if (steps.size() > keep) {
    const std::size_t excess = steps.size() - keep;
    std::vector<CDW_UndoAction*> doomed(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(excess));
    steps.erase(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(excess));
    for (CDW_UndoAction* old : doomed) delete old;
  }
  position = static_cast<std::int32_t>(steps.size());
  savedFlag = false;
  redoAllowed = false;
}

bool CDW_UndoManager::Undo() {
  bool done = false;
  // Counted even when there is nothing to undo or the step fails.
  ++changeCount;
  if (position > 0) {
    state = kUndoing;
    done = steps[static_cast<std::size_t>(position - 1)]->Undo();
    if (done) {
      --position;
      redoAllowed = true;
    }
  }
  state = kIdle;
  return done;
}

bool CDW_UndoManager::Redo() {
  bool done = false;
  ++changeCount;
  if (position < static_cast<std::int32_t>(steps.size()) && redoAllowed) {
    state = kRedoing;
    done = steps[static_cast<std::size_t>(position)]->Redo();
    if (done) ++position;
  }
  state = kIdle;
  return done;
}

CDW_UndoAction* CDW_UndoManager::GetUndoStep() const {
  return position > 0 ? steps[static_cast<std::size_t>(position - 1)] : nullptr;
}

CDW_UndoAction* CDW_UndoManager::GetRedoStep() const {
  // Repeats the conditions of Redo, so CanRedo is true only when Redo has a step to try.
  if (position < 0 || position >= static_cast<std::int32_t>(steps.size()) || !redoAllowed) return nullptr;
  return steps[static_cast<std::size_t>(position)];
}
