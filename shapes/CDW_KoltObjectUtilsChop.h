// CDW_KoltObjectUtilsChop: crops the listed objects to a rectangle. Objects whose bounds meet the
// rectangle are cut down to their intersection with it (a text becomes a plain group of its
// cut-down letters); objects wholly outside it, and crossing objects with nothing inside it, are
// deleted. Groups and folders are looked into and stay.
//
// Calling order (the crop tool): AddObjects(selection, 0) or AddPageObjects(page, 0), one undo step
// with a page snapshot, clear the selection, Run; the step is kept only when Run answered above 0.
// Units: the rectangle is inches (y down the page); bounds are compared in internal units.
// Ownership: deleted objects leave the tree; their entries in the source and leaf lists become
// null. New letter groups belong to the tree. Main thread only.
#pragma once

#include <cstdint>

#include "shapes/CDW_KoltObjectUtilsBase.h"

class CDW_KoltObjectUtilsChop : public CDW_KoltObjectUtilsBase {
 public:
  CDW_KoltObjectUtilsChop() = default;
  ~CDW_KoltObjectUtilsChop() override;

  // Crops the sources to the rectangle (inches; the edges may come in either order). Answers the
  // number of objects cut or deleted; 0 (nothing changed) for a non-finite rectangle.
  std::int32_t Run(double left, double top, double right, double bottom);
  // The crop tool's name for Run.
  std::int32_t Crop(double left, double top, double right, double bottom) { return Run(left, top, right, bottom); }
};
