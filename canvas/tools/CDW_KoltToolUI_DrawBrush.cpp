/*
 * Paints freehand strokes live on the display layer and turns them into document changes when the
 * drag ends. StartDrag creates the stroke, UpdateDrag feeds it points, and Commit builds a shape
 * that the brush adds to the document and the eraser cuts out of the page's objects. The tip
 * outline is drawn on the same display layer, so the scratch layer keeps the pixels beneath it and
 * savedArea_ tells where they are. A painted drag step therefore runs in a fixed order: restore,
 * add the point, show stamps, save, draw the outline.
 */
#include "canvas/tools/CDW_KoltToolUI_DrawBrush.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "framework/TDW_AppSettings.h"

namespace {
constexpr std::uint32_t kBrushToolInk = 0x00000000;  // black
constexpr double kBrushToolUnitsPerInch = 96.0;
constexpr double kBrushToolDefaultTip = 0.25;
// The outline's own line width spills past the saved square at tiny tips; the saved view area is
// grown by this many pixels.
constexpr int kBrushToolOutlinePad = 2;

// A preference that is not a number falls back to the default; the stroke clamps the rest.
double BrushToolTipSize(double inches) {
  // NaN has to be replaced first, because std::clamp compares false on both sides and would pass
  // it through.
  const double size = std::isnan(inches) ? kBrushToolDefaultTip : inches;
  return std::clamp(size, CDW_KoltObjectShapeFreehandBrush::kMinTipInches,
                    CDW_KoltObjectShapeFreehandBrush::kMaxTipInches);
}

// Saving and restoring both take their pixel rectangle from here, so the same area in the same
// view gives the same pixels.
TDW_Rect BrushToolOutlineRect(const CDW_KoltControlMatUI& canvas, const double area[4]) {
  TDW_Rect r = canvas.DocumentRectToView(area[0], area[1], area[2], area[3]);
  r.left -= kBrushToolOutlinePad;
  r.top -= kBrushToolOutlinePad;
  r.right += kBrushToolOutlinePad;
  r.bottom += kBrushToolOutlinePad;
  return r;
}
}  // namespace

// ---- brush ----

CDW_KoltToolUI_DrawBrush::~CDW_KoltToolUI_DrawBrush() = default;

std::int32_t CDW_KoltToolUI_DrawBrush::TipShape() const { return GetAppSettings().brushShape; }

double CDW_KoltToolUI_DrawBrush::TipSize() const { return BrushToolTipSize(GetAppSettings().brushThick); }

std::unique_ptr<CDW_KoltObjectShapeFreehandBrush> CDW_KoltToolUI_DrawBrush::NewStroke() const {
  return std::make_unique<CDW_KoltObjectShapeFreehandBrush>();
}

// An empty area makes the next RestoreOutline refill the scratch layer from the whole display
// instead of putting pixels back.
void CDW_KoltToolUI_DrawBrush::ClearSavedOutline() { std::fill(savedArea_, savedArea_ + 4, 0.0); }

void CDW_KoltToolUI_DrawBrush::RestoreOutline() {
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  CDW_DrawContext& scratch = canvas_->Layer(CDW_KoltControlMatUI::kScratchLayer);
  // With an area saved, pixels go from scratch to display; without one, the whole display goes to
  // scratch, so that later small saves land in an up-to-date copy.
  if (savedArea_[2] - savedArea_[0] > 0 && savedArea_[3] - savedArea_[1] > 0) {
    const TDW_Rect r = BrushToolOutlineRect(*canvas_, savedArea_);
    scratch.BlitRect(r.left, r.top, r.left, r.top, r.Width(), r.Height(), display);
  } else {
    display.BlitRect(0, 0, 0, 0, display.GetWidth(), display.GetHeight(), scratch);
  }
}

void CDW_KoltToolUI_DrawBrush::SaveOutline(double x, double y) {
  // This is half the side of the saved square, which leaves a quarter of the tip as margin on each
  // side. A 0.25 inch tip gives 0.1875, so a square 0.375 wide surrounds an outline 0.25 wide.
  const double c = TipSize() * 0.75;
  savedArea_[0] = x - c;
  savedArea_[1] = y - c;
  savedArea_[2] = x + c;
  savedArea_[3] = y + c;
  // The negated test also stops on NaN coordinates, which a plain "<= 0" would let through.
  if (!(savedArea_[2] - savedArea_[0] > 0 && savedArea_[3] - savedArea_[1] > 0)) return;
  const TDW_Rect r = BrushToolOutlineRect(*canvas_, savedArea_);
  canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer)
      .BlitRect(r.left, r.top, r.left, r.top, r.Width(), r.Height(),
                canvas_->Layer(CDW_KoltControlMatUI::kScratchLayer));
}

