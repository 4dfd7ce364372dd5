/*
 * Wraps the C library's process-wide random generator and computes points on lines, handling
 * coincident end points before any division.
 */
#include "draw/DrawHelpers.h"

#include <cmath>
#include <cstdlib>

int RandomInt() { return std::rand(); }

void SeedRandomInt(unsigned seed) { std::srand(seed); }

int RandomInRange(int high, int low) {
  if (high < low) return low;
  // In 64 bits: the span of the full int range does not fit in an int.
  const long long span = static_cast<long long>(high) - low + 1;
  // For high 6 and low 1 the span is 6, the remainder 0 to 5 and the result 1 to 6.
  return static_cast<int>(low + std::rand() % span);
}

CFStringEncoding GetTextEncoding() { return kCFStringEncodingUTF8; }

void PointAtDistance(const CDW_PointD& from, const CDW_PointD& to, double distance, CDW_PointD& out) {
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  if (length == 0.0) {
    out = from;
    return;
  }
  out = {from.x + distance * (to.x - from.x) / length, from.y + distance * (to.y - from.y) / length};
}

void ProjectPointOnSegment(double px, double py, double ax, double ay, double bx, double by, double& outX,
                           double& outY, bool clamp) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double lengthSquared = dx * dx + dy * dy;
  if (lengthSquared == 0.0) {
    outX = ax;
    outY = ay;
    return;
  }
  // t is 0 at A and 1 at B. For A (0,0), B (10,0), P (15,3) it is 1.5: clamped gives (10,0),
  // unclamped (15,0).
  double t = (dx * (px - ax) + dy * (py - ay)) / lengthSquared;
  if (clamp) {
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
  }
  outX = ax + t * dx;
  outY = ay + t * dy;
}
