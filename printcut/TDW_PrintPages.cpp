/*
 * Turns the document's current page into one printed image by way of two working files. PrintPages
 * has the page rendered to a PNG, reads that back flattened onto white, paints it into the print
 * session's cairo context and lets the session write its PDF. The printable area and the fit test
 * stand apart from this: PrintPages calls neither, so a caller that wants to warn about a design
 * hanging over the edge asks for the area first and passes it to the test. The state touched
 * outside the print is the current cutter's cut-selection-only flag, which a scope object guards.
 */
#include "printcut/TDW_PrintPages.h"

#include <cairo.h>

#include <cmath>
#include <vector>

#include "base/CDW_FilePath.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/CDW_KoltRegMarksBase.h"
#include "devices/drivers/TDW_KoltOutputSet.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_KoltDocument.h"
#include "printcut/TDW_DesignRenderer.h"

namespace {

// Puts the cutter's cut-selection-only flag back when the print ends, however it ends.
class PrintSelectionFlagScope {
 public:
  // Null settings are accepted and make the scope do nothing. The pointer is kept, not owned, so
  // the settings must outlive the scope.
  explicit PrintSelectionFlagScope(CDW_KoltCutterSettings* settings) : settings_(settings) {
    if (settings_ != nullptr) saved_ = settings_->cutSelectionOnly;
  }
  ~PrintSelectionFlagScope() {
    if (settings_ != nullptr) settings_->cutSelectionOnly = saved_;
  }
  // A copy would write the saved flag back at its own end, possibly while the page is still
  // rendering.
  PrintSelectionFlagScope(const PrintSelectionFlagScope&) = delete;
  PrintSelectionFlagScope& operator=(const PrintSelectionFlagScope&) = delete;

 private:
  CDW_KoltCutterSettings* settings_;
  bool saved_ = false;
};

double PrintRectWidth(const PMRect& r) { return r.right - r.left; }
double PrintRectHeight(const PMRect& r) { return r.bottom - r.top; }

// Renders the page into the PNG file; false with error when it cannot.
bool PrintRenderPage(TDW_KoltDocument* document, std::int32_t flags, double resolutionX, double resolutionY,
                     const CDW_FilePath& png, std::string& error) {
  if (document == nullptr || document->GetCurrentPage() == nullptr) {
    error = "There is no page to print.";
    return false;
  }
  TDW_DesignRenderer renderer;
  renderer.Init();
  TDW_RenderOptions options;
  options.Init();
  options.horizontalResolution = resolutionX;
  options.verticalResolution = resolutionY;
  options.regMarks = (flags & kPrintFlagRegMarks) != 0;
  options.selectedOnly = (flags & kPrintFlagSelection) != 0;
  // RenderToPng runs only after a successful Setup, and the result is kept instead of returned at
  // once so that Release runs either way.
  const bool rendered = renderer.Setup(document, document->GetCurrentPage(), options) && renderer.RenderToPng(png);
  renderer.Release();
  if (!rendered) error = "The page could not be rendered for printing.";
  return rendered;
}

// The rendered picture on white, without an alpha channel: the printed page carries one opaque
// image. Null when the file cannot be read.
cairo_surface_t* PrintLoadOpaqueImage(const CDW_FilePath& png) {
  // On failure cairo returns an error surface rather than null, so the status is what tells, and
  // the surface is still destroyed.
  cairo_surface_t* picture = cairo_image_surface_create_from_png(png.GetPosixText().c_str());
  if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(picture);
    return nullptr;
  }
  const int width = cairo_image_surface_get_width(picture);
  const int height = cairo_image_surface_get_height(picture);
  cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(flat);
  // A new image surface starts zeroed, which is black in this format. Without the white coat,
  // transparent parts of the page would print black.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_paint(cr);
  // Cairo errors stick to the context, so this one check covers every drawing call above. It has
  // to be read before the context is destroyed.
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_destroy(picture);
  if (!drawn || cairo_surface_status(flat) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(flat);
    return nullptr;
  }
  // The caller owns the returned surface and must destroy it.
  return flat;
}

}  // namespace

