// The dithering mix-in of the filters that reduce an image to a few grey levels (second base
// beside CDW_ImageFilter): the user's choice of method, ordered pattern and matrix size, the
// working configuration made from it, and the dithered conversion that every deriving filter
// runs with its own quantizer. One conversion at a time per object, on the caller's thread.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/filters/OrderedDitherTables.h"

class CDW_Image;
struct TDW_DitherQuantizer;
struct TDW_PixelRect;

class CDW_ImageFilterDitherBase {
 public:
  // Methods: 0 none, 1 ordered, 2 Floyd-Steinberg, 3 Jarvis-Judice-Ninke, 4 Stucki.
  // Patterns: 0 dot, 1 Bayer, 2 corner, 3 45 degree.
  static constexpr int kKernelSide = 16;

  CDW_ImageFilterDitherBase() = default;
  CDW_ImageFilterDitherBase(const CDW_ImageFilterDitherBase&) = delete;
  CDW_ImageFilterDitherBase& operator=(const CDW_ImageFilterDitherBase&) = delete;
  virtual ~CDW_ImageFilterDitherBase() = default;

  // Stored as given; PrepareDither interprets them (a method outside 0..4 works as 0).
  virtual void SetDitherMethod(std::int32_t method) { method_ = method; }
  virtual void SetMatrixSize(std::int32_t size) { matrixSize_ = size; }
  virtual void SetOrderedPattern(std::int32_t pattern) { pattern_ = pattern; }
  // The working configuration: the diffusion kernel for methods 2 to 4; for method 1 the tile of
  // the pattern with the nearest size that has one, and its level count. Other methods change
  // nothing.
  virtual void PrepareDither();

  // 1 when the cell (column, row) of the prepared tile is white at the level, else 0; 0 before
  // an ordered configuration was prepared.
  std::int32_t PatternCell(int level, int column, int row) const;

  // The dithered conversion of the source (or of its rectangle) into the destination, whose size
  // is the processed area's. Sources and destinations of 8, 24 or 32 bits; a 24- or 32-bit source
  // is read as the integer mean of red, green and blue; a 24- or 32-bit destination gets the value
  // in all three colour bytes (and alpha 255). False, destination untouched, for another depth,
  // a destination of another size, or a rectangle that is empty or not inside the source.
  bool ConvertDithered(const CDW_Image& source, CDW_Image& destination,
                       const TDW_PixelRect* rect);

  std::int32_t GetDitherMethod() const { return method_; }
  std::int32_t GetMatrixSize() const { return matrixSize_; }
  std::int32_t GetOrderedPattern() const { return pattern_; }
  // The prepared configuration.
  std::int32_t GetLevelCount() const { return levelCount_; }
  int GetTileSize() const { return tile_.size; }
  std::int32_t GetLeftReach() const { return leftReach_; }
  std::int32_t GetRightReach() const { return rightReach_; }
  std::int32_t GetRowsBelow() const { return rowsBelow_; }
  double GetDivisor() const { return divisor_; }
  // Row 0: weights of x+1, x+2, ...; row m >= 1: weights of x + left reach ... x + right reach of
  // row y+m; each already divided by the divisor.
  double GetKernelWeight(int row, int index) const { return kernel_[row][index]; }

 protected:
  // The deriving filter's quantizer: the value written out for a value 0..255.
  virtual int QuantizeDither(int value) const = 0;

 private:
  // The method the conversion runs: the stored one, or 0 outside 0..4.
  int EffectiveMethod() const;
  void DitherOrderedRow(const std::uint8_t* grey, std::uint8_t* out, int width, int y,
                        const std::uint8_t* quantized) const;
  // Diffuses rows y and y + 1 (grey1 null: row y alone) with the prepared kernel; the error rows
  // come from the ring.
  void DiffuseRows(const std::uint8_t* grey0, std::uint8_t* out0, const std::uint8_t* grey1,
                   std::uint8_t* out1, int width, int y, const TDW_DitherQuantizer& quantizer);

  TDW_OrderedDitherTable tile_;
  std::int32_t method_ = 0;
  std::int32_t pattern_ = 1;
  std::int32_t matrixSize_ = 8;
  // The error rows of a diffusion run: the two rows dithered together and the rows their kernel
  // reaches, with margins for the reach past either edge (error sent there is dropped); empty
  // outside a run.
  std::vector<float> errorRows_;
  int errorStride_ = 0;
  std::int32_t leftReach_ = 0;
  std::int32_t rightReach_ = 0;
  std::int32_t rowsBelow_ = 0;
  double divisor_ = 0.0;
  double kernel_[kKernelSide][kKernelSide] = {};
  std::int32_t levelCount_ = 5;
};
