/*
 * Shifts each point by two sine profiles, one per axis, whose size comes from the strength and the
 * height of the bounds. Update clears the old results and runs the sources through the warp, whose
 * TranslatePoint rebuilds the box in document units and hands it to the static MapPoint. That
 * function needs no effect object and works from its arguments alone.
 */
#include "designtools/CDW_KoltFxBarrelDistortion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "designtools/CDW_KoltFxSphericalMap.h"
#include "document/CDW_KoltObjectGroup.h"

bool CDW_KoltFxBarrelDistortionSettings::SetStrength(std::int32_t value) {
  if (value < kMinStrength || value > kMaxStrength) return false;
  strength_ = value;
  return true;
}

CDW_KoltTranslateCurve_BarrelDistortion::CDW_KoltTranslateCurve_BarrelDistortion(
    CDW_KoltFxBarrelDistortion* effect)
    : effect_(effect) {}

void CDW_KoltTranslateCurve_BarrelDistortion::MapPoint(double x, double y, double strength, double left,
                                                       double top, double width, double height, double& outX,
                                                       double& outY) {
  outX = x;
  outY = y;
  // A straight line has no box to distort (and would divide by zero).
  if (!(width > 0) || !(height > 0)) return;
  const double hw = 0.5 * width, hh = 0.5 * height;
  const double u = x - left, v = y - top;
  const double s = strength / 100;
  const double k = std::clamp(s, -1.0, 1.0) * CDW_KoltTranslateCurve_SphericalMap::RadiusOfHeight(height);
  // The pull fades to 0 on the centre line and changes sign beyond it. With k = 20 and a height of
  // 100, the middle of the top edge moves from 0 to 20 and that of the bottom edge from 100 to 80.
  const double ky = k * (hh - v) / hh;
  const double kx = k * (hw - u) / hw;
  double mappedY = v + ky * std::sin(std::numbers::pi * u / width);
  double mappedX = u + kx * std::sin(std::numbers::pi * v / height);
  // Taking the full pull off again holds the middles and moves the corners instead. With k = -20,
  // a top corner gets 0 + 0 + 20 = 20, while the top middle gets 0 - 20 + 20 = 0.
  if (s < 0) {
    mappedY -= ky;
    mappedX -= kx;
  }
  KeepUsableWarpPoint(x, y, left + mappedX, top + mappedY, outX, outY);
}

void CDW_KoltTranslateCurve_BarrelDistortion::TranslatePoint(double x, double y, double& outX, double& outY) {
  const double strength = effect_ != nullptr ? effect_->settings.GetStrength()
                                             : CDW_KoltFxBarrelDistortionSettings::kDefaultStrength;
  const double width = (sourceBounds[2] - sourceBounds[0]) * 96.0;
  const double height = (sourceBounds[3] - sourceBounds[1]) * 96.0;
  MapPoint(x, y, strength, center[0] - 0.5 * width, center[1] - 0.5 * height, width, height, outX, outY);
}

CDW_KoltFxBarrelDistortion::CDW_KoltFxBarrelDistortion() : warp(this) {}

CDW_KoltFxBarrelDistortion::~CDW_KoltFxBarrelDistortion() { ClearResults(); }

bool CDW_KoltFxBarrelDistortion::Update() {
  ClearResults();
  return TranslateSources(warp);
}

CDW_KoltObjectGroup* CDW_KoltFxBarrelDistortion::BuildResult() {
  CDW_KoltObjectGroup* group = CDW_KoltFx::BuildResult();
  CentreOnBounds(*group);
  return group;
}

bool CDW_KoltFxBarrelDistortion::Commit(CDW_UndoAction_Kolt* /*undoStep*/) {
  return CommitGathered("<barreldistort>", nullptr);
}
