/*
 * Turns a gradient's kind, geometry and stops into the plain paint structure used for drawing, and
 * registers that conversion along with the function that makes new gradient records.
 */
#include "designtools/GradientFactory.h"

#include "designtools/CDW_KoltGradientRecord.h"
#include "document/ObjectDrawing.h"
#include "draw/TDW_GradientPaint.h"

namespace {
CDW_KoltGradient* NewGradientRecord(int kind) {
  auto* gradient = new CDW_KoltGradientRecord(0);
  gradient->SetKind(kind);
  return gradient;
}

}  // namespace

bool GradientToPaint(const CDW_KoltGradient& gradient, TDW_GradientPaint& out) {
  out.kind = gradient.GetKind() == CDW_KoltGradient::kRadial ? TDW_GradientPaint::kRadial : TDW_GradientPaint::kLinear;
  gradient.GetLinearPoints(out.startX, out.startY, out.endX, out.endY);
  gradient.GetRadii(out.startRadius, out.endRadius);
  out.stops.clear();
  for (int i = 0; i < gradient.GetStopCount(); ++i) {
    TDW_KoltGradientStop stop;
    // The mask clears the top byte, so 0xFF112233 becomes 0x112233, and opacity travels
    // separately. A stop that GetStop refuses is skipped, so the result depends on the stops
    // gathered.
    if (gradient.GetStop(i, stop)) out.stops.push_back({stop.position, stop.colour & 0x00FFFFFFu, stop.opacity});
  }
  return !out.stops.empty();
}

void RegisterGradientFactory() {
  CDW_KoltGradient::RegisterFactory(NewGradientRecord);
  SetGradientPaintProvider(GradientToPaint);
}
