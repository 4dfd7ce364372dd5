// The "Quantize" filter of colour tracing: smooths the image, gathers its colours in a colour tree
// (an octree with path compression), prunes the tree down to the colour count and maps every
// pixel to the nearest remaining colour. The result is a 24-bit image with that palette.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/filters/CDW_ImageFilter.h"

struct TDW_PixelRect;

class CDW_ImageFilterQuantize2 : public CDW_ImageFilter {
 public:
  CDW_ImageFilterQuantize2();

  // A new filter with the default colour count (the count is not carried over).
  CDW_ImageFilter* Clone() const override;

  void SetColorCount(std::int32_t count) { colorCount_ = count; }
  std::int32_t GetColorCount() const { return colorCount_; }
  // Makes the destination a 24-bit image of the rectangle's (or the source's) size whose pixels
  // are palette colours, sorted by red + green + blue, and gives it that palette. False,
  // destination untouched, for a colour count below 1, a source that is not 24- or 32-bit, or a
  // rectangle that is empty or not inside the source.
  bool Convert(const CDW_Image& source, CDW_Image& destination, const TDW_PixelRect* rect = nullptr) const;

  // The steps, for the conversion and its tests. Grids hold 0x00BBGGRR per pixel, rows in order.
  // The 5 x 5 weighted mean (sum 159) of every pixel at least two pixels inside each border.
  static std::vector<std::uint32_t> SmoothGrid(const std::vector<std::uint32_t>& grid, int width, int height);
  // The reduced palette (at most count colours, sorted by red + green + blue) of the grid's
  // colours; empty for a count below 1 or an empty grid.
  static std::vector<std::uint32_t> BuildPalette(const std::vector<std::uint32_t>& grid, int width,
                                                 int height, std::int32_t count);

 private:
  std::int32_t colorCount_ = 5;
};
