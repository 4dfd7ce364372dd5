/*
 * Shows a zoomed raster image with a traced outline over it and lets the mouse pan it, pick a
 * colour or edit a crop rectangle. Render composes everything into view_ and the draw event copies
 * that surface, so a change needs Render followed by Invalidate. Render also computes originX_ and
 * originY_, which together with zoom_ turn mouse positions into image pixels. A press runs its
 * whole drag inside OnMouseDown: TrackMouse blocks and feeds positions to a step method, and
 * dragState_ tells the steps and the drawing what is going on. Crop edits go straight into the
 * dialog's rectangle.
 */
#include "raster/ui/CDW_KoltControlAutotrace4Preview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "framework/CDW_ControlScrollView.h"
#include "framework/ControlCreation.h"
#include "raster/trace/TDW_TraceParams.h"
#include "raster/ui/CDW_KoltAutotrace4Dialog.h"
#include "windowing/HIView.h"

namespace {

constexpr std::uint32_t kTrace4PreviewWhite = 0xFFFFFFu;
constexpr std::uint32_t kTrace4PreviewShade = 0x404040u;
constexpr std::uint32_t kTrace4PreviewFrame = 0x888888u;
constexpr std::uint32_t kTrace4PreviewHandle = 0x111111u;
constexpr std::uint32_t kTrace4PreviewActiveHandle = 0xFF0000u;  // blue
// Both dead zones are in view pixels, so they feel the same at any zoom.
constexpr int kTrace4PreviewCropDeadZone = 3;
constexpr int kTrace4PreviewPanDeadZone = 5;
// Taken off the fit zoom so that the image ends up slightly smaller than the view.
constexpr double kTrace4PreviewFitSlack = 0.02;

}  // namespace

CDW_KoltControlAutotrace4Preview::CDW_KoltControlAutotrace4Preview(CDW_KoltAutotrace4Dialog* dialog)
    : dialog_(dialog) {}

CDW_KoltControlAutotrace4Preview::~CDW_KoltControlAutotrace4Preview() {
  RemoveHandler();
  // The traced object is owned here; deleting null is harmless.
  delete traced_;
}

void CDW_KoltControlAutotrace4Preview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

// The event handlers hold this object's pointer and must be gone before the control is.
bool CDW_KoltControlAutotrace4Preview::DestroyControl() {
  RemoveHandler();
  return CDW_ControlScrollViewContent::DestroyControl();
}

bool CDW_KoltControlAutotrace4Preview::OnAttached() {
  RemoveHandler();
  if (!CDW_ControlScrollViewContent::OnAttached()) return false;
  // The view surface has to exist before the handlers are installed, because Paint does nothing
  // without one. It is plain white until the first Render.
  ResetView();
  if (!InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_)) return false;
  RefreshScrollInfo();
  return true;
}

OSStatus CDW_KoltControlAutotrace4Preview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* preview = static_cast<CDW_KoltControlAutotrace4Preview*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      if (!context) return eventNotHandledErr;
      preview->Paint(context);
      return noErr;
    }
    case kEventControlClick: {
      // An event without a button parameter counts as a primary click.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr,
                        &button);
      if (button != 1) return noErr;
      int x = 0, y = 0;
      preview->GetMousePosition(x, y);
      preview->OnMouseDown(x, y);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

void CDW_KoltControlAutotrace4Preview::Paint(cairo_t* context) {
  if (!view_.IsValid()) return;
  // Finishes pending drawing before the surface is used as a source.
  view_.Flush();
  cairo_save(context);
  cairo_set_source_surface(context, view_.GetSurface(), 0, 0);
  cairo_rectangle(context, 0, 0, view_.GetWidth(), view_.GetHeight());
  cairo_fill(context);
  cairo_restore(context);
}

// ---- scrolling and zoom -------------------------------------------------------------------------

void CDW_KoltControlAutotrace4Preview::GetScrollOffset(int& width, int& height) {
  // For an image 200 pixels wide with margins of 10 at zoom 2 this gives (200 + 20) * 2 = 440.
  width = int((shown_.Width() + 2 * marginX_) * zoom_);
  height = int((shown_.Height() + 2 * marginY_) * zoom_);
}

void CDW_KoltControlAutotrace4Preview::ScrollTo(int x, int y) {
  if (GetScrollView()) GetScrollView()->ScrollToPosition(x, y);
}

