#include "devices/drivers/CutAngles.h"

#include <cmath>

namespace kolt_cut {

double Direction(double x0, double y0, double x1, double y1) {
  return std::atan2(y1 - y0, x1 - x0) * kDegreesPerRadian;
}

double NormalizeAngle(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  if (a >= 360.0) a -= 360.0;
  return a;
}

double AngleDifference(double a, double b) {
  double d = std::fabs(NormalizeAngle(a) - NormalizeAngle(b));
  return d > 180.0 ? 360.0 - d : d;
}

double SegmentTurnAngle(double a, double b, double c, double d, double e, double f, double g, double h) {
  double turn = Direction(e, f, g, h) - Direction(a, b, c, d);
  // Both directions lie in (-180, 180]; a raw difference beyond half a turn is the same turn the
  // other way round (179 to -179 is a 2-degree bend, not -358).
  if (turn > 180.0) turn -= 360.0;
  if (turn <= -180.0) turn += 360.0;
  return turn;
}

}  // namespace kolt_cut
