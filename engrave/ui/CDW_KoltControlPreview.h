// The picture box of the Stamp pane: shows a finished drawing, scaled down to fit when it is larger
// than the control (never enlarged, aspect kept) and centred over a light grey background. The
// control keeps its own buffer of its size and copies it to the screen when the view draws.
// Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_ControlBuffered.h"

class CDW_KoltControlPreview : public CDW_ControlBuffered {
 public:
  static constexpr std::uint32_t kBackground = 0xeeeeee;

  // Attached, the buffer is of the control's size and light grey.
  CDW_KoltControlPreview() : CDW_ControlBuffered(kBackground) {}

  // Remakes the buffer when the control's size changed, paints it light grey and draws the
  // drawing into it fitted and centred; then redraws the control. False without a drawing or a
  // bound view.
  bool ShowDrawing(const CDW_DrawContext& drawing);
  // Paints the buffer white and redraws.
  void Clear();

  // Where the last drawing landed (left, top, right, bottom).
  const TDW_Rect& GetShownRect() const { return shown_; }

 private:
  TDW_Rect shown_;
};
