/*
 * Draws a knife line as temporary feedback and, at the end, cuts the objects it crosses. StartDrag
 * wipes the selection's frame, then UpdateDrag erases the last line and draws the new one for each
 * move. The feedback's start and current points are the shared state: the current point is stored
 * after the Shift constraint, so erasing, drawing and the final cut use the same line. Commit
 * turns that line into an undo step, or discards the step when nothing was cut.
 */
#include "canvas/tools/CDW_KoltToolUI_Cut.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "draw/TDW_Rect.h"
#include "shapes/CDW_KoltObjectUtilsKnife.h"

namespace {
constexpr double kKnifeUnits = 96.0;
constexpr std::uint32_t kKnifeRed = 0xFF0000FF;  // red in the low byte
constexpr int kKnifeSelectionMargin = 8;
constexpr int kKnifeLineMargin = 10;
}  // namespace

CDW_KoltToolUI_Cut::~CDW_KoltToolUI_Cut() = default;

// The degrees are cut to whole numbers towards zero before rounding. 67.9 gives whole 67, rest 22
// and snapped 45, so it stays at 45; 68 gives rest 23 and goes to 90, and -68 goes to -90.
CDW_PointD CDW_KoltToolUI_Cut::ConstrainAngle(const CDW_PointD& start, const CDW_PointD& end) {
  const double dx = end.x - start.x, dy = end.y - start.y;
  const double length = std::hypot(dx, dy);
  // A zero-length drag has no direction, and a non-finite one would make the conversion to int
  // below undefined.
  if (length == 0 || !std::isfinite(length)) return end;
  const double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  const int whole = static_cast<int>(angle);
  const int rest = whole % 45;  // keeps the sign of the angle
  int snapped = static_cast<int>(angle / 45.0) * 45;
  if (rest >= 23) snapped += 45;
  if (rest <= -23) snapped -= 45;
  const double radians = snapped * std::numbers::pi / 180.0;
  return {start.x + length * std::cos(radians), start.y + length * std::sin(radians)};
}

void CDW_KoltToolUI_Cut::StartDrag(double, double) {
  // The selection's frame and grips go while the knife is dragged.
  TDW_Rect rect;
  // Without a selection rectangle there is no frame to wipe.
  if (!canvas_->GetSelectionViewRect(rect)) return;
  const int left = rect.left - kKnifeSelectionMargin, top = rect.top - kKnifeSelectionMargin;
  canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer)
      .BlitRect(left, top, left, top, rect.Width() + 2 * kKnifeSelectionMargin, rect.Height() + 2 * kKnifeSelectionMargin,
                canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer));
}

void CDW_KoltToolUI_Cut::EraseLine(const CDW_PointD& a, const CDW_PointD& b) {
  double ax = 0, ay = 0, bx = 0, by = 0;
  canvas_->DocumentToView(a.x, a.y, ax, ay);
  canvas_->DocumentToView(b.x, b.y, bx, by);
  // The line may run in any direction, so its box is sorted first. Ends at (50, 80) and (20, 30)
  // give a copy from (10, 20), 50 wide and 70 high; the margin covers the stroke's thickness and
  // the truncation to whole pixels.
  const int x0 = static_cast<int>(std::min(ax, bx)), y0 = static_cast<int>(std::min(ay, by));
  const int x1 = static_cast<int>(std::max(ax, bx)), y1 = static_cast<int>(std::max(ay, by));
  canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer)
      .BlitRect(x0 - kKnifeLineMargin, y0 - kKnifeLineMargin, x0 - kKnifeLineMargin, y0 - kKnifeLineMargin, x1 - x0 + 2 * kKnifeLineMargin,
                y1 - y0 + 2 * kKnifeLineMargin, canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer));
}

void CDW_KoltToolUI_Cut::UpdateDrag(int x, int y) {
  TDW_FeedbackState& feedback = canvas_->GetFeedback();
  CDW_PointD d;
  canvas_->ViewToDocument(x, y, d.x, d.y);
  const CDW_PointD start(feedback.startX, feedback.startY);
  const CDW_PointD last(feedback.currentX, feedback.currentY);
  // Shift is read on each move, so pressing or releasing it during the drag changes the line at
  // the next one.
  if (CDW_KoltControlMatUI::IsShiftDown()) d = ConstrainAngle(start, d);
  EraseLine(start, last);
  DrawStrokeLine(start * kKnifeUnits, d * kKnifeUnits, kKnifeRed, true);
  // This must hold the constrained point, because the next EraseLine and Commit take the line's
  // end from here.
  feedback.currentX = d.x;
  feedback.currentY = d.y;
}

void CDW_KoltToolUI_Cut::Commit() {
  const TDW_FeedbackState& feedback = canvas_->GetFeedback();
  const CDW_PointD start(feedback.startX, feedback.startY), end(feedback.currentX, feedback.currentY);
  EraseLine(start, end);
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return;
  TDW_ObjectSelection& selection = page->GetSelection();
  // The old selection is dropped even if the line turns out to cross nothing; the crossed objects
  // are then collected in the same selection.
  selection.Clear();
  if (page->SelectCrossingLine(start.x, start.y, end.x, end.y, &selection, 0) > 0 && selection.Count() > 0) {
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = CreateUndoAction(kKnifeLabel);
    // Begun before the renumbering and the cut, so that the snapshot precedes both changes.
    if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    page->RenumberObjects();
    CDW_KoltObjectUtilsKnife knife;
    std::vector<CDW_KoltObject*> tops;
    knife.GetTopObjects(selection.objects, tops);
    knife.AddObjects(tops, 0);
    // Safe to empty only after the knife has been given the objects, since tops is built from this
    // selection.
    selection.Clear();
    if (knife.Cut(start, end) > 0) {
      if (step != nullptr) {
        step->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
        CommitUndoAction(step);
      }
      SelectionChanged(false);
      RefreshLayersList();
      RefreshCanvas();
      return;
    }
    // Reached when the knife cut nothing: the step was not handed over, so it is freed here.
    delete step;
  }
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}
