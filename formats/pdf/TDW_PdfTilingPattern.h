// A tiling pattern (PatternType 1) used as a fill through scn: its content runs once per cell
// over the bounds of the filled path, each run shifted by the cell's origin.
#pragma once

#include <memory>
#include <vector>

#include "base/TDW_Matrix3x3.h"
#include "formats/pdf/TDW_PdfColorSpace.h"

struct TDW_PdfContentContext;

class TDW_PdfTilingPattern {
 public:
  // Most cells one fill paints; a fill needing more paints none.
  static constexpr long long kMaxTilesPerFill = 10000;

  explicit TDW_PdfTilingPattern(TDW_PdfContentContext* context);
  ~TDW_PdfTilingPattern();
  TDW_PdfTilingPattern(const TDW_PdfTilingPattern&) = delete;
  TDW_PdfTilingPattern& operator=(const TDW_PdfTilingPattern&) = delete;

  // Reads the pattern stream; false when a required entry is missing or the content is empty.
  bool Load(PoDoFo::PdfObject* pattern, const PoDoFo::PdfMemDocument* document);
  // Paints the cells over the bounds (left, top, right, bottom in the pattern's user space).
  // False when the pattern is no tiling pattern, has no content, its steps are not positive and
  // finite, or the bounds need too many cells.
  bool PaintInto(double left, double top, double right, double bottom);
  // The cell loop: cells at left + i XStep, top + j YStep while within the bounds.
  void PaintTiles(double left, double top, double right, double bottom);

  int GetPatternType() const { return patternType_; }
  double GetXStep() const { return xStep_; }
  double GetYStep() const { return yStep_; }
  const std::vector<unsigned char>& GetContent() const { return content_; }

 private:
  TDW_PdfColorSpace colorSpace_;
  int patternType_ = 0;
  int paintType_ = 0;
  int tilingType_ = 0;
  double xStep_ = 0;
  double yStep_ = 0;
  double bbox_[4] = {0, 0, 0, 0};
  std::unique_ptr<TDW_Matrix3x3> matrix_;
  std::vector<unsigned char> content_;
  TDW_PdfContentContext* context_;
  const PoDoFo::PdfObject* source_ = nullptr;  // the pattern object, for the nesting guard
};
