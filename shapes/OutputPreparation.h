// The geometry the output set of a cut or engrave run needs (welding and cropping), offered to
// the device layer through the object services, which cannot reach this library directly.
//
// Units: internal units (1/96 inch). Ownership: every returned shape or object is new and owned by
// the caller; the given objects are not changed. Main thread only.
#pragma once

#include <vector>

class CDW_KoltObject;
class CDW_KoltObjectShape;

// One shape uniting the outlines of two or more objects (Clipper union), carrying the attributes
// of the first; with simplify the united outline is simplified at 0.1. The threshold is taken for
// the callers' sake and not consulted. Null for fewer than two objects or a refused outline.
CDW_KoltObjectShape* WeldObjects(const std::vector<CDW_KoltObject*>& objects, bool simplify, double threshold);

// Registers WeldObjects and the crop utility's Crop as the object services' weldObjects and
// cropObject. Called once at start-up.
void RegisterOutputPreparationServices();
