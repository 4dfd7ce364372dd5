/*
 * Turns presses on the canvas into selection changes, marquees and grip drags. MouseDown chooses
 * between a grip, an object and the empty mat; StartGripDrag or StartMarquee then fills the drag
 * fields, opens the canvas's feedback and enters TrackDrag, which returns only when the drag is
 * over. Tracked points go to UpdateGripDrag or UpdateMarquee, a release goes through MouseUp to
 * the matching Finish method, and both release and cancel close with EndDrag. dragKind_ says which
 * drag is running, and moved_ tells a real drag from a still press. Arrow-key nudges bypass this
 * path and commit their own undo step.
 */
#include "canvas/tools/CDW_KoltToolUI_Arrow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ChangeCounter.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_KoltSnapLines.h"
#include "document/TDW_ObjectClipboard.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/TDW_AppSettings.h"

namespace {

constexpr std::uint32_t kArrowShiftMask = 0x0200;
constexpr double kArrowPi = 3.14159265358979323846;
// Cursor kinds of the canvas.
constexpr int kArrowCursorMove = 1;
constexpr int kArrowCursorDrag = 14;
// The hover highlight's drawing flags.
constexpr std::uint32_t kArrowHoverFlags = 20501;
constexpr std::uint32_t kArrowMarqueeColour = 0x00FF0000;  // pure blue (0x00BBGGRR)

bool ArrowAdvancedMode() { return GetAppSettings().gripMode == TDW_AppSettings::kGripAdvanced; }

void ArrowRebuildEffects(TDW_ObjectSelection& selection) {
  if (selection.MovedWithoutEffects()) return;
  for (CDW_KoltObject* object : selection.objects)
    if (object != nullptr) object->RebuildEffects();
}

// The cursor for a grip (resize) or its outer zone (rotate or skew) in advanced mode.
int ArrowGripCursor(int grip, bool outerZone) {
  // Opposite grips resize along the same line and share a cursor, as TL and BR share 17; the turn
  // cursors differ for each grip.
  static constexpr int kResize[8] = {17, 15, 18, 16, 17, 15, 18, 16};  // TL TM TR RM BR BM BL LM
  static constexpr int kTurn[8] = {28, 29, 30, 31, 32, 33, 34, 35};
  // The tables start at kGripTL, which is 2: kGripRM (5) reads index 3, giving cursor 16, or 31 in
  // the outer zone.
  const int i = grip - CDW_KoltToolUI_Arrow::kGripTL;
  if (i < 0 || i > 7) return kArrowCursorMove;
  return outerZone ? kTurn[i] : kResize[i];
}

// Orders the corners, since a marquee may be dragged up or to the left: (50, 40) and (10, 90) give
// 10, 40, 50, 90.
TDW_Rect ArrowNormalised(int x0, int y0, int x1, int y1) {
  return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

}  // namespace

CDW_KoltToolUI_Arrow::CDW_KoltToolUI_Arrow(CDW_KoltControlMatUI* canvas) : CDW_KoltToolUI(canvas) {}

CDW_KoltToolUI_Arrow::~CDW_KoltToolUI_Arrow() = default;

bool CDW_KoltToolUI_Arrow::DoubleClick(int, int, std::uint32_t) { return false; }

bool CDW_KoltToolUI_Arrow::ModifiersChanged(std::uint32_t) { return false; }

bool CDW_KoltToolUI_Arrow::MouseDown(int, int, std::uint32_t modifiers) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return true;
  int vx = 0, vy = 0;
  // The position is read from the canvas, not taken from the arguments, so the press and the
  // points read in TrackDrag have the same source.
  canvas_->GetMouseInView(vx, vy);
  double px = 0, py = 0;
  canvas_->ViewToDocument(vx, vy, px, py);
  // StartGripDrag takes the starting angle of a rotation from these fields, before any point has
  // been tracked.
  lastX_ = vx;
  lastY_ = vy;
  TDW_ObjectSelection& selection = page->GetSelection();
  // The groups at the top of the selection hand their matrices down, so that a drag transforms
  // the members directly.
  page->GetSelection().PushTopLevelMatrices();

