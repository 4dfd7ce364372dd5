// A horizontal bar that draws a gradient inside a sunken frame. While editing it also shows the
// selected stop's colour and position (in percent) in two companion controls, re-renders the
// marker strip under it, and redraws a linked bar (the dialog's preview) first. It draws into an
// offscreen canvas of its own size and copies that to the screen. Main thread only.
#pragma once

#include <cstdint>

#include "draw/CDW_DrawContext.h"
#include "framework/CDW_Control.h"
#include "windowing/CarbonEvents.h"
#include "windowing/ControlDefinitions.h"

class CDW_ControlColorButton;
class CDW_ControlEditBox;
class CDW_KoltControlFillGradientSlider;
class CDW_KoltGradientRecord;

class CDW_KoltControlFillGradient : public CDW_Control {
 public:
  static constexpr int kInset = 2;
  // Frame colours (red in the low byte).
  static constexpr std::uint32_t kWhite = 0x00FFFFFFu;
  static constexpr std::uint32_t kFrameGrey = 0x00828282u;
  static constexpr std::uint32_t kFrameLightGrey = 0x00C3C3C3u;
  static constexpr std::uint32_t kFrameBlack = 0x00000000u;

  // None of them is owned; each companion may be null. The gradient must outlive the bar.
  CDW_KoltControlFillGradient(CDW_KoltGradientRecord* gradient, CDW_KoltControlFillGradientSlider* strip,
                              CDW_ControlColorButton* colourButton, CDW_ControlEditBox* positionBox,
                              CDW_KoltControlFillGradient* linked);
  ~CDW_KoltControlFillGradient() override;

  // No stop selected, the companions disabled, the canvas made at the control's size and drawn.
  bool OnAttached() override;
  bool DestroyControl() override;
  // Renders, redraws the view and re-renders the strip's markers.
  void Invalidate() override;

  // The linked bar's chain first, then this bar as Invalidate does.
  void RedrawChain();
  // Frame and gradient into the canvas.
  void Render();
  // A stop index, or -1 for none: the colour button shows the stop's colour and the position box
  // trunc(position x 100), both enabled; with none (or a bad index) both are disabled.
  void SelectStop(int index);
  // Shows the selected stop's position in the position box (after a drag moved it).
  void ShowSelectedPosition();

  int GetSelectedStop() const { return selected_; }
  CDW_KoltGradientRecord* GetGradient() const { return gradient_; }
  CDW_KoltControlFillGradientSlider* GetStrip() const { return strip_; }
  const CDW_DrawContext& GetCanvas() const { return canvas_; }
  // The gradient area: the bounds inset by 2 (left, top, right, bottom).
  const TDW_Rect& GetInnerRect() const { return inner_; }
  void SetForceLinear(bool force) { forceLinear_ = force; }

 private:
  static OSStatus HandleEvent(EventHandlerCallRef next, EventRef event, void* self);
  void RemoveHandler();
  void StrokeFrameLine(std::uint32_t colour, double x0, double y0, double x1, double y1, double x2,
                       double y2);

  CDW_DrawContext canvas_;
  TDW_Rect bounds_;
  TDW_Rect inner_;
  CDW_KoltControlFillGradient* linked_;
  CDW_ControlColorButton* colourButton_;
  CDW_ControlEditBox* positionBox_;
  CDW_KoltControlFillGradientSlider* strip_;
  int selected_ = -1;
  CDW_KoltGradientRecord* gradient_;
  bool forceLinear_ = false;
  EventHandlerRef handler_ = nullptr;
  HIViewTrackingAreaRef trackingArea_ = nullptr;
};

// The draw and click events the gradient controls share: a draw event paints the canvas; a click
// is taken, and for the left button the mouse in the control's own pixels goes to x, y with
// leftClick set. eventNotHandledErr for every other event.
OSStatus HandleGradientControlEvent(EventRef event, CDW_Control& control, CDW_DrawContext& canvas,
                                    bool& leftClick, int& x, int& y);
