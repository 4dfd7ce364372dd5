/*
 * Shows the picture of the dialog's effect in a scrolling view: the effect draws into an offscreen
 * surface, and the draw event copies that to the window. SetContent takes the effect's bounds, Fit
 * derives a scale from them, Zoom changes the scale, and Render combines scale, centring and
 * scroll origin. Panning only asks the scroll view to move; the repaint comes back through
 * OnScrolled. The effect is fetched from the owner at each use and may be null.
 */
#include "raster/ui/CDW_KoltControlImageFxPreview.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/ControlCreation.h"
#include "raster/filters/CDW_KoltImageFx.h"
#include "raster/ui/CDW_KoltImageFxDialog.h"
#include "windowing/ScrollViews.h"

namespace {
constexpr std::uint32_t kImageFxPreviewWhite = 0x00ffffff;
constexpr double kImageFxPreviewUnitsPerInch = 96.0;
}  // namespace

CDW_KoltControlImageFxPreview::~CDW_KoltControlImageFxPreview() { RemoveHandler(); }

void CDW_KoltControlImageFxPreview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlImageFxPreview::DestroyControl() {
  RemoveHandler();
  return CDW_ControlScrollViewContent::DestroyControl();
}

CDW_KoltImageFx* CDW_KoltControlImageFxPreview::Effect() const {
  return owner_ != nullptr ? owner_->GetEffect() : nullptr;
}

bool CDW_KoltControlImageFxPreview::OnAttached() {
  RemoveHandler();
  if (!CDW_ControlScrollViewContent::OnAttached()) return false;
  SetControlReference(control_, this);
  // Makes the surface before the handlers go in, so that the first draw event has something to
  // copy.
  ResetView();
  if (!InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_)) return false;
  ScrollHome();
  return true;
}

// The 0.02 leaves a narrow margin: content of 800x400 in a 400x300 surface gives min(0.5, 0.75) -
// 0.02 = 0.48. Content without width gets 0.98, and content without height uses the ratio of the
// widths alone.
void CDW_KoltControlImageFxPreview::Fit() {
  const double cw = content_[2] - content_[0];
  const double ch = content_[3] - content_[1];
  const double w = offscreen_.GetWidth(), h = offscreen_.GetHeight();
  double rx = 1.0, ry = 1.0;
  if (cw > 0) {
    rx = w / cw;
    ry = ch > 0 ? h / ch : rx;
  }
  scale_ = std::min(rx, ry) - 0.02;
  // A view far smaller than the content would turn the picture over; it stays tiny instead.
  if (!(scale_ > 0)) scale_ = std::max(std::min(rx, ry), 0.001);
}

// Does nothing unless this view is the scroll view's present content, so another content's
// position is not moved.
void CDW_KoltControlImageFxPreview::ScrollToOrigin(int x, int y) {
  if (GetScrollView() != nullptr && GetScrollView()->GetContent() == this) GetScrollView()->ScrollToPosition(x, y);
}

void CDW_KoltControlImageFxPreview::ScrollHome() { ScrollToOrigin(0, 0); }

void CDW_KoltControlImageFxPreview::ResetView() {
  TDW_Rect client;
  GetClientRect(client);
  offscreen_.Release();
  offscreen_.Create(std::max(1, client.Width()), std::max(1, client.Height()), CDW_DrawContext::kKindImage);
  offscreen_.FillAll(kImageFxPreviewWhite);
  Fit();
  ScrollHome();
}

bool CDW_KoltControlImageFxPreview::SetContent(bool redraw) {
  CDW_KoltImageFx* effect = Effect();
  if (effect != nullptr) {
    content_[0] = effect->GetLeft() * kImageFxPreviewUnitsPerInch;
    content_[1] = effect->GetTop() * kImageFxPreviewUnitsPerInch;
    content_[2] = effect->GetRight() * kImageFxPreviewUnitsPerInch;
    content_[3] = effect->GetBottom() * kImageFxPreviewUnitsPerInch;
  } else {
    std::fill(std::begin(content_), std::end(content_), 0.0);
  }
  // Comes before Fit, which measures the content against the surface.
  SyncSurface();
  Fit();
  ScrollHome();
  if (redraw) {
    Render();
    Invalidate();
  }
  return true;
}

void CDW_KoltControlImageFxPreview::Refresh(std::uint32_t flags) {
  // The flag is compared as a whole value, so one is passed at a time; 0 only paints. This branch
  // keeps the scale and the scroll origin.
  if (flags == kRefreshNewSurface) {
    TDW_Rect client;
    GetClientRect(client);
    offscreen_.Release();
    offscreen_.Create(std::max(1, client.Width()), std::max(1, client.Height()), CDW_DrawContext::kKindImage);
  } else if (flags == kRefreshResetView) {
    ResetView();
    Fit();
    ScrollHome();
  }
  Render();
  Invalidate();
}

