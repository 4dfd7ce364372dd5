/*
 * Lays out one output job on its mat and renders it into a window-sized offscreen surface, from
 * which draw events only copy. Rebuild takes the machine picture's offsets, lets SetupMatRect turn
 * them and the mat size into the mat rectangle, then picks a zoom and a scroll target. Render
 * combines that rectangle, the zoom and the scroll origin, so a change to one of them reaches the
 * screen only after a Render followed by an Invalidate. Mouse input runs the same mapping
 * backwards to report a mat point, or moves the scroll position while the button is held.
 */
#include "printcut/ui/CDW_KoltControlCutPreview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/CDW_String.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltDevice.h"
#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "draw/TDW_Font.h"
#include "framework/ControlCreation.h"
#include "printcut/ui/CDW_KoltControlCutPreviewData.h"
#include "printcut/ui/CDW_KoltControlCutPreview_Cutter.h"
#include "windowing/HIView.h"
#include "windowing/ScrollViews.h"

namespace {
constexpr double kPpi = CDW_KoltControlCutPreview::kPixelsPerInch;
constexpr std::uint32_t kCutPreviewWhite = 0x00ffffff;
constexpr std::uint32_t kCutPreviewBlack = 0x00000000;
constexpr std::uint32_t kCutPreviewOutlineFlags = 67591;
constexpr std::uint32_t kCutPreviewOutlineColour = 0x00ff0000;
// The panning dead zone: a press moves the view only once it left this box.
constexpr int kCutPreviewDeadX = 5;
constexpr int kCutPreviewDeadY = 6;

// Used for the gap between a design and the mat's far edge; a design that overhangs that edge
// gives a negative gap and is not moved.
double CutPreviewMax0(double v) { return v >= 0 ? v : 0; }
// Gives the shift that brings a near edge to 0: a left edge at 96 yields -96, while one already
// before the mat's edge (negative) yields 0.
double CutPreviewLeading(double v) { return v >= 0 ? -v : 0; }

// Makers whose machines cut from the design's own place even in origin mode.
bool CutPreviewNeverShifts(std::int32_t maker) { return maker == 43 || maker == 44; }
}  // namespace

// Only creates the picture; Build runs later, in Rebuild. Without a current cutter the maker is
// -1, which takes the default branch: bottom-right corner, no feed marks, no picture.
CDW_KoltControlCutPreview::CDW_KoltControlCutPreview(TDW_KoltDocument* document) : document_(document) {
  CDW_KoltCutter* cutter = GetCurrentCutter();
  const std::int32_t maker = cutter ? cutter->makerCode : -1;
  switch (maker) {
    case 6:
    case 43:
    case 51:
      originCorner_ = kCornerTopLeft;
      break;
    case 10:
      // The cutter cannot be null here, since a missing one gives maker -1 and never reaches this
      // case.
      if (cutter->modelIndex == 23) {
        originCorner_ = kCornerTopLeft;
        featureFlags_ = kFeedMarksBefore;
        picture_ = std::make_unique<CDW_KoltControlCutPreview_Vantor>();
      } else {
        originCorner_ = kCornerBottomRight;
        featureFlags_ = kFeedMarksAfter;
        picture_ = std::make_unique<CDW_KoltControlCutPreview_Qel>();
      }
      break;
    case 11:
      originCorner_ = kCornerTopLeft;
      picture_ = std::make_unique<CDW_KoltControlCutPreview_QelEngraver>();
      break;
    case 14:
    case 52:
    case 53:
      originCorner_ = kCornerBottomRight;
      featureFlags_ = kFeedMarksAfter;
      break;
    case 37:
      originCorner_ = kCornerBottomLeft;
      break;
    default:
      originCorner_ = kCornerBottomRight;
      break;
  }
}

// The handlers were installed with this object as their user data, so they must be gone before it
// is.
CDW_KoltControlCutPreview::~CDW_KoltControlCutPreview() { RemoveHandler(); }

// Only stores the picture. Its Build call and the mat offsets it supplies are handled in Rebuild,
// which has to run before the new machine is drawn in its proper place.
void CDW_KoltControlCutPreview::SetMachinePicture(std::unique_ptr<CDW_KoltControlCutPreview_Cutter> picture) {
  picture_ = std::move(picture);
}

// Runs on attach, on destroy and from the destructor, so it can be called with both references
// still null.
void CDW_KoltControlCutPreview::RemoveHandler() { RemoveViewHandlers(handler_, trackingArea_); }

bool CDW_KoltControlCutPreview::DestroyControl() {
  RemoveHandler();
  return CDW_ControlScrollViewContent::DestroyControl();
}