void InitPrintOptions(TDW_PrintOptions& options, PMPageFormat format) {
  options = TDW_PrintOptions{};
  CDW_KoltCutter* cutter = GetCurrentCutter();
  CDW_KoltRegMarksBase* marks = cutter != nullptr ? cutter->GetRegMarks() : nullptr;
  options.printRegMarks = marks != nullptr && marks->show;
  options.pageFormat = format;
}

bool GetPrintableAreaOnMat(PMPageFormat format, const TDW_KoltDocument& document, double area[4]) {
  PMRect paper, adjustedPaper, adjustedPage;
  if (PMGetUnadjustedPaperRect(format, &paper) != noErr || PMGetAdjustedPaperRect(format, &adjustedPaper) != noErr ||
      PMGetAdjustedPageRect(format, &adjustedPage) != noErr)
    return false;
  const double paperWidth = PrintRectWidth(paper) / 72;
  const double paperHeight = PrintRectHeight(paper) / 72;
  // Written as a negated comparison so that a NaN size is refused along with zero and negative
  // ones.
  if (!(paperWidth > 0) || !(paperHeight > 0)) return false;
  // Format units per real inch of paper. An adjusted paper 612 wide on 8.5 inch paper gives 72.
  const double unitsX = PrintRectWidth(adjustedPaper) / paperWidth;
  const double unitsY = PrintRectHeight(adjustedPaper) / paperHeight;
  if (!(unitsX > 0) || !(unitsY > 0)) return false;
  // The adjusted rectangles have their origin at the printable corner, so the paper's own corner
  // is negative. With left at -18 and 72 units per inch, the margin is 0.25 inch; a printable
  // width of 576 then puts the right edge at 8.25.
  const double left = -adjustedPaper.left / unitsX;
  const double top = -adjustedPaper.top / unitsY;
  const double right = left + PrintRectWidth(adjustedPage) / unitsX;
  const double bottom = top + PrintRectHeight(adjustedPage) / unitsY;
  if (document.orientation == 0) {
    double matWidth = 0, matHeight = 0;
    document.GetMatSize(matWidth, matHeight);
    area[0] = top;
    // The turn flips this axis, so the paper's right edge becomes the smaller coordinate. On a mat
    // 12 inches wide, 0.25 to 8.25 across the paper becomes 3.75 to 11.75 here.
    area[1] = matWidth - right;
    area[2] = bottom;
    area[3] = matWidth - left;
  } else {
    area[0] = left;
    area[1] = top;
    area[2] = right;
    area[3] = bottom;
  }
  return true;
}

bool DesignFitsPrintableArea(TDW_KoltDocument& document, bool selectionOnly, const double area[4]) {
  TDW_KoltOutputSet set;
  std::vector<CDW_KoltObject*> objects;
  double bounds[4] = {0, 0, 0, 0};
  // The objects the renderer would draw; a page it cannot prepare prints nothing to warn about.
  if (!CollectVisiblePageObjects(set, document.GetCurrentPage(), selectionOnly, objects) ||
      !CDW_KoltObject::UnionBoundsOf(objects, bounds))
    return true;
  // Bounds and area come from inches by different roads: a design laid exactly on the edge stays
  // inside.
  constexpr double kSlack = 1e-6;
  // In inches: against a right edge of 8.25, a design ending at 8.2500004 passes and one ending at
  // 8.251 does not.
  return bounds[0] >= area[0] - kSlack && bounds[1] >= area[1] - kSlack && bounds[2] <= area[2] + kSlack &&
         bounds[3] <= area[3] + kSlack;
}

