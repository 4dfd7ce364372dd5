/*
 * Collects stroke points and builds shapes from them, and supplies the drag cycle that concrete
 * stroke tools plug into. MouseDown opens the feedback, calls StartDrag, then feeds each tracked
 * position to UpdateDrag; MouseUp and Cancel both end in Commit. Whether a drag is running is read
 * from the canvas's feedback kind, so Commit must come before EndFeedback. AddObjectAsStep is the
 * shared last stage that puts a finished object on the page.
 */
#include "canvas/tools/CDW_KoltToolUI_Stroke.h"

#include <cmath>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/FreehandPointRun.h"

namespace {
constexpr double kStrokeUnits = 96.0;
constexpr double kThinning = 1.0;
constexpr int kAddObjectLabel = 4009;

// The pointers refer to the caller's vector, which must neither grow nor go away while they are in
// use.
std::vector<const CDW_PointD*> StrokePointers(const std::vector<CDW_PointD>& points) {
  std::vector<const CDW_PointD*> out;
  out.reserve(points.size());
  for (const CDW_PointD& p : points) out.push_back(&p);
  return out;
}
}  // namespace

// Converts on entry, so the stored points are all in internal units: x = 0.5 inch is kept as 48.
void CDW_KoltObjectShapeFreehand::AddPoint(double x, double y) { points_.emplace_back(x * kStrokeUnits, y * kStrokeUnits); }

// A NaN or infinite value leaves the previous smoothing in force; -3 becomes 0.
void CDW_KoltObjectShapeFreehand::SetSmoothing(double value) {
  if (!std::isfinite(value)) return;
  smoothing_ = value < 0 ? 0 : value;
}

std::optional<CDW_PointD> CDW_KoltObjectShapeFreehand::LastPoint() const {
  if (points_.empty()) return std::nullopt;
  return points_.back();
}

std::vector<CDW_PointD> CDW_KoltObjectShapeFreehand::ThinnedPoints() const {
  std::vector<CDW_PointD> kept;
  ReducePointRunCopy(StrokePointers(points_), kThinning, kept);
  return kept;
}

CDW_KoltObjectShape* CDW_KoltObjectShapeFreehand::BuildShape() const {
  if (points_.empty()) return nullptr;
  const std::vector<CDW_PointD> kept = ThinnedPoints();
  CDW_KoltPath* slot = nullptr;
  CDW_KoltPath* fitted = FitCubicChain(slot, StrokePointers(kept), smoothing_);
  // Checked before the shape is allocated, so a failed fit leaves no shape to free.
  if (fitted == nullptr) return nullptr;
  auto* shape = new CDW_KoltObjectShape();
  shape->GetPathList()->AppendPath(fitted);
  // Bounds are computed from the path list, so this follows the last change to it.
  shape->UpdateBounds();
  return shape;
}

CDW_KoltObjectShape* CDW_KoltObjectShapeFreehandLasso::BuildShape() const {
  const std::vector<CDW_PointD> kept = ThinnedPoints();
  if (kept.empty()) return nullptr;
  auto* shape = new CDW_KoltObjectShape();
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(kept.front().x, kept.front().y, 0);
  // Starts at the second point, as the first is the MoveTo. Four kept points give three lines, and
  // closing the contour supplies the fourth side.
  for (std::size_t i = 1; i < kept.size(); ++i) list->LineTo(kept[i].x, kept[i].y);
  list->EndPath(CDW_KoltPathList::kEndClose);
  shape->UpdateBounds();
  return shape;
}

CDW_KoltToolUI_Stroke::~CDW_KoltToolUI_Stroke() = default;

bool CDW_KoltToolUI_Stroke::Dragging() const { return canvas_ != nullptr && canvas_->GetFeedbackKind() == FeedbackKind(); }

bool CDW_KoltToolUI_Stroke::MouseDown(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return true;
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  double x = 0, y = 0;
  canvas_->ViewToDocument(vx, vy, x, y);
  canvas_->GetFeedback().moved = false;
  // The feedback must be open before StartDrag, and its kind is what makes Dragging true for the
  // MouseUp or Cancel that follows.
  canvas_->BeginFeedback(x, y, FeedbackKind(), nullptr);
  StartDrag(x, y);
  // The result that ends the loop updates the drag too, a cancelling one included.
  if (!TrackToolDrag(*this, [this](int px, int py) { UpdateDrag(px, py); }, true, vx, vy)) {
    Cancel();
    return true;
  }
  MouseUp(vx, vy, 0);
  return true;
}

bool CDW_KoltToolUI_Stroke::MouseUp(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return true;
  if (Dragging()) Commit();
  canvas_->EndFeedback(false);
  return true;
}

// Returns false just when it has moved a running drag; without a canvas or a drag it returns true.
bool CDW_KoltToolUI_Stroke::MouseMoved(int, int, std::uint32_t) {
  if (canvas_ == nullptr) return true;
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  if (!Dragging()) return true;
  UpdateDrag(vx, vy);
  return false;
}

// Whether an interrupted stroke is kept is left to the tool's Commit. Without a running drag the
// feedback is left alone, whereas MouseUp ends it regardless.
bool CDW_KoltToolUI_Stroke::Cancel() {
  if (Dragging()) {
    Commit();
    canvas_->EndFeedback(false);
  }
  return true;
}

void CDW_KoltToolUI_Stroke::DrawStrokeLine(const CDW_PointD& a, const CDW_PointD& b, std::uint32_t colour,
                                           bool dashed) {
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  display.Save();
  canvas_->ApplyViewTransform(display);
  // One internal unit, not one pixel: under the view transform the line and its dashes grow with
  // the zoom, so at zoom 2 the line is two pixels wide.
  const double unit = 1.0;
  display.SetLineWidth(unit);
  if (dashed) {
    const double dashes[2] = {2 * unit, 2 * unit};
    display.SetDash(dashes, 2);
  }
  display.SetColor(colour);
  display.MoveTo(a.x, a.y);
  display.LineTo(b.x, b.y);
  display.Stroke();
  display.Restore();
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

// Takes over the object in every case: the page gets it, or it is deleted here. If no undo action
// could be created, the object is still added, just without a step.
void CDW_KoltToolUI_Stroke::AddObjectAsStep(CDW_KoltObject* object) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr || object == nullptr) {
    delete object;
    return;
  }
  ResetChangeCounter();
  CDW_UndoAction_Kolt* action = CreateUndoAction(kAddObjectLabel);
  // Opened before the selection is cleared and the object added, so the snapshot shows the state
  // that undo returns to.
  if (action != nullptr) action->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.Clear();
  // A refused object still belongs to this method, so it is deleted along with the unfinished
  // action. The selection stays empty.
  if (!page->AddObject(object, 0, action)) {
    delete object;
    delete action;
    return;
  }
  // Follows the successful add, so the selection cannot hold an object that was just deleted.
  selection.Add(object, false, false);
  AddToChangeCounter(1);
  if (action != nullptr) {
    GetChangeCounter(true);
    action->StoreItems();
    action->EndPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
    CommitUndoAction(action);
  }
  SelectionChanged(false);
  RefreshLayersList();
}