bool CDW_KoltControlCutPreview::OnAttached() {
  // Attaching again must not leave a second set of handlers on the control, so the old set goes
  // first.
  RemoveHandler();
  if (!CDW_ControlScrollViewContent::OnAttached()) return false;
  SetControlReference(control_, this);
  // Surface, mat rectangle and zoom are set up before the handlers go in, so the first draw event
  // already finds a layout.
  Rebuild();
  if (!InstallClickDrawHandlers(control_, HandleEvent, this, handler_, trackingArea_)) return false;
  PostScrollInfoChanged();
  return true;
}

bool CDW_KoltControlCutPreview::GetClientRect(TDW_Rect& rect) { return CDW_ControlScrollViewContent::GetClientRect(rect); }

// Static entry point for the toolbox: the user data leads back to the view. Events it does not
// deal with return eventNotHandledErr, which lets the next handler have them.
OSStatus CDW_KoltControlCutPreview::HandleEvent(EventHandlerCallRef, EventRef event, void* self) {
  auto* view = static_cast<CDW_KoltControlCutPreview*>(self);
  if (GetEventClass(event) != kEventClassControl) return eventNotHandledErr;
  switch (GetEventKind(event)) {
    case kEventControlDraw: {
      cairo_t* context = DrawEventContext(event);
      if (!context) return eventNotHandledErr;
      view->cgContext_ = context;
      cairo_save(context);
      view->PaintView(context);
      cairo_restore(context);
      view->cgContext_ = nullptr;
      return noErr;
    }
    case kEventControlClick: {
      // The parameter's result is not checked; if the event carries no button, the preset 1 stays
      // and the click counts as a left one. Buttons other than 1 and 2 do nothing but are still
      // reported as handled.
      UInt16 button = 1;
      GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
      int x = 0, y = 0;
      view->GetMousePosition(x, y);
      if (button == 2)
        view->OnRightMouseDown(x, y, 0);
      else if (button == 1)
        view->OnMouseDown(x, y, 0);
      return noErr;
    }
    default:
      return eventNotHandledErr;
  }
}

// ---- geometry ------------------------------------------------------------------------------------

bool CDW_KoltControlCutPreview::IsVertical() const { return document_ == nullptr || document_->orientation != 0; }

void CDW_KoltControlCutPreview::GetJobMatSize(double& a, double& b) const {
  // 12 by 12 inches stands in when the view has no document.
  a = b = 12;
  if (document_) document_->GetMatSizeHeightFirst(a, b);
}

// The run's cutter needs data, a device and a cutter on that device; if one link is missing, the
// current cutter is used.
CDW_KoltCutter* CDW_KoltControlCutPreview::GetRunCutter() const {
  if (data_ && data_->GetDevice() && data_->GetDevice()->cutter) return data_->GetDevice()->cutter;
  return GetCurrentCutter();
}

// Works in content pixels at zoom 1 and needs the offsets set beforehand. An upright 12 by 24 mat
// with margins of 20 and offsets of 0 gives a content rectangle of 1192 by 2344 and a mat
// rectangle of 1152 by 2304. A lying mat swaps the two sizes. The margins are not part of the mat
// rectangle; Render adds them when it translates.
void CDW_KoltControlCutPreview::SetupMatRect(double a, double b, TDW_Rect& contentRect) {
  if (IsVertical()) {
    matWidth_ = a;
    matHeight_ = b;
  } else {
    matWidth_ = b;
    matHeight_ = a;
  }
  contentRect = {0, 0, int(2 * marginX_ + kPpi * matWidth_), int(2 * marginY_ + kPpi * matHeight_)};
  marginXCopy_ = marginX_;
  marginYCopy_ = marginY_;
  matRect_.left = int(kPpi * offsetX_);
  matRect_.top = int(kPpi * offsetY_);
  matRect_.right = int(kPpi * matWidth_ + matRect_.left);
  matRect_.bottom = int(kPpi * matHeight_ + matRect_.top);
}

// Reports the size of the zoomed content, not a position. With margins of 20, an offset of 0, a
// mat 1152 wide and zoom 0.5, the width is 40 + 576 = 616.
void CDW_KoltControlCutPreview::GetScrollOffset(int& width, int& height) {
  const double w = 2 * marginX_ + matRect_.Width() * zoom_ + offsetX_ * kPpi * zoom_;
  const double h = 2 * marginY_ + matRect_.Height() * zoom_ + offsetY_ * kPpi * zoom_;
  width = int(w);
  height = int(h);
  // A picture wider than 2 pixels on screen takes over: its total width replaces the mat-based
  // size along one axis, and its side height is added along the other.
  if (picture_ && picture_->GetTotalWidth() * kPpi * zoom_ > 2.0) {
    const double total = picture_->GetTotalWidth() * kPpi * zoom_;
    const double side = picture_->GetSideHeight() * kPpi * zoom_;
    if (IsVertical()) {
      width = int(total + marginX_);
      height = int(h + side);
    } else {
      width = int(w + side);
      height = int(total + marginX_);
    }
  }
}

