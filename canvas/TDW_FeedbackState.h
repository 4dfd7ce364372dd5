// The live feedback of a drag on the canvas (moving, scaling, rotating, drawing a shape): where it
// started, where it is now, what kind of feedback runs, and the undo step the drag will become.
// The canvas owns one and runs Begin and End around each drag; its tools commit or drop the step.
//
// Points are inches. The record owns its pending step until CommitUndo hands it to the window, or
// CancelUndo, Begin, End or the destructor deletes it. The window is not owned. Main thread only.
#pragma once

#include <cstdint>

class CDW_KoltMatOwner;
class CDW_UndoAction_Kolt;

class TDW_FeedbackState {
 public:
  TDW_FeedbackState() = default;
  TDW_FeedbackState(const TDW_FeedbackState&) = delete;
  TDW_FeedbackState& operator=(const TDW_FeedbackState&) = delete;
  ~TDW_FeedbackState();

  // Zeroes the record (a pending step is deleted) and remembers the window that takes the steps.
  void Init(CDW_KoltMatOwner* window);
  // Deletes a pending step; a given step starts from a reset change counter with its page
  // snapshot begun and becomes the pending one. The drag starts at (x, y).
  void Begin(double x, double y, int feedbackKind, CDW_UndoAction_Kolt* undoStep);
  // With a pending step: when the change counter (read and reset) shows a change, the step's page
  // snapshot ends and the window's history takes it (the step's document's own history when the
  // window keeps none); otherwise it is deleted. True when a step was handed on.
  bool CommitUndo();
  void CancelUndo();
  // Kinds 2 to 8: a move, resize, rotate or skew by a grip.
  bool IsTransform() const { return kind >= 2 && kind <= 8; }
  // Kind 0, inactive, the pending step deleted, the two counters cleared.
  void End();
  // Hands the pending step out (the record no longer holds it).
  CDW_UndoAction_Kolt* TakeUndoAction();

  double startX = 0, startY = 0;
  double currentX = 0, currentY = 0;
  bool active = false;
  bool moved = false;
  std::int32_t kind = 0;
  CDW_UndoAction_Kolt* undoAction = nullptr;  // owned
  CDW_KoltMatOwner* mainWindow = nullptr;     // not owned
  std::intptr_t toolWord1 = 0, toolWord2 = 0;
  // The canvas's own values of the drag.
  double offsetX = 0, offsetY = 0;
  double centreX = 0, centreY = 0;
  double startAngle = 0;
};
