/*
 * Turns colour images grey, in place with one fixed weighting or into a destination by the
 * selected mode. Convert builds the level table, then sends mode 0 to the dithering base and the
 * other modes to ConvertChannels. There ChannelGrey reduces a pixel to one value and the table
 * rounds that to an output level. Rebuilding the table on each run lets a changed level count take
 * effect.
 */
#include "raster/filters/CDW_ImageFilterGrayscale.h"

namespace {

// Indexed by mode, so the order must match the cases in ChannelGrey.
const char* const kGrayscaleModeNames[CDW_ImageFilterGrayscale::kModeCount] = {
    "Average",
    "Decomposition (Max)",
    "Decomposition (Min)",
    "Desaturation",
    "Luma",
    "Single Color - Red Channel",
    "Single Color - Green Channel",
    "Single Color - Blue Channel",
};

}  // namespace

CDW_ImageFilterGrayscale::CDW_ImageFilterGrayscale() {
  SetName("Grayscale");
  BuildLevelTable();
}

CDW_ImageFilter* CDW_ImageFilterGrayscale::Clone() const { return new CDW_ImageFilterGrayscale; }

const char* CDW_ImageFilterGrayscale::GetModeName(std::int32_t mode) {
  return mode >= 0 && mode < kModeCount ? kGrayscaleModeNames[mode] : "";
}

void CDW_ImageFilterGrayscale::BuildLevelTable() {
  // At least 2 keeps the divisor below from being zero, and at most 255 keeps the integer step at
  // 1 or more.
  levelCount_ = std::clamp(levelCount_, 2, 255);
  const int step = 255 / (levelCount_ - 1);
  for (int i = 0; i < 256; ++i) {
    // Rounds to the nearest multiple of step: with 4 levels step is 85, so 100 becomes 85 and 128
    // becomes 170.
    const int value = step * static_cast<int>(static_cast<double>(i) / step + 0.5);
    // Rounding up can pass the byte range: with 20 levels step is 13 and 255 would become 260.
    levelTable_[i] = static_cast<std::uint8_t>(std::min(255, value));
  }
}

bool CDW_ImageFilterGrayscale::Apply(CDW_Image& image) {
  BuildLevelTable();
  const int bytes = image.GetBitsPerPixel() / 8;
  // Steps by the picture's own pixel size: a 32-bit picture read in steps of three would mix
  // its alpha into the colours.
  if ((bytes != 3 && bytes != 4) || image.GetPixels() == nullptr) return true;
  for (int y = 0; y < image.GetHeight(); ++y) {
    unsigned char* p = image.GetPixels() + static_cast<std::size_t>(y) * image.GetRowBytes();
    for (int x = 0; x < image.GetWidth(); ++x, p += bytes) {
      // The weights add up to 9, so the result fits a byte and a grey pixel keeps its value; pure
      // red gives 765 / 9 = 85.
      const auto grey = static_cast<unsigned char>((3 * p[0] + 4 * p[1] + 2 * p[2]) / 9);
      p[0] = p[1] = p[2] = grey;
    }
  }
  return true;
}

bool CDW_ImageFilterGrayscale::Convert(const CDW_Image& source, CDW_Image& destination) {
  // Tested first because ChannelGrey would treat an unknown mode as the last channel.
  if (mode_ < 0 || mode_ >= kModeCount) return false;
  BuildLevelTable();
  if (mode_ == 0) {
    ConvertDithered(source, destination, nullptr);
  } else {
    ConvertChannels(source, destination, nullptr);
  }
  return true;
}

int CDW_ImageFilterGrayscale::ChannelGrey(std::int32_t mode, const unsigned char* q) {
  switch (mode) {
    case 1:
      return std::max({q[0], q[1], q[2]});
    case 2:
      return std::min({q[0], q[1], q[2]});
    case 3:
      return (std::max({q[0], q[1], q[2]}) + std::min({q[0], q[1], q[2]})) / 2;
    case 4:
      return static_cast<int>(0.299f * q[0] + 0.587f * q[1] + 0.114f * q[2]);
    case 5:
      return q[0];
    case 6:
      return q[1];
    default:
      return q[2];
  }
}

void CDW_ImageFilterGrayscale::ConvertChannels(const CDW_Image& source, CDW_Image& target,
                                               const TDW_PixelRect* rect) {
  const int bits = source.GetBitsPerPixel();
  if ((bits != 24 && bits != 32) || source.GetPixels() == nullptr || !TargetUsable(target)) return;
  WalkPixels(source, target, rect, [&](const unsigned char* q) {
    return std::pair<std::uint8_t, std::uint8_t>(levelTable_[std::clamp(ChannelGrey(mode_, q), 0, 255)], 0);
  });
}

void CDW_ImageFilterGrayscale::PutGrey(CDW_Image& target, std::size_t index, std::uint8_t value,
                                       std::uint8_t fourth) {
  unsigned char* p = target.GetPixels();
  const std::size_t width = static_cast<std::size_t>(std::max(1, target.GetWidth()));
  // The index counts pixels row by row; splitting it lets the row stride step over padding. At
  // width 10, index 23 is row 2, column 3.
  const std::size_t row = index / width, column = index % width;
  p += row * target.GetRowBytes();
  switch (target.GetBitsPerPixel()) {
    case 8:
      p[column] = value;
      break;
    case 24:
      p[column * 3] = p[column * 3 + 1] = p[column * 3 + 2] = value;
      break;
    case 32:
      p[column * 4] = p[column * 4 + 1] = p[column * 4 + 2] = value;
      p[column * 4 + 3] = fourth;
      break;
    default:
      break;
  }
}
