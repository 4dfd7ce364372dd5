/*
 * Shifts points by a sine-weighted amount that falls to nothing at the centre of the bounds. The
 * warp points back to its effect and reads the strength there for each point, so Update has no
 * setting to copy before it starts.
 */
#include "designtools/CDW_KoltFxSphericalMap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool CDW_KoltFxSphericalMapSettings::SetStrength(std::int32_t percent) {
  if (percent < kMinStrength || percent > kMaxStrength) return false;
  strength = percent;
  return true;
}

CDW_KoltTranslateCurve_SphericalMap::CDW_KoltTranslateCurve_SphericalMap(CDW_KoltFxSphericalMap* effect)
    : effect_(effect) {}

double CDW_KoltTranslateCurve_SphericalMap::RadiusOfHeight(double height) {
  // The second term can be the smaller one only for heights below 5: a height of 96 gives 47, a
  // height of 3 gives 0.
  if (height < 1) return -2;
  return std::min(std::ceil(height / 2) - 1, std::floor(height) - 3);
}

void CDW_KoltTranslateCurve_SphericalMap::TranslatePoint(double x, double y, double& outX, double& outY) {
  const std::int32_t amount =
      effect_ != nullptr ? effect_->settings.strength : CDW_KoltFxSphericalMapSettings::kDefaultStrength;
  const double width = (sourceBounds[2] - sourceBounds[0]) * 96.0;
  const double height = (sourceBounds[3] - sourceBounds[1]) * 96.0;
  const double left = center[0] - width / 2;
  const double top = center[1] - height / 2;
  const double u = x - left;
  const double v = y - top;
  const double a = std::clamp(amount / 100.0, -1.0, 1.0);
  const double k = a * RadiusOfHeight(height);
  const double fx = (width / 2 - u) / (width / 2) * k;
  const double fy = (height / 2 - v) / (height / 2) * k;
  // At strength 100 and 96 by 96 units k is 47: the left edge's midpoint moves 47 right and its
  // corners stay. At -100 this offset cancels the midpoint's move and brings the corners 47 in
  // instead.
  const double offsetX = a < 0 ? -fx : 0.0;
  const double offsetY = a < 0 ? -fy : 0.0;
  // Truncated as doubles: a huge value must not pass through an integer conversion.
  const double mappedY = top + std::trunc(fy * std::sin(std::numbers::pi * u / width) + v + offsetY);
  const double mappedX = left + std::trunc(fx * std::sin(std::numbers::pi * v / height) + u + offsetX);
  KeepUsableWarpPoint(x, y, mappedX, mappedY, outX, outY);
}

CDW_KoltFxSphericalMap::CDW_KoltFxSphericalMap() : warp(this) {}

CDW_KoltFxSphericalMap::~CDW_KoltFxSphericalMap() { ClearResults(); }

bool CDW_KoltFxSphericalMap::Update() {
  ClearResults();
  return TranslateSources(warp);
}