void CDW_KoltControlAutotrace4Preview::OnScrolled(bool redraw) {
  // The scroll origin is baked into the rendered picture, so scrolling needs a new one, not just a
  // repaint.
  Render();
  if (redraw) Invalidate();
}

void CDW_KoltControlAutotrace4Preview::RefreshScrollInfo() {
  CDW_ControlScrollView* view = GetScrollView();
  if (!view || view->GetContent() != this) return;
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  view->ScrollToPosition(x, y);
}

// The tighter of the two directions decides. A 400 x 190 image with margins of 10 in a 210 x 210
// view gives 210 / 420 = 0.5 and 210 / 210 = 1.0, so the result is 0.5 - 0.02 = 0.48. Without an
// image it is 0.98.
double CDW_KoltControlAutotrace4Preview::FitZoom() const {
  if (shown_.Width() <= 0 || shown_.Height() <= 0) return 1.0 - kTrace4PreviewFitSlack;
  const double byWidth = double(view_.GetWidth()) / (shown_.Width() + 2 * marginX_);
  const double byHeight = double(view_.GetHeight()) / (shown_.Height() + 2 * marginY_);
  return std::min(byWidth, byHeight) - kTrace4PreviewFitSlack;
}

void CDW_KoltControlAutotrace4Preview::ResetView() {
  TDW_Rect client;
  GetClientRect(client);
  view_.Release();
  view_.Create(client.Width(), client.Height(), CDW_DrawContext::kKindWindow);
  view_.FillAll(kTrace4PreviewWhite);
  // Must follow the creation of the surface, whose size FitZoom reads.
  zoom_ = FitZoom();
}

// Sets the zoom before scrolling, because GetScrollOffset derives the scrollable size from zoom_.
// The step matters only for zooming in and out, and an unknown mode changes nothing.
void CDW_KoltControlAutotrace4Preview::SetZoom(int mode, double step, bool redraw) {
  int ox = 0, oy = 0;
  GetScrollOrigin(ox, oy);
  const double old = zoom_;
  switch (mode) {
    case kZoomOne:
      zoom_ = 1.0;
      break;
    case kZoomFit:
      zoom_ = FitZoom();
      ox = oy = 0;
      break;
    case kZoomIn:
    case kZoomOut:
      // Zooming in has no upper bound here; zooming out stops at kMinimumZoom. With origin 100,
      // zoom 1.0 and step 0.5, the new zoom is 1.5 and the origin becomes 100 / 1.0 * 1.5 = 150.
      zoom_ = mode == kZoomIn ? zoom_ + step : std::max(kMinimumZoom, zoom_ - step);
      // The image point at the view's top-left corner stays there.
      ox = int(ox / old * zoom_);
      oy = int(oy / old * zoom_);
      break;
    default:
      return;
  }
  ScrollTo(ox, oy);
  if (redraw) {
    Render();
    Invalidate();
  }
}

void CDW_KoltControlAutotrace4Preview::Refresh(std::uint32_t flags) {
  // Makes the surface fit the control but leaves the zoom alone. Without this flag Render notices
  // a changed size itself and then also goes back to the fit zoom.
  if ((flags & kRefreshNewSurface) != 0) {
    TDW_Rect client;
    GetClientRect(client);
    view_.Release();
    view_.Create(client.Width(), client.Height(), CDW_DrawContext::kKindWindow);
  }
  // ResetView creates its own surface, so this flag covers the other one and refits the zoom as
  // well.
  if ((flags & kRefreshResetView) != 0) {
    ResetView();
    RefreshScrollInfo();
  }
  Render();
  Invalidate();
}

// ---- what is shown ------------------------------------------------------------------------------

void CDW_KoltControlAutotrace4Preview::SetImage(const CDW_Image& image) {
  // The size is kept even if the surface below cannot be created; Render then draws the veil and
  // outline without the picture.
  shown_ = {0, 0, std::max(0, image.GetWidth()), std::max(0, image.GetHeight())};
  image_.Release();
  if (shown_.Width() > 0 && shown_.Height() > 0 &&
      image_.Create(shown_.Width(), shown_.Height(), CDW_DrawContext::kKindImage))
    image_.DrawImage(image, 0, 0, false);
  marginX_ = marginY_ = kMargin;
}