void CDW_KoltControlImageFxPreview::Zoom(int kind, double step, bool redraw) {
  // A size change not yet noticed refits first, so that the step is not lost to it.
  SyncSurface();
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  const double old = scale_;
  switch (kind) {
    case kZoomFit:
      Fit();
      x = y = 0;
      break;
    case kZoomIn:
      scale_ = scale_ + step;
      break;
    case kZoomOut:
      scale_ = std::max(0.1, scale_ - step);
      break;
    default:
      return;
  }
  // For content larger than the view this keeps the same content point in the top left corner:
  // going from 0.5 to 0.75 moves an origin of 100 to 150. The new scale is already stored, because
  // GetScrollOffset computes the content's size from it.
  if (kind != kZoomFit && old > 0) {
    x = int(x * (scale_ / old));
    y = int(y * (scale_ / old));
  }
  ScrollToOrigin(x, y);
  if (redraw) {
    Render();
    Invalidate();
  }
}

bool CDW_KoltControlImageFxPreview::SyncSurface() {
  if (control_ == nullptr) return false;
  TDW_Rect client;
  GetClientRect(client);
  const int width = std::max(1, client.Width()), height = std::max(1, client.Height());
  if (!offscreen_.IsValid() || offscreen_.GetWidth() != width || offscreen_.GetHeight() != height) {
    offscreen_.Release();
    if (!offscreen_.Create(width, height, CDW_DrawContext::kKindImage)) return false;
    // The old scale and origin belonged to the old size, so resizing the view also drops a zoom
    // chosen by the user.
    Fit();
    ScrollHome();
  }
  return true;
}

void CDW_KoltControlImageFxPreview::Render() {
  if (!SyncSurface()) return;
  offscreen_.FillAll(kImageFxPreviewWhite);
  const double cw = content_[2] - content_[0];
  const double ch = content_[3] - content_[1];
  CDW_KoltImageFx* effect = Effect();
  // The surface is already white here, so without an effect or a width the view goes blank instead
  // of keeping the last picture.
  if (cw == 0 || effect == nullptr) return;
  int sx = 0, sy = 0;
  GetScrollOrigin(sx, sy);
  const double s = scale_;
  // Content smaller than the view is centred; larger content starts at the top left corner.
  const int fx = int(offscreen_.GetWidth() - cw * s);
  const int fy = int(offscreen_.GetHeight() - ch * s);
  // Content 800 wide at 0.48 takes 384 of a 400 pixel surface: fx is 16 and ox is 8 with the
  // scroll at 0. With larger content fx is negative and only the scroll origin counts.
  const int ox = int((fx > 0 ? fx / 2.0 : 0.0) - sx);
  const int oy = int((fy > 0 ? fy / 2.0 : 0.0) - sy);
  offscreen_.Save();
  const double savedScale = offscreen_.scale;
  offscreen_.scale = s;
  // The drawing is affected in reverse order: the content's corner moves to 0, then it is scaled,
  // then shifted. So ox and oy stay in surface pixels.
  offscreen_.Translate(ox, oy);
  offscreen_.Scale(s, s);
  offscreen_.Translate(-content_[0], -content_[1]);
  effect->Draw(offscreen_);
  offscreen_.scale = savedScale;
  offscreen_.Restore();
}

void CDW_KoltControlImageFxPreview::GetScrollOffset(int& width, int& height) {
  width = int((content_[2] - content_[0]) * scale_);
  height = int((content_[3] - content_[1]) * scale_);
}

void CDW_KoltControlImageFxPreview::OnScrolled(bool redraw) {
  if (!redraw || control_ == nullptr) return;
  Render();
  Invalidate();
}

void CDW_KoltControlImageFxPreview::BeginTrack(int x, int y) {
  trackingState_ = kTrackPressed;
  lastX_ = x;
  lastY_ = y;
}

// After a press at (100, 100), a move to (105, 97) does nothing. A move to (106, 97) starts the
// pan and scrolls by the full distance, 6 left and 3 down, because the last point is still that of
// the press.
void CDW_KoltControlImageFxPreview::TrackTo(int x, int y) {
  if (trackingState_ == kTrackPressed) {
    if (std::abs(x - lastX_) <= kPanDeadZone && std::abs(y - lastY_) <= kPanDeadZone) return;
    trackingState_ = kTrackPanning;
  }
  if (trackingState_ != kTrackPanning) return;
  int sx = 0, sy = 0;
  GetScrollOrigin(sx, sy);
  // The content follows the pointer; the scroll view clamps the origin and asks for a repaint.
  ScrollToOrigin(sx + lastX_ - x, sy + lastY_ - y);
  lastX_ = x;
  lastY_ = y;
}

// Runs its own loop until the button is released, tracking is cancelled or tracking fails, and
// ends idle in each case. The points come from GetMousePosition rather than from where, so the
// press and the moves are measured alike.
void CDW_KoltControlImageFxPreview::TrackPan() {
  int x = 0, y = 0;
  GetMousePosition(x, y);
  BeginTrack(x, y);
  for (;;) {
    Point where{};
    MouseTrackingResult result = kMouseTrackingMouseReleased;
    if (TrackMouseLocation(nullptr, &where, &result) != noErr) break;
    if (result == kMouseTrackingMouseReleased || result == kMouseTrackingUserCancelled) break;
    GetMousePosition(x, y);
    TrackTo(x, y);
  }
  EndTrack();
}

OSStatus CDW_KoltControlImageFxPreview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlImageFxPreview*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      return context && PaintOffscreen(context, view->offscreen_) ? noErr : eventNotHandledErr;
    }
    case kEventControlClick: {
      // Stays 1 when the event carries no button, so such a click pans too.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
      if (button == 1) view->TrackPan();
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}
