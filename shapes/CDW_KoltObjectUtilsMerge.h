// CDW_KoltObjectUtilsMerge: combines the contours of the sources into one compound shape without
// changing the geometry.
//
// Ownership and threading as CDW_KoltObjectUtilsBase: the sources are not owned; a result is
// owned by the caller unless the replace flag put it into the tree. Main thread only.
#pragma once

#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltObjectShape;

class CDW_KoltObjectUtilsMerge : public CDW_KoltObjectUtilsBase {
 public:
  // Bit 0 of the flags: put the result into the tree in place of the sources.
  static constexpr unsigned kMergeReplace = 1;

  // A new shape named "<Merge>" with the first source's fill, stroke, visibility and lock, holding
  // copies of every contour (all effect outputs) of every source's subtree, children first, and
  // their tags. Null without sources (failure reason 2) or without any contour.
  CDW_KoltObjectShape* Merge(unsigned flags);
};
