/*
 * Shows a picture with four points on it that the user can drag, and a second small view that
 * magnifies the surroundings of the point in hand. Both views draw into an off-screen bitmap, and
 * their draw events copy that bitmap to the control. Redraw works out where the picture lies from
 * the zoom and the scroll position and stores it in originX_ and originY_; mouse handling reads
 * these, so a Redraw must come before a hit test. The points belong to the owner dialog, and a
 * drag writes straight into its current list.
 */
#include "printcut/ui/CDW_KoltControlScanCutPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/ControlCreation.h"
#include "printcut/ui/CDW_KoltScanCutDialog.h"

namespace {

constexpr std::uint32_t kScanCutPreviewWhite = 0x00ffffffu;
// These values hold red in the lowest byte, then green, then blue.
constexpr std::uint32_t kScanCutPreviewOutline = 0xff00ff00u;  // green
constexpr std::uint32_t kScanCutPreviewHandle = 0xff0000ffu;   // red

// The point colours in the order of the dialog's lists: top-left, top-right, bottom-left,
// bottom-right.
constexpr std::uint32_t kScanCutPointColors[4] = {
    CDW_KoltControlScanCutPreview::kTopLeftColor, CDW_KoltControlScanCutPreview::kTopRightColor,
    CDW_KoltControlScanCutPreview::kBottomLeftColor, CDW_KoltControlScanCutPreview::kBottomRightColor};
// Hit testing and outlines go round the mat: top-left, top-right, bottom-right, bottom-left.
constexpr int kScanCutRound[4] = {CDW_KoltScanCutDialog::kTopLeft, CDW_KoltScanCutDialog::kTopRight,
                                  CDW_KoltScanCutDialog::kBottomRight, CDW_KoltScanCutDialog::kBottomLeft};

// Frees the old bitmap first, so a failed Create leaves the context without one. Sizes below 1 are
// raised to 1, since a collapsed control still needs a bitmap.
bool ScanCutCreateWhite(CDW_DrawContext& context, int width, int height) {
  context.Release();
  if (!context.Create(std::max(1, width), std::max(1, height), CDW_DrawContext::kKindImage)) return false;
  context.FillAll(kScanCutPreviewWhite);
  return true;
}

}  // namespace

// ---- zoom view ----------------------------------------------------------------------------------

CDW_KoltControlScanCutZoomPreview::~CDW_KoltControlScanCutZoomPreview() { RemoveHandler(); }

void CDW_KoltControlScanCutZoomPreview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

// The handler holds a bare pointer to this object, so it must go before the control and the object
// do.
bool CDW_KoltControlScanCutZoomPreview::DestroyControl() {
  RemoveHandler();
  return CDW_Control::DestroyControl();
}

// Any earlier handler is removed first, so attaching again does not leave two of them answering
// the same events.
bool CDW_KoltControlScanCutZoomPreview::OnAttached() {
  RemoveHandler();
  OnResize();
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

void CDW_KoltControlScanCutZoomPreview::OnResize() {
  TDW_Rect client;
  GetClientRect(client);
  CreateOffscreen(client.Width(), client.Height());
}

bool CDW_KoltControlScanCutZoomPreview::CreateOffscreen(int width, int height) {
  return ScanCutCreateWhite(offscreen_, width, height);
}

void CDW_KoltControlScanCutZoomPreview::RequestDisplay() {
  if (control_ != nullptr) CDW_Control::Invalidate();
}

// Handles the draw event alone. Other events, and a failed paint, return eventNotHandledErr so
// that the next handler in the chain gets them.
OSStatus CDW_KoltControlScanCutZoomPreview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlScanCutZoomPreview*>(self);
  if (GetEventClass(event) != kEventClassControl || GetEventKind(event) != kEventControlDraw)
    return eventNotHandledErr;
  auto context = DrawEventContext(event);
  return context && PaintOffscreen(context, view->offscreen_) ? noErr : eventNotHandledErr;
}

// ---- preview ------------------------------------------------------------------------------------

CDW_KoltControlScanCutPreview::~CDW_KoltControlScanCutPreview() { RemoveHandler(); }

void CDW_KoltControlScanCutPreview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlScanCutPreview::DestroyControl() {
  RemoveHandler();
  return CDW_ControlScrollViewContent::DestroyControl();
}

bool CDW_KoltControlScanCutPreview::OnAttached() {
  RemoveHandler();
  if (!CDW_ControlScrollViewContent::OnAttached()) return false;
  SetControlReference(control_, this);
  OnResize();
  return InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_);
}

