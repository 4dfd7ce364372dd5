// Device coordinates are whole units: the dialects round half up or cut towards zero.
#pragma once

#include <algorithm>
#include <cmath>

// Values past the 32-bit range are held at its ends and NaN is 0, never converted with undefined
// behaviour.
inline int TruncToDeviceUnit(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}
inline int RoundToDeviceUnit(double v) { return TruncToDeviceUnit(v + 0.5); }