bool CDW_KoltControlCutPreview::CreateSurface(int width, int height) {
  return offscreen_.Create(width, height, CDW_DrawContext::kKindWindow);
}

bool CDW_KoltControlCutPreview::Rebuild() {
  TDW_Rect client;
  GetClientRect(client);
  double a = 0, b = 0;
  GetJobMatSize(a, b);
  SetupDesignSurface(a, b);
  // The surface is created here only the first time; later size changes are picked up in Render or
  // Refresh.
  if (!offscreen_.IsValid()) {
    CreateSurface(client.Width(), client.Height());
    offscreen_.FillAll(kCutPreviewWhite);
  }
  // Cleared first, so that without a picture, or after a failed Build, the mat starts at the
  // content's origin. This must precede SetupMatRect, which works the offsets into the mat
  // rectangle.
  offsetX_ = offsetY_ = 0;
  if (picture_) {
    if (picture_->Build(document_, a, b)) {
      offsetX_ = picture_->GetMatOffsetX();
      offsetY_ = picture_->GetMatOffsetY();
    } else {
      // Without its artwork the machine is left out and the mat shows alone.
      picture_.reset();
    }
  }
  SetupMatRect(a, b, contentRect_);
  CDW_KoltCutter* cutter = GetCurrentCutter();
  const std::int32_t maker = cutter ? cutter->makerCode : -1;
  int targetX = 0, targetY = 0;
  // These makers start with the whole machine in view, unscrolled; the others start with the mat
  // filling the view.
  if (maker == 10 || maker == 11) {
    zoom_ = ComputeZoom(kZoomFitMachine, targetX, targetY);
    targetX = targetY = 0;
  } else {
    const double viewWidth = offscreen_.GetWidth(), viewHeight = offscreen_.GetHeight();
    // The smaller ratio makes both sides fit, and 0.02 less leaves a little room. For a 600 by 600
    // view, margins of 20 and a 1152 by 1152 mat: 570 / 1152 - 0.02, about 0.475.
    zoom_ = std::min((viewWidth - 10 - marginX_) / matRect_.Width(), (viewHeight - 10 - marginY_) / matRect_.Height()) -
            0.02;
    // Scrolling by the scaled offset cancels it in the display formula, which leaves the mat's
    // corner exactly at the margin.
    targetX = int(offsetX_ * kPpi * zoom_);
    targetY = int(kPpi * offsetY_ * zoom_);
  }
  if (!std::isfinite(zoom_) || zoom_ <= 0) zoom_ = 1.0;  // an empty mat or view has nothing to fit
  ScrollToTarget(targetX, targetY);
  return true;
}

