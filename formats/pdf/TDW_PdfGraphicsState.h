// The PDF importer's graphics state: transformation, paint colours and kinds, the tiling pattern
// and the gradient in force. q copies all of it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/TDW_Matrix3x3.h"
#include "document/CDW_KoltGradient.h"

class TDW_PdfTilingPattern;

struct TDW_PdfGraphicsState {
  enum : int { kPaintColor = 1, kPaintPattern = 3 };

  TDW_PdfGraphicsState() = default;
  // The q copy: every field; the pattern is shared, the gradient copied.
  TDW_PdfGraphicsState(const TDW_PdfGraphicsState& other);
  TDW_PdfGraphicsState& operator=(const TDW_PdfGraphicsState&) = delete;

  TDW_Matrix3x3 ctm;                      // user space to page space
  std::uint32_t fillColor = 0xFF000000u;  // 0xFF000000 | blue << 16 | green << 8 | red
  std::uint32_t strokeColor = 0xFF000000u;
  double lineWidth = 1.0;
  std::shared_ptr<TDW_PdfTilingPattern> fillPattern;  // shared by every state that uses it
  std::unique_ptr<CDW_KoltGradient> gradient;         // made on the first shading
  int fillKind = kPaintColor;
  int strokeKind = kPaintColor;
};
