// The program's layer between design objects and Clipper (polyclipping): an object's contours
// become Clipper's integer polygons (closed set) and polylines (open set) at internal units x 100,
// one Clipper operation runs with fixed fill rules, and the result comes back as a new
// CDW_KoltObjectShape carrying the operands' tags and attributes.
//
// Ownership: new shapes are owned by the caller and never placed into the tree here; operand
// objects are not changed (ClipperCleanObject excepted).
// Failures: an object or contour with a non-finite coordinate, or one beyond what Clipper holds at
// x 100, is refused before any Clipper call (null or false); Clipper's exceptions never leave
// these functions (they give null or false too).
// Threading: main thread only, like the object tree.
#pragma once

#include <polyclipping/clipper.hpp>

#include <cstdint>
#include <vector>

#include "base/CDW_Point.h"
#include "shapes/TDW_ClipperOptions.h"

class CDW_KoltObject;
class CDW_KoltObjectShape;
class CDW_KoltPath;

// Codes of ClipperBooleanOfObjects (A the first operand, B the second).
enum ClipperBooleanCode : int {
  kClipperUnion = 0,
  kClipperIntersection = 1,
  kClipperBMinusA = 2,
  kClipperAMinusB = 3,
  kClipperXor = 4,
  kClipperLinesOfBMinusA = 5,  // B's contours taken as open lines, minus A's areas
};

// Working space of the conversions below, kept by a caller that converts many objects in a row so
// that the buffers grow once instead of once per contour.
struct TDW_ClipperScratch {
  std::vector<CDW_PointD> points;
};

// Appends the object's contours, converted, to the closed or the open set. False (nothing
// appended) for a missing object or one with a refused coordinate.
bool ClipperSplitContours(const CDW_KoltObject* object, ClipperLib::Paths& closedSet,
                          ClipperLib::Paths& openSet, const TDW_ClipperOptions& options);
bool ClipperSplitContours(const CDW_KoltObject* object, ClipperLib::Paths& closedSet,
                          ClipperLib::Paths& openSet, const TDW_ClipperOptions& options,
                          TDW_ClipperScratch& scratch);
// Converts one contour into path (replacing its content). False for a missing contour or one with
// a refused coordinate (path then empty).
bool ClipperPathFromContour(const CDW_KoltPath* contour, ClipperLib::Path& path,
                            const TDW_ClipperOptions& options);
bool ClipperPathFromContour(const CDW_KoltPath* contour, ClipperLib::Path& path,
                            const TDW_ClipperOptions& options, TDW_ClipperScratch& scratch);
// Converts one Clipper path back into a straight-line contour appended to the shape.
void ClipperAppendContour(const ClipperLib::Path& path, CDW_KoltObjectShape& shape,
                          const TDW_ClipperOptions& options, bool closed);
// A new shape holding the closed set as closed contours, then the open set as open contours.
CDW_KoltObjectShape* ClipperShapeFromPaths(const ClipperLib::Paths& closedSet, const ClipperLib::Paths& openSet,
                                           const TDW_ClipperOptions& options);
// The boolean of two objects (ClipperBooleanCode) as a new shape, or null.
CDW_KoltObjectShape* ClipperBooleanOfObjects(const CDW_KoltObject* a, const CDW_KoltObject* b, int code,
                                             const TDW_ClipperOptions& options);
// The union of two or more objects as a new shape; null for fewer than two, or null when refused.
// Neighbouring objects are united first (kolt_clipper::UniteRegions), an object whose rings
// already keep apart taken in as it stands (kolt_clipper::EvenOddRegion): any number of objects
// unites, each Clipper call bounded by the crossings of what it unites.
CDW_KoltObjectShape* ClipperUnionOfObjects(const std::vector<CDW_KoltObject*>& objects,
                                           const TDW_ClipperOptions& options);
// ClipperUnionOfObjects with every object's region united in one Clipper sweep (see
// kolt_clipper::UniteRegionsInOneSweep) while that sweep stays within its work budget: the same
// shape up to Clipper's rounding of crossing points, found faster for objects strung out in a row,
// such as a line of traced letters.
CDW_KoltObjectShape* ClipperUnionOfObjectsInOneSweep(const std::vector<CDW_KoltObject*>& objects,
                                                     const TDW_ClipperOptions& options);
// The union of one or more objects left as path sets, cleaned, plus every object's tags in object
// order (repeats kept). False for an empty list or a refused object.
bool ClipperUnionToPaths(const std::vector<CDW_KoltObject*>& objects, const TDW_ClipperOptions& options,
                         ClipperLib::Paths& closedSet, ClipperLib::Paths& openSet, std::vector<std::int32_t>& tags);
// The offset outline of one object (options.distance, join kind, miter limit, extra outline) as a
// new shape; null when refused.
CDW_KoltObjectShape* ClipperOffsetObject(const CDW_KoltObject* object, const TDW_ClipperOptions& options);
// The offset outline of prepared path sets as a new shape carrying the tags; null when refused.
CDW_KoltObjectShape* ClipperOffsetPaths(const ClipperLib::Paths& closedSet, const ClipperLib::Paths& openSet,
                                        const std::vector<std::int32_t>& tags, const TDW_ClipperOptions& options);
// Rebuilds the object's own outline through Clipper's polygon simplification. False (object
// unchanged) when refused.
bool ClipperCleanObject(CDW_KoltObject* object, const TDW_ClipperOptions& options);

// ClipperBooleanOfObjects with default options whose simplify flag is the argument.
CDW_KoltObjectShape* BooleanOfObjects(const CDW_KoltObject* a, const CDW_KoltObject* b, int code, bool simplify);
// ClipperUnionOfObjects with default options whose simplify flag is the argument.
CDW_KoltObjectShape* UnionOfObjectList(const std::vector<CDW_KoltObject*>& objects, bool simplify);
// ClipperUnionOfObjectsInOneSweep with default options whose simplify flag is the argument.
CDW_KoltObjectShape* UnionOfObjectListInOneSweep(const std::vector<CDW_KoltObject*>& objects, bool simplify);
