// Writes a document page as an HPGL/PLT text file of pen-up and pen-down moves: every contour of
// the page's objects in plotter units, curves broken into short straight steps, the origin at the
// corner of the mat the options choose. Groups, folders and layers are descended; hidden objects,
// placed pictures and print-and-cut print objects are left out, as a plotter would cut them.
// One exporter per export, caller's thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "formats/CDW_KoltObjectExporter.h"

class CDW_KoltObject;

class CDW_KoltObjectExporterPlt : public CDW_KoltObjectExporter {
 public:
  static constexpr std::int32_t kMinUnitsPerInch = 1;
  static constexpr std::int32_t kMaxUnitsPerInch = 100000;

  CDW_KoltObjectExporterPlt() = default;
  ~CDW_KoltObjectExporterPlt() override = default;

  // False, with no file left at the path, for a missing page or options, units per inch outside
  // 1-100000, a file that cannot be created, written or closed, or a point that does not fit in 32
  // bits. Writes the mat size in inches (in the document's turn) into the options' width and height.
  bool Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
              TDW_ExportOptions* options) override;

  // Appends the object's moves to the file's text; false for no object or a point beyond 32 bits.
  bool WriteObject(CDW_KoltObject* object, std::FILE* file);
  // Steps along the cubic from (x0, y0), already written, to (x3, y3); plotter units.
  bool WriteCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                  std::FILE* file);

  // The curve step of a quality in plotter units (40 for any unknown quality).
  static int CurveStep(std::int32_t quality);

  std::int32_t matWidthUnits = 0;
  std::int32_t matHeightUnits = 0;

 private:
  // Writes "PU" or "PD" with the point mapped to the origin corner; false when it leaves 32 bits.
  bool WriteMove(const char* command, double x, double y, std::FILE* file);
  bool Flush(std::FILE* file);

  TDW_KoltDocument* document_ = nullptr;
  TDW_KoltPage* page_ = nullptr;
  TDW_ExportOptions* options_ = nullptr;
  std::string pending_;
  bool writeFailed_ = false;
};