  TDW_Rect frame;
  // Grips are tested before objects, so a grip lying over an object wins the press.
  if (selection.Count() > 0 && canvas_->GetSelectionViewRect(frame)) {
    int size = 0, offset = 0;
    canvas_->GetGripMetrics(size, offset);
    const GripHit grip = HitTestGrip(frame.left, frame.top, frame.Width(), frame.Height(), size, offset,
                                     ArrowAdvancedMode() ? 1 : 0, vx, vy);
    if (grip.grip != kGripNone) {
      // A zero-width or zero-height frame takes the click on its side grip and does nothing.
      if (grip.ignored) return false;
      // Set before the style is read for StartGripDrag, so the outer zone starts a style 2 drag;
      // EndDrag goes back to style 1 in advanced mode.
      if (grip.outerZone) canvas_->SetHandleStyle(2);
      StartGripDrag(grip.grip, canvas_->GetHandleStyle(), false, px, py);
      return false;
    }
  }

  if (CDW_KoltObject* hit = HitTestPoint(px, py, page, kHitArrow)) {
    // A press on an object that is already selected leaves the selection alone, so several objects
    // can be dragged together. Shift adds an unselected object but does not take a selected one
    // out.
    if (!selection.Contains(hit)) {
      if ((modifiers & kArrowShiftMask) == 0) selection.Clear();
      selection.Add(hit, false, false);
      SelectionChanged(true);
    }
    // A press on an object's body is recorded as kGripTL too; the true argument is what tells it
    // from a press on the top-left grip itself.
    StartGripDrag(kGripTL, canvas_->GetHandleStyle(), true, px, py);
    return false;
  }

  // Empty mat: even Shift does not keep the selection.
  if (selection.Count() > 0) {
    selection.Clear();
    SelectionChanged(true);
  }
  // The object layer is copied over the display layer, so the old selection frame is gone before
  // the first marquee rectangle is drawn.
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer).PaintOnto(0, 0, display);
  canvas_->Flush(false);
  canvas_->RequestRedraw();
  StartMarquee(vx, vy, px, py);
  return true;
}

