/*
 * Range-checked setters of the effect settings, built on one helper that writes the field and
 * returns true only when the value lies within both limits, ends included.
 */
#include "raster/filters/CDW_KoltImageFxSettings.h"

namespace {

bool ImageFxSetInRange(std::int32_t& field, std::int32_t value, std::int32_t low, std::int32_t high) {
  if (value < low || value > high) return false;
  field = value;
  return true;
}

}  // namespace

bool CDW_KoltImageFxBrightnessSettings::SetBrightness(std::int32_t value) {
  return ImageFxSetInRange(brightness, value, -100, 100);
}

bool CDW_KoltImageFxBrightnessSettings::SetContrast(std::int32_t value) {
  return ImageFxSetInRange(contrast, value, -100, 100);
}

bool CDW_KoltImageFxGrayscaleSettings::SetLevels(std::int32_t value) {
  // A value of 1 is refused and leaves the earlier count in place.
  return ImageFxSetInRange(levels, value, 2, 255);
}

bool CDW_KoltImageFxBlackWhiteSettings::SetThreshold(std::int32_t value) {
  return ImageFxSetInRange(threshold, value, 0, 255);
}
