// The canvas's layout of the mat inside its content, the zoom, the scroll offset with the
// scrollable-view protocol, and the conversions between view pixels, inches and internal units.
#include <algorithm>
#include <cstring>
#include <cmath>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/TDW_KoltDocument.h"
#include "windowing/HIView.h"
#include "windowing/ScrollViews.h"

namespace {
// At zoom 1 one view pixel is one internal unit, 1/96 inch; lengths in inches are multiplied by
// this before the zoom.
constexpr double kViewUnitsPerInch = 96.0;
constexpr int kViewLineSize = 10;

// A pixel value as an integer, truncated; values past the integer range are held at its ends.
int ViewTrunc(double value) {
  // NaN has to be caught first: std::clamp would hand it back unchanged, and casting it to int is
  // undefined. The limits of 2.0e9 lie inside the range of a 32-bit int.
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, -2.0e9, 2.0e9));
}

// Turns a length into one the layout can use: NaN, infinite and negative values become 0, and
// longer ones are cut to kMaxMatInches.
double ViewSaneExtent(double inches) {
  if (!std::isfinite(inches) || inches < 0) return 0;
  return std::min(inches, CDW_KoltControlMatUI::kMaxMatInches);
}
}  // namespace

// ---- conversions ----

void CDW_KoltControlMatUI::ViewToDocument(double vx, double vy, double& x, double& y) const {
  // Undoes DocumentToView step by step, scroll and origin first, then zoom, then inches. It
  // divides by zoom_, which SetZoomFactor keeps finite and above 0.
  x = (scrollX_ + vx - matOriginX_) / zoom_ / kViewUnitsPerInch;
  y = (scrollY_ + vy - matOriginY_) / zoom_ / kViewUnitsPerInch;
}

// Takes inches and gives unrounded view pixels. With zoom 2, origin 140 and scroll 0, a point at 1
// inch lands at 96 * 1 * 2 + 140 = 332.
void CDW_KoltControlMatUI::DocumentToView(double x, double y, double& vx, double& vy) const {
  vx = kViewUnitsPerInch * x * zoom_ + matOriginX_ - scrollX_;
  vy = kViewUnitsPerInch * y * zoom_ + matOriginY_ - scrollY_;
}

TDW_Rect CDW_KoltControlMatUI::DocumentRectToView(double left, double top, double right,
                                                  double bottom) const {
  double l, t, r, b;
  DocumentToView(left, top, l, t);
  DocumentToView(right, bottom, r, b);
  return {ViewTrunc(l), ViewTrunc(t), ViewTrunc(r), ViewTrunc(b)};
}

// The rectangle is in internal units, already 96 to the inch, so zoom, origin and scroll are
// applied without the inch factor.
TDW_Rect CDW_KoltControlMatUI::InternalRectToView(const TDW_Rect& rect) const {
  return {ViewTrunc(rect.left * zoom_ + matOriginX_ - scrollX_),
          ViewTrunc(rect.top * zoom_ + matOriginY_ - scrollY_),
          ViewTrunc(rect.right * zoom_ + matOriginX_ - scrollX_),
          ViewTrunc(rect.bottom * zoom_ + matOriginY_ - scrollY_)};
}

void CDW_KoltControlMatUI::ApplyViewTransform(CDW_DrawContext& context) const {
  // The same mapping as InternalRectToView, for drawing in internal units. The shift comes after
  // the scaling and so is measured in scaled units: a shift of 140 pixels at zoom 2 is passed as
  // 70.
  context.scale = zoom_;
  context.Scale(zoom_, zoom_);
  context.Translate((matOriginX_ - scrollX_) / zoom_, (matOriginY_ - scrollY_) / zoom_);
}

// Gives the number of document units in one inch: 25.4 for millimetres, 2.54 for centimetres, and
// 1 for inches, for other unit codes or when there is no document.
double CDW_KoltControlMatUI::GetUnitFactor() {
  const TDW_KoltDocument* document = GetDocument();
  if (document == nullptr) return 1.0;
  if (document->units == 1) return 25.4;
  if (document->units == 2) return 2.54;
  return 1.0;
}

void CDW_KoltControlMatUI::GetMouseInView(int& x, int& y) {
  // Set before the early returns, so a lacking control or a failed conversion reads as the view's
  // top left corner. GetMouseDocumentPoint converts that corner like a real position.
  x = y = 0;
  if (control_ == nullptr) return;
  HIPoint point;
  HIGetMousePosition(&point);
  if (HIViewConvertGlobalPoint(&point, control_, false) != noErr) return;
  x = ViewTrunc(point.x);
  y = ViewTrunc(point.y);
}

