// The picture box of the Stamp pane: shows a finished drawing, scaled down to fit when it is larger
// than the control (never enlarged, aspect kept) and centred over a light grey background. The
// control keeps its own buffer of its size and copies it to the screen when the view draws.
// Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltControlPreview : public CDW_Control {
 public:
  static constexpr std::uint32_t kBackground = 0xeeeeee;

  CDW_KoltControlPreview() = default;
  ~CDW_KoltControlPreview() override;

  // The buffer of the control's size, light grey, and the draw handler.
  bool OnAttached() override;
  bool DestroyControl() override;

  // Remakes the buffer when the control's size changed, paints it light grey and draws the
  // drawing into it fitted and centred; then redraws the control. False without a drawing or a
  // bound view.
  bool ShowDrawing(const CDW_DrawContext& drawing);
  // Paints the buffer white and redraws.
  void Clear();

  // What the control shows, in its own pixels.
  const CDW_DrawContext& GetBuffer() const { return buffer_; }
  // Where the last drawing landed (left, top, right, bottom).
  const TDW_Rect& GetShownRect() const { return shown_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  // The buffer at the control's size; false without a view.
  bool FitBuffer();
  void RemoveHandler();

  CDW_DrawContext buffer_;
  TDW_Rect shown_;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
