// A scroll bar that reports each change the user makes through ValueChanged: an arrow click moves
// by the line step, a page click by the bar's height divided by the page divisor. Main thread only.
#pragma once

#include <cstdint>

#include "framework/CDW_Control.h"
#include "framework/TDW_Event.h"
#include "windowing/ControlDefinitions.h"

class CDW_ControlScrollBar2 : public CDW_Control {
 public:
  CDW_ControlScrollBar2() = default;
  // Forgets the bar when it is the one being tracked.
  ~CDW_ControlScrollBar2() override;

  // Fired with the new value after each arrow, page or thumb step of the user.
  TDW_Event<long> ValueChanged;

  // Value 0, range 0..100, view size 100, live tracking; shown at once.
  bool CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect, const char* text) override;
  // Stores this object as the view's reference; view size = the bar's width + 16.
  bool OnAttached() override;

  // False, and no change, for a value outside minimum..maximum.
  bool SetValue(long value, bool redraw);
  long GetValue() const { return CDW_Control::GetValue(); }
  bool SetRange(long minimum, long maximum, bool redraw);
  // Adds delta, clamped to the range; answers the change actually made.
  int ScrollBy(int delta);
  void SetLineStep(int step) { lineStep_ = step; }
  // A divisor below 1 counts as 1.
  void SetPageDivisor(int divisor) { pageDivisor_ = divisor; }
  // Tracks a mouse-down at the window point: false (nothing tracked) when the point is not on this bar.
  bool TrackClick(Point where);
  // The same at the current mouse position.
  bool TrackClick();
  // The click-handler routine an owner installs on the bar (data: the bar): handled when the click
  // was on the bar, otherwise passed on.
  static OSStatus HandleClick(EventHandlerCallRef next, EventRef event, void* data);

  static void ArrowAction(ControlRef control, ControlPartCode part);
  static void ThumbAction(ControlRef control, ControlPartCode part);
  static void LiveAction(ControlRef control, ControlPartCode part);
  // The bar being tracked, null between clicks.
  static CDW_ControlScrollBar2* Tracked() { return tracked_; }

 private:
  void StepBy(ControlPartCode part);

  int lineStep_ = 1;
  int pageDivisor_ = 1;
  static CDW_ControlScrollBar2* tracked_;
};
