/*
 * Scales a point's offset from the centre by one factor that depends on its row, so rows narrow
 * towards a horizon. Update copies angle and distance into the warp, while ReachesHorizon tests
 * the settings themselves.
 */
#include "designtools/CDW_KoltFxTitleCrawl.h"

#include <cmath>
#include <numbers>

bool CDW_KoltFxTitleCrawlSettings::IsValidAngle(double degrees) {
  // Tested in degrees because the tangent taken through a rounded pi is not exactly 0 at 180.
  return std::isfinite(degrees) && std::fmod(degrees, 180.0) != 0.0;
}

bool CDW_KoltFxTitleCrawlSettings::IsValidDistance(double inches) {
  return std::isfinite(inches) && inches > 0;
}

bool CDW_KoltFxTitleCrawlSettings::SetAngle(double degrees) {
  const double folded = FoldAngleBelowTurn(degrees);
  if (!IsValidAngle(folded)) return false;
  angle = folded;
  return true;
}

bool CDW_KoltFxTitleCrawlSettings::SetHeight(double inches) {
  if (!IsValidDistance(inches)) return false;
  distance = inches;
  return true;
}

CDW_KoltTranslateCurve_StarWars::CDW_KoltTranslateCurve_StarWars() = default;

void CDW_KoltTranslateCurve_StarWars::TranslatePoint(double x, double y, double& outX, double& outY) {
  const double d = distance * 96.0 * std::tan(angle * std::numbers::pi / 180.0);
  const double b = y - center[1];
  // At -45 degrees and 3 inches d is -288: a point 144 below the centre gets factor 2, one 288
  // above it 0.5.
  const double mappedX = center[0] + (x - center[0]) * d / (d + b);
  const double mappedY = center[1] + b * d / (d + b);
  // At and next to the horizon there is no image to write.
  KeepUsableWarpPoint(x, y, mappedX, mappedY, outX, outY);
}

CDW_KoltFxTitleCrawl::CDW_KoltFxTitleCrawl() = default;

CDW_KoltFxTitleCrawl::~CDW_KoltFxTitleCrawl() { ClearResults(); }

bool CDW_KoltFxTitleCrawl::ReachesHorizon() const {
  // Stays in inches like bounds_, hence no factor 96.
  const double vanishing = std::abs(settings.distance * std::tan(settings.angle * std::numbers::pi / 180.0));
  return std::abs(bounds_[3] - bounds_[1]) / 2 >= vanishing;
}

bool CDW_KoltFxTitleCrawl::Update() {
  ClearResults();
  warp.SetAngle(settings.angle);
  warp.SetDistance(settings.distance);
  return TranslateSources(warp);
}