void CDW_KoltControlScanCutPreview::OnResize() {
  TDW_Rect client;
  GetClientRect(client);
  CreateOffscreen(client.Width(), client.Height());
  // Comes after the bitmap is made, because FitZoom measures the view by the bitmap's size.
  FitZoom();
}

bool CDW_KoltControlScanCutPreview::CreateOffscreen(int width, int height) {
  return ScanCutCreateWhite(view_, width, height);
}

void CDW_KoltControlScanCutPreview::RequestDisplay() {
  // Names the base class because this class's own Invalidate calls RequestDisplay; an unqualified
  // call would recurse without end.
  if (control_ != nullptr) CDW_Control::Invalidate();
}

void CDW_KoltControlScanCutPreview::Invalidate() {
  Redraw(true);
  RequestDisplay();
}

// Brings the bitmap to the control's present size. True means it was made anew and is blank, so
// the caller has to draw the content again.
bool CDW_KoltControlScanCutPreview::SyncView() {
  TDW_Rect client;
  if (control_ != nullptr) GetClientRect(client);
  const int width = std::max(1, client.Width()), height = std::max(1, client.Height());
  if (view_.IsValid() && view_.GetWidth() == width && view_.GetHeight() == height) return false;
  CreateOffscreen(width, height);
  return true;
}

// The old picture is dropped before the new one is checked, so an empty or unusable image leaves
// the preview without a picture. The size is set last, once the bitmap exists. Nothing is redrawn
// here.
void CDW_KoltControlScanCutPreview::SetPicture(const CDW_Image& picture) {
  picture_.Release();
  pictureWidth_ = pictureHeight_ = 0;
  if (picture.GetPixels() == nullptr || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) return;
  if (!picture_.Create(picture.GetWidth(), picture.GetHeight(), CDW_DrawContext::kKindImage)) return;
  picture_.DrawImage(picture, 0, 0, false);
  picture_.Flush();
  pictureWidth_ = picture.GetWidth();
  pictureHeight_ = picture.GetHeight();
}

void CDW_KoltControlScanCutPreview::FillView(std::uint32_t colour) {
  if (!view_.IsValid()) SyncView();
  view_.FillAll(colour);
  RequestDisplay();
}

void CDW_KoltControlScanCutPreview::FitZoom() {
  if (!HasPicture()) {
    // Stays above zero even without a picture, since ViewToPicture divides by the zoom.
    zoom_ = 1 - 0.02;
    return;
  }
  const double zx = view_.GetWidth() / double(pictureWidth_ + 2 * kMargin);
  const double zy = view_.GetHeight() / double(pictureHeight_ + 2 * kMargin);
  // A view far smaller than the picture still shows it, tiny.
  zoom_ = std::max(std::min(zx, zy) - 0.02, 0.001);
}

// Zooming in has no upper limit here, while zooming out stops at kSmallestZoom. An unknown mode
// returns before the zoom or the scroll position changes.
void CDW_KoltControlScanCutPreview::Zoom(int mode, double step) {
  SyncView();
  int sx = 0, sy = 0;
  GetScrollOrigin(sx, sy);
  const double old = zoom_;
  switch (mode) {
    case kZoomFit:
      FitZoom();
      sx = sy = 0;
      break;
    case kZoomIn:
      zoom_ += step;
      break;
    case kZoomOut:
      zoom_ = std::max(kSmallestZoom, zoom_ - step);
      break;
    default:
      return;
  }
  if (mode != kZoomFit && old > 0) {
    // Scales the scroll position with the zoom so that roughly the same part of the picture stays
    // in view: going from 0.5 to 0.75 turns a scroll of 100 into 150.
    sx = int(sx * (zoom_ / old));
    sy = int(sy * (zoom_ / old));
  }
  // Scrolls only while this view is the scroll view's content, so that another content is not
  // moved. The new zoom is already set, as GetScrollOffset works out the content size from it.
  if (GetScrollView() != nullptr && GetScrollView()->GetContent() == this)
    GetScrollView()->ScrollToPosition(sx, sy);
  Redraw(true);
  RequestDisplay();
}

// Answers the size of the whole scrollable content, not a position: a picture 1000 wide at zoom
// 0.5 gives 500 plus a margin on both sides.
void CDW_KoltControlScanCutPreview::GetScrollOffset(int& width, int& height) {
  width = int(2 * kMargin + pictureWidth_ * zoom_);
  height = int(2 * kMargin + pictureHeight_ * zoom_);
}

