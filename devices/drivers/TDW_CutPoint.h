// One point of a cut command, in device units, with its pass mark. Commands own their points as
// separate heap records so that a builder can keep a pointer to the last point it created.
#pragma once

#include <cstdint>

struct TDW_CutPoint {
  static constexpr std::int32_t kPassMark = 1;  // flags bit 0

  double x = 0;
  double y = 0;
  std::int32_t flags = 0;
  std::int32_t mark = 0;  // 1-based pass number the mark carries

  TDW_CutPoint() = default;
  TDW_CutPoint(double px, double py, std::int32_t f = 0, std::int32_t m = 0) : x(px), y(py), flags(f), mark(m) {}
};
