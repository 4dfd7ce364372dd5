// Size and unit of an SVG document, read by CDW_SvgFile::Open (which also fills in the view box).
#pragma once

#include "base/svgtk/CDW_SvgObj.h"

namespace svgtk {

enum : int { kSvgUnitPx = 0, kSvgUnitIn = 1, kSvgUnitCm = 2, kSvgUnitMm = 3 };

class CDW_SvgHeader : public CDW_SvgObj {
 public:
  bool SetSize(double newWidth, double newHeight, int newUnit) {
    width = newWidth;
    height = newHeight;
    unit = newUnit;
    return true;
  }

  double x = 0, y = 0;
  double width = 500, height = 500;  // in the unit below
  double viewBoxX = 0, viewBoxY = 0;
  double viewBoxWidth = 500, viewBoxHeight = 500;  // set by Open
  double scale = 1.0;    // view box units per unit of width and height
  int resolution = 72;   // kept for callers; the file does not use it
  int unit = kSvgUnitPx;
};

}  // namespace svgtk
