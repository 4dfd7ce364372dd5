/*
 * Separates pixels near a chosen colour from the rest. Convert checks depths, area and size before
 * it writes, then compares each pixel's weighted squared distance with the squared threshold.
 * Apply shares the mean threshold of the black-and-white filter, so threshold_ is a colour
 * distance in Convert and a grey level in Apply.
 */
#include "raster/filters/CDW_ImageFilterClosestColor.h"

#include "base/image/CDW_Image.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlWriter.h"
#include "raster/filters/CDW_ImageFilterBlackWhite.h"

CDW_ImageFilterClosestColor::CDW_ImageFilterClosestColor() { SetName("Closest Color"); }

CDW_ImageFilter* CDW_ImageFilterClosestColor::Clone() const {
  auto* copy = new CDW_ImageFilterClosestColor;
  copy->threshold_ = threshold_;
  return copy;
}

bool CDW_ImageFilterClosestColor::Apply(CDW_Image& image) { return ThresholdImageInPlace(image, threshold_); }

bool CDW_ImageFilterClosestColor::ReadSettings(const CDW_XmlAttributes& attributes) {
  CDW_XmlNode threshold;
  if (attributes.Get("threshold", threshold)) threshold_ = threshold.GetInt(threshold_);
  return true;
}

bool CDW_ImageFilterClosestColor::WriteSettings(CDW_XmlWriter& writer) const {
  writer.WriteRaw("\" threshold=\"") << int(threshold_);
  return true;
}

void CDW_ImageFilterClosestColor::SetThreshold(std::int32_t value) {
  if (value == threshold_) return;
  threshold_ = value;
  FireChange();
}

bool CDW_ImageFilterClosestColor::Convert(const CDW_Image& source, CDW_Image& destination,
                                          const TDW_PixelRect* rect) const {
  const int sourceBytes = source.GetBitsPerPixel() / 8;
  const int destinationBits = destination.GetBitsPerPixel();
  if ((source.GetBitsPerPixel() != 24 && source.GetBitsPerPixel() != 32) ||
      (destinationBits != 8 && destinationBits != 24 && destinationBits != 32) || !source.GetPixels() ||
      !destination.GetPixels())
    return false;
  TDW_PixelRect area{0, 0, source.GetWidth(), source.GetHeight()};
  if (rect) {
    // Right and bottom are exclusive, so a rectangle may end exactly at the source's width or
    // height, and equal edges mean an empty area.
    if (rect->left < 0 || rect->top < 0 || rect->right > area.right || rect->bottom > area.bottom ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return false;
    area = *rect;
  }
  if (destination.GetWidth() != area.Width() || destination.GetHeight() != area.Height()) return false;
  // Red sits in the lowest byte: 0x000080FF gives r0 255, g0 128 and b0 0.
  const int r0 = colour_ & 0xFF, g0 = (colour_ >> 8) & 0xFF, b0 = (colour_ >> 16) & 0xFF;
  // The square formed in 64 bits so that any threshold is taken as given.
  const double limit = double(std::int64_t(threshold_) * threshold_);
  const int destinationBytes = destinationBits / 8;
  unsigned char* out = destination.GetPixels();
  for (int y = area.top; y < area.bottom; ++y) {
    const unsigned char* p =
        source.GetPixels() + std::size_t(y) * source.GetRowBytes() + std::size_t(area.left) * sourceBytes;
    for (int x = area.left; x < area.right; ++x, p += sourceBytes, out += destinationBytes) {
      // The weights are squared along with the differences. At threshold 30 the limit is 900: a
      // pixel off by 100 in red alone gives 29.9 squared, about 894, and turns black, but 100 in
      // green alone gives about 3446 and turns white.
      const double dr = 0.299 * (p[0] - r0), dg = 0.587 * (p[1] - g0), db = 0.114 * (p[2] - b0);
      // Equality counts as near, so threshold 0 still marks exact matches.
      const unsigned char value = dr * dr + dg * dg + db * db <= limit ? 0 : 255;
      out[0] = value;
      if (destinationBytes >= 3) out[1] = out[2] = value;
      if (destinationBytes == 4) out[3] = 0;
    }
  }
  return true;
}