void CDW_KoltToolUI_Arrow::StartGripDrag(int grip, int style, bool moveWhole, double px, double py) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  dragKind_ = grip;
  dragStyle_ = style;
  moveWhole_ = grip == kGripTL && moveWhole;
  dragAction_ = moveWhole_ ? kMoveBoth : GetGripAction(grip, style, dragMask_);
  // A whole move does not call GetGripAction, which receives the mask, so bits left by an earlier
  // resize are cleared here.
  if (moveWhole_) dragMask_ = 0;
  startX_ = px;
  startY_ = py;
  moved_ = false;

  double bounds[4] = {0, 0, 0, 0};
  selection.GetBoundsInUnits(bounds, 0);
  // Keeps the selection at its distance from the pointer. With its left edge at 2.0 and the press
  // at 2.5 the offset is -0.5, so a pointer at 4.0 asks MoveFeedback for a left edge of 3.5.
  offsetX_ = bounds[0] - px;
  offsetY_ = bounds[1] - py;
  canvas_->SetDragStartSize(bounds[2] - bounds[0], bounds[3] - bounds[1]);
  const std::int32_t rotateType = selection.GetCommonRotateType();

  // Zeroed for the other actions as well, because the feedback receives these values in every
  // case.
  centreX_ = centreY_ = startAngle_ = 0;
  if (dragAction_ == kRotate || dragAction_ == kSkewH || dragAction_ == kSkewV) {
    double cx = 0, cy = 0;
    selection.GetCenter(cx, cy);
    selection.SetReferencePoint(cx, cy);
    canvas_->DocumentToView(cx, cy, centreX_, centreY_);
    // Angle of the press around the centre, in degrees and view pixels, where y grows downwards:
    // centre (100, 100) and press (100, 150) give 90.
    startAngle_ = std::atan2(lastY_ - centreY_, lastX_ - centreX_) * 180.0 / kArrowPi;
  }
  // The objects' transforms are kept at the first motion (UpdateGripDrag): until then nothing
  // changes them, and a still press on a large selection need not copy every one.
  if (GetAppSettings().snapObj && page->GetSnapGuides() != nullptr) {
    // Cleared first, so guides collected for an earlier drag do not mix with the new ones.
    page->GetSnapGuides()->Clear();
    page->GetSnapGuides()->CollectFromPage(page, true);
  }

  // The feedback resets the change counter; the step writes the page at the drag's first motion
  // (a press that never moves is no edit and must not cost a page written).
  CDW_UndoAction_Kolt* action = CreateUndoAction(GetGripLabel(grip));
  // The feedback holds the step during the drag, until FinishGripDrag takes it or a cancel or
  // duplicate drops it. The step may be null.
  canvas_->BeginFeedback(px, py, grip, action);
  TDW_FeedbackState& feedback = canvas_->GetFeedback();
  feedback.offsetX = offsetX_;
  feedback.offsetY = offsetY_;
  feedback.centreX = centreX_;
  feedback.centreY = centreY_;
  feedback.startAngle = startAngle_;
  feedback.toolWord2 = rotateType;
  // Runs the whole drag and comes back after EndDrag has reset the fields, so everything the drag
  // reads must be set before this call.
  TrackDrag();
}

void CDW_KoltToolUI_Arrow::UpdateGripDrag(int vx, int vy) {
  double px = 0, py = 0;
  canvas_->ViewToDocument(vx, vy, px, py);
  TDW_FeedbackState& feedback = canvas_->GetFeedback();
  if (!moved_) {
    // An exact comparison works here because the same view pixel converts to the same inches. Once
    // moved_ is set, a return to the start point is handled like any other point, so the objects
    // can go back there.
    if (px == startX_ && py == startY_) return;
    moved_ = true;
    feedback.moved = true;
    if (TDW_KoltPage* page = GetCurrentPage()) page->GetSelection().SaveTransformState();
    // Nothing has changed yet: the page as it stands is the page before the drag.
    if (feedback.undoAction != nullptr) {
      // The comparison with kMoveHorizontal relies on the three move actions coming first in
      // GripAction; a new action that is not a move must be placed after them.
      if (TDW_KoltPage* page = GetCurrentPage())
        feedback.undoAction->BeginSelectionDrag(page->GetSelection(), dragAction_ <= kMoveHorizontal);
      else
        feedback.undoAction->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    }
  }
  feedback.currentX = px;
  feedback.currentY = py;
  switch (dragAction_) {
    case kMoveBoth:
    case kMoveVertical:
    case kMoveHorizontal: {
      // Bit 1 allows horizontal motion and bit 2 vertical motion, so a free move passes 3, or
      // 0x403 with Shift. The resize case below uses the same 0x400 bit for Option instead.
      std::uint32_t flags = dragAction_ == kMoveBoth ? 3 : (dragAction_ == kMoveVertical ? 2 : 1);
      if (CDW_KoltControlMatUI::IsShiftDown()) flags |= 0x400;
      canvas_->MoveFeedback(px + offsetX_, py + offsetY_, flags);
      break;
    }
    case kScale: {
      double growX = 0, growY = 0;
      // The mask bits name the dragged side or corner: 1, 8 and 32 pull the left edge, 4, 16 and
      // 128 the right, 1, 2 and 4 the top, 32, 64 and 128 the bottom. Growth is positive when the
      // pointer moves outwards: mask 8, started at 3.0 and now at 2.5, gives growX 0.5 and growY
      // 0.
      if ((dragMask_ & (1 | 8 | 32)) != 0) growX = startX_ - px;
      if ((dragMask_ & (4 | 16 | 128)) != 0) growX = px - startX_;
      if ((dragMask_ & (1 | 2 | 4)) != 0) growY = startY_ - py;
      if ((dragMask_ & (32 | 64 | 128)) != 0) growY = py - startY_;
      const std::uint32_t flags = dragMask_ | (CDW_KoltControlMatUI::IsOptionDown() ? 0x400u : 0u);
      canvas_->ResizeFeedback(0, 0, growX, growY, CDW_KoltControlMatUI::IsShiftDown(), flags);
      break;
    }
    case kRotate:
    case kSkewH:
    case kSkewV: {
      const std::uint32_t flags = dragAction_ == kRotate ? 1 : (dragAction_ == kSkewH ? 2 : 4);
      // The pointer is passed relative to the centre in view pixels, the same space in which
      // startAngle_ was measured.
      canvas_->RotateFeedback(vx - centreX_, vy - centreY_, flags);
      break;
    }
  }
}

