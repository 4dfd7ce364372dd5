// The stencil bridge tool, tool id 28: the user drags a line across the design and sees the
// bridge strip while dragging; on release a bridge of the width "stencil_width" (inches) is laid
// across the objects the line crosses, cut out of them or united with them as "stencil_neg" says,
// as one undo step. Shift snaps the line to multiples of 45 degrees; Esc ends the drag unchanged.
//
// The drag lives in the canvas's feedback record (kind kFeedbackKind, points in inches); the tool
// keeps no state of its own. Points handed in are view pixels. Main thread only.
#pragma once

#include <cstdint>

#include "base/CDW_Point.h"
#include "canvas/tools/CDW_KoltToolUI.h"

class CDW_KoltToolUI_StencilBridge : public CDW_KoltToolUI {
 public:
  static constexpr int kFeedbackKind = 26;
  static constexpr int kStepLabel = 4088;
  // Preview colours (red in the lowest byte): the line, then the strip.
  static constexpr std::uint32_t kLineColour = 0xFF0000u;
  static constexpr std::uint32_t kStripColour = 0x880000u;

  explicit CDW_KoltToolUI_StencilBridge(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}

  // Starts the drag at the pointer and tracks it until the release (then MouseUp) or a cancel.
  bool MouseDown(int x, int y, std::uint32_t modifiers) override;
  // Lays the bridge when a drag is running and ends the feedback.
  bool MouseUp(int x, int y, std::uint32_t modifiers) override;
  // Ends a running drag without a change.
  bool Cancel() override;

  // The drag reached view point (x, y): the new end (snapped with Shift) and its preview.
  virtual void UpdateDrag(int x, int y);
  // Lays the bridge from the feedback's start to its end.
  virtual void Commit();

  // The end point snapped to the nearest multiple of 45 degrees around start, same distance.
  static CDW_PointD SnapTo45(const CDW_PointD& start, const CDW_PointD& end);

 private:
  bool IsDragging() const;
  // Repaints the part of the overlay the preview from start to end covered.
  void EraseDrawing(const CDW_PointD& start, const CDW_PointD& end);
  // Repaints the selection frame's area (the frame goes while a bridge is drawn).
  void EraseSelectionFrame();
};
