/*
 * Shifts and stretches colour values around a pivot by building a 256-entry table from the
 * settings and passing the first three bytes of each pixel through it. Apply copies the image and
 * lets ApplyTo write the result back over the original. The setters fire the change event, whereas
 * cloning and reading settings assign the fields directly and stay silent.
 */
#include "raster/filters/CDW_ImageFilterBrightness.h"

#include <algorithm>
#include <cmath>

#include "base/image/CDW_Image.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"

CDW_ImageFilterBrightness::CDW_ImageFilterBrightness() { SetName("Brightness/Contrast"); }

CDW_ImageFilter* CDW_ImageFilterBrightness::Clone() const {
  auto* copy = new CDW_ImageFilterBrightness;
  copy->brightness_ = brightness_;
  copy->contrast_ = contrast_;
  return copy;
}

void CDW_ImageFilterBrightness::SetBrightness(std::int32_t value) {
  if (value == brightness_) return;
  brightness_ = value;
  FireChange();
}

void CDW_ImageFilterBrightness::SetContrast(std::int32_t value) {
  if (value == contrast_) return;
  contrast_ = value;
  FireChange();
}

bool CDW_ImageFilterBrightness::ReadSettings(const CDW_XmlAttributes& attributes) {
  CDW_XmlNode brightness;
  if (attributes.Get("brightness", brightness)) brightness_ = brightness.GetInt(brightness_);
  CDW_XmlNode contrast;
  if (attributes.Get("contrast", contrast)) contrast_ = contrast.GetInt(contrast_);
  return true;
}

bool CDW_ImageFilterBrightness::WriteSettings(CDW_XmlWriter& writer) const {
  writer.WriteRaw("\" brightness=\"") << int(brightness_);
  writer.WriteRaw("\" contrast=\"") << int(contrast_);
  return true;
}

bool CDW_ImageFilterBrightness::ApplyTo(const CDW_Image& source, CDW_Image& destination) const {
  const int bits = source.GetBitsPerPixel();
  if ((bits != 24 && bits != 32) || destination.GetBitsPerPixel() != bits ||
      destination.GetWidth() != source.GetWidth() ||
      destination.GetHeight() != source.GetHeight() || !source.GetPixels() ||
      !destination.GetPixels())
    return false;
  // Every channel value maps the same way, so the arithmetic runs once per value. It is done in
  // double precision so that values far outside -100 .. 100 cannot overflow.
  const double offset = std::floor(brightness_ * 0.01 * pivot_);
  // Contrast 0 gives factor 1, and -100 gives 0, which turns every channel into the pivot, limited
  // to 0 .. 255. Below -100 the factor is negative and light and dark change places.
  const double factor = (double(contrast_) + 100.0) * 0.01;
  unsigned char adjusted[256];
  for (int c = 0; c < 256; ++c) {
    // With brightness 10, contrast 50 and pivot 127, offset is 12 and factor 1.5, so 100 becomes
    // floor(-15 * 1.5) + 127 = 104.
    const double value = std::floor((c + offset - pivot_) * factor) + pivot_;
    // Limited before the cast, because converting a double outside the range of unsigned char is
    // undefined.
    adjusted[c] = value <= 0.0 ? 0 : value >= 255.0 ? 255 : (unsigned char)value;
  }
  const int step = bits / 8;
  const std::size_t count = std::size_t(source.GetWidth()) * source.GetHeight();
  const unsigned char* in = source.GetPixels();
  unsigned char* out = destination.GetPixels();
  for (std::size_t i = 0; i < count; ++i, in += step, out += step) {
    out[0] = adjusted[in[0]];
    out[1] = adjusted[in[1]];
    out[2] = adjusted[in[2]];
  }
  return true;
}

bool CDW_ImageFilterBrightness::Apply(CDW_Image& image) {
  CDW_Image copy;
  // Tested before the copy so that an unsupported depth costs no pixel duplication.
  if (image.GetBitsPerPixel() != 24 && image.GetBitsPerPixel() != 32) return false;
  if (!copy.CopyFrom(image)) return false;
  return ApplyTo(copy, image);
}
