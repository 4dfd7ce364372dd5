// Polygon tests shared by the contour containment operations and the path list's hole marking.
#pragma once

#include <vector>

#include "base/CDW_Point.h"

class CDW_KoltPath;

namespace kolt_geometry {

// Flattening used by containment and overlap tests (tolerance 5, scale 1, no line subdivision).
constexpr double kContainmentTolerance = 5.0;
// Slack of the loose bounds test: a difference truncated to a whole number may reach 20.
constexpr double kContainmentSlack = 20.0;

// Even-odd crossing test of (x, y) against the polygon closed by the edge from last to first.
bool PolygonContainsPoint(const std::vector<CDW_PointD>& polygon, double x, double y);
// The bounds pre-test of CDW_KoltPath::ContainsPath (outer closed flag not checked here).
bool ContainmentBoundsPass(const CDW_KoltPath& outer, const CDW_KoltPath& inner, bool slack);
// Steps 4 to 6 of the containment test on flattened polylines.
bool PolylineInsidePolyline(const std::vector<CDW_PointD>& outer, const std::vector<CDW_PointD>& inner);

}  // namespace kolt_geometry