void CDW_KoltControlMatUI::GetMouseDocumentPoint(double& x, double& y) {
  int vx = 0, vy = 0;
  GetMouseInView(vx, vy);
  ViewToDocument(vx, vy, x, y);
}

void CDW_KoltControlMatUI::GetViewCenter(double& x, double& y) const {
  ViewToDocument(viewWidth_ / 2, viewHeight_ / 2, x, y);
}

void CDW_KoltControlMatUI::GetZoomAnchor(double& x, double& y) const {
  // Decides for one axis: the middle of the view when the mat's far edge lies beyond it, otherwise
  // the middle of the mat. With origin 88, zoom 1 and a 12 inch mat the edge is at 88 + 1152 =
  // 1240, so a view of 1000 gives 500 and a view of 1400 gives 88 + 576 = 664. The scroll offset
  // plays no part in the choice but is added by ViewToDocument.
  auto axis = [this](int origin, int whole, int view) {
    const double size = whole * kViewUnitsPerInch * zoom_;
    if (origin + size > view) return static_cast<double>(view / 2);
    return origin + size / 2;
  };
  ViewToDocument(axis(matOriginX_, wholeWidth_, viewWidth_), axis(matOriginY_, wholeHeight_, viewHeight_), x,
                 y);
}

void CDW_KoltControlMatUI::GetPlacementPoint(double& x, double& y) const {
  // The same choice as in GetZoomAnchor, but a quarter of the way along. For a 12 inch mat at
  // origin 88 and zoom 1, a view of 1000 gives 250 and a view of 1400 gives 88 + 288 = 376.
  auto axis = [this](int origin, int whole, int view) {
    const double size = whole * kViewUnitsPerInch * zoom_;
    const double at = origin + size > view ? view / 4.0 : origin + size / 4;
    // Keeps the point at least 0.3 inch inside the mat's left or top edge as it lies unscrolled,
    // which matters in a small view whose quarter falls on the margin or frame.
    return std::max(at, origin + 0.3 * kViewUnitsPerInch * zoom_);
  };
  ViewToDocument(axis(matOriginX_, wholeWidth_, viewWidth_), axis(matOriginY_, wholeHeight_, viewHeight_), x,
                 y);
}

bool CDW_KoltControlMatUI::IsPointInView(double x, double y) const {
  double left, top, right, bottom;
  ViewToDocument(0, 0, left, top);
  ViewToDocument(viewWidth_, viewHeight_, right, bottom);
  return x >= left && x <= right && y >= top && y <= bottom;
}

bool CDW_KoltControlMatUI::IsPointOnMat(double vx, double vy) const {
  // Points are taken as 16-bit view coordinates; those beyond that range stay at its ends.
  auto to16 = [](double v) { return std::isnan(v) ? 0.0 : std::trunc(std::clamp(v, -32768.0, 32767.0)); };
  double x, y;
  ViewToDocument(to16(vx), to16(vy), x, y);
  // The test is against the whole-inch size that LayoutMat stored, with the edges counted as on
  // the mat.
  return x >= 0 && x <= wholeWidth_ && y >= 0 && y <= wholeHeight_;
}

// ---- accessors ----

void CDW_KoltControlMatUI::GetScrollOffset(int& width, int& height) {
  // Returns the size of the whole scrollable image, not a position: the content plus a margin on
  // both sides. OnScrollableGetInfo reports this size to the scroll view.
  width = contentRect_.Width() + 2 * marginX_;
  height = contentRect_.Height() + 2 * marginY_;
}

void CDW_KoltControlMatUI::GetViewBounds(TDW_Rect& rect) {
  // Without a control the caller gets an empty rectangle at 0, 0, which LayoutMat then uses as the
  // window offset.
  rect = {};
  if (control_ == nullptr) return;
  Rect bounds;
  ::GetControlBounds(control_, &bounds);
  rect = {bounds.left, bounds.top, bounds.right, bounds.bottom};
}

void CDW_KoltControlMatUI::GetMaxScroll(int& x, int& y) const {
  // The furthest offset that still fills the view, or 0 when the image fits. An image of 1328 in a
  // view of 800 can scroll by 528, the same limit that OnScrollableGetInfo applies.
  x = std::max(0, contentRect_.Width() + 2 * marginX_ - viewWidth_);
  y = std::max(0, contentRect_.Height() + 2 * marginY_ - viewHeight_);
}

TDW_Rect CDW_KoltControlMatUI::GetUnzoomedContentRect(int wholeWidth, int wholeHeight) const {
  return {0, 0, ViewTrunc(2.0 * gapX_ + 2.0 * frameX_ + wholeWidth * kViewUnitsPerInch),
          ViewTrunc(2.0 * gapY_ + 2.0 * frameY_ + wholeHeight * kViewUnitsPerInch)};
}

