// CDW_KoltObjectUtilsStrokePath: turns the stroke of shapes into filled outlines, so that a line
// drawn with a width can be cut as an area. Each shape gets a folder in its place holding the
// shape itself (its stroke removed) and the outline, named after it with " (stroke)" appended and
// filled with the former stroke colour.
//
// The outline is the shape's contours (its shadow outline when it has one) offset by half the
// stroke width to both sides with mitred corners: a closed contour gives a ring, an open one a
// band with butt ends. Calling order: number the page, AddObjects(selection, 0), clear the
// selection, Apply, inside one page-snapshot undo step. Main thread only.
#pragma once

#include <cstdint>

#include "shapes/CDW_KoltObjectUtilsBase.h"
#include "shapes/TDW_ClipperOptions.h"

class CDW_KoltObjectShape;

class CDW_KoltObjectUtilsStrokePath : public CDW_KoltObjectUtilsBase {
 public:
  static constexpr const char* kNameSuffix = " (stroke)";
  // The miter limit of the outline is the stroke's times this.
  static constexpr double kMiterFactor = 0.99;

  CDW_KoltObjectUtilsStrokePath() = default;
  ~CDW_KoltObjectUtilsStrokePath() override;

  // StrokeObject for every source in order. 0.
  std::int32_t Apply();
  // Groups and folders pass each child on; texts are left alone (0, as for null); any other
  // object with a stroke width above 0 whose outline can be made goes into a folder with its
  // outline. 1 for every object handled, changed or not.
  std::int32_t StrokeObject(CDW_KoltObject* object);

  // The Clipper options of an object's stroke outline.
  static TDW_ClipperOptions OptionsFor(const CDW_KoltObject& object);
  // The filled outline of the object's stroke (owned by the caller), not placed; null when the
  // stroke has no width or no outline results.
  static CDW_KoltObjectShape* BuildStrokeOutline(const CDW_KoltObject& object);
};
