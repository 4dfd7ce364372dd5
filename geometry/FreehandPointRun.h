// Clean-up of freehand strokes: reduction of a dense point run to the points needed within a
// tolerance (Ramer-Douglas-Peucker), and least-squares fitting of a run by a chain of cubic
// Béziers (Schneider's method: chord-length parameters, fixed end tangents, Newton
// reparameterisation, split at the worst point). Document units; pure functions, any thread.
#pragma once

#include <vector>

#include "base/CDW_Point.h"

class CDW_KoltPath;

// The kept points of the run, in order, first and last always included; fewer than three points
// come back as they are. A closed run (first point equal to the last) is measured by the
// distance to that point.
std::vector<const CDW_PointD*> ReducePointRun(const std::vector<const CDW_PointD*>& points,
                                              double tolerance);

// ReducePointRun, appending a copy of every kept point to out.
void ReducePointRunCopy(const std::vector<const CDW_PointD*>& points, double tolerance,
                        std::vector<CDW_PointD>& out);

// A new contour (role 0, caller owns it, also stored in slot): a MoveTo to the first point and the
// fitted cubics; null for an empty run. error bounds the squared distance of the points to the
// curves. Points with a non-finite coordinate are left out; a run of coincident points gives its
// single point.
CDW_KoltPath* FitCubicChain(CDW_KoltPath*& slot, const std::vector<const CDW_PointD*>& points,
                            double error);
