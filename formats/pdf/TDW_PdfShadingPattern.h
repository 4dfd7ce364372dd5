// A shading pattern (PatternType 2) used as a fill through scn, and a soft mask whose group paints
// a shading (its luminosity gives the opacity of what is painted under it). Both keep the shading
// and the matrix from its space to the space the pattern or mask belongs to.
#pragma once

#include <memory>
#include <vector>

#include "base/TDW_Matrix3x3.h"
#include "formats/pdf/CDW_PDFParser_Gradient.h"

struct TDW_PdfContentContext;

class TDW_PdfShadingPattern {
 public:
  explicit TDW_PdfShadingPattern(TDW_PdfContentContext* context) : context_(context) {}

  // Reads the pattern dictionary; false when it is no shading pattern or its shading does not load.
  bool Load(PoDoFo::PdfObject* pattern, const PoDoFo::PdfMemDocument* document);

  const CDW_PDFParser_Gradient* GetShading() const { return shading_.get(); }
  // Pattern space to the default space of the content the pattern is used in (Matrix).
  const TDW_Matrix3x3& GetMatrix() const { return matrix_; }

 private:
  TDW_PdfContentContext* context_;
  std::unique_ptr<CDW_PDFParser_Gradient> shading_;
  TDW_Matrix3x3 matrix_;
};

// What a soft mask's group paints, as far as the import keeps it: its first axial or radial
// shading (type, coordinates, stops), with the matrix from the shading's space to the user space
// the mask was set in.
struct TDW_PdfSoftMask {
  int shadingType = 0;
  double coords[6] = {0, 0, 0, 0, 0, 0};  // x0, y0, x1, y1 or x0, y0, r0, x1, y1, r1
  std::vector<TDW_PdfGradientStop> stops;
  TDW_Matrix3x3 matrix;
};

// Runs the group (G) of a luminosity soft mask dictionary and keeps its shading; null when the mask
// is of another kind or paints no shading.
std::unique_ptr<TDW_PdfSoftMask> ReadPdfSoftMask(TDW_PdfContentContext& context, PoDoFo::PdfObject* mask);
