// The gradient tool, tool id 18: the user drags from where the gradient of the selected objects
// is to start to where it is to end, seeing the axis as a dashed line; on release (or Esc, or a
// cancelled tracking) every selected object with a gradient fill takes the drag's start and end
// as its gradient's end points, all of them as one undo step. Objects without a gradient keep
// theirs untouched; nothing changed records no step.
//
// The drag lives in the canvas's feedback record (kind kFeedbackKind, points in inches); the tool
// keeps no state of its own. Points handed in are view pixels. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_Point.h"
#include "canvas/tools/CDW_KoltToolUI_Stroke.h"

class CDW_KoltToolUI_Gradient : public CDW_KoltToolUI_Stroke {
 public:
  static constexpr int kFeedbackKind = 21;
  static constexpr int kStepLabel = 4068;
  // The axis line: pure blue (red in the lowest byte), dashed.
  static constexpr std::uint32_t kAxisColour = 0xFF0000u;

  explicit CDW_KoltToolUI_Gradient(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI_Stroke(canvas) {}

  // Moves the axis end to view point (x, y) and redraws the dashed line.
  void UpdateDrag(int x, int y) override;
  // Sets the axis on the selection's gradients.
  void Commit() override;

 protected:
  int FeedbackKind() const override { return kFeedbackKind; }
  // Hides the selection's handles for the drag.
  void StartDrag(double x, double y) override;

 private:
  // Repaints the overlay over the line from start to end.
  void EraseAxis(const CDW_PointD& start, const CDW_PointD& end);
};
