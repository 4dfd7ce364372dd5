/*
 * Checks values for one image export and hands them to the renderer's options. A setter stores a
 * value only once it passes its test, so a refused one leaves the earlier value in place.
 * ToRenderOptions tests nothing but the range of the format type and leaves members it does not
 * set, such as the tile list, as the caller prepared them.
 */
#include "printcut/TDW_ExportImageOptions.h"

#include <cmath>

#include "printcut/TDW_DesignRenderer.h"

bool TDW_ExportImageOptions::SetCropBorderX(double value) {
  // The negated comparison also refuses a NaN, for which value >= 0 is false; isfinite is then
  // needed only for positive infinity.
  if (!(value >= 0) || !std::isfinite(value)) return false;
  cropBorderX = value;
  return true;
}

bool TDW_ExportImageOptions::SetCropBorderY(double value) {
  if (!(value >= 0) || !std::isfinite(value)) return false;
  cropBorderY = value;
  return true;
}

bool TDW_ExportImageOptions::SetShadowOpacity(double value) {
  if (!(value >= 0 && value <= 1)) return false;
  shadowOpacity = value;
  return true;
}

bool TDW_ExportImageOptions::SetShadowBlur(double value) {
  if (!(value >= 0) || !std::isfinite(value)) return false;
  shadowBlur = value;
  return true;
}

bool TDW_ExportImageOptions::SetShadowOffsetX(double value) {
  shadowOffsetX = value;
  return true;
}

bool TDW_ExportImageOptions::SetShadowOffsetY(double value) {
  shadowOffsetY = value;
  return true;
}

void TDW_ExportImageOptions::ToRenderOptions(TDW_RenderOptions& options) const {
  // Outside 0 to 3, svgUnits keeps the value it came in with.
  if (formatType >= 0 && formatType <= 3) options.svgUnits = formatType;
  options.horizontalResolution = resolution;
  options.verticalResolution = resolution;
  options.regMarks = regMarks;
  options.selectedOnly = selectionOnly;
  options.transparentBackground = transparentBackground;
  // The SVG dialog's fixed-72-DPI choice would be lost on the way to the SVG exporter otherwise.
  options.svgFixedDpi = svgDs;
  options.cropToDesign = crop;
  options.marginX = cropBorderX;
  options.marginY = cropBorderY;
  options.backgroundColor = backgroundColor;
  options.shadow = dropShadow;
  options.shadowPerObject = shadowPerLayer;
  options.shadowOffsetX = shadowOffsetX;
  options.shadowOffsetY = shadowOffsetY;
  options.shadowOpacity = shadowOpacity;
  options.shadowBlur = shadowBlur;
  options.shadowColor = shadowColor;
}