void CDW_KoltToolUI_Arrow::StartMarquee(int vx, int vy, double px, double py) {
  dragKind_ = kMarquee;
  startX_ = px;
  startY_ = py;
  moved_ = false;
  // Both corners start at the press, so the rectangle is empty until the pointer moves.
  marqueeX0_ = marqueeX1_ = vx;
  marqueeY0_ = marqueeY1_ = vy;
  marqueeShown_ = false;
  canvas_->BeginFeedback(px, py, kMarquee, nullptr);
  TrackDrag();
}

void CDW_KoltToolUI_Arrow::UpdateMarquee(int vx, int vy) {
  if (CDW_KoltControlMatUI::IsSpaceDown()) {
    // Space moves the whole rectangle with the pointer; counted, so it pushes no hand tool.
    if (canvas_->GetSpaceCounter() == 0) canvas_->AddSpaceCount();
    // Shifts the fixed corner by the pointer's step since the last point, so it must run before
    // the moving corner is overwritten below. From (80, 60) to (90, 65) both corners move by 10
    // and 5 and the size stays the same.
    marqueeX0_ += vx - marqueeX1_;
    marqueeY0_ += vy - marqueeY1_;
  }
  marqueeX1_ = vx;
  marqueeY1_ = vy;
  double px = 0, py = 0;
  canvas_->ViewToDocument(vx, vy, px, py);
  const double factor = canvas_->GetUnitFactor();
  if (CDW_KoltMatOwner* owner = canvas_->GetOwner()) owner->ShowCursorPosition(px * factor, py * factor);
  // Erases at the rectangle last drawn, not at the corners, which have already changed by now.
  if (marqueeShown_) RepaintFromObjectLayer(marqueeDrawn_);
  const TDW_Rect rect = ArrowNormalised(marqueeX0_, marqueeY0_, marqueeX1_, marqueeY1_);
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  display.Save();
  display.SetLineWidth(1);
  display.SetDashed(1);
  display.SetColor(kArrowMarqueeColour);
  display.AddRect(rect.left + 0.5, rect.top + 0.5, rect.Width(), rect.Height());
  display.Stroke();
  display.Restore();
  marqueeDrawn_ = rect;
  marqueeShown_ = true;
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

void CDW_KoltToolUI_Arrow::RepaintFromObjectLayer(const TDW_Rect& rect) {
  // Two pixels of margin take the old dashed line with them.
  const int left = rect.left - 2, top = rect.top - 2;
  // The extra 5 covers the line's own last pixel and two pixels beyond it: a rectangle from 10 to
  // 50 is restored from 8 through 52.
  canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer)
      .BlitRect(left, top, left, top, rect.Width() + 5, rect.Height() + 5,
                canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer));
}

