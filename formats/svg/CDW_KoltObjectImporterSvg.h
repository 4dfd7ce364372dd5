// Imports an SVG or SVGZ file, or SVG text in memory, as a new tree of design objects: groups for
// svg, g and use elements, a shape per drawn element, placed images for image elements. The
// reader (dwsvgparser::CDW_SvgParser) reports the document through its callback table; the
// operations below build the objects. The result is moved to the origin (unless kKeepPosition)
// and brought to its true size in document units (1/96 inch):
// - without a viewBox a user unit is 1 px at the SVG DPI, whatever unit the root's size is in;
// - with one, the view box fills the root's width and height in their unit (px and unitless at
//   the SVG DPI; % or absent: 1 px per unit), uniformly as preserveAspectRatio asks unless it is
//   none, its origin shifting the drawing;
// - a root "kolt:dpi" (our own exports) is the DPI of that file's px.
// Inside the drawing, lengths in mm, cm, in, pt and pc keep their CSS ratio to plain numbers (96
// user units to the inch) whatever the DPI, and dash lengths take the scale of what they dash.
//
// The SVG DPI is read once when an import starts; the import changes no process-wide state and
// reads pictures relative to the SVG file's folder, so imports may run on worker threads (one
// importer per import). An importer serves one import at a time; the cut preview controls reuse
// one for several ImportFromMemory calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/TDW_Matrix3x3.h"
#include "formats/CDW_KoltObjectImporter.h"
#include "formats/svg/CDW_SvgParser.h"

class CDW_KoltObject;
class CDW_KoltObjectShape;
class CDW_KoltPathList;

// Sets the SVG DPI (pixels per inch of SVG user units) for imports that start afterwards.
// Values that are not positive and finite are ignored. Thread-safe.
void SetSvgImportDpi(double dpi);
double GetSvgImportDpi();
// The DPI of the preference index svg_dpi: 0 to 4 give 72, 90, 96, 100, 300; any other 72.
double SvgImportDpiForIndex(int index);

// The paint settings children inherit.
struct TDW_SvgImportState {
  dwsvgparser::TDW_SvgPaint fill;
  dwsvgparser::TDW_SvgPaint stroke;
  double fillOpacity = 1.0;
  double strokeOpacity = 1.0;
  dwsvgparser::TDW_SvgLength strokeWidth{1.0, dwsvgparser::SvgLengthUnit::Px, dwsvgparser::SvgOrientation::Other};
  std::vector<double> dashLengths;
  double dashOffset = 0;  // user units, as the lengths

  // Fill black, stroke none.
  TDW_SvgImportState();
};

class CDW_KoltObjectImporterSvg : public CDW_KoltObjectImporter {
 public:
  // Import flags.
  enum : std::uint32_t {
    kKeepPosition = 0x08,  // do not move the result to the origin
    kRead72Dpi = 0x20,     // read at 72 DPI whatever the setting
    kRead96Dpi = 0x40,     // read at 96 DPI (kRead72Dpi wins)
  };

  CDW_KoltObjectImporterSvg();
  ~CDW_KoltObjectImporterSvg() override;

  // A new tree owned by the caller, named after the file (extension included), or null when the
  // file cannot be read, holds no root svg, draws nothing or passes the reader's bounds.
  CDW_KoltObject* Import(const CDW_FilePath& path, std::uint32_t flags) override;
  // True whenever the file can be opened.
  bool CanImport(const CDW_FilePath& path) override;
  // The same for SVG text in memory (not compressed); pictures may only be data: URIs or
  // absolute file references. The result keeps the name the document gave it.
  virtual CDW_KoltObject* ImportFromMemory(const char* text, std::size_t length, std::uint32_t flags);
  // The same for a traced page handed over in parts (dwsvgparser::TDW_SvgTracedPage): the same
  // objects as ImportFromMemory of the page's text gives.
  CDW_KoltObject* ImportTracedPage(dwsvgparser::TDW_SvgTracedPage page, std::uint32_t flags);

  // The shape whose id carried ".REGMARKS" in the last import (named with the whole id, in the
  // result's units), kept outside the result. The importer owns it until taken; the taker then
  // owns it. Null when there was none.
  const CDW_KoltObject* GetRegMarksShape() const { return regMarks_; }
  CDW_KoltObject* TakeRegMarksShape();

