/*
 * Turns the points of a brush stroke into a dense row of tip-sized stamps and, at the end, into
 * one shape. AddPoint collects stamps in newStamps_; DrawNewStamps puts them on a layer and moves
 * them to drawnStamps_. BuildShape reads drawnStamps_ only, so the last stamps must have been
 * drawn before it is called. One stamp becomes a copy of the tip's contour, while more are painted
 * into a mask that the installed tracer converts to outlines.
 */
#include "canvas/tools/CDW_KoltObjectShapeFreehandBrush.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "document/CDW_KoltObjectShape.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {
// Points and tip sizes arrive in inches; stamps, bounds_ and tipSize_ are held in these units.
constexpr double kStampUnitsPerInch = 96.0;
// The mask's margin around the stamps (pixels), so that no outline touches its edge.
constexpr double kStampMaskMargin = 10.0;
// The circular tip's contour: flattened in steps of this many internal units.
constexpr double kStampTipFlattenStep = 5.0;
// cairo's own limit on an image surface's side.
constexpr double kStampMaxMaskSide = 32767.0;

// Shared by all brush strokes. While it is null, a stroke of more than one stamp yields no shape.
TDW_StampTracer gStampTracer = nullptr;

// Only adds to the context's path; filling is left to the caller. One side length serves both
// axes, as stamps are square.
void AddStampFigure(cairo_t* context, const TDW_BrushStamp& stamp, bool square) {
  const double size = stamp.right - stamp.left;
  if (square) {
    cairo_rectangle(context, stamp.left, stamp.top, size, size);
    return;
  }
  // Each circle its own sub-path: cairo would otherwise join it to the previous figure.
  cairo_new_sub_path(context);
  cairo_arc(context, stamp.left + size / 2, stamp.top + size / 2, size / 2, 0, 2 * std::numbers::pi);
  cairo_close_path(context);
}
}  // namespace

void SetStampTracer(TDW_StampTracer tracer) { gStampTracer = tracer; }

TDW_StampTracer GetStampTracer() { return gStampTracer; }

CDW_KoltObjectShapeFreehandBrush::CDW_KoltObjectShapeFreehandBrush() { SetTip(kTipCircle, 1.0); }

CDW_KoltObjectShapeFreehandBrush::~CDW_KoltObjectShapeFreehandBrush() = default;

// NaN is refused because clamping would let it through. Any shape other than kTipSquare counts as
// the circle, and a size of 0.25 inch, if within the limits, becomes 24 units. Stamps do not
// record their shape, so the tip has to stay the same for the length of a stroke.
bool CDW_KoltObjectShapeFreehandBrush::SetTip(std::int32_t shape, double size) {
  if (std::isnan(size)) return false;
  const std::int32_t tip = shape == kTipSquare ? kTipSquare : kTipCircle;
  const double units = std::clamp(size, kMinTipInches, kMaxTipInches) * kStampUnitsPerInch;
  if (tip == tipShape_ && units == tipSize_) return true;
  tipShape_ = tip;
  tipSize_ = units;
  BuildTipContour();
  return true;
}

// The contour starts at 0, 0 rather than being centred there, so BuildShape can place it by a
// stamp's left and top.
void CDW_KoltObjectShapeFreehandBrush::BuildTipContour() {
  tipContour_ = std::make_unique<CDW_KoltPath>();
  if (tipShape_ == kTipSquare) {
    tipContour_->MoveTo(0, 0);
    tipContour_->LineTo(tipSize_, 0);
    tipContour_->LineTo(tipSize_, tipSize_);
    tipContour_->LineTo(0, tipSize_);
    tipContour_->Close();
  } else {
    tipContour_->AddCircle(0, 0, tipSize_, tipSize_);
    tipContour_->Close();
    tipContour_->Flatten(kStampTipFlattenStep, 1, false);
    tipContour_->closed = 1;
  }
  tipContour_->RecomputeBounds();
}

void CDW_KoltObjectShapeFreehandBrush::Stamp(double cx, double cy) {
  const double h = tipSize_ / 2;
  const TDW_BrushStamp stamp{cx - h, cy - h, cx + h, cy + h};
  // With both lists empty this is the first stamp, and bounds_ is replaced: a union would take in
  // whatever it held before.
  if (newStamps_.empty() && drawnStamps_.empty()) {
    bounds_ = stamp;
  } else {
    bounds_.left = std::min(bounds_.left, stamp.left);
    bounds_.top = std::min(bounds_.top, stamp.top);
    bounds_.right = std::max(bounds_.right, stamp.right);
    bounds_.bottom = std::max(bounds_.bottom, stamp.bottom);
  }
  newStamps_.push_back(stamp);
}

void CDW_KoltObjectShapeFreehandBrush::AddPoint(double x, double y) {
  // A rejected point is dropped entirely; the base class does not see it either, so the next point
  // connects to the last accepted one.
  if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxCoordinateInches ||
      std::fabs(y) > kMaxCoordinateInches)
    return;
  const CDW_PointD p(x * kStampUnitsPerInch, y * kStampUnitsPerInch);
  const std::optional<CDW_PointD> last = LastPoint();
  if (!last) {
    Stamp(p.x, p.y);
  } else {
    const double dx = p.x - last->x, dy = p.y - last->y;
    const double v = std::hypot(dx, dy);
    if (v > 0) {
      // Stamps lie a twentieth of the tip apart, but at least 0.5 units. A tip of 24 gives 1.2:
      // moving 3 units stamps at 0, 1.2 and 3. The previous point is stamped again, and the last
      // gap may be up to two steps wide.
      const double step = std::max(tipSize_ * 0.05, 0.5);
      const double ux = dx / v, uy = dy / v;
      double r = v;
      if (v > step) {
        double qx = last->x, qy = last->y;
        for (;;) {
          Stamp(qx, qy);
          r -= step;
          if (!(r > step)) break;
          qx += ux * step;
          qy += uy * step;
        }
      }
      if (r > 0) Stamp(p.x, p.y);
    }
  }
  // Comes last, because LastPoint above must still answer the previous point. A repeated point
  // adds no stamp but is passed on here too.
  CDW_KoltObjectShapeFreehand::AddPoint(x, y);
}