void CDW_KoltControlAutotrace4Preview::SetImageWithOverlay(const CDW_Image& source, const CDW_Image& bitmap,
                                                           const TDW_PixelRect& rect) {
  // The bitmap is drawn into the copy, so the source stays untouched. Only the rectangle's
  // top-left corner is used, and the bitmap is not scaled to it.
  SetImage(source);
  image_.DrawImage(bitmap, rect.left, rect.top, false);
}

void CDW_KoltControlAutotrace4Preview::SetTracedObject(CDW_KoltObject* object, bool redraw) {
  // Handing in the object already held must not delete it, as it stays in use.
  if (object != traced_) delete traced_;
  traced_ = object;
  if (redraw) {
    Render();
    Invalidate();
  }
}

// Draws back to front: image, white veil, outline, crop overlay. The veil comes before the outline
// so that fading the image leaves the outline at full strength.
void CDW_KoltControlAutotrace4Preview::Render() {
  TDW_Rect client;
  GetClientRect(client);
  int ox = 0, oy = 0;
  GetScrollOrigin(ox, oy);
  // A changed control size gives a new surface and the fit zoom, dropping a zoom chosen earlier.
  // An empty client area keeps the old surface.
  if (client.Width() > 0 && client.Height() > 0 &&
      (!view_.IsValid() || client.Width() != view_.GetWidth() || client.Height() != view_.GetHeight())) {
    view_.Release();
    view_.Create(client.Width(), client.Height(), CDW_DrawContext::kKindWindow);
    zoom_ = FitZoom();
  }
  if (!view_.IsValid()) return;
  view_.FillAll(kTrace4PreviewWhite);
  if (shown_.Width() <= 0 || shown_.Height() <= 0) return;
  const double freeX = view_.GetWidth() - (2 * marginX_ + shown_.Width() * zoom_);
  const double freeY = view_.GetHeight() - (2 * marginY_ + shown_.Height() * zoom_);
  // With room to spare the image starts half the free space in: a view of 400, an image of 100 at
  // zoom 2 and margins of 10 leave 400 - 220 = 180, so 90. An image too large for the view starts
  // at the margin. Both shift back by the scroll origin.
  originX_ = int(freeX > 0 ? -ox + freeX / 2 : -ox + marginX_);
  originY_ = int(freeY > 0 ? -oy + freeY / 2 : -oy + marginY_);

  view_.Save();
  view_.Translate(originX_, originY_);
  // From here to Restore, coordinates are image pixels. Anything meant to keep its size on screen
  // has to be divided by zoom_.
  view_.Scale(zoom_, zoom_);
  if (image_.IsValid() && view_.GetContext() != nullptr) {
    // Pixels stay sharp squares when zoomed in: the tracer sees them that way.
    cairo_set_source_surface(view_.GetContext(), image_.GetSurface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(view_.GetContext()), CAIRO_FILTER_NEAREST);
    cairo_paint(view_.GetContext());
  }
  // Opacity 0.3 puts white with alpha 0.7 over the image; at 1.0 the veil is fully transparent.
  view_.SetColorAlpha(kTrace4PreviewWhite, 1.0 - opacity_);
  view_.AddRect(0, 0, shown_.Width(), shown_.Height());
  view_.Fill();
  if (traced_ != nullptr) {
    const double oldScale = view_.scale;
    // The context's scale field holds the zoom just for the outline drawing and gets its old value
    // back afterwards.
    view_.scale = zoom_;
    const bool nodes = dialog_ != nullptr && dialog_->GetTraceParams().showNodes != 0;
    DrawOutline(*traced_, view_, nodes ? kOutlineNodeFlags : kOutlineFlags, 0, 0);
    view_.scale = oldScale;
  }
  if (dialog_ != nullptr && dialog_->IsCropOn()) DrawCropOverlay();
  view_.Restore();
}

// Reads the dialog's rectangle without a null check, so callers must know that dialog_ is set. The
// midpoints also work while a drag has crossed the edges: left 40 and right 10 give 40 + (-30) / 2
// = 25.
CDW_Point<int> CDW_KoltControlAutotrace4Preview::HandlePoint(int state) const {
  const TDW_PixelRect& r = dialog_->GetCropRect();
  const int midX = r.left + (r.right - r.left) / 2;
  const int midY = r.top + (r.bottom - r.top) / 2;
  switch (state) {
    case kDragTopLeft:
      return {r.left, r.top};
    case kDragTop:
      return {midX, r.top};
    case kDragTopRight:
      return {r.right, r.top};
    case kDragRight:
      return {r.right, midY};
    case kDragBottomRight:
      return {r.right, r.bottom};
    case kDragBottom:
      return {midX, r.bottom};
    case kDragBottomLeft:
      return {r.left, r.bottom};
    default:
      return {r.left, midY};
  }
}

