/*
 * Reduces images to black and white in two ways that share one threshold. Apply works in place on
 * the mean of each pixel's bytes, through a free function that the closest colour filter also
 * calls. Convert hands the work to the dithering base, which calls back into QuantizeDither.
 */
#include "raster/filters/CDW_ImageFilterBlackWhite.h"

#include "base/image/CDW_Image.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"

bool ThresholdImageInPlace(CDW_Image& image, std::int32_t threshold) {
  if (image.GetBitsPerPixel() != 24 || !image.GetPixels()) return false;
  unsigned char* p = image.GetPixels();
  const std::size_t count = std::size_t(image.GetWidth()) * std::size_t(image.GetHeight());
  for (std::size_t i = 0; i < count; ++i, p += 3) {
    // Integer division drops the remainder: bytes 127, 128, 128 give 127, which is not above a
    // threshold of 127 and turns black, while 128, 128, 128 turns white.
    const int mean = (p[0] + p[1] + p[2]) / 3;
    p[0] = p[1] = p[2] = mean > threshold ? 255 : 0;
  }
  return true;
}

CDW_ImageFilterBlackWhite::CDW_ImageFilterBlackWhite() { SetName("Black & White"); }

CDW_ImageFilter* CDW_ImageFilterBlackWhite::Clone() const {
  auto* copy = new CDW_ImageFilterBlackWhite;
  copy->threshold_ = threshold_;
  return copy;
}

bool CDW_ImageFilterBlackWhite::Apply(CDW_Image& image) { return ThresholdImageInPlace(image, threshold_); }

bool CDW_ImageFilterBlackWhite::ReadSettings(const CDW_XmlAttributes& attributes) {
  CDW_XmlNode threshold;
  // Assigned directly, not through SetThreshold, so reading settings fires no change event.
  if (attributes.Get("threshold", threshold)) threshold_ = threshold.GetInt(threshold_);
  return true;
}

bool CDW_ImageFilterBlackWhite::WriteSettings(CDW_XmlWriter& writer) const {
  writer.WriteRaw("\" threshold=\"") << int(threshold_);
  return true;
}

void CDW_ImageFilterBlackWhite::SetThreshold(std::int32_t value) {
  if (value == threshold_) return;
  threshold_ = value;
  FireChange();
}

bool CDW_ImageFilterBlackWhite::Convert(const CDW_Image& source, CDW_Image& destination,
                                        const TDW_PixelRect* rect) {
  return ConvertDithered(source, destination, rect);
}
