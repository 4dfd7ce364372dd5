// What a drawing context needs of a gradient to fill a path with it. The gradient classes of the
// design tools fill one of these from their own geometry and stops; the drawing library cannot see
// those classes (they live above it).
#pragma once

#include <cstdint>
#include <vector>

struct TDW_GradientStop {
  float position = 0.0f;     // 0..1 along the gradient
  std::uint32_t colour = 0;  // 0x00BBGGRR
  float opacity = 1.0f;      // 0..1
};

struct TDW_GradientPaint {
  enum : int { kLinear = 0, kRadial = 1 };
  int kind = kLinear;  // 1 radial, any other value linear
  double startX = 0.0;
  double startY = 0.0;
  double endX = 0.0;
  double endY = 0.0;
  double startRadius = 0.0;             // radial only
  double endRadius = 0.0;               // radial only
  std::vector<TDW_GradientStop> stops;  // in order of position
};
