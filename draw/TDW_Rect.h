// An integer rectangle in pixels: left and top inclusive, right and bottom exclusive, y growing
// downwards. Taken by the drawing contexts and by controls.
#pragma once

#include <cstdint>

struct TDW_Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  bool operator==(const TDW_Rect& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
};