void CDW_KoltControlMatUI::GetKeepOnMatBounds(double bounds[4]) const {
  for (int i = 0; i < 4; ++i) bounds[i] = keepOnMat_[i];
}

// ---- layout ----

void CDW_KoltControlMatUI::DropSharedDisplay(int width, int height) {
  // A display drawing on the mat's pixels would keep the old mat's memory beside the new one.
  const CDW_DrawContext& mat = layers_[kMatLayer];
  // Nothing is dropped when the mat keeps its size. The wanted size is raised to at least 1 before
  // comparing, so a view of 0 matches a mat layer of 1 pixel.
  if (!DisplaySharesMat() || (mat.GetWidth() == std::max(1, width) && mat.GetHeight() == std::max(1, height))) return;
  layers_[kDisplayLayer].Release();
  // The kept strips are forgotten rather than put back, because the callers remake the mat layer
  // right after this.
  matStripsOf_ = nullptr;
}

// Makes the layers at the size of the view, not of the mat. A shared display must be let go before
// the mat is remade. While objectLayerLean_ is set the object layer is left out, and ObjectLayer
// makes it when it is first asked for.
void CDW_KoltControlMatUI::CreateLayers(int width, int height) {
  DropSharedDisplay(width, height);
  layers_[kMatLayer].Create(width, height, CDW_DrawContext::kKindImage);
  if (!objectLayerLean_) layers_[kObjectLayer].Create(width, height, CDW_DrawContext::kKindWindow);
  ObjectLayerChanged();
  ResizeDisplayLayer(width, height);
  ResizeWorkLayers(width, height);
  layers_[kRulerH].Create(width, rulerThickness_, CDW_DrawContext::kKindWindow);
  layers_[kRulerV].Create(rulerThickness_, height, CDW_DrawContext::kKindWindow);
}

// Records the size for the saved and scratch layers but remakes just those that already exist;
// WorkLayer makes the others at this size on first use.
void CDW_KoltControlMatUI::ResizeWorkLayers(int width, int height) {
  const int oldWidth = workLayerWidth_, oldHeight = workLayerHeight_;
  workLayerWidth_ = std::max(1, width);
  workLayerHeight_ = std::max(1, height);
  // A remade scratch layer starts cleared, as the copy it waited for would not have been made.
  if (workLayerWidth_ != oldWidth || workLayerHeight_ != oldHeight) scratchFromObject_ = false;
  for (LayerId id : {kSavedLayer, kScratchLayer})
    if (layers_[id].IsValid()) layers_[id].Create(workLayerWidth_, workLayerHeight_, CDW_DrawContext::kKindWindow);
}

CDW_DrawContext& CDW_KoltControlMatUI::WorkLayer(LayerId id) {
  CDW_DrawContext& layer = layers_[id];
  // A width of 0 means ResizeWorkLayers has not run yet, so there is no size to make the layer at
  // and it is returned as it stands.
  if (workLayerWidth_ == 0) return layer;
  if (!layer.IsValid()) layer.Create(workLayerWidth_, workLayerHeight_, CDW_DrawContext::kKindWindow);
  if (id == kScratchLayer && scratchFromObject_) {
    // Cleared before copying, so one request for the object picture leads to one copy and later
    // calls keep what has been drawn on the scratch layer since.
    scratchFromObject_ = false;
    CopyLayer(ObjectPicture(), layer);
  }
  return layer;
}

CDW_DrawContext& CDW_KoltControlMatUI::ObjectLayer() {
  CDW_DrawContext& layer = layers_[kObjectLayer];
  if (!objectLayerLean_) return layer;
  // Ends the lean state, in which the mat layer stands in for the object layer. The display has to
  // be unshared first: that puts the mat's own pixels back under the rulers, and the copy of the
  // mat below would otherwise carry the rulers into the object layer.
  UnshareDisplay();
  objectLayerLean_ = false;
  ObjectLayerChanged();
  const CDW_DrawContext& mat = layers_[kMatLayer];
  layer.Create(mat.IsValid() ? mat.GetWidth() : viewWidth_, mat.IsValid() ? mat.GetHeight() : viewHeight_,
               CDW_DrawContext::kKindWindow);
  CopyLayer(mat, layer);
  return layer;
}

