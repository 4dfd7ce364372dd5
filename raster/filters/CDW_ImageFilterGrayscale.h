// The "Grayscale" filter: turns a colour image into grey with one of eight formulas and reduces
// the grey to a number of evenly spaced levels; the "Average" formula (mode 0) also dithers with
// the settings of the dithering base. Used by the grayscale image effect and, with "Average" and
// two levels, by the engrave preview; the laser's raster filter builds on it.
// One conversion at a time per object, on the caller's thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/image/CDW_Image.h"
#include "raster/filters/CDW_ImageFilter.h"
#include "raster/filters/CDW_ImageFilterDitherBase.h"

class CDW_ImageFilterGrayscale : public CDW_ImageFilter, public CDW_ImageFilterDitherBase {
 public:
  // Modes: 0 average (dithered), 1 max, 2 min, 3 desaturation, 4 luma, 5..7 red, green, blue.
  static constexpr std::int32_t kModeCount = 8;

  CDW_ImageFilterGrayscale();

  // A new grayscale filter with every default (nothing is copied).
  CDW_ImageFilter* Clone() const override;
  // In place for 3-byte pixels: (3 b0 + 4 b1 + 2 b2) / 9 into all three bytes; no levels, no
  // dithering. True.
  bool Apply(CDW_Image& image) override;

  void SetMode(std::int32_t mode) { mode_ = mode; }
  // Clamped to 2..255 by every conversion.
  void SetLevelCount(std::int32_t count) { levelCount_ = count; }
  // The whole source into a destination of its width and height (8, 24 or 32 bits, made by the
  // caller). False, nothing written, for a mode outside 0..7.
  bool Convert(const CDW_Image& source, CDW_Image& destination);
  // Clamps the level count and rebuilds the output level of every grey value.
  void BuildLevelTable();

  std::int32_t GetMode() const { return mode_; }
  std::int32_t GetGrayLevelCount() const { return levelCount_; }
  const std::uint8_t* GetLevelTable() const { return levelTable_; }
  // The formula's name as the grayscale effect offers it; empty outside 0..7.
  static const char* GetModeName(std::int32_t mode);
  // The grey value of a pixel's first three bytes (red, green, blue) by modes 1..7.
  static int ChannelGrey(std::int32_t mode, const unsigned char* pixel);

 protected:
  int QuantizeDither(int value) const override { return levelTable_[std::clamp(value, 0, 255)]; }
  // Modes 1..7 over the area of a 24- or 32-bit source (rect clamped to it, none: the whole),
  // written in order into the target; the 32-bit target's fourth byte becomes 0.
  void ConvertChannels(const CDW_Image& source, CDW_Image& target, const TDW_PixelRect* rect);

  static bool TargetUsable(const CDW_Image& target) {
    const int bits = target.GetBitsPerPixel();
    return target.GetPixels() != nullptr && (bits == 8 || bits == 24 || bits == 32);
  }
  // Writes one grey value at pixel index; 24- and 32-bit targets repeat it in the colour bytes.
  static void PutGrey(CDW_Image& target, std::size_t index, std::uint8_t value, std::uint8_t fourth);
  // Walks the source pixels of the area row by row and puts what toGrey makes of each (its value
  // and fourth byte) into the target in order, never past the target's pixels.
  template <typename PixelToGrey>
  static void WalkPixels(const CDW_Image& source, CDW_Image& target, const TDW_PixelRect* rect,
                         PixelToGrey toGrey) {
    TDW_PixelRect area{0, 0, source.GetWidth(), source.GetHeight()};
    if (rect != nullptr) {
      area.left = std::clamp(rect->left, 0, source.GetWidth());
      area.top = std::clamp(rect->top, 0, source.GetHeight());
      area.right = std::clamp(rect->right, area.left, source.GetWidth());
      area.bottom = std::clamp(rect->bottom, area.top, source.GetHeight());
    }
    const std::size_t limit = std::size_t(std::max(0, target.GetWidth())) * std::size_t(std::max(0, target.GetHeight()));
    const int bytes = source.GetBitsPerPixel() / 8;
    std::size_t out = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      const unsigned char* p = source.GetPixels() + static_cast<std::size_t>(y) * source.GetRowBytes();
      for (int x = area.left; x < area.right && out < limit; ++x, ++out) {
        const std::pair<std::uint8_t, std::uint8_t> grey = toGrey(p + static_cast<std::size_t>(x) * bytes);
        PutGrey(target, out, grey.first, grey.second);
      }
    }
  }

  std::int32_t mode_ = 0;
  std::int32_t levelCount_ = 255;
  std::uint8_t levelTable_[256] = {};
};
