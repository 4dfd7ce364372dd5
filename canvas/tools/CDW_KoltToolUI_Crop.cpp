/*
 * Keeps one crop rectangle in inches and edits it through the canvas's feedback kind: a press
 * picks the kind, tracking passes each pointer move to the matching update, and release or cancel
 * ends the feedback. HandlePoint supplies the handle positions for both the press test in document
 * units and the hover test in view pixels. The updates leave left_ <= right_ and top_ <= bottom_,
 * which the inside test in MouseDown relies on. The rectangle outlives its drag, so it can be
 * adjusted several times before EnterKey applies it to the page or Cancel drops it.
 */
#include "canvas/tools/CDW_KoltToolUI_Crop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/CDW_KoltMatOwner.h"
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/TDW_AppSettings.h"
#include "shapes/CDW_KoltObjectUtilsChop.h"

namespace {
// Turns inch distances into the units in which HandleAt compares them with the handle size.
constexpr double kCropUnitsPerInch = 96.0;
}

CDW_KoltToolUI_Crop::~CDW_KoltToolUI_Crop() = default;

// Lets Cancel tell a running drag of this tool from no feedback, so that EndDrag is called only
// when there is a drag to end.
bool CDW_KoltToolUI_Crop::Dragging() const {
  if (canvas_ == nullptr) return false;
  const int kind = canvas_->GetFeedbackKind();
  return (kind >= kFeedbackHandleFirst && kind <= kFeedbackHandleLast) || kind == kFeedbackNewRect ||
         kind == kFeedbackMove;
}

void CDW_KoltToolUI_Crop::HandlePoint(int handle, double& x, double& y) const {
  // The midpoints are derived from the edges on each call, so the middle handles follow whichever
  // edge moves.
  const double mx = (left_ + right_) / 2, my = (top_ + bottom_) / 2;
  switch (handle) {
    case kHandleTL: x = left_, y = top_; break;
    case kHandleTM: x = mx, y = top_; break;
    case kHandleTR: x = right_, y = top_; break;
    case kHandleRM: x = right_, y = my; break;
    case kHandleBR: x = right_, y = bottom_; break;
    case kHandleBM: x = mx, y = bottom_; break;
    case kHandleBL: x = left_, y = bottom_; break;
    default: x = left_, y = my; break;
  }
}

int CDW_KoltToolUI_Crop::HandleAt(double x, double y) const {
  // Document units: the handle's box is the handle size over the zoom.
  const double zoom = canvas_->GetZoom();
  // The negated test also refuses a NaN zoom before the division below.
  if (!(zoom > 0)) return kHandleNone;
  // With the handle size of 8, half is 4 units at zoom 1 and 2 units at zoom 2, so the target
  // keeps its size on screen.
  const double half = handleSize_ / zoom / 2;
  // The ascending order settles overlaps: on a tiny rectangle the top-left handle wins over the
  // later ones.
  for (int handle = kHandleTL; handle <= kHandleLM; ++handle) {
    double hx = 0, hy = 0;
    HandlePoint(handle, hx, hy);
    if (std::fabs((x - hx) * kCropUnitsPerInch) <= half && std::fabs((y - hy) * kCropUnitsPerInch) <= half)
      return handle;
  }
  return kHandleNone;
}

// The arguments are ignored and the pointer is read from the canvas. While a rectangle is defined
// a press can only pull a handle or move it; a new one can start once EnterKey or Cancel has
// cleared defined_. The call returns after the whole drag, because TrackDrag runs inside it.
bool CDW_KoltToolUI_Crop::MouseDown(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return false;
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  double px = 0, py = 0;
  canvas_->ViewToDocument(vx, vy, px, py);
  int kind = kFeedbackNewRect;
  double offsetX = 0, offsetY = 0;
  if (defined_) {
    const int handle = HandleAt(px, py);
    if (handle != kHandleNone) {
      // The corner the handle drags: top-left; top-right for the top and right handles;
      // bottom-right for the bottom-right and bottom; bottom-left for bottom-left and left.
      double cx = left_, cy = top_;
      if (handle == kHandleTM || handle == kHandleTR || handle == kHandleRM) cx = right_;
      if (handle == kHandleBR || handle == kHandleBM) cx = right_, cy = bottom_;
      if (handle == kHandleBL || handle == kHandleLM) cy = bottom_;
      // HandleUpdate subtracts this gap so that the edge does not jump to the pointer. A press at
      // x 3.02 on a right edge at 3.00 stores 0.02, and a pointer at 3.52 then puts the edge at
      // 3.50. A middle handle uses just the offset along the axis it moves.
      offsetX = px - cx;
      offsetY = py - cy;
      // Handles 1 to 8 become kinds 2 to 9, so bottom-right, 5, becomes 6; MouseMoved undoes the
      // shift.
      kind = kFeedbackHandleFirst + handle - 1;
    } else if (px >= left_ && px <= right_ && py >= top_ && py <= bottom_) {
      offsetX = px - left_;
      offsetY = py - top_;
      kind = kFeedbackMove;
    } else {
      return false;
    }
  } else {
    canvas_->GetFeedback().moved = false;
  }
  canvas_->BeginFeedback(px, py, kind, nullptr);
  canvas_->GetFeedback().offsetX = offsetX;
  canvas_->GetFeedback().offsetY = offsetY;
  TrackDrag();
  return true;
}

