// Start-up registration of the design tools' gradient: after RegisterGradientFactory,
// CDW_KoltGradient::Create makes CDW_KoltGradientRecord objects and gradient fills are drawn
// through their stops and geometry. Idempotent.
#pragma once

void RegisterGradientFactory();

class CDW_KoltGradient;
struct TDW_GradientPaint;

// The paint a drawing context fills with for a gradient; false when it has no stop.
bool GradientToPaint(const CDW_KoltGradient& gradient, TDW_GradientPaint& out);