void CDW_KoltControlScanCutPreview::OnScrolled(bool redraw) {
  if (!redraw || control_ == nullptr) return;
  Redraw(true);
  RequestDisplay();
}

// The inverse of PictureToView. With an origin of 20 and a zoom of 0.5, view x 120 is picture x
// 200, and 200 * 0.5 + 20 leads back to 120.
CDW_PointD CDW_KoltControlScanCutPreview::ViewToPicture(double x, double y) const {
  return {(x - originX_) / zoom_, (y - originY_) / zoom_};
}

CDW_PointD CDW_KoltControlScanCutPreview::PictureToView(const CDW_PointD& point) const {
  return {point.x * zoom_ + originX_, point.y * zoom_ + originY_};
}

// Works in picture pixels on a target that is already scaled. Dividing the line width by the scale
// therefore keeps lines one pixel wide on screen. The corner page gets an outline with square
// handles, and the other pages get a coloured cross for each point.
void CDW_KoltControlScanCutPreview::DrawPoints(CDW_DrawContext& target, double scale, double handle, double cross) {
  if (owner_ == nullptr) return;
  const auto& points = owner_->CurrentPoints();
  target.SetLineWidth(1 / scale);
  if (owner_->GetPageIndex() == CDW_KoltScanCutDialog::kPageCorners) {
    target.SetColor(kScanCutPreviewOutline);
    target.MoveTo(points[kScanCutRound[0]].x, points[kScanCutRound[0]].y);
    // Runs to 4 so that i % 4 returns to the first point and closes the outline.
    for (int i = 1; i <= 4; ++i) target.LineTo(points[kScanCutRound[i % 4]].x, points[kScanCutRound[i % 4]].y);
    target.Stroke();
    target.SetColor(kScanCutPreviewHandle);
    for (int i : kScanCutRound) {
      target.AddRect(points[i].x - handle / 2, points[i].y - handle / 2, handle, handle);
      target.Stroke();
    }
    return;
  }
  for (int i : kScanCutRound) {
    target.SetColor(kScanCutPointColors[i]);
    target.MoveTo(points[i].x - cross, points[i].y);
    target.LineTo(points[i].x + cross, points[i].y);
    target.MoveTo(points[i].x, points[i].y - cross);
    target.LineTo(points[i].x, points[i].y + cross);
    target.Stroke();
  }
}

void CDW_KoltControlScanCutPreview::Redraw(bool keepZoom) {
  // SyncView stands first so that it runs even when the zoom is to be kept. With keepZoom false, a
  // changed view size scrolls back to the start and fits the picture again.
  if (SyncView() && !keepZoom) {
    if (GetScrollView() != nullptr && GetScrollView()->GetContent() == this) GetScrollView()->ScrollToPosition(0, 0);
    FitZoom();
  }
  view_.FillAll(kScanCutPreviewWhite);
  if (!HasPicture()) return;
  int sx = 0, sy = 0;
  GetScrollOrigin(sx, sy);
  // A picture smaller than the view is centred; a larger one starts at the margin.
  const int gx = int(view_.GetWidth() - pictureWidth_ * zoom_ + 2 * kMargin);
  const int gy = int(view_.GetHeight() - pictureHeight_ * zoom_ + 2 * kMargin);
  // The scroll position is subtracted here, once, so drawing and mouse conversion agree until the
  // next Redraw.
  originX_ = int((gx > 0 ? 0.5 * gx : double(kMargin)) - sx);
  originY_ = int((gy > 0 ? 0.5 * gy : double(kMargin)) - sy);
  view_.Save();
  view_.Translate(originX_, originY_);
  view_.Scale(zoom_, zoom_);
  picture_.PaintOnto(0, 0, view_);
  // Dividing by the zoom keeps handles and crosses the same size on screen: at zoom 0.5 they are
  // drawn twice as large in picture pixels.
  DrawPoints(view_, zoom_, kHandleSize / zoom_, 0.5 * kHandleSize / zoom_);
  view_.Restore();
  view_.Flush();
}

void CDW_KoltControlScanCutPreview::DrawZoomView(int x, int y) {
  if (zoomView_ == nullptr) return;
  CDW_DrawContext& target = zoomView_->GetOffscreen();
  if (!target.IsValid()) return;
  target.Save();
  target.FillAll(kScanCutPreviewWhite);
  // Brings picture position (x, y) to the middle of the view. In a view 200 wide, x = 340 shifts
  // by 100 - 340 = -240, so that pixel lands at 100.
  target.Translate(target.GetWidth() / 2 - x, target.GetHeight() / 2 - y);
  if (HasPicture()) picture_.PaintOnto(0, 0, target);
  DrawPoints(target, 1.0, 2 * kHandleSize, kHandleSize);
  target.Restore();
  target.Flush();
  zoomView_->RequestDisplay();
}

