// The "Black & White" filter: reduces an image to black and white against a threshold, plainly or
// dithered with the settings of the dithering base. Used by the black-and-white image effect and,
// without dithering, by the trace dialog for the area it traces.
#pragma once

#include <cstdint>

#include "raster/filters/CDW_ImageFilter.h"
#include "raster/filters/CDW_ImageFilterDitherBase.h"

struct TDW_PixelRect;

// In place for 24-bit images: a pixel becomes white when the integer mean of its three bytes is
// above the threshold, else black. False, image untouched, for other depths.
bool ThresholdImageInPlace(CDW_Image& image, std::int32_t threshold);

class CDW_ImageFilterBlackWhite : public CDW_ImageFilter, public CDW_ImageFilterDitherBase {
 public:
  CDW_ImageFilterBlackWhite();

  // Copies the threshold; the copy has the default dither settings.
  CDW_ImageFilter* Clone() const override;
  // The plain threshold in place; no dithering. False for images that are not 24-bit.
  bool Apply(CDW_Image& image) override;
  bool ReadSettings(const CDW_XmlAttributes& attributes) override;
  bool WriteSettings(CDW_XmlWriter& writer) const override;

  // A change fires the change event.
  void SetThreshold(std::int32_t value);
  std::int32_t GetThreshold() const { return threshold_; }
  // The dithered conversion with values above the threshold white (255), others black (0), into
  // a destination of the rectangle's (or the source's) size. False, nothing written, for depths
  // other than 8, 24 and 32 or sizes that do not match.
  bool Convert(const CDW_Image& source, CDW_Image& destination, const TDW_PixelRect* rect = nullptr);

 protected:
  int QuantizeDither(int value) const override { return value > threshold_ ? 255 : 0; }

 private:
  std::int32_t threshold_ = 127;
};
