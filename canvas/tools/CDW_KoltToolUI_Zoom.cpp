/*
 * Turns a press into a zoom: a drag zooms to the rectangle drawn, a plain click zooms by one step
 * around the point pressed. MouseDown stays in the tracking loop until the press ends, then calls
 * MouseUp or Cancel itself. The feedback kind on the canvas tells the other methods whether a drag
 * is active, and the stored corners carry it between updates. The zoom-out tool acts at once on
 * the press, without a drag.
 */
#include "canvas/tools/CDW_KoltToolUI_Zoom.h"

#include <algorithm>
#include <cstdlib>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"
#include "document/TDW_KoltDocument.h"

namespace {
constexpr std::uint32_t kZoomCommand = 0x0100;
constexpr std::uint32_t kZoomOption = 0x0800;
}  // namespace

CDW_KoltToolUI_Zoom::~CDW_KoltToolUI_Zoom() = default;
CDW_KoltToolUI_ZoomOut::~CDW_KoltToolUI_ZoomOut() = default;

double CDW_KoltToolUI_Zoom::CurrentZoom(CDW_KoltControlMatUI& canvas) {
  TDW_KoltDocument* document = canvas.GetDocument();
  return document != nullptr ? document->zoom : canvas.GetZoom();
}

void CDW_KoltToolUI_Zoom::SetZoomAround(CDW_KoltControlMatUI& canvas, double zoom, double x, double y) {
  TDW_KoltDocument* document = canvas.GetDocument();
  if (document != nullptr) {
    // When the document refuses the value the canvas is left alone too, so both keep the same
    // zoom.
    if (!document->SetZoom(zoom)) return;
  } else if (!(zoom > CDW_KoltControlMatUI::kMinZoom && zoom < CDW_KoltControlMatUI::kMaxZoom)) {
    return;
  }
  canvas.ZoomAroundPoint(zoom, x, y);
}

bool CDW_KoltToolUI_Zoom::Dragging() const { return canvas_ != nullptr && canvas_->GetFeedbackKind() == kZoomDrag; }

bool CDW_KoltToolUI_Zoom::MouseDown(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return true;
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  double x = 0, y = 0;
  canvas_->ViewToDocument(vx, vy, x, y);
  largeEnough_ = false;
  shown_ = false;
  startX_ = endX_ = lastX_ = vx;
  startY_ = endY_ = lastY_ = vy;
  // Has to come before the tracking, because MouseUp and Cancel finish the drag only while
  // Dragging() holds.
  canvas_->BeginFeedback(x, y, kZoomDrag, nullptr);
  if (!TrackToolDrag(*this, [this](int px, int py) { ZoomDragUpdate(px, py); }, false, vx, vy)) {
    Cancel();
    return true;
  }
  MouseUp(vx, vy, 0);
  return true;
}

void CDW_KoltToolUI_Zoom::ZoomDragUpdate(int x, int y) {
  if (CDW_KoltControlMatUI::IsSpaceDown() && !canvas_->HasTemporaryTool()) {
    // Space moves the whole rectangle; counted so that releasing it pushes no hand tool.
    if (canvas_->GetSpaceCounter() == 0) canvas_->AddSpaceCount();
    // Start and end shift together: with start 10, last 50 and the pointer now at 55, start
    // becomes 15 and the width stays 40.
    startX_ += x - lastX_;
    startY_ += y - lastY_;
  }
  endX_ = x;
  endY_ = y;
  lastX_ = x;
  lastY_ = y;
  // Once the drag has passed the slop, largeEnough_ stays set, so shrinking the rectangle again
  // does not turn it back into a click.
  if (!largeEnough_ && std::abs(endX_ - startX_) <= kDragSlop && std::abs(endY_ - startY_) <= kDragSlop) return;
  largeEnough_ = true;
  ShowToolPointerPosition(*canvas_);
  drawn_ = DrawToolMarquee(*canvas_, drawn_, shown_, startX_, startY_, endX_, endY_);
  shown_ = true;
}

void CDW_KoltToolUI_Zoom::ZoomDragFinish(bool apply) {
  if (!apply) {
    canvas_->Refresh(0);
  } else if (largeEnough_) {
    double left = 0, top = 0, right = 0, bottom = 0;
    canvas_->ViewToDocument(std::min(startX_, endX_), std::min(startY_, endY_), left, top);
    canvas_->ViewToDocument(std::max(startX_, endX_), std::max(startY_, endY_), right, bottom);
    // Inches become units of 1/96 inch and the cast drops the fraction: 1.255 gives 120.48, hence
    // 120.
    const TDW_Rect internal{static_cast<int>(left * 96), static_cast<int>(top * 96), static_cast<int>(right * 96),
                            static_cast<int>(bottom * 96)};
    canvas_->ZoomToRect(internal);
  } else {
    const TDW_FeedbackState& feedback = canvas_->GetFeedback();
    const double step = CDW_KoltControlMatUI::IsOptionDown() ? kZoomOutStep : kZoomInStep;
    SetZoomAround(*canvas_, CurrentZoom(*canvas_) * step, feedback.startX, feedback.startY);
  }
  ShowToolPointerPosition(*canvas_);
}

bool CDW_KoltToolUI_Zoom::MouseUp(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return true;
  if (Dragging()) ZoomDragFinish(true);
  // Ends after the finish, which still reads the press point from the feedback.
  canvas_->EndFeedback(false);
  return true;
}

bool CDW_KoltToolUI_Zoom::Cancel() {
  if (!Dragging()) return true;
  ZoomDragFinish(false);
  canvas_->EndFeedback(false);
  return true;
}

bool CDW_KoltToolUI_Zoom::MouseMoved(int x, int y, std::uint32_t) {
  if (Dragging()) ZoomDragUpdate(x, y);
  return false;
}

bool CDW_KoltToolUI_Zoom::ModifiersChanged(std::uint32_t modifiers) {
  if (canvas_ == nullptr) return false;
  // Tested before Option, so Command wins when both are down and no temporary tool is active.
  if ((modifiers & kZoomCommand) != 0 && !canvas_->HasTemporaryTool()) {
    canvas_->PushArrowTool();
    return true;
  }
  if ((modifiers & kZoomOption) != 0) {
    canvas_->PushZoomOutTool();
    return true;
  }
  return false;
}

bool CDW_KoltToolUI_ZoomOut::MouseDown(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return true;
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  double x = 0, y = 0;
  canvas_->ViewToDocument(vx, vy, x, y);
  // The floor keeps repeated clicks from shrinking the view without end.
  const double zoom = std::max(kMinimumZoom, CDW_KoltToolUI_Zoom::CurrentZoom(*canvas_) * CDW_KoltToolUI_Zoom::kZoomOutStep);
  CDW_KoltToolUI_Zoom::SetZoomAround(*canvas_, zoom, x, y);
  ShowToolPointerPosition(*canvas_);
  return true;
}