void CDW_KoltToolUI_DrawBrush::DrawOutlineAt(double x, double y) {
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  cairo_t* context = display.GetContext();
  if (context == nullptr) return;
  // The outline is built in internal units: a 0.25 inch tip gives 0.5 * 0.25 * 96 = 12 as radius,
  // or as half the side of a square tip.
  const double r = TipSize() * 0.5 * kBrushToolUnitsPerInch;
  const double cx = x * kBrushToolUnitsPerInch, cy = y * kBrushToolUnitsPerInch;
  display.Save();
  canvas_->ApplyViewTransform(display);
  // One view pixel whatever the zoom.
  double width = 1, unused = 0;
  // This needs the view transform already in place: where one unit covers two pixels, the width
  // becomes 0.5. A mirrored axis would give a negative value, hence the fabs below.
  cairo_device_to_user_distance(context, &width, &unused);
  display.SetLineWidth(std::fabs(width));
  display.SetColor(kBrushToolInk);
  if (TipShape() == CDW_KoltObjectShapeFreehandBrush::kTipSquare) {
    display.AddRect(cx - r, cy - r, 2 * r, 2 * r);
  } else {
    cairo_new_sub_path(context);
    display.AddCircle(cx, cy, r);
  }
  display.Stroke();
  display.Restore();
}

void CDW_KoltToolUI_DrawBrush::ShowNewStamps() {
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  display.Save();
  canvas_->ApplyViewTransform(display);
  display.SetFillRule(0);
  display.SetColor(kBrushToolInk);
  // Earlier stamps are not painted again; they stay on the display layer, so nothing may wipe them
  // during the drag.
  stroke_->DrawNewStamps(display);
  display.Restore();
}

