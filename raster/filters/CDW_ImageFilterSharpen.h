// Sharpening with a fixed 5 x 5 kernel.
#pragma once

#include "raster/filters/CDW_ImageFilter.h"

// The fixed 5 x 5 sharpening of 24-bit images (the drawing context runs it after scaling down).
class CDW_ImageFilterSharpen : public CDW_ImageFilter {
 public:
  CDW_ImageFilterSharpen();

  CDW_ImageFilter* Clone() const override;
  // True; 24-bit images are sharpened, an image 2 or 4 pixels wide or high stays as it is.
  bool Apply(CDW_Image& image) override;

  // The odd width of a Gaussian kernel: 2 * ceil(radius) + 1 for a positive radius, else the
  // widest (from 5, by 2) whose outermost weight still counts at 8 bits (3 when 5 fails).
  static int KernelWidth(double radius, double sigma);
  // Convolves the 24-bit image with order x order weights (row-major), in place. Cells outside
  // the image take the nearest edge pixel. False, image unchanged, for an even order, an order
  // larger than the image, or an image that is not 24-bit.
  static bool Convolve(CDW_Image& image, int order, const double* kernel);
};
