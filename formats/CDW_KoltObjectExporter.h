// Common base of the exporters and their options record. An exporter writes one page of a document
// into a file of another program's format; it is built as a local object, used for one Export and
// destroyed. The document, page and options it is given are not owned and are only read during
// that call (an exporter may write results back into the options). Caller's thread.
#pragma once

#include <cstdint>

class CDW_FilePath;
class TDW_KoltDocument;
class TDW_KoltPage;
class TDW_KoltTiling;

// What the caller tells an exporter; the constructor gives the defaults.
struct TDW_ExportOptions {
  // Units of an SVG file.
  enum : std::int32_t { kUnitPixels = 0, kUnitInches = 1, kUnitCentimetres = 2, kUnitMillimetres = 3 };
  // Plotter origin corners.
  enum : std::int32_t { kOriginTopLeft = 0, kOriginTopRight = 1, kOriginBottomLeft = 2, kOriginBottomRight = 3 };
  // Curve qualities.
  enum : std::int32_t { kQualityLow = 0, kQualityNormal = 1, kQualityHigh = 2 };

  double resolution = 72.0;   // pixels per inch of pixel-unit output; also the SVG's kolt:dpi
  bool selectedOnly = false;  // leave out leaf objects that are not selected
  bool regMarks = false;      // add the current cutter's registration marks
  bool plainSvg = false;      // plain output: no ids, fills as colours, no placed images
  double width = 1.0;         // written back: the exported width in inches
  double height = 1.0;        // written back: the exported height in inches
  double penWidth = 0.35;           // PLT: the PW command
  std::int32_t velocity = 32;       // PLT: the VS command
  std::int32_t unitsPerInch = 1016;  // PLT: plotter units per inch
  std::int32_t originCorner = kOriginTopLeft;  // PLT: the mat corner taken as the origin
  std::int32_t quality = kQualityNormal;       // PLT: curve step 40, 30 or 10 plotter units
  std::int32_t unit = kUnitPixels;             // SVG: unit of the written file
  bool tiled = false;                          // SVG: one file per tile
  const TDW_KoltTiling* tiles = nullptr;       // SVG: the page's tiles (not owned)
};

class CDW_KoltObjectExporter {
 public:
  CDW_KoltObjectExporter() = default;
  virtual ~CDW_KoltObjectExporter() = default;
  CDW_KoltObjectExporter(const CDW_KoltObjectExporter&) = delete;
  CDW_KoltObjectExporter& operator=(const CDW_KoltObjectExporter&) = delete;

  // Writes the page into the file; true when the file was written. The base writes nothing.
  virtual bool Export(TDW_KoltDocument* document, TDW_KoltPage* page, const CDW_FilePath& path,
                      TDW_ExportOptions* options);
};
