// The two-value point record of the Bezier arithmetic, the point-to-segment distance and the curve
// fitting; plain values, any thread.
#pragma once

struct TDW_Vector2D {
  double x = 0;
  double y = 0;

  void Clear() { x = y = 0; }
  TDW_Vector2D& Set(double newX, double newY) {
    x = newX;
    y = newY;
    return *this;
  }
};