// Leaves zoom_ alone; the callers store the result. The result can be infinite, negative or not a
// number for an empty mat or a tiny view, so callers test it first. The scroll arguments are
// changed only by modes that have a target, so pass in the current position to keep it.
double CDW_KoltControlCutPreview::ComputeZoom(int mode, int& scrollX, int& scrollY) {
  const double viewWidth = offscreen_.GetWidth(), viewHeight = offscreen_.GetHeight();
  const double matW = matRect_.Width(), matH = matRect_.Height();
  auto fitMat = [&]() {
    return std::min((viewWidth - 10 - marginX_) / matW, (viewHeight - 10 - marginY_) / matH) - 0.02;
  };
  double zoom = 1.0;
  switch (mode) {
    case kZoomFitWidth:
      // For a view 784 wide, an offset of 3.5 inches (336) and a mat of 1152: 744 / 1488 = 0.5. No
      // scroll target is set.
      zoom = (viewWidth - 2 * marginX_) / (kPpi * offsetX_ + matW);
      break;
    case kZoomFitDesign: {
      double bounds[4];
      if (data_ == nullptr || !data_->GetBounds(bounds)) return 1.0;
      const double designW = (bounds[2] - bounds[0]) * kPpi, designH = (bounds[3] - bounds[1]) * kPpi;
      const double inf = std::numeric_limits<double>::infinity();
      // A design without width or height fits by its other side alone; a point keeps the zoom at 1.
      const double byWidth = designW > 0 ? (viewWidth - 2 * marginX_) / designW : inf;
      const double byHeight = designH > 0 ? (viewHeight - 2 * marginY_) / designH : inf;
      // The tighter side decides: a design of 192 by 96 pixels in a 424 by 424 view gives 384 /
      // 192 = 2 and 384 / 96 = 4, so the zoom is 2.
      zoom = std::min(byWidth, byHeight);
      if (!std::isfinite(zoom)) return 1.0;
      const double left = bounds[0] * kPpi, top = bounds[1] * kPpi, right = bounds[2] * kPpi,
                   bottom = bounds[3] * kPpi;
      CDW_KoltCutter* cutter = GetRunCutter();
      const std::int32_t maker = cutter ? cutter->makerCode : -1;
      int sx = 0, sy = 0;
      if (data_->GetCutMode() == CDW_KoltControlCutPreviewData::kCutModeFromOrigin && !CutPreviewNeverShifts(maker)) {
        const double s = IsVertical() ? CutPreviewMax0(matH - bottom) : CutPreviewLeading(top);
        // Where the left edge lands once the right edge touches the mat's right side: mat 1152,
        // left 96, right 288 gives 864 + 96 = 960.
        const double shiftedLeft = CutPreviewMax0(matW - right) + left;
        switch (originCorner_) {
          case kCornerTopLeft:
            sx = int(left * zoom);
            break;
          case kCornerTopRight:
            sx = int(shiftedLeft * zoom);
            break;
          case kCornerBottomLeft:
            sx = int(left * zoom);
            sy = int((s + top) * zoom);
            break;
          default:
            sx = int(shiftedLeft * zoom);
            sy = int((s + top) * zoom);
            break;
        }
      } else {
        // An unshifted design is aimed at by its own corner: left 96 at zoom 2 and offset 0
        // scrolls by 192, which puts that edge at 20 + 192 - 192 = 20, the margin.
        sx = int(left * zoom);
        sy = int(top * zoom);
      }
      scrollX = int(sx + offsetX_ * kPpi * zoom);
      scrollY = int(sy + offsetY_ * kPpi * zoom);
      return zoom;
    }
    case kZoomFitMat:
      zoom = fitMat();
      scrollX = int(offsetX_ * kPpi * zoom);
      scrollY = int(offsetY_ * kPpi * zoom);
      return zoom;
    case kZoomFitMachine:
      // Without a picture there is no machine to measure, so the mat is fitted instead.
      if (!picture_) {
        zoom = fitMat();
      } else if (IsVertical()) {
        zoom = std::min((viewWidth - 10 - marginX_) / (picture_->GetTotalWidth() * kPpi),
                        (viewHeight - 10 - marginY_) / (matH + picture_->GetSideHeight() * kPpi));
      } else {
        zoom = std::min((viewWidth - 10 - marginX_) / (matW + picture_->GetSideHeight() * kPpi),
                        (viewHeight - 10 - marginY_) / (picture_->GetTotalWidth() * kPpi));
      }
      scrollX = scrollY = 0;
      return zoom;
    default:
      return 1.0;
  }
  return zoom;
}

// Does nothing while the preview has no scroll view, so layout code may call it at any time.
void CDW_KoltControlCutPreview::ScrollToTarget(int x, int y) {
  if (GetScrollView()) GetScrollView()->ScrollToPosition(x, y);
}

// Sends the scroll view to the position it already has, and only if this view is its content, so a
// preview not yet bound leaves it alone.
void CDW_KoltControlCutPreview::PostScrollInfoChanged() {
  if (!GetScrollView() || GetScrollView()->GetContent() != this) return;
  int x = 0, y = 0;
  GetScrollOrigin(x, y);
  GetScrollView()->ScrollToPosition(x, y);
}

void CDW_KoltControlCutPreview::Zoom(int mode, double step) {
  int ox = 0, oy = 0;
  GetScrollOrigin(ox, oy);
  if (mode == kZoomIn || mode == kZoomOut) {
    const double old = zoom_;
    // Zooming out stops at 0.1, which keeps the zoom positive for the division below and in the
    // drawing code.
    zoom_ = mode == kZoomIn ? zoom_ + step : std::max(0.1, zoom_ - step);
    const double factor = zoom_ / old;
    // Scaling the scroll origin by the same factor keeps roughly the same content at the view's
    // corner: from zoom 1 to 1.25, a scroll of 200 becomes 250.
    ScrollToTarget(int(ox * factor), int(oy * factor));
  } else {
    // Preset to the current origin, so a mode without a scroll target stays where it is.
    int sx = ox, sy = oy;
    const double zoom = ComputeZoom(mode, sx, sy);
    if (std::isfinite(zoom) && zoom > 0) zoom_ = zoom;
    ScrollToTarget(sx, sy);
  }
  // Without kKeepZoom, Render would refit the mat to the width if the view had changed size and so
  // discard the zoom just chosen.
  Render(kKeepZoom);
  Invalidate();
}

