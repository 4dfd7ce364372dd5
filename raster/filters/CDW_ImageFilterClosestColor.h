// The "Closest Color" filter of the trace dialog: black marks the pixels whose weighted colour
// distance to one chosen colour is within the threshold, white all others.
#pragma once

#include <cstdint>

#include "raster/filters/CDW_ImageFilter.h"

struct TDW_PixelRect;

class CDW_ImageFilterClosestColor : public CDW_ImageFilter {
 public:
  CDW_ImageFilterClosestColor();

  // Copies the threshold; the copy's colour is 0.
  CDW_ImageFilter* Clone() const override;
  // The plain threshold of the mean in place (the colour plays no part). False for images that
  // are not 24-bit.
  bool Apply(CDW_Image& image) override;
  bool ReadSettings(const CDW_XmlAttributes& attributes) override;
  bool WriteSettings(CDW_XmlWriter& writer) const override;

  // A change fires the change event.
  void SetThreshold(std::int32_t value);
  // 0x00BBGGRR; no event.
  void SetColor(std::int32_t colour) { colour_ = colour; }
  std::int32_t GetThreshold() const { return threshold_; }
  std::int32_t GetColor() const { return colour_; }
  // Black (0) where (0.299 dr)^2 + (0.587 dg)^2 + (0.114 db)^2 <= threshold^2, else white (255),
  // for the rectangle (or the whole) of a 24- or 32-bit source into an 8-, 24- or 32-bit
  // destination of that size (a 32-bit pixel's fourth byte becomes 0). False, nothing written,
  // for other depths, another size or a rectangle that is empty or not inside the source.
  bool Convert(const CDW_Image& source, CDW_Image& destination, const TDW_PixelRect* rect = nullptr) const;

 private:
  std::int32_t threshold_ = 100;
  std::int32_t colour_ = 0;
};
