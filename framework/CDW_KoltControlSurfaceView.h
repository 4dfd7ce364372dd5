// A control that paints itself from a surface it keeps at its own size: the surface, its click
// and draw handling and a stored enabled state, shared by the preview controls. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "draw/TDW_Rect.h"
#include "framework/CDW_Control.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltControlSurfaceView : public CDW_Control {
 public:
  ~CDW_KoltControlSurfaceView() override;

  // A white surface of the control's size and the draw and click handler.
  bool OnAttached() override;
  bool DestroyControl() override;
  // Only stored: the picture looks the same either way.
  bool Enable(bool enable) override;
  bool IsEnabled() override { return enabled_; }
  // The control's bounds moved to the origin.
  bool GetClientRect(TDW_Rect& rect) override;

  // Copies the surface into the context of the draw event being handled.
  virtual void Blit();
  // A click at (x, y) in the control with the modifier keys; a hook for subclasses: false.
  virtual bool OnClick(int x, int y, std::uint32_t modifiers);
  virtual bool HasSurface() const { return surface_.IsValid(); }
  virtual bool CreateSurface(int width, int height);
  const TDW_Rect& GetViewRect() const { return viewRect_; }

 protected:
  // The draw event found the control at another size than the surface was made for.
  virtual void Refit() = 0;
  // Measures the control; remakes the surface when its size changed. False without a view.
  bool FitSurface();

  CDW_DrawContext surface_;
  int width_ = 0;
  int height_ = 0;
  TDW_Rect viewRect_;

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();

  cairo_t* paintContext_ = nullptr;  // the draw event's context while Blit runs
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
  bool enabled_ = true;
};
