/*
 * Turns an image into black and white, either by a plain threshold in place or through the
 * dithering base, and reads and writes the threshold as an XML setting. The dithered path runs
 * with a method chosen for that one call.
 */
#include "raster/filters/CDW_ImageFilterHalftone.h"

#include "base/image/CDW_Image.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "raster/filters/CDW_ImageFilterBlackWhite.h"

CDW_ImageFilterHalftone::CDW_ImageFilterHalftone() { SetName("Black & White"); }

CDW_ImageFilter* CDW_ImageFilterHalftone::Clone() const {
  auto* copy = new CDW_ImageFilterHalftone;
  copy->threshold_ = threshold_;
  return copy;
}

bool CDW_ImageFilterHalftone::Apply(CDW_Image& image) { return ThresholdImageInPlace(image, threshold_); }

bool CDW_ImageFilterHalftone::ReadSettings(const CDW_XmlAttributes& attributes) {
  CDW_XmlNode threshold;
  if (attributes.Get("threshold", threshold)) threshold_ = threshold.GetInt(threshold_);
  return true;
}

bool CDW_ImageFilterHalftone::WriteSettings(CDW_XmlWriter& writer) const {
  // The text closes the quote of the attribute before it and leaves its own value open, so
  // whatever is written next must begin with a quote.
  writer.WriteRaw("\" threshold=\"") << int(threshold_);
  return true;
}

bool CDW_ImageFilterHalftone::Convert(const CDW_Image& source, CDW_Image& destination) {
  // Dither method numbers of the base for the kernel kinds.
  static constexpr std::int32_t kHalftoneDiffusionMethod[3] = {2, 4, 3};
  if (mode_ != 0 && mode_ != 1) return false;
  // The method is swapped only for the length of this call; kernel kind 2, for example, runs as
  // method 3.
  const std::int32_t kept = GetDitherMethod();
  SetDitherMethod(
      mode_ == 0 ? 1 : kHalftoneDiffusionMethod[kernelKind_ >= 0 && kernelKind_ <= 2 ? kernelKind_ : 0]);
  const bool done = ConvertDithered(source, destination, nullptr);
  SetDitherMethod(kept);
  return done;
}
