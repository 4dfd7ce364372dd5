// The laser's raster filter: turns a rendered band of the design into one byte per pixel for the
// engraver (0 engraved, 255 not). Transparent pixels become white; grey values are optionally
// dithered (ordered or error diffusion) and quantised through a table of grey levels.
//
// A raster pass makes one filter, sizes it once for the whole raster (SetSize) and converts its
// bands top to bottom: the error rows and the row count persist between Convert calls, so the
// dithering runs on across band seams. Only five error rows of the raster width are kept.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/filters/CDW_ImageFilter.h"
#include "raster/filters/CDW_ImageFilterDitherBase.h"

class CDW_Image;
struct TDW_PixelRect;

class CDW_KoltEngraveImageFilterGrayscale : public CDW_ImageFilter, public CDW_ImageFilterDitherBase {
 public:
  static constexpr int kErrorRows = 5;

  CDW_KoltEngraveImageFilterGrayscale();

  // A new filter with the default settings (nothing is copied).
  CDW_ImageFilter* Clone() const override;
  // Grey (3 b0 + 4 b1 + 2 b2) / 9 in place in the three colour bytes of a 24- or 32-bit picture;
  // no quantisation.
  bool Apply(CDW_Image& image) override;

  // 2 for a two-level engraving, 255 for grey output; clamped to 2..255 when the table is built.
  void SetGreyLevels(std::int32_t levels) { greyLevels_ = levels; }
  // 0 the laser kernel; 1 max, 2 min, 3 mid, 4 luma, 5..7 one channel.
  void SetKernel(std::int32_t selector) { kernel_ = selector; }
  // Restarts the error rows and the row count for a raster of this size.
  void SetSize(int width, int height);
  // Converts the source into the target (same width and height; 8, 24 or 32 bits). False for a
  // kernel outside 0..7 (target untouched). Sources of other depths leave the target untouched.
  bool Convert(const CDW_Image& source, CDW_Image& target, const TDW_PixelRect* rect);

  std::int32_t GetGreyLevels() const { return greyLevels_; }
  std::int32_t GetKernel() const { return kernel_; }
  int GetRowCount() const { return rowCount_; }
  int GetBufferWidth() const { return bufferWidth_; }
  int GetBufferRows() const { return bufferRows_; }
  const std::uint8_t* GetLevelTable() const { return levelTable_; }
  void BuildLevelTable();

 protected:
  int QuantizeDither(int value) const override { return levelTable_[value < 0 ? 0 : value > 255 ? 255 : value]; }

 private:
  // The method the laser kernel runs: 0 when the stored one is outside 1..4 or has no tile.
  int LaserMethod() const;
  void ConvertLaser(const CDW_Image& source, CDW_Image& target, const TDW_PixelRect* rect);
  // Dithers the rows of a 32- or 8-bit source. errors: rows of width floats, kErrorRows of them;
  // firstRow is the phase and row number of the source's top row within a raster of rasterRows.
  void DitherRows(const CDW_Image& source, CDW_Image& target, int method, std::vector<float>& errors,
                  int width, int firstRow, int rasterRows);
  void ConvertChannels(const CDW_Image& source, CDW_Image& target, const TDW_PixelRect* rect);

  std::int32_t kernel_ = 0;
  std::int32_t greyLevels_ = 255;
  std::uint8_t levelTable_[256] = {};
  std::vector<float> errors_;  // kErrorRows rows of the buffer width
  int rasterWidth_ = 0;
  int rasterHeight_ = 0;
  int rowCount_ = 0;
  int bufferWidth_ = 0;
  int bufferRows_ = 0;
};
