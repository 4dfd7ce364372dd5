/*
 * Draws new shapes by dragging and keeps the last placed one adjustable when the tool's options
 * change. The base class runs the drag: StartShape makes a pending shape, each move calls
 * ChangeShape and redraws the outline, and the commit styles the shape and puts it on the page as
 * one undo step. The subclasses supply the geometry, either by resizing a fixed outline or by
 * building it anew. The tool holds the shape in drawing_ until the commit, while the document's
 * tool data keeps a plain pointer to it that can outlast the drag.
 */
#include "canvas/tools/CDW_KoltToolUI_Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolHost.h"
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"
#include "canvas/tools/ShapeBuilders.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/TDW_ProgressiveFit.h"

namespace {

// The feedback outline: fill and stroke drawn in the object's own colours.
constexpr std::uint32_t kShapeFeedbackFlags = 17;

CDW_PointD PointerInInches(CDW_KoltControlMatUI& canvas, int vx, int vy) {
  CDW_PointD p;
  canvas.ViewToDocument(vx, vy, p.x, p.y);
  return p;
}

}  // namespace

// ---- the drag -------------------------------------------------------------------------------

CDW_KoltToolUI_Shape::~CDW_KoltToolUI_Shape() { delete drawing_; }

CDW_KoltToolData* CDW_KoltToolUI_Shape::ToolData() const {
  TDW_KoltDocument* document = GetDocument();
  return document != nullptr ? &document->toolData : nullptr;
}

// The tool owns the shape through drawing_ until Commit takes it; the pointer in the tool data is
// only a second reference. The id stays 0 until the shape has been placed.
CDW_KoltObjectShape* CDW_KoltToolUI_Shape::NewPendingShape() {
  auto* shape = new CDW_KoltObjectShape();
  shape->SetKeepAspectRatio(false);
  drawing_ = shape;
  pendingId_ = 0;
  if (CDW_KoltToolData* data = ToolData()) data->pendingShape = shape;
  return shape;
}

// Drops the references only. The shape is not deleted, and drawing_ is left alone, so a caller
// that still owns the shape must delete it itself.
void CDW_KoltToolUI_Shape::ForgetPendingShape() {
  if (CDW_KoltToolData* data = ToolData()) data->pendingShape = nullptr;
  pendingId_ = 0;
}

CDW_KoltObjectShape* CDW_KoltToolUI_Shape::GetPendingShape() {
  CDW_KoltToolData* data = ToolData();
  if (data == nullptr || data->pendingShape == nullptr) return nullptr;
  // During a drag the shape is not on the page yet, so it cannot be looked up by id; it only has
  // to be the one the tool data names.
  if (drawing_ != nullptr) return drawing_ == data->pendingShape ? drawing_ : nullptr;
  // A Delete or a cut may have removed the placed shape since: only a shape its page still holds
  // under the same id is used.
  TDW_KoltPage* page = GetCurrentPage();
  CDW_KoltObject* live = page != nullptr && pendingId_ != 0 ? page->FindObjectById(pendingId_) : nullptr;
  // The stored pointer is compared but not followed, since its object may be gone. The address
  // must match as well as the id.
  if (live == nullptr || live != static_cast<CDW_KoltObject*>(data->pendingShape)) {
    ForgetPendingShape();
    return nullptr;
  }
  return data->pendingShape;
}

void CDW_KoltToolUI_Shape::Reset() { ForgetPendingShape(); }

