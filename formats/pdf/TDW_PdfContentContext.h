// The PDF content-stream interpreter: reads one page with PoDoFo, walks its content token by
// token and hands every operator it knows to a table of callbacks. It keeps no geometry of its
// own; the callbacks' owner (the PDF importer) builds the design objects. The same operator loop
// runs for the page, for Form XObjects and for the cells of tiling patterns.
//
// Units: page-space points. Threading: one context per page run, on the calling thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "formats/pdf/TDW_PdfColorStateStack.h"
#include "formats/pdf/TDW_PdfResourceStack.h"

class CDW_FilePath;
class CDW_PDFParser_Gradient;
class TDW_PdfImage;
class TDW_PdfShadingPattern;
class TDW_PdfTilingPattern;
struct TDW_PdfSoftMask;

namespace PoDoFo {
class PdfContentsTokenizer;
class PdfMemDocument;
class PdfObject;
}  // namespace PoDoFo

// Paths one page may paint (fills, strokes, shadings and inline images, as drawn: a form drawn
// ten times paints its paths ten times). Each becomes a design object; past this many the page
// would take gigabytes and many seconds, so the reading stops there.
inline constexpr long long kPdfMaxShapes = 200000;

struct TDW_PdfContentContext {
  // Handed back as the last argument of every callback.
  void* userData = nullptr;
  // When set and true, the content stops at its next operator and the page fails.
  const std::atomic<bool>* cancel = nullptr;

  // Each callback may be empty; the operator then only consumes its operands.
  void (*SetPageBox)(const double box[4], void* user) = nullptr;  // left, top, right, bottom
  void (*MoveTo)(double x, double y, void* user) = nullptr;
  void (*LineTo)(double x, double y, void* user) = nullptr;
  void (*CurveTo)(double x1, double y1, double x2, double y2, double x3, double y3, void* user) = nullptr;
  void (*Rect)(double x, double y, double width, double height, void* user) = nullptr;
  void (*ClosePath)(void* user) = nullptr;
  void (*Stroke)(void* user) = nullptr;
  void (*Clip)(void* user) = nullptr;
  void (*Fill)(int evenOdd, void* user) = nullptr;
  void (*EndPath)(void* user) = nullptr;
  void (*FillStroke)(int evenOdd, void* user) = nullptr;
  void (*CloseFillStroke)(int evenOdd, void* user) = nullptr;
  void (*SetLineWidth)(double width, void* user) = nullptr;
  void (*SetStrokeRgb)(double r, double g, double b, void* user) = nullptr;
  void (*SetFillRgb)(double r, double g, double b, void* user) = nullptr;
  void (*ConcatMatrix)(double a, double b, double c, double d, double e, double f, void* user) = nullptr;
  void (*PushState)(void* user) = nullptr;
  void (*PopState)(void* user) = nullptr;
  // The gradient lives for the call only.
  void (*Shading)(CDW_PDFParser_Gradient* gradient, void* user) = nullptr;
  // The receiver owns the pattern from then on.
  void (*SetFillPattern)(TDW_PdfTilingPattern* pattern, void* user) = nullptr;
  // The record lives for the call only; the receiver may take its picture.
  void (*Image)(TDW_PdfImage* image, void* user) = nullptr;
  // A shading pattern as the fill (scn); the receiver owns the pattern from then on.
  void (*SetFillShading)(TDW_PdfShadingPattern* pattern, void* user) = nullptr;
  // A form starts: the user space in force now is the one its patterns are placed in.
  void (*BeginPatternSpace)(void* user) = nullptr;
  // gs with a soft mask: the mask's shading in the current user space, or null for none (SMask
  // /None, or a mask that paints no shading); the receiver owns it.
  void (*SetSoftMask)(TDW_PdfSoftMask* mask, void* user) = nullptr;

  // The loaded document while a page runs (not owned); references resolve through it.
  PoDoFo::PdfMemDocument* document = nullptr;
  // The file it was loaded from, while a page runs: content streams are read from it in pieces.
  std::string sourcePath;
  double pageBox[4] = {0, 0, 0, 0};
  TDW_PdfColorStateStack colorStates;
  TDW_PdfResourceStack resources;

  // Guards against hostile nesting: the forms and pattern cells running now (outermost first)
  // and what is left of the page's budget of nested content runs.
  std::vector<const PoDoFo::PdfObject*> activeContent;
  long long nestedRunBudget = 0;
  // What is left of the page's budget of painted shapes; once it is spent the page's content
  // stops where it is and what was drawn so far stands.
  long long shapeBudget = kPdfMaxShapes;
  bool shapesSpent = false;

  // Set when the content shows text (Tj, TJ, ' or "), which is read past.
  bool textLeftOut = false;
  // Set when content was left out at the bounds: a form or pattern cell nested too deep, drawing
  // itself or past the run budget, or shapes past the shape budget.
  bool contentLeftOut = false;
};

// Deepest nesting of forms and pattern cells inside one another: deeper than the chains MuPDF
// draws (81), so that whatever real files nest is drawn.
inline constexpr int kPdfMaxContentNesting = 100;
// Nested content runs (forms drawn, pattern cells painted) one page may make.
inline constexpr long long kPdfNestedRunBudget = 100000;

// Every field empty, both stacks empty and bound to the context.
void InitPdfContentContext(TDW_PdfContentContext& context);
// Frees the stacks' entries.
void FreePdfContentContext(TDW_PdfContentContext& context);
// The page count of the file, or 0 when it cannot be loaded.
int CountPdfPages(TDW_PdfContentContext& context, const CDW_FilePath& path);
// Runs one page (0-based) through the callbacks. False when the file cannot be loaded, the page
// does not exist, or the PDF library reports an error while the page is interpreted.
bool RenderPdfPage(TDW_PdfContentContext& context, const CDW_FilePath& path, int pageIndex);
// The operator loop over one content stream; (ox, oy) is added to every coordinate. Errors of the
// PDF library pass on to the caller as PoDoFo::PdfError.
bool RunPdfContent(TDW_PdfContentContext& context, PoDoFo::PdfContentsTokenizer& tokenizer, double ox,
                   double oy);
// The same loop over decoded content bytes, read by the interpreter's own fast lexer.
bool RunPdfContentBytes(TDW_PdfContentContext& context, const char* data, std::size_t size, double ox,
                        double oy);
// The loop over content streams read one after the other as one, decoded as they are read.
bool RunPdfContentStreams(TDW_PdfContentContext& context, const std::vector<const PoDoFo::PdfObject*>& streams,
                          double ox, double oy);
// Runs a nested content stream (a form's) unless the nesting bounds forbid it, as below.
bool RunNestedPdfStream(TDW_PdfContentContext& context, const PoDoFo::PdfObject* owner,
                        const PoDoFo::PdfObject* stream, double ox, double oy);
// Runs nested content (a form or a pattern cell) unless the nesting bounds forbid it: `owner` is
// the object whose content it is (a form drawing itself is refused). False when refused.
bool RunNestedPdfContent(TDW_PdfContentContext& context, const PoDoFo::PdfObject* owner,
                         const std::vector<unsigned char>& content, double ox, double oy);