void CDW_KoltToolUI_Crop::TrackDrag() {
  int x = 0, y = 0;
  const bool released = TrackToolDrag(*this, [this](int px, int py) { MouseMoved(px, py, 0); }, false, x, y);
  // Without a release the drag ends in Cancel, which forgets the rectangle even if it existed
  // before this drag.
  if (!released) {
    Cancel();
    return;
  }
  MouseUp(x, y, 0);
}

bool CDW_KoltToolUI_Crop::MouseMoved(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return true;
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  // The kind is read afresh for each move because HandleUpdate may have changed it during the
  // previous one.
  const int kind = canvas_->GetFeedbackKind();
  if (kind >= kFeedbackHandleFirst && kind <= kFeedbackHandleLast) {
    HandleUpdate(kind - kFeedbackHandleFirst + 1, vx, vy);
  } else if (kind == kFeedbackNewRect) {
    NewRectUpdate(vx, vy);
    return false;
  } else if (kind == kFeedbackMove) {
    MoveUpdate(vx, vy);
  } else if (defined_ && UpdateHover(vx, vy)) {
    canvas_->DrawCropHandles(canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer), left_, top_, right_, bottom_);
    canvas_->RequestRedraw();
  }
  return true;
}

// Returns true for each move over a handle, even the same one, and once more for the move that
// leaves it, so that the old highlight is redrawn. Positions are converted to view pixels first,
// which is why half is not divided by the zoom.
bool CDW_KoltToolUI_Crop::UpdateHover(int x, int y) {
  const double half = handleSize_ / 2.0;
  const int before = hovered_;
  for (int handle = kHandleTL; handle <= kHandleLM; ++handle) {
    double hx = 0, hy = 0, vx = 0, vy = 0;
    HandlePoint(handle, hx, hy);
    canvas_->DocumentToView(hx, hy, vx, vy);
    if (std::fabs(x - vx) <= half && std::fabs(y - vy) <= half) {
      hovered_ = handle;
      return true;
    }
  }
  hovered_ = kHandleNone;
  return before != kHandleNone;
}

void CDW_KoltToolUI_Crop::Normalise() {
  if (left_ > right_) std::swap(left_, right_);
  if (top_ > bottom_) std::swap(top_, bottom_);
}

void CDW_KoltToolUI_Crop::ShowRect() {
  canvas_->DrawCropHandles(canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer), left_, top_, right_, bottom_);
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

void CDW_KoltToolUI_Crop::HandleUpdate(int handle, int x, int y) {
  double dx = 0, dy = 0;
  canvas_->ViewToDocument(x, y, dx, dy);
  // A non-finite position would be stored in the edges and carried into later updates, so the move
  // is dropped.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  dx -= canvas_->GetFeedback().offsetX;
  dy -= canvas_->GetFeedback().offsetY;
  switch (handle) {
    case kHandleTL: left_ = dx, top_ = dy; break;
    case kHandleTM: top_ = dy; break;
    case kHandleTR: right_ = dx, top_ = dy; break;
    case kHandleRM: right_ = dx; break;
    case kHandleBR: right_ = dx, bottom_ = dy; break;
    case kHandleBM: bottom_ = dy; break;
    case kHandleBL: left_ = dx, bottom_ = dy; break;
    default: left_ = dx; break;
  }
  // A handle dragged past the opposite edge carries on as its mirror image; otherwise the next
  // update would move the edge it now faces and fold the rectangle flat.
  static constexpr int kMirrorX[9] = {0, kHandleTR, kHandleTM, kHandleTL, kHandleLM, kHandleBL, kHandleBM, kHandleBR, kHandleRM};
  static constexpr int kMirrorY[9] = {0, kHandleBL, kHandleBM, kHandleBR, kHandleRM, kHandleTR, kHandleTM, kHandleTL, kHandleLM};
  int dragged = handle;
  // Each axis is mirrored on its own: top-left pulled past both opposite edges becomes top-right
  // and then bottom-right.
  if (left_ > right_) dragged = kMirrorX[dragged];
  if (top_ > bottom_) dragged = kMirrorY[dragged];
  if (dragged != handle) {
    canvas_->SetFeedbackKind(kFeedbackHandleFirst + dragged - 1);
    canvas_->GetFeedback().kind = kFeedbackHandleFirst + dragged - 1;
  }
  // Sorting has to wait until here, since the mirror tests above need the edges as they were
  // dragged.
  Normalise();
  ShowRect();
}

