// Device coordinates are whole units: the dialects round half up or cut towards zero.
#pragma once

#include <cmath>

inline int RoundToDeviceUnit(double v) { return static_cast<int>(std::trunc(v + 0.5)); }
inline int TruncToDeviceUnit(double v) { return static_cast<int>(std::trunc(v)); }
