// CDW_KoltObjectUtilsShapeCopy: turns design objects into plain outline shapes. Every shape and
// glyph becomes a CDW_KoltObjectShape holding a copy of its source's output outline and look,
// grouped the way the sources were grouped; a text laid along a path gives its glyph outlines.
//
// Calling order: construct, AddObject for each source, Run once, destroy.
// Ownership: the sources are only read; the document is never changed (a preview may copy the
// objects it shows). What Run returns belongs to the caller. Main thread only.
#pragma once

#include <cstdint>

#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltObjectGroup;

struct TDW_ShapeCopyOptions {
  double flattenStep = 5.0;    // step of the flattening, internal units
  double flattenFactor = 1.0;  // factor applied to the flattened points
  std::uint8_t subdivideLines = 1;  // straight segments are subdivided too when flattening
  std::uint8_t flatten = 0;         // every contour of a copy becomes a polyline
  std::uint8_t useFolders = 1;      // a source with children becomes a folder in the result
  std::uint8_t keepGroup = 0;       // the result group even when it holds one object
};

class CDW_KoltObjectUtilsShapeCopy : public CDW_KoltObjectUtilsBase {
 public:
  CDW_KoltObjectUtilsShapeCopy() = default;
  ~CDW_KoltObjectUtilsShapeCopy() override;

  // The copies of every source in list order: a new group, its single child when it holds one
  // (unless keepGroup), or null when nothing could be copied.
  CDW_KoltObject* Run(const TDW_ShapeCopyOptions& options);
  // Copies one object into target; false when the object gave nothing to put there.
  bool CopyInto(CDW_KoltObject* object, CDW_KoltObject* target);
  // The outline copy of one shape or glyph (flattened as the options ask); null without contours.
  CDW_KoltObject* CopyShape(const CDW_KoltObject* object) const;
  // A new group of the outline copies of a text's glyphs, in order (possibly empty).
  static CDW_KoltObject* CopyTextAsShapes(const CDW_KoltObject* text);

  const TDW_ShapeCopyOptions& GetOptions() const { return options_; }

 private:
  TDW_ShapeCopyOptions options_;
};