bool CDW_KoltControlMatUI::DisplaySharesMat() const {
  bool flipped = false;
  const unsigned char* mat = layers_[kMatLayer].GetPixels(flipped);
  // Sharing is recognised by equal pixel addresses, with no flag to keep in step. The null test
  // keeps two layers without pixels from counting as shared.
  return mat != nullptr && mat == layers_[kDisplayLayer].GetPixels(flipped);
}

namespace {
// Cairo tells user data apart by the address of the key, so its contents do not matter.
const cairo_user_data_key_t kSharedMatKey{};
}  // namespace

// Makes the display draw directly on the mat's memory, which saves a second buffer of the view's
// size. It returns false when the mat is not made or the sizes differ, and a display not yet made
// is no obstacle.
bool CDW_KoltControlMatUI::ShareDisplayWithMat() {
  if (DisplaySharesMat()) return true;
  CDW_DrawContext& mat = layers_[kMatLayer];
  CDW_DrawContext& display = layers_[kDisplayLayer];
  if (!mat.IsValid() ||
      (display.IsValid() && (mat.GetWidth() != display.GetWidth() || mat.GetHeight() != display.GetHeight())))
    return false;
  bool flipped = false;
  // Cairo may still hold drawing for this surface; it must be in memory before another surface
  // uses the same pixels.
  cairo_surface_flush(mat.GetSurface());
  // The mat's premultiplied words read as 24-bit pixels are what a copy onto the display gives.
  cairo_surface_t* shared = cairo_image_surface_create_for_data(mat.GetPixels(flipped), CAIRO_FORMAT_RGB24,
                                                                mat.GetWidth(), mat.GetHeight(), mat.GetStride());
  // The mat's memory stays while the display draws on it, even when the mat layer is remade.
  if (cairo_surface_status(shared) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_set_user_data(shared, &kSharedMatKey, cairo_surface_reference(mat.GetSurface()),
                                  reinterpret_cast<cairo_destroy_func_t>(cairo_surface_destroy)) !=
          CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(shared);
    return false;
  }
  const int width = mat.GetWidth(), height = mat.GetHeight();
  if (!display.CreateForSurface(shared, width, height)) {
    // Falls back to a display with pixels of its own, so that the caller still has one to draw on
    // after the false result.
    display.Create(width, height, CDW_DrawContext::kKindWindow);
    return false;
  }
  matStripsOf_ = nullptr;
  return true;
}

void CDW_KoltControlMatUI::UnshareDisplay() {
  CDW_DrawContext& mat = layers_[kMatLayer];
  CDW_DrawContext& display = layers_[kDisplayLayer];
  if (!display.IsValid()) {
    // Not made while the mat alone was to be shown; made now as a resize would have made it.
    if (mat.IsValid()) display.Create(mat.GetWidth(), mat.GetHeight(), CDW_DrawContext::kKindWindow);
    return;
  }
  if (!DisplaySharesMat()) return;
  display.Release();
  display.Create(mat.GetWidth(), mat.GetHeight(), CDW_DrawContext::kKindWindow);
  // The mat's pixels still hold what the display showed, rulers included.
  CopyLayer(mat, display);
  // This must follow the copy. Put back earlier, the strips would wipe the rulers from the pixels
  // the display is about to receive.
  RestoreMatStrips();
}

// Keeps a copy of the mat's pixels along the top and left edges, where the rulers are drawn when
// the display shares the mat's memory. RestoreMatStrips puts them back.
void CDW_KoltControlMatUI::BorrowMatStrips() {
  CDW_DrawContext& mat = layers_[kMatLayer];
  bool flipped = false;
  unsigned char* pixels = mat.GetPixels(flipped);
  // Strips already held for these pixels, this size and this thickness are left alone; copying
  // again would store the rulers drawn over them as if they were mat.
  if (pixels == nullptr || (matStripsOf_ == pixels && matStripsWidth_ == mat.GetWidth() &&
                            matStripsHeight_ == mat.GetHeight() && matStripsThickness_ == rulerThickness_))
    return;
  // Strips held for another thickness go back first, so the new copy is taken from mat pixels and
  // not from old rulers.
  RestoreMatStrips();
  cairo_surface_flush(mat.GetSurface());
  const int w = mat.GetWidth(), h = mat.GetHeight(), stride = mat.GetStride();
  const int r = std::clamp(rulerThickness_, 0, std::min(w, h));
  // Room for an L shape: r full rows, then r pixels from each row below. With w 800, h 600 and r
  // 20 that is 16000 + 580 * 20 = 27600 pixels. Holding r to the smaller side keeps h - r from
  // going negative.
  matStrips_.resize(static_cast<std::size_t>(r) * w + static_cast<std::size_t>(h - r) * r);
  std::uint32_t* out = matStrips_.data();
  for (int y = 0; y < h; ++y) {
    const int n = y < r ? w : r;
    std::memcpy(out, pixels + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(n) * 4);
    out += n;
  }
  matStripsOf_ = pixels;
  matStripsWidth_ = w;
  matStripsHeight_ = h;
  matStripsThickness_ = r;
}