void CDW_KoltToolUI_Arrow::TrackDrag() {
  for (;;) {
    const MouseTrackingResult result = TrackMouse();
    // A cancel leaves without MouseUp, because Cancel closes the drag itself.
    if (result == kMouseTrackingUserCancelled) {
      Cancel();
      return;
    }
    canvas_->GetMouseInView(lastX_, lastY_);
    if (dragKind_ == kMarquee)
      UpdateMarquee(lastX_, lastY_);
    else
      UpdateGripDrag(lastX_, lastY_);
    // Tested after the update, so the release point still counts even when it is the only point
    // tracked.
    if (result == kMouseTrackingMouseReleased) break;
  }
  MouseUp(lastX_, lastY_, 0);
}

bool CDW_KoltToolUI_Arrow::MouseMoved(int x, int y, std::uint32_t) {
  // A move that arrives while a drag is running belongs to that drag and must not change the
  // hover.
  if (dragKind_ == kMarquee) {
    UpdateMarquee(x, y);
    return true;
  }
  if (dragKind_ != kGripNone) {
    UpdateGripDrag(x, y);
    return true;
  }
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  if (ArrowAdvancedMode() && page->GetSelection().Count() > 0) {
    TDW_Rect frame;
    if (canvas_->GetSelectionViewRect(frame)) {
      int size = 0, offset = 0;
      canvas_->GetGripMetrics(size, offset);
      const GripHit grip = HitTestGrip(frame.left, frame.top, frame.Width(), frame.Height(), size, offset, 1, x, y);
      // An ignored grip falls through to the hover test, so the cursor offers no resize where a
      // press would do nothing.
      if (grip.grip != kGripNone && !grip.ignored) {
        canvas_->SetCursor(ArrowGripCursor(grip.grip, grip.outerZone), false);
        return true;
      }
    }
  }
  double px = 0, py = 0;
  canvas_->ViewToDocument(x, y, px, py);
  UpdateHover(px, py, false);
  return true;
}

void CDW_KoltToolUI_Arrow::UpdateHover(double px, double py, bool repaint) {
  TDW_KoltPage* page = GetCurrentPage();
  CDW_KoltObject* hit = page != nullptr ? HitTestPoint(px, py, page, kHitArrow) : nullptr;
  canvas_->SetCursor(hit != nullptr ? kArrowCursorDrag : kArrowCursorMove, false);
  // With the same object under the pointer nothing is redrawn. After the display has been redrawn
  // without the outline, hover_ must therefore be reset or repaint passed as true.
  if (hit == hover_ && !repaint) return;
  hover_ = hit;
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  // The order matters: the object layer wipes the old outline, the new outline goes on top, and
  // the selection overlay comes last so that nothing covers it.
  canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer).PaintOnto(0, 0, display);
  if (hit != nullptr) {
    display.Save();
    canvas_->ApplyViewTransform(display);
    DrawOutline(*hit, display, kArrowHoverFlags, 0, 0);
    // Ends the view transform before the overlay is drawn.
    display.Restore();
  }
  canvas_->DrawSelectionOverlay(display);
  canvas_->RequestRedraw();
}

bool CDW_KoltToolUI_Arrow::MouseUp(int x, int y, std::uint32_t) {
  const int kind = dragKind_;
  if (kind == kGripNone) return false;
  if (kind == kMarquee) {
    // Shift as held at the release decides whether touching objects count or only those inside.
    FinishMarquee(CDW_KoltControlMatUI::IsShiftDown());
  } else {
    // The picture from before a move is kept for its undo; the hover below shows the new one.
    canvas_->RedrawObjectLayerKeeping(FinishGripDrag(CDW_KoltControlMatUI::IsOptionDown()));
    double px = 0, py = 0;
    canvas_->ViewToDocument(x, y, px, py);
    // The object layer has just been redrawn, so the display must be repainted even if the same
    // object is still under the pointer.
    UpdateHover(px, py, true);
    RefreshLayersList();
  }
  // Comes last, since the finishing methods still read dragKind_, moved_ and the feedback.
  EndDrag();
  return true;
}

