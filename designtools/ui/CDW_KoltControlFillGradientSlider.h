// The marker strip under a gradient bar: one triangle per colour stop. A left click on a marker
// selects its stop and drags it along (from 3 pixels of horizontal movement on) or, released below
// the strip, removes it (never below two stops); a click elsewhere adds a stop there with the
// colour the gradient has at that point. The gradient and the selected stop are the bar's. Draws
// into an offscreen canvas of its own size. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_KoltControlFillGradient;

class CDW_KoltControlFillGradientSlider : public CDW_Control {
 public:
  static constexpr int kInnerInset = 4;
  static constexpr int kHalfWidth = 4;
  static constexpr int kBaseGap = 5;  // the triangles' base lies this far above the bottom
  static constexpr int kDragThreshold = 3;
  static constexpr std::uint32_t kWhite = 0x00FFFFFFu;
  static constexpr std::uint32_t kOutline = 0x00888888u;
  static constexpr std::uint32_t kBlack = 0x00000000u;

  // The bar is not owned and must outlive the strip.
  explicit CDW_KoltControlFillGradientSlider(CDW_KoltControlFillGradient* bar) : bar_(bar) {}
  ~CDW_KoltControlFillGradientSlider() override;

  bool OnAttached() override;
  bool DestroyControl() override;

  // Every stop's marker in list order, the selected one marked; while a removal is pending the
  // selected stop is left out. Marks the view for redraw.
  void RenderMarkers();
  void DrawMarker(float position, std::uint32_t colour, bool selected);
  // A left press at (x, y) in the strip's own pixels; follows the mouse until release when it hit
  // a marker. True when it hit one (dragged or removed), false when it added a stop.
  bool TrackClick(int x, int y);

  int GetInnerLeft() const { return innerLeft_; }
  int GetInnerRight() const { return innerRight_; }
  const CDW_DrawContext& GetCanvas() const { return canvas_; }
  bool IsRemovePending() const { return removeOnRelease_; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  // The first stop whose marker spans x, or -1; only for y within the markers' height.
  int HitStop(int x, int y) const;
  // x over the inner width as a stop position, clamped to 0..1.
  float PositionAt(int x) const;
  // One mouse position of a drag of the selected stop.
  void TrackTo(int x, int y);

  CDW_DrawContext canvas_;
  TDW_Rect bounds_;
  int innerLeft_ = kInnerInset;
  int innerRight_ = kInnerInset;
  int clickX_ = 0;
  bool dragging_ = false;
  bool removeOnRelease_ = false;
  CDW_KoltControlFillGradient* bar_;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};
