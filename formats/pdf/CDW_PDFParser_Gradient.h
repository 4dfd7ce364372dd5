// A PDF shading read for the sh operator or a shading pattern: axial (type 2) and radial (type 3)
// shadings give their coordinates, Extend and colour stops sampled from their function where the
// colour runs linearly between them (a linear exponential: its ends; stitching: every bound, into
// nested stitching; a curved exponential: enough points to follow the curve), coloured through the
// shading's colour space. Other shading types load without stops.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/pdf/CDW_PDFParser_Function.h"
#include "formats/pdf/TDW_PdfColorSpace.h"

struct TDW_PdfGradientStop {
  double position = 0;      // 0..1 along the shading's axis
  std::uint32_t color = 0;  // 0xFF000000 | blue << 16 | green << 8 | red
};

class CDW_PDFParser_Gradient {
 public:
  explicit CDW_PDFParser_Gradient(TDW_PdfContentContext* context);
  virtual ~CDW_PDFParser_Gradient();
  CDW_PDFParser_Gradient(const CDW_PDFParser_Gradient&) = delete;
  CDW_PDFParser_Gradient& operator=(const CDW_PDFParser_Gradient&) = delete;

  // Reads the shading dictionary (or stream); false when its colour space, type, coordinates or
  // function are missing or malformed.
  bool Load(PoDoFo::PdfObject* shading, const PoDoFo::PdfMemDocument* document);

  int GetShadingType() const { return shadingType_; }
  const std::vector<TDW_PdfGradientStop>& GetStops() const { return stops_; }
  const double* GetAxialCoords() const { return axialCoords_; }    // x0, y0, x1, y1
  const double* GetRadialCoords() const { return radialCoords_; }  // x0, y0, r0, x1, y1, r1
  const TDW_PdfColorSpace& GetColorSpace() const { return colorSpace_; }
  // Whether the colour goes on before the start and past the end of the axis (Extend).
  bool ExtendsStart() const { return extend_[0]; }
  bool ExtendsEnd() const { return extend_[1]; }

 private:
  bool LoadAxialOrRadial(PoDoFo::PdfObject* shading, const PoDoFo::PdfMemDocument* document, int coordCount);
  // The function outputs at t (several functions: their outputs in order); false when they
  // cannot be computed.
  bool EvaluateAt(double t, std::vector<double>& output) const;
  void AddStop(double t);
  // Inputs of f over [from, to] between which its outputs run (nearly) linearly, in order, each
  // mapped to shading input by t = offset + scale * x.
  static void CollectSamples(const CDW_PDFParser_Function* f, double from, double to, double offset, double scale,
                             int depth, std::vector<double>& out);

  TDW_PdfColorSpace colorSpace_;
  int shadingType_ = 0;
  std::vector<TDW_PdfGradientStop> stops_;
  TDW_PdfContentContext* context_;
  double axialCoords_[4] = {0, 0, 0, 0};
  double radialCoords_[6] = {0, 0, 0, 0, 0, 0};
  double domainStart_ = 0.0;
  double domainEnd_ = 1.0;
  bool extend_[2] = {false, false};
  std::vector<std::unique_ptr<CDW_PDFParser_Function>> functions_;
};
