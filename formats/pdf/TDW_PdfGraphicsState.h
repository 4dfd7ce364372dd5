// The PDF importer's graphics state: transformation, paint colours and kinds, the tiling or
// shading pattern and the soft mask in force. q copies all of it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/TDW_Matrix3x3.h"

class TDW_PdfShadingPattern;
class TDW_PdfTilingPattern;
struct TDW_PdfSoftMask;

struct TDW_PdfGraphicsState {
  enum : int { kPaintColor = 1, kPaintShading = 2, kPaintPattern = 3 };

  TDW_PdfGraphicsState() = default;
  // The q copy: every field; patterns and the mask are shared.
  TDW_PdfGraphicsState(const TDW_PdfGraphicsState& other) = default;
  TDW_PdfGraphicsState& operator=(const TDW_PdfGraphicsState&) = delete;

  TDW_Matrix3x3 ctm;                      // user space to page space
  std::uint32_t fillColor = 0xFF000000u;  // 0xFF000000 | blue << 16 | green << 8 | red
  std::uint32_t strokeColor = 0xFF000000u;
  double lineWidth = 1.0;
  std::shared_ptr<TDW_PdfTilingPattern> fillPattern;  // shared by every state that uses it
  std::shared_ptr<TDW_PdfShadingPattern> fillShading;  // the shading pattern fill, shared like fillPattern
  // The soft mask's shading, its matrix taken on to page space when the mask was set; null for none.
  std::shared_ptr<const TDW_PdfSoftMask> softMask;
  // The default space of the content running now (the page's, or a form's): shading patterns are
  // placed in it.
  TDW_Matrix3x3 patternSpace;
  int fillKind = kPaintColor;
  int strokeKind = kPaintColor;
};
