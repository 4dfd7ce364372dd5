/*
 * Lets a drag define a gradient axis and writes that axis to the selected objects when the drag is
 * committed. The start and current end live in the canvas's feedback record, in inches: each move
 * erases the old line from that record, draws the new one and stores the new end, and the commit
 * reads both ends back.
 */
#include "canvas/tools/CDW_KoltToolUI_Gradient.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"

namespace {

// Copies the box around two view points, grown by grow pixels, from the object layer to the
// display layer, which wipes whatever was drawn over it. Values are clamped before the casts,
// since converting an out-of-range double to int is undefined; a non-finite one counts as 0.
// Points (120.7, 40) and (20.9, 90) with grow 10 give left 10, top 30, right 130, bottom 100.
void GradientToolBlit(CDW_KoltControlMatUI& canvas, double x0, double y0, double x1, double y1, int grow) {
  const double limit = 1e6;
  auto clip = [limit](double v) { return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0; };
  const int left = static_cast<int>(clip(std::min(x0, x1))) - grow, top = static_cast<int>(clip(std::min(y0, y1))) - grow;
  const int right = static_cast<int>(clip(std::max(x0, x1))) + grow;
  const int bottom = static_cast<int>(clip(std::max(y0, y1))) + grow;
  canvas.Layer(CDW_KoltControlMatUI::kObjectLayer)
      .BlitRect(left, top, left, top, right - left, bottom - top, canvas.Layer(CDW_KoltControlMatUI::kDisplayLayer));
}

}  // namespace

void CDW_KoltToolUI_Gradient::StartDrag(double, double) {
  TDW_Rect frame;
  if (canvas_->GetSelectionViewRect(frame)) GradientToolBlit(*canvas_, frame.left, frame.top, frame.right, frame.bottom, 8);
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

void CDW_KoltToolUI_Gradient::EraseAxis(const CDW_PointD& start, const CDW_PointD& end) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  canvas_->DocumentToView(start.x, start.y, x0, y0);
  canvas_->DocumentToView(end.x, end.y, x1, y1);
  GradientToolBlit(*canvas_, x0, y0, x1, y1, 10);
}

void CDW_KoltToolUI_Gradient::UpdateDrag(int x, int y) {
  if (!Dragging()) return;
  TDW_FeedbackState& feedback = canvas_->GetFeedback();
  CDW_PointD p;
  canvas_->ViewToDocument(x, y, p.x, p.y);
  const CDW_PointD s(feedback.startX, feedback.startY);
  // The record still holds the previous end here, so the erase must come before currentX and
  // currentY are overwritten.
  EraseAxis(s, {feedback.currentX, feedback.currentY});
  DrawStrokeLine(s * UnitsPerInch, p * UnitsPerInch, kAxisColour, true);
  feedback.currentX = p.x;
  feedback.currentY = p.y;
  feedback.moved = true;
}

void CDW_KoltToolUI_Gradient::Commit() {
  const TDW_FeedbackState& feedback = canvas_->GetFeedback();
  TDW_KoltPage* page = GetDocument() != nullptr ? GetCurrentPage() : nullptr;
  if (page != nullptr && page->GetSelection().Count() > 0) {
    // One step for the whole axis change, kept only when a gradient really moved.
    CDW_UndoAction_Kolt* step = CreateUndoAction(kStepLabel);
    // The snapshot has to begin before the loop alters a gradient, or the step would not hold the
    // old state.
    if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    bool changed = false;
    for (CDW_KoltObject* object : page->GetSelection().objects) {
      const CDW_KoltGradient* gradient = object != nullptr ? object->GetGradientPtr() : nullptr;
      if (gradient == nullptr) continue;
      // SetGradientGeometry changes the object's gradient in place, so a copy is needed to compare
      // with. If no copy could be made, the object counts as changed.
      std::unique_ptr<CDW_KoltGradient> before(CDW_KoltGradient::Create(gradient->GetKind()));
      if (before != nullptr) before->Assign(*gradient);
      object->SetGradientGeometry(feedback.startX, feedback.startY, feedback.currentX, feedback.currentY);
      if (before == nullptr || CDW_KoltGradient::IsDifferent(before.get(), object->GetGradientPtr())) {
        object->MarkModified();
        changed = true;
      }
    }
    if (changed && step != nullptr) {
      step->StoreItems();
      step->EndPageSnapshot(step->GetMode());
      CommitUndoAction(step);
    } else {
      // A step that is not committed still belongs to this method; deleting null does nothing.
      delete step;
    }
  }
  canvas_->Refresh(0);
}
