/*
 * Converts trace settings between stored fractions and the whole percentages shown to the user.
 * Setters check the range before storing, and getters round back to the nearest percent.
 */
#include "raster/trace/TDW_TraceParams.h"

#include <algorithm>
#include <cstring>

namespace {
// The dialogs' corner scale; deliberately not 4/3 so that "no room for a curve" (4/3) stays a
// corner at every percentage.
constexpr double kTraceParamsCornerScale = 1.333;

int TraceParamsPercentOf(double value) {
  // Adding 0.5 before the cut rounds to nearest: 0.29 * 100 falls just below 29 in floating point
  // and would otherwise read 28.
  return std::clamp(static_cast<int>(value * 100.0 + 0.5), 0, 100);
}
}  // namespace

TDW_TraceParams::TDW_TraceParams() { SelectAllPaletteColors(); }

void TDW_TraceParams::SelectAllPaletteColors() { std::memset(paletteSelection, 1, sizeof paletteSelection); }

bool TDW_TraceParams::SetSampleAmount(unsigned value) {
  // The parameter is unsigned, so a negative argument arrives as a huge value and is refused here
  // too.
  if (value > 30) return false;
  sampleAmount = static_cast<int32_t>(value);
  return true;
}

int TDW_TraceParams::GetThresholdPercent() const { return TraceParamsPercentOf(threshold); }

bool TDW_TraceParams::SetThresholdPercent(unsigned value) {
  if (value > 100) return false;
  threshold = value / 100.0;
  return true;
}

int TDW_TraceParams::GetCornerThresholdPercent() const {
  // The default 1.0 reads as 75 percent, while setting 75 stores 0.99975, so a round trip may
  // shift the stored value slightly.
  return std::min(static_cast<int>(cornerThreshold / kTraceParamsCornerScale * 100.0 + 0.5), 100);
}

bool TDW_TraceParams::SetCornerThresholdPercent(unsigned value) {
  if (value > 100) return false;
  cornerThreshold = value / 100.0 * kTraceParamsCornerScale;
  return true;
}

bool TDW_TraceParams::SetSpeckleSize(unsigned value) {
  if (value > 100) return false;
  speckleSize = static_cast<int32_t>(value);
  return true;
}

int TDW_TraceParams::GetCurveTolerancePercent() const { return TraceParamsPercentOf(curveTolerance); }

bool TDW_TraceParams::SetCurveTolerancePercent(unsigned value) {
  if (value > 100) return false;
  curveTolerance = value / 100.0;
  return true;
}

bool TDW_TraceParams::SetColorCount(int value) {
  if (value < 2 || value > 255) return false;
  colorCount = value;
  return true;
}
