// Unit geometry of the shape tools, in document units (1/96 inch): the star, polygon and triangle
// outlines the tools later scale to the drag, and the spiral's points. Pure functions; any thread.
#pragma once

#include <vector>

#include "base/CDW_Point.h"

class CDW_KoltPathList;

namespace kolt_shapes {

// Half an inch: the unit geometry spans (0, 0) to (96, 96).
constexpr double kUnitRadius = 48;
// The range of star points and polygon corners, whatever a setting holds.
constexpr int kMinCount = 1;
constexpr int kMaxCount = 50;
// A spiral never has more points than this (100 Archimedean turns), whatever its options.
constexpr int kMaxSpiralPoints = 36000;

int ClampCount(int count);

// 2 N points alternating between the unit radius and ratio times it, the first at (96, 48),
// running clockwise on the screen; one closed contour. N is clamped to 1..50.
void AddStar(CDW_KoltPathList& list, int points, double ratio);
// N corners on the unit circle, the first at (96, 48), clockwise on the screen; closed.
void AddPolygon(CDW_KoltPathList& list, int corners);
// Apex at the middle of the top edge, base along the bottom edge; closed.
void AddTriangle(CDW_KoltPathList& list);

struct SpiralOptions {
  double turns = 3.0;
  double divergence = 1.0;   // 1: evenly spaced turns; above 1 they spread outwards
  double innerRadius = 0.0;  // document units: points nearer the centre are left out
  bool clockwise = true;
};

// The spiral about centre whose outer end lies towards end (both document units). Fills points
// and answers how many points were computed (kept or not); empty for options that are not
// finite or turns that are not positive.
int SpiralPoints(const CDW_PointD& centre, const CDW_PointD& end, const SpiralOptions& options,
                 std::vector<CDW_PointD>& points);

}  // namespace kolt_shapes
