// A drawn freehand stroke made into a shape: the stroke's points are thinned to within one
// document unit, joined by straight lines and fitted with a chain of cubics within the smoothing
// value (a bound on squared distances). Document units (1/96 inch). Main thread, like the objects.
#pragma once

#include <vector>

#include "base/CDW_Point.h"

class CDW_KoltObject;
class CDW_KoltObjectLivarot;
class CDW_KoltObjectShape;

// A new shape (caller owns it) holding the fitted open contour, its matrix the identity; a shape
// without contours when the stroke has no finite point.
CDW_KoltObjectShape* BuildFreehandShape(const std::vector<CDW_PointD>& points, double smoothing);

// The smoothed copy of an object (caller owns it): its outline from the nodes' saved points,
// flattened and refitted within the tolerance (0.01 when not above 0), its tags, the identity as
// its transform. Null for a null object.
CDW_KoltObjectLivarot* MakeSimplifiedCopy(CDW_KoltObject* object, double tolerance);