void CDW_KoltControlAutotrace4Preview::DrawCropOverlay() {
  const TDW_PixelRect& r = dialog_->GetCropRect();
  const int w = shown_.Width(), h = shown_.Height();
  view_.SetColorAlpha(kTrace4PreviewShade, 0.5);
  // Four strips shade what lies outside the crop: full-height ones at the left and right, and
  // between them one above and one below. For an image 100 wide and a crop from 20 to 60, the side
  // strips are 20 and 40 wide.
  view_.AddRect(0, 0, r.left, h);
  view_.AddRect(r.right, 0, w - r.right, h);
  view_.AddRect(r.left, 0, r.right - r.left, r.top);
  view_.AddRect(r.left, r.bottom, r.right - r.left, h - r.bottom);
  view_.Fill();
  view_.SetColor(kTrace4PreviewFrame);
  // Dividing by the zoom undoes the view's scaling: at zoom 4 the line is 0.25 image pixels wide,
  // which is one pixel on screen.
  view_.SetLineWidth(1.0 / zoom_);
  const double dash[2] = {2.0 / zoom_, 2.0 / zoom_};
  view_.SetDash(dash, 2);
  view_.MoveTo(r.left, r.top);
  view_.LineTo(r.right, r.top);
  view_.LineTo(r.right, r.bottom);
  view_.LineTo(r.left, r.bottom);
  view_.LineTo(r.left, r.top);
  view_.Stroke();
  // Back to solid lines, so the dashes do not carry over into later drawing.
  view_.SetDash(nullptr, 0);
  const double half = kHandleSize / zoom_ / 2;
  // Relies on the eight handle states being consecutive, from kDragTopLeft to kDragLeft.
  for (int state = kDragTopLeft; state <= kDragLeft; ++state) {
    const CDW_Point<int> p = HandlePoint(state);
    view_.FillRect(p.x - half, p.y - half, p.x + half, p.y + half,
                   state == dragState_ ? kTrace4PreviewActiveHandle : kTrace4PreviewHandle);
  }
}

// ---- mouse --------------------------------------------------------------------------------------

CDW_Point<int> CDW_KoltControlAutotrace4Preview::ImagePointAt(int x, int y) const {
  // Inverts the mapping used by Render, so it matches the picture last rendered. With origin 50
  // and zoom 2, x = 71 gives 10.5 and so pixel 10.
  return {int((x - originX_) / zoom_), int((y - originY_) / zoom_)};
}

int CDW_KoltControlAutotrace4Preview::HitTestCropHandles(int px, int py) const {
  // Half the handle size in image pixels, as in DrawCropOverlay, so the sensitive area matches the
  // drawn square: 2 pixels to either side at zoom 2. Where handles overlap on a small crop, the
  // first one clockwise from the top-left corner wins.
  const double r = kHandleSize / zoom_ / 2;
  for (int state = kDragTopLeft; state <= kDragLeft; ++state) {
    const CDW_Point<int> h = HandlePoint(state);
    if (std::abs(px - h.x) <= r && std::abs(py - h.y) <= r) return state;
  }
  return 0;
}

// Blocks until the button is released, tracking is cancelled or the call fails. The release
// position is not passed to the step, and the caller cleans up after the return.
void CDW_KoltControlAutotrace4Preview::TrackMouse(void (CDW_KoltControlAutotrace4Preview::*step)(int, int)) {
  for (;;) {
    HIPoint where{};
    MouseTrackingResult result = kMouseTrackingMouseReleased;
    if (TrackMouseLocationWithOptions(nullptr, 0, kEventDurationForever, &where, nullptr, &result) != noErr)
      break;
    if (result == kMouseTrackingMouseReleased || result == kMouseTrackingUserCancelled) break;
    // Tracking reports global positions, while the steps expect view coordinates. Rounding down
    // keeps a position just left of or above the view negative.
    HIViewConvertGlobalPoint(&where, control_, false);
    (this->*step)(int(std::floor(where.x)), int(std::floor(where.y)));
  }
}