void CDW_KoltToolUI_Shape::StartDrag(double x, double y) {
  // Returning here leaves drawing_ null, which makes UpdateDrag do nothing and Commit place
  // nothing.
  if (ToolData() == nullptr || GetCurrentPage() == nullptr) return;
  StartShape({x, y});
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

// Fills box with left, top, right, bottom whichever way the drag went. With square set, the
// shorter side grows to the longer one from the top-left corner: (1, 1) to (3, 2) gives 1, 1, 3,
// 3. The drag from (3, 2) to (1, 1) gives the same box, so it then reaches below the press point.
void CDW_KoltToolUI_Shape::DragBox(const CDW_PointD& a, const CDW_PointD& b, bool square, double box[4]) {
  box[0] = std::min(a.x, b.x);
  box[1] = std::min(a.y, b.y);
  box[2] = std::max(a.x, b.x);
  box[3] = std::max(a.y, b.y);
  if (!square) return;
  const double w = box[2] - box[0], h = box[3] - box[1];
  if (w <= h)
    box[2] = box[0] + h;
  else
    box[3] = box[1] + w;
}

// For geometry that was just rebuilt: the shape's matrix is applied to the new points first, and
// the bounds are taken from the result.
void CDW_KoltToolUI_Shape::ReapplyTransform(CDW_KoltObjectShape& shape) {
  shape.ReapplyMatrix(0);
  shape.UpdateBounds();
}

// Wipes the shape's present frame from the display layer by copying the object layer over it. The
// 10 extra pixels on each side take in what is drawn a little outside the frame, such as the
// stroke.
void CDW_KoltToolUI_Shape::EraseFrame(CDW_KoltObjectShape& shape) {
  double x = 0, y = 0, w = 0, h = 0;
  shape.GetPosition(x, y);
  shape.GetSize(w, h);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  canvas_->DocumentToView(x, y, x0, y0);
  canvas_->DocumentToView(x + w, y + h, x1, y1);
  // A shape far outside the view is clipped to a little beyond it.
  const double limit = 1e6;
  auto clip = [limit](double v) { return std::isfinite(v) ? std::clamp(v, -limit, limit) : 0.0; };
  const int left = static_cast<int>(clip(std::min(x0, x1))) - 10, top = static_cast<int>(clip(std::min(y0, y1))) - 10;
  const int right = static_cast<int>(clip(std::max(x0, x1))) + 10, bottom = static_cast<int>(clip(std::max(y0, y1))) + 10;
  canvas_->Layer(CDW_KoltControlMatUI::kObjectLayer)
      .BlitRect(left, top, left, top, right - left, bottom - top, canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer));
}

