// CDW_KoltPdfPageImporter: one page of a PDF file (or a PDF-based .ai file) becomes a new group
// of design objects at its true size: every painted or unpainted path a shape, every image
// (XObject or inline; an image mask in the fill colour) a placed image, a shading a gradient fill
// of the last clip shape, a tiling-pattern fill copies of the pattern's own paths. The page runs
// through the content interpreter, whose callbacks land here. It is the PDF reader's side of
// CDW_KoltObjectImporterPdf, which callers use: it lives in the PDF reader module the program
// loads on first use (or is linked in).
//
// Units: paths are built in page-space points and the finished group is scaled by 96/72, its
// content's upper-left corner at the origin, y downwards. One importer serves one import, on the
// calling thread; it owns nothing it returns.
#pragma once

#include <memory>
#include <vector>

#include "formats/CDW_KoltObjectImporter.h"
#include "formats/pdf/TDW_PdfContentContext.h"
#include "formats/pdf/TDW_PdfGraphicsState.h"

class CDW_KoltObjectGroup;
class CDW_KoltObjectShape;

class CDW_KoltPdfPageImporter : public CDW_KoltObjectImporter {
 public:
  CDW_KoltPdfPageImporter();
  ~CDW_KoltPdfPageImporter() override;

  // The page (0-based) as a new group owned by the caller, named after the file; null when the
  // file cannot be read, the page does not exist or its content is malformed.
  virtual CDW_KoltObject* ImportPage(const CDW_FilePath& path, int pageIndex);
  // The number of pages, 0 when the file cannot be loaded.
  virtual int GetPageCount(const CDW_FilePath& path);

  // Content callbacks, in the current user space (points).
  virtual void SetPageBox(const double box[4]);
  virtual void MoveTo(double x, double y);
  virtual void LineTo(double x, double y);
  virtual void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  virtual void AddRect(double x, double y, double width, double height);
  virtual void ClosePath();
  virtual void EndPathUnpainted();
  virtual TDW_PdfGraphicsState* GetGraphicsState();

  // The callbacks the interpreter calls with the importer as user data.
  static void OnStroke(void* importer);
  static void OnClip(void* importer);
  static void OnFill(int evenOdd, void* importer);
  static void OnFillStroke(int evenOdd, void* importer);
  static void OnCloseFillStroke(int evenOdd, void* importer);
  static void OnSetStrokeRgb(double r, double g, double b, void* importer);
  static void OnSetFillRgb(double r, double g, double b, void* importer);
  static void OnConcatMatrix(double a, double b, double c, double d, double e, double f, void* importer);
  static void OnPushState(void* importer);
  static void OnPopState(void* importer);
  static void OnShading(CDW_PDFParser_Gradient* gradient, void* importer);
  static void OnSetFillPattern(TDW_PdfTilingPattern* pattern, void* importer);
  static void OnImage(TDW_PdfImage* image, void* importer);
  static void OnSetFillShading(TDW_PdfShadingPattern* pattern, void* importer);
  static void OnSetSoftMask(TDW_PdfSoftMask* mask, void* importer);

  // Fills a context with the importer's callbacks (the interpreter's tests and fuzzers drive
  // content through it without a file).
  void BindContext(TDW_PdfContentContext& context);
  // Starts a page without a file: a fresh state and an empty group under construction.
  void BeginPage();
  // Finishes the page built so far into the group handed to the caller (see ImportPage), or
  // frees it when `keep` is false.
  CDW_KoltObject* FinishPage(bool keep, const char* name);

 private:
  // The current shape, made when there is none.
  CDW_KoltObjectShape* ShapeForPath();
  // Ends the path of the current shape; with closeWhereEndsMeet (fills and clips) every open
  // contour whose ends meet is closed, otherwise (strokes) contours stay as drawn.
  CDW_KoltObjectShape* EndCurrentPath(bool closeWhereEndsMeet);
  // Removes a pending child and deletes it.
  void DropChild(CDW_KoltObject* child);
  void FillStep(CDW_KoltObjectShape* shape, bool& replaced);
  // Fills the object with the shading, whose space maps to page space by toPage, under the
  // state's soft mask; false (object unchanged) when the shading gives no gradient.
  bool PaintShading(CDW_KoltObject* target, const CDW_PDFParser_Gradient& shading, const TDW_Matrix3x3& toPage);
  bool Transform(double x, double y, double& outX, double& outY) const;

  std::vector<std::unique_ptr<TDW_PdfGraphicsState>> stateStack_;
  // The page's objects in drawing order until the group takes them at the end (owned until then).
  std::vector<CDW_KoltObject*> pending_;
  CDW_KoltObject* clipShape_ = nullptr;  // one of pending_, or null
  CDW_KoltObjectShape* currentShape_ = nullptr;
  double pageBox_[4] = {0, 0, 0, 0};  // min x, min y, max x, max y
  TDW_PdfContentContext context_;
};
