/*
 * Centres the given shapes in the buffer at a fixed scale and draws their outlines there.
 * ShowObjects stores the list and fills the buffer, then Render draws over the fill before Redraw
 * is called. Bounds are measured in inches and turned back into document units for the
 * translation.
 */
#include "designtools/ui/CDW_KoltControlLatticePreview.h"

#include <algorithm>

#include "document/CDW_KoltObject.h"
#include "document/ObjectDrawing.h"

namespace {

constexpr double kLatticePreviewUnitsPerInch = 96.0;
constexpr std::uint32_t kLatticePreviewFlags =
    kDrawStroke | kDrawFill | kDrawFillColourOverride | kDrawStrokeColourOverride | kDrawHairline;

}  // namespace

void CDW_KoltControlLatticePreview::ShowObjects(const std::vector<CDW_KoltObject*>& shapes, bool inverse) {
  shapes_ = shapes;
  inverse_ = inverse;
  // Without a buffer the list is still stored, so the size queries answer for the new shapes.
  if (!FitBuffer()) return;
  buffer_.FillAll(inverse ? kDarkBlue : kWhite);
  buffer_.SetLineWidth(1);
  Render();
  Redraw();
}

void CDW_KoltControlLatticePreview::Clear() {
  shapes_.clear();
  if (!FitBuffer()) return;
  buffer_.FillAll(kWhite);
  Redraw();
}

void CDW_KoltControlLatticePreview::GetObjectsSize(double& width, double& height) const {
  double left = 0, top = 0;
  GetObjectsOrigin(left, top);
  double right = left, bottom = top;
  for (const CDW_KoltObject* shape : shapes_) {
    right = std::max(right, shape->GetBounds().right / kLatticePreviewUnitsPerInch);
    bottom = std::max(bottom, shape->GetBounds().bottom / kLatticePreviewUnitsPerInch);
  }
  width = right - left;
  height = bottom - top;
  if (width == 0) width = 1;
  if (height == 0) height = 1;
}

void CDW_KoltControlLatticePreview::GetObjectsOrigin(double& x, double& y) const {
  x = y = 0;
  // The first shape sets the origin outright; a minimum taken from 0 would stay at 0 for shapes
  // that all lie at positive coordinates.
  bool first = true;
  for (const CDW_KoltObject* shape : shapes_) {
    const double left = shape->GetBounds().left / kLatticePreviewUnitsPerInch;
    const double top = shape->GetBounds().top / kLatticePreviewUnitsPerInch;
    x = first ? left : std::min(x, left);
    y = first ? top : std::min(y, top);
    first = false;
  }
}

void CDW_KoltControlLatticePreview::Render() {
  if (shapes_.empty()) return;
  const double width = buffer_.GetWidth(), height = buffer_.GetHeight();
  const double margin = 0.05 * width;
  double w = 0, h = 0, x = 0, y = 0;
  GetObjectsSize(w, h);
  GetObjectsOrigin(x, y);
  const double u = kLatticePreviewUnitsPerInch;
  buffer_.Save();
  // Brings the middle of the bounds to the middle of the buffer: in a buffer 200 wide, bounds from
  // 96 to 288 units give 100 - 96 - 96 = -92, and their middle 192 lands on 100.
  buffer_.Translate((width - 2 * margin) * 0.5 + margin - x * u - w * u * 0.5,
                    (height - 2 * margin) * 0.5 + margin - y * u - h * u * 0.5);
  const std::uint32_t colour = inverse_ ? kWhite : kDarkBlue;
  for (CDW_KoltObject* shape : shapes_) DrawOutline(*shape, buffer_, kLatticePreviewFlags, colour, colour);
  buffer_.Restore();
}