void CDW_KoltToolUI_Shape::UpdateDrag(int x, int y) {
  if (!Dragging() || drawing_ == nullptr) return;
  const CDW_PointD q = PointerInInches(*canvas_, x, y);
  // The erased area comes from the shape's current position and size, so this must run before
  // ChangeShape alters them, or the old outline would stay on screen.
  EraseFrame(*drawing_);
  ChangeShape(q);
  CDW_DrawContext& overlay = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  // Save and Restore keep the view transform from staying on the display layer's context after the
  // outline is drawn.
  overlay.Save();
  canvas_->ApplyViewTransform(overlay);
  DrawOutline(*drawing_, overlay, kShapeFeedbackFlags, 0, 0);
  overlay.Restore();
  TDW_FeedbackState& feedback = canvas_->GetFeedback();
  feedback.currentX = q.x;
  feedback.currentY = q.y;
  feedback.moved = true;
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

void CDW_KoltToolUI_Shape::FinishShape(CDW_KoltObjectShape& shape) { CurrentDrawStyle().ApplyTo(shape); }

void CDW_KoltToolUI_Shape::Commit() {
  CDW_KoltObjectShape* shape = drawing_;
  // From here the local pointer is the owner. Clearing drawing_ first keeps the destructor from
  // deleting a shape that the page has taken or that is deleted below.
  drawing_ = nullptr;
  if (shape != nullptr) {
    const TDW_FeedbackState& feedback = canvas_->GetFeedback();
    // Applies only to tools that keep their shape pending. Both distances must be below the
    // minimum, so a long, perfectly horizontal drag still places a shape.
    if (KeepsPendingShape() && std::fabs(feedback.startX - feedback.currentX) * UnitsPerInch < kMinimumDrag &&
        std::fabs(feedback.startY - feedback.currentY) * UnitsPerInch < kMinimumDrag) {
      delete shape;
      ForgetPendingShape();
      canvas_->Refresh(0);
      return;
    }
    FinishShape(*shape);
    if (!PlaceShape(shape)) {
      delete shape;
      ForgetPendingShape();
    } else if (!KeepsPendingShape()) {
      ForgetPendingShape();
    } else {
      // With drawing_ null, GetPendingShape finds the placed shape through this id, which is what
      // lets OptionsChanged reach it after the drag.
      pendingId_ = shape->GetId();
    }
  }
  canvas_->Refresh(0);
  ShowToolPointerPosition(*canvas_);
}

// Adds the shape to the current page and makes it the sole selection. On false the shape has not
// been taken and the caller must delete it; on true it belongs to the page.
bool CDW_KoltToolUI_Shape::PlaceShape(CDW_KoltObjectShape* shape) {
  TDW_KoltPage* page = GetCurrentPage();
  if (page == nullptr) return false;
  ResetChangeCounter();
  CDW_KoltToolHost* host = GetHost();
  CDW_UndoAction_Kolt* step = host != nullptr ? host->CreateUndoAction(kAddObjectLabel, 2)
                                              : NewPageUndoStep(page, kAddObjectLabel, 2);
  // Begun before AddObject so that the snapshot shows the page without the shape.
  if (step != nullptr) step->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
  if (!page->AddObject(shape, 1, nullptr)) {
    delete step;
    return false;
  }
  page->ClearSelection();
  page->GetSelection().Add(shape, false, false);
  CommitToolStepIfChanged(*this, step);
  RefreshCanvas();
  SelectionChanged(false);
  return true;
}

// ---- ellipse and triangle -------------------------------------------------------------------

void CDW_KoltToolUI_ShapeCircle::StartShape(const CDW_PointD&) {
  CDW_KoltObjectShape* shape = NewPendingShape();
  const double rect[4] = {0, 0, 2 * kolt_shapes::kUnitRadius, 2 * kolt_shapes::kUnitRadius};
  shape->GetPathList()->AddCircle(rect);
  shape->GetPathList()->UpdateBounds();
  // The outline is built once at a fixed size and shrunk here; ChangeShape then only sets size and
  // position and leaves the path alone.
  shape->SetSize(0.01, 0.01);
}

void CDW_KoltToolUI_ShapeCircle::ChangeShape(const CDW_PointD& q) {
  const TDW_FeedbackState& feedback = canvas_->GetFeedback();
  double box[4];
  DragBox({feedback.startX, feedback.startY}, q, CDW_KoltControlMatUI::IsShiftDown(), box);
  CDW_KoltObjectShape* shape = GetPendingShape();
  if (shape == nullptr) return;
  shape->SetSize(box[2] - box[0], box[3] - box[1]);
  shape->SetPosition(box[0], box[1]);
}

void CDW_KoltToolUI_ShapeTriangle::StartShape(const CDW_PointD&) {
  CDW_KoltObjectShape* shape = NewPendingShape();
  kolt_shapes::AddTriangle(*shape->GetPathList());
  shape->GetPathList()->UpdateBounds();
  shape->SetSize(0.01, 0.01);
}

// ---- rounded rectangle ----------------------------------------------------------------------

void CDW_KoltToolUI_ShapeRectRounded::StartShape(const CDW_PointD&) {
  radius_ = GetAppSettings().shapeRrectRadius;
  CDW_KoltObjectShape* shape = NewPendingShape();
  lastRect_[0] = lastRect_[1] = 0;
  // At 96 units to the inch, 0.96 is the same 0.01 inch that the shape is sized to below.
  lastRect_[2] = lastRect_[3] = 0.96;
  shape->GetPathList()->AddRoundedRect(lastRect_, radius_ * UnitsPerInch);
  shape->GetPathList()->UpdateBounds();
  shape->SetSize(0.01, 0.01);
}

// Builds the path again on every move instead of resizing it, because resizing would stretch the
// corners along with the sides and the radius would not hold.
void CDW_KoltToolUI_ShapeRectRounded::ChangeShape(const CDW_PointD& q) {
  const TDW_FeedbackState& feedback = canvas_->GetFeedback();
  double box[4];
  DragBox({feedback.startX, feedback.startY}, q, CDW_KoltControlMatUI::IsShiftDown(), box);
  CDW_KoltObjectShape* shape = GetPendingShape();
  if (shape == nullptr) return;
  // Kept in path units so that OptionsChanged can rebuild the same rectangle with another radius
  // after the drag; an edge at 2 inches is stored as 192.
  for (int i = 0; i < 4; ++i) lastRect_[i] = box[i] * UnitsPerInch;
  shape->ClearGeometry();
  shape->GetPathList()->AddRoundedRect(lastRect_, radius_ * UnitsPerInch);
  ReapplyTransform(*shape);
}

void CDW_KoltToolUI_ShapeRectRounded::OptionsChanged() {
  CDW_KoltObjectShape* shape = GetPendingShape();
  if (shape == nullptr) return;
  radius_ = GetAppSettings().shapeRrectRadius;
  shape->ClearGeometry();
  shape->GetPathList()->AddRoundedRect(lastRect_, radius_ * UnitsPerInch);
  ReapplyTransform(*shape);
  RefreshCanvas();
}

// ---- star and polygon -----------------------------------------------------------------------

void CDW_KoltToolUI_ShapeStar::BuildGeometry(CDW_KoltObjectShape& shape) {
  const TDW_AppSettings& settings = GetAppSettings();
  kolt_shapes::AddStar(*shape.GetPathList(), settings.shapeStarPts, settings.shapeStarRadius);
  shape.GetPathList()->UpdateBounds();
}

void CDW_KoltToolUI_ShapeStar::StartShape(const CDW_PointD& p) {
  CDW_KoltObjectShape* shape = NewPendingShape();
  BuildGeometry(*shape);
  // Saved before the first scaling, so that each ChangeShape can start again from the full-size,
  // unturned star.
  shape->SaveTransformState();
  shape->Scale(0.02, 0.02, kTransformStore);
  shape->UpdateBounds();
  shape->SetPosition(p.x - 0.005, p.y - 0.005);
  shape->SetReferencePoint(p.x, p.y);
}

// Sizes and turns the star about the press point, with the pointer's distance as half the frame's
// width. From (2, 2) to (2, 5), rho is 3 and phi 90, so the star is turned by -90, scaled by 6 and
// positioned at (-1, -1).
void CDW_KoltToolUI_ShapeStar::ChangeShape(const CDW_PointD& q) {
  CDW_KoltObjectShape* shape = GetPendingShape();
  if (shape == nullptr) return;
  const TDW_FeedbackState& feedback = canvas_->GetFeedback();
  const CDW_PointD m(feedback.startX, feedback.startY);
  const double rho = std::hypot(q.x - m.x, q.y - m.y);
  const double phi = std::atan2(q.y - m.y, q.x - m.x) * 180 / std::numbers::pi;
  // Without this the turn and scale of each move would pile up on those of the move before.
  shape->RestoreTransformState();
  shape->SetReferencePoint(m.x, m.y);
  shape->RotateAboutCenter(-phi);
  shape->Scale(2 * rho, 2 * rho, kTransformStore);
  shape->UpdateBounds();
  shape->SetPosition(m.x - rho, m.y - rho);
}

void CDW_KoltToolUI_ShapeStar::OptionsChanged() {
  CDW_KoltObjectShape* shape = GetPendingShape();
  if (shape == nullptr) return;
  shape->ClearGeometry();
  BuildGeometry(*shape);
  // The path was rebuilt at its basic size; the matrix kept from the drag brings it back to the
  // star's place, size and angle.
  ReapplyTransform(*shape);
  RefreshCanvas();
}

void CDW_KoltToolUI_ShapePolygon::BuildGeometry(CDW_KoltObjectShape& shape) {
  kolt_shapes::AddPolygon(*shape.GetPathList(), corners_);
  shape.GetPathList()->UpdateBounds();
}

void CDW_KoltToolUI_ShapePolygon::StartShape(const CDW_PointD& p) {
  // Must be set before the star's StartShape, which calls BuildGeometry and so reads corners_.
  // OptionsChanged below keeps the same order.
  corners_ = kolt_shapes::ClampCount(GetAppSettings().shapePolyCorners);
  CDW_KoltToolUI_ShapeStar::StartShape(p);
}

void CDW_KoltToolUI_ShapePolygon::OptionsChanged() {
  if (GetPendingShape() == nullptr) return;
  corners_ = kolt_shapes::ClampCount(GetAppSettings().shapePolyCorners);
  CDW_KoltToolUI_ShapeStar::OptionsChanged();
}

// ---- spiral ---------------------------------------------------------------------------------

void CDW_KoltToolUI_ShapeSpiral::BuildSpiral(const CDW_PointD& start, const CDW_PointD& end) {
  CDW_KoltObjectShape* shape = GetPendingShape();
  // A new shape is made only when none is pending; during a drag, or after an options change, the
  // same shape is emptied and refilled.
  if (shape == nullptr) shape = NewPendingShape();
  shape->SetKeepAspectRatio(false);
  shape->ClearGeometry();
  const TDW_AppSettings& settings = GetAppSettings();
  kolt_shapes::SpiralOptions options;
  options.turns = settings.spiralTurns;
  options.divergence = settings.spiralSpacing;
  options.innerRadius = settings.spiralStart * UnitsPerInch;
  options.clockwise = settings.spiralFlag;
  const CDW_PointD centre = start * UnitsPerInch;
  std::vector<CDW_PointD> points;
  const int computed = kolt_shapes::SpiralPoints(centre, end * UnitsPerInch, options, points);
  CDW_KoltPathList& list = *shape->GetPathList();
  for (const CDW_PointD& p : points) list.LineTo(p.x, p.y);
  list.EndPath(0);
  list.UpdateBounds();
  // The point count routine's result is used as an angle in degrees, cut to less than a full turn:
  // 765 gives 45. A divergence of exactly 1, or a result of 0 or less, leaves the spiral unturned.
  if (options.divergence != 1 && computed > 0) {
    shape->SetReferencePoint(start.x, start.y);
    const double angle = computed % 360;
    shape->Rotate(angle, angle, 0, 0, 0);
    shape->UpdateBounds();
  }
}

void CDW_KoltToolUI_ShapeSpiral::StartShape(const CDW_PointD& p) {
  // BuildSpiral reuses a pending shape, so without this a new drag would empty the spiral placed
  // by the previous one.
  ForgetPendingShape();
  start_ = end_ = p;
  BuildSpiral(p, p);
  if (CDW_KoltObjectShape* shape = GetPendingShape()) shape->SaveTransformState();
}

void CDW_KoltToolUI_ShapeSpiral::ChangeShape(const CDW_PointD& q) {
  // Kept along with start_ so that OptionsChanged can build the spiral again once the drag is
  // over.
  end_ = q;
  TDW_FeedbackState& feedback = canvas_->GetFeedback();
  feedback.currentX = q.x;
  feedback.currentY = q.y;
  BuildSpiral(start_, end_);
}

// Replaces the first path's many straight segments with a fitted curve within kFitTolerance. The
// points are copied out first because the old nodes are deleted; if the fit gives nothing, the
// path keeps its segments.
void CDW_KoltToolUI_ShapeSpiral::FitFirstContour(CDW_KoltObjectShape& shape) {
  CDW_KoltPathList& list = *shape.GetPathList();
  CDW_KoltPath* first = list.PathAt(0);
  if (first == nullptr) return;
  std::vector<CDW_PointD> points;
  points.reserve(first->nodes.size());
  for (const CDW_KoltPathNode* node : first->nodes) points.push_back(PointOf(node));
  TDW_ProgressiveFit fitter;
  CDW_KoltPath* fitted = fitter.Fit(points, kFitTolerance);
  if (fitted == nullptr) return;
  first->DeleteNodes();
  for (CDW_KoltPathNode* node : fitted->nodes) {
    // The nodes change hands, so each must name its new path as owner.
    node->owner = first;
    first->nodes.push_back(node);
  }
  // Emptied before the delete so that the fitted path cannot take the moved nodes with it.
  fitted->nodes.clear();
  delete fitted;
  first->RecomputeBoundsAndNotify();
}

void CDW_KoltToolUI_ShapeSpiral::FinishShape(CDW_KoltObjectShape& shape) {
  // Fitting waits for the commit, so the moves of a drag only rebuild plain segments. A spiral is
  // an open line, hence stroke style and no fill.
  FitFirstContour(shape);
  CurrentDrawStyle().ApplyStrokeTo(shape);
  shape.SetFillType(0);
}

void CDW_KoltToolUI_ShapeSpiral::OptionsChanged() {
  CDW_KoltObjectShape* shape = GetPendingShape();
  if (shape == nullptr) return;
  BuildSpiral(start_, end_);
  // BuildSpiral has put straight segments back, so the curve must be fitted again.
  FitFirstContour(*shape);
  ReapplyTransform(*shape);
  RefreshCanvas();
}
