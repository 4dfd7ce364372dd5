// CDW_KoltObjectUtilsCrop: cuts one object down to an axis-aligned rectangle and returns the part
// inside as a new object; the object itself is not changed. Closed crop intersects the object's
// areas with the rectangle through the boolean utility (contours stay closed); open crop clips
// every segment of the outline against the rectangle's four sides in turn (left, right, top,
// bottom) and gives the open pieces of the outline that lie inside.
//
// Units: internal units (1/96 inch) throughout. Ownership: every returned object is new and owned
// by the caller. The utility lists no sources; it is created, used and destroyed by its caller.
// Failures: a rectangle with a non-finite edge gives no result; closed crop gives none either when
// the Clipper layer refuses the object (non-finite or huge coordinates). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/CDW_Point.h"
#include "geometry/TDW_BezierSegment.h"
#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltObjectShape;
class CDW_KoltPathNode;

class CDW_KoltObjectUtilsCrop : public CDW_KoltObjectUtilsBase {
 public:
  // Mode bit 0 of Crop: closed crop.
  static constexpr int kCropClosed = 1;
  // The inner side of a cut line: which points CropByLine keeps (a point on the line is kept).
  enum CropSide : int {
    kCropSideLeft = 0,    // x >= the line's x
    kCropSideRight = 1,   // x <= the line's x
    kCropSideTop = 2,     // y >= the line's y
    kCropSideBottom = 3,  // y <= the line's y
  };

  CDW_KoltObjectUtilsCrop() = default;
  ~CDW_KoltObjectUtilsCrop() override;

  // The part of object inside the rectangle: with kCropClosed a folder "<Intersection>" (empty when
  // they do not overlap), else a shape of open pieces (empty when nothing is inside). The result
  // takes the object's style and effect settings. Null for a missing object, a non-finite
  // rectangle or a refused closed crop.
  CDW_KoltObject* Crop(CDW_KoltObject* object, double left, double top, double right, double bottom,
                       int mode);
  // Crop with a rectangle in whole internal units.
  CDW_KoltObject* CropToIntRect(CDW_KoltObject* object, std::int32_t left, std::int32_t top,
                                std::int32_t right, std::int32_t bottom, int mode);

  // A new shape holding the parts of the object's effective outline (all effects) that lie on the
  // inner side of the cut line p1-p2 (vertical for the left and right sides, horizontal for the
  // others); crossings count only within the segment p1-p2. Pieces whose ends meet come back
  // closed, all others open. Never null.
  static CDW_KoltObjectShape* CropByLine(const CDW_KoltObject* object, const CDW_PointD& p1,
                                         const CDW_PointD& p2, int side);
  // Appends to pieces the cubic split at its crossings with the line through p1 and p2 that lie
  // within the bounding box of p1 and p2 (up to four pieces, in curve order). Crossings at the
  // cubic's own end points split nothing; nothing is appended when the cubic does not cross.
  static void SplitCubicAtLine(const TDW_BezierSegment& cubic, const CDW_PointD& p1, const CDW_PointD& p2,
                               std::vector<TDW_BezierSegment>& pieces);
  // The parameters, ascending and without repeats, at which the cubic meets the cut line p1-p2
  // strictly between its end points (the crossings SplitCubicAtLine splits at).
  static void CubicCrossings(const TDW_BezierSegment& cubic, const CDW_PointD& p1, const CDW_PointD& p2,
                             std::vector<double>& parameters);
  // The next segment of a contour's nodes from the anchor at index from, as CDW_KoltPath stores
  // them: a line to nodes[next], or a cubic through nodes[next - 2] and nodes[next - 1]. A handle
  // run that is not two handles before an anchor is passed over as a line. False at the end.
  static bool NextSegment(const std::vector<CDW_KoltPathNode*>& nodes, std::size_t from, std::size_t& next,
                          bool& cubic);
};