void CDW_KoltObjectShapeFreehandBrush::AddNewStampFigures(CDW_DrawContext& layer) const {
  cairo_t* context = layer.GetContext();
  if (context == nullptr) return;
  for (const TDW_BrushStamp& stamp : newStamps_) AddStampFigure(context, stamp, tipShape_ == kTipSquare);
}

void CDW_KoltObjectShapeFreehandBrush::MarkNewStampsDrawn() {
  drawnStamps_.insert(drawnStamps_.end(), newStamps_.begin(), newStamps_.end());
  newStamps_.clear();
}

// Each call paints just the stamps added since the previous one, so a long stroke is not redrawn
// for every point.
void CDW_KoltObjectShapeFreehandBrush::DrawNewStamps(CDW_DrawContext& layer) {
  AddNewStampFigures(layer);
  layer.Fill();
  MarkNewStampsDrawn();
}

// Leaves the figures in the layer's path without filling them, yet still marks the stamps as drawn
// so that they count for the final shape.
void CDW_KoltObjectShapeFreehandErase::DrawNewStamps(CDW_DrawContext& layer) {
  AddNewStampFigures(layer);
  MarkNewStampsDrawn();
}

// Null when nothing was drawn or tracing fails; otherwise the caller owns the new shape.
CDW_KoltObjectShape* CDW_KoltObjectShapeFreehandBrush::BuildShape() const {
  if (drawnStamps_.empty() || tipContour_ == nullptr) return nullptr;
  if (drawnStamps_.size() > 1) return TraceStamps();
  const TDW_BrushStamp& stamp = drawnStamps_.front();
  CDW_KoltPath* contour = tipContour_->Clone(0);
  contour->Translate(stamp.left, stamp.top);
  contour->closed = 1;
  contour->RecomputeBounds();
  auto* shape = new CDW_KoltObjectShape();
  shape->GetPathList()->AppendPath(contour);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

CDW_KoltObjectShape* CDW_KoltObjectShapeFreehandBrush::TraceStamps() const {
  const TDW_StampTracer tracer = GetStampTracer();
  if (tracer == nullptr || drawnStamps_.empty()) return nullptr;
  // For stamps reaching from 88 to 112 the origin is 78 and the mask is 44 pixels wide.
  const double originX = bounds_.left - kStampMaskMargin, originY = bounds_.top - kStampMaskMargin;
  const double width = std::ceil(bounds_.right + kStampMaskMargin - originX);
  const double height = std::ceil(bounds_.bottom + kStampMaskMargin - originY);
  // Written as a negated condition so that NaN fails too. The checks run on doubles, before the
  // casts to int, so neither a side nor the product can overflow.
  if (!(width >= 1 && height >= 1 && width <= kStampMaxMaskSide && height <= kStampMaxMaskSide) ||
      width * height > static_cast<double>(kMaxMaskPixels))
    return nullptr;
  CDW_DrawContext mask;
  if (!mask.Create(static_cast<int>(width), static_cast<int>(height), CDW_DrawContext::kKindMask) ||
      mask.GetContext() == nullptr)
    return nullptr;
  cairo_t* context = mask.GetContext();
  // The tracer counts every non-zero pixel as ink: edge pixels are in or out by their centre, so
  // the traced outline is not grown by half a pixel.
  cairo_set_antialias(context, CAIRO_ANTIALIAS_NONE);
  // Neighbouring stamps overlap heavily; under the even-odd rule the overlaps would cancel out and
  // leave holes.
  cairo_set_fill_rule(context, CAIRO_FILL_RULE_WINDING);
  cairo_translate(context, -originX, -originY);
  cairo_set_source_rgba(context, 0, 0, 0, 1);
  const bool square = tipShape_ == kTipSquare;
  for (const TDW_BrushStamp& stamp : drawnStamps_) AddStampFigure(context, stamp, square);
  cairo_fill(context);
  // Pending drawing has to reach the pixel buffer before it is read directly.
  mask.Flush();
  bool flipped = false;
  const unsigned char* pixels = mask.GetPixels(flipped);
  if (pixels == nullptr) return nullptr;
  CDW_KoltObjectShape* shape =
      tracer(pixels, static_cast<int>(width), static_cast<int>(height), mask.GetStride());
  if (shape == nullptr) return nullptr;
  // A trace without contours counts as a failure, and the shape, which is owned here until it is
  // returned, is deleted.
  if (shape->GetPathList()->PathCount() == 0) {
    delete shape;
    return nullptr;
  }
  // Undoes the shift into the mask. Translate takes inches, so an origin of 78 is passed as
  // 0.8125.
  shape->Translate(originX / kStampUnitsPerInch, originY / kStampUnitsPerInch, kTransformStore);
  return shape;
}
