// Start-up registration of the design tools' gradient: after RegisterGradientFactory,
// CDW_KoltGradient::Create makes CDW_KoltGradientRecord objects and gradient fills are drawn
// through their stops and geometry. Idempotent.
#pragma once

void RegisterGradientFactory();
