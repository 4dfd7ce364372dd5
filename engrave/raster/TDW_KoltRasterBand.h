// One band of a raster pass: a strip of raster rows rendered on demand and freed when a scan
// leaves it.
#pragma once

#include <memory>

#include "base/image/CDW_Image.h"

struct TDW_KoltRasterBand {
  int firstRow = 0;  // inclusive, in raster rows
  int lastRow = 0;   // inclusive
  int rasterWidth = 0;
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  // Rows the current scan serves from this band (inclusive).
  int servedFirst = 0;
  int servedLast = -1;
  std::unique_ptr<CDW_Image> picture;  // 8 bits per pixel; absent until rendered
  int index = 0;
};