void CDW_KoltControlMatUI::RestoreMatStrips() {
  CDW_DrawContext& mat = layers_[kMatLayer];
  bool flipped = false;
  unsigned char* pixels = mat.GetPixels(flipped);
  const unsigned char* of = matStripsOf_;
  // Cleared before the checks, so strips are put back at most once and stale ones are dropped too.
  matStripsOf_ = nullptr;
  // Strips of a mat since remade or repainted are not its pixels any more.
  if (of == nullptr || of != pixels || matStripsWidth_ != mat.GetWidth() || matStripsHeight_ != mat.GetHeight())
    return;
  cairo_surface_flush(mat.GetSurface());
  const int w = matStripsWidth_, h = matStripsHeight_, r = matStripsThickness_, stride = mat.GetStride();
  const std::uint32_t* in = matStrips_.data();
  for (int y = 0; y < h; ++y) {
    const int n = y < r ? w : r;
    std::memcpy(pixels + static_cast<std::size_t>(y) * stride, in, static_cast<std::size_t>(n) * 4);
    in += n;
  }
  // The pixels were written behind cairo's back, so it has to be told. A sharing display is a
  // second surface over the same memory and needs its own notice.
  cairo_surface_mark_dirty(mat.GetSurface());
  if (DisplaySharesMat()) cairo_surface_mark_dirty(layers_[kDisplayLayer].GetSurface());
}

void CDW_KoltControlMatUI::RepaintMat() {
  // A zoom step sets the zoom, the scroll ranges and the offset, each of which asks for the mat,
  // and nothing shows it before the step ends: it is painted once, then.
  if (pictureDeferred_) {
    matDue_ = true;
    return;
  }
  // A fresh picture covers the strips too: what was kept of them is stale.
  matStripsOf_ = nullptr;
  ++matSerial_;
  PaintMatBackground(layers_[kMatLayer]);
  if (DisplaySharesMat()) cairo_surface_mark_dirty(layers_[kDisplayLayer].GetSurface());
}

// Works out everything that depends on the mat's size and the zoom, then remakes the layers. Sizes
// are in inches. SetZoomFactor calls it with the stored size, since a new zoom changes the frame,
// gap, label font and origin as well.
void CDW_KoltControlMatUI::SetMatSize(double width, double height, int flags) {
  width = ViewSaneExtent(width);
  height = ViewSaneExtent(height);
  matWidth_ = width;
  matHeight_ = height;
  matFlags_ = flags;
  rulerThickness_ = 20;
  landscape_ = (flags & kMatHorizontal) != 0;
  // The margin is 20 + 16 = 36 pixels at any zoom, because the rulers do not scale; the frame and
  // gap below do.
  marginX_ = marginY_ = rulerThickness_ + 16;
  // Without kMatHorizontal the sides change places: a mat of 24 by 12 is laid out 12 across and 24
  // down.
  matExtentX_ = landscape_ ? width : height;
  matExtentY_ = landscape_ ? height : width;
  frameX_ = frameY_ = ViewTrunc(40 * zoom_);
  gapX_ = gapY_ = ViewTrunc(12 * zoom_);
  tickUnit_ = 6;
  labelFontSize_ = ViewTrunc(10 * zoom_);
  // Rounds up to whole inches but forgives a small excess: 12.3 gives 13.25 and so 13, while 12.04
  // gives 12.99 and stays 12.
  LayoutMat(ViewTrunc(matExtentX_ + 0.95), ViewTrunc(matExtentY_ + 0.95));
  ReadViewSize();
  CreateLayers(viewWidth_, viewHeight_);
  if ((flags & kMatRepaint) != 0) {
    RepaintMat();
    RebuildDisplay();
  }
}

void CDW_KoltControlMatUI::SetMaterialSize(double width, double height, int flags) {
  width = ViewSaneExtent(width);
  height = ViewSaneExtent(height);
  materialWidth_ = width;
  materialHeight_ = height;
  // The material turns on kMatVertical, whereas SetMatSize turns the mat when kMatHorizontal is
  // absent. Flags with neither bit therefore turn the mat but not the material.
  const bool exchange = (flags & kMatVertical) != 0;
  materialExtentX_ = exchange ? height : width;
  materialExtentY_ = exchange ? width : height;
  if ((flags & kMatRepaint) != 0) {
    RepaintMat();
    RebuildDisplay();
  }
}

