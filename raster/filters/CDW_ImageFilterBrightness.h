// Brightness and contrast of 24- and 32-bit images around a pivot grey value.
#pragma once

#include <cstdint>

#include "raster/filters/CDW_ImageFilter.h"

class CDW_ImageFilterBrightness : public CDW_ImageFilter {
 public:
  // Brightness 0, contrast 0, pivot 127.
  CDW_ImageFilterBrightness();

  // Copies brightness and contrast; the copy has the default pivot.
  CDW_ImageFilter* Clone() const override;
  // In place, from a deep copy. False, image unchanged, for depths other than 24 and 32.
  bool Apply(CDW_Image& image) override;
  bool ReadSettings(const CDW_XmlAttributes& attributes) override;
  bool WriteSettings(CDW_XmlWriter& writer) const override;

  // Writes the adjusted red, green and blue of every source pixel into the destination (same
  // width, height and depth, 24 or 32 bits); the destination's alpha bytes stay. False, nothing
  // written, when the images do not match so.
  bool ApplyTo(const CDW_Image& source, CDW_Image& destination) const;

  // Any value is taken (the controls keep to -100 .. 100); a change fires the change event.
  void SetBrightness(std::int32_t value);
  void SetContrast(std::int32_t value);
  // No event: the pivot is set by code, never by the user.
  void SetPivot(std::int32_t value) { pivot_ = value; }
  std::int32_t GetBrightness() const { return brightness_; }
  std::int32_t GetContrast() const { return contrast_; }
  std::int32_t GetPivot() const { return pivot_; }

 private:
  std::int32_t brightness_ = 0;
  std::int32_t contrast_ = 0;
  std::int32_t pivot_ = 127;
};
