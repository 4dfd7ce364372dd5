// Direction and turn helpers of the cut commands. Angles are degrees; directions are atan2(dy, dx).
#pragma once

namespace kolt_cut {

constexpr double kDegreesPerRadian = 57.29577951308232;

// atan2 direction of (x0, y0) -> (x1, y1) in degrees, in (-180, 180].
double Direction(double x0, double y0, double x1, double y1);
// The angle moved into [0, 360) (360 added while negative, 360 taken while 360 or more).
double NormalizeAngle(double degrees);
// The smaller angle between two directions, in [0, 180]: 359 and 1 differ by 2.
double AngleDifference(double a, double b);
// Turn from segment (a, b) -> (c, d) to segment (e, f) -> (g, h), wrapped into (-180, 180].
double SegmentTurnAngle(double a, double b, double c, double d, double e, double f, double g, double h);

}  // namespace kolt_cut