void CDW_KoltControlMatUI::RelayoutMat(int flags) {
  // The material is set without repainting, so the picture is drawn once, by SetMatSize, with both
  // sizes in place.
  SetMaterialSize(materialWidth_, materialHeight_, flags & ~kMatRepaint);
  SetMatSize(matWidth_, matHeight_, flags);
}

void CDW_KoltControlMatUI::UpdateMat(int unit, int flags) {
  (void)unit;
  if ((flags & kMatRepaint) != 0) {
    SetMatSize(matWidth_, matHeight_, flags);
  } else {
    DrawRulers();
    Flush(true);
  }
}

TDW_Rect CDW_KoltControlMatUI::LayoutMat(int wholeWidth, int wholeHeight) {
  // For a 12 inch side at zoom 1 this is 24 + 80 + 1152 = 1256. The margins are not part of it;
  // GetScrollOffset adds them, giving 1328.
  contentRect_ = {0, 0, ViewTrunc(2.0 * gapX_ + 2.0 * frameX_ + wholeWidth * kViewUnitsPerInch * zoom_),
                  ViewTrunc(2.0 * gapY_ + 2.0 * frameY_ + wholeHeight * kViewUnitsPerInch * zoom_)};
  wholeWidth_ = wholeWidth;
  wholeHeight_ = wholeHeight;
  // The mat's corner in the unscrolled image, margin included: 40 + 36 + 12 = 88 at zoom 1 and 80
  // + 36 + 24 = 140 at zoom 2.
  matOriginX_ = frameX_ + marginX_ + gapX_;
  matOriginY_ = frameY_ + marginY_ + gapY_;
  TDW_Rect bounds;
  GetViewBounds(bounds);
  matOriginWindowX_ = matOriginX_ + bounds.left;
  matOriginWindowY_ = matOriginY_ + bounds.top;
  rulerStripH_ = {0, 0, viewWidth_, rulerThickness_};
  rulerStripV_ = {0, 0, rulerThickness_, viewHeight_};
  // Held in inches in the order left, top, right, bottom.
  keepOnMat_[0] = keepOnMat_[1] = 0;
  keepOnMat_[2] = wholeWidth;
  keepOnMat_[3] = wholeHeight;
  return contentRect_;
}

void CDW_KoltControlMatUI::OnResize() {
  ReadViewSize();
  rulerStripH_.right = viewWidth_;
  rulerStripV_.bottom = viewHeight_;
  // As in CreateLayers, this has to come before the mat layer is remade, while the old size can
  // still be compared.
  DropSharedDisplay(viewWidth_, viewHeight_);
  layers_[kMatLayer].Create(viewWidth_, viewHeight_, CDW_DrawContext::kKindImage);
  layers_[kRulerH].Create(viewWidth_, rulerThickness_, CDW_DrawContext::kKindWindow);
  layers_[kRulerV].Create(rulerThickness_, viewHeight_, CDW_DrawContext::kKindWindow);
  RepaintMat();
  if (!objectLayerLean_) layers_[kObjectLayer].Create(viewWidth_, viewHeight_, CDW_DrawContext::kKindWindow);
  ObjectLayerChanged();
  ResizeDisplayLayer(viewWidth_, viewHeight_);
  ResizeWorkLayers(viewWidth_, viewHeight_);
  // A zoom step whose scroll bars came or went resizes the view on its way: its one picture
  // comes at its end, at the new size.
  if (pictureDeferred_) {
    pictureDue_ = true;
    return;
  }
  ShowObjectPicture(true);
  Flush(false);
  RequestRedraw();
}

// ---- zoom ----

void CDW_KoltControlMatUI::SetZoomFactor(double zoom) {
  // A zoom of 0, below 0 or not a number would divide by zero or poison every position.
  if (!std::isfinite(zoom) || zoom <= 0) return;
  // The zoom in force may differ from the one asked for, so callers that go on to compute
  // positions read zoom_ afterwards.
  zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  SetMatSize(matWidth_, matHeight_,
             DocumentIsVertical() ? kMatVertical | kMatRepaint : kMatHorizontal | kMatRepaint);
}

void CDW_KoltControlMatUI::BeginDeferredPicture() {
  // The node tool's scroll redraws its marks over the picture: not deferred.
  pictureDeferred_ = currentToolId_ != kNodeToolId && !previewing_;
  pictureDue_ = matDue_ = false;
}

