#include "designtools/CDW_KoltFxTunaCan.h"

#include <cmath>
#include <numbers>

bool CDW_KoltFxTunaCanSettings::IsValidDiameter(double inches) { return std::isfinite(inches) && inches > 0; }

bool CDW_KoltFxTunaCanSettings::IsValidTilt(double degrees) { return std::isfinite(degrees); }

CDW_KoltTranslateCurve_TunaCan::CDW_KoltTranslateCurve_TunaCan(CDW_KoltFxTunaCan* effect) : effect_(effect) {}

void CDW_KoltTranslateCurve_TunaCan::TranslatePoint(double x, double y, double& outX, double& outY) {
  const double tilt = effect_ != nullptr ? effect_->settings.tilt : CDW_KoltFxTunaCanSettings::kDefaultTilt;
  const double diameter =
      (effect_ != nullptr ? effect_->settings.diameter : CDW_KoltFxTunaCanSettings::kDefaultDiameter) * 96.0;
  const double radius = diameter / 2.0;
  const double s = std::sin(-tilt * std::numbers::pi / 180.0);
  const double t = (x - center[0]) * kWrapFactor / diameter;
  const double mappedX = center[0] + radius * std::sin(t);
  const double mappedY = y + s * radius * std::cos(t);
  KeepUsableWarpPoint(x, y, mappedX, mappedY, outX, outY);
}

CDW_KoltFxTunaCan::CDW_KoltFxTunaCan() : warp(this) {}

CDW_KoltFxTunaCan::~CDW_KoltFxTunaCan() { ClearResults(); }

bool CDW_KoltFxTunaCan::Update() {
  ClearResults();
  return TranslateSources(warp);
}
