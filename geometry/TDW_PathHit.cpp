/*
 * Copies a hit field by field, so both hits share the nodes.
 */
#include "geometry/TDW_PathHit.h"

void TDW_PathHit::Assign(const TDW_PathHit& other) {
  kind = other.kind;
  start = other.start;
  end = other.end;
  handle1 = other.handle1;
  handle2 = other.handle2;
  nearestX = other.nearestX;
  nearestY = other.nearestY;
}