const CDW_UndoAction_Kolt* CDW_KoltToolUI_Arrow::FinishGripDrag(bool optionHeld) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return nullptr;
  TDW_ObjectSelection& selection = page->GetSelection();
  // The drag has shown its move; the objects take it now, once.
  canvas_->MakePendingMove();
  // A top-left grip in style 0 counts as a move too, so Option at the release duplicates there as
  // well as for a drag by the object's body.
  const bool moving = dragKind_ == kGripTL && (dragStyle_ == 0 || moveWhole_);
  // A still press changes nothing: no copies, no step.
  if (moving && optionHeld && moved_) {
    Duplicate();
    return nullptr;
  }
  // Read before the effects are rebuilt, which may count as a change of their own.
  const bool changed = moved_ && GetChangeCounter(true) != 0;
  // From here this method owns the step and must either delete it or commit it on each way out; it
  // may be null.
  CDW_UndoAction_Kolt* action = canvas_->GetFeedback().TakeUndoAction();
  if (!changed) {
    delete action;
    return nullptr;
  }
  ArrowRebuildEffects(selection);
  // The rebuilt effects may have changed the bounds the drag last showed.
  if (CDW_KoltMatOwner* owner = canvas_->GetOwner()) owner->RefreshPositionSection();
  if (action == nullptr) return nullptr;
  // A snapshot or move step gets no transform items (it would drop them).
  selection.RecordTransformUndo(action);
  action->StoreItems();
  action->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  // Asked before the commit, because the step is no longer this method's to use afterwards.
  const CDW_UndoAction_Kolt* move = action->IsMoveStep() ? action : nullptr;
  CommitUndoAction(action);
  return move;
}

void CDW_KoltToolUI_Arrow::Duplicate() {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  // Copies in the dropped place; then the originals go back where they were and the drag's own
  // step is dropped.
  TDW_ObjectClipboard copies;
  // Must come before the restore, which moves the originals back and would lose the dropped place.
  copies.Copy(&selection);
  selection.RestoreTransformState();
  canvas_->GetFeedback().CancelUndo();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* action = CreateUndoAction(kDuplicateLabel);
  // The snapshot starts once the originals are back and before the paste, so undo returns to a
  // page with the originals in place and no copies.
  if (action != nullptr) action->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  copies.Paste(page, false, action);
  if (action != nullptr) {
    action->StoreItems();
    action->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    CommitUndoAction(action);
  }
  SelectionChanged(false);
}

void CDW_KoltToolUI_Arrow::FinishMarquee(bool touching) {
  TDW_KoltPage* page = GetCurrentPage();
  // Wipes the dashed rectangle before the overlay of the new selection is drawn. Both a release
  // and a cancel end the marquee here.
  if (marqueeShown_) RepaintFromObjectLayer(marqueeDrawn_);
  marqueeShown_ = false;
  if (page == nullptr) return;
  page->GetSelection().Clear();
  double left = 0, top = 0, right = 0, bottom = 0;
  canvas_->ViewToDocument(marqueeX0_, marqueeY0_, left, top);
  canvas_->ViewToDocument(marqueeX1_, marqueeY1_, right, bottom);
  SelectInRect(page, left, top, right, bottom, touching);
  canvas_->DrawSelectionOverlay(canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer));
  canvas_->Flush(false);
  canvas_->RequestRedraw();
  SelectionChanged(false);
}

void CDW_KoltToolUI_Arrow::EndDrag() {
  // Read before the kind is reset. Whole moves count as grips here, since they run as kGripTL; the
  // marquee, with the lower value 1, does not.
  const bool grip = dragKind_ >= kGripTL;
  dragKind_ = kGripNone;
  moved_ = false;
  if (grip && ArrowAdvancedMode()) canvas_->SetHandleStyle(1);
  if (TDW_KoltPage* page = GetCurrentPage()) page->GetSelection().EndTransform();
  canvas_->EndFeedback(false);
  canvas_->Flush(true);
}