void CDW_KoltControlCutPreview::Refresh(std::uint32_t flags) {
  TDW_Rect client;
  GetClientRect(client);
  // With the surface already at the client size, Render sees no size change and does not refit the
  // zoom.
  if (flags & kKeepZoom) CreateSurface(client.Width(), client.Height());
  if (flags & kRefreshRebuild) {
    Rebuild();
    int sx = 0, sy = 0;
    // Replaces the zoom Rebuild chose with a fit of the mat, for every maker. The target is worked
    // out again below from zoom_, because a rejected result leaves the old zoom in force.
    const double zoom = ComputeZoom(kZoomFitMat, sx, sy);
    if (std::isfinite(zoom) && zoom > 0) zoom_ = zoom;
    ScrollToTarget(int(offsetX_ * kPpi * zoom_), int(offsetY_ * kPpi * zoom_));
    PostScrollInfoChanged();
  }
  Render(0);
  if (!(flags & kRefreshNoInvalidate)) Invalidate();
}

// With redraw set, the offscreen surface is renewed but the control is not invalidated; the new
// picture shows after the next Invalidate or Refresh.
void CDW_KoltControlCutPreview::SetData(CDW_KoltControlCutPreviewData* data, bool redraw) {
  data_ = data;
  if (redraw) Render(0);
}

void CDW_KoltControlCutPreview::OnScrolled(bool redraw) {
  // The surface holds just the part of the content now in view, so a new scroll position needs a
  // new rendering, not merely another copy.
  Render(0);
  if (redraw) Invalidate();
}

void CDW_KoltControlCutPreview::OnContentChanged() {
  PostScrollInfoChanged();
  Render(kKeepZoom);
  Invalidate();
}

void CDW_KoltControlCutPreview::Invalidate() {
  // Refresh and Zoom may run before the control exists; then there is nothing to invalidate.
  if (control_) CDW_ControlScrollViewContent::Invalidate();
}

// ---- drawing ------------------------------------------------------------------------------------

void CDW_KoltControlCutPreview::GetOriginShift(double& dx, double& dy) {
  dx = dy = 0;
  // The zeros stand if there is no data to fill them.
  double bounds[4] = {0, 0, 0, 0};
  if (data_) data_->GetBounds(bounds);
  const double left = bounds[0] * kPpi, top = bounds[1] * kPpi, right = bounds[2] * kPpi, bottom = bounds[3] * kPpi;
  const double matW = matRect_.Width(), matH = matRect_.Height();
  if (IsVertical()) {
    // Against a far edge the design moves by the remaining gap, against a near edge back by its
    // own distance. On a mat 1152 wide, a design from 96 to 288 moves by 864 to the right edge or
    // by -96 to the left.
    const bool atRight = originCorner_ == kCornerTopRight || originCorner_ == kCornerBottomRight;
    const bool atBottom = originCorner_ == kCornerBottomLeft || originCorner_ == kCornerBottomRight;
    dx = atRight ? CutPreviewMax0(matW - right) : CutPreviewLeading(left);
    dy = atBottom ? CutPreviewMax0(matH - bottom) : CutPreviewLeading(top);
    return;
  }
  // On a lying mat the corner is meant in the machine's frame, a quarter turn from the view:
  // kCornerBottomRight takes the design to the view's right and top edges. That agrees with
  // MatPointAt, which gives the greatest x and y at the view's top right.
  switch (originCorner_) {
    case kCornerTopRight:
      dx = CutPreviewLeading(left);
      dy = CutPreviewLeading(top);
      break;
    case kCornerBottomLeft:
      dx = CutPreviewMax0(matW - right);
      dy = matH - bottom;
      break;
    case kCornerBottomRight:
      dx = CutPreviewMax0(matW - right);
      dy = CutPreviewLeading(top);
      break;
    default:
      break;
  }
}