bool PrintPages(PMPrintSession session, PMPageFormat format, PMPrintSettings settings, std::int32_t flags,
                TDW_KoltDocument* document, std::string& error) {
  error.clear();
  std::uint32_t firstPage = 1, lastPage = 1;
  if (PMGetFirstPage(settings, &firstPage) == noErr && PMGetLastPage(settings, &lastPage) == noErr && lastPage > 1)
    lastPage = 1;
  PMSetLastPage(settings, lastPage, false);

  CDW_FilePath png, pdf;
  if (!png.SetToTemporaryItem("print.png", true) || !pdf.SetToTemporaryItem("print.pdf", true)) {
    error = "The working folder for printing cannot be used.";
    return false;
  }
  PMSessionSetDocumentFile(session, pdf.GetPosixText());
  if (PMSessionBeginCGDocumentNoDialog(session, settings, format) != noErr) {
    error = PMGetLastErrorText();
    return false;
  }
  CDW_KoltCutter* cutter = GetCurrentCutter();
  // Made before the loop changes the flag, so every return below restores it.
  PrintSelectionFlagScope selectionFlag(cutter != nullptr ? cutter->GetSettings() : nullptr);
  bool failed = false;
  for (std::uint32_t page = 1; page <= lastPage && !failed; ++page) {
    if (PMSessionError(session) != noErr) break;
    if (PMSessionBeginPageNoDialog(session, format, nullptr) != noErr) {
      error = PMGetLastErrorText();
      failed = true;
      break;
    }
    cairo_t* context = nullptr;
    if (PMSessionGetCGGraphicsContext(session, &context) == noErr && context != nullptr) {
      // Stays in force when there is no current printer or it does not tell its resolution.
      PMResolution resolution{kPrintDefaultResolution, kPrintDefaultResolution};
      PMPrinter printer = nullptr;
      if (PMSessionGetCurrentPrinter(session, &printer) == noErr) {
        PMResolution given;
        if (PMPrinterGetOutputResolution(printer, settings, &given) == noErr) resolution = given;
        PMRelease(printer);
      }
      // One unit becomes one printer dot.
      cairo_scale(context, 72 / resolution.hRes, 72 / resolution.vRes);
      // Without this flag the page is still begun and ended, but nothing is drawn on it.
      if ((flags & kPrintFlagRender) != 0) {
        if (cutter != nullptr && cutter->GetSettings() != nullptr)
          cutter->GetSettings()->cutSelectionOnly = (flags & kPrintFlagSelection) != 0;
        PMRect paper, adjustedPaper;
        PMOrientation orientation = kPMPortrait;
        PMGetUnadjustedPaperRect(format, &paper);
        PMGetAdjustedPaperRect(format, &adjustedPaper);
        PMGetOrientation(format, &orientation);
        const double dotsAcross = PrintRectWidth(adjustedPaper) * resolution.hRes / 72;
        const double dotsDown = PrintRectHeight(adjustedPaper) * resolution.vRes / 72;
        double inchesAcross = PrintRectWidth(paper) / 72, inchesDown = PrintRectHeight(paper) / 72;
        // The unadjusted paper keeps its upright size while the adjusted one is turned. Landscape
        // letter at 300 dots per inch is 3300 dots across; divided by the swapped 11 inches that
        // gives 300, where 8.5 would give about 388.
        if (orientation == kPMLandscape) std::swap(inchesAcross, inchesDown);
        const double renderX = dotsAcross / inchesAcross;
        const double renderY = dotsDown / inchesDown;
        cairo_surface_t* image = nullptr;
        // Both ways to fail leave the image null with a text already set, so one branch below
        // handles them.
        if (PrintRenderPage(document, flags, renderX, renderY, png, error)) {
          image = PrintLoadOpaqueImage(png);
          if (image == nullptr) error = "The rendered page could not be read back for printing.";
        }
        if (image == nullptr) {
          failed = true;
        } else {
          // Under the scale set above, each image pixel covers one printer dot. The restore also
          // takes the image out of the context as its source.
          cairo_save(context);
          cairo_set_source_surface(context, image, 0, 0);
          cairo_paint(context);
          cairo_restore(context);
          cairo_surface_destroy(image);
        }
      }
    } else {
      error = PMGetLastErrorText();
      failed = true;
    }
    // The page is ended even after a failure, to match its begin, but the first error text is
    // kept.
    if (PMSessionEndPageNoDialog(session) != noErr && !failed) {
      error = PMGetLastErrorText();
      failed = true;
    }
  }
  // A page that could not be made is not sent: the session's release drops the document.
  if (failed) return false;
  if (PMSessionEndDocumentNoDialog(session) != noErr) {
    error = PMGetLastErrorText();
    return false;
  }
  return true;
}