bool CDW_KoltToolUI_Arrow::Cancel() {
  TDW_KoltPage* page = GetCurrentPage();
  if (dragKind_ == kMarquee) {
    FinishMarquee(CDW_KoltControlMatUI::IsShiftDown());
    EndDrag();
  } else if (dragKind_ != kGripNone) {
    canvas_->GetFeedback().CancelUndo();
    // A drag that never moved kept no transforms and changed none.
    if (page != nullptr && moved_) page->GetSelection().RestoreTransformState();
    if (CDW_KoltMatOwner* owner = canvas_->GetOwner()) owner->RefreshProperties();
    // Must follow the restore: EndDrag clears moved_, which guards it, and ends the selection's
    // transform.
    EndDrag();
    canvas_->Refresh(0);
  } else if (page != nullptr) {
    page->GetSelection().EndTransform();
  }
  return false;
}

bool CDW_KoltToolUI_Arrow::DeleteKey() {
  TDW_KoltPage* page = GetCurrentPage();
  hover_ = nullptr;  // it may be among the deleted objects
  // The host does the deleting; without one nothing is removed, though the refreshes below still
  // run.
  if (CDW_KoltToolHost* host = GetHost()) host->DeleteSelection();
  if (page != nullptr) SelectionChanged(false);
  RefreshCanvas();
  RefreshLayersList();
  return true;
}

bool CDW_KoltToolUI_Arrow::NudgeBy(double dx, double dy) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return true;
  TDW_ObjectSelection& selection = page->GetSelection();
  // As for a drag, groups pass their matrices down first, so the nudge acts on the members.
  selection.PushTopLevelMatrices();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* action = CreateUndoAction(kMoveLabel);
  if (action != nullptr) action->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  // Both the page snapshot and the transforms are taken before the first nudge, while the objects
  // are still in their old place.
  selection.SaveTransformState();
  // The nudge calls take a positive distance, so the sign picks the direction: dx of -0.1 becomes
  // NudgeLeft(0.1), and 0 calls neither.
  if (dx < 0) selection.NudgeLeft(-dx);
  if (dx > 0) selection.NudgeRight(dx);
  if (dy < 0) selection.NudgeUp(-dy);
  if (dy > 0) selection.NudgeDown(dy);
  // The change counter, reset above, decides whether this was an edit. If nothing moved, the step
  // is deleted and no refresh runs.
  if (GetChangeCounter(true) != 0) {
    if (action != nullptr) {
      selection.RecordTransformUndo(action);
      action->StoreItems();
      action->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      CommitUndoAction(action);
    }
    RefreshCanvas();
    if (CDW_KoltMatOwner* owner = canvas_->GetOwner()) owner->RefreshPositionSection();
  } else {
    delete action;
  }
  // Reached with or without a change, so the transform state saved above does not stay open.
  selection.EndTransform();
  return true;
}

bool CDW_KoltToolUI_Arrow::ArrowLeft() { return NudgeBy(-GetAppSettings().arrowKeyIncrement, 0); }
bool CDW_KoltToolUI_Arrow::ArrowRight() { return NudgeBy(GetAppSettings().arrowKeyIncrement, 0); }
// Up is negative because y grows downwards: an increment of 0.05 arrives as dy -0.05 and ends in
// NudgeUp(0.05).
bool CDW_KoltToolUI_Arrow::ArrowUp() { return NudgeBy(0, -GetAppSettings().arrowKeyIncrement); }
bool CDW_KoltToolUI_Arrow::ArrowDown() { return NudgeBy(0, GetAppSettings().arrowKeyIncrement); }
