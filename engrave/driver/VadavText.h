// Small text and number helpers of the laser job stream: formatted appends and the stream's two
// roundings, kept inside the 32-bit range so that a huge value never converts with undefined
// behaviour.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "devices/drivers/DeviceRounding.h"

namespace kolt_vadav {

inline int TruncValue(double v) { return TruncToDeviceUnit(v); }

// trunc(v + 0.5), as the stream rounds.
inline int RoundValue(double v) { return RoundToDeviceUnit(v); }

// Nearest, halves away from zero: head moves of either sign by the same distance cancel out.
inline int RoundMove(double v) { return v < 0 ? -RoundValue(-v) : RoundValue(v); }

inline void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void AppendFormat(std::string& out, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > 0) out.append(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
}

}  // namespace kolt_vadav