bool CDW_KoltControlScanCutPreview::BeginDrag(int x, int y) {
  dragState_ = kDragNone;
  if (owner_ == nullptr || !HasPicture()) return false;
  // The view may have changed size since it was last drawn; the press is taken against the
  // picture where it lies now.
  if (SyncView()) Redraw(true);
  const CDW_PointD at = ViewToPicture(x, y);
  // The hit area is the handle's size on screen, converted to picture pixels. Where handles
  // overlap, the first one in round order wins.
  const double half = kHandleSize / zoom_ / 2;
  const auto& points = owner_->CurrentPoints();
  for (int i : kScanCutRound) {
    if (std::fabs(at.x - points[i].x) > half || std::fabs(at.y - points[i].y) > half) continue;
    // Stored as the list index plus one; DragTo takes the one off again.
    dragState_ = i + 1;
    dragMoved_ = false;
    pressX_ = lastMouseX_ = x;
    pressY_ = lastMouseY_ = y;
    lastPoint_ = points[i];
    // Remembers how far from the point the press landed, so the point does not jump under the
    // mouse. A press at 205 on a point at 200 gives 5, and moving to 215 puts the point at 210.
    grab_ = at - points[i];
    DrawZoomView(int(at.x), int(at.y));
    return true;
  }
  return false;
}

void CDW_KoltControlScanCutPreview::DragTo(int x, int y, bool fine) {
  if (dragState_ == kDragNone || owner_ == nullptr) return;
  if (!dragMoved_) {
    // A small twitch during a click moves nothing. Once either direction reaches the threshold,
    // dragMoved_ stays set and later small moves count too.
    if (std::abs(x - pressX_) < kDragThreshold && std::abs(y - pressY_) < kDragThreshold) return;
    dragMoved_ = true;
  }
  CDW_PointD point;
  // Fine steps leave lastPoint_ and the last mouse position alone, so each step is measured from
  // the last normal one and rounding cannot add up. At zoom 0.5, a mouse move of 10 shifts the
  // point by 10 picture pixels instead of 20.
  if (fine) {
    // Screen pixels move the point by picture pixels: finer steps when zoomed in.
    point = lastPoint_ + CDW_PointD(x - lastMouseX_, y - lastMouseY_);
  } else {
    point = ViewToPicture(x, y) - grab_;
    lastMouseX_ = x;
    lastMouseY_ = y;
    lastPoint_ = point;
  }
  // Written before both redraws, because DrawPoints reads the points from the dialog's list.
  owner_->CurrentPoints()[dragState_ - 1] = point;
  DrawZoomView(int(point.x), int(point.y));
  Redraw(true);
  RequestDisplay();
}

// Holds control in its own loop until the button is released. A cancel or a tracking error ends it
// the same way, and points already moved are not put back here. The position is asked for through
// GetMousePosition each time, so it matches the coordinates BeginDrag used.
void CDW_KoltControlScanCutPreview::TrackDrag() {
  int x = 0, y = 0;
  GetMousePosition(x, y);
  if (!BeginDrag(x, y)) return;
  for (;;) {
    Point where{};
    MouseTrackingResult result = kMouseTrackingMouseReleased;
    if (TrackMouseLocation(nullptr, &where, &result) != noErr) break;
    if (result == kMouseTrackingMouseReleased || result == kMouseTrackingUserCancelled) break;
    GetMousePosition(x, y);
    DragTo(x, y, (GetCurrentKeyModifiers() & shiftKey) != 0);
  }
  EndDrag();
}

// The arguments are unused because TrackDrag asks for the mouse position itself, which is why
// HandleEvent can pass 0, 0.
bool CDW_KoltControlScanCutPreview::OnMouseDown(int x, int y) {
  (void)x;
  (void)y;
  TrackDrag();
  return true;
}

OSStatus CDW_KoltControlScanCutPreview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlScanCutPreview*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      // Draws afresh before painting, so a resized control refits the picture here.
      view->Redraw(false);
      auto context = DrawEventContext(event);
      return context && PaintOffscreen(context, view->view_) ? noErr : eventNotHandledErr;
    }
    case kEventControlClick: {
      // Preset to the primary button, so an event without the parameter still starts a drag.
      // Clicks of other buttons are consumed without effect.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
      if (button == 1) view->OnMouseDown(0, 0);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}
