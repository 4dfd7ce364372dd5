/*
 * Shifts each point vertically by a sine of its x; Update hands the current settings to the warp
 * before it translates the sources.
 */
#include "designtools/CDW_KoltFxWave.h"

#include <cmath>
#include <numbers>

bool CDW_KoltFxWaveSettings::SetFrequency(double value) {
  // The negated test refuses NaN too.
  if (!(value >= 0)) return false;
  frequency_ = value;
  return true;
}

bool CDW_KoltFxWaveSettings::SetAmplitude(double value) {
  if (std::isnan(value)) return false;
  amplitude_ = value;
  return true;
}

void CDW_KoltTranslateCurve_Wave::TranslatePoint(double x, double y, double& outX, double& outY) {
  outX = x;
  // With the defaults, x = 240 gives 90 degrees and adds 19.2 to y.
  outY = y + amplitude * 96.0 * std::sin((360.0 / 96.0) * x * (std::numbers::pi / 180.0) * frequency);
}

CDW_KoltFxWave::CDW_KoltFxWave() = default;

CDW_KoltFxWave::~CDW_KoltFxWave() { ClearResults(); }

bool CDW_KoltFxWave::Update() {
  ClearResults();
  warp.SetParameters(settings.GetFrequency(), settings.GetAmplitude());
  return TranslateSources(warp);
}