void CDW_KoltToolUI_Crop::MoveUpdate(int x, int y) {
  double dx = 0, dy = 0;
  canvas_->ViewToDocument(x, y, dx, dy);
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  // The size is taken before the edges change and put back afterwards, so a move keeps it.
  const double width = right_ - left_, height = bottom_ - top_;
  left_ = dx - canvas_->GetFeedback().offsetX;
  top_ = dy - canvas_->GetFeedback().offsetY;
  right_ = left_ + width;
  bottom_ = top_ + height;
  Normalise();
  ShowRect();
}

// One corner stays at the press point and the pointer sets the other. Both are rewritten on each
// move, so dragging across the press point needs no mirror step as in HandleUpdate.
void CDW_KoltToolUI_Crop::NewRectUpdate(int x, int y) {
  TDW_FeedbackState& feedback = canvas_->GetFeedback();
  if (!defined_) {
    double sx = 0, sy = 0;
    canvas_->DocumentToView(feedback.startX, feedback.startY, sx, sy);
    // Until this distance is passed defined_ stays false, so a plain click leaves no rectangle.
    // After a press at (100, 100), (105, 105) does nothing and (106, 100) starts one.
    if (std::fabs(x - sx) <= kStartDistance && std::fabs(y - sy) <= kStartDistance) return;
    defined_ = true;
  } else {
    // The area of the previous rectangle, grown by the handle size.
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    canvas_->DocumentToView(left_, top_, x0, y0);
    canvas_->DocumentToView(right_, bottom_, x1, y1);
    const int g = handleSize_;
    const int l = static_cast<int>(x0) - g, t = static_cast<int>(y0) - g;
    // Wipes the previous rectangle before the edges change. With edges at 100 and 200 and handle
    // size 8, the copy starts at 92 and is 116 wide, which takes in the handles that stick out.
    canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer)
        .BlitRect(l, t, l, t, static_cast<int>(x1 - x0) + 2 * g, static_cast<int>(y1 - y0) + 2 * g,
                  canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer));
  }
  double dx = 0, dy = 0;
  canvas_->ViewToDocument(x, y, dx, dy);
  left_ = feedback.startX;
  top_ = feedback.startY;
  right_ = dx;
  bottom_ = dy;
  Normalise();
  feedback.currentX = dx;
  feedback.currentY = dy;
  ShowRect();
}

void CDW_KoltToolUI_Crop::EndDrag() {
  // The kind must be tested before EndFeedback closes the feedback it is read from.
  if (canvas_->GetFeedbackKind() == kFeedbackNewRect) NewRectEnded();
  hovered_ = kHandleNone;
  canvas_->EndFeedback(false);
}

bool CDW_KoltToolUI_Crop::MouseUp(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return true;
  EndDrag();
  return true;
}

bool CDW_KoltToolUI_Crop::EnterKey() {
  if (!defined_) return true;
  // The rectangle is used up from here on, even when there is no page or nothing gets cropped; its
  // edges keep their values for Crop below.
  defined_ = false;
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return true;
  TDW_ObjectSelection& selection = page->GetSelection();
  CDW_KoltObjectUtilsChop chop;
  if (GetAppSettings().cropSelection)
    chop.AddObjects(selection.objects, 0);
  else
    chop.AddPageObjects(page, 0);
  ResetChangeCounter();
  CDW_UndoAction_Kolt* action = CreateUndoAction(kUndoLabel);
  // The snapshot has to begin before Crop so that it holds the page as it was.
  if (action != nullptr) action->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  // The chop has collected its objects by now; clearing earlier would leave it nothing to work on
  // in selection mode.
  selection.Clear();
  // Crop stands first in the condition, so it runs even without an undo action. A commit hands the
  // action over, while a crop that changed nothing leaves it to be deleted here.
  if (chop.Crop(left_, top_, right_, bottom_) > 0 && action != nullptr) {
    GetChangeCounter(true);
    action->StoreItems();
    action->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    CommitUndoAction(action);
  } else {
    delete action;
  }
  if (CDW_KoltMatOwner* owner = canvas_->GetOwner()) owner->RefreshLayersPanel(false);
  canvas_->Refresh(0);
  return true;
}

bool CDW_KoltToolUI_Crop::ReturnKey() { return EnterKey(); }

bool CDW_KoltToolUI_Crop::Cancel() {
  defined_ = false;
  if (canvas_ == nullptr) return true;
  if (Dragging()) EndDrag();
  canvas_->Refresh(0);
  return true;
}