// Follows the control's size, then paints back to front: bed, mat and grid, design, machine frame
// and feed marks, rulers. Each later layer covers the earlier ones, so the order matters.
void CDW_KoltControlCutPreview::Render(std::uint32_t flags) {
  TDW_Rect client;
  GetClientRect(client);
  int ox = 0, oy = 0;
  GetScrollOrigin(ox, oy);
  if (client.Width() != offscreen_.GetWidth() || client.Height() != offscreen_.GetHeight()) {
    CreateSurface(client.Width(), client.Height());
    double a = 0, b = 0;
    GetJobMatSize(a, b);
    SetupMatRect(a, b, contentRect_);
    if (!(flags & kKeepZoom)) {
      const double zoom = (offscreen_.GetWidth() - 2.0 * marginX_) / (kPpi * offsetX_ + matRect_.Width());
      if (std::isfinite(zoom) && zoom > 0) zoom_ = zoom;
    }
  }
  // The size and zoom above are brought up to date even without data; only the drawing is skipped,
  // and the surface keeps what it had.
  if (data_ == nullptr || !offscreen_.IsValid()) return;
  CDW_KoltCutter* cutter = GetRunCutter();
  const std::int32_t maker = cutter ? cutter->makerCode : -1;
  const CDW_KoltCutterSettings* settings = cutter ? cutter->GetSettings() : nullptr;
  // The cutter's own settings take precedence over the data's cut mode.
  const std::int32_t cutMode = settings ? settings->cutMode : data_->GetCutMode();
  double a = 0, b = 0;
  GetJobMatSize(a, b);
  // Read anew on each pass, so a changed mat size or orientation in the document appears with the
  // next Render.
  SetupMatRect(a, b, contentRect_);

  CDW_DrawContext& ctx = offscreen_;
  ctx.FillAll(kMatGrey);
  const double shiftX = marginX_ - ox, shiftY = marginY_ - oy;
  ctx.Save();
  ctx.Translate(shiftX, shiftY);
  ctx.Scale(zoom_, zoom_);
  ctx.scale = zoom_;
  if (picture_) picture_->DrawBed(ctx);
  DrawMatBackground(ctx);
  DrawGrid(ctx, matRect_);
  ctx.Restore();

  double dx = 0, dy = 0;
  // While picking, the design stays at its own place on the mat, because MatPointAt reports
  // positions without the origin shift.
  if (cutMode == CDW_KoltControlCutPreviewData::kCutModeFromOrigin && !CutPreviewNeverShifts(maker) && pickMode_ != 1)
    GetOriginShift(dx, dy);
  ctx.Save();
  ctx.Translate(shiftX, shiftY);
  ctx.Scale(zoom_, zoom_);
  // Applied after the scale, since shift and offset are content pixels. DrawDesign therefore draws
  // from the mat's top-left corner.
  ctx.Translate(dx + kPpi * offsetX_, dy + kPpi * offsetY_);
  DrawDesign(ctx);
  ctx.Restore();

  ctx.Save();
  ctx.Translate(shiftX, shiftY);
  ctx.Scale(zoom_, zoom_);
  DrawMachineFrame(ctx);
  if (featureFlags_ & kFeedMarksAfter)
    DrawFeedMarksAfter(ctx);
  else if (featureFlags_ & kFeedMarksBefore)
    DrawFeedMarksBefore(ctx);
  ctx.Restore();

  // Drawn last and without the zoom transform, so the bands keep their thickness and lie over
  // everything else.
  DrawRulers(ctx, {0, 0, offscreen_.GetWidth(), offscreen_.GetHeight()});
  ctx.Flush();
}

void CDW_KoltControlCutPreview::DrawMatBackground(CDW_DrawContext& context) {
  context.FillRect(matRect_, kCutPreviewWhite);
}

void CDW_KoltControlCutPreview::DrawMachineFrame(CDW_DrawContext& context) {
  if (picture_) picture_->DrawFrame(context);
}

void CDW_KoltControlCutPreview::DrawObjectOutlines(CDW_DrawContext& context, const std::vector<CDW_KoltObject*>& objects) {
  for (CDW_KoltObject* object : objects)
    if (object) DrawOutline(*object, context, kCutPreviewOutlineFlags, kCutPreviewOutlineColour, kCutPreviewOutlineColour);
}

void CDW_KoltControlCutPreview::DrawGrid(CDW_DrawContext& context, const TDW_Rect& matRect) {
  // The context is scaled by the zoom, so dividing by it keeps the lines one pixel wide on screen.
  context.SetLineWidth(1.0 / zoom_);
  context.SetColor(kGridColour);
  for (int k = 0; k <= matWidth_; ++k) {
    // Whole pixel plus a half centres a line on a pixel row at zoom 1, which keeps it sharp.
    const double x = int(matRect.left + kPpi * k) + 0.5;
    context.MoveTo(x, matRect.top);
    context.LineTo(x, matRect.top + kPpi * matHeight_);
  }
  if (matHeight_ >= 0) {
    for (int k = 0; k <= matHeight_; ++k) {
      const double y = int(matRect.top + kPpi * k) + 0.5;
      context.MoveTo(matRect.left, y);
      context.LineTo(matRect.left + kPpi * matWidth_, y);
    }
  }
  context.Stroke();
}

namespace {
struct CutPreviewMarkGeometry {
  int size, half, gap, count;
};

// Sizes are divided by the zoom so the marks look about 10 pixels large with 8 between them at
// moderate zooms. At zoom 0.5 on an edge of 1152: size 20, half 10, gap 36, and 576 / 18 = 32
// marks. An edge shorter than 18 screen pixels gets none.
CutPreviewMarkGeometry CutPreviewMarks(double zoom, double edgePixels) {
  CutPreviewMarkGeometry g{};
  g.size = int(10 / zoom);
  g.half = g.size / 2;
  g.gap = g.size + int(8 / zoom);
  const int n = int(edgePixels * zoom);
  g.count = n < 18 ? 0 : n / 18;
  return g;
}

void CutPreviewPaintMarks(CDW_DrawContext& context) {
  context.SetColor(CDW_KoltControlCutPreview::kFeedMarkColour);
  context.Fill(true);
  context.SetColor(kCutPreviewWhite);
  context.SetLineWidth(1);
  context.Stroke();
}
}  // namespace

