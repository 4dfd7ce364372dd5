/*
 * Scrolls the view by the distance between successive pointer positions, in view pixels. The press
 * records the first position and runs the tracking, and each later position goes through one
 * scroll step that moves the reference point along.
 */
#include "canvas/tools/CDW_KoltToolUI_Hand.h"

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"

CDW_KoltToolUI_Hand::~CDW_KoltToolUI_Hand() = default;

// The offset moves against the pointer, so the page follows the hand: at scroll 200, a move from x
// 50 to 62 gives 188. If there is no owner, or it answers false, the canvas stores the offset
// itself.
void CDW_KoltToolUI_Hand::ScrollStep(int x, int y) {
  const int sx = canvas_->GetScrollX() - (x - lastX_);
  const int sy = canvas_->GetScrollY() - (y - lastY_);
  CDW_KoltMatOwner* owner = canvas_->GetOwner();
  if (owner == nullptr || !owner->ScrollCanvasTo(sx, sy)) canvas_->StoreScrollOffset(sx, sy);
  lastX_ = x;
  lastY_ = y;
}

bool CDW_KoltToolUI_Hand::MouseDown(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return false;
  int vx = 0, vy = 0;
  // The start point is asked from the canvas; the press arguments are ignored.
  canvas_->GetMouseInView(vx, vy);
  lastX_ = vx;
  lastY_ = vy;
  double x = 0, y = 0;
  canvas_->ViewToDocument(vx, vy, x, y);
  canvas_->BeginFeedback(x, y, kHandDrag, nullptr);
  TrackToolDrag(*this, [this](int px, int py) { ScrollStep(px, py); }, false, vx, vy);
  canvas_->EndFeedback(false);
  return false;
}

bool CDW_KoltToolUI_Hand::MouseUp(int, int, std::uint32_t) {
  if (canvas_ != nullptr) canvas_->EndFeedback(false);
  return true;
}

bool CDW_KoltToolUI_Hand::MouseMoved(int x, int y, std::uint32_t) {
  if (canvas_ != nullptr && canvas_->GetFeedbackKind() == kHandDrag) ScrollStep(x, y);
  return false;
}

bool CDW_KoltToolUI_Hand::ModifiersChanged(std::uint32_t modifiers) {
  if (canvas_ == nullptr || (modifiers & 0x0100) == 0) return false;
  if (canvas_->HasTemporaryTool() && canvas_->GetCurrentTool() == this) {
    const int base = canvas_->GetBaseToolId();
    // Over other base tools the temporary hand stays.
    if (base != kToolArrow && base != kToolArrowNode) return false;
    canvas_->PushZoomTool();
    return true;
  }
  canvas_->PushArrowTool();
  return true;
}
