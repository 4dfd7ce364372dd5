/*
 * Ties one drag to one undo step. Begin resets the change counter and starts the step's snapshot,
 * the drag makes its changes, and CommitUndo reads the counter to decide between handing the step
 * on and deleting it. A commit has to come before End, because End deletes a step still pending.
 */
#include "canvas/TDW_FeedbackState.h"

#include "canvas/CDW_KoltMatOwner.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"

TDW_FeedbackState::~TDW_FeedbackState() { delete undoAction; }

void TDW_FeedbackState::Init(CDW_KoltMatOwner* window) {
  delete undoAction;
  undoAction = nullptr;
  startX = startY = currentX = currentY = 0;
  active = moved = false;
  kind = 0;
  toolWord1 = toolWord2 = 0;
  offsetX = offsetY = centreX = centreY = startAngle = 0;
  mainWindow = window;
}

void TDW_FeedbackState::Begin(double x, double y, int feedbackKind, CDW_UndoAction_Kolt* undoStep) {
  // The step passed in must not be the pending one, which is deleted before the new one is used.
  delete undoAction;
  undoAction = nullptr;
  if (undoStep != nullptr) {
    ResetChangeCounter();
    undoStep->BeginPageSnapshot(0);
  }
  undoAction = undoStep;
  moved = false;
  active = true;
  startX = currentX = x;
  startY = currentY = y;
  kind = feedbackKind;
}

bool TDW_FeedbackState::CommitUndo() {
  // From here the record holds nothing, so each path below has to hand the step on or delete it.
  CDW_UndoAction_Kolt* step = TakeUndoAction();
  if (step == nullptr) return false;
  if (GetChangeCounter(true) == 0) {
    delete step;
    return false;
  }
  step->EndPageSnapshot(step->GetMode());
  if (auto* host = dynamic_cast<CDW_KoltToolHost*>(mainWindow)) {
    host->CommitUndoAction(step);
    return true;
  }
  TDW_KoltDocument* document = step->GetDocument();
  if (document != nullptr && document->GetUndoManager() != nullptr) {
    document->GetUndoManager()->AddStep(step);
    return true;
  }
  delete step;
  return false;
}

void TDW_FeedbackState::CancelUndo() {
  delete undoAction;
  undoAction = nullptr;
}

void TDW_FeedbackState::End() {
  kind = 0;
  active = false;
  CancelUndo();
  toolWord1 = toolWord2 = 0;
}

CDW_UndoAction_Kolt* TDW_FeedbackState::TakeUndoAction() {
  CDW_UndoAction_Kolt* step = undoAction;
  undoAction = nullptr;
  return step;
}
