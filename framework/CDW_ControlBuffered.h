// A control that draws into its own buffer of its size and copies that buffer to the screen when
// the view draws; the preview controls build on it. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "windowing/ControlDefinitions.h"

class CDW_ControlBuffered : public CDW_Control {
 public:
  // background is the colour the buffer starts in when the control is attached.
  explicit CDW_ControlBuffered(std::uint32_t background) : background_(background) {}
  ~CDW_ControlBuffered() override;

  // The buffer of the control's size in the background colour, and the draw handler.
  bool OnAttached() override;
  bool DestroyControl() override;

  // What the control shows, in its own pixels.
  const CDW_DrawContext& GetBuffer() const { return buffer_; }

 protected:
  // The buffer at the control's size, remade when the size changed; false without a view.
  bool FitBuffer();

  CDW_DrawContext buffer_;

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();

  std::uint32_t background_;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