void CDW_KoltToolUI_DrawBrush::StartDrag(double x, double y) {
  stroke_ = NewStroke();
  stroke_->SetTip(TipShape(), TipSize());
  stroke_->AddPoint(x, y);
  // The hover outline has to go before the first stamp is painted. Restoring later would copy old
  // pixels over the stamp, and saving without restoring would keep the old outline as part of the
  // picture.
  RestoreOutline();
  ShowNewStamps();
  SaveOutline(x, y);
  DrawOutlineAt(x, y);
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

void CDW_KoltToolUI_DrawBrush::UpdateDrag(int x, int y) {
  if (stroke_ == nullptr) return;
  double dx = 0, dy = 0;
  canvas_->ViewToDocument(x, y, dx, dy);
  // Without a previous point the new one is recorded but nothing is painted in this call.
  if (!stroke_->LastPoint()) {
    stroke_->AddPoint(dx, dy);
    return;
  }
  RestoreOutline();
  stroke_->AddPoint(dx, dy);
  ShowNewStamps();
  SaveOutline(dx, dy);
  DrawOutlineAt(dx, dy);
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

bool CDW_KoltToolUI_DrawBrush::MouseUp(int x, int y, std::uint32_t modifiers) {
  // Cleared before the base handler runs, so that pixels saved during the drag are not put back
  // over the picture once the stroke is finished.
  if (Dragging()) ClearSavedOutline();
  return CDW_KoltToolUI_Stroke::MouseUp(x, y, modifiers);
}

bool CDW_KoltToolUI_DrawBrush::MouseMoved(int x, int y, std::uint32_t modifiers) {
  if (canvas_ == nullptr) return true;
  if (Dragging()) return CDW_KoltToolUI_Stroke::MouseMoved(x, y, modifiers);
  // While idle, the position is read from the canvas; x and y serve only the drag branch above.
  RestoreOutline();
  int vx = 0, vy = 0;
  canvas_->GetMouseInView(vx, vy);
  double dx = 0, dy = 0;
  canvas_->ViewToDocument(vx, vy, dx, dy);
  SaveOutline(dx, dy);
  DrawOutlineAt(dx, dy);
  return true;
}

void CDW_KoltToolUI_DrawBrush::Commit() {
  if (stroke_ != nullptr) {
    CDW_KoltObjectShape* shape = stroke_->BuildShape();
    if (shape != nullptr) {
      // The style is applied before the object is added, so the add-object step already holds the
      // styled shape. A null shape leaves no object and no step.
      CurrentDrawStyle().ApplyTo(*shape);
      AddObjectAsStep(shape);
    }
    stroke_.reset();
  }
  canvas_->Refresh(0);
  ShowToolPointerPosition(*canvas_);
}

// ---- eraser ----

CDW_KoltToolUI_Erase::~CDW_KoltToolUI_Erase() = default;

std::int32_t CDW_KoltToolUI_Erase::TipShape() const { return GetAppSettings().eraseShape; }

double CDW_KoltToolUI_Erase::TipSize() const { return BrushToolTipSize(GetAppSettings().eraseThick); }

std::unique_ptr<CDW_KoltObjectShapeFreehandBrush> CDW_KoltToolUI_Erase::NewStroke() const {
  // The inherited StartDrag calls this virtual, so the brush's drag code runs unchanged on an
  // eraser stroke.
  return std::make_unique<CDW_KoltObjectShapeFreehandErase>();
}

void CDW_KoltToolUI_Erase::ShowNewStamps() {
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  display.Save();
  display.SetFillRule(0);
  canvas_->ApplyViewTransform(display);
  stroke_->DrawNewStamps(display);
  // The stamps become the clip, so the mat layer painted below shows only inside them. Restore
  // then drops the clip, which would otherwise cut off the outline drawn next.
  display.Clip();
  // The clip stays in view pixels; the mat layer is painted untransformed.
  if (cairo_t* context = display.GetContext()) cairo_identity_matrix(context);
  canvas_->Layer(CDW_KoltControlMatUI::kMatLayer).PaintOnto(0, 0, display);
  display.Restore();
}

void CDW_KoltToolUI_Erase::UpdateDrag(int x, int y) {
  if (stroke_ == nullptr) return;
  double dx = 0, dy = 0;
  canvas_->ViewToDocument(x, y, dx, dy);
  // Read before AddPoint, since the connecting line needs the point before the new one. It is
  // already in internal units, while dx and dy are inches and are multiplied by 96 below.
  const std::optional<CDW_PointD> last = stroke_->LastPoint();
  if (!last) {
    stroke_->AddPoint(dx, dy);
    return;
  }
  RestoreOutline();
  stroke_->AddPoint(dx, dy);
  CDW_DrawContext& display = canvas_->Layer(CDW_KoltControlMatUI::kDisplayLayer);
  display.Save();
  canvas_->ApplyViewTransform(display);
  display.SetLineWidth(1);
  display.SetColor(kBrushToolInk);
  display.MoveTo(last->x, last->y);
  display.LineTo(dx * kBrushToolUnitsPerInch, dy * kBrushToolUnitsPerInch);
  display.Stroke();
  display.Restore();
  // Stamps come after the line, so the mat picture covers the line wherever they overlap.
  ShowNewStamps();
  SaveOutline(dx, dy);
  DrawOutlineAt(dx, dy);
  canvas_->Flush(false);
  canvas_->RequestRedraw();
}

bool CDW_KoltToolUI_Erase::MouseUp(int x, int y, std::uint32_t modifiers) {
  return CDW_KoltToolUI_Stroke::MouseUp(x, y, modifiers);
}

void CDW_KoltToolUI_Erase::Commit() {
  if (stroke_ != nullptr) {
    // The shape serves only as a cutter: it stays owned here and is freed after the erase.
    std::unique_ptr<CDW_KoltObjectShape> shape(stroke_->BuildShape());
    TDW_KoltPage* page = GetCurrentPage();
    if (shape != nullptr && page != nullptr) {
      // The counter starts afresh so that the commit below judges this erase alone.
      ResetChangeCounter();
      page->GetSelection().Clear();
      CDW_UndoAction_Kolt* action = CreateUndoAction(kEraseLabel);
      // The snapshot has to be taken before EraseWithShape alters the page, or undo would have no
      // earlier state to return to.
      if (action != nullptr) action->BeginPageSnapshot(CDW_UndoAction_Kolt::kModeSnapshot);
      const int touched = page->EraseWithShape(shape.get(), GetAppSettings().eraseKeepClosed, action);
      // A stroke that cut nothing leaves no step, even when it touched something.
      if (touched > 0)
        CommitToolStepIfChanged(*this, action);
      else
        delete action;
      SelectionChanged(false);
    }
    stroke_.reset();
  }
  canvas_->Refresh(0);
  ShowToolPointerPosition(*canvas_);
  RefreshLayersList();
}
