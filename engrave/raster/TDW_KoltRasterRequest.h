// What the laser driver hands the raster part of a job: the raster objects, the area, the preset
// and the bounds. Nothing in it is owned.
//
// Units: area and bounds in inches; the area width runs along the machine's x (the stored mat
// height), the area height along its y.
#pragma once

#include <vector>

class CDW_KoltEngravePreset;
class CDW_KoltObject;
class CDW_KoltCutterSettings_Engrave;
class TDW_KoltDocument;

struct TDW_KoltRasterRequest {
  // The objects the preset engraves as raster, sorted by tree order.
  std::vector<CDW_KoltObject*> objects;
  double areaWidth = 1.0;
  double areaHeight = 1.0;
  int overlapRows = 0;
  const CDW_KoltEngravePreset* settings = nullptr;
  const TDW_KoltDocument* document = nullptr;
  // Passed to the preset's resolution queries.
  CDW_KoltCutterSettings_Engrave* engraverSettings = nullptr;
  // Left, top, right, bottom of the raster objects' union.
  double bounds[4] = {0, 0, 0, 0};
  // Left, top, right, bottom of the whole job (raster and vector objects): the mirror centre that
  // the vector part and the preview use too. All zero: the bounds above.
  double jobBox[4] = {0, 0, 0, 0};
};