void CDW_KoltControlMatUI::EndDeferredPicture() {
  const bool due = pictureDeferred_ && pictureDue_;
  const bool matDue = pictureDeferred_ && matDue_;
  // Cleared before RepaintMat, which would merely note the request again while pictureDeferred_ is
  // set. That is why both answers are taken into locals first.
  pictureDeferred_ = pictureDue_ = matDue_ = false;
  if (matDue) RepaintMat();
  if (!due) return;
  // Drawn when the view next paints or takes input: a zoom step whose scroll bars come or go
  // resizes the view first, and that draws it at its new size.
  picturePending_ = true;
  InvalidateView();
  RequestRedraw();
}

void CDW_KoltControlMatUI::DrawPendingPicture() {
  if (!picturePending_) return;
  ShowObjectPicture(true);
  // The copy to the scratch layer is put off until WorkLayer is next asked for that layer.
  scratchFromObject_ = true;
  Flush(false);
}

// Zooms so that the point, in inches, comes to the middle of the view. The zoom, scroll range and
// offset all ask for a redraw, and the deferral around them turns these into one.
void CDW_KoltControlMatUI::ZoomAroundPoint(double zoom, double x, double y) {
  BeginDeferredPicture();
  SetZoomFactor(zoom);
  if (owner_ == nullptr || !owner_->SetScrollImageSize()) InvalidateScrollInfo();
  // The origin must be read after SetZoomFactor, which moves it. At zoom 2 with a view 800 wide, a
  // point at 6 inches gives 140 + 1152 - 400 = 892. Negative results become 0, so a point near the
  // left or top edge may end up off centre.
  const double sx = matOriginX_ + x * kViewUnitsPerInch * zoom_ - viewWidth_ / 2;
  const double sy = matOriginY_ + y * kViewUnitsPerInch * zoom_ - viewHeight_ / 2;
  const int ix = std::max(0, ViewTrunc(sx)), iy = std::max(0, ViewTrunc(sy));
  if (owner_ == nullptr || !owner_->ScrollCanvasTo(ix, iy)) StoreScrollOffset(ix, iy);
  EndDeferredPicture();
  if (owner_ != nullptr) owner_->ZoomChanged();
}

double CDW_KoltControlMatUI::ZoomToRect(const TDW_Rect& rect) {
  const double w = rect.Width(), h = rect.Height();
  // An empty rectangle has no zoom that shows it; the view stays as it is.
  if (w <= 0 || h <= 0) return zoom_;
  // The rectangle is in internal units, so pixels divided by units give the zoom directly, and the
  // tighter axis decides: 400 by 200 in a view of 800 by 600 gives the smaller of 2 and 3.
  const double zoom = std::min(viewWidth_ / w, viewHeight_ / h);
  if (TDW_KoltDocument* document = GetDocument()) document->SetZoom(zoom);
  BeginDeferredPicture();
  SetZoomFactor(zoom);
  const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
  const int ix = std::max(0, ViewTrunc(matOriginX_ + cx * zoom_ - viewWidth_ / 2));
  const int iy = std::max(0, ViewTrunc(matOriginY_ + cy * zoom_ - viewHeight_ / 2));
  if (owner_ == nullptr || !owner_->SetScrollImageSize()) InvalidateScrollInfo();
  if (owner_ == nullptr || !owner_->ScrollCanvasTo(ix, iy)) StoreScrollOffset(ix, iy);
  EndDeferredPicture();
  if (owner_ != nullptr) owner_->ZoomChanged();
  // Returns the zoom in force, which SetZoomFactor may have clamped.
  return zoom_;
}

double CDW_KoltControlMatUI::GetFitZoom() {
  // The calculation needs the layout at zoom 1, and the view is left there: a caller that wants
  // the fitted zoom, or the former one, has to set it afterwards.
  SetZoomFactor(1.0);
  // The 104 is the frame and gap on both sides at zoom 1, 2 * (40 + 12). For a 12 inch side and a
  // view of 1036 this gives 1000 / (72 + 104 + 1152), about 0.75.
  const double zx = (viewWidth_ - marginX_) / (2.0 * marginX_ + 104 + wholeWidth_ * kViewUnitsPerInch);
  const double zy = (viewHeight_ - marginY_) / (2.0 * marginY_ + 104 + wholeHeight_ * kViewUnitsPerInch);
  // A view smaller than its margins would ask for a zoom of 0 or less.
  return std::clamp(std::min(zx, zy), kMinZoom, kMaxZoom);
}

// ---- scrolling ----