  // ---- Reader callbacks (coordinates in user units) --------------------------------------------
  virtual void BeginGroup(double opacity, const char* id, const dwsvgparser::TDW_SvgStyle* style);
  virtual void EndGroup(double opacity);
  virtual void BeginElement(const char* id, const dwsvgparser::TDW_SvgStyle* style);
  virtual void EndElement();
  virtual void MoveTo(double x, double y);
  virtual void LineTo(double x, double y);
  virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  virtual void QuadraticCurveTo(double x1, double y1, double x2, double y2);
  virtual void ArcTo(double rx, double ry, double rotation, int largeArc, int sweep, double x, double y);
  virtual void ClosePath();
  virtual void RenderLine(const dwsvgparser::TDW_SvgLength& x1, const dwsvgparser::TDW_SvgLength& y1,
                          const dwsvgparser::TDW_SvgLength& x2, const dwsvgparser::TDW_SvgLength& y2);
  virtual void RenderEllipse(const dwsvgparser::TDW_SvgLength& cx, const dwsvgparser::TDW_SvgLength& cy,
                             const dwsvgparser::TDW_SvgLength& rx, const dwsvgparser::TDW_SvgLength& ry);
  virtual void RenderRect(const dwsvgparser::TDW_SvgLength& x, const dwsvgparser::TDW_SvgLength& y,
                          const dwsvgparser::TDW_SvgLength& width, const dwsvgparser::TDW_SvgLength& height,
                          const dwsvgparser::TDW_SvgLength& rx, const dwsvgparser::TDW_SvgLength& ry);
  virtual void RenderImage(const std::uint8_t* pixels, unsigned pixelWidth, unsigned pixelHeight,
                           const dwsvgparser::TDW_SvgLength& x, const dwsvgparser::TDW_SvgLength& y,
                           const dwsvgparser::TDW_SvgLength& width, const dwsvgparser::TDW_SvgLength& height);
  virtual void BeginClipPathContent();
  virtual void EndClipPathContent();
  virtual void SetFillOpacity(double value);
  virtual void SetFillPaint(const dwsvgparser::TDW_SvgPaint& paint);
  virtual void SetStrokeOpacity(double value);
  virtual void SetStrokePaint(const dwsvgparser::TDW_SvgPaint& paint);
  virtual void SetStrokeWidth(const dwsvgparser::TDW_SvgLength& width);
  virtual void SetStrokeDashArray(const double* values, int count);
  virtual void SetStrokeDashOffset(const dwsvgparser::TDW_SvgLength& offset);
  virtual void Transform(double a, double b, double c, double d, double e, double f);
  // width, height: the view box size.
  virtual void ApplyViewBox(double width, double height);

 protected:
  virtual void InstallParserCallbacks(dwsvgparser::CDW_SvgParser& parser);
  virtual CDW_KoltObject* FinishImport(dwsvgparser::CDW_SvgParser& parser, std::uint32_t flags);

 private:
  struct OpenGroup;
  // The children of a closed group, adopted only when the outermost group ends: taken top-down,
  // each adoption and visibility change reaches one object instead of a whole subtree per level.
  struct PendingChildren {
    std::vector<CDW_KoltObject*> children;  // owned until adopted
    int forcedVisible = -1;                 // 0 or 1: what a recursive SetVisible gave the subtree
  };

  CDW_KoltObject* Run(std::uint32_t flags, const std::string& folder, bool fromMemory, std::FILE* file,
                      const char* text, std::size_t length, dwsvgparser::TDW_SvgTracedPage* page = nullptr);
  void Reset();
  void ApplyPaint(CDW_KoltObjectShape& shape, double dashScale) const;
  double DashScale(const TDW_Matrix3x3& m) const;
  void PredictBounds(const CDW_KoltPathList& list, const TDW_Matrix3x3& m);
  void ShiftToOrigin(CDW_KoltObject& root, bool regMarksInTree) const;
  // Paints, places and keeps the ended element's shape, or deletes it when it drew nothing.
  void FinishShape(CDW_KoltObjectShape* shape, const TDW_Matrix3x3& m);
  void PopMatrix(TDW_Matrix3x3& out);
  void EnsureContour();
  // The document-unit mapping of the root's user units.
  TDW_Matrix3x3 TrueSizeMapping(const dwsvgparser::CDW_SvgParser& parser) const;
  static bool IsInTree(const CDW_KoltObject* root, const CDW_KoltObject* object);
  // SetVisible for the object and everything below it, pending children included.
  void SetVisibleDeep(CDW_KoltObject* object, bool visible);
  // Adopts every pending child below top, top-down.
  void AdoptPending(CDW_KoltObject* top);
  // Deletes the object with its pending children.
  void DeleteWithPending(CDW_KoltObject* object);

  std::vector<std::unique_ptr<OpenGroup>> groups_;
  std::unordered_map<CDW_KoltObject*, PendingChildren> pending_;
  CDW_KoltObjectShape* shape_ = nullptr;  // the element being drawn; owned until it ends
  CDW_KoltObject* root_ = nullptr;        // set when the outermost group ends; owned
  CDW_KoltObject* regMarks_ = nullptr;    // owned until taken
  std::vector<TDW_Matrix3x3> matrices_;
  TDW_Matrix3x3 rootMatrix_;  // the root svg's own transform, applied with its mapping
  std::vector<TDW_SvgImportState> states_;
  int clipContent_ = 0;
  double dpi_ = 72.0;  // SVG DPI of the import that runs
  const dwsvgparser::CDW_SvgParser* parser_ = nullptr;  // of the import that runs
  bool hasViewBox_ = false;
  double rootBoxWidth_ = 0, rootBoxHeight_ = 0;
  double rootDeterminant_ = 1;  // of the root's mapping into document units
  double rootGrowth_ = 1;       // SvgImportGrowth of that mapping
  bool mayOverflow_ = false;    // some point may not stay finite when placed
  TDW_Matrix3x3 rootMapping_;   // TrueSizeMapping of the import that runs
  // The drawing's bounds as placed, known from the walk while every element only scales and moves.
  bool predicted_ = true;
  bool anyPredicted_ = false;
  double predictedBox_[4] = {0, 0, 0, 0};
  bool pathOpen_ = false;     // a contour is under construction
  bool movePending_ = false;  // moved since the last contour; no segment yet
  double startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
  bool shapeIsRegMarks_ = false;
  CDW_KoltObject* regMarksInTree_ = nullptr;  // in the tree being built (not owned)
};
