// Small helpers used across the program: random integers, two point constructions of plane
// geometry and the text encoding of CFString conversions.
#pragma once

#include "base/CDW_Point.h"
#include "platform/CoreFoundation.h"

// rand(): 0 .. RAND_MAX. Start-up seeds the generator once.
int RandomInt();
// Seeds the generator behind RandomInt (start-up once; tests for a repeatable run).
void SeedRandomInt(unsigned seed);
// A uniform integer from low to high inclusive (the upper bound comes first); low when high is
// below low.
int RandomInRange(int high, int low);
// kCFStringEncodingUTF8: the encoding of every conversion between CDW_String and CFString.
CFStringEncoding GetTextEncoding();

// out = from + distance * (to - from) / |to - from|; out = from when the two coincide.
void PointAtDistance(const CDW_PointD& from, const CDW_PointD& to, double distance, CDW_PointD& out);
inline void PointTowards(const CDW_PointD& a, const CDW_PointD& b, double distance, CDW_PointD& out) {
  PointAtDistance(a, b, distance, out);
}
// The foot of P on the line through A and B; with clamp, limited to the segment. A point segment
// (A = B) gives A.
void ProjectPointOnSegment(double px, double py, double ax, double ay, double bx, double by, double& outX,
                           double& outY, bool clamp);
inline void NearestPointOnSegment(double px, double py, double ax, double ay, double bx, double by,
                                  double& outX, double& outY, bool clamp) {
  ProjectPointOnSegment(px, py, ax, ay, bx, by, outX, outY, clamp);
}