OSStatus CDW_KoltControlMatUI::OnScrollableGetInfo(EventRef event) {
  int imageW = 0, imageH = 0;
  GetScrollOffset(imageW, imageH);
  const HISize line{double(kViewLineSize), double(kViewLineSize)};
  const HISize image{double(imageW), double(imageH)};
  const HISize view{double(viewWidth_), double(viewHeight_)};
  // Brings the stored offset back into range before it is reported, as the image may have shrunk
  // or the view grown since it was set. This happens with a null event too.
  auto clampAxis = [](int scroll, int imageSize, int viewSize) {
    if (scroll < 0 || imageSize <= viewSize) return 0;
    return std::min(scroll, imageSize - viewSize);
  };
  scrollX_ = clampAxis(scrollX_, imageW, viewWidth_);
  scrollY_ = clampAxis(scrollY_, imageH, viewHeight_);
  const HIPoint origin{double(scrollX_), double(scrollY_)};
  if (event != nullptr) {
    SetEventParameter(event, kEventParamLineSize, typeHISize, sizeof line, &line);
    SetEventParameter(event, kEventParamImageSize, typeHISize, sizeof image, &image);
    SetEventParameter(event, kEventParamViewSize, typeHISize, sizeof view, &view);
    SetEventParameter(event, kEventParamOrigin, typeHIPoint, sizeof origin, &origin);
  }
  if (scrollInfoChanged_) {
    // Cleared before drawing, so that a further query arriving during the redraw does not start
    // another one.
    scrollInfoChanged_ = false;
    RenderAfterScroll();
  }
  return noErr;
}

OSStatus CDW_KoltControlMatUI::OnScrollableScrollTo(EventRef event) {
  HIPoint origin{0, 0};
  if (event == nullptr || GetEventParameter(event, kEventParamOrigin, typeHIPoint, nullptr, sizeof origin,
                                            nullptr, &origin) != noErr)
    return eventNotHandledErr;
  // An origin that is not finite counts as handled but leaves the offset and the picture
  // unchanged.
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return noErr;
  // Just the lower end is held here; the upper end is applied when OnScrollableGetInfo next runs.
  scrollX_ = std::max(0, ViewTrunc(origin.x));
  scrollY_ = std::max(0, ViewTrunc(origin.y));
  RenderAfterScroll();
  return noErr;
}

void CDW_KoltControlMatUI::InvalidateScrollInfo() {
  // Set before the event is sent, because the scroll view may ask for the information while the
  // event is being handled. OnScrollableGetInfo then clears the flag and redraws, and
  // StoreScrollOffset reads the flag to learn whether that happened.
  scrollInfoChanged_ = true;
  if (control_ == nullptr) return;
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassScrollable, kEventScrollableInfoChanged, GetCurrentEventTime(), 0,
                  &event) != noErr)
    return;
  SendEventToEventTarget(event, GetControlEventTarget(control_));
  ReleaseEvent(event);
}

void CDW_KoltControlMatUI::StoreScrollOffset(int x, int y) {
  // The offset is stored before the notice goes out, since OnScrollableGetInfo answers from these
  // fields.
  scrollX_ = std::max(0, x);
  scrollY_ = std::max(0, y);
  InvalidateScrollInfo();
  // Without a scroll view nobody asks for the information; the new position is shown at once.
  if (scrollInfoChanged_) {
    scrollInfoChanged_ = false;
    RenderAfterScroll();
  }
}

void CDW_KoltControlMatUI::RenderAfterScroll() {
  int x = scrollX_, y = scrollY_;
  // The owner's scroll position, when it has one, takes precedence over the stored offset, and
  // must be read before anything is drawn with it.
  if (owner_ != nullptr && owner_->GetScrollPosition(x, y)) {
    scrollX_ = std::max(0, x);
    scrollY_ = std::max(0, y);
  }
  // An output preview has a picture of its own, so neither the mat nor the objects are redrawn
  // here.
  if (previewing_) {
    if (previewSetA_ != nullptr) ShowOutputPreview(previewSetA_, previewSetB_, previewMode_);
    return;
  }
  RepaintMat();
  if (pictureDeferred_) {
    pictureDue_ = true;
    return;
  }
  if (currentToolId_ == kNodeToolId) {
    RedrawObjectPicture();
    // The node marks are drawn on a scratch copy, which leaves the object picture free of them for
    // the next redraw.
    CDW_DrawContext& scratch = Layer(kScratchLayer);
    CopyLayer(ObjectPicture(), scratch);
    scratch.Save();
    ApplyViewTransform(scratch);
    DrawSelectionNodeMarks(scratch);
    // The zoom and shift must be undone before the scratch layer is copied to the display and the
    // overlay is drawn.
    scratch.Restore();
    CopyLayer(scratch, Display());
    DrawOverlayUnlessPreviewing(Display());
  } else {
    ShowObjectPicture(true);
  }
  Flush(false);
  RequestRedraw();
}
