/*
 * Gathers the points of a drag into one stroke object and draws each new segment as it arrives;
 * the commit builds a shape from the stroke, gives it stroke style but no fill, and hands it over
 * as one step.
 */
#include "canvas/tools/CDW_KoltToolUI_Freehand.h"

#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI_StrokeSupport.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DrawStyle.h"
#include "framework/TDW_AppSettings.h"

namespace {
constexpr std::uint32_t kFreehandInk = 0x00000000;  // black
}

CDW_KoltToolUI_DrawFreehand::~CDW_KoltToolUI_DrawFreehand() = default;

void CDW_KoltToolUI_DrawFreehand::StartDrag(double x, double y) {
  stroke_ = std::make_unique<CDW_KoltObjectShapeFreehand>();
  stroke_->AddPoint(x, y);
}

void CDW_KoltToolUI_DrawFreehand::UpdateDrag(int x, int y) {
  if (stroke_ == nullptr) return;
  double dx = 0, dy = 0;
  canvas_->ViewToDocument(x, y, dx, dy);
  // Read before AddPoint, because afterwards LastPoint no longer gives the segment's starting end.
  const std::optional<CDW_PointD> last = stroke_->LastPoint();
  stroke_->AddPoint(dx, dy);
  if (last) DrawStrokeLine(*last, *stroke_->LastPoint(), kFreehandInk, false);
}

void CDW_KoltToolUI_DrawFreehand::Commit() {
  if (stroke_ != nullptr) {
    stroke_->SetSmoothing(GetAppSettings().freehandSmooth);
    CDW_KoltObjectShape* shape = stroke_->BuildShape();
    // A stroke that yields no shape records no step, but the view is still refreshed below.
    if (shape != nullptr) {
      CurrentDrawStyle().ApplyStrokeTo(*shape);
      shape->SetFillType(0);
      AddObjectAsStep(shape);
    }
    stroke_.reset();
  }
  canvas_->Refresh(0);
  ShowToolPointerPosition(*canvas_);
}