// Colour picking comes first, then the crop, and panning is left for when neither is on. With the
// crop on, a press outside the handles and the rectangle does nothing.
void CDW_KoltControlAutotrace4Preview::OnMouseDown(int x, int y) {
  // A press that reaches the view while a drag tracks the mouse belongs to that drag.
  if (dialog_ == nullptr || dragState_ != kDragIdle) return;
  const CDW_Point<int> p = ImagePointAt(x, y);
  if (pickMode_ == 1) {
    std::uint32_t colour = 0;
    const CDW_Image& source = dialog_->GetSourceImage();
    // One press ends the pick. The mode is cleared before the dialog is told, so the callback
    // already finds it off, and a press outside the image reports null.
    pickMode_ = 0;
    if (p.x >= 0 && p.y >= 0 && source.GetPixel(p.x, p.y, colour))
      dialog_->ColorPicked(&colour, false);
    else
      dialog_->ColorPicked(nullptr, false);
    return;
  }
  if (dialog_->IsCropOn()) {
    // Handles are tested before the interior because their squares reach into the rectangle.
    const int state = HitTestCropHandles(p.x, p.y);
    const TDW_PixelRect& r = dialog_->GetCropRect();
    if (state != 0) {
      BeginHandleDrag(state, x, y);
      TrackMouse(&CDW_KoltControlAutotrace4Preview::MoveHandle);
      EndCropDrag();
    } else if (r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom) {
      BeginCropMove(x, y);
      TrackMouse(&CDW_KoltControlAutotrace4Preview::MoveCrop);
      EndCropDrag();
    }
    return;
  }
  // Only a pressed state for now; OnMouseMoved turns it into panning once the mouse has left the
  // dead zone around this point.
  dragState_ = kDragPressed;
  lastX_ = x;
  lastY_ = y;
  TrackMouse(&CDW_KoltControlAutotrace4Preview::OnMouseMoved);
  dragState_ = kDragIdle;
}

void CDW_KoltControlAutotrace4Preview::BeginHandleDrag(int state, int x, int y) {
  const CDW_Point<int> p = ImagePointAt(x, y);
  const CDW_Point<int> h = HandlePoint(state);
  // Remembers how far from the handle's point the press landed, so the edge does not jump to the
  // mouse. A press at 102 on a handle at 100 gives 2, which MoveHandle subtracts again.
  grabX_ = p.x - h.x;
  grabY_ = p.y - h.y;
  lastX_ = x;
  lastY_ = y;
  dragState_ = state;
  dragStarted_ = false;
}

void CDW_KoltControlAutotrace4Preview::BeginCropMove(int x, int y) {
  lastX_ = x;
  lastY_ = y;
  dragState_ = kDragMove;
  dragStarted_ = false;
}

// Lets a drag through once it has moved more than 3 view pixels along either axis, and from then
// on for good. Until that moment the image and the crop's changed flag stay as they were, so a
// mere press has no effect on them.
bool CDW_KoltControlAutotrace4Preview::PassDeadZone(int x, int y) {
  if (dragStarted_) return true;
  if (std::abs(x - lastX_) <= kTrace4PreviewCropDeadZone &&
      std::abs(y - lastY_) <= kTrace4PreviewCropDeadZone)
    return false;
  // Must happen before the steps limit the crop, since they use the size in shown_, which becomes
  // the source's here.
  SetImage(dialog_->GetSourceImage());
  dialog_->SetCropChanged(true);
  dragStarted_ = true;
  return true;
}

void CDW_KoltControlAutotrace4Preview::MoveHandle(int x, int y) {
  if (dialog_ == nullptr || !PassDeadZone(x, y)) return;
  // With origin 50, zoom 2 and a grab offset of 2, x = 254 gives 102 - 2 = 100. The limit is the
  // width itself, not width - 1, because right and bottom lie one past the last pixel.
  const int qx = std::clamp(int((x - originX_) / zoom_) - grabX_, 0, shown_.Width());
  const int qy = std::clamp(int((y - originY_) / zoom_) - grabY_, 0, shown_.Height());
  // Changes the dialog's rectangle in place. An edge may be dragged past its opposite one;
  // EndCropDrag puts them in order.
  TDW_PixelRect& r = dialog_->GetCropRect();
  switch (dragState_) {
    case kDragTopLeft:
      r.left = qx, r.top = qy;
      break;
    case kDragTop:
      r.top = qy;
      break;
    case kDragTopRight:
      r.right = qx, r.top = qy;
      break;
    case kDragRight:
      r.right = qx;
      break;
    case kDragBottomRight:
      r.right = qx, r.bottom = qy;
      break;
    case kDragBottom:
      r.bottom = qy;
      break;
    case kDragBottomLeft:
      r.left = qx, r.bottom = qy;
      break;
    case kDragLeft:
      r.left = qx;
      break;
    default:
      return;
  }
  Render();
  Invalidate();
}