// Builds triangles that point away from the mat: downwards below an upright mat, to the right of a
// lying one. All go into a single path, painted once at the end.
void CDW_KoltControlCutPreview::DrawFeedMarksAfter(CDW_DrawContext& context) {
  if (IsVertical()) {
    const CutPreviewMarkGeometry g = CutPreviewMarks(zoom_, matRect_.Width());
    // 4 / zoom is about 4 pixels on screen, the space between the mat's edge and the marks.
    const double y = int(4 / zoom_ + matRect_.bottom);
    for (int i = 0; i < g.count; ++i) {
      const double x = matRect_.left + double(i) * g.gap;
      context.MoveTo(x, y);
      context.LineTo(x + g.size, y);
      context.LineTo(x + g.half, y + g.size);
      context.ClosePath();
    }
  } else {
    const CutPreviewMarkGeometry g = CutPreviewMarks(zoom_, matRect_.Height());
    const double x = int(4 / zoom_ + matRect_.right);
    for (int i = 0; i < g.count; ++i) {
      const double y = matRect_.top + double(i) * g.gap;
      context.MoveTo(x, y);
      context.LineTo(x, y + g.size);
      context.LineTo(x + g.size, y + g.half);
      context.ClosePath();
    }
  }
  CutPreviewPaintMarks(context);
}

// The counterpart on the opposite edge: the marks lie above an upright mat or left of a lying one,
// and the tips point away from it again.
void CDW_KoltControlCutPreview::DrawFeedMarksBefore(CDW_DrawContext& context) {
  if (IsVertical()) {
    const CutPreviewMarkGeometry g = CutPreviewMarks(zoom_, matRect_.Width());
    const double y = int(-4 / zoom_ + matRect_.top);
    for (int i = 0; i < g.count; ++i) {
      const double x = matRect_.left + double(i) * g.gap;
      context.MoveTo(x, y);
      context.LineTo(x + g.size, y);
      context.LineTo(x + g.half, y - g.size);
      context.ClosePath();
    }
  } else {
    const CutPreviewMarkGeometry g = CutPreviewMarks(zoom_, matRect_.Height());
    const double x = int(-4 / zoom_ + matRect_.left);
    for (int i = 0; i < g.count; ++i) {
      const double y = matRect_.top + double(i) * g.gap;
      context.MoveTo(x, y);
      context.LineTo(x, y + g.size);
      context.LineTo(x - g.size, y + g.half);
      context.ClosePath();
    }
  }
  CutPreviewPaintMarks(context);
}

void CDW_KoltControlCutPreview::DrawRulers(CDW_DrawContext& context, const TDW_Rect& view) {
  int ox = 0, oy = 0;
  GetScrollOrigin(ox, oy);
  const int band = rulerThickness_;
  context.FillRect({view.left, view.top, view.right, view.top + band}, kRulerColour);
  TDW_Font font;
  font.SetSize(8);
  context.SetFont(font);
  context.SetColor(kCutPreviewBlack);
  context.SetLineWidth(1);
  const double step = kPpi * zoom_;
  CDW_String label;
  for (int i = 0; i <= matWidth_; ++i) {
    // No scale is active here, so the zoom is multiplied in by hand. With margin 20, scroll 40,
    // offset 0 and zoom 0.5, inch 3 falls at 20 - 40 + 144 = 124.
    const double x = marginX_ - ox + offsetX_ * kPpi * zoom_ + i * step;
    context.MoveTo(x + 0.5, band);
    context.LineTo(x + 0.5, band - 4);
    label.Format("%d", i);
    context.DrawTextInRect(label.GetText(), {int(x - step / 2), 0, int(x + step / 2), 10}, CDW_DrawContext::kAlignCenter);
  }
  context.Stroke();
  // Painted after the top ruler is finished, so it covers inch labels that have scrolled into the
  // left band.
  context.FillRect({view.left, view.top, view.left + band, view.bottom}, kRulerColour);
  context.SetColor(kCutPreviewBlack);
  for (int i = 0; i <= matHeight_; ++i) {
    const double y = marginY_ - oy + offsetY_ * kPpi * zoom_ + i * step;
    label.Format("%d", i);
    context.DrawTextInRect(label.GetText(), {0, int(y - 4), 10, int(y + 4)}, CDW_DrawContext::kAlignRight);
    context.MoveTo(band, y + 0.5);
    context.LineTo(band - 4, y + 0.5);
  }
  context.Stroke();
  // Likewise clears the corner where the labels and ticks of both rulers would run together.
  context.FillRect({0, 0, band, band}, kRulerColour);
  context.FrameRect({view.left, view.top, view.right, view.top + band}, kCutPreviewBlack);
  context.FrameRect({view.left, view.top, view.left + band, view.bottom}, kCutPreviewBlack);
}

