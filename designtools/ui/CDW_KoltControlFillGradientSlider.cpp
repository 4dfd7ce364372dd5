/*
 * Draws one marker per gradient stop and turns mouse presses into edits of the gradient. A left
 * click reaches TrackClick, which either adds a stop or selects the one hit and then runs its own
 * tracking loop, passing each mouse position to TrackTo. The edits go to the bar's gradient
 * record, and the bar's RedrawChain brings the bar, its linked bar and this strip up to date. The
 * dragging and pending-removal flags belong to a single press and are reset at the start of the
 * next.
 */
#include "designtools/ui/CDW_KoltControlFillGradientSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "designtools/CDW_KoltGradientRecord.h"
#include "designtools/ui/CDW_KoltControlFillGradient.h"
#include "framework/ControlCreation.h"

CDW_KoltControlFillGradientSlider::~CDW_KoltControlFillGradientSlider() { RemoveHandler(); }

void CDW_KoltControlFillGradientSlider::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlFillGradientSlider::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

bool CDW_KoltControlFillGradientSlider::OnAttached() {
  RemoveHandler();
  TDW_Rect client;
  GetClientRect(client);
  bounds_ = TDW_Rect{0, 0, client.Width(), client.Height()};
  innerLeft_ = kInnerInset;
  innerRight_ = bounds_.right - kInnerInset;
  canvas_.Release();
  canvas_.Create(bounds_.Width(), bounds_.Height(), CDW_DrawContext::kKindWindow);
  RenderMarkers();
  SetControlReference(control_, this);
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

OSStatus CDW_KoltControlFillGradientSlider::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* strip = static_cast<CDW_KoltControlFillGradientSlider*>(self);
  bool leftClick = false;
  int x = 0, y = 0;
  const OSStatus status = HandleGradientControlEvent(event, *strip, strip->canvas_, leftClick, x, y);
  // This returns only after the button is released, so the whole drag runs inside the click event.
  if (leftClick) strip->TrackClick(x, y);
  return status;
}

void CDW_KoltControlFillGradientSlider::DrawMarker(float position, std::uint32_t colour, bool selected) {
  if (!canvas_.IsValid()) return;
  // With an inner range of 4 to 196, position 0.5 puts the tip at x = 100 and the base corners at
  // 96 and 104.
  const double x = innerLeft_ + std::trunc((innerRight_ - innerLeft_) * static_cast<double>(position));
  const double base = bounds_.Height() - kBaseGap;
  canvas_.SetLineWidth(1);
  canvas_.MoveTo(x, 0);
  canvas_.LineTo(x + kHalfWidth, base);
  canvas_.LineTo(x - kHalfWidth, base);
  canvas_.ClosePath();
  canvas_.SetColor(colour & 0x00FFFFFFu);
  canvas_.Fill(true);
  canvas_.SetColor(kOutline);
  canvas_.Stroke();
  if (selected) canvas_.FillRect(x - kHalfWidth, base + 2, x + kHalfWidth, base + 7, kBlack);
}

void CDW_KoltControlFillGradientSlider::RenderMarkers() {
  if (!canvas_.IsValid()) return;
  canvas_.FillAll(kWhite);
  CDW_KoltGradientRecord* gradient = bar_ != nullptr ? bar_->GetGradient() : nullptr;
  if (gradient != nullptr) {
    const int selected = bar_->GetSelectedStop();
    for (int i = 0; i < gradient->GetStopCount(); ++i) {
      // Leaving the marker out shows the user that releasing now removes the stop.
      if (removeOnRelease_ && i == selected) continue;
      const TDW_KoltGradientStop& stop = gradient->GetStops()[static_cast<std::size_t>(i)];
      DrawMarker(stop.position, stop.colour, i == selected);
    }
  }
  CDW_Control::Invalidate();
}

int CDW_KoltControlFillGradientSlider::HitStop(int x, int y) const {
  const CDW_KoltGradientRecord* gradient = bar_ != nullptr ? bar_->GetGradient() : nullptr;
  if (gradient == nullptr || y < 0 || y > bounds_.Height() - kBaseGap) return -1;
  for (int i = 0; i < gradient->GetStopCount(); ++i) {
    const double position = gradient->GetStops()[static_cast<std::size_t>(i)].position;
    // Same truncation as in DrawMarker, so the clickable span matches the drawn base: a marker at
    // 100 takes x from 96 to 104. Where markers overlap, the lowest index wins.
    const int m = static_cast<int>(std::trunc(position * (innerRight_ - innerLeft_) + innerLeft_));
    if (m - kHalfWidth <= x && x <= m + kHalfWidth) return i;
  }
  return -1;
}

float CDW_KoltControlFillGradientSlider::PositionAt(int x) const {
  const int width = innerRight_ - innerLeft_;
  // A strip too narrow for an inner range would otherwise divide by zero.
  if (width <= 0) return 0.0f;
  return std::clamp(static_cast<float>(x) / static_cast<float>(width), 0.0f, 1.0f);
}

void CDW_KoltControlFillGradientSlider::TrackTo(int x, int y) {
  const bool below = y >= bounds_.Height();
  // Markers are redrawn only when the mouse crosses the bottom edge; moving back up calls the
  // removal off.
  if (below != removeOnRelease_) {
    removeOnRelease_ = below;
    RenderMarkers();
  }
  // After a press at x = 50, 52 does nothing and 53 starts the drag. From then on dragging_ lets
  // small movements through, even back to 50.
  if (!dragging_ && std::abs(x - clickX_) < kDragThreshold) return;
  dragging_ = true;
  CDW_KoltGradientRecord* gradient = bar_->GetGradient();
  const int moved = gradient->MoveStop(bar_->GetSelectedStop(), PositionAt(x));
  // Moving a stop past a neighbour can change its index, so the selection follows the returned
  // one; otherwise the drag would go on with the wrong stop.
  if (moved >= 0 && moved != bar_->GetSelectedStop()) bar_->SelectStop(moved);
  bar_->ShowSelectedPosition();
  bar_->RedrawChain();
}

bool CDW_KoltControlFillGradientSlider::TrackClick(int x, int y) {
  clickX_ = x;
  dragging_ = false;
  removeOnRelease_ = false;
  // TrackTo uses the bar and its gradient without checking them and relies on this test.
  if (bar_ == nullptr || bar_->GetGradient() == nullptr) return false;
  CDW_KoltGradientRecord* gradient = bar_->GetGradient();
  const int hit = HitStop(x, y);
  if (hit < 0) {
    // The new stop is selected but not dragged; moving it takes another press.
    bar_->SelectStop(gradient->AddInterpolatedStop(PositionAt(x)));
    RenderMarkers();
    return false;
  }
  bar_->SelectStop(hit);
  RenderMarkers();
  for (;;) {
    Point where{};
    MouseTrackingResult result = kMouseTrackingMouseReleased;
    if (TrackMouseLocation(nullptr, &where, &result) != noErr) break;
    // Tested before the position is read, so the release itself moves nothing and the last tracked
    // position stands.
    if (result == kMouseTrackingMouseReleased || result == kMouseTrackingUserCancelled) break;
    int mx = 0, my = 0;
    GetMousePosition(mx, my);
    TrackTo(mx, my);
  }
  if (removeOnRelease_) {
    // Cleared before the redraw, or RenderMarkers would leave out the marker of the newly selected
    // stop.
    removeOnRelease_ = false;
    bar_->SelectStop(gradient->RemoveStop(bar_->GetSelectedStop()));
    bar_->RedrawChain();
  }
  dragging_ = false;
  return true;
}