void CDW_KoltControlAutotrace4Preview::MoveCrop(int x, int y) {
  if (dialog_ == nullptr || !PassDeadZone(x, y)) return;
  // Subtracts two truncated positions instead of truncating the difference, so slow moves add up.
  // At zoom 4 with origin 0, four steps of one view pixel from 0 to 4 move the crop by 1;
  // truncating 0.25 each time would give 0.
  const int dx = int((x - originX_) / zoom_) - int((lastX_ - originX_) / zoom_);
  const int dy = int((y - originY_) / zoom_) - int((lastY_ - originY_) / zoom_);
  TDW_PixelRect& r = dialog_->GetCropRect();
  r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
  // Against a border the rectangle keeps its size.
  if (r.left < 0) {
    r.right -= r.left;
    r.left = 0;
  } else if (r.right > shown_.Width()) {
    // In an image 100 wide, a crop of 70 to 90 moved by 20 becomes 90 to 110, then 80 to 100.
    r.left -= r.right - shown_.Width();
    r.right = shown_.Width();
  }
  if (r.top < 0) {
    r.bottom -= r.top;
    r.top = 0;
  } else if (r.bottom > shown_.Height()) {
    r.top -= r.bottom - shown_.Height();
    r.bottom = shown_.Height();
  }
  // The next step measures from here, even if a border held the crop back.
  lastX_ = x;
  lastY_ = y;
  Render();
  Invalidate();
}

// Runs after a press without movement too. It restores left <= right and top <= bottom, which a
// handle drag may have broken.
void CDW_KoltControlAutotrace4Preview::EndCropDrag() {
  if (dialog_ != nullptr) {
    TDW_PixelRect& r = dialog_->GetCropRect();
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    // A drag never leaves an empty rectangle: it keeps at least one pixel of the image.
    const int w = dialog_->GetSourceImage().GetWidth(), h = dialog_->GetSourceImage().GetHeight();
    // The bounds come from the source, as shown_ may describe another image if the drag never
    // started. In a source 100 wide, an empty crop at 40 becomes 40 to 41, and one at 100 becomes
    // 99 to 100.
    if (r.right <= r.left) {
      if (r.right < w)
        r.right = r.left + 1;
      else
        r.left = std::max(0, r.right - 1);
    }
    if (r.bottom <= r.top) {
      if (r.bottom < h)
        r.bottom = r.top + 1;
      else
        r.top = std::max(0, r.bottom - 1);
    }
  }
  // Cleared before rendering, so the handle loses its active colour.
  dragState_ = kDragIdle;
  Render();
  Invalidate();
}

void CDW_KoltControlAutotrace4Preview::OnMouseMoved(int x, int y) {
  // While picking, moves report the colour under the mouse with true as the second argument, where
  // the deciding press passes false. Outside the image nothing is reported.
  if (pickMode_ == 1) {
    const CDW_Point<int> p = ImagePointAt(x, y);
    std::uint32_t colour = 0;
    if (dialog_ != nullptr && p.x >= 0 && p.y >= 0 && dialog_->GetSourceImage().GetPixel(p.x, p.y, colour))
      dialog_->ColorPicked(&colour, true);
    return;
  }
  if (dragState_ == kDragPressed) {
    // lastX_ and lastY_ stay at the press until the dead zone is left, so the first pan step
    // includes the distance covered inside it.
    if (std::abs(x - lastX_) <= kTrace4PreviewPanDeadZone &&
        std::abs(y - lastY_) <= kTrace4PreviewPanDeadZone)
      return;
    dragState_ = kDragPanning;
  }
  if (dragState_ != kDragPanning) return;
  int ox = 0, oy = 0;
  GetScrollOrigin(ox, oy);
  // The content follows the mouse: moving left from 100 to 90 raises the scroll origin by 10.
  ScrollTo(ox + lastX_ - x, oy + lastY_ - y);
  lastX_ = x;
  lastY_ = y;
}