void CDW_KoltControlCutPreview::PaintView(cairo_t* context) {
  if (!offscreen_.IsValid() || context == nullptr) return;
  TDW_Rect visible;
  GetVisibleRect(visible);
  // Pending drawing must reach the surface before cairo reads from it as a source.
  offscreen_.Flush();
  // Placed at 0, 0 because Render has already worked the scroll origin into the picture.
  cairo_set_source_surface(context, offscreen_.GetSurface(), 0, 0);
  // The smaller size limits the copy while the control is larger than a surface not yet recreated.
  cairo_rectangle(context, visible.left, visible.top, std::min(visible.Width(), offscreen_.GetWidth()),
                  std::min(visible.Height(), offscreen_.GetHeight()));
  cairo_fill(context);
}

// ---- mouse --------------------------------------------------------------------------------------

CDW_Point<double> CDW_KoltControlCutPreview::MatPointAt(int x, int y) {
  int ox = 0, oy = 0;
  GetScrollOrigin(ox, oy);
  // Undoes Render's steps in reverse order: scroll, margin, pixels per inch, zoom, offset. With
  // margin 20, no scroll, zoom 0.5 and offset 0, x = 164 gives 144 / 96 / 0.5 = 3 inches. Points
  // outside the mat are not clamped.
  const double matX = (x + ox - marginXCopy_) / kPpi / zoom_ - offsetX_;
  const double matY = (y + oy - marginYCopy_) / kPpi / zoom_ - offsetY_;
  if (IsVertical()) return {matX, matY};
  // The machine's frame is turned a quarter turn against the view.
  double a = 0, b = 0;
  GetJobMatSize(a, b);
  // With a = 12, a view point 3 inches across and 2 down becomes (10, 3).
  return {a - matY, matX};
}

int CDW_KoltControlCutPreview::OnMouseDown(int, int, std::uint32_t) {
  int mx = 0, my = 0;
  GetMousePosition(mx, my);
  if (pickMode_ == 1) {
    // A pick is complete with the press; no pan starts, and the button's release is not waited
    // for.
    pointEvent_.Fire(MatPointAt(mx, my));
    return 1;
  }
  panState_ = kPanPressed;
  lastX_ = mx;
  lastY_ = my;
  // Does not return until the button is released or tracking ends.
  return RunPanLoop();
}

int CDW_KoltControlCutPreview::RunPanLoop() {
  for (;;) {
    Point where{};
    MouseTrackingResult result = kMouseTrackingMouseReleased;
    // Waits for the next mouse event. An error or a cancel ends the loop like a release, and
    // OnMouseUp below then returns the state to idle in every case.
    if (TrackMouseLocation(nullptr, &where, &result) != noErr) break;
    if (result == kMouseTrackingMouseReleased || result == kMouseTrackingUserCancelled) break;
    int x = 0, y = 0;
    // The tracked point is not used; the position is read in the same way as at the press, so the
    // differences in OnMouseDragged compare like with like.
    GetMousePosition(x, y);
    OnMouseDragged(x, y, 0);
  }
  OnMouseUp(0, 0, 0);
  return 0;
}

int CDW_KoltControlCutPreview::OnMouseUp(int, int, std::uint32_t) {
  panState_ = kPanIdle;
  return 0;
}

int CDW_KoltControlCutPreview::OnMouseDragged(int x, int y, std::uint32_t) {
  if (panState_ == kPanPressed) {
    // One test is inclusive and the other strict, so both axes tolerate up to 5 pixels. lastX_ and
    // lastY_ stay at the press, so the first real move covers the whole distance from there.
    if (std::abs(x - lastX_) <= kCutPreviewDeadX && std::abs(y - lastY_) < kCutPreviewDeadY) return 0;
    panState_ = kPanning;
  }
  if (panState_ != kPanning) return 0;
  int ox = 0, oy = 0;
  GetScrollOrigin(ox, oy);
  // The content follows the pointer: a drag from 100 to 130 at scroll 200 asks for 170. Storing
  // the new position afterwards makes the next step count only its own movement.
  ScrollToTarget(ox + lastX_ - x, oy + lastY_ - y);
  // Stays set after the button comes up, unlike panState_.
  panned_ = true;
  lastX_ = x;
  lastY_ = y;
  return 1;
}

int CDW_KoltControlCutPreview::OnRightMouseDown(int, int, std::uint32_t) { return 0; }
