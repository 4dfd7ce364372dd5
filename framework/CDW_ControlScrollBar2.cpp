/*
 * Wraps a system scroll bar, ties it to its C++ object through the control reference, and turns
 * the system's part codes into value steps and ValueChanged events. A click comes in through
 * HandleClick or TrackClick, and HandleControlClick then calls ArrowAction or ThumbAction while
 * the mouse is held. LiveAction, passed at creation, sorts the parts the same way. Arrow and page
 * steps meet in StepBy, which moves the value with ScrollBy. OnAttached has to run before a
 * callback can find its bar.
 */
#include "framework/CDW_ControlScrollBar2.h"

#include <algorithm>

#include "framework/CDW_Dialog.h"
#include "framework/ControlCreation.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"

CDW_ControlScrollBar2* CDW_ControlScrollBar2::tracked_ = nullptr;

namespace {
CDW_ControlScrollBar2* BarOf(ControlRef control) {
  return control ? static_cast<CDW_ControlScrollBar2*>(GetControlReference(control)) : nullptr;
}
}  // namespace

CDW_ControlScrollBar2::~CDW_ControlScrollBar2() {
  if (tracked_ == this) tracked_ = nullptr;
  // Cleared only while the control still refers to this bar; a later callback then gets null from
  // BarOf instead of a dead object.
  if (control_ && GetControlReference(control_) == this) SetControlReference(control_, nullptr);
}

bool CDW_ControlScrollBar2::CreateWithText(CDW_Dialog* dialog, std::uint32_t controlId, const TDW_Rect& rect,
                                           const char* text) {
  if (!CDW_Control::CreateWithText(dialog, controlId, rect, text) || !dialog) return false;
  const Rect bounds = ToQDRect(rect);
  ControlRef created = nullptr;
  const OSStatus status = CreateScrollBarControl(dialog->GetWindow(), &bounds, 0, 0, 100, 100, true, LiveAction, &created);
  if (status != noErr) {
    lastError_ = status;
    return false;
  }
  control_ = created;
  ShowControl(control_);
  // Replaces the view size of 100 given at creation: a bar 15 wide ends up with 31.
  OnAttached();
  return AttachToDialog(dialog, controlId);
}

bool CDW_ControlScrollBar2::OnAttached() {
  SetControlReference(control_, this);
  SetControlViewSize(control_, GetWidth() + 16);
  return true;
}

bool CDW_ControlScrollBar2::SetValue(long value, bool redraw) {
  if (value < GetMinimum() || value > GetMaximum()) return false;
  CDW_Control::SetValue(std::int32_t(value));
  if (redraw) Redraw();
  return true;
}

bool CDW_ControlScrollBar2::SetRange(long minimum, long maximum, bool redraw) {
  SetMinimum(std::int32_t(minimum));
  SetMaximum(std::int32_t(maximum));
  if (redraw) Redraw();
  return true;
}

int CDW_ControlScrollBar2::ScrollBy(int delta) {
  const long before = GetValue();
  // The upper bound is raised to the minimum because std::clamp is undefined when low exceeds
  // high. In the range 0..100, value 95 with delta 10 ends at 100 and the answer is 5.
  const long after = std::clamp<long>(before + long(delta), GetMinimum(), std::max<long>(GetMinimum(), GetMaximum()));
  CDW_Control::SetValue(std::int32_t(after));
  return int(after - before);
}

bool CDW_ControlScrollBar2::TrackClick(Point where) {
  ControlPartCode part = kControlNoPart;
  if (!control_ || !window_ || FindControlUnderMouse(where, window_, &part) != control_) {
    tracked_ = nullptr;
    return false;
  }
  tracked_ = this;
  // The arrow and page parts have consecutive codes, so one range test covers all four.
  if (part >= kControlUpButtonPart && part <= kControlPageDownPart)
    HandleControlClick(control_, where, 0, ArrowAction);
  else if (part == kControlIndicatorPart)
    HandleControlClick(control_, where, 0, ThumbAction);
  tracked_ = nullptr;
  return true;
}

bool CDW_ControlScrollBar2::TrackClick() {
  if (!window_) return TrackClick(Point{-1, -1});
  Point global{};
  GetGlobalMouse(&global);
  Rect content{};
  GetWindowBounds(window_, kWindowContentRgn, &content);
  // Point takes the vertical coordinate first. A mouse at v 300 over content starting at 100 gives
  // 200 in the window.
  return TrackClick(Point{SInt16(global.v - content.top), SInt16(global.h - content.left)});
}

OSStatus CDW_ControlScrollBar2::HandleClick(EventHandlerCallRef next, EventRef event, void* data) {
  auto* bar = static_cast<CDW_ControlScrollBar2*>(data);
  if (bar && bar->TrackClick()) return noErr;
  return CallNextEventHandler(next, event);
}

void CDW_ControlScrollBar2::StepBy(ControlPartCode part) {
  // A zero divisor would divide by zero: it counts as 1.
  const int page = GetHeight() / std::max(1, pageDivisor_);
  int delta = 0;
  switch (part) {
    case kControlUpButtonPart: delta = -lineStep_; break;
    case kControlDownButtonPart: delta = lineStep_; break;
    case kControlPageUpPart: delta = -page; break;
    case kControlPageDownPart: delta = page; break;
    default: return;
  }
  // At the end of the range ScrollBy answers 0, so holding the arrow there fires nothing.
  if (delta == 0 || !GetControlOwner(control_) || ScrollBy(delta) == 0) return;
  ValueChanged.Fire(GetValue());
}

void CDW_ControlScrollBar2::ArrowAction(ControlRef control, ControlPartCode part) {
  if (CDW_ControlScrollBar2* bar = BarOf(control)) bar->StepBy(part);
}

void CDW_ControlScrollBar2::ThumbAction(ControlRef control, ControlPartCode) {
  // The control has already moved its own value during a thumb drag, so this only reports it.
  CDW_ControlScrollBar2* bar = tracked_ ? tracked_ : BarOf(control);
  if (bar) bar->ValueChanged.Fire(bar->GetValue());
}

void CDW_ControlScrollBar2::LiveAction(ControlRef control, ControlPartCode part) {
  if (part == kControlIndicatorPart)
    ThumbAction(control, part);
  else
    ArrowAction(control, part);
}
